#pragma once

#include "app/AppParams.h"
#include "common/ListItem.h"
#include "engine/EncoderSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

enum TMP3BitrateMode { bmCbr = 0, bmAbr = 1, bmPreset = 2 };

// A bitrate or sampling text that is neither "Auto" nor an integer.
enum class TEncodingErrorKind { AudioBitrate, AudioSampling };

struct TEncodingError
{
    TEncodingErrorKind Kind = TEncodingErrorKind::AudioBitrate;
    QString Text; // the box's text as the user left it
};

// Encoder settings and the FFmpeg / FFplay parameters of one job.
struct TEncodingParams
{
    std::optional<TListItem> li; // the CUE track of the job (read in CUE mode only)
    QString AudioCodec;
    int AudioBitrate = -1;
    int AudioSampling = -1;
    int AudioChannels = -1;
    int AudioVolume = 100;
    TMP3BitrateMode MP3BitrateMode = bmCbr;
    QString ParamsAudio; // or exactly "ERROR"
    QString ParamsAdditional;
    QString ffmpeg;
    QString ffplay;
    QString fIn;
    QString fOut;
    QString Params_OnePass;
    QString ParamsFFplay;
    int StartOffsetMs = -1;
    int EndOffsetMs = -1;
    int DurationMs = -1;
    int StartOffsetQuickMs = -1;
    int StartOffsetSlowMs = -1;

    // What made ParamsAudio "ERROR" (empty otherwise).
    QVector<TEncodingError> Errors;
    // ParamsAdditional as separate arguments; a CUE track's texts stay whole.
    QStringList ArgsAdditional;
    // A CUE track's start as the CUE view shows it (trimmed); empty outside CUE mode. It is the
    // seek before "-i": FFmpeg then jumps to the track instead of decoding the image from its
    // beginning, and still drops the decoded samples before the start, so the cut is the
    // same sample for sample.
    QString InputSeek;
    // "-threads 1" before "-i": the run keeps every core busy with jobs of its own, and a
    // decoder's threads would only compete with them.
    bool OneDecoderThread = false;
};

// What the builder reads besides the panel's settings.
struct TEncodingEnv
{
    bool IsCue = false; // the CUE page is the active page
    QString AutoText;   // the string table's "Auto" (strings.Main.Auto)
    QString FFmpegPath;
    QString FFplayPath;
    uint32_t ProbedSeconds = 0; // Seconds of the probe record of the current input
    int SideBySide = 1;         // FFmpeg jobs of the run that can go at once
};

// The FFmpeg jobs of a run that can go at once: no more than its items.
inline int JobsSideBySide(int jobLimit, int items)
{
    return qMax(1, qMin(jobLimit, items));
}

inline TEncodingEnv MakeEncodingEnv(const TAppParams &app, bool isCue, const QString &autoText,
                                    uint32_t probedSeconds, int sideBySide = 1)
{
    return TEncodingEnv{isCue,         autoText,  GetFFmpegPath(app), GetFFplayPath(app),
                        probedSeconds, sideBySide};
}

QString GetAudioCodecStr(const EncoderSettings &settings); // "libmp3lame", "" for WAV ...
QString GetExt(const EncoderSettings &settings, bool bIncludeDot);

// A CUE time as the CUE view shows it ("00:02:37.493") as the exact position it stands for,
// in microseconds ("00:02:37.493333"): the CUE frame (1/75 s) within a millisecond of it, so
// that every track begins and ends on its own sample. A time that is no frame's stays at its
// millisecond; a text that is no time is returned trimmed.
QString ExactCueTimeText(const QString &shown);
// The same position in microseconds; -1 for a text that is no time.
qint64 CueTimeMicroseconds(const QString &shown);
// "HH:MM:SS.ffffff".
QString MicrosecondTimeText(qint64 us);

// The two halves of the parameters; they also fill the record's derived fields.
QString GetAudioParamsStr(TEncodingParams &ep, const EncoderSettings &settings,
                          const QString &autoText);
QString GetAdditionalParamsStr(TEncodingParams &ep, const EncoderSettings &settings, bool isCue);

// Builds every derived field from the settings and the record's li, fIn and fOut.
void GetEncodingParams(TEncodingParams &ep, const EncoderSettings &settings,
                       const TEncodingEnv &env);

// The warning texts of the validation failures, from the templates
// AudioBitrateMustBeInteger and AudioSamplingMustBeInteger of the string table.
QStringList EncodingErrorMessages(const TEncodingParams &ep, const QString &bitrateTemplate,
                                  const QString &samplingTemplate);
class TAppStrings;
QStringList EncodingErrorMessages(const TEncodingParams &ep, const TAppStrings &strings);

// A volume in percent as FFmpeg takes it: steps of 1/256 ("-vol 256" leaves it as it is), and
// the output's own filter for it, in fixed point so that the sample format stays.
QString VolumeSteps(int volumePercent);
QString VolumeFilter(int volumePercent);

// The arguments ffmpeg is run with (without the program), built from the same fields as
// Params_OnePass. Every path stays one argument; a relative path (and so any path that
// begins with "-") gets ffmpeg's "file:" prefix so it is never read as an option or protocol.
// Empty when ParamsAudio is "ERROR".
QStringList FFmpegArguments(const TEncodingParams &ep);
// Of those, the ones up to and including the input ("-threads", the seek, "-i" and the file).
QStringList FFmpegInputArguments(const TEncodingParams &ep);

// A path as an ffmpeg / ffplay file argument (see above).
QString FFmpegFileArgument(const QString &path);

// Params_OnePass-style text back into arguments: blanks separate, double quotes group.
// Only for checking that the text and the argument list describe the same command.
QStringList SplitParamsText(const QString &text);

// The command-line window's placeholders for the input and output file.
inline const QString CmdLineInputPlaceholder = QStringLiteral("<input_file>");
inline const QString CmdLineOutputPlaceholder = QStringLiteral("<output_file>");

// The command-line window's text: quoted ffmpeg, a blank, Params_OnePass; runs of three
// blanks become one; the first output placeholder gets the extension (with its dot).
QString CmdLineWindowText(const QString &ffmpegPath, const QString &paramsOnePass,
                          const QString &extWithDot);

// The FFplay parameter text of the preview (kept in TEncodingParams::ParamsFFplay). In CUE
// mode with a track the track's start and duration texts are used; otherwise the record's
// StartOffsetMs and DurationMs.
QString GetFFplayParamsStr(const TEncodingParams &ep, bool isCue);

// The arguments ffplay is run with (without the program), the same command as the text;
// the input path and the window title stay one argument each.
QStringList FFplayArguments(const TEncodingParams &ep, bool isCue);
