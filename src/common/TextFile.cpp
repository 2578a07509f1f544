#include "common/TextFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_System.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#ifndef Q_OS_WIN
#include <QLibrary>

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <optional>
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
// Decodes with iconv; bytes that are invalid in the encoding become U+FFFD and clear *clean.
bool iconvDecode(const QByteArray &bytes, const QByteArray &encoding, QString *out, bool *clean)
{
    iconv_t cd = iconv_open("UTF-16LE", encoding.constData());
    if (cd == iconv_t(-1))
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
    iconv_close(cd);
    *out = QString(reinterpret_cast<const QChar *>(buffer.constData()), buffer.size() / 2);
    if (clean)
        *clean = allValid;
    return true;
}

// uchardet is bound on first use rather than linked: most runs never meet a text that has no
// mark and is not UTF-8, and loading the library costs every start of the program.
struct Uchardet
{
    decltype(&uchardet_new) create = nullptr;
    decltype(&uchardet_handle_data) handleData = nullptr;
    decltype(&uchardet_data_end) dataEnd = nullptr;
    decltype(&uchardet_get_charset) charset = nullptr;
    decltype(&uchardet_delete) destroy = nullptr;
};

const Uchardet *uchardet()
{
    static const std::optional<Uchardet> api = []() -> std::optional<Uchardet> {
        static QLibrary library(QStringLiteral("uchardet"), 0);
        if (!library.load())
            return std::nullopt;
        Uchardet u;
        u.create = reinterpret_cast<decltype(u.create)>(library.resolve("uchardet_new"));
        u.handleData =
            reinterpret_cast<decltype(u.handleData)>(library.resolve("uchardet_handle_data"));
        u.dataEnd = reinterpret_cast<decltype(u.dataEnd)>(library.resolve("uchardet_data_end"));
        u.charset = reinterpret_cast<decltype(u.charset)>(library.resolve("uchardet_get_charset"));
        u.destroy = reinterpret_cast<decltype(u.destroy)>(library.resolve("uchardet_delete"));
        if (!u.create || !u.handleData || !u.dataEnd || !u.charset || !u.destroy)
            return std::nullopt;
        return u;
    }();
    return api ? &*api : nullptr;
}

// Empty when the library is missing: the legacy pages are then weighed without its guess.
QByteArray detectWithUchardet(const QByteArray &bytes)
{
    const Uchardet *u = uchardet();
    if (!u)
        return {};
    uchardet_t detector = u->create();
    QByteArray name;
    if (u->handleData(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        u->dataEnd(detector);
        name = QByteArray(u->charset(detector)).toUpper();
    }
    u->destroy(detector);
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
    iconv_t cd = iconv_open("UTF-16LE", encoding.constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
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

QString decodeUtf8Lenient(const QByteArray &bytes)
{
    // Windows-1252 at 0x80..0x9F; its five unassigned bytes keep their Latin-1 code point.
    static const char16_t cp1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = uchar(bytes[i]);
        const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length > 0 && i + length <= n) {
            const QByteArrayView sequence = QByteArrayView(bytes).sliced(i, length);
            // The decoder rejects overlong forms, surrogates and bad continuation bytes.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString decoded = decoder.decode(sequence);
            if (!decoder.hasError()) {
                out += decoded;
                i += length;
                continue;
            }
        }
        out += c >= 0x80 && c < 0xA0 ? QChar(cp1252High[c - 0x80]) : QChar(c);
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
