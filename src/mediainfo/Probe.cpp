/*
 * Probes a media file by running FFmpeg on it and reading the text it prints, then lets the
 * MediaInfo pass refine the result. GetVideoFileInfo drives this: it checks the paths, collects
 * the output, has ParseFFmpegProbeOutput fill the record and calls AddMediaInfoData last. That
 * order matters, since the library pass falls back on values found here, such as the duration and
 * the channel count. The stream counters in the record are increased rather than set, so parsing
 * has to start from a cleared record.
 */
#include "mediainfo/Probe.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/ConRun.h"
#include "mediainfo/ProbeNumbers.h"

using namespace ProbeNumbers;

// Assigning a new record resets the counters and every stream slot together, so no stream of a
// previous file can remain.
void ClearVideoFileInfo(TVideoFileInfo &info)
{
    info = TVideoFileInfo();
}

namespace {

const QString kDuration = QStringLiteral("Duration:");
const QString kStart = QStringLiteral("start:");
const QString kBitrate = QStringLiteral("bitrate:");
const QString kKbps = QStringLiteral("kb/s");
const QString kStream = QStringLiteral("Stream #");
const QString kVideo = QStringLiteral("Video:");
const QString kAudio = QStringLiteral("Audio:");

// Trimmed text before `marker`, or the whole text when the marker does not occur.
QString cutBefore(const QString &s, const QString &marker)
{
    const qsizetype p = s.indexOf(marker);
    return p < 0 ? s : TrimBlanks(s.left(p));
}

// Reads a line such as "Duration: 00:03:25.00, start: 5.000000, bitrate: 860 kb/s". Duration keeps
// the full 205000 ms, while Seconds becomes 200 because the start time is taken off. Each part
// that is missing ends the parsing or is skipped, and what was read before it stays.
void parseDurationLine(const QString &line, TVideoFileInfo &info)
{
    QString text = line.mid(line.indexOf(kDuration) + kDuration.size());
    qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;

    info.DurationStr = TrimBlanks(text.left(comma));
    double d = TimeStrToSeconds(info.DurationStr);
    info.Duration = d * 1000.0;
    info.Seconds = ToU32(d);

    text = text.mid(comma + 1);
    const qsizetype startPos = text.indexOf(kStart);
    if (startPos >= 0) {
        text = TrimBlanks(text.mid(startPos + kStart.size()));
        comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            if (const auto v = DecimalNumber(WithDecimalMark(text.left(comma)))) {
                info.Start = ToU32(*v);
                d -= *v;
            }
            // A start time beyond the duration would make the length negative; it counts as zero
            // instead.
            if (d < 0)
                d = 0;
            info.Seconds = ToU32(d);
        }
    }

    const qsizetype bitratePos = text.indexOf(kBitrate);
    if (bitratePos < 0)
        return;
    const QString rate = text.mid(bitratePos + kBitrate.size());
    const qsizetype unit = rate.indexOf(kKbps);
    // A rate given as "N/A" has no unit, so the bitrate stays untouched.
    if (unit < 0)
        return;
    if (auto n = WholeNumber(TrimBlanks(rate.left(unit)))) {
        int value = *n;
        // 860 becomes 800, but 100 stays 100. The result goes to the first video slot and lasts
        // only until a later step finds a rate for that stream itself.
        if (value > 100)
            value -= 60;
        // FFmpeg prints the overall rate; the video share is estimated from it.
        info.VideoStreams[0].Bitrate = qMax(value, 0);
    }
}

// The digit after "#0:"; two-digit indexes keep only their first digit, as they always have.
std::optional<uint8_t> streamIndexOf(const QString &line)
{
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return std::nullopt;
    // Three characters reach just past the colon: for "#0:1" they are "0:1", and the digit after
    // the colon gives 1.
    const QString three = line.mid(hash + 1, 3);
    const qsizetype colon = three.indexOf(QLatin1Char(':'));
    const auto n = WholeNumber(three.mid(colon + 1, 1));
    if (!n)
        return std::nullopt;
    return uint8_t(*n);
}

