#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Operating-system services: code pages and power-off. Platform differences of the core
// live here and nowhere else.

// The system's ANSI code page (the locale's encoding on Linux, UTF-8 in practice).
QByteArray ToAnsi(const QString &s);
QString FromAnsi(const QByteArray &bytes);
// The OEM code page of console programs (the locale's encoding on Linux).
QByteArray ToOem(const QString &s);
QString FromOem(const QByteArray &bytes);

// Power-off goes through a replaceable interface so that no test can switch the machine off.
class IPowerOff
{
public:
    virtual ~IPowerOff() = default;
    virtual bool powerOff() = 0;
};

// Replaces the process-wide power-off service (tests install a recording fake).
void SetPowerOffService(std::unique_ptr<IPowerOff> service);
bool PowerOffComputer();
