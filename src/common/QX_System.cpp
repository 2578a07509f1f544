/*
 * Converts texts to and from the system's ANSI and OEM encodings and switches the computer off.
 * Both jobs have a Windows and a non-Windows variant behind the same helper names, so the public
 * functions at the end need no platform checks. Power-off requests go through one replaceable
 * service object, which callers can exchange before asking for the shutdown.
 */
#include "common/QX_System.h"

#include <QProcess>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
using CodePage = UINT;
constexpr CodePage AnsiPage = CP_ACP;
constexpr CodePage OemPage = CP_OEMCP;

QByteArray toCodePage(const QString &s, CodePage codePage)
{
    // The Windows call treats a length of zero as an error, so empty text is answered here.
    if (s.isEmpty())
        return QByteArray();
    const auto *wide = reinterpret_cast<LPCWCH>(s.utf16());
    // The first call only measures and the second fills the buffer. As the length is passed
    // explicitly, no terminating zero is counted or written.
    const int size =
        WideCharToMultiByte(codePage, 0, wide, int(s.size()), nullptr, 0, nullptr, nullptr);
    QByteArray out(size, '\0');
    WideCharToMultiByte(codePage, 0, wide, int(s.size()), out.data(), size, nullptr, nullptr);
    return out;
}

QString fromCodePage(const QByteArray &bytes, CodePage codePage)
{
    if (bytes.isEmpty())
        return QString();
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString out(size, QChar());
    // The cast works because wchar_t and QChar are both 16-bit UTF-16 units on Windows.
    MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<LPWSTR>(out.data()), size);
    return out;
}

class SystemPowerOff : public IPowerOff
{
public:
    bool powerOff() override
    {
        HANDLE token = nullptr;
        // Windows shuts down only for a process whose shutdown privilege is enabled, so it is
        // switched on in the process's own token first.
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
            return false;
        TOKEN_PRIVILEGES privileges{};
        const bool found =
            LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // AdjustTokenPrivileges reports success even if the privilege was not granted; only the
        // last error tells. It must be read directly after that call, before CloseHandle can
        // change it.
        const bool enabled =
            found && AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
            GetLastError() == ERROR_SUCCESS;
        CloseHandle(token);
        if (!enabled)
            return false;
        // EWX_FORCE ends running programs without asking them. A nonzero result means that the
        // shutdown has begun, not that it is complete.
        return ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, SHTDN_REASON_FLAG_PLANNED) != 0;
    }
};
#else
// The login manager decides whether this user may power the machine off.
class SystemPowerOff : public IPowerOff
{
public:
    bool powerOff() override
    {
        // True means that the command was started; its outcome is not waited for.
        return QProcess::startDetached(QStringLiteral("systemctl"),
                                       QStringList{QStringLiteral("poweroff")});
    }
};

// Both pages are the locale's encoding, which is UTF-8 here.
enum CodePage { AnsiPage, OemPage };

QByteArray toCodePage(const QString &s, CodePage)
{
    return s.toUtf8();
}

QString fromCodePage(const QByteArray &bytes, CodePage)
{
    return QString::fromUtf8(bytes);
}
#endif

std::unique_ptr<IPowerOff> &powerOffService()
{
    // Created on first use and returned by reference, so that SetPowerOffService can replace the
    // object in place.
    static std::unique_ptr<IPowerOff> service = std::make_unique<SystemPowerOff>();
    return service;
}

} // namespace

QByteArray ToAnsi(const QString &s)
{
    return toCodePage(s, AnsiPage);
}

QString FromAnsi(const QByteArray &bytes)
{
    return fromCodePage(bytes, AnsiPage);
}

QByteArray ToOem(const QString &s)
{
    return toCodePage(s, OemPage);
}

QString FromOem(const QByteArray &bytes)
{
    return fromCodePage(bytes, OemPage);
}

void SetPowerOffService(std::unique_ptr<IPowerOff> service)
{
    // No service means the system's own again.
    if (!service)
        service = std::make_unique<SystemPowerOff>();
    // Takes ownership and destroys the previous service. The pointer is never null here, which
    // lets PowerOffComputer call through it unchecked.
    powerOffService() = std::move(service);
}

bool PowerOffComputer()
{
    return powerOffService()->powerOff();
}
