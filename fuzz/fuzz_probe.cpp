// "ffmpeg -i" text: the probe parser over arbitrary console lines.
#include "FuzzSupport.h"

#include "mediainfo/Probe.h"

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
    const QStringList lines = FuzzSupport::linesOf(QString::fromUtf8(bytes));

    TVideoFileInfo info;
    info.FileName = QStringLiteral("input.flac");
    ParseFFmpegProbeOutput(lines, info);
    // Streams beyond the slots are counted but not described; every stream line is one slot.
    if (info.NumberOfAudioStreams + info.NumberOfVideoStreams >
            2 * TVideoFileInfo::MaxStreamLines ||
        info.NumberOfAudioStreams > TVideoFileInfo::MaxStreamLines ||
        info.NumberOfVideoStreams > TVideoFileInfo::MaxStreamLines)
        std::abort();

    for (const QString &line : lines)
        (void)TimeStrToSeconds(line);

    ClearVideoFileInfo(info);
    if (info.NumberOfAudioStreams != 0 || info.Duration != 0)
        std::abort();
    return 0;
}
