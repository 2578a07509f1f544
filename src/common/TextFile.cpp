#include "common/TextFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_System.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#ifndef Q_OS_WIN
#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#endif

namespace TextFile {

namespace {

const QByteArray kFallbackEncoding = QByteArrayLiteral("WINDOWS-1252");

QString decodeUnicode(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // The mark has been taken off already; a second one is content.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

#ifndef Q_OS_WIN
// One converter to UTF-16 per encoding and thread, kept open: opening one loads the encoding's
// module and closing the last one unloads it again, which cost more than the decoding itself.
class IconvConverters
{
public:
    ~IconvConverters()
    {
        for (iconv_t cd : std::as_const(m_open))
            iconv_close(cd);
    }
    // Null when the encoding is unknown; reset to its initial state otherwise. Only known
    // names are kept, so the set stays as small as the encodings really used.
    iconv_t get(const QByteArray &encoding)
    {
        auto it = m_open.constFind(encoding);
        if (it == m_open.cend()) {
            iconv_t cd = iconv_open("UTF-16LE", encoding.constData());
            if (cd == iconv_t(-1))
                return nullptr;
            it = m_open.insert(encoding, cd);
        }
        iconv(it.value(), nullptr, nullptr, nullptr, nullptr);
        return it.value();
    }

private:
    QHash<QByteArray, iconv_t> m_open;
};

iconv_t converterFor(const QByteArray &encoding)
{
    thread_local IconvConverters converters;
    return converters.get(encoding);
}

// Decodes with iconv; bytes that are invalid in the encoding become U+FFFD and clear *clean.
bool iconvDecode(const QByteArray &bytes, const QByteArray &encoding, QString *out, bool *clean)
{
    iconv_t cd = converterFor(encoding);
    if (!cd)
        return false;
    bool allValid = true;
    QByteArray buffer;
    QByteArray chunk(4096, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (true) {
        char *outPtr = chunk.data();
        size_t outLeft = size_t(chunk.size());
        const size_t rc = inLeft ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                 : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const int error = errno;
        buffer.append(chunk.constData(), chunk.size() - qsizetype(outLeft));
        if (rc != size_t(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (error == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): mark it and go on.
        allValid = false;
        buffer.append("\xFD\xFF", 2);
        ++in;
        --inLeft;
        if (error == EINVAL && inLeft == 0) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            break;
        }
    }
    *out = QString(reinterpret_cast<const QChar *>(buffer.constData()), buffer.size() / 2);
    if (clean)
        *clean = allValid;
    return true;
}

// Empty when uchardet has no guess: the legacy pages are then weighed without it.
QByteArray detectWithUchardet(const QByteArray &bytes)
{
    uchardet_t detector = uchardet_new();
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        name = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    // Non-ASCII bytes cannot be ASCII: the Windows Latin page is the better guess.
    if (name == "ASCII")
        name.clear();
    return name;
}
#endif

// Japanese mixes kana with Han characters, so the three count as one script here.
int scriptGroup(char32_t ucs4)
{
    const QChar::Script script = QChar::script(ucs4);
    if (script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
        return QChar::Script_Han;
    return script;
}

// How well a decoded text reads: the share of letters of its main script among the
// characters that came from non-ASCII bytes, and the number of words that mix scripts
// ("Motцrhead" read as Windows-1251).
struct ScriptScore
{
    double share = 0;
    int mixedWords = 0;
    int controls = 0; // U+0080..U+009F

    bool betterThan(const ScriptScore &other) const
    {
        if (share != other.share)
            return share > other.share;
        return mixedWords < other.mixedWords;
    }
};

[[maybe_unused]] ScriptScore scoreScripts(const QString &text)
{
    QHash<int, int> letters;
    int nonAscii = 0;
    ScriptScore score;
    int wordGroup = -1;
    bool wordMixed = false;
    const auto endWord = [&] {
        if (wordMixed)
            ++score.mixedWords;
        wordGroup = -1;
        wordMixed = false;
    };
    for (const char32_t c : text.toUcs4()) {
        const bool letter = QChar::isLetter(c);
        if (c >= 0x80 && c < 0xA0)
            ++score.controls;
        if (c >= 0x80) {
            ++nonAscii;
            if (letter)
                ++letters[scriptGroup(c)];
        }
        if (!letter) {
            endWord();
            continue;
        }
        const int group = scriptGroup(c);
        if (group == QChar::Script_Common || group == QChar::Script_Inherited)
            continue;
        if (wordGroup >= 0 && wordGroup != group)
            wordMixed = true;
        wordGroup = group;
    }
    endWord();
    int best = 0;
    for (const int count : std::as_const(letters))
        best = qMax(best, count);
    score.share = nonAscii > 0 ? double(best) / nonAscii : 0;
    return score;
}

} // namespace

QByteArray detectEncoding(const QByteArray &bytes)
{
    if (isValidUtf8(bytes))
        return QByteArrayLiteral("UTF-8");
#ifdef Q_OS_WIN
    return QByteArrayLiteral("ANSI");
#else
    const QByteArray detected = detectWithUchardet(bytes);
    // A guess that cannot decode every byte is a wrong guess.
    QString text;
    bool clean = false;
    if (!detected.isEmpty() && iconvDecode(bytes, detected, &text, &clean) && clean)
        return detected;
    const QByteArray legacy = chooseLegacyEncoding(bytes);
    return legacy.isEmpty() ? kFallbackEncoding : legacy;
#endif
}

const QList<QByteArray> &legacyEncodings()
{
    static const QList<QByteArray> list{"GB18030", "SHIFT_JIS",    "BIG5",
                                        "EUC-KR",  "WINDOWS-1251", "WINDOWS-1252"};
    return list;
}

QByteArray chooseLegacyEncoding(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    Q_UNUSED(bytes);
    return {};
#else
    QByteArray best;
    ScriptScore bestScore;
    for (const QByteArray &encoding : legacyEncodings()) {
        QString text;
        bool clean = false;
        if (!iconvDecode(bytes, encoding, &text, &clean) || !clean)
            continue;
        const ScriptScore score = scoreScripts(text);
        // C1 controls are how some converters pass bytes they do not map.
        if (score.controls > 0 || score.share <= 0)
            continue;
        if (best.isEmpty() || score.betterThan(bestScore)) {
            best = encoding;
            bestScore = score;
        }
    }
    return best;
#endif
}

bool isKnownEncoding(const QByteArray &encoding)
{
    if (encoding.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return encoding == "ANSI" || QStringDecoder(encoding.constData()).isValid();
#else
    return converterFor(encoding) != nullptr;
#endif
}

QByteArray displayEncodingName(const QByteArray &encoding)
{
    if (encoding.toUpper().startsWith("WINDOWS-"))
        return encoding.toLower();
    return encoding;
}

bool decodeWith(const QByteArray &bytes, const QByteArray &encoding, QString *out)
{
    QString text;
#ifdef Q_OS_WIN
    if (encoding == "ANSI") {
        text = FromAnsi(bytes);
    } else {
        QStringDecoder decoder(encoding.constData());
        if (!decoder.isValid())
            return false;
        text = decoder.decode(bytes);
    }
#else
    if (!iconvDecode(bytes, encoding, &text, nullptr))
        return false;
#endif
    if (out)
        *out = text;
    return true;
}

namespace {

// The mark, else UTF-8, else detection.
QString decodeAuto(const QByteArray &bytes, QByteArray *applied)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *applied = "UTF-8";
        return decodeUnicode(QByteArrayView(bytes).sliced(3), QStringConverter::Utf8);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *applied = "UTF-16LE";
        return decodeUnicode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *applied = "UTF-16BE";
        return decodeUnicode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE);
    }
    *applied = detectEncoding(bytes);
    if (*applied == "UTF-8")
        return QString::fromUtf8(bytes);
    QString text;
    if (!decodeWith(bytes, *applied, &text)) {
        *applied = kFallbackEncoding;
        decodeWith(bytes, *applied, &text);
    }
    return text;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    return decodeAs(bytes, QByteArray());
}

QString decodeAs(const QByteArray &bytes, const QByteArray &encoding, QByteArray *used)
{
    QByteArray applied;
    QString text;
    if (!encoding.isEmpty()) {
        const QByteArray upper = encoding.toUpper();
        qsizetype mark = 0;
        if ((upper == "UTF-8" || upper == "UTF8") && bytes.startsWith("\xEF\xBB\xBF"))
            mark = 3;
        else if ((upper == "UTF-16LE" && bytes.startsWith("\xFF\xFE")) ||
                 (upper == "UTF-16BE" && bytes.startsWith("\xFE\xFF")))
            mark = 2;
        // An unknown name is decided as if none had been given.
        if (decodeWith(bytes.mid(mark), encoding, &text))
            applied = encoding;
    }
    if (applied.isEmpty())
        text = decodeAuto(bytes, &applied);
    if (used)
        *used = displayEncodingName(applied);
    return text;
}

QString readText(const QString &fileName, bool *ok)
{
    return readTextAs(fileName, QByteArray(), nullptr, ok);
}

QString readTextAs(const QString &fileName, const QByteArray &encoding, QByteArray *used, bool *ok)
{
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (used)
        used->clear();
    return opened ? decodeAs(file.readAll(), encoding, used) : QString();
}

namespace {

// The code point of a well-formed UTF-8 sequence of `length` bytes at `p`; -1 for an overlong
// form, a surrogate, a value past U+10FFFF or a bad continuation byte.
char32_t utf8Sequence(const uchar *p, int length)
{
    for (int k = 1; k < length; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return char32_t(-1);
    switch (length) {
    case 2:
        return char32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
    case 3: {
        const char32_t c = (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) ? char32_t(-1) : c;
    }
    default: {
        const char32_t c =
            (p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return c < 0x10000 || c > 0x10FFFF ? char32_t(-1) : c;
    }
    }
}

} // namespace

QString decodeUtf8Lenient(const QByteArray &bytes)
{
    // Windows-1252 at 0x80..0x9F; its five unassigned bytes keep their Latin-1 code point.
    static const char16_t cp1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = data[i];
        if (c < 0x80) {
            out += QLatin1Char(char(c));
            ++i;
            continue;
        }
        const int length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        const char32_t code =
            length > 0 && i + length <= n ? utf8Sequence(data + i, length) : char32_t(-1);
        if (code != char32_t(-1)) {
            if (QChar::requiresSurrogates(code)) {
                out += QChar(QChar::highSurrogate(code));
                out += QChar(QChar::lowSurrogate(code));
            } else {
                out += QChar(char16_t(code));
            }
            i += length;
            continue;
        }
        out += c < 0xA0 ? QChar(cp1252High[c - 0x80]) : QChar(c);
        ++i;
    }
    return out;
}

void forEachLine(QStringView text, const std::function<bool(QStringView)> &line)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        if (!line(text.sliced(start, i - start)))
            return;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        line(text.sliced(start));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView l) {
        lines.append(l.toString());
        return true;
    });
    return lines;
}

QStringList readLines(const QString &fileName, bool *ok)
{
    return splitLines(readText(fileName, ok));
}

QByteArray encodeAnsiLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += ToAnsi(line) + "\r\n";
    return out;
}

bool writeAnsiLines(const QString &fileName, const QStringList &lines)
{
    return WriteFileAtomic(fileName, encodeAnsiLines(lines));
}

bool writeOemLines(const QString &fileName, const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += ToOem(line) + "\r\n";
    return WriteFileAtomic(fileName, out);
}

} // namespace TextFile
