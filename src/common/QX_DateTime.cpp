/*
 * Converts between numbers of milliseconds or seconds and "h:m:s" texts, in both directions. The
 * writers split the number by division and pad the pieces with zeros. The readers differ in
 * strictness: one answers "0" for a text it cannot read, one counts an unreadable part as 0, and
 * one returns nothing unless the whole text fits. Only the last reads its digits itself; the
 * others rely on the shared number parsers.
 */
#include "common/QX_DateTime.h"

#include "common/QX_Strings.h"

namespace {

QString two(qint64 v)
{
    return PadLeft(QString::number(v), 2, QLatin1Char('0'));
}

} // namespace

QString MsToSecText(int ms, int secondsWidth)
{
    return PadLeft(QString::number(ms / 1000), secondsWidth, QLatin1Char('0')) + QLatin1Char('.') +
           PadLeft(QString::number(ms % 1000), 3, QLatin1Char('0'));
}

QString MsToTimeText(int ms)
{
    // Zero and negative times share one fixed text, so the divisions below see positive values
    // only.
    if (ms <= 0)
        return QStringLiteral("00:00:00.000");
    // Hours are not wrapped into days and may take more than two digits: 360000000 ms gives
    // "100:00:00.000".
    const int hours = ms / 3600000;
    int rest = ms % 3600000;
    const int minutes = rest / 60000;
    rest %= 60000;
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest / 1000) +
           QLatin1Char('.') + PadLeft(QString::number(rest % 1000), 3, QLatin1Char('0'));
}

QString SecToTimeText(int seconds)
{
    if (seconds <= 0)
        return QString();
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds % 3600 / 60) + QLatin1Char(':') +
           two(seconds % 60);
}

QString TimeTextToSecText(const QString &text)
{
    // This bare "0" marks an unreadable text; a time that was read as zero comes out with its
    // fraction, as "0.000".
    const QString zero = QStringLiteral("0");
    qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return zero;
    const std::optional<int> hours = ParseIntegerText(text.left(colon));
    if (!hours)
        return zero;
    QString rest = text.mid(colon + 1);

    colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return zero;
    const std::optional<int> minutes = ParseIntegerText(rest.left(colon));
    if (!minutes)
        return zero;
    rest = rest.mid(colon + 1);

    // The fraction is carried over as text, so its digits are neither rounded nor padded. It stays
    // "000" when there is no point or when no integer follows it.
    QString fraction = QStringLiteral("000");
    QString secondsText = rest;
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        const QString after = rest.mid(point + 1);
        if (IsIntegerText(after))
            fraction = after;
        secondsText = rest.left(point);
    }
    const std::optional<int> seconds = ParseIntegerText(secondsText);
    if (!seconds)
        return zero;
    // Summed in 64 bits because the hours may be any int: 600000 hours are already 2160000000
    // seconds, more than an int holds.
    const qint64 total = qint64(*hours) * 3600 + qint64(*minutes) * 60 + *seconds;
    return QString::number(total) + QLatin1Char('.') + fraction;
}

double TimeStrToSeconds(const QString &text)
{
    QString s = text;
    // ParseFloatText reads numbers under the user's locale, so both signs are turned into that
    // locale's mark first. Without this, "03.50" would fail under a comma locale and its seconds
    // would count as 0.
    const QChar mark = LocaleDecimalSeparator();
    for (QChar &c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = mark;
    }
    s.remove(QLatin1Char(' '));

    qsizetype p = s.indexOf(QLatin1Char(':'));
    if (p < 0)
        return 0;
    const double hours = ParseIntegerText(s.left(p)).value_or(0);
    const QString rest = s.mid(p + 1);
    p = rest.indexOf(QLatin1Char(':'));
    // With a single colon the text before it counts as hours and the rest is ignored: "5:30" gives
    // 18000.
    if (p < 0)
        return hours * 3600;
    const double minutes = ParseIntegerText(rest.left(p)).value_or(0);
    const double seconds = ParseFloatText(rest.mid(p + 1)).value_or(0);
    return hours * 3600 + minutes * 60 + seconds;
}

std::optional<double> ParseTimeText(QStringView text)
{
    // The sign is taken off first and applied to the total, so "-00:00:01.5" gives -1.5 although
    // its hours are zero.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.sliced(1);
    double parts[3] = {};
    qsizetype i = 0;
    for (int part = 0; part < 3; ++part) {
        const qsizetype start = i;
        double value = 0;
        // isDigit() also accepts digits of other scripts, whose codes would break the subtraction,
        // hence the ASCII limit. Summing in a double keeps a long run of digits from overflowing
        // an integer.
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80)
            value = value * 10 + (text[i++].unicode() - u'0');
        if (i == start)
            return std::nullopt;
        parts[part] = value;
        if (part < 2) {
            if (i >= text.size() || text[i] != QLatin1Char(':'))
                return std::nullopt;
            ++i;
        }
    }
    if (i < text.size()) {
        if (text[i] != QLatin1Char('.') && text[i] != QLatin1Char(','))
            return std::nullopt;
        double scale = 0.1;
        const qsizetype start = ++i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
            parts[2] += (text[i].unicode() - u'0') * scale;
            scale /= 10;
        }
        // A decimal sign needs at least one digit behind it and nothing after the digits, so
        // "0:0:3." and "0:0:3.5x" both fail.
        if (i == start || i < text.size())
            return std::nullopt;
    }
    const double seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return negative ? -seconds : seconds;
}
