#include "engine/JobOutcome.h"

#include "common/QX_DateTime.h"
#include "engine/OutputInterpreter.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// A decoder's message stands after FFmpeg's "\r"-ended progress report when both share a line.
QString withoutProgress(const QString &line)
{
    QString text = line;
    if (text.contains(QLatin1String("size=")) && text.contains(QLatin1String("time="))) {
        const qsizetype speed = text.indexOf(QLatin1String("speed="));
        if (speed >= 0) {
            qsizetype end = text.indexOf(QLatin1Char(' '), speed);
            while (end >= 0 && end < text.size() && text.at(end) == QLatin1Char(' '))
                ++end;
            text = end < 0 ? QString() : text.mid(end);
        }
    }
    return text.trimmed();
}

// The system's reason at the end of a write error: "... of out.mp3: No space left on device".
QString reasonAtEnd(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1String(": "));
    return colon < 0 ? QString() : text.mid(colon + 2).trimmed();
}

bool fromPictureDecoder(const QString &text)
{
    static const QRegularExpression picture(
        QStringLiteral("^\\[(mjpeg|png|bmp|gif|webp|tiff|jpeg2000|image2) @"));
    return picture.match(text).hasMatch();
}

OutputTrouble trouble(OutputTrouble::Kind kind, const QString &text, const QString &reason = {})
{
    return OutputTrouble{kind, text, reason};
}

} // namespace

OutputTrouble ClassifyOutputLine(const QString &line, const QStringList &audioStreams)
{
    // FFmpeg indents its description of the files (their tags among it) and starts its own
    // messages at the margin.
    if (line.isEmpty() || line.at(0).isSpace() || line.startsWith(QLatin1String("Input #")) ||
        line.startsWith(QLatin1String("Output #")))
        return {};
    const QString text = withoutProgress(line);
    if (text.isEmpty())
        return {};

    // The output side: the file could not be written or finished.
    static const QLatin1String writeErrors[] = {
        QLatin1String("Error writing trailer"), QLatin1String("Error closing file"),
        QLatin1String("av_interleaved_write_frame()"), QLatin1String("Error muxing a packet"),
        QLatin1String("Error submitting a packet to the muxer")};
    for (const QLatin1String &marker : writeErrors)
        if (text.contains(marker))
            return trouble(OutputTrouble::WriteFailed, text, reasonAtEnd(text));
    if (text.contains(QLatin1String("No space left on device")))
        return trouble(OutputTrouble::WriteFailed, text, QStringLiteral("No space left on device"));

    // The input side: audio that did not decode cleanly.
    static const QRegularExpression decodeError(
        QStringLiteral("Error while decoding stream #(\\d+:\\d+)"));
    if (const auto m = decodeError.match(text); m.hasMatch()) {
        if (!audioStreams.isEmpty() && !audioStreams.contains(m.captured(1)))
            return {}; // a cover picture, say
        return trouble(OutputTrouble::SourceDamaged, text);
    }
    if (fromPictureDecoder(text))
        return {};
    static const QRegularExpression damage(
        QStringLiteral("CRC error|crc mismatch|decode_frame\\(\\) failed|"
                       "corrupt decoded frame in stream"),
        QRegularExpression::CaseInsensitiveOption);
    if (damage.match(text).hasMatch())
        return trouble(OutputTrouble::SourceDamaged, text);
    return {};
}

QStringList InputAudioStreams(const QStringList &output)
{
    // "  Stream #0:0: Audio: flac, 44100 Hz" or "  Stream #0:1(eng): Audio: ..."
    static const QRegularExpression audio(QStringLiteral("^\\s*Stream #(\\d+:\\d+)[^:]*: Audio:"));
    QStringList streams;
    for (const QString &line : output) {
        if (line.startsWith(QLatin1String("Output #")))
            break; // the rest describes what is written
        if (const auto m = audio.match(line); m.hasMatch())
            streams << m.captured(1);
    }
    return streams;
}

