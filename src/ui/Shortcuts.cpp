/*
 * Creates, finds and removes the program's desktop launcher behind one interface: a shell link
 * made through COM on Windows, a desktop-entry text file elsewhere. PlatformDesktopShortcut picks
 * the class and the folder, and each class derives its path from that folder alone, so create,
 * exists and remove agree on the same file. DesktopShortcutService hands out one shared instance,
 * built on first use and replaceable at run time.
 */
#include "ui/Shortcuts.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace {

#ifdef Q_OS_WIN
class LnkShortcut : public DesktopShortcut
{
public:
    explicit LnkShortcut(QString folder) : m_folder(std::move(folder)) {}
    QString path() const override { return m_folder + QLatin1Char('\\') + Product::ShortcutName; }
    // An empty folder means the desktop is unknown. The path would then point to the root of the
    // drive, so the shortcut counts as absent and remove() does nothing.
    bool exists() const override { return !m_folder.isEmpty() && QFileInfo::exists(path()); }
    void create(const QString &target, const QString &description) override
    {
        if (m_folder.isEmpty())
            return;
        QDir().mkpath(m_folder);
        // COM may already be initialised on this thread. That still counts as success and must be
        // balanced below; a refusal because of another threading mode must not be, and the link is
        // attempted all the same.
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IShellLinkW *link = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, reinterpret_cast<void **>(&link)))) {
            const QString native = QDir::toNativeSeparators(target);
            // The working directory is the target's folder: "C:/App/x.exe" gives "C:\App\". The
            // strings are named locals because utf16() points into them and they must outlive the
            // calls.
            const QString dir =
                QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + QLatin1Char('\\');
            link->SetPath(reinterpret_cast<LPCWSTR>(native.utf16()));
            link->SetArguments(L"");
            link->SetWorkingDirectory(reinterpret_cast<LPCWSTR>(dir.utf16()));
            link->SetDescription(reinterpret_cast<LPCWSTR>(description.utf16()));
            // Saving goes through a second interface of the same object. Each interface holds its
            // own reference, and both are released before COM is uninitialised.
            IPersistFile *file = nullptr;
            if (SUCCEEDED(
                    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
                const QString where = QDir::toNativeSeparators(path());
                file->Save(reinterpret_cast<LPCWSTR>(where.utf16()), TRUE);
                file->Release();
            }
            link->Release();
        }
        if (SUCCEEDED(init))
            CoUninitialize();
    }
    void remove() override
    {
        if (exists())
            ForceDeleteFile(path());
    }

private:
    QString m_folder;
};
#else
class XdgShortcut : public DesktopShortcut
{
public:
    explicit XdgShortcut(QString folder) : m_folder(std::move(folder)) {}
    QString path() const override
    {
        return m_folder + QLatin1Char('/') + Product::Name + QStringLiteral(".desktop");
    }
    bool exists() const override { return !m_folder.isEmpty() && QFileInfo::exists(path()); }
    void create(const QString &target, const QString &description) override
    {
        if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
            return;
        // The icon is looked for beside the program: "/opt/app/x" gives "/opt/app/kelvarn.png".
        const QString icon = QFileInfo(target).absolutePath() + QStringLiteral("/kelvarn.png");
        // QSaveFile writes to a temporary file and replaces the launcher only in commit(), so a
        // failed write leaves an existing one as it was.
        QSaveFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(DesktopEntryText(target, description, icon).toUtf8());
        if (!file.commit())
            return;
        // A launcher on the desktop must be executable to be trusted by the file manager.
        QFile::setPermissions(path(),
                              QFile::permissions(path()) | QFile::ExeOwner | QFile::ExeUser);
    }
    void remove() override
    {
        if (exists())
            ForceDeleteFile(path());
    }

private:
    QString m_folder;
};
#endif

std::unique_ptr<DesktopShortcut> &service()
{
    // Returning the pointer itself by reference lets SetDesktopShortcutService exchange the
    // object.
    static std::unique_ptr<DesktopShortcut> s = PlatformDesktopShortcut();
    return s;
}

// Desktop-entry values escape backslashes and line breaks.
QString entryValue(QString v)
{
    // Backslashes go first; in the other order the one added for a line break would be doubled as
    // well.
    return v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// An Exec argument in double quotes, with the characters desktop entries reserve there escaped.
QString execArgument(const QString &path)
{
    // There are two rounds of escaping. "/a$b" first becomes "/a\$b" and then "/a\\$b"; a single
    // backslash in the path ends up as four. A percent sign is doubled because it would otherwise
    // begin a field code such as %F.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // In a desktop entry a backslash itself is escaped once more as a string value.
    return QLatin1Char('"') +
           quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
               .replace(QLatin1Char('%'), QStringLiteral("%%")) +
           QLatin1Char('"');
}

} // namespace

QString UserDesktopFolder()
{
#ifdef Q_OS_WIN
    const QSettings folders(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
            "Folders"),
        QSettings::NativeFormat);
    // A missing registry value gives an empty string, which leaves the shortcut inactive.
    return folders.value(QStringLiteral("Desktop")).toString();
#else
    // The desktop folder can have a translated name, which this tool reports. If it is absent,
    // takes longer than three seconds, fails or prints nothing, "Desktop" in the home folder is
    // used.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!tool.isEmpty()) {
        QProcess p;
        p.start(tool, {QStringLiteral("DESKTOP")});
        if (p.waitForFinished(3000) && p.exitCode() == 0) {
            const QString dir = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
            if (!dir.isEmpty())
                return dir;
        }
    }
    return QDir::homePath() + QStringLiteral("/Desktop");
#endif
}

QString DesktopEntryText(const QString &target, const QString &description, const QString &icon)
{
    // The four values are inserted by a single arg() call, so a "%1" inside a path or description
    // is not replaced in turn. "%F" is no place marker and stays in the text for the file manager
    // to fill with the opened files.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3 %F\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "Categories=AudioVideo;Audio;\n"
                          "MimeType=audio/flac;application/x-cue;\n")
        .arg(entryValue(Product::Name), entryValue(description), execArgument(target),
             entryValue(icon));
}

std::unique_ptr<DesktopShortcut> PlatformDesktopShortcut(const QString &folder)
{
    const QString where = folder.isEmpty() ? UserDesktopFolder() : folder;
#ifdef Q_OS_WIN
    return std::make_unique<LnkShortcut>(where);
#else
    return std::make_unique<XdgShortcut>(where);
#endif
}

DesktopShortcut &DesktopShortcutService()
{
    // The reference holds only until the service is replaced, so fetch it anew rather than storing
    // it.
    return *service();
}

void SetDesktopShortcutService(std::unique_ptr<DesktopShortcut> s)
{
    // Passing null brings back the platform's own shortcut in the user's desktop folder; the
    // previous object is destroyed here.
    service() = s ? std::move(s) : PlatformDesktopShortcut();
}
