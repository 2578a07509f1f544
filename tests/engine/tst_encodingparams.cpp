/*
 * Checks how encoder settings, file paths and an optional CUE track become the command lines of
 * ffmpeg and ffplay. Most tests fill an EncoderSettings, let GetEncodingParams complete a
 * TEncodingParams and compare its texts to the letter, double blanks included. The program is run
 * with an argument list instead of the text, so many tests also check that FFmpegArguments or
 * FFplayArguments equals the text cut up by SplitParamsText. The paths must be in the
 * TEncodingParams before GetEncodingParams is called, since the texts contain them. Two tests run
 * ffmpeg itself, to prove that odd names work and that a CUE cut is exact to the sample.
 */
#include "common/QX_DateTime.h"
#include "engine/EncodingParams.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"
#include "lang/AppStrings.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Lets a test row hold whole settings in a column and QFETCH read them back.
Q_DECLARE_METATYPE(EncoderSettings)

namespace {

const QString Auto = QStringLiteral("Auto");
// It cannot be -1, because that is a real quality value for Vorbis and has a row of its own.
constexpr int Keep = -99; // a format's own setting left at its default
// These paths are just text and are never opened, so the Windows form can be checked on every
// platform: the backslashes must come through unchanged.
const QString WinIn = QStringLiteral("C:\\in\\a.flac");
const QString WinOut = QStringLiteral("C:\\out\\a.mp3");

// The worked examples' base: CBR, everything "Auto", volume 100, no time range.
EncoderSettings cbrAuto()
{
    EncoderSettings s = DefaultEncoderSettings(Auto);
    // The defaults use the preset mode, which gives "-q:a 2" for MP3; mode 0 gives "-b:a 192k"
    // instead.
    s.BitrateMode = 0;
    return s;
}

// The seconds are the probed length of the input. They matter to tests that look at DurationMs or
// at ffplay's "-t"; the others leave them at 0.
TEncodingEnv env(bool isCue = false, uint32_t seconds = 0)
{
    return TEncodingEnv{isCue, Auto, QStringLiteral("/usr/bin/ffmpeg"),
                        QStringLiteral("/usr/bin/ffplay"), seconds};
}

// Sets the flag together with the fields, because the fields have no effect while the flag is off.
void setStart(EncoderSettings &s, int h, int m, int sec, int ms)
{
    s.TimeStart = true;
    s.TimeStartH = h, s.TimeStartM = m, s.TimeStartS = sec, s.TimeStartMs = ms;
}

void setEnd(EncoderSettings &s, int h, int m, int sec, int ms)
{
    s.TimeEnd = true;
    s.TimeEndH = h, s.TimeEndM = m, s.TimeEndS = sec, s.TimeEndMs = ms;
}

// The values are told apart by their position: the start is at index 2 and the length at index 4.
// The word "end" at index 3 is no time, so it would stand out in a command that picked up the
// wrong entry.
TListItem cueTrack(const QString &start, const QString &duration)
{
    TListItem li;
    li.Caption = QStringLiteral("3");
    li.SubItems = {QStringLiteral("Song"),
                   QStringLiteral("Band"),
                   start,
                   QStringLiteral("end"),
                   duration,
                   QStringLiteral("/music/album.flac")};
    return li;
}

// Builds the parameters of a plain file. No track is set, so the CUE tests fill a TEncodingParams
// themselves.
TEncodingParams build(const EncoderSettings &s, const QString &in, const QString &out,
                      const TEncodingEnv &e = env())
{
    TEncodingParams ep;
    ep.fIn = in;
    ep.fOut = out;
    GetEncodingParams(ep, s, e);
    return ep;
}

} // namespace

class TstEncodingParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paramsAudio_data();
    void paramsAudio();
    void formatParams_data();
    void formatParams();
    void rangeAtInputWhenMeasured_data();
    void rangeAtInputWhenMeasured();
    void exactCueTimes_data();
    void exactCueTimes();
    void exactCueTrack_data();
    void exactCueTrack();
    void autoTextOfAnyLanguage_data();
    void autoTextOfAnyLanguage();
    void errorMessages();
    void paramsOnePass_data();
    void paramsOnePass();
    void cueMode_data();
    void cueMode();
    void argumentsMatchText_data();
    void argumentsMatchText();
    void hostilePathsStayOneArgument_data();
    void hostilePathsStayOneArgument();
    void realFFmpegRunWithHostileName_data();
    void realFFmpegRunWithHostileName();
    void cueCutIsSampleExact_data();
    void cueCutIsSampleExact();
    void ffplayParams_data();
    void ffplayParams();
    void cmdLineWindowText_data();
    void cmdLineWindowText();
    void cmdLineWindowBlankRuns_data();
    void cmdLineWindowBlankRuns();
    void decoderThreadsInRuns_data();
    void decoderThreadsInRuns();
};

