// What a job must deliver and whether it did: the source's own account of its audio (its
// length, its MD5) against the job's output, and FFmpeg's lines about damage or failed writes.
#include "run/BatchDriver.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/EncodingParams.h"
#include "engine/JobOutcome.h"
#include "lang/AppStrings.h"
#include "tags/StreamInfo.h"

#include <optional>

namespace {

// A shortfall up to this is rounding of FFmpeg's report and of the cut positions.
constexpr double LengthTolerance = 0.1;

// The length the job's audio must have: the whole file, its range, or its CUE track.
std::optional<double> expectedLength(const TEncodingParams &ep, bool isCue,
                                     const std::optional<FlacStreamInfo> &info)
{
    const std::optional<double> seconds = info ? info->seconds() : std::nullopt;
    const double whole = seconds.value_or(-1); // -1: the source does not say
    if (isCue && ep.li) {
        const qint64 start = CueTimeMicroseconds(ep.li->subItem(2));
        if (ep.li->EndsAtFileEnd) {
            if (whole < 0 || start < 0)
                return std::nullopt;
            return whole - start / 1e6;
        }
        const qint64 length = CueTimeMicroseconds(ep.li->subItem(4));
        if (length < 0)
            return std::nullopt;
        if (whole >= 0 && start >= 0)
            return qMin(length / 1e6, whole - start / 1e6);
        return length / 1e6;
    }
    if (whole < 0)
        return std::nullopt;
    const double start = ep.StartOffsetMs > 0 ? ep.StartOffsetMs / 1000.0 : 0;
    if (ep.EndOffsetMs >= 0 && ep.DurationMs >= 0)
        return qMin(ep.DurationMs / 1000.0, whole - start);
    return whole - start;
}

} // namespace

QStringList BatchDriver::jobArguments(Item &item, const TEncodingParams &runEp)
{
    QStringList args = FFmpegArguments(runEp);
    const std::optional<FlacStreamInfo> &info = item.stream; // read when the item was decided
    if (info) {
        // Every FLAC frame carries a checksum. (Other formats' are left alone: an MP3
        // encoder that wrote wrong ones made files that every player plays.) Input options go
        // anywhere before "-i"; "-y" stays first.
        const QStringList check = ChecksumCheckArguments();
        for (qsizetype i = 0; i < check.size(); ++i)
            args.insert(1 + i, check.at(i));
    }

    const bool isCue = item.cue != nullptr;
    item.expectedSeconds = expectedLength(runEp, isCue, info);
    item.expectedMd5.clear();
    item.span = InputSpan();
    item.span.ptsPerSecond = info ? info->sampleRate : 0;
    item.span.from = isCue ? (runEp.li ? CueTimeMicroseconds(runEp.li->subItem(2)) / 1e6 : -1)
                           : qMax(0, runEp.StartOffsetMs) / 1000.0;
    const bool cut = isCue ? runEp.li && !runEp.li->EndsAtFileEnd : runEp.EndOffsetMs >= 0;
    if (cut && item.expectedSeconds && item.span.from >= 0)
        item.span.until = item.span.from + *item.expectedSeconds;
    // The checksum covers the whole file; a job that decodes a part of it cannot check it.
    const bool wholeFile = !isCue && runEp.StartOffsetMs <= 0 && runEp.EndOffsetMs < 0;
    if (m_req.settings.VerifySource && wholeFile && info && !info->md5.isEmpty()) {
        const QStringList md5 = DecodedMd5Arguments(info->bitsPerSample);
        if (!md5.isEmpty()) {
            args << md5;
            item.expectedMd5 = info->md5;
        }
    }
    return args;
}

QStringList BatchDriver::outputFaults(const Item &item, const QStringList &output,
                                      bool exitedWithZero) const
{
    const TMainModuleStrings &m = m_strings.Main;
    QStringList faults;
    bool sizeOk = true;
    if (FileExists(item.input) && FileSizeOf(item.input, &sizeOk) == 0 && sizeOk)
        faults << m.SourceEmpty;

    const OutputTrouble trouble = JudgeOutput(output, item.span);
    if (trouble.kind == OutputTrouble::WriteFailed) {
        faults << ExpandMessage(m.OutputNotWritten,
                                trouble.reason.isEmpty() ? trouble.line : trouble.reason);
    } else if (trouble.kind == OutputTrouble::SourceDamaged) {
        QString where = trouble.line;
        if (const auto at = PlacedSeconds(trouble.line, item.span.ptsPerSecond))
            where += QStringLiteral(" (") + LengthText(*at) + QLatin1Char(')');
        faults << ExpandMessage(m.SourceDamaged, where);
    }
    // A job that failed otherwise says nothing more by its length or checksum; a damaged
    // source's shortfall tells how much of it is missing.
    if (!exitedWithZero || trouble.kind == OutputTrouble::WriteFailed ||
        faults.contains(m.SourceEmpty))
        return faults;

    if (item.expectedSeconds) {
        const std::optional<double> decoded = ReportedSeconds(output);
        if (decoded && *decoded < *item.expectedSeconds - LengthTolerance)
            faults << ExpandMessage(m.SourceEndsEarly, LengthText(*decoded),
                                    LengthText(*item.expectedSeconds));
    }
    if (trouble.kind == OutputTrouble::None && !item.expectedMd5.isEmpty() &&
        DecodedMd5(output) != item.expectedMd5)
        faults << m.SourceMd5Mismatch;
    return faults;
}
