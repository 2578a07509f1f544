// Script export of fixed jobs, compared byte for byte with committed scripts (golden/). The
// folder of the job and the FFmpeg path of this machine stand as @DIR@ and @FFMPEG@ there.
// KELVARN_UPDATE_GOLDEN=1 writes the committed scripts anew instead of comparing.
#include "DriverFixture.h"

#include "cue/CUEFiles.h"

#include <QtTest>

// Each test loads a DriverFixture with a file list or an opened sheet, turns batMode on with a
// script name and its dialect, runs the driver and looks at the script that comes out in place of
// audio. filesJob() and cueJob() pass the script through portable() and hand it to
// compareWithGolden(). The later tests check single lines, or the folder left behind. Every run
// works in a temporary directory of its own, so no test depends on another. The metatype
// declaration lets whole EncoderSettings values travel through the data tables into QFETCH.
Q_DECLARE_METATYPE(EncoderSettings)

namespace {

// The inputs of every Files job; the second one has an output already.
const QStringList Stems{QStringLiteral("a"), QStringLiteral("b b"), QStringLiteral("100% c!"),
                        QStringLiteral("it's $x"), QStringLiteral("unchecked")};

// Switches one end of the time range on along with its value and leaves the other end as it was. A
// range therefore takes two calls, and a start without an end takes one.
void setTime(EncoderSettings &s, bool start, int h, int m, int sec, int ms)
{
    if (start) {
        s.TimeStart = true;
        s.TimeStartH = h, s.TimeStartM = m, s.TimeStartS = sec, s.TimeStartMs = ms;
    } else {
        s.TimeEnd = true;
        s.TimeEndH = h, s.TimeEndM = m, s.TimeEndS = sec, s.TimeEndMs = ms;
    }
}

} // namespace

class TestScriptExport : public QObject
{
    Q_OBJECT

private:
    // Checked by initTestCase() as proof that temporary directories can be made; the jobs create
    // their own.
    QTemporaryDir m_tmp;

    // The script's bytes with this machine's paths replaced by the placeholders.
    static QByteArray portable(QByteArray bytes, const QString &dir)
    {
        // Both replacements are plain byte matches on the UTF-8 path, so the script must spell the
        // paths as Qt does. With dir "/tmp/x", the text "/tmp/x/a.flac" becomes "@DIR@/a.flac",
        // which is the same on every machine.
        bytes.replace(dir.toUtf8(), "@DIR@");
        bytes.replace(TestSupport::ffmpeg().toUtf8(), "@FFMPEG@");
        return bytes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Required once for the whole class, because portable() searches the scripts for the path
        // of FFmpeg.
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
    }

    void filesJob_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EncoderSettings>("settings");
        QTest::addColumn<bool>("intoOutDir");

        // One variable serves all rows: newRow() stores a copy at the time of the "<<", so later
        // changes do not reach rows already added.
        TAppStrings strings;
        EncoderSettings s = DefaultEncoderSettings(strings.Main.Auto);
        s.OutDirIsInDir = true;
        QTest::newRow("beside the inputs, rename") << "files-rename" << s << false;

        // Builds on the first row's settings. OutputExists is 0 for rename, 1 for overwrite and 2
        // for skip, as the row names here and in emptyOutputAtExport_data() say.
        s.OutputExists = 2;
        s.BitrateMode = 1;
        s.AudioBitrate = QStringLiteral("128");
        s.AudioSampling = QStringLiteral("48000");
        s.AudioChannelsIndex = 2;
        s.AudioChannels = QStringLiteral("2 - Stereo");
        s.Volume = 150;
        // The two calls give a range from 1:30.500 to 3:00.000, so 89.5 seconds; the odd half
        // second shows whether milliseconds reach the command.
        setTime(s, true, 0, 1, 30, 500);
        setTime(s, false, 0, 3, 0, 0);
        QTest::newRow("output folder, skip, ABR, range") << "files-skip-range" << s << true;