void TstEncodingParams::paramsAudio_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("sampling");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("expected");

    const QString lame = QStringLiteral("-vn -sn -c:a libmp3lame");
    QTest::newRow("CBR auto") << 0 << 0 << Auto << 3 << Auto << Auto << 100 << lame + " -b:a 192k";
    QTest::newRow("ABR 128") << 0 << 1 << "128" << 3 << Auto << Auto << 100
                             << lame + " -b:a 128k -abr 1";
    // Preset 0 is a constant 320k, and the presets above it count the quality from 0: preset 1
    // gives "-q:a 0" and preset 3 gives "-q:a 2".
    QTest::newRow("preset 3") << 0 << 2 << Auto << 3 << Auto << Auto << 100 << lame + " -q:a 2";
    QTest::newRow("preset 0") << 0 << 2 << Auto << 0 << Auto << Auto << 100 << lame + " -b:a 320k";
    // The channel count is the number at the front of the text. The volume is scaled so that 256
    // means unchanged: 150 percent gives 256 * 150 / 100 = 384.
    QTest::newRow("CBR 44100 stereo 150%")
        << 0 << 0 << Auto << 3 << "44100"
        << "2 - Stereo" << 150 << lame + " -b:a 192k -ar 44100 -ac 2 -vol 384";
    // WAV names no codec and no bitrate, whatever the bitrate mode is.
    QTest::newRow("WAV") << 1 << 0 << Auto << 3 << Auto << Auto << 100 << "-vn -sn";
    QTest::newRow("WAV preset mode") << 1 << 2 << Auto << 0 << Auto << Auto << 100 << "-vn -sn";
    // Without a codec the sampling option follows "-vn -sn " directly: two blanks.
    QTest::newRow("WAV sampling") << 1 << 0 << "abc" << 3 << "22050"
                                  << "1 - Mono" << 100 << "-vn -sn  -ar 22050 -ac 1";
    // Silence is a setting like any other and must be written; at a volume of 100 the option is
    // left out.
    QTest::newRow("volume 0") << 0 << 2 << Auto << 3 << Auto << Auto << 0
                              << lame + " -q:a 2 -vol 0";
    QTest::newRow("volume 50") << 0 << 2 << Auto << 3 << Auto << Auto << 50
                               << lame + " -q:a 2 -vol 128";
    QTest::newRow("auto any case, blanks")
        << 0 << 0 << " aUTo " << 3 << "AUTO" << Auto << 100 << lame + " -b:a 192k";
    // A channel text without a number is dropped silently, unlike a bad bitrate or sampling
    // frequency, which makes the job fail.
    QTest::newRow("channels not a number")
        << 0 << 2 << Auto << 3 << Auto << "Mono" << 100 << lame + " -q:a 2";
    // The bitrate text is not looked at in preset mode, so even "abc" is no error here.
    QTest::newRow("preset ignores bitrate text")
        << 0 << 2 << "abc" << 1 << Auto << Auto << 100 << lame + " -q:a 0";
    // The whole text has to be a number; reading just the 12 at the front would hide the mistake.
    QTest::newRow("bitrate not a number") << 0 << 0 << "12a" << 3 << Auto << Auto << 100 << "ERROR";
    QTest::newRow("ABR bitrate empty") << 0 << 1 << "" << 3 << Auto << Auto << 100 << "ERROR";
    // WAV ignores the bitrate but uses the sampling frequency, so a bad frequency is an error for
    // this format too.
    QTest::newRow("sampling not a number")
        << 1 << 0 << Auto << 3 << "44.1" << Auto << 100 << "ERROR";
}

void TstEncodingParams::paramsAudio()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(QString, bitrate);
    QFETCH(int, preset);
    QFETCH(QString, sampling);
    QFETCH(QString, channels);
    QFETCH(int, volume);
    QFETCH(QString, expected);

    EncoderSettings s = cbrAuto();
    s.OutputFormat = format;
    s.BitrateMode = mode;
    s.AudioBitrate = bitrate;
    s.Preset = preset;
    s.AudioSampling = sampling;
    s.AudioChannels = channels;
    s.Volume = volume;
    const TEncodingParams ep = build(s, WinIn, WinOut);
    QCOMPARE(ep.ParamsAudio, expected);
    // The codec is filled in even when validation fails, as the MP3 rows that expect ERROR show.
    QCOMPARE(ep.AudioCodec, format == 1 ? QString() : QStringLiteral("libmp3lame"));
    QCOMPARE(ep.Errors.isEmpty(), expected != QLatin1String("ERROR"));
    // A job that failed validation is never run.
    QCOMPARE(FFmpegArguments(ep).isEmpty(), expected == QLatin1String("ERROR"));
}

// Every format's own options; ReplayGain adds the measuring branch to the filters.
void TstEncodingParams::formatParams_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("own"); // the format's own setting; Keep leaves the default
    QTest::addColumn<QString>("sampling");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("replayGain");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");

    const QString lame = QStringLiteral("-vn -sn -c:a libmp3lame -q:a 2");
    QTest::newRow("FLAC") << "FLAC" << Keep << Auto << Auto << 100 << 0 << "flac"
                          << "-vn -sn -c:a flac -compression_level 5";
    // FLAC takes the volume as a filter in place of "-vol". Fixed precision makes the filter work
    // on integers, and 384/256 is the same factor of 1.5 that "-vol 384" stands for.
    QTest::newRow("FLAC louder keeps its sample format")
        << "flac" << 8 << Auto << Auto << 150 << 0 << "flac"
        << "-vn -sn -c:a flac -compression_level 8 -af volume=384/256:precision=fixed";
    QTest::newRow("Opus") << "Opus" << Keep << Auto << Auto << 100 << 0 << "opus"
                          << "-vn -sn -c:a libopus -b:a 160k -vbr on";
    QTest::newRow("Opus 48 kHz mono quieter")
        << "OPUS" << 64 << "48000"
        << "1 - Mono" << 50 << 0 << "opus"
        << "-vn -sn -c:a libopus -b:a 64k -vbr on -ar 48000 -ac 1 -vol 128";
    QTest::newRow("AAC") << "AAC" << Keep << Auto << Auto << 100 << 0 << "m4a"
                         << "-vn -sn -c:a aac -b:a 256k";
    QTest::newRow("Ogg Vorbis") << "Ogg Vorbis" << Keep << Auto << Auto << 100 << 0 << "ogg"
                                << "-vn -sn -c:a libvorbis -q:a 6";
    // Here -1 is the quality itself and must reach the command, not be taken for an unset value.
    QTest::newRow("Vorbis lowest") << "vorbis" << -1 << Auto << Auto << 100 << 0 << "ogg"
                                   << "-vn -sn -c:a libvorbis -q:a -1";
    // The measurement is the run's own: the command shown (and a script's) holds none.
    QTest::newRow("MP3, track gain") << "MP3" << Keep << Auto << Auto << 100 << 1 << "mp3" << lame;
    QTest::newRow("MP3, album gain, louder, mono")
        << "MP3" << Keep << Auto << "1 - Mono" << 150 << 2 << "mp3" << lame + " -ac 1 -vol 384";
    QTest::newRow("FLAC louder, track gain")
        << "FLAC" << Keep << Auto << Auto << 150 << 1 << "flac"
        << "-vn -sn -c:a flac -compression_level 5 -af volume=384/256:precision=fixed";
    // The two blanks are those of a missing codec; album gain adds nothing to this text.
    QTest::newRow("WAV takes no tags, so nothing is measured")
        << "WAV" << Keep << "22050" << Auto << 100 << 2 << "wav"
        << "-vn -sn  -ar 22050";
}

