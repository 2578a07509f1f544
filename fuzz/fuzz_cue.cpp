// CUE sheets: the bytes decoded as a sheet file is, then the pure parse, the track times
// over audio files of a fixed length, and what the rules that find a sheet's audio read out
// of names (the FILE names, and every line taken as a file name or a title). Nothing is
// written or read per input.
#include "FuzzSupport.h"

#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "cue/CUEFiles.h"
#include "cue/CueAudioNames.h"

#include <algorithm>
#include <cstdlib>

namespace {

void checkName(const QString &name, const QString &title)
{
    using namespace CueAudioNames;
    const QString base = baseName(name);
    if (!name.startsWith(base))
        std::abort();
    const QString last = lastPathPart(name);
    if (last.contains(QLatin1Char('/')) || last.contains(QLatin1Char('\\')) || !name.endsWith(last))
        std::abort();
    (void)isWindowsAbsolute(name);
    (void)isAudioFileName(name);
    const int disc = discNumber(base);
    const int first = firstNumber(base);
    if (disc < -1 || first < -1 || disc > 999999999 || first > 999999999)
        std::abort();
    // A number is read from digits only: a name without one carries none.
    const bool digits = std::any_of(base.cbegin(), base.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits && (disc >= 0 || first >= 0))
        std::abort();
    const bool wordy =
        std::any_of(base.cbegin(), base.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (carriesTitle(base, base) != wordy || carriesTitle(base, QString()))
        std::abort();
    (void)carriesTitle(base, title);
}

} // namespace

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
    const QString firstTitle = parsed.Tracks.isEmpty() ? QString() : parsed.Tracks.first().Title;
    for (const QString &path : std::as_const(paths))
        checkName(path, firstTitle);
    for (qsizetype i = 0; i < lines.size() && i < 64; ++i)
        checkName(lines.at(i), lines.at(lines.size() - 1 - i));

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
    // The hidden track is the audio before the first track's start, and nothing else.
    TDiscInfo withHidden = disc;
    AddCueHiddenTrack(withHidden, QStringLiteral("Hidden track"));
    if (withHidden.Tracks.size() != disc.Tracks.size()) {
        const TTrackInfo &hidden = withHidden.Tracks.first();
        if (withHidden.Tracks.size() != disc.Tracks.size() + 1 || hidden.No != 0 ||
            hidden.TrackStartMs != 0 || hidden.DurationMsSec <= 0 ||
            hidden.DurationMsSec != disc.Tracks.first().TrackStartMs)
            std::abort();
    }
    TCUE cue;
    cue.DiscInfo = withHidden;
    (void)cue.dumpLines();
    return 0;
}
