#pragma once

#include <QString>

#include <memory>

// The shortcut to the program on the user's desktop: a ".desktop" launcher in the XDG desktop
// folder on Linux, a shell link (".lnk") in the desktop folder the registry names on Windows.
class DesktopShortcut
{
public:
    virtual ~DesktopShortcut() = default;
    virtual bool exists() const = 0;
    // Failures are silent: the options window shows the real state when it is opened again.
    virtual void create(const QString &target, const QString &description) = 0;
    virtual void remove() = 0;
    // Where the shortcut lies (or would lie).
    virtual QString path() const = 0;
};

// The platform's shortcut in `folder` (empty: the user's desktop folder).
std::unique_ptr<DesktopShortcut> PlatformDesktopShortcut(const QString &folder = QString());
// The process-wide service the options window uses (tests put in one over a folder of theirs).
DesktopShortcut &DesktopShortcutService();
void SetDesktopShortcutService(std::unique_ptr<DesktopShortcut> service);

// The user's desktop folder: "xdg-user-dir DESKTOP", else ~/Desktop (Linux); the registry's
// "Shell Folders" value (Windows).
QString UserDesktopFolder();
// The launcher's text: a valid desktop entry that starts `target` with `icon`.
QString DesktopEntryText(const QString &target, const QString &description, const QString &icon);
