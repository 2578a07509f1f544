// CUE sheets: the bytes decoded as a sheet file is, then the pure parse and the track times
// over audio files of a fixed length. Nothing is written or read per input.
#include "FuzzSupport.h"

#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "cue/CUEFiles.h"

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
    QStringList lines;
    TextFile::forEachLine(TextFile::decode(bytes), [&lines](QStringView line) {
        lines.append(TrimBlanks(line).toString());
        return true;
    });
    for (const QString &line : std::as_const(lines)) {
        if (FuzzSupport::hasOuterBlank(line))
            std::abort();
    }

    const TCueParse parse = ParseCueLines(lines);
    const TDiscInfo &parsed = parse.Disc;
    if (parsed.TrackCount != parsed.Tracks.size() ||
        parse.IndexFile.size() != parsed.Tracks.size() ||
        parse.TrackLineFile.size() != parsed.Tracks.size())
        std::abort();
    QStringList paths;
    for (const TCueFileLine &f : parse.Files)
        paths << f.Name;

    TDiscInfo disc = parsed;
    // 2 h and a bit for every named file: beyond most INDEX times.
    const auto durationMs = [](const QString &path) { return path.isEmpty() ? 0 : 7200125; };
    const CuePregap pregap = size % 2 ? CuePregap::Drop : CuePregap::Append;
    SetCueTrackTimes(disc, parse, paths, pregap, durationMs);
    for (int i = 0; i < disc.Tracks.size(); ++i) {
        const TTrackInfo &t = disc.Tracks.at(i);
        if (t.No != i + 1)
            std::abort();
        // A track without INDEX has no audio and therefore no times.
        if (!t.HasAudio && (!t.DurationTimeStr.isEmpty() || !t.DurationSecStr.isEmpty()))
            std::abort();
    }
    TCUE cue;
    cue.DiscInfo = disc;
    (void)cue.dumpLines();
    return 0;
}
