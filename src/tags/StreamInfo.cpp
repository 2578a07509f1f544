#include "tags/StreamInfo.h"

#include <QtEndian>

std::optional<FlacStreamInfo> FlacStreamInfoFrom(const FlacBlocks &blocks)
{
    const QByteArray &body = blocks.streamInfo;
    if (body.size() < 34)
        return std::nullopt;
    // After the block and frame sizes: 20 bits of sample rate, 3 of channels, 5 of bits per
    // sample less one and 36 of samples, then the MD5 of the decoded audio.
    const quint64 bits = qFromBigEndian<quint64>(body.constData() + 10);
    FlacStreamInfo info;
    info.sampleRate = int(bits >> 44);
    info.bitsPerSample = int((bits >> 36) & 0x1F) + 1;
    info.samples = qint64(bits & 0xFFFFFFFFFULL);
    const QByteArray md5 = body.mid(18, 16);
    if (md5 != QByteArray(16, '\0'))
        info.md5 = md5;
    return info;
}

std::optional<FlacStreamInfo> ReadFlacStreamInfo(const QString &path)
{
    const std::optional<FlacBlocks> blocks = ReadFlacBlocks(path, false);
    return blocks ? FlacStreamInfoFrom(*blocks) : std::nullopt;
}