namespace {

// "[flac @ 0x55d0c]" of a decoder's line, or empty.
QString contextOf(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char(']'));
    return text.startsWith(QLatin1Char('[')) && end > 0 ? text.left(end + 1) : QString();
}

} // namespace

std::optional<double> PlacedSeconds(const QString &line, int ptsPerSecond)
{
    static const QRegularExpression placed(QStringLiteral(" at PTS (\\d{1,15})\\b"));
    const auto m = placed.match(line);
    if (!m.hasMatch() || ptsPerSecond <= 0)
        return std::nullopt;
    return m.captured(1).toDouble() / ptsPerSecond;
}

OutputTrouble JudgeOutput(const QStringList &output, const InputSpan &span)
{
    // A frame of FLAC holds at most 65 535 samples: over a second only at low rates.
    constexpr double LongestFrame = 1.5;
    const QStringList streams = InputAudioStreams(output);
    OutputTrouble first;
    for (qsizetype i = 0; i < output.size(); ++i) {
        OutputTrouble t = ClassifyOutputLine(output.at(i), streams);
        if (t.kind == OutputTrouble::WriteFailed)
            return t;
        if (t.kind == OutputTrouble::None || first.kind != OutputTrouble::None)
            continue;
        if (const auto at = PlacedSeconds(t.line, span.ptsPerSecond);
            at && ((span.until >= 0 && *at >= span.until) ||
                   (span.from > 0 && *at < span.from - LongestFrame)))
            continue;
        // A decoder names what it found wrong just before it gives the frame up.
        const QString context = contextOf(t.line);
        for (qsizetype j = i - 1; !context.isEmpty() && j >= 0; --j) {
            const QString earlier = withoutProgress(output.at(j));
            if (!earlier.startsWith(context))
                break;
            t.line = earlier;
        }
        first = t;
    }
    return first;
}

std::optional<double> ReportedSeconds(const QStringList &output)
{
    for (auto it = output.crbegin(); it != output.crend(); ++it) {
        if (!it->contains(QLatin1String("size=")) || !it->contains(QLatin1String("time=")))
            continue;
        const QString time = ProgressField(*it, QStringLiteral("time"));
        if (time.isEmpty())
            return 0.0; // "N/A": nothing written yet
        return ParseTimeText(time);
    }
    return std::nullopt;
}

QString LengthText(double seconds)
{
    const qint64 tenths = std::llround(std::max(0.0, seconds) * 10.0);
    const qint64 s = tenths / 10;
    const QString rest =
        QStringLiteral("%1.%2").arg(s % 60, 2, 10, QLatin1Char('0')).arg(tenths % 10);
    if (s >= 3600)
        return QStringLiteral("%1:%2:").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')) +
               rest;
    return QString::number(s / 60) + QLatin1Char(':') + rest;
}

QStringList ChecksumCheckArguments()
{
    return {QStringLiteral("-err_detect"), QStringLiteral("crccheck")};
}

QStringList DecodedMd5Arguments(int bitsPerSample)
{
    // The decoder widens other depths (12, 20 bits) by shifting; their samples would not be
    // the ones the checksum was taken of.
    static const QHash<int, QString> codecs{{8, QStringLiteral("pcm_s8")},
                                            {16, QStringLiteral("pcm_s16le")},
                                            {24, QStringLiteral("pcm_s24le")},
                                            {32, QStringLiteral("pcm_s32le")}};
    const QString codec = codecs.value(bitsPerSample);
    if (codec.isEmpty())
        return {};
    // Its line goes to FFmpeg's messages: standard output may carry the audio ReplayGain
    // measures.
    return {QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-c:a"), codec,
            QStringLiteral("-f"),   QStringLiteral("md5"),   QStringLiteral("pipe:2")};
}

QByteArray DecodedMd5(const QStringList &output)
{
    static const QRegularExpression md5(QStringLiteral("(?:^|\\s)MD5=([0-9a-fA-F]{32})\\s*$"));
    for (auto it = output.crbegin(); it != output.crend(); ++it)
        if (const auto m = md5.match(*it); m.hasMatch())
            return QByteArray::fromHex(m.captured(1).toLatin1());
    return {};
}