void TstEncodingParams::formatParams()
{
    QFETCH(QString, format);
    QFETCH(int, own);
    QFETCH(QString, sampling);
    QFETCH(QString, channels);
    QFETCH(int, volume);
    QFETCH(int, replayGain);
    QFETCH(QString, ext);
    QFETCH(QString, expected);

    EncoderSettings s = DefaultEncoderSettings(Auto);
    // The rows spell the names in different ways, such as "flac", "OPUS" and the short "vorbis",
    // and each has to lead to its format.
    s.OutputFormat = OutputFormatIndex(format);
    QVERIFY(s.OutputFormat >= 0);
    if (own != Keep)
        s.*(OutputFormatAt(s.OutputFormat).setting->field) = own;
    s.AudioSampling = sampling;
    s.AudioChannels = channels;
    s.Volume = volume;
    s.ReplayGain = replayGain;
    const TEncodingParams ep = build(s, QStringLiteral("/in/a.flac"), QStringLiteral("/out/a.x"));
    QCOMPARE(ep.ParamsAudio, expected);
    // With true the extension comes with its dot.
    QCOMPARE(GetExt(s, true), QLatin1Char('.') + ext);
    QCOMPARE(FFmpegArguments(ep), SplitParamsText(ep.Params_OnePass));
}

// With ReplayGain the command shown is the one without it, to the letter; the run's second
// output, which hands the audio to the meter, gets the output's own range and conversions again.
void TstEncodingParams::rangeAtInputWhenMeasured_data()
{
    QTest::addColumn<EncoderSettings>("settings");
    QTest::addColumn<QStringList>("measured");
    // The meter's output is floating-point audio in a WAV stream, written to the standard output.
    // It ends the arguments in every row, after the range and the conversions.
    const QStringList tail{"-c:a", "pcm_f32le", "-f", "wav", "pipe:1"};
    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.ReplayGain = 1;
    QTest::newRow("no range") << s << QStringList{"-map", "0:a:0"} + tail;
    setStart(s, 0, 1, 30, 500);
    setEnd(s, 0, 3, 0, 0);
    QTest::newRow("start and end")
        << s << QStringList{"-map", "0:a:0", "-ss", "40.000", "-t", "89.500"} + tail;
    // The settings are carried over from the row before, so the start of 90.5 s still applies,
    // while the end is switched off and the "-t" disappears.
    s.TimeEnd = false;
    s.AudioSampling = QStringLiteral("48000");
    s.AudioChannels = QStringLiteral("1 - Mono");
    s.Volume = 50;
    QTest::newRow("start only, 48 kHz mono, quieter")
        << s << QStringList{"-map", "0:a:0", "-ss", "40.000", "-ar", "48000", "-ac", "1"} + tail;
    s = DefaultEncoderSettings(Auto);
    s.ReplayGain = 2;
    s.OutputFormat = OutputFormatIndex(QStringLiteral("FLAC"));
    // A filter belongs to a single output, so FLAC's volume filter has to be repeated for the
    // meter. Without it the gain would be measured on the quieter audio.
    s.Volume = 150;
    setEnd(s, 0, 0, 20, 0);
    QTest::newRow("end only, FLAC louder")
        << s
        << QStringList{"-map", "0:a:0", "-t", "20.000", "-af", "volume=384/256:precision=fixed"} +
               tail;
}

void TstEncodingParams::rangeAtInputWhenMeasured()
{
    QFETCH(EncoderSettings, settings);
    QFETCH(QStringList, measured);
    const TEncodingParams ep = build(settings, QStringLiteral("/in/a.flac"),
                                     QStringLiteral("/out/a.mp3"), env(false, 300));
    EncoderSettings plain = settings;
    // The second build differs in this one setting, so any difference between the two commands
    // would come from ReplayGain.
    plain.ReplayGain = 0;
    const TEncodingParams plainEp =
        build(plain, QStringLiteral("/in/a.flac"), QStringLiteral("/out/a.mp3"), env(false, 300));
    QCOMPARE(ep.Params_OnePass, plainEp.Params_OnePass);
    QVERIFY(!ep.Params_OnePass.contains(QLatin1String("ebur128")));
    QCOMPARE(FFmpegArguments(ep), SplitParamsText(ep.Params_OnePass));
    QCOMPARE(MeasuredOutputArguments(ep, settings), measured);
    // "-vol" is the last option of the audio part, so the text after the last blank is its number:
    // "-ac 1 -vol 128" gives 128. FLAC's "-af volume=" does not match and leaves the list empty.
    const QStringList vol = ep.ParamsAudio.contains(QLatin1String(" -vol "))
                                ? QStringList{"-vol", ep.ParamsAudio.section(' ', -1)}
                                : QStringList();
    // Measuring without encoding opens the input in the same way, including the seek before "-i",
    // and puts the volume ahead of the meter's output.
    QCOMPARE(MeasureOnlyArguments(ep, settings),
             QStringList{"-hide_banner"} + FFmpegInputArguments(ep) + vol + measured);
}