        // Starts again from the defaults. Without this the end time, volume and bitrate of the row
        // above would stay set and the row would not be "start only".
        s = DefaultEncoderSettings(strings.Main.Auto);
        s.OutputExists = 1;
        s.OutputFormat = 1;
        s.AudioSampling = QStringLiteral("22050");
        setTime(s, true, 0, 0, 12, 0);
        QTest::newRow("output folder, overwrite, WAV, start only")
            << "files-wav-start" << s << true;
    }

    void filesJob()
    {
        QFETCH(QString, name);
        QFETCH(EncoderSettings, settings);
        QFETCH(bool, intoOutDir);
        // Both dialects run on the same settings, each with a new directory, so the outputs placed
        // for the first cannot influence the second.
        for (const QString &ext : {QStringLiteral(".bat"), QStringLiteral(".sh")}) {
            QTemporaryDir tmp;
            const QString dir = tmp.path();
            const QString outDir = dir + QStringLiteral("/out");
            QVERIFY(QDir().mkpath(outDir));
            DriverFixture fx;
            for (const QString &stem : Stems) {
                const QString in = dir + QLatin1Char('/') + stem + QStringLiteral(".flac");
                QVERIFY(TestSupport::writeAll(in, "not really audio"));
                QVERIFY(fx.files.AddToList(in));
            }
            // The last stem, index 4, is in the list but unticked, so the comparison also covers
            // how the export treats such a row.
            fx.files.setChecked(Stems.size() - 1, false);
            // The name that "b b.flac" would get, in the folder this row writes to. It gives
            // OutputExists something to decide for one input while the others find their names
            // free.
            const QString taken =
                (intoOutDir ? outDir : dir) + QStringLiteral("/b b.") + GetExt(settings, false);
            // The file has content on purpose: under overwrite the export removes an empty one, as
            // emptyOutputAtExport() checks.
            QVERIFY(TestSupport::writeAll(taken, "an earlier output"));

            fx.request.settings = settings;
            // The row's flag decides here, whatever OutDirIsInDir the data function left in the
            // settings.
            fx.request.settings.OutDirIsInDir = !intoOutDir;
            fx.request.settings.OutDir = outDir;
            fx.request.batMode = true;
            fx.request.batFileName = dir + QStringLiteral("/job") + ext;
            fx.request.batDialect = BatchScript::dialectForFileName(fx.request.batFileName);
            const RunOutcome out = fx.run();
            QCOMPARE(out.reason, RunOutcome::Finished);
            QCOMPARE(out.scriptFile, fx.request.batFileName);
            // The row's name and the extension select the committed script, for example
            // files-rename.bat.
            compareWithGolden(portable(TestSupport::readAll(out.scriptFile), dir), name + ext);
        }
    }

    // A script writes no tags: with ReplayGain on it holds the same commands, no measuring.
    void cueJob_data()
    {
        QTest::addColumn<int>("replayGain");
        QTest::newRow("without ReplayGain") << 0;
        QTest::newRow("album ReplayGain, true peak") << 2;
    }

    void cueJob()
    {
        QFETCH(int, replayGain);
        for (const QString &ext : {QStringLiteral(".bat"), QStringLiteral(".sh")}) {
            QTemporaryDir tmp;
            const QString dir = tmp.path();
            // The sheet needs a real image of known length: its last track has no end of its own
            // and runs to the end of these 6 seconds.
            QVERIFY(TestSupport::makeFlac(dir + QStringLiteral("/album.flac"), 6.0));
            const QString sheet = dir + QStringLiteral("/album.cue");
            // The last number of an INDEX counts frames of 1/75 second: 00:02:37 is 2 + 37/75 =
            // 2.493 s and 00:04:01 is 4.013 s. The title "Two 100%" brings a percent sign into an
            // output name, which cmd needs escaped.
            QVERIFY(TestSupport::writeAll(sheet, "PERFORMER \"Band\"\r\n"
                                                 "TITLE \"Album\"\r\n"
                                                 "FILE \"album.flac\" WAVE\r\n"
                                                 "  TRACK 01 AUDIO\r\n"
                                                 "    TITLE \"One\"\r\n"
                                                 "    INDEX 01 00:00:00\r\n"
                                                 "  TRACK 02 AUDIO\r\n"
                                                 "    TITLE \"Two 100%\"\r\n"
                                                 "    INDEX 01 00:02:37\r\n"
                                                 "  TRACK 03 AUDIO\r\n"
                                                 "    TITLE \"Three\"\r\n"
                                                 "    INDEX 01 00:04:01\r\n"));
            DriverFixture fx;
            fx.openSheet(sheet);
            QCOMPARE(fx.cue.rowCount(), 3);
            fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
            fx.request.settings.ReplayGain = replayGain;
            fx.request.settings.ReplayGainPeak = replayGain > 0 ? 1 : 0;
            fx.request.batMode = true;
            fx.request.batFileName = dir + QStringLiteral("/job") + ext;
            fx.request.batDialect = BatchScript::dialectForFileName(fx.request.batFileName);
            const RunOutcome out = fx.run();
            QCOMPARE(out.reason, RunOutcome::Finished);
            // size() is 0 for an empty file and for a missing one, so both pass.
            QCOMPARE(QFileInfo(out.playlist).size(), 0); // a script run's playlist is empty
            // The name holds nothing of the row: both ReplayGain rows are compared with the same
            // two scripts, and that is what shows the setting changes no command.
            compareWithGolden(portable(TestSupport::readAll(out.scriptFile), dir),
                              QStringLiteral("cue") + ext);
        }
    }

    // cmd reads "%" in the line that names FFmpeg as it does in the command lines.
    void batchPercentInFFmpegPath()
    {
        QTemporaryDir tmp;
        // One lone percent sign and one pair that cmd would expand as the PATH variable if it
        // stayed single.
        const QString tools = tmp.filePath(QStringLiteral("100% %PATH% tools"));
        QVERIFY(QDir().mkpath(tools));
        DriverFixture fx;
        fx.params.ffmpeg = tools + QStringLiteral("/ffmpeg");
        QVERIFY(TestSupport::writeAll(fx.params.ffmpeg, "a stand-in, never run"));
        QVERIFY(fx.files.AddToList(tmp.filePath(QStringLiteral("a.flac"))));
        fx.request.batMode = true;
        fx.request.batFileName = tmp.filePath(QStringLiteral("job.bat"));
        fx.request.batDialect = BatchScript::Bat;
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        // Splitting at the line feed leaves the carriage return of a batch line at the end of each
        // piece, so the expected text below ends in "\r". value() gives an empty array for a line
        // that is not there, which fails the comparison instead of crashing.
        const QList<QByteArray> lines = TestSupport::readAll(fx.request.batFileName).split('\n');
        QCOMPARE(lines.value(1),
                 "set ffmpeg=\"" +
                     tmp.filePath(QStringLiteral("100%% %%PATH%% tools/ffmpeg")).toUtf8() + "\"\r");
        // The command names FFmpeg through the variable set above, so its path is escaped in one
        // place. The match is exact, including the two blanks before -i.
        QVERIFY(lines.value(3).startsWith("%ffmpeg% -y  -i \""));
    }

    // An empty file under the output's name is what a failed earlier run leaves; the export
    // removes it where the script will overwrite that name, and nowhere else.
    void emptyOutputAtExport_data()
    {
        QTest::addColumn<int>("outputExists");
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<bool>("kept");
        QTest::newRow("overwrite: an empty file goes") << 1 << QByteArray() << false;
        QTest::newRow("overwrite: a file with data stays") << 1 << QByteArray("data") << true;
        QTest::newRow("rename: the taken name stays") << 0 << QByteArray() << true;
        QTest::newRow("skip: the taken name stays") << 2 << QByteArray() << true;
    }

    void emptyOutputAtExport()
    {
        QFETCH(int, outputExists);
        QFETCH(QByteArray, earlier);
        QFETCH(bool, kept);
        QTemporaryDir tmp;
        const QString outDir = tmp.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(outDir));
        DriverFixture fx;
        const QString in = tmp.filePath(QStringLiteral("a.flac"));
        QVERIFY(TestSupport::writeAll(in, "not really audio"));
        QVERIFY(fx.files.AddToList(in));
        // The name a.flac converts to in this folder, so the export meets an output that is
        // already there.
        const QString taken = outDir + QStringLiteral("/a.mp3");
        QVERIFY(TestSupport::writeAll(taken, earlier));
        fx.request.settings.OutputExists = outputExists;
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = outDir;
        fx.request.batMode = true;
        fx.request.batFileName = tmp.filePath(QStringLiteral("job.sh"));
        fx.request.batDialect = BatchScript::Sh;
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        // Looked at after the export while the script itself has not been run, so a file that is
        // gone was removed by the export.
        QCOMPARE(QFile::exists(taken), kept);
    }
};

QTEST_GUILESS_MAIN(TestScriptExport)
#include "tst_scriptexport.moc"
