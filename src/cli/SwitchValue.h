#pragma once

#include <QLatin1StringView>
#include <QString>

// The value of a switch "NAME=value" (name compared without case): an empty string for
// "NAME=", a null string for any other argument.
inline QString SwitchValue(const QString &arg, QLatin1StringView name)
{
    if (!arg.startsWith(name, Qt::CaseInsensitive))
        return QString();
    const QString value = arg.mid(name.size());
    return value.isNull() ? QStringLiteral("") : value;
}