void TstEncodingParams::exactCueTimes_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("exact");
    // CUE positions count 75 frames a second. The text is a frame's position rounded to
    // milliseconds, and the exact one is found again: 0.493 * 75 = 36.975, so it is frame 37, and
    // 37 / 75 = 0.493333.
    QTest::newRow("a frame's position") << "00:02:37.493"
                                        << "00:02:37.493333";
    QTest::newRow("zero") << "00:00:00.000"
                          << "00:00:00.000000";
    QTest::newRow("past an hour") << "01:10:00.013"
                                  << "01:10:00.013333";
    // A length can be the difference of two rounded times and so be off by one millisecond: 0.519
    // * 75 = 38.925 still means frame 39, which is at 0.520000.
    QTest::newRow("a length a millisecond off its frames") << "00:00:01.519"
                                                           << "00:00:01.520000";
    QTest::newRow("blanks around it") << " 00:00:02.667 "
                                      << "00:00:02.666667";
    // 0.007 s lies between frame 0 and frame 1 at 0.013333, too far from both, so the time is kept
    // and merely written with six digits.
    QTest::newRow("no frame's position stays") << "00:00:01.007"
                                               << "00:00:01.007000";
    // A text that cannot be read as a time comes back unchanged.
    QTest::newRow("not a time") << "later"
                                << "later";
    QTest::newRow("empty") << ""
                           << "";
}

void TstEncodingParams::exactCueTimes()
{
    QFETCH(QString, shown);
    QFETCH(QString, exact);
    QCOMPARE(ExactCueTimeText(shown), exact);
}

// The formats other than MP3 and WAV cut a CUE track at its exact positions; one that runs to
// the end of its file gets no length at all.
void TstEncodingParams::exactCueTrack_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("toFileEnd");
    QTest::addColumn<int>("replayGain");
    QTest::addColumn<QStringList>("range"); // the arguments before "-i" and after the audio
    QTest::newRow("MP3 as shown") << "MP3" << false << 0
                                  << QStringList{"-ss", "00:02:37.493", "|", "-t", "00:00:03.987"};
    // MP3 keeps its length even for a track that reaches the end of the file; the flag changes
    // nothing for this format.
    QTest::newRow("MP3 as shown, also at the file's end")
        << "MP3" << true << 0 << QStringList{"-ss", "00:02:37.493", "|", "-t", "00:00:03.987"};
    // Both times move to their frames: 37 / 75 gives 0.493333 for the start, and 0.987 * 75 =
    // 74.025 gives frame 74, or 0.986667, for the length.
    QTest::newRow("FLAC exact") << "FLAC" << false << 0
                                << QStringList{"-ss", "00:02:37.493333", "|", "-t",
                                               "00:00:03.986667"};
    QTest::newRow("FLAC to the file's end")
        << "FLAC" << true << 0 << QStringList{"-ss", "00:02:37.493333", "|"};
    // Measured the same: the meter's output gets its range of its own.
    QTest::newRow("Opus exact, measured")
        << "Opus" << false << 1
        << QStringList{"-ss", "00:02:37.493333", "|", "-t", "00:00:03.986667"};
    QTest::newRow("MP3 measured") << "MP3" << false << 2
                                  << QStringList{"-ss", "00:02:37.493", "|", "-t", "00:00:03.987"};
}

void TstEncodingParams::exactCueTrack()
{
    QFETCH(QString, format);
    QFETCH(bool, toFileEnd);
    QFETCH(int, replayGain);
    QFETCH(QStringList, range);
    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.OutputFormat = OutputFormatIndex(format);
    s.ReplayGain = replayGain;
    TEncodingParams ep;
    // The track must be set before its EndsAtFileEnd flag can be reached.
    ep.li = cueTrack(QStringLiteral("00:02:37.493"), QStringLiteral("00:00:03.987"));
    ep.li->EndsAtFileEnd = toFileEnd;
    ep.fIn = QStringLiteral("/music/album.flac");
    ep.fOut = QStringLiteral("/out/03.x");
    GetEncodingParams(ep, s, env(true, 900));
    const QStringList args = FFmpegArguments(ep);
    QCOMPARE(args, SplitParamsText(ep.Params_OnePass));
    const qsizetype input = args.indexOf(QStringLiteral("-i"));
    const QStringList audio = SplitParamsText(ep.ParamsAudio);
    // The audio options follow the input path directly, which is what lets the next step cut them
    // out by their count.
    QCOMPARE(args.mid(input + 2, audio.size()), audio);
    // Keeps what is left of the range: the arguments between "-y" and "-i", a bar, and those
    // between the audio options and the output path. For the exact FLAC row there are 14
    // arguments, "-i" is at 3 and the audio part has 6, so 14 - 3 - 3 - 6 = 2 remain at the end,
    // "-t" and its value.
    const QStringList seen =
        args.mid(1, input - 1) + QStringList{QStringLiteral("|")} +
        args.mid(input + 2 + audio.size(), args.size() - input - 3 - audio.size());
    QCOMPARE(seen, range);
}

// The Auto word of the chosen language, in any case and with blanks around it; beyond ASCII
// the texts are compared upper-cased, so "ß" matches "SS".
void TstEncodingParams::autoTextOfAnyLanguage_data()
{
    QTest::addColumn<QString>("autoText");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<bool>("isAuto");
    QTest::newRow("Russian, other case, blanks") << "Авто"
                                                 << " аВТО " << true;
    // The whole word has to match; a text that merely begins with it is a bad bitrate.
    QTest::newRow("Russian, a longer word") << "Авто"
                                            << "Автоматически" << false;
    QTest::newRow("upper-cased, not folded") << "STRASSE"
                                             << "straße" << true;
    // The English word has no special meaning once another language is chosen.
    QTest::newRow("English word, Russian auto") << "Авто"
                                                << "Auto" << false;
}

void TstEncodingParams::autoTextOfAnyLanguage()
{
    QFETCH(QString, autoText);
    QFETCH(QString, bitrate);
    QFETCH(bool, isAuto);
    // The defaults get the same word, so the sampling frequency and the channels stay automatic
    // and the bitrate alone decides the result.
    EncoderSettings s = DefaultEncoderSettings(autoText);
    s.BitrateMode = 0;
    s.AudioBitrate = bitrate;
    TEncodingEnv e = env();
    // env() brings the English word, which has to be replaced or the defaults above would no
    // longer count as automatic.
    e.AutoText = autoText;
    const TEncodingParams ep = build(s, WinIn, WinOut, e);
    QCOMPARE(ep.ParamsAudio, isAuto ? QStringLiteral("-vn -sn -c:a libmp3lame -b:a 192k")
                                    : QStringLiteral("ERROR"));
}

