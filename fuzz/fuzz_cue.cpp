// CUE sheets: the bytes become a sheet file, parsed with a probe that reports a fixed length
// for the audio files beside it.
#include "FuzzSupport.h"

#include "cue/CUEFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    // The probe only runs for audio files that exist; the seeds name these two.
    for (const char *audio : {"album.flac", "track02.wav"}) {
        if (!FuzzSupport::writeFile(FuzzSupport::scratchPath(QLatin1String(audio)), "fLaC"))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes))
        return -1;
    static const QString sheet = FuzzSupport::scratchPath(QStringLiteral("disc.cue"));
    if (!FuzzSupport::writeFile(sheet, bytes))
        std::abort();

    TCUE cue;
    cue.setProbe([](const QString &file) {
        TVideoFileInfo info;
        info.FileName = file;
        info.Duration = 2 * 3600 * 1000.0 + 125; // 2 h and a bit: beyond most INDEX times
        info.DurationStr = QStringLiteral("02:00:00.12");
        return info;
    });
    cue.CueFileName = sheet;
    cue.GetInfo();

    const TDiscInfo &disc = cue.DiscInfo;
    if (disc.TrackCount != disc.Tracks.size())
        std::abort();
    for (int i = 0; i < disc.Tracks.size(); ++i) {
        const TTrackInfo &t = disc.Tracks.at(i);
        if (t.No != i + 1)
            std::abort();
        // A track without INDEX has no audio and therefore no times.
        if (!t.HasAudio && (!t.DurationTimeStr.isEmpty() || !t.DurationSecStr.isEmpty()))
            std::abort();
    }
    for (const QString &line : cue.slText) {
        if (FuzzSupport::hasOuterBlank(line))
            std::abort();
    }
    (void)cue.dumpLines();

    cue.ClearAll();
    if (!cue.DiscInfo.Tracks.isEmpty() || cue.DiscInfo.TrackCount != 0 || !cue.slText.isEmpty())
        std::abort();
    return 0;
}
