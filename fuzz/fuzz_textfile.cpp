// Text of unknown encoding (CUE sheets, list files): byte-order marks, UTF-8, uchardet.
#include "FuzzSupport.h"

#include "common/TextFile.h"

#include <QStringDecoder>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes))
        return -1;
    const QString text = TextFile::decode(bytes);
    const QByteArray encoding = TextFile::detectEncoding(bytes);
    if (encoding.isEmpty())
        std::abort();
    QString again;
    (void)TextFile::decodeWith(bytes, encoding, &again);
    (void)TextFile::chooseLegacyEncoding(bytes);
    // Every byte of the input ends up in at most one character, and valid UTF-8 reads as
    // the strict decoder reads it.
    const QString lenient = TextFile::decodeUtf8Lenient(bytes);
    if (lenient.size() > bytes.size())
        std::abort();
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    const QString strictText = strict.decode(bytes);
    if (!strict.hasError() && strictText != lenient)
        std::abort();

    const QStringList lines = TextFile::splitLines(text);
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            std::abort();
    }
    (void)TextFile::encodeAnsiLines(lines);
    return 0;
}
