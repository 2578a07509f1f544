/*
 * Turns the encoder settings and one input, a plain file or a CUE track, into the commands for
 * FFmpeg and FFplay. GetEncodingParams fills the TEncodingParams record, for which the caller has
 * already set fIn, fOut and, for a track, li. The record then serves two forms of the same
 * command: a quoted text for display, and an argument list from FFmpegArguments or
 * FFplayArguments. Input options come before "-i" and output options after it, and FFmpeg gives
 * "-ss" a different effect on each side. A time of -1 means "not set".
 */
#include "engine/EncodingParams.h"

#include "common/Product.h"
#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/OutputFormats.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The quick seek jumps to this many milliseconds before the start; the rest is decoded.
constexpr int SlowSeekMs = 40000;

bool isAutoText(const QString &text, const QString &autoText)
{
    // Asked three times for every item of a run: ASCII texts are compared as views; others keep
    // the upper-cased copies, since case folding and upper-casing differ beyond ASCII.
    const QStringView a = TrimBlanks(QStringView(text));
    const QStringView b = TrimBlanks(QStringView(autoText));
    const auto ascii = [](QStringView v) {
        return std::all_of(v.begin(), v.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return a.toString().toUpper() == b.toString().toUpper();
}

// 1 h 2 min 3 s 4 ms gives 3723004.
int rangeMs(int h, int m, int s, int ms)
{
    return ((h * 3600 + m * 60 + s) * 1000) + ms;
}

// Rate, channels, volume and the filters, after the codec's own options.
QString conversionOptions(const TEncodingParams &ep, const OutputFormat &format)
{
    QString s;
    if (ep.AudioSampling > 0)
        s += QStringLiteral(" -ar ") + QString::number(ep.AudioSampling);
    if (ep.AudioChannels > 0)
        s += QStringLiteral(" -ac ") + QString::number(ep.AudioChannels);
    QStringList filters;
    // 100 leaves the level alone and adds no option. At 150 a format that keeps its sample format
    // gets "-af volume=384/256:precision=fixed", the others "-vol 384".
    if (ep.AudioVolume != 100) {
        if (format.volumeKeepsSampleFormat)
            filters << VolumeFilter(ep.AudioVolume);
        else
            s += QStringLiteral(" -vol ") + VolumeSteps(ep.AudioVolume);
    }
    if (!filters.isEmpty())
        s += QStringLiteral(" -af ") + filters.join(QLatin1Char(','));
    return s;
}

} // namespace

QString GetAudioCodecStr(const EncoderSettings &settings)
{
    return OutputFormatAt(settings.OutputFormat).codec;
}

QString GetExt(const EncoderSettings &settings, bool bIncludeDot)
{
    const QString &ext = OutputFormatAt(settings.OutputFormat).ext;
    return bIncludeDot ? QLatin1Char('.') + ext : ext;
}

// Gives -1 for text that is no time and for anything above ten million seconds. "00:00:00.013" is
// 0.975 frames, so the nearest is frame 1 at 13.333 ms; that is within a millisecond, and the
// result is 13333.
qint64 CueTimeMicroseconds(const QString &shown)
{
    const QString t = TrimBlanks(shown);
    // The converter below reads any text that is no time as 0.
    static const QRegularExpression timeText(QStringLiteral("^\\d+:\\d+:\\d+(\\.\\d+)?$"));
    if (!timeText.match(t).hasMatch())
        return -1;
    const double sec = TextToFloatDef(TimeTextToSecText(t), -1);
    if (sec < 0 || sec > 1e7)
        return -1;
    // A CUE position is a whole number of frames (1/75 s); its text is rounded to a
    // millisecond, and a length (the difference of two such texts) may be a whole millisecond
    // off. The nearest frame within a millisecond is the position meant.
    const double frames = std::round(sec * 75.0);
    // Frames lie about 13.3 ms apart, so at most one is within reach. The tiny extra term lets a
    // difference of exactly one millisecond pass in spite of floating-point rounding.
    // "00:00:00.005" is near no frame and stays at 5000.
    if (std::abs(frames / 75.0 - sec) <= 0.001 + 1e-9)
        return std::llround(frames * 1000000.0 / 75.0);
    return std::llround(sec * 1000.0) * 1000;
}

// Expects a value of 0 or more. 3723013333 gives "01:02:03.013333"; hours above 99 simply take
// more digits.
QString MicrosecondTimeText(qint64 us)
{
    const qint64 s = us / 1000000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

QString ExactCueTimeText(const QString &shown)
{
    const qint64 us = CueTimeMicroseconds(shown);
    // Text that cannot be read is handed on trimmed, not replaced by a time. Empty text therefore
    // stays empty, which the callers take as "no option".
    return us < 0 ? TrimBlanks(shown) : MicrosecondTimeText(us);
}

// Returns the output options as one line of text, or the word ERROR when a needed number cannot be
// read; FFmpegArguments checks for that word. The numeric fields and the codec are filled in
// either case, and ep.Errors keeps each rejected text for EncodingErrorMessages.
QString GetAudioParamsStr(TEncodingParams &ep, const EncoderSettings &settings,
                          const QString &autoText)
{
    ep.Errors.clear();
    ep.AudioCodec = GetAudioCodecStr(settings);
    const OutputFormat &format = OutputFormatAt(settings.OutputFormat);
    const bool mp3 = format.lameControls;
    switch (settings.BitrateMode) {
    case 0:
        ep.MP3BitrateMode = bmCbr;
        break;
    case 1:
        ep.MP3BitrateMode = bmAbr;
        break;
    // Any index other than 0 and 1 ends here, including -1 for no selection.
    default:
        ep.MP3BitrateMode = bmPreset;
        break;
    }
    const bool cbrOrAbr = ep.MP3BitrateMode == bmCbr || ep.MP3BitrateMode == bmAbr;

    ep.AudioBitrate = -1;
    // The box is read only when it counts: with a preset or another format, a bad bitrate text is
    // no error.
    if (mp3 && cbrOrAbr) {
        if (isAutoText(settings.AudioBitrate, autoText))
            ep.AudioBitrate = 192;
        else if (const auto v = ParseIntegerText(TrimBlanks(settings.AudioBitrate)))
            ep.AudioBitrate = *v;
        else
            ep.Errors.append({TEncodingErrorKind::AudioBitrate, settings.AudioBitrate});
    }

    ep.AudioSampling = -1;
    if (!isAutoText(settings.AudioSampling, autoText)) {
        if (const auto v = ParseIntegerText(TrimBlanks(settings.AudioSampling)))
            ep.AudioSampling = *v;
        else
            ep.Errors.append({TEncodingErrorKind::AudioSampling, settings.AudioSampling});
    }

    ep.AudioChannels = -1;
    if (!isAutoText(settings.AudioChannels, autoText)) {
        // "2 - Stereo": the count is the text before the first blank.
        const QString count = TrimBlanks(settings.AudioChannels).section(QLatin1Char(' '), 0, 0);
        // Unlike bitrate and rate, a count that cannot be read is no error; AudioChannels stays -1
        // and the source's channels are not changed by an option.
        if (const auto v = ParseIntegerText(count))
            ep.AudioChannels = *v;
    }

    ep.AudioVolume = settings.Volume;

    QString s;
    // An entered 0 or a negative number adds no option, and in ABR mode "-abr 1" is left out along
    // with it.
    if (ep.AudioBitrate > 0 && cbrOrAbr) {
        s += QStringLiteral(" -b:a ") + QString::number(ep.AudioBitrate) + QLatin1Char('k');
        if (ep.MP3BitrateMode == bmAbr)
            s += QStringLiteral(" -abr 1");
    }
    if (mp3 && ep.MP3BitrateMode == bmPreset) {
        // Preset 3 becomes "-q:a 2", the "-V 2" entry of the list.
        if (settings.Preset == 0)
            s += QStringLiteral(" -b:a 320k");
        else
            s += QStringLiteral(" -q:a ") + QString::number(settings.Preset - 1);
    }
    if (format.setting) {
        // The format's record holds a pointer to the member of EncoderSettings that carries its
        // value, so a new format setting needs no branch here.
        s += QLatin1Char(' ') + format.setting->option + QLatin1Char(' ') +
             QString::number(settings.*(format.setting->field)) + format.setting->valueSuffix;
    }
    if (!format.extraOptions.isEmpty())
        s += QLatin1Char(' ') + format.extraOptions;
    s += conversionOptions(ep, format);

    // Every piece added so far begins with a blank, so the codec can be put in front without a
    // separator.
    if (!ep.AudioCodec.isEmpty())
        s = QStringLiteral("-c:a ") + ep.AudioCodec + s;
    // FFmpegArguments cuts this text at blanks and knows no quoting, so a quote would reach FFmpeg
    // as part of an argument.
    s.remove(QLatin1Char('"'));
    s = TrimBlanks(QStringLiteral("-vn -sn ") + s);

    if (!ep.Errors.isEmpty())
        return QStringLiteral("ERROR");
    return s;
}

// Fills the length option twice, as text for display and in ArgsAdditional for the real command.
// For plain files it also sets the start, end and length in milliseconds that GetEncodingParams
// reads afterwards.
QString GetAdditionalParamsStr(TEncodingParams &ep, const EncoderSettings &settings, bool isCue)
{
    QString r;
    ep.ArgsAdditional.clear();
    if (!isCue) {
        ep.DurationMs = -1;
        ep.StartOffsetMs = -1;
        ep.EndOffsetMs = -1;
        if (settings.TimeStart) {
            const int s = rangeMs(settings.TimeStartH, settings.TimeStartM, settings.TimeStartS,
                                  settings.TimeStartMs);
            // A start of zero counts as no start, so no seek is added for it.
            if (s > 0)
                ep.StartOffsetMs = s;
        }
        if (settings.TimeEnd) {
            const int e = rangeMs(settings.TimeEndH, settings.TimeEndM, settings.TimeEndS,
                                  settings.TimeEndMs);
            ep.EndOffsetMs = e;
            // An end before the start is treated as an end at 0, which makes the length 0: start
            // 10 s and end 5 s give 0 ms, while start 10 s and end 30 s give 20000 ms.
            if (ep.StartOffsetMs > 0 && e < ep.StartOffsetMs)
                ep.EndOffsetMs = 0;
            // Without a start the range begins at 0, not at the -1 marker.
            const int start = ep.StartOffsetMs > 0 ? ep.StartOffsetMs : 0;
            ep.DurationMs = std::max(0, ep.EndOffsetMs - start);
        }
        // A length of 0 still writes "-t"; only the -1 marker leaves it out.
        if (ep.DurationMs >= 0) {
            const QString t = MsToSecText(ep.DurationMs, 0);
            r = QStringLiteral(" -t ") + t;
            ep.ArgsAdditional << QStringLiteral("-t") << t;
        }
    } else if (ep.li && ep.li->SubItems.size() >= 5) {
        // The track's start is the seek before "-i" (InputSeek); its length stays here.
        QString duration = ep.li->subItem(4);
        // Formats marked unchangedCommands take the text as the track list shows it; the others
        // get it to the microsecond.
        if (!OutputFormatAt(settings.OutputFormat).unchangedCommands) {
            // The exact length; a track that runs to the end of its file needs none.
            duration = ep.li->EndsAtFileEnd ? QString() : ExactCueTimeText(duration);
        }
        if (!duration.isEmpty()) {
            r = QStringLiteral(" -t ") + duration;
            ep.ArgsAdditional << QStringLiteral("-t") << TrimBlanks(duration);
        }
    }
    return TrimBlanks(r);
}

void GetEncodingParams(TEncodingParams &ep, const EncoderSettings &settings,
                       const TEncodingEnv &env)
{
    ep.ffmpeg = env.FFmpegPath;
    ep.ffplay = env.FFplayPath;
    QString quick;
    QString slow;
    ep.StartOffsetQuickMs = -1;
    ep.StartOffsetSlowMs = -1;

    // The order matters from here on: the additional options set StartOffsetMs, which the seek
    // below splits, and the command texts at the end are put together from all of it.
    ep.ParamsAudio = GetAudioParamsStr(ep, settings, env.AutoText);
    ep.ParamsAdditional = GetAdditionalParamsStr(ep, settings, env.IsCue);

    // With several conversions side by side each decoder is held to one thread. The option goes
    // before "-i", where it applies to the decoder and not to the encoder.
    ep.OneDecoderThread =
        env.SideBySide > 1 && !OutputFormatAt(settings.OutputFormat).unchangedCommands;
    ep.InputSeek.clear();
    if (env.IsCue && ep.li && ep.li->SubItems.size() >= 5) {
        // Seeking the input keeps the work of one track to its own length; seeking the output
        // would decode the image from its beginning for every track.
        ep.InputSeek = TrimBlanks(ep.li->subItem(2));
        if (!OutputFormatAt(settings.OutputFormat).unchangedCommands)
            ep.InputSeek = ExactCueTimeText(ep.InputSeek);
        if (!ep.InputSeek.isEmpty())
            quick = QStringLiteral("-ss ") + ep.InputSeek;
    }

    if (!env.IsCue && ep.StartOffsetMs > 0) {
        // Jump quickly to 40 s before the start, then decode the last 40 s exactly.
        const int q = ep.StartOffsetMs - SlowSeekMs;
        // A start at 100 s gives 60 s before "-i" and 40 s after it. A start at 15 s gives -25000
        // here, so the whole 15 s are decoded after "-i". The negative value may stay, since
        // FFmpegInputArguments uses it only when it is above zero.
        ep.StartOffsetQuickMs = q;
        if (q > 0) {
            quick = QStringLiteral("-ss ") + MsToSecText(q, 0);
            slow = QStringLiteral("-ss ") + MsToSecText(SlowSeekMs, 0) + QLatin1Char(' ');
            ep.StartOffsetSlowMs = SlowSeekMs;
        } else {
            slow = QStringLiteral("-ss ") + MsToSecText(ep.StartOffsetMs, 0) + QLatin1Char(' ');
            ep.StartOffsetSlowMs = ep.StartOffsetMs;
        }
    }

    // With no range chosen, the length is the probed one. "-t" for the conversion was decided
    // earlier and does not get it, but the FFplay text built below does.
    if (!env.IsCue && !(ep.StartOffsetMs > 0) && !(ep.EndOffsetMs > 0)) {
        // Kept inside the signed 32-bit range of the field for absurdly long inputs.
        const qint64 ms = qint64(env.ProbedSeconds) * 1000;
        ep.DurationMs = int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
    }

    ep.ParamsFFplay = GetFFplayParamsStr(ep, env.IsCue);

    // Added after the FFplay text was made and only to the FFmpeg command; FFmpegInputArguments
    // puts it in the same place.
    if (ep.OneDecoderThread)
        quick = QStringLiteral("-threads 1") + (quick.isEmpty() ? QString() : QStringLiteral(" ")) +
                quick;
    // The readable form of the command. FFmpegArguments builds its list from the fields of the
    // record instead of cutting up this text, so file names need no quoting there; a change to one
    // has to be made in the other too.
    ep.Params_OnePass = QStringLiteral("-y ") + quick + QStringLiteral(" -i \"") + ep.fIn +
                        QStringLiteral("\" ") + slow + ep.ParamsAudio + QLatin1Char(' ') +
                        ep.ParamsAdditional + QStringLiteral(" \"") + ep.fOut + QLatin1Char('"');
}

QStringList EncodingErrorMessages(const TEncodingParams &ep, const QString &bitrateTemplate,
                                  const QString &samplingTemplate)
{
    QStringList messages;
    for (const TEncodingError &e : ep.Errors) {
        // Every kind other than AudioBitrate takes the sampling message, so a new kind needs its
        // own case here.
        const QString &tmpl =
            e.Kind == TEncodingErrorKind::AudioBitrate ? bitrateTemplate : samplingTemplate;
        messages << ExpandMessage(tmpl, e.Text);
    }
    return messages;
}

QStringList EncodingErrorMessages(const TEncodingParams &ep, const TAppStrings &strings)
{
    return EncodingErrorMessages(ep, strings.Main.AudioBitrateMustBeInteger,
                                 strings.Main.AudioSamplingMustBeInteger);
}

QString FFmpegFileArgument(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // Without the prefix, FFmpeg could take a relative name that begins with "-" for an option, or
    // the part before a colon for a protocol.
    return QStringLiteral("file:") + path;
}

QStringList FFmpegInputArguments(const TEncodingParams &ep)
{
    QStringList args;
    if (ep.OneDecoderThread)
        args << QStringLiteral("-threads") << QStringLiteral("1");
    // At most one of the two seeks is set by GetEncodingParams: the quick offset for plain files,
    // InputSeek for CUE tracks.
    if (ep.StartOffsetQuickMs > 0)
        args << QStringLiteral("-ss") << MsToSecText(ep.StartOffsetQuickMs, 0);
    else if (!ep.InputSeek.isEmpty())
        args << QStringLiteral("-ss") << ep.InputSeek;
    args << QStringLiteral("-i") << FFmpegFileArgument(ep.fIn);
    return args;
}

QStringList FFmpegArguments(const TEncodingParams &ep)
{
    // An empty list means that there is nothing to run; the reasons are in ep.Errors.
    if (ep.ParamsAudio == QLatin1String("ERROR"))
        return {};
    QStringList args{QStringLiteral("-y")};
    args.reserve(24);
    args << FFmpegInputArguments(ep);
    // Placed after "-i", this seek decodes and drops the audio up to the start. It counts from
    // where the quick seek landed, so 60 s and 40 s together reach 100 s.
    if (ep.StartOffsetSlowMs > 0)
        args << QStringLiteral("-ss") << MsToSecText(ep.StartOffsetSlowMs, 0);
    // The audio options hold only numbers and fixed words.
    for (const QStringView word :
         QStringView(ep.ParamsAudio).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts))
        args << word.toString();
    args << ep.ArgsAdditional;
    args << FFmpegFileArgument(ep.fOut);
    return args;
}

// Cuts a command text into arguments at blanks outside double quotes. The quotes themselves are
// dropped, and there is no escape for a quote inside an argument. -i "a b.mp3" gives two
// arguments, -i and a b.mp3; an unclosed quote takes everything up to the end.
QStringList SplitParamsText(const QString &text)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool hasArg = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            // Marks an argument even if nothing stands between the quotes, so "" gives an empty
            // one while a run of blanks gives none.
            hasArg = true;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            if (hasArg)
                args << current;
            current.clear();
            hasArg = false;
        } else {
            current += c;
            hasArg = true;
        }
    }
    if (hasArg)
        args << current;
    return args;
}

