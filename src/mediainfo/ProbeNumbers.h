#pragma once

#include "common/QX_Strings.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Number conversions shared by the FFmpeg pass and the MediaInfo pass.
namespace ProbeNumbers {

// Round to nearest, halves to even (the current rounding mode is never changed here).
inline double RoundHalfEven(double v)
{
    return std::nearbyint(v);
}

// Rounded and clamped into the field's range: converting an out-of-range double to an
// unsigned type is undefined, and a negative start or frame count must not wrap around.
inline uint32_t ToU32(double v)
{
    if (!std::isfinite(v) || v <= 0)
        return 0;
    const double r = RoundHalfEven(v);
    if (r >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(r);
}

// Every "." and "," becomes the locale's decimal mark, so either is accepted.
inline QString WithDecimalMark(QString s)
{
    const QChar mark = LocaleDecimalSeparator();
    for (QChar &c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = mark;
    }
    return s;
}

// Only the first "." and then the first "," become the decimal mark.
inline QString WithFirstDecimalMark(QString s)
{
    const QChar mark = LocaleDecimalSeparator();
    qsizetype p = s.indexOf(QLatin1Char('.'));
    if (p >= 0)
        s[p] = mark;
    p = s.indexOf(QLatin1Char(','));
    if (p >= 0)
        s[p] = mark;
    return s;
}

inline std::optional<int> WholeNumber(const QString &s)
{
    return ParseIntegerText(s);
}

// Sizes in bytes, which pass the int range for files over 2 GiB.
inline std::optional<int64_t> WholeNumber64(const QString &s)
{
    bool ok = false;
    const qlonglong v = s.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
}

inline std::optional<double> DecimalNumber(const QString &s)
{
    return ParseFloatText(s);
}

} // namespace ProbeNumbers
