/*
 * Has FFmpeg's ebur128 filter measure loudness and turns its figures into ReplayGain texts. A
 * track is measured in a side branch of its own encode, an album in a separate pass over its
 * joined segments. Both graphs convert through the same helper, so the figures belong to audio
 * with the encode's rate and channel count. The log lines of such a run are what
 * ParseLoudnessSummary reads.
 */
#include "engine/Loudness.h"

#include "engine/EncodingParams.h"
#include "engine/OutputFormats.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A branch that is converted like the encoded stream, so that it measures what is encoded.
QString conversion(int sampleRate, int channels)
{
    // A value of 0 or below adds no part, and with no parts the result is empty, which callers
    // must test before joining it into a chain. 44100 and 2 give
    // "aformat=sample_rates=44100:channel_layouts=stereo"; six channels become "6c".
    QStringList parts;
    if (sampleRate > 0)
        parts << QStringLiteral("sample_rates=") + QString::number(sampleRate);
    if (channels == 1)
        parts << QStringLiteral("channel_layouts=mono");
    else if (channels == 2)
        parts << QStringLiteral("channel_layouts=stereo");
    else if (channels > 2)
        parts << QStringLiteral("channel_layouts=") + QString::number(channels) + QLatin1Char('c');
    return parts.isEmpty() ? QString() : QStringLiteral("aformat=") + parts.join(QLatin1Char(':'));
}

// "-20.0" or "-inf" as FFmpeg prints them.
std::optional<double> summaryNumber(const QString &text)
{
    // Minus infinity is the one non-finite figure let through; the isfinite test below turns away
    // the others.
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

bool LoudnessMeasured(const EncoderSettings &settings)
{
    return settings.ReplayGain > 0 && OutputFormatAt(settings.OutputFormat).tags != TagForm::None;
}

bool AlbumLoudnessMeasured(const EncoderSettings &settings)
{
    // Level 1 measures tracks only; from 2 up the album is added, still subject to the format
    // taking tags.
    return settings.ReplayGain > 1 && LoudnessMeasured(settings);
}

QString LoudnessBranchFilter(int sampleRate, int channels)
{
    const QString convert = conversion(sampleRate, channels);
    // The measuring branch [m] ends in anullsink, so the graph keeps a single output, the
    // untouched [e] branch. framelog=verbose moves the per-frame lines to the verbose log level
    // and leaves the summary readable.
    return QStringLiteral("asplit[e][m];[m]") + (convert.isEmpty() ? QString() : convert + ',') +
           QStringLiteral("ebur128=peak=true:framelog=verbose,anullsink;[e]anull");
}

std::optional<Loudness> ParseLoudnessSummary(const QStringList &lines, bool withPeak)
{
    qsizetype from = -1;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(QLatin1String("] Summary:"))) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return std::nullopt;
    static const QRegularExpression integrated(QStringLiteral("^\\s*I:\\s+(\\S+)\\s+LUFS\\s*$"));
    static const QRegularExpression peak(QStringLiteral("^\\s*Peak:\\s+(\\S+)\\s+dBFS\\s*$"));
    std::optional<double> i;
    std::optional<double> p;
    // A "Peak:" line counts only after the "True peak:" heading, so one from an earlier section,
    // such as the sample peak, is passed over.
    bool inTruePeak = false;
    for (qsizetype n = from + 1; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        if (line.trimmed() == QLatin1String("True peak:")) {
            inTruePeak = true;
        } else if (const auto m = integrated.match(line); m.hasMatch() && !i) {
            i = summaryNumber(m.captured(1));
        } else if (const auto m = peak.match(line); m.hasMatch() && inTruePeak && !p) {
            p = summaryNumber(m.captured(1));
        }
    }
    // When no peak is required, a missing one becomes minus infinity, which ReplayPeakText prints
    // as "0.000000".
    if (!i || (withPeak && !p))
        return std::nullopt;
    return Loudness{*i, p.value_or(-std::numeric_limits<double>::infinity())};
}

QString ReplayGainText(double integratedLufs)
{
    QString text = QString::number(ReplayGainReferenceLufs - integratedLufs, 'f', 2);
    // A loudness of -17.996 gives -0.004, which rounds to "-0.00"; the sign is dropped.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QStringLiteral(" dB");
}

QString ReplayPeakText(double truePeakDbfs)
{
    // -0.1 dBFS gives 10^(-0.005), or 0.988553; silence has no finite level and becomes 0.
    const double linear = std::isfinite(truePeakDbfs) ? std::pow(10.0, truePeakDbfs / 20.0) : 0.0;
    return QString::number(linear, 'f', 6);
}

QStringList AlbumLoudnessArguments(const QList<AudioSegment> &segments, int volume, int sampleRate,
                                   int channels, bool oneDecoderThread)
{
    QStringList args{QStringLiteral("-hide_banner")};
    QString inputs;
    for (qsizetype n = 0; n < segments.size(); ++n) {
        const AudioSegment &s = segments.at(n);
        // FFmpeg applies these options to the next "-i" only, so they are repeated for each
        // segment and must come before its file.
        if (oneDecoderThread)
            args << QStringLiteral("-threads") << QStringLiteral("1");
        if (!s.start.isEmpty())
            args << QStringLiteral("-ss") << s.start;
        if (!s.duration.isEmpty())
            args << QStringLiteral("-t") << s.duration;
        args << QStringLiteral("-i") << FFmpegFileArgument(s.file);
        inputs += QLatin1Char('[') + QString::number(n) + QStringLiteral(":a]");
    }
    // Two segments give "[0:a][1:a]concat=n=2:v=0:a=1"; n must equal the number of input labels.
    QStringList chain{inputs + QStringLiteral("concat=n=") + QString::number(segments.size()) +
                      QStringLiteral(":v=0:a=1")};
    // The percentage becomes a whole number of 256ths: 50 gives 128/256, and 80 gives 204.8,
    // rounded to 205/256.
    if (volume != 100)
        chain << QStringLiteral("volume=") + QString::number(std::lround(volume * 256.0 / 100.0)) +
                     QStringLiteral("/256");
    if (const QString convert = conversion(sampleRate, channels); !convert.isEmpty())
        chain << convert;
    chain << QStringLiteral("ebur128=framelog=verbose");
    args << QStringLiteral("-filter_complex") << chain.join(QLatin1Char(','))
         << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return args;
}