QString CmdLineWindowText(const QString &ffmpegPath, const QString &paramsOnePass,
                          const QString &extWithDot)
{
    QString text = QLatin1Char('"') + ffmpegPath + QStringLiteral("\" ") + paramsOnePass;
    text.replace(QStringLiteral("   "), QStringLiteral(" "));
    // Only the first placeholder is replaced; with ".mp3" it becomes <output_file.mp3>. Text
    // without a placeholder stays as it is.
    const int at = text.indexOf(CmdLineOutputPlaceholder);
    if (at >= 0) {
        text.replace(at, CmdLineOutputPlaceholder.size(),
                     QStringLiteral("<output_file") + extWithDot + QLatin1Char('>'));
    }
    return text;
}

// The preview command of FFplay, built from the same record as the conversion.
namespace {

// The parts of one preview command, shared by the text and the argument list.
struct FFplayParts
{
    QString Start;    // seek text, empty for none
    QString Duration; // empty for none
    QString Title;    // the playback window's title
};

FFplayParts ffplayParts(const TEncodingParams &ep, bool isCue)
{
    FFplayParts p;
    const QString pressQ = QStringLiteral(" - Press Q to exit!");
    // A sheet without a track item falls to the other branch and is previewed like a plain file.
    if (isCue && ep.li) {
        p.Start = ep.li->subItem(2);
        p.Duration = ep.li->subItem(4);
        p.Title = ep.li->Caption + QStringLiteral(". ") + ep.li->subItem(0) + pressQ;
    } else {
        if (ep.StartOffsetMs > 0)
            p.Start = MsToSecText(ep.StartOffsetMs, 4);
        if (ep.DurationMs > 0)
            p.Duration = MsToSecText(ep.DurationMs, 4);
        p.Title = Product::Name + QStringLiteral(" - ") + ExtractFileName(ep.fIn) + pressQ;
    }
    return p;
}

} // namespace

