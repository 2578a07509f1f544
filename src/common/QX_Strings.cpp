/*
 * Holds the text helpers that other code builds on: trimming, padding, number parsing, splitting,
 * message filling and size texts. The parsers return an empty optional on failure, and the yes/no
 * tests simply ask them, so a test and its parser cannot disagree. Integers are read digit by
 * digit without regard to the locale, while real numbers go through the system locale with group
 * separators rejected.
 */
#include "common/QX_Strings.h"

#include <QLocale>

#include <cmath>

namespace {

bool isBlank(QChar c)
{
    // Covers the space and the control characters below it; a no-break space (code 160) is not a
    // blank here.
    return c.unicode() <= 32;
}

// The locale without group separators, so that "1.234" under a German locale is not a
// thousand and "1,234.5" fails everywhere.
QLocale numberLocale()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

QString TrimBlanks(const QString &s)
{
    return TrimRightBlanks(TrimLeftBlanks(s));
}

QStringView TrimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

QString TrimLeftBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QString TrimRightBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return s.left(n);
}

QString PadLeft(const QString &s, int width, QChar fill)
{
    if (s.size() >= width)
        return s;
    // Text that is already wide enough is returned whole above, never cut, so the count here is
    // positive.
    return QString(width - s.size(), fill) + s;
}

QString GroupDigits(qint64 value, QChar separator)
{
    QString text = QString::number(value);
    const qsizetype len = text.size();
    // Works from the right with positions taken from the original length, so separators already
    // inserted do not shift the next one: 1234567 gets them at 4 and then at 1. A length divisible
    // by three also puts one in front, which the trim below removes when it is a space: 123456
    // becomes "123 456".
    for (qsizetype k = 1; k <= len / 3; ++k)
        text.insert(len - 3 * k, separator);
    return TrimBlanks(text);
}

std::optional<int> ParseIntegerText(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= s.size())
        return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is read while "2147483648" is
    // refused. Checking after each digit also keeps the 64-bit value from overflowing on long
    // input.
    const qint64 limit = negative ? qint64(2147483648LL) : qint64(2147483647LL);
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

bool IsIntegerText(const QString &s)
{
    return ParseIntegerText(s).has_value();
}

QChar LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // Callers need a single character, so a locale with a longer decimal sign falls back to the
    // point.
    return point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

std::optional<double> ParseFloatText(const QString &s)
{
    bool ok = false;
    const double value = numberLocale().toDouble(TrimBlanks(s), &ok);
    // QLocale also reads "inf" and "nan"; these count as failures here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsFloatText(const QString &s)
{
    return ParseFloatText(s).has_value();
}

double TextToFloatDef(const QString &s, double def)
{
    const QChar sep = LocaleDecimalSeparator();
    QString text = s;
    for (QChar &c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            c = sep;
    }
    // Both signs have become the same mark by now, so "1,234.5" shows up as two marks and yields
    // the default.
    if (text.count(sep) > 1)
        return def;
    return ParseFloatText(text).value_or(def);
}

void SplitText(QString text, QStringList *list, const QString &delimiter)
{
    if (!list)
        return;
    // An empty delimiter is found at position 0 every time and would never use up the text, so the
    // loop is skipped for it.
    if (!delimiter.isEmpty()) {
        qsizetype pos;
        while ((pos = text.indexOf(delimiter)) >= 0) {
            list->append(TrimBlanks(text.left(pos)));
            // The rest is trimmed before the next search, so a delimiter made of blanks, such as a
            // line break, swallows its repeats. With ";" empty parts stay: "a;;b;" gives "a", ""
            // and "b", the empty end being dropped.
            text = TrimBlanks(text.mid(pos + delimiter.size()));
        }
    }
    if (!text.isEmpty())
        list->append(text);
}

QString ExpandMessage(const QString &tmpl, const QString &a1, const QString &a2)
{
    static const QString placeholder = QStringLiteral("%s");
    QString text = tmpl;
    // Escapes are replaced before the arguments go in, so a path such as "C:\new" passed as an
    // argument keeps its backslash and "n".
    text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    qsizetype pos = text.indexOf(placeholder);
    if (pos < 0)
        return text;
    text.replace(pos, placeholder.size(), a1);
    // Continue behind the first argument: a "%s" inside a file name is text, not a slot.
    pos = text.indexOf(placeholder, pos + a1.size());
    if (pos >= 0)
        text.replace(pos, placeholder.size(), a2);
    return text;
}

QString SanitizeFileName(const QString &s, const QString &replacement)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1Char('\'');
            break;
        case '?':
        case '*':
        case ':':
        case '/':
        case '\\':
        case '<':
        case '>':
            // The replacement may be empty or longer than one character, so the result can differ
            // in length from the input.
            out += replacement;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString SizeToText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes, 2);
    qint64 unit = 1024;
    QString suffix = QStringLiteral(" KB");
    if (bytes >= qint64(1) << 30) {
        unit = qint64(1) << 30;
        suffix = QStringLiteral(" GB");
    } else if (bytes >= qint64(1) << 20) {
        unit = qint64(1) << 20;
        suffix = QStringLiteral(" MB");
    }
    // Integer arithmetic rounds the second decimal half away from zero exactly.
    const qint64 hundredths = bytes / unit * 100 + ((bytes % unit) * 200 + unit) / (2 * unit);
    // For 1536 bytes the hundredths are 100 + (512 * 200 + 1024) / 2048 = 150, giving "1.50 KB".
    // The unit was chosen before rounding, so 1048575 bytes read "1024.00 KB".
    return QString::number(hundredths / 100) + QLatin1Char('.') +
           PadLeft(QString::number(hundredths % 100), 2, QLatin1Char('0')) + suffix;
}