void TstEncodingParams::errorMessages()
{
    EncoderSettings s = cbrAuto();
    // Two bad values at once show that checking goes on after the first error and that the
    // messages keep the order bitrate, then frequency.
    s.AudioBitrate = QStringLiteral("fast");
    s.AudioSampling = QStringLiteral("high");
    const TEncodingParams ep = build(s, WinIn, WinOut);
    QCOMPARE(ep.ParamsAudio, QStringLiteral("ERROR"));
    const QStringList expected{
        QStringLiteral("Audio bitrate: fast\r\nBitrate must be an integer value!"),
        QStringLiteral("Audio sampling frequency: high\r\nFrequency must be an integer value!")};
    QCOMPARE(EncodingErrorMessages(ep, TAppStrings()), expected);
    // The command-line window shows "ERROR" in place of the audio parameters.
    QVERIFY(ep.Params_OnePass.contains(QStringLiteral("\" ERROR ")));
}

void TstEncodingParams::paramsOnePass_data()
{
    QTest::addColumn<EncoderSettings>("settings");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("durationMs");

    // The blanks at both ends are part of the expected text. Together with the one after "-y" they
    // make the double blank that the command really has.
    const QString in = QStringLiteral(" -i \"C:\\in\\a.flac\" ");
    const QString audio = QStringLiteral("-vn -sn -c:a libmp3lame -b:a 192k");
    const QString out = QStringLiteral(" \"C:\\out\\a.mp3\"");
    EncoderSettings s = cbrAuto();

    // The probed 205 s stand in for the length when there is no range.
    QTest::newRow("no range") << s << "-y " + in + audio + " " + out << 205000;

    s = cbrAuto();
    setStart(s, 0, 1, 30, 500);
    setEnd(s, 0, 3, 0, 0);
    // A start beyond 40 s is split: 90.5 - 40 = 50.5 s are jumped over before the input is opened,
    // and the last 40 s are decoded and dropped. The length is 180 - 90.5 = 89.5 s.
    QTest::newRow("start and end")
        << s << "-y -ss 50.500" + in + "-ss 40.000 " + audio + " -t 89.500" + out << 89500;
    s = cbrAuto();
    setEnd(s, 0, 0, 0, 0);
    QTest::newRow("end 0 without start") << s << "-y " + in + audio + " -t 0.000" + out << 205000;
    s = cbrAuto();
    setEnd(s, 0, 2, 0, 0);
    QTest::newRow("end without start") << s << "-y " + in + audio + " -t 120.000" + out << 120000;
    s = cbrAuto();
    setStart(s, 0, 1, 0, 0);
    setEnd(s, 0, 0, 30, 0);
    // The length would be 30 - 60 = -30 s and is held at 0. The start of 60 s is still split, into
    // 20 and 40.
    QTest::newRow("end before start")
        << s << "-y -ss 20.000" + in + "-ss 40.000 " + audio + " -t 0.000" + out << 0;
    s = cbrAuto();
    setStart(s, 0, 0, 40, 0);
    // Exactly 40 s still needs no seek before "-i"; the split begins above that. With a start and
    // no end, the duration stays at -1.
    QTest::newRow("start 40 000 ms") << s << "-y " + in + "-ss 40.000 " + audio + " " + out << -1;
    s = cbrAuto();
    setStart(s, 0, 0, 0, 1);
    QTest::newRow("start 1 ms") << s << "-y " + in + "-ss 0.001 " + audio + " " + out << -1;
    s = cbrAuto();
    setStart(s, 0, 0, 0, 0);
    // A start of 0 acts like no start: no "-ss" is written and the probed length counts again.
    QTest::newRow("start checked at 0") << s << "-y " + in + audio + " " + out << 205000;
    s = cbrAuto();
    // Values without their flags must leave no trace in the command.
    s.TimeStartH = 1;
    s.TimeEndS = 5;
    QTest::newRow("unchecked ranges ignored") << s << "-y " + in + audio + " " + out << 205000;
}

void TstEncodingParams::paramsOnePass()
{
    QFETCH(EncoderSettings, settings);
    QFETCH(QString, expected);
    QFETCH(int, durationMs);

    const TEncodingParams ep = build(settings, WinIn, WinOut, env(false, 205));
    QCOMPARE(ep.Params_OnePass, expected);
    QCOMPARE(ep.DurationMs, durationMs);
    QCOMPARE(ep.ffmpeg, QStringLiteral("/usr/bin/ffmpeg"));
    QCOMPARE(ep.ffplay, QStringLiteral("/usr/bin/ffplay"));
}

void TstEncodingParams::cueMode_data()
{
    QTest::addColumn<bool>("hasTrack");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("additional");
    QTest::addColumn<QString>("onePass");

    // The track's start is an input seek, before "-i"; its length stays after the audio part.
    const QString in =
        QStringLiteral(" -i \"/music/album.flac\" -vn -sn -c:a libmp3lame -b:a 192k ");
    const QString out = QStringLiteral(" \"/out/03.mp3\"");
    QTest::newRow("track with duration") << true << "200.000"
                                         << "-t 200.000"
                                         << "-y -ss 310.250" + in + "-t 200.000" + out;
    // Without a length no "-t" is written and ffmpeg reads on to the end of the image. The empty
    // part leaves two blanks before the output.
    QTest::newRow("last track without duration") << true << ""
                                                 << ""
                                                 << "-y -ss 310.250" + in + out;
    // In CUE mode without a track there is neither a seek nor a length, and the checked time range
    // does not step in.
    QTest::newRow("no track") << false << ""
                              << ""
                              << "-y " + in + out;
}

