#include "common/TextFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_System.h"

#include <QFile>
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

} // namespace

QByteArray detectEncoding(const QByteArray &bytes)
{
    if (isValidUtf8(bytes))
        return QByteArrayLiteral("UTF-8");
#ifdef Q_OS_WIN
    return QByteArrayLiteral("ANSI");
#else
    const QByteArray detected = detectWithUchardet(bytes);
    if (detected.isEmpty())
        return kFallbackEncoding;
    // A guess that cannot decode every byte is a wrong guess.
    QString text;
    bool clean = false;
    if (!iconvDecode(bytes, detected, &text, &clean) || !clean)
        return kFallbackEncoding;
    return detected;
#endif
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

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUnicode(QByteArrayView(bytes).sliced(3), QStringConverter::Utf8);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUnicode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUnicode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE);
    const QByteArray encoding = detectEncoding(bytes);
    if (encoding == "UTF-8")
        return QString::fromUtf8(bytes);
    QString text;
    if (decodeWith(bytes, encoding, &text))
        return text;
    decodeWith(bytes, kFallbackEncoding, &text);
    return text;
}

QString readText(const QString &fileName, bool *ok)
{
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? decode(file.readAll()) : QString();
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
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