// The first comma-separated field of a stream line: the codec text after "Video: " / "Audio: ".
QString codecPart(const QString &part, const QString &kind)
{
    const qsizetype p = part.indexOf(kind);
    // The extra 1 skips the blank after the marker, so "Stream #0:0: Video: h264 (High)" yields
    // "h264 (High)".
    return p < 0 ? part : TrimBlanks(part.mid(p + kind.size() + 1));
}

// Cuts at whichever unit is present: "25 fps" and "25 tbr" both give 25. A field that is no number
// after the cuts, such as "12800 tbn", leaves the rate alone, so fields that may hold something
// else can be passed in.
void applyFrameRate(const QString &part, TVideoStreamInfo &v)
{
    QString s = cutBefore(part, QStringLiteral("fps"));
    s = cutBefore(s, QStringLiteral("tbr"));
    s = WithDecimalMark(s);
    if (DecimalNumber(s))
        v.FPS = TextToFloatDef(s, -1);
}

// The meaning of a field follows from its position between commas, as in "Video: h264, yuv420p,
// 1920x1080 [SAR 1:1], 4000 kb/s, 25 fps, 25 tbr". Field 0 has to come first because the bitrate
// check in field 3 looks at the codec.
void parseVideoLine(const QString &line, uint32_t seconds, TVideoStreamInfo &v)
{
    if (const auto index = streamIndexOf(line))
        v.StreamIndex = *index;
    QStringList parts;
    SplitText(line, &parts, QStringLiteral(","));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        switch (i) {
        case 0:
            v.Exists = true;
            v.Codec = codecPart(part, kVideo);
            break;
        case 1:
            v.PixelFormat = part;
            break;
        case 2: {
            const qsizetype x = part.indexOf(QLatin1Char('x'));
            if (x >= 0) {
                if (const auto w = WholeNumber(part.left(x)))
                    v.Width = uint16_t(*w);
                // The height ends at the bracket: "1080 [SAR 1:1" gives 1080. A field without one
                // is used whole.
                if (const auto h = WholeNumber(cutBefore(part.mid(x + 1), QStringLiteral("["))))
                    v.Height = uint16_t(*h);
            }
            break;
        }
        case 3:
            // Streams without a rate of their own have the frame rate in this position, so the
            // field is tested for both.
            if (part.contains(kKbps)) {
                const auto n = WholeNumber(cutBefore(part, kKbps));
                // mpeg1video reports its buffer limit here, not a real rate.
                if (n && *n > 0 && !(*n >= 10000 && v.Codec == QLatin1String("mpeg1video")))
                    v.Bitrate = *n;
            }
            if (part.contains(QLatin1String("tbr")) || part.contains(QLatin1String("fps")))
                applyFrameRate(part, v);
            break;
        case 4:
            applyFrameRate(part, v);
            break;
        case 5:
            // By now a rate may have come from field 3 or 4; this field is used only when neither
            // gave one.
            if (v.FPS == 0)
                applyFrameRate(part, v);
            break;
        default:
            break;
        }
    }
    // All four values are divisors or factors that may be unknown, and a zero size or rate would
    // divide by zero. 4000 kb/s at 1920x1080 and 25 frames per second gives about 0.077.
    if (v.Bitrate > 0 && v.Width > 0 && v.Height > 0 && v.FPS > 0)
        v.BitsPerPixel = v.Bitrate * 1000.0 / (double(v.Width) * v.Height * v.FPS);
    // This is an estimate from the rounded length: 200 seconds at 25 frames per second give 5000.
    v.Frames = ToU32(seconds * v.FPS);
}