void TstEncodingParams::cueMode()
{
    QFETCH(bool, hasTrack);
    QFETCH(QString, duration);
    QFETCH(QString, additional);
    QFETCH(QString, onePass);

    EncoderSettings s = cbrAuto();
    setStart(s, 0, 2, 0, 0); // the time range plays no part in CUE mode
    setEnd(s, 0, 3, 0, 0);
    TEncodingParams ep;
    if (hasTrack)
        ep.li = cueTrack(QStringLiteral("310.250"), duration);
    ep.fIn = QStringLiteral("/music/album.flac");
    ep.fOut = QStringLiteral("/out/03.mp3");
    GetEncodingParams(ep, s, env(true, 900));
    QCOMPARE(ep.ParamsAdditional, additional);
    QCOMPARE(ep.Params_OnePass, onePass);
    // The two offsets belong to the time range, so -1 shows that it was not used.
    QCOMPARE(ep.StartOffsetQuickMs, -1);
    QCOMPARE(ep.StartOffsetSlowMs, -1);
    QCOMPARE(FFmpegArguments(ep), SplitParamsText(ep.Params_OnePass));
}

void TstEncodingParams::argumentsMatchText_data()
{
    QTest::addColumn<EncoderSettings>("settings");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    EncoderSettings s = cbrAuto();
    QTest::newRow("plain") << s << "/music/in/a.flac"
                           << "/music/out/a.mp3";
    // The double blank inside the quoted path has to survive, while blank runs between arguments
    // must not produce empty ones.
    QTest::newRow("blanks in names") << s << "/music/My Album/01 - Intro.flac"
                                     << "/out/My  Album/01 - Intro.mp3";
    setStart(s, 0, 1, 30, 500);
    setEnd(s, 0, 3, 0, 0);
    s.Volume = 150;
    s.AudioSampling = QStringLiteral("48000");
    QTest::newRow("split seek") << s << "/music/a.flac"
                                << "/out/a.mp3";
    s = cbrAuto();
    // WAV puts two blanks before "-ar", the case where careless splitting would yield an empty
    // argument.
    s.OutputFormat = 1;
    s.AudioSampling = QStringLiteral("22050");
    // 12 s are below the limit of 40, so the start appears after the input alone.
    setStart(s, 0, 0, 12, 0);
    QTest::newRow("WAV, slow seek only") << s << "/music/a.flac"
                                         << "/out/a.wav";
}

void TstEncodingParams::argumentsMatchText()
{
    QFETCH(EncoderSettings, settings);
    QFETCH(QString, in);
    QFETCH(QString, out);

    const TEncodingParams ep = build(settings, in, out);
    QCOMPARE(FFmpegArguments(ep), SplitParamsText(ep.Params_OnePass));
    QCOMPARE(FFplayArguments(ep, false), SplitParamsText(ep.ParamsFFplay));
}

void TstEncodingParams::hostilePathsStayOneArgument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("argument");

    QTest::newRow("quote") << "/m/a\"b.flac"
                           << "/m/a\"b.flac";
    QTest::newRow("dollar") << "/m/$x.flac"
                            << "/m/$x.flac";
    QTest::newRow("percent") << "/m/100%.flac"
                             << "/m/100%.flac";
    QTest::newRow("newline") << "/m/line\nbreak.flac"
                             << "/m/line\nbreak.flac";
    // ffmpeg would take a leading dash for an option, and the part before a colon for a protocol.
    // The "file:" prefix prevents both; an absolute path begins with a slash and needs none.
    QTest::newRow("leading dash, relative") << "-dash.flac"
                                            << "file:-dash.flac";
    QTest::newRow("leading dash, absolute") << "/m/-dash.flac"
                                            << "/m/-dash.flac";
    QTest::newRow("colon, relative") << "a:b.flac"
                                     << "file:a:b.flac";
}

void TstEncodingParams::hostilePathsStayOneArgument()
{
    QFETCH(QString, path);
    QFETCH(QString, argument);

    EncoderSettings s = cbrAuto();
    // A start of 50 s adds a seek on both sides of the input, 10 s before it and 40 s after, so
    // the path has to be found by looking for "-i".
    setStart(s, 0, 0, 50, 0);
    const QString out = path + QStringLiteral(".mp3");
    const TEncodingParams ep = build(s, path, out);
    const QStringList args = FFmpegArguments(ep);
    const int i = args.indexOf(QStringLiteral("-i"));
    QVERIFY(i >= 0);
    QCOMPARE(args.at(i + 1), argument);
    QCOMPARE(args.last(), argument + QStringLiteral(".mp3"));
    // The output differs by its added ending and does not count, so the input path must appear
    // exactly once.
    QCOMPARE(args.count(argument), 1);

    const QStringList play = FFplayArguments(ep, false);
    // ffplay gets the path with the same prefix as ffmpeg.
    QCOMPARE(play.mid(0, 2), (QStringList{QStringLiteral("-i"), argument}));
    QVERIFY(play.last().endsWith(QStringLiteral(" - Press Q to exit!")));
}

void TstEncodingParams::realFFmpegRunWithHostileName_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("relative to the working directory") << true;
    QTest::newRow("absolute") << false;
}

void TstEncodingParams::realFFmpegRunWithHostileName()
{
    KELVARN_REQUIRE_FFMPEG();
    QFETCH(bool, relative);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One name combines the difficult cases: a leading dash, a quote, a dollar sign, a blank and a
    // percent sign.
    const QString name = QStringLiteral("-a\"b$c 100%");
    QVERIFY(TestSupport::makeFlac(dir.filePath(name + QStringLiteral(".flac")), 1.0));

    EncoderSettings s = cbrAuto();
    s.AudioSampling = QStringLiteral("22050");
    const QString in = relative ? name + QStringLiteral(".flac") : dir.filePath(name + ".flac");
    const QString out = relative ? name + QStringLiteral(".mp3") : dir.filePath(name + ".mp3");
    const TEncodingParams ep = build(s, in, out, env(false, 1));

    QProcess p;
    // The relative names are looked up here; for the absolute ones it makes no difference.
    p.setWorkingDirectory(dir.path());
    // ffmpeg reports on its standard error, so the channels are merged to give the failure message
    // something to show.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestSupport::ffmpeg(), FFmpegArguments(ep));
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());

    const QFileInfo mp3(dir.filePath(name + QStringLiteral(".mp3")));
    QVERIFY(mp3.exists());
    // Even at 32 kbit/s a second of audio takes 4000 bytes, so a smaller file would hold hardly
    // any sound.
    QVERIFY(mp3.size() > 1000);
    // Nothing else was written, e.g. a file named after a part of the path.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A CUE track cut by the seek before "-i" holds the same samples as the cut that decodes the
