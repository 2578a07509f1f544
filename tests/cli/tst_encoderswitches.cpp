// The encoder switches of the headless program: the values each one takes, the values it
// refuses and what a taken value makes of the FFmpeg parameters.
#include "cli/EncoderSwitches.h"
#include "engine/EncodingParams.h"
#include "profiles/Profiles.h"
#include "run/JobList.h"

#include <QtTest>

// Checks the way from a command line argument to FFmpeg's parameters: take() reads each argument
// into an EncoderSwitches, applyTo() lays what was read over an EncoderSettings, and
// GetEncodingParams() turns those settings into the parameters of a job. A value can be refused at
// either of the first two steps, so the tests look at both. A further pair of tests goes the other
// way, from settings to switches through JobSwitches() and back again on settings that differ.
// EncoderSettings is registered as a metatype because those tests carry it in a data column and
// read it with QFETCH.
Q_DECLARE_METATYPE(EncoderSettings)

namespace {

// The word that stands for an automatic choice in the settings' texts. It depends on the language,
// so the functions get it as an argument, and some tests pass "Automatisch" instead.
const QString Auto = QStringLiteral("Auto");

// The parameters of one job after the switches, on top of the encoder defaults.
TEncodingParams paramsAfter(const QStringList &args, bool *allTaken)
{
    // allTaken ends true only if every argument was recognised, none left an error and applyTo()
    // accepted them together. One failure keeps it false.
    EncoderSwitches switches;
    *allTaken = true;
    // take() stands first in the && chain, so each argument is still read after an earlier one
    // failed. The error text is new for each argument, so an old message can't be counted against
    // the next.
    for (const QString &arg : args) {
        QString error;
        *allTaken = switches.take(arg, &error) && error.isEmpty() && *allTaken;
    }
    EncoderSettings s = DefaultEncoderSettings(Auto);
    QString error;
    *allTaken = switches.applyTo(s, Auto, &error) && *allTaken;
    TEncodingParams ep;
    ep.fIn = QStringLiteral("/in/a.flac");
    ep.fOut = QStringLiteral("/out/a.mp3");
    GetEncodingParams(ep, s, TEncodingEnv{false, Auto, QString(), QString(), 600});
    return ep;
}

// The arguments FFmpeg gets for a file, or a CUE track, with these settings.
QStringList ffmpegArguments(const EncoderSettings &s, bool isCue, const QString &autoText)
{
    // Callers compare two results of this function, so the paths and the track's times are fixed
    // and a difference can come only from the settings or the automatic text.
    TEncodingParams ep;
    ep.fIn = QStringLiteral("/in/a.flac");
    ep.fOut = QStringLiteral("/out/a.mp3");
    // Only a track gets a list item with its own times; for a plain file ep.li stays as
    // constructed, and the range comes from the settings.
    if (isCue)
        ep.li = TListItem{QStringLiteral("02"),
                          {QStringLiteral("Two"), QString(), QStringLiteral("00:00:02.000"),
                           QStringLiteral("00:00:04.000"), QStringLiteral("00:00:02.000"), ep.fIn}};
    GetEncodingParams(ep, s, TEncodingEnv{isCue, autoText, QString(), QString(), 600});
    return FFmpegArguments(ep);
}

// Settings that differ from the defaults in every encoder choice.
EncoderSettings otherMachinesSettings()
{
    // A choice that the job list fails to carry would show up as one of these values. The peak
    // kind is not set here; frozenChoicesComeBack() sets it for each row, as the opposite of the
    // row's own.
    EncoderSettings s = DefaultEncoderSettings(Auto);
    s.OutputFormat = 1;
    s.BitrateMode = 1;
    s.AudioBitrate = QStringLiteral("64");
    s.Preset = 9;
    s.AudioSampling = QStringLiteral("8000");
    s.AudioChannelsIndex = 1;
    s.AudioChannels = QStringLiteral("1 - Mono");
    s.Volume = 20;
    s.TimeStart = true;
    s.TimeStartS = 7;
    s.TimeEnd = true;
    s.TimeEndM = 2;
    return s;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data adds, and the
// other slots once. The tests share no state: each builds its own switches and settings.
class TestEncoderSwitches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("audio");      // ParamsAudio
        QTest::addColumn<QString>("additional"); // ParamsAdditional

        // The start of each MP3 command below. The rows add only what their switches change, so a
        // new fixed argument needs one edit here, and others in the rows for the other formats.
        const QString lame = QStringLiteral("-vn -sn -c:a libmp3lame");
        // With no switch the mode is VBR at V2, which gives -q:a 2; the bitrate, sampling,
        // channels and volume add nothing.
        QTest::newRow("defaults") << QStringList() << lame + " -q:a 2"
                                  << "";
        // The value is matched without regard to case. WAV output names no codec and has neither
        // quality nor bitrate.
        QTest::newRow("WAV, lower case") << QStringList{"-format=wav"} << "-vn -sn"
                                         << "";
        // AUTO still writes a bitrate under CBR: 192k.
        QTest::newRow("CBR, bitrate auto")
            << QStringList{"-MODE=CBR", "-BITRATE=AUTO"} << lame + " -b:a 192k"
            << "";
        QTest::newRow("ABR 320") << QStringList{"-MODE=abr", "-BITRATE=320"}
                                 << lame + " -b:a 320k -abr 1"
                                 << "";
        QTest::newRow("lowest bitrate")
            << QStringList{"-BITRATE=8", "-MODE=CBR"} << lame + " -b:a 8k"
            << "";
        // Index 0 is the one preset that is not a V number: it gives a fixed 320k although the
        // mode stays VBR.
        QTest::newRow("preset index 0: insane") << QStringList{"-PRESET=0"} << lame + " -b:a 320k"
                                                << "";
        // From index 1 on, the quality is the index less one, so 10 gives -q:a 9. A plain number
        // is an index, while V9 names the quality itself.
        QTest::newRow("preset index 10") << QStringList{"-PRESET=10"} << lame + " -q:a 9"
                                         << "";
        QTest::newRow("V0 is index 1") << QStringList{"-MODE=VBR", "-PRESET=V0"} << lame + " -q:a 0"
                                       << "";
        QTest::newRow("v9") << QStringList{"-PRESET=v9"} << lame + " -q:a 9"
                            << "";
        // FFmpeg's -vol counts 256 as unchanged, so 150 per cent becomes 150 * 256 / 100 = 384.
        QTest::newRow("sampling, channels, volume")
            << QStringList{"-SAMPLING=44100", "-CHANNELS=1", "-VOLUME=150"}
            << lame + " -q:a 2 -ar 44100 -ac 1 -vol 384"
            << "";
        // The last of two equal switches wins, and AUTO takes the argument out of the command
        // again.
        QTest::newRow("back to auto")
            << QStringList{"-SAMPLING=8000", "-SAMPLING=auto", "-CHANNELS=2", "-CHANNELS=AUTO"}
            << lame + " -q:a 2"
            << "";
        // Volume 0 is a real value and must be written as -vol 0; treating it as "not set" would
        // leave the sound at full level.
        QTest::newRow("volume 0 and 300 bounds")
            << QStringList{"-VOLUME=0"} << lame + " -q:a 2 -vol 0"
            << "";
        QTest::newRow("volume 300") << QStringList{"-VOLUME=300"} << lame + " -q:a 2 -vol 768"
                                    << "";
        // -t is a length, not an end time: 3:00 is 180 s, less the start at 90.5 s, which leaves
        // 89.500.
        QTest::newRow("start and end")
            << QStringList{"-START=1:30.5", "-END=3:00"} << lame + " -q:a 2"
            << "-t 89.500";
        // Minutes and seconds may both be 60, not only 59, so this start is 36000 + 3600 + 60.999
        // = 39660.999 s. A start alone gives no -t.
        QTest::newRow("spinner maxima") << QStringList{"-START=10:60:60.999"} << lame + " -q:a 2"
                                        << "";
        QTest::newRow("end only, seconds") << QStringList{"-END=45.25"} << lame + " -q:a 2"
                                           << "-t 45.250";
        QTest::newRow("bitrate kept under VBR, as on the panel")
            << QStringList{"-BITRATE=128"} << lame + " -q:a 2"
            << "";
        // The level comes before the format it belongs to. The order must not matter, which is why
        // a range that depends on the format can't be settled while the arguments are still being
        // read.
        QTest::newRow("FLAC, level 8")
            << QStringList{"-LEVEL=8", "-FORMAT=flac"} << "-vn -sn -c:a flac -compression_level 8"
            << "";
        QTest::newRow("Opus 96 kbit/s at 24 kHz")
            << QStringList{"-FORMAT=OPUS", "-BITRATE=96", "-SAMPLING=24000"}
            << "-vn -sn -c:a libopus -b:a 96k -vbr on -ar 24000"
            << "";
        // The bitrate is given before the format here too, and 320 is the top of AAC's range.
        QTest::newRow("AAC 320") << QStringList{"-BITRATE=320", "-FORMAT=AAC"}
                                 << "-vn -sn -c:a aac -b:a 320k"
                                 << "";
        // -1 is the lowest quality and a valid value, so it can't serve as a mark for "not given".
        QTest::newRow("Vorbis, quality -1")
            << QStringList{"-FORMAT=Vorbis", "-QUALITY=-1"} << "-vn -sn -c:a libvorbis -q:a -1"
            << "";
        // Without -QUALITY, Vorbis is encoded at 6. The short name and the whole name choose the
        // same format.
        QTest::newRow("Ogg Vorbis by its whole name")
            << QStringList{"-FORMAT=Ogg Vorbis"} << "-vn -sn -c:a libvorbis -q:a 6"
            << "";
        // The end is given as well to show that the rest of the command is still built as usual:
        // 10 s from the beginning gives -t 10.000.
        QTest::newRow("ReplayGain: the command is the one without it")
            << QStringList{"-REPLAYGAIN=track", "-RGPEAK=true", "-RGALBUM=disc", "-END=10"}
            << lame + " -q:a 2"
            << "-t 10.000";
        QTest::newRow("ReplayGain off")
            << QStringList{"-REPLAYGAIN=ALBUM", "-REPLAYGAIN=OFF"} << lame + " -q:a 2"
            << "";
        QTest::newRow("verifying leaves the command as it is")
            << QStringList{"-VERIFY=1"} << lame + " -q:a 2"
            << "";
    }