QString GetFFplayParamsStr(const TEncodingParams &ep, bool isCue)
{
    const FFplayParts p = ffplayParts(ep, isCue);
    QString ss;
    QString t;
    if (isCue && ep.li) {
        // A CUE track always names its start, even when the text is empty.
        ss = QStringLiteral("-ss ") + p.Start;
    } else if (!p.Start.isEmpty()) {
        ss = QStringLiteral("-ss ") + p.Start + QLatin1Char(' ');
    }
    if (!p.Duration.isEmpty())
        t = QStringLiteral(" -t ") + p.Duration;
    return QStringLiteral(" -i \"") + ep.fIn + QStringLiteral("\" ") + ss + t +
           QStringLiteral(" -sn -autoexit -window_title \"") + p.Title + QLatin1Char('"');
}

// The list form of GetFFplayParamsStr, from the same parts. It leaves out an empty start, where
// the text for a CUE track still writes "-ss".
QStringList FFplayArguments(const TEncodingParams &ep, bool isCue)
{
    const FFplayParts p = ffplayParts(ep, isCue);
    QStringList args{QStringLiteral("-i"), FFmpegFileArgument(ep.fIn)};
    if (!TrimBlanks(p.Start).isEmpty())
        args << QStringLiteral("-ss") << TrimBlanks(p.Start);
    if (!TrimBlanks(p.Duration).isEmpty())
        args << QStringLiteral("-t") << TrimBlanks(p.Duration);
    // The player's window closes once its range has played.
    args << QStringLiteral("-sn") << QStringLiteral("-autoexit") << QStringLiteral("-window_title")
         << p.Title;
    return args;
}

QString VolumeSteps(int volumePercent)
{
    // Percent to 256ths, rounded to the nearest step: 100 gives 256, 50 gives 128, and 33 gives 84
    // (from 84.48).
    return QString::number(qRound(volumePercent * 256.0 / 100.0));
}

QString VolumeFilter(int volumePercent)
{
    // The same 256ths as in "-vol", so both ways apply the same factor. Fixed precision makes
    // FFmpeg's filter work on integer samples instead of converting them to floating point.
    return QStringLiteral("volume=") + VolumeSteps(volumePercent) +
           QStringLiteral("/256:precision=fixed");
}