// image from its beginning and drops everything before the start (the seek after "-i").
void TstEncodingParams::cueCutIsSampleExact_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("duration");
    // These times do not fall on whole samples: 7.347 * 44100 = 324002.7. Both ways of cutting
    // have to round alike, or the results would be shifted by a sample.
    QTest::newRow("inside the image") << "00:00:07.347"
                                      << "00:00:03.513";
    QTest::newRow("last track, to the end") << "00:00:13.013"
                                            << "";
    // A start of zero is still written as a seek, which the test checks along with the other rows.
    QTest::newRow("first track") << "00:00:00.000"
                                 << "00:00:01.000";
}

void TstEncodingParams::cueCutIsSampleExact()
{
    KELVARN_REQUIRE_FFMPEG();
    QFETCH(QString, start);
    QFETCH(QString, duration);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ff = TestSupport::ffmpeg();
    const QString image = dir.filePath(QStringLiteral("image.flac"));
    // Noise under a tone: a sample missing or repeated anywhere changes the comparison.
    QCOMPARE(TestSupport::run(ff, {"-v", "error", "-f", "lavfi", "-i",
                                   "anoisesrc=d=16:c=pink:a=0.3:r=44100", "-f", "lavfi", "-i",
                                   "sine=f=441:d=16:r=44100", "-filter_complex",
                                   "[0][1]amix=inputs=2", "-ac", "2", "-c:a", "flac", image}),
             0);

    EncoderSettings s = cbrAuto();
    s.OutputFormat = 1; // WAV: the samples themselves
    TEncodingParams ep;
    ep.li = cueTrack(start, duration);
    ep.fIn = image;
    ep.fOut = dir.filePath(QStringLiteral("track.wav"));
    GetEncodingParams(ep, s, env(true, 16));
    const QStringList args = FFmpegArguments(ep);
    // Proves that the seek really stands before "-i"; otherwise the test would compare the slow
    // cut with itself.
    QCOMPARE(args.mid(0, 4), (QStringList{"-y", "-ss", start, "-i"}));
    QByteArray output;
    QVERIFY2(TestSupport::run(ff, args, &output) == 0, output.constData());

    const QString cut = dir.filePath(QStringLiteral("cut.pcm"));
    const QString reference = dir.filePath(QStringLiteral("reference.pcm"));
    // Both sides become raw 16-bit samples, so that no WAV header gets into the byte comparison.
    QCOMPARE(TestSupport::run(ff, {"-v", "error", "-i", ep.fOut, "-f", "s16le", cut}), 0);
    QStringList decodeAll{"-v", "error", "-i", image, "-ss", start};
    if (!duration.isEmpty())
        decodeAll << "-t" << duration;
    QCOMPARE(TestSupport::run(ff, decodeAll << "-f"
                                            << "s16le" << reference),
             0);

    const QByteArray a = TestSupport::readAll(cut);
    const QByteArray b = TestSupport::readAll(reference);
    // Without a length the track runs from its start to the end of the 16 second image: 16 -
    // 13.013 = 2.987 s.
    const double seconds =
        TimeStrToSeconds(duration.isEmpty() ? QStringLiteral("00:00:16") : duration) -
        (duration.isEmpty() ? TimeStrToSeconds(start) : 0);
    // A frame is two channels of two bytes. Checking the reference against the calculated length
    // first keeps two equally short or empty files from passing as equal.
    QCOMPARE(b.size() / 4, qRound(seconds * 44100)); // 16-bit stereo frames
    QCOMPARE(a.size(), b.size());
    qsizetype differs = 0;
    // The sizes are known to be equal by now, so one limit is enough for both arrays. The index is
    // kept to report where the first difference is.
    while (differs < a.size() && a.at(differs) == b.at(differs))
        ++differs;
    QVERIFY2(differs == a.size(),
             qPrintable(QStringLiteral("first difference at byte %1").arg(differs)));
}

void TstEncodingParams::ffplayParams_data()
{
    QTest::addColumn<EncoderSettings>("settings");
    QTest::addColumn<bool>("isCue");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("expected");

#ifdef Q_OS_WIN
    const QString in = WinIn;
#else
    const QString in = QStringLiteral("/in/a.flac");
#endif
    const QString head = " -i \"" + in + "\" ";
    // The title of a plain file shows its name without the directory. That is why the input path
    // follows the platform: a backslash separates directories on Windows alone.
    const QString title = QStringLiteral(
        " -sn -autoexit -window_title \"Ternwick FLAC to MP3 Converter - a.flac - Press Q "
        "to exit!\"");
    EncoderSettings s = cbrAuto();
    // Without a range the probed 205 s become the length, padded to four digits before the point.
    QTest::newRow("whole file") << s << false << "" << head + " -t 0205.000" + title;
    setStart(s, 0, 0, 10, 0);
    QTest::newRow("start only") << s << false << "" << head + "-ss 0010.000 " + title;
    // 125.333 - 10 = 115.333 s to play. ffplay gets the whole start as one seek after the input.
    setEnd(s, 0, 2, 5, 333);
    QTest::newRow("start and end")
        << s << false << "" << head + "-ss 0010.000  -t 0115.333" + title;
    const QString cueTitle =
        QStringLiteral(" -sn -autoexit -window_title \"3. Song - Press Q to exit!\"");
    // The settings still hold the range from the rows above, but a CUE track uses its own start
    // and length, written as they are without padding.
    QTest::newRow("CUE track") << s << true << "200.000"
                               << head + "-ss 310.250 -t 200.000" + cueTitle;
    QTest::newRow("CUE track without duration")
        << s << true << "" << head + "-ss 310.250" + cueTitle;
}