    // QCOMPARE on the whole strings also fixes the order of the arguments, not just their
    // presence.
    void accepted()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, audio);
        QFETCH(QString, additional);
        bool allTaken = false;
        const TEncodingParams ep = paramsAfter(args, &allTaken);
        QVERIFY(allTaken);
        QCOMPARE(ep.ParamsAudio, audio);
        QCOMPARE(ep.ParamsAdditional, additional);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("allowed");    // a part of the message's list
        QTest::addColumn<QStringList>("others"); // switches given as well
        // OGG alone is no format name, although VORBIS and "Ogg Vorbis" are taken.
        QTest::newRow("format") << "-FORMAT=OGG"
                                << "MP3, WAV, FLAC, Opus, AAC, Ogg Vorbis" << QStringList();
        QTest::newRow("format empty") << "-FORMAT="
                                      << "MP3, WAV" << QStringList();
        QTest::newRow("mode as on the list") << "-MODE=VBR - LAME preset"
                                             << "CBR, ABR, VBR" << QStringList();
        // The bitrate must be one from the list, not just a number between its ends.
        QTest::newRow("bitrate off the list") << "-BITRATE=100"
                                              << "AUTO, 8, 16, 24" << QStringList();
        QTest::newRow("bitrate with unit") << "-BITRATE=128k"
                                           << "256, 320" << QStringList();
        QTest::newRow("bitrate above the list") << "-BITRATE=384"
                                                << "256, 320" << QStringList();
        QTest::newRow("preset 11") << "-PRESET=11"
                                   << "0 to 10" << QStringList();
        QTest::newRow("preset V10") << "-PRESET=V10"
                                    << "V0 to V9" << QStringList();
        QTest::newRow("preset negative") << "-PRESET=-1"
                                         << "0 to 10" << QStringList();
        QTest::newRow("sampling off the list") << "-SAMPLING=96000"
                                               << "44100, 48000" << QStringList();
        QTest::newRow("channels 6") << "-CHANNELS=6"
                                    << "AUTO, 1 (mono), 2 (stereo)" << QStringList();
        // "2 - Stereo" is the text kept in the settings; the switch takes only the number.
        QTest::newRow("channels as on the list") << "-CHANNELS=2 - Stereo"
                                                 << "2 (stereo)" << QStringList();
        QTest::newRow("volume 301") << "-VOLUME=301"
                                    << "0 to 300" << QStringList();
        QTest::newRow("volume with a sign") << "-VOLUME=+50"
                                            << "0 to 300" << QStringList();
        QTest::newRow("volume with per cent") << "-VOLUME=50%"
                                              << "0 to 300" << QStringList();
        // Ninety seconds has to be written as 1:30, since each part is held to its own limit and
        // nothing is carried over.
        QTest::newRow("start: seconds past 60") << "-START=90"
                                                << "seconds 0 to 60" << QStringList();
        QTest::newRow("start: minutes past 60") << "-START=61:00"
                                                << "minutes 0 to 60" << QStringList();
        QTest::newRow("start: hours past 10") << "-START=11:00:00"
                                              << "hours 0 to 10" << QStringList();
        QTest::newRow("end: four decimals") << "-END=1.2345"
                                            << "three decimals" << QStringList();
        QTest::newRow("end: words") << "-END=soon"
                                    << "1:30.5" << QStringList();
        QTest::newRow("end: four parts") << "-END=1:2:3:4"
                                         << "[[h:]m:]s[.fff]" << QStringList();
        QTest::newRow("end: empty") << "-END="
                                    << "[[h:]m:]s[.fff]" << QStringList();
        // These rows need the format to be known: 9 is a number, but FLAC's levels end at 8. The
        // message then names the output format, unlike the general one in the next row.
        QTest::newRow("FLAC level 9") << "-LEVEL=9"
                                      << "0 to 8 for FLAC output" << QStringList{"-FORMAT=FLAC"};
        // 5 is a good level, but the output is MP3 by default and has no level, so the switch is
        // refused rather than dropped without a word.
        QTest::newRow("level on MP3") << "-LEVEL=5"
                                      << "0 to 8 (FLAC)" << QStringList();
        QTest::newRow("level a word") << "-LEVEL=best"
                                      << "0 to 8 (FLAC)" << QStringList{"-FORMAT=FLAC"};
        QTest::newRow("quality on Opus") << "-QUALITY=3"
                                         << "-1 to 10 (Ogg Vorbis)" << QStringList{"-FORMAT=OPUS"};
        QTest::newRow("quality 11")
            << "-QUALITY=11"
            << "-1 to 10 for Ogg Vorbis output" << QStringList{"-FORMAT=VORBIS"};
        // 16 is on the MP3 list, and only the Opus output makes it too low.
        QTest::newRow("Opus below 32 kbit/s")
            << "-BITRATE=16"
            << "32 to 512 for Opus output" << QStringList{"-FORMAT=OPUS"};
        // AUTO is a bitrate for MP3 but not for AAC.
        QTest::newRow("AAC: no AUTO") << "-BITRATE=AUTO"
                                      << "64 to 320 for AAC output" << QStringList{"-FORMAT=AAC"};
        QTest::newRow("Opus takes no 44100 Hz")
            << "-SAMPLING=44100"
            << "AUTO, 8000, 12000, 16000, 24000, 48000" << QStringList{"-FORMAT=OPUS"};
        QTest::newRow("ReplayGain yes") << "-REPLAYGAIN=YES"
                                        << "OFF, TRACK" << QStringList();
        QTest::newRow("verify yes") << "-VERIFY=YES"
                                    << "0 (off), 1" << QStringList();
        QTest::newRow("peak of no kind") << "-RGPEAK=1"
                                         << "SAMPLE (the largest sample), TRUE" << QStringList();
        QTest::newRow("album of no kind")
            << "-RGALBUM=SHEET"
            << "ALBUM (the sheet or the folder), DISC" << QStringList();
    }

    void verifySwitch()
    {
        EncoderSettings s = DefaultEncoderSettings(Auto);
        QVERIFY(!s.VerifySource);
        EncoderSwitches on;
        QString error;
        QVERIFY(on.take(QStringLiteral("-VERIFY=1"), &error) && error.isEmpty());
        QVERIFY(on.applyTo(s, Auto, &error));
        QVERIFY(s.VerifySource);
        // A second set of switches is laid over settings where verifying is already on. -VERIFY=0
        // must therefore write false, and not merely count as a switch that was not given.
        EncoderSwitches off;
        QVERIFY(off.take(QStringLiteral("-VERIFY=0"), &error) && error.isEmpty());
        QVERIFY(off.applyTo(s, Auto, &error));
        QVERIFY(!s.VerifySource);
    }

    void refused()
    {
        QFETCH(QString, arg);
        QFETCH(QString, allowed);
        QFETCH(QStringList, others);
        // take() answers whether the argument is an encoder switch at all. A bad value still gives
        // true, with the reason in the error text, so both results have to be checked.
        EncoderSwitches switches;
        QString error;
        for (const QString &other : others)
            QVERIFY(switches.take(other, &error) && error.isEmpty());
        // A value whose range is the format's is refused once the format is known.
        QVERIFY(switches.take(arg, &error));
        EncoderSettings s = DefaultEncoderSettings(Auto);
        // applyTo() runs only if take() found nothing wrong; otherwise its outcome could hide the
        // first message. Either refusal leaves applied false.
        const bool applied = error.isEmpty() && switches.applyTo(s, Auto, &error);
        QVERIFY(!applied);
        // The message must repeat the argument as it was typed and list what is allowed, so the
        // user can correct it without a manual.
        QVERIFY2(error.contains(arg), qPrintable(error));
        QVERIFY2(error.contains(allowed), qPrintable(error));
        // Nothing of a refused value reaches the settings.
        QVERIFY(s == DefaultEncoderSettings(Auto));
    }

    void otherArgumentsAreNotTaken()
    {
        EncoderSwitches switches;
        QString error = QStringLiteral("untouched");
        // False means "not mine", which leaves the argument to other code. The name must match as
        // a whole, so -FORMATS is not -FORMAT, and the leading dash is required.
        for (const char *arg : {"-OUTDIR=x", "-FORMATS=MP3", "FORMAT=MP3", "a.flac", "-PRINT"})
            QVERIFY2(!switches.take(QString::fromLatin1(arg), &error), arg);
    }

    void channelsTakeTheListText()
    {
        // The settings hold the channels twice, as an index and as a text, and one switch must set
        // both to match.
        EncoderSwitches switches;
        QString error;
        QVERIFY(switches.take(QStringLiteral("-CHANNELS=2"), &error) && error.isEmpty());
        EncoderSettings s = DefaultEncoderSettings(QStringLiteral("Automatisch"));
        QVERIFY(switches.applyTo(s, QStringLiteral("Automatisch")));
        QCOMPARE(s.AudioChannelsIndex, 2);
        QCOMPARE(s.AudioChannels, QStringLiteral("2 - Stereo"));
        // Switches add up in the same object, so the second applyTo() lays both over the settings.
        // AUTO is stored as the caller's word for it, not as "AUTO".
        QVERIFY(switches.take(QStringLiteral("-BITRATE=AUTO"), &error) && error.isEmpty());
        QVERIFY(switches.applyTo(s, QStringLiteral("Automatisch")));
        QCOMPARE(s.AudioBitrate, QStringLiteral("Automatisch"));
    }

    // A job list freezes a run's encoder choices into switches; on a machine whose own
    // settings differ in every choice they give the same FFmpeg arguments, without notes.
    void frozenChoicesComeBack_data()
    {
        QTest::addColumn<EncoderSettings>("settings");
        QTest::addColumn<bool>("isCue");
        QTest::addColumn<QString>("autoHere"); // the "Auto" of the language the list is made in

        const auto row = [](const char *name, const EncoderSettings &s, bool isCue = false,
                            const QString &autoText = Auto) {
            // The row keeps its own copy of the settings, so s can be changed for the next row
            // after this call.
            QTest::newRow(name) << s << isCue << autoText;
        };
        const EncoderSettings d = DefaultEncoderSettings(Auto);
        row("defaults", d);
        row("defaults, a track", d, true);
        // s carries over from row to row until it is assigned again. A row inserted between two
        // others also inherits the values set before it.
        EncoderSettings s = d;
        s.BitrateMode = 0;
        s.AudioBitrate = QStringLiteral("8");
        s.AudioChannelsIndex = 2;
        s.AudioChannels = QStringLiteral("2 - Stereo");
        s.AudioSampling = QStringLiteral("44100");
        s.Volume = 0;
        row("CBR 8, stereo, 44100, silent", s);
        // Here the texts in the settings say "Automatisch". The switches made from them must not
        // carry that word, since they are read where the automatic text is "Auto".
        s = DefaultEncoderSettings(QStringLiteral("Automatisch"));
        s.BitrateMode = 1;
        row("ABR with the German Auto", s, false, QStringLiteral("Automatisch"));
        s = d;
        s.Preset = 0;
        row("preset 0", s);
        s.Preset = 10;
        s.Volume = 300;
        row("preset 10, loudest", s);
        s = d;
        s.OutputFormat = 1;
        s.AudioSampling = QStringLiteral("22050");
        s.AudioChannelsIndex = 1;
        s.AudioChannels = QStringLiteral("1 - Mono");
        row("WAV, 22050, mono", s);
        s = d;
        s.TimeStart = true;
        s.TimeStartS = 12;
        row("start only", s);
        // The start at 12 s is still on from the row before, and the end takes the highest value
        // in each part.
        s.TimeEnd = true;
        s.TimeEndH = 10, s.TimeEndM = 60, s.TimeEndS = 60, s.TimeEndMs = 999;
        row("start and the latest end", s);
        // The start is switched off but its 12 s stay in the settings, so the row also shows that
        // a disabled time is not frozen into the list.
        s.TimeStart = false;
        s.TimeEndH = 0, s.TimeEndM = 0, s.TimeEndS = 1, s.TimeEndMs = 5;
        row("end only", s);
        // The start of 12 s now lies after the end of 1.005 s. That does no harm, because a track
        // takes its times from the sheet.
        s.TimeStart = true;
        row("a track ignores the range", s, true);
        s = d;
        s.ReplayGain = 2;
        s.ReplayGainPeak = 1;
        row("album gain, true peak", s);
        s.ReplayGain = 1;
        s.ReplayGainPeak = 0;
        row("track gain, sample peak", s, true);
    }

    void frozenChoicesComeBack()
    {
        QFETCH(EncoderSettings, settings);
        QFETCH(bool, isCue);
        QFETCH(QString, autoHere);
        JobChoices choices;
        choices.settings = settings;
        choices.isCue = isCue;
        const QStringList args = JobSwitches(choices);
        // The profile switch must come first: it resets the settings, and the switches after it
        // are laid over that known ground.
        QCOMPARE(args.first(), QStringLiteral("-PROFILE=DEFAULT"));

        EncoderSettings there = otherMachinesSettings();
        // The peak kind is 0 or 1, so 1 minus it is the other one. The row's value can come back
        // only through a switch.
        there.ReplayGainPeak = 1 - settings.ReplayGainPeak;
        EncoderSwitches switches;
        for (const QString &arg : args.mid(1)) {
            QString error;
            if (!switches.take(arg, &error))
                continue; // not an encoder switch
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // The reset has to come before applyTo(); the other way round it would put defaults over
        // the values just applied.
        SetDefaultParams(there, Auto); // what -PROFILE=DEFAULT does there
        switches.applyTo(there, Auto);
        // A choice without effect on this job must not be in the list at all, or each job run from
        // it would print a note.
        QCOMPARE(switches.unusedChoices(there, isCue), QStringList());
        // Each side gets the automatic text its own settings were made with. With a single text
        // for both, the German row would compare a word that one side does not know as automatic.
        QCOMPARE(ffmpegArguments(there, isCue, Auto), ffmpegArguments(settings, isCue, autoHere));
        // The peak kind does not show in FFmpeg's arguments, so the comparison above can't notice
        // its loss. It is compared only where a gain is measured.
        if (settings.ReplayGain > 0)
            QCOMPARE(there.ReplayGainPeak, settings.ReplayGainPeak);
    }

    void unusedChoicesAreNamed()
    {
        EncoderSwitches switches;
        QString error;
        for (const char *arg : {"-FORMAT=WAV", "-MODE=CBR", "-BITRATE=128", "-START=1"})
            QVERIFY(switches.take(QString::fromLatin1(arg), &error) && error.isEmpty());
        EncoderSettings s = DefaultEncoderSettings(Auto);
        QVERIFY(switches.applyTo(s, Auto));
        const QStringList notes = switches.unusedChoices(s, true);
        // WAV has no use for the mode or the bitrate, and a track none for the start, which makes
        // three notes. The format itself takes effect and gets none.
        QCOMPARE(notes.size(), 3);
        QVERIFY(notes.at(0).startsWith(QStringLiteral("-MODE")));
        QVERIFY(notes.at(1).startsWith(QStringLiteral("-BITRATE")));
        QVERIFY(notes.at(2).startsWith(QStringLiteral("-START")));
        // The encoder defaults are VBR: the bitrate box is disabled there.
        const QStringList onDefaults = switches.unusedChoices(DefaultEncoderSettings(Auto), false);
        // The notes follow from the settings passed in, not from the switches: -MODE=CBR was
        // taken, yet these settings say VBR, so the bitrate is without effect. For a plain MP3
        // file the mode and the start do count.
        QCOMPARE(onDefaults.size(), 1);
        QVERIFY(onDefaults.at(0).startsWith(QStringLiteral("-BITRATE")));
    }
};

// The guiless main makes a QCoreApplication, so the test needs no display. The moc file has to be
// included because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestEncoderSwitches)
#include "tst_encoderswitches.moc"
