/*
 * Reads extensions, path shapes, numbers and titles out of names as plain text, without touching
 * the disk. numberAt does the digit reading for both discNumber and firstNumber, so they share its
 * nine-digit limit and its -1 for no number. Nothing but constant tables is kept between calls, so
 * the functions can be called in any order.
 */
#include "cue/CueAudioNames.h"

namespace CueAudioNames {

namespace {

// ASCII only, because numberAt subtracts '0' from the character code; QChar::isDigit would also
// let digits of other scripts through.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The letters and digits of a text, case-folded.
QString lettersAndDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out.toCaseFolded();
}

// Where `word` (lower-case ASCII) starts at `pos` of `lower`, not glued to a letter before it.
bool markerAt(const QString &lower, qsizetype pos, QLatin1StringView word)
{
    // The letter test keeps "abcd1" from being read as CD 1; a digit, blank or bracket before the
    // word is accepted.
    if (pos > 0 && lower.at(pos - 1).isLetter())
        return false;
    return QStringView(lower).mid(pos).startsWith(word);
}

// The number after a marker word ending at `pos`: blanks, "_", "-", ".", "#" and "№" may
// stand between them.
int numberAfterMarker(const QString &text, qsizetype pos)
{
    static const QString between = QStringLiteral(" _-.#\u2116");
    while (pos < text.size() && between.contains(text.at(pos)))
        ++pos;
    return numberAt(text, pos);
}

} // namespace

const QStringList &audioExtensions()
{
    static const QStringList list{
        QStringLiteral(".flac"), QStringLiteral(".wav"), QStringLiteral(".ape"),
        QStringLiteral(".wv"),   QStringLiteral(".tta"), QStringLiteral(".aiff"),
        QStringLiteral(".aif"),  QStringLiteral(".m4a"), QStringLiteral(".ogg"),
        QStringLiteral(".opus"), QStringLiteral(".mp3")};
    return list;
}

bool isAudioFileName(const QString &name)
{
    // The size test asks for something before the extension, so a file called just ".flac" does
    // not count.
    for (const QString &ext : audioExtensions())
        if (name.size() > ext.size() && name.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

QString baseName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A point at position 0 does not start an extension: ".flac" comes back whole.
    return dot > 0 ? name.left(dot) : name;
}

bool isWindowsAbsolute(const QString &written)
{
    if (written.startsWith(QLatin1Char('\\')))
        return true; // UNC or the root of the current drive
    return written.size() >= 2 && written.at(1) == QLatin1Char(':') && written.at(0).isLetter() &&
           written.at(0).unicode() < 128;
}

QString lastPathPart(const QString &written)
{
    const qsizetype cut =
        qMax(written.lastIndexOf(QLatin1Char('\\')), written.lastIndexOf(QLatin1Char('/')));
    // Without a separator cut is -1, and mid(0) gives the whole name.
    return written.mid(cut + 1);
}

int numberAt(const QString &text, qsizetype pos, qsizetype *end)
{
    qsizetype i = pos;
    // Leading zeros are skipped before digits are counted, so they do not use up the nine places.
    // Nine digits reach at most 999999999, which fits an int.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    int value = 0;
    int digits = 0;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
        if (++digits > 9)
            return -1;
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    if (end)
        *end = i;
    // The position tells a zero from no digit at all: "000" gives 0, "x" gives -1.
    return i > pos ? value : -1;
}

int discNumber(const QString &baseName)
{
    const QString lower = baseName.toLower();
    static const QLatin1StringView markers[] = {QLatin1StringView("side"),
                                                QLatin1StringView("disk"),
                                                QLatin1StringView("disc"), QLatin1StringView("cd")};
    int found = -1;
    for (qsizetype pos = 0; pos < lower.size(); ++pos) {
        for (const QLatin1StringView word : markers) {
            if (!markerAt(lower, pos, word))
                continue;
            const int n = numberAfterMarker(lower, pos + word.size());
            // A marker word with no number after it decides nothing: "Discography 2" passes over
            // "disc" here and gets its 2 from the trailing digits below.
            if (n < 0)
                continue;
            if (found >= 0 && found != n)
                return -1;
            found = n;
        }
    }
    if (found >= 0)
        return found;
    qsizetype start = baseName.size();
    while (start > 0 && isAsciiDigit(baseName.at(start - 1)))
        --start;
    // start is the first of the trailing digits. A name of digits alone, or with a single
    // character before them ("_2"), carries no disc number.
    if (start == baseName.size() || start < 2)
        return -1;
    const QChar before = baseName.at(start - 1);
    if (before != QLatin1Char('_') && before != QLatin1Char(' ') && before != QLatin1Char('-'))
        return -1;
    return numberAt(baseName, start);
}

int firstNumber(const QString &baseName)
{
    for (qsizetype i = 0; i < baseName.size(); ++i)
        if (isAsciiDigit(baseName.at(i)))
            return numberAt(baseName, i);
    return -1;
}

bool carriesTitle(const QString &baseName, const QString &title)
{
    const QString wanted = lettersAndDigits(title);
    return !wanted.isEmpty() && lettersAndDigits(baseName).contains(wanted);
}

} // namespace CueAudioNames
