/*
 * Decides from the encoder settings what a run measures, builds the FFmpeg arguments that send
 * float WAV to standard output, and turns loudness figures into ReplayGain texts and back. The
 * measure-only command is the encode's input arguments followed by the same output arguments that
 * an encode gets for its second output, so both measure the same audio. Nothing is kept between
 * calls but two compiled patterns.
 */
#include "engine/Loudness.h"

#include "common/QX_DateTime.h"
#include "engine/EncodingParams.h"
#include "engine/OutputFormats.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

bool LoudnessMeasured(const EncoderSettings &settings)
{
    return settings.ReplayGain > 0 && OutputFormatAt(settings.OutputFormat).tags != TagForm::None;
}

// Needs a ReplayGain setting of 2 or more and a format with tags, so it is never true where
// LoudnessMeasured is false.
bool AlbumLoudnessMeasured(const EncoderSettings &settings)
{
    return settings.ReplayGain > 1 && LoudnessMeasured(settings);
}

bool TruePeakMeasured(const EncoderSettings &settings)
{
    return settings.ReplayGainPeak == 1;
}

// FFmpeg applies output options to the next output named, so the list ends with its own output,
// "pipe:1", and can follow the encode's complete output.
QStringList MeasuredOutputArguments(const TEncodingParams &ep, const EncoderSettings &settings)
{
    QStringList args{QStringLiteral("-map"), QStringLiteral("0:a:0")};
    // Output options hold for one output: the encode's range is given again.
    if (ep.StartOffsetSlowMs > 0)
        args << QStringLiteral("-ss") << MsToSecText(ep.StartOffsetSlowMs, 0);
    args << ep.ArgsAdditional;
    if (ep.AudioSampling > 0)
        args << QStringLiteral("-ar") << QString::number(ep.AudioSampling);
    if (ep.AudioChannels > 0)
        args << QStringLiteral("-ac") << QString::number(ep.AudioChannels);
    // "-vol" reaches every output by itself; a volume filter is the output's own.
    if (ep.AudioVolume != 100 && OutputFormatAt(settings.OutputFormat).volumeKeepsSampleFormat)
        args << QStringLiteral("-af") << VolumeFilter(ep.AudioVolume);
    args << QStringLiteral("-c:a") << QStringLiteral("pcm_f32le") << QStringLiteral("-f")
         << QStringLiteral("wav") << QStringLiteral("pipe:1");
    return args;
}

QStringList MeasureOnlyArguments(const TEncodingParams &ep, const EncoderSettings &settings)
{
    QStringList args = QStringList{QStringLiteral("-hide_banner")} + FFmpegInputArguments(ep);
    // The encode's "-vol", which is not an option of one output: without the encode it is
    // given here.
    if (ep.AudioVolume != 100 && !OutputFormatAt(settings.OutputFormat).volumeKeepsSampleFormat)
        args << QStringLiteral("-vol") << VolumeSteps(ep.AudioVolume);
    return args + MeasuredOutputArguments(ep, settings);
}

QString ReplayGainText(double integratedLufs)
{
    // Silence may arrive as minus infinity and is held at the floor: -18 - (-70) gives "52.00 dB".
    const double lufs = std::isfinite(integratedLufs) ? std::max(integratedLufs, LoudnessFloorLufs)
                                                      : LoudnessFloorLufs;
    QString text = QString::number(ReplayGainReferenceLufs - lufs, 'f', 2);
    // A loudness just above the reference, say -17.999, gives -0.001, which rounds to "-0.00".
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QStringLiteral(" dB");
}

QString ReplayPeakText(double peakDbfs)
{
    // -0.1 dBFS is 10^(-0.005), written "0.988553"; minus infinity becomes "0.000000".
    const double linear = std::isfinite(peakDbfs) ? std::pow(10.0, peakDbfs / 20.0) : 0.0;
    return QString::number(linear, 'f', 6);
}

std::optional<double> LoudnessFromGainText(const QString &gain)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([-+]?\\d+(\\.\\d+)?)( dB)?\\s*$"));
    const auto m = form.match(gain);
    if (!m.hasMatch())
        return std::nullopt;
    // Undoes ReplayGainText to within its two decimals: "-7.52 dB" reads as -10.48 LUFS.
    return ReplayGainReferenceLufs - m.captured(1).toDouble();
}

std::optional<double> PeakDbfsFromText(const QString &peak)
{
    static const QRegularExpression form(QStringLiteral("^\\s*\\d+(\\.\\d+)?\\s*$"));
    if (!form.match(peak).hasMatch())
        return std::nullopt;
    const double linear = peak.trimmed().toDouble();
    // Zero has no logarithm, so silence comes back as the minus infinity that ReplayPeakText
    // writes as zero.
    return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}