// Takes the codec from field 0 and the sample format from field 3, but looks for the bitrate and
// channel layout in every field. The sampling rate is not read here.
void parseAudioLine(const QString &line, TAudioStreamInfo &a)
{
    if (const auto index = streamIndexOf(line))
        a.StreamIndex = *index;
    QStringList parts;
    SplitText(line, &parts, QStringLiteral(","));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (i == 0) {
            a.Exists = true;
            a.Codec = codecPart(part, kAudio);
            // Keeps only the first word, so "aac (LC)" is stored here as "aac".
            a.CodecFF = TrimBlanks(cutBefore(a.Codec, QStringLiteral(" ")));
        }
        if (part.contains(kKbps)) {
            if (const auto n = WholeNumber(cutBefore(part, kKbps)))
                a.Bitrate = *n;
        }
        if (i == 3) {
            // "s16" becomes 16, and "s32 (24 bit)" becomes 32 because the bracket is cut off
            // first. A format such as "fltp" holds no number and leaves the field unset.
            QString format = cutBefore(part, QStringLiteral("("));
            if (format.startsWith(QLatin1Char('s')))
                format.remove(0, 1);
            if (const auto bits = WholeNumber(format))
                a.BitsPerSample = uint8_t(*bits);
        }
        // Other layouts, such as "5.1", leave the count at 0, which tells the library pass to look
        // further.
        if (a.Channels == 0) {
            if (part == QLatin1String("stereo"))
                a.Channels = 2;
            else if (part == QLatin1String("mono"))
                a.Channels = 1;
        }
    }
}

} // namespace

// Works in two passes. The first handles the duration and stores the stream lines; the second
// parses them, because the frame count needs the final Seconds and a stream's own bitrate has to
// replace the estimate, wherever the duration line stands.
void ParseFFmpegProbeOutput(const QStringList &lines, TVideoFileInfo &info)
{
    int streamLines = 0;
    for (const QString &line : lines) {
        if (line.contains(kDuration))
            parseDurationLine(line, info);
        // Notices about a guessed channel layout name a stream too, but describe none.
        if (line.contains(kStream) && !line.startsWith(QLatin1String("Guess"))) {
            ++streamLines;
            // Stream lines beyond the limit are dropped, so they appear neither in the stored
            // lines nor in the counts made from them.
            if (streamLines <= TVideoFileInfo::MaxStreamLines) {
                TSTreamInfoStr &slot = info.StreamsStr[streamLines - 1];
                slot.StreamExists = true;
                slot.Str1 = TrimBlanks(line);
            }
        }
    }

    for (const TSTreamInfoStr &slot : info.StreamsStr) {
        if (!slot.StreamExists)
            continue;
        const QString &l = slot.Str1;
        if (l.contains(kVideo)) {
            // The count goes up before the slot check, so it covers streams that have no slot. The
            // slot index is therefore the count minus one.
            ++info.NumberOfVideoStreams;
            if (info.NumberOfVideoStreams > TVideoFileInfo::VideoSlots)
                continue;
            parseVideoLine(l, info.Seconds, info.VideoStreams[info.NumberOfVideoStreams - 1]);
        }
        if (l.contains(kAudio)) {
            ++info.NumberOfAudioStreams;
            if (info.NumberOfAudioStreams > TVideoFileInfo::AudioSlots)
                continue;
            parseAudioLine(l, info.AudioStreams[info.NumberOfAudioStreams - 1]);
        }
    }
}

// Always returns a record. When the probe cannot run, it holds just the name and the size;
// `startError` tells a failed run apart from a missing file or an unset FFmpeg path, for which it
// stays cleared.
TVideoFileInfo GetVideoFileInfo(const QString &fileName, const QString &ffmpegPath,
                                const QString &mediaInfoLibrary, RunError *startError)
{
    if (startError)
        *startError = RunError();

    TVideoFileInfo info;
    // Only the stored name is shortened; the size and both probes use the full path.
    info.FileName = fileName.left(TVideoFileInfo::MaxFileNameChars);
    info.FileSize = FileSizeOf(fileName);

    if (!FileExists(fileName) || ffmpegPath.isEmpty() || !FileExists(ffmpegPath))
        return info;

    QStringList output;
    RunError error;
    // Given an input and no output, FFmpeg lists the streams and then ends with an error status.
    // The return value is therefore not used, and only error.failed stops the probe.
    RunConsole(ffmpegPath, {QStringLiteral("-i"), fileName}, &output, {}, QString(), &error);
    if (error.failed) {
        if (startError)
            *startError = error;
        return info;
    }

    ParseFFmpegProbeOutput(output, info);
    AddMediaInfoData(fileName, mediaInfoLibrary, info);
    return info;
}