void TstEncodingParams::ffplayParams()
{
    QFETCH(EncoderSettings, settings);
    QFETCH(bool, isCue);
    QFETCH(QString, duration);
    QFETCH(QString, expected);

    TEncodingParams ep;
    // The track is set for the plain-file rows as well, so these also prove that it is ignored
    // outside CUE mode.
    ep.li = cueTrack(QStringLiteral("310.250"), duration);
#ifdef Q_OS_WIN
    ep.fIn = WinIn;
#else
    ep.fIn = QStringLiteral("/in/a.flac");
#endif
    GetEncodingParams(ep, settings, env(isCue, 205));
    QCOMPARE(ep.ParamsFFplay, expected);
    QCOMPARE(FFplayArguments(ep, isCue), SplitParamsText(expected));
}

void TstEncodingParams::cmdLineWindowText_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    // The double blanks are left alone; the window shortens runs of three or more.
    QTest::newRow("MP3") << 0
                         << "\"/usr/bin/ffmpeg\" -y  -i \"<input_file>\" -vn -sn -c:a libmp3lame "
                            "-b:a 192k  \"<output_file.mp3>\"";
    QTest::newRow("WAV") << 1
                         << "\"/usr/bin/ffmpeg\" -y  -i \"<input_file>\" -vn -sn  "
                            "\"<output_file.wav>\"";
}

void TstEncodingParams::cmdLineWindowText()
{
    QFETCH(int, format);
    QFETCH(QString, expected);

    EncoderSettings s = cbrAuto();
    s.OutputFormat = format;
    // The placeholders take the place of the paths, so the text is built in the same way as for a
    // real job.
    const TEncodingParams ep = build(s, CmdLineInputPlaceholder, CmdLineOutputPlaceholder);
    QCOMPARE(CmdLineWindowText(ep.ffmpeg, ep.Params_OnePass, GetExt(s, true)), expected);
}

void TstEncodingParams::cmdLineWindowBlankRuns_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three") << "a   b"
                           << "\"ff\" a b";
    // Three blanks become one in a single pass from the left: four leave 1 + 1 = 2, and six are
    // two groups of three and also leave 2. The result is not shortened again.
    QTest::newRow("four") << "a    b"
                          << "\"ff\" a  b";
    QTest::newRow("six") << "a      b"
                         << "\"ff\" a  b";
    // The extension goes into the first output placeholder; a second one stays as it was.
    QTest::newRow("first placeholder only") << "\"<output_file>\" \"<output_file>\""
                                            << "\"ff\" \"<output_file.mp3>\" \"<output_file>\"";
}

void TstEncodingParams::cmdLineWindowBlankRuns()
{
    QFETCH(QString, params);
    QFETCH(QString, expected);
    QCOMPARE(CmdLineWindowText(QStringLiteral("ff"), params, QStringLiteral(".mp3")), expected);
}

// The macro needs just the class declaration, so the bodies of further tests can follow it. The
// tests need no display.
QTEST_GUILESS_MAIN(TstEncodingParams)
// A run of several jobs decodes each input on one thread, the formats whose commands stay
// as they were excepted; the text shows what is run.
void TstEncodingParams::decoderThreadsInRuns_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("sideBySide");
    QTest::addColumn<bool>("cue");
    QTest::addColumn<bool>("oneThread");
    QTest::newRow("FLAC, CUE track, 2 jobs") << "FLAC" << 2 << true << true;
    QTest::newRow("FLAC, file, 2 jobs") << "FLAC" << 2 << false << true;
    // A single job leaves the number of threads to ffmpeg.
    QTest::newRow("FLAC, 1 job") << "FLAC" << 1 << true << false;
    QTest::newRow("Opus, 4 jobs") << "Opus" << 4 << false << true;
    QTest::newRow("AAC, 2 jobs") << "AAC" << 2 << true << true;
    QTest::newRow("Ogg Vorbis, 2 jobs") << "Ogg Vorbis" << 2 << true << true;
    // MP3 and WAV get no thread option, however many jobs run.
    QTest::newRow("MP3, 2 jobs") << "MP3" << 2 << true << false;
    QTest::newRow("WAV, 2 jobs") << "WAV" << 2 << false << false;
}

void TstEncodingParams::decoderThreadsInRuns()
{
    QFETCH(QString, format);
    QFETCH(int, sideBySide);
    QFETCH(bool, cue);
    QFETCH(bool, oneThread);
    EncoderSettings s = cbrAuto();
    s.OutputFormat = OutputFormatIndex(format);
    QVERIFY(s.OutputFormat >= 0);
    // The helper has no argument for the number of jobs, so it is set afterwards.
    TEncodingEnv e = env(cue);
    e.SideBySide = sideBySide;
    TEncodingParams ep;
    ep.fIn = QStringLiteral("/music/album.flac");
    // With false the extension comes without a dot, so the path supplies it.
    ep.fOut = QStringLiteral("/out/a.") + GetExt(s, false);
    if (cue)
        ep.li = cueTrack(QStringLiteral("00:01:02.333"), QStringLiteral("00:03:00.000"));
    GetEncodingParams(ep, s, e);
    const QStringList args = FFmpegArguments(ep);
    QCOMPARE(args, SplitParamsText(ep.Params_OnePass));
    const qsizetype at = args.indexOf(QStringLiteral("-threads"));
    // The search gives -1 when the option is absent, so one comparison covers the rows with it and
    // those without.
    QCOMPARE(at >= 0, oneThread);
    if (oneThread) {
        QCOMPARE(args.at(at + 1), QStringLiteral("1"));
        QVERIFY(at < args.indexOf(QStringLiteral("-i"))); // a decoder's option
    }
}

#include "tst_encodingparams.moc"
