// The job list: its command lines through real shells, and the lists of fixed runs compared
// byte for byte with committed ones (golden/, the job's folder as @DIR@).
// KELVARN_UPDATE_GOLDEN=1 writes the committed lists anew instead of comparing.
#include "DriverFixture.h"

#include "app/SettingsFile.h"
#include "common/TextFile.h"
#include "cue/CUEFiles.h"
#include "engine/OutputFormats.h"
#include "run/JobList.h"

#include <QProcess>
#include <QtTest>

// QtTest moves table values through QVariant, so addColumn and QFETCH need EncoderSettings as a
// registered metatype.
Q_DECLARE_METATYPE(EncoderSettings)

namespace {

// Replaces the folder wherever it occurs, so the list no longer depends on the random temporary
// path: /tmp/abc/out/a.mp3 with dir /tmp/abc becomes @DIR@/out/a.mp3.
QByteArray portable(QByteArray bytes, const QString &dir)
{
    return bytes.replace(dir.toUtf8(), "@DIR@");
}

} // namespace

// The command line rows share the recording program that initTestCase sets up. The two list tests
// use a temporary folder of their own, so that their file counts see only their own output.
class TestJobList : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    // Rewritten by each shell run; the script learns this path from the RECORD variable.
    QString m_record;
    QString m_binDir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // A stand-in for the program that records the bytes of every argument it gets.
        m_binDir = m_tmp.filePath(QStringLiteral("bin"));
        m_record = m_tmp.filePath(QStringLiteral("arguments"));
        QVERIFY(QDir().mkpath(m_binDir));
        const QString program = m_binDir + QLatin1Char('/') + JobList::Program;
        // The shell's printf reuses its format for each argument, so every one ends in a NUL. An
        // argument can't contain NUL, which keeps line breaks and empty arguments distinct: "a b"
        // and "" give a b, NUL, NUL.
        QVERIFY(TestSupport::writeAll(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$RECORD\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    }

    // Every argument reaches the program as the same bytes, from a line without a line break.
    void commandLineReachesProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const auto row = [](const char *name, const QStringList &args) {
            QTest::newRow(name) << args;
        };
        row("plain", {"-SILENT=1", "/music/a.flac"});
        row("single quotes", {"/music/it's 'quoted'.flac", "'", "''"});
        row("double quotes", {"-OUTFILE=/out/say \"hi\".mp3", "\""});
        // If the shell expanded the command here, touch would leave a file x in the working
        // directory, which the test looks for after each run.
        row("dollar and command", {"/m/$HOME $(touch x) ${x:-y} $1.flac", "$", "$nl"});
        row("backticks", {"/m/`id` `.flac", "`"});
        // Line breaks at the end matter on their own: a shell's command substitution drops them,
        // so quoting built on it would lose the one in "ends\n".
        row("line breaks", {"/m/new\nline.flac", "\n", "\n\nend", "ends\n", "\nstarts"});
        row("carriage return and tab", {"/m/cr\rtab\t.flac", "\r\n"});
        row("leading dashes", {"-", "--", "-OUTFILE=-x.mp3", "--help"});
        row("backslashes", {"/m/back\\slash\\", "\\n", "\\'"});
        row("shell words", {"/m/a;b|c&d>e<f(g)h{i}!j#k~l*m?n[o].flac", "a b", " lead trail "});
        // Replacement strings and separators of GNU parallel, which must come through a plain
        // shell unchanged.
        row("parallel's own", {"{}", "{1}", "{= $_=\"X\" =}", ":::", "%s", "{#}"});
        row("not ASCII", {"/m/Ünïcödé 日本語 ёлка.flac", "\u00a0"});
        // Empty arguments must keep their place, the last one too: the expected record is NUL, x,
        // NUL, NUL.
        row("empty", {"", "x", ""});
    }

    void commandLineReachesProgram()
    {
        QFETCH(QStringList, arguments);
        const QString line = JobList::commandLine(arguments);
        // A list holds one job per line, so even an argument with line breaks must be written
        // without a raw one.
        QVERIFY(!line.contains(QLatin1Char('\n')));
        QByteArray expected;
        for (const QString &a : arguments)
            expected += a.toUtf8() + '\0';
        // Where sh is not bash, quoting that only bash understands fails in the first round.
        for (const QString &shell : {QStringLiteral("sh"), QStringLiteral("bash")}) {
            // Without this, a line that never started the program could pass on the record left by
            // the previous shell or row.
            QFile::remove(m_record);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The folder of the recording program comes first, so a lookup by name finds it ahead
            // of an installed one.
            env.insert(QStringLiteral("PATH"), m_binDir + QStringLiteral(":/usr/bin:/bin"));
            env.insert(QStringLiteral("RECORD"), m_record);
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(m_tmp.path());
            // QProcess hands the line over as a single argument, so the shell under test is the
            // only one to parse it.
            p.start(shell, {QStringLiteral("-c"), line});
            QVERIFY(p.waitForFinished(30000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            QCOMPARE(TestSupport::readAll(m_record), expected);
            QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("x")))); // nothing ran
        }
    }

    void filesJobList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EncoderSettings>("settings");
        QTest::addColumn<bool>("jsonProgress");

        TAppStrings strings;
        EncoderSettings s = DefaultEncoderSettings(strings.Main.Auto);
        QTest::newRow("defaults, rename") << "jobs-files-rename.txt" << s << false;

        // The row above already holds its own copy, so changing s here leaves it alone.
        s.OutputExists = 2;
        s.BitrateMode = 1;
        s.AudioBitrate = QStringLiteral("128");
        s.AudioSampling = QStringLiteral("48000");
        s.AudioChannelsIndex = 1;
        s.AudioChannels = QStringLiteral("1 - Mono");
        s.Volume = 150;
        s.TimeStart = true;
        s.TimeStartM = 1, s.TimeStartS = 30, s.TimeStartMs = 5;
        s.TimeEnd = true;
        // Minutes and seconds of 60 lie one past the usual 59; the committed list pins how such an
        // end time is written.
        s.TimeEndH = 10, s.TimeEndM = 60, s.TimeEndS = 60;
        QTest::newRow("skip, ABR, range, JSON") << "jobs-files-skip.txt" << s << true;

        // Starts again from the defaults, so that the bitrate and time range of the row above
        // don't leak into this one.
        s = DefaultEncoderSettings(strings.Main.Auto);
        s.OutputExists = 1;
        s.OutputFormat = 1;
        s.BitrateMode = 0; // without effect on WAV: no switch
        QTest::newRow("overwrite, WAV") << "jobs-files-wav.txt" << s << false;

        s = DefaultEncoderSettings(strings.Main.Auto);
        s.OutputFormat = OutputFormatIndex(QStringLiteral("Ogg Vorbis"));
        // Vorbis quality runs from -1 to 10, so this row covers the one negative step.
        s.VorbisQuality = -1;
        s.ReplayGain = 2;
        QTest::newRow("Ogg Vorbis, album ReplayGain") << "jobs-files-vorbis.txt" << s << false;
    }

    // One line per checked item that the policy keeps, its output decided as a run decides
    // it; nothing converted.
    void filesJobList()
    {
        QFETCH(QString, name);
        QFETCH(EncoderSettings, settings);
        QFETCH(bool, jsonProgress);
        KELVARN_REQUIRE_FFMPEG();
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        const QString outDir = dir + QStringLiteral("/out");
        DriverFixture fx;
        // Blanks, quotes, a dollar sign, backticks and a line break bring the quoting into play
        // through real file names.
        const QStringList stems{QStringLiteral("a"), QStringLiteral("b b"),
                                QStringLiteral("it's \"$x\" `y`"), QStringLiteral("new\nline"),
                                QStringLiteral("unchecked")};
        for (const QString &stem : stems) {
            const QString in = dir + QLatin1Char('/') + stem + QStringLiteral(".flac");
            QVERIFY(TestSupport::writeAll(in, "not really audio"));
            QVERIFY(fx.files.AddToList(in));
        }
        fx.files.setChecked(stems.size() - 1, false);
        QVERIFY(QDir().mkpath(outDir));
        // The extension follows the row's format, so the job for "b b" meets an existing output in
        // every row and the rename, skip or overwrite choice takes effect.
        QVERIFY(TestSupport::writeAll(outDir + QStringLiteral("/b b.") + GetExt(settings, false),
                                      "an earlier output"));

        const QString statusBefore = fx.files.rec(0).Status;
        fx.request =
            MakeJobListRequest(settings, MainSettings(), false, dir + QStringLiteral("/jobs.txt"));
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = outDir;
        fx.request.tags.Cover = false;
        fx.request.jobsJsonProgress = jsonProgress;
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.jobListFile, fx.request.jobListFile);
        const QByteArray list = TestSupport::readAll(out.jobListFile);
        QVERIFY(list.startsWith("# Ternwick FLAC to MP3 Converter 1.1 "));
        compareWithGolden(portable(list, dir), name);
        // The earlier "b b" output is still the only file; counting hidden ones also catches
        // leftovers whose names start with a dot.
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(fx.files.rec(0).Status, statusBefore);
    }

    // A track becomes the sheet with its number; the sheet's encoding and the choices go
    // with it, and the playlist of the tracks to come is written now.
    // The checksum check goes with the job to the machine that runs it; off, no line says so.
    void verifyTravelsWithTheJob()
    {
        TAppStrings strings;
        JobChoices c;
        c.settings = DefaultEncoderSettings(strings.Main.Auto);
        // Checks the default settings first, before the option is switched on below.
        QVERIFY(!JobSwitches(c).contains(QStringLiteral("-VERIFY=1")));
        c.settings.VerifySource = true;
        QVERIFY(JobSwitches(c).contains(QStringLiteral("-VERIFY=1")));
    }

    // Three tracks of one sheet with the middle one unchecked: the list must match the committed
    // one, and the playlist must be the only file written.
    void cueJobList()
    {
        KELVARN_REQUIRE_FFMPEG();
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QVERIFY(TestSupport::makeFlac(dir + QStringLiteral("/album.flac"), 6.0));
        const QString sheet = dir + QStringLiteral("/it's a $heet.cue");
        // The sheet is in Windows-1251, not UTF-8, so the Cyrillic names expected below come out
        // right only if its encoding is recognised. Track 3 has a gap of one second, from INDEX 00
        // at 3 s to INDEX 01 at 4 s.
        QVERIFY(TestSupport::writeAll(
            sheet, TestSupport::toCp1251(QStringLiteral("PERFORMER \"Группа\"\r\n"
                                                        "TITLE \"Альбом\"\r\n"
                                                        "FILE \"album.flac\" WAVE\r\n"
                                                        "  TRACK 01 AUDIO\r\n"
                                                        "    TITLE \"Один\"\r\n"
                                                        "    INDEX 01 00:00:00\r\n"
                                                        "  TRACK 02 AUDIO\r\n"
                                                        "    TITLE \"Два\"\r\n"
                                                        "    INDEX 01 00:02:00\r\n"
                                                        "  TRACK 03 AUDIO\r\n"
                                                        "    TITLE \"Три\"\r\n"
                                                        "    INDEX 00 00:03:00\r\n"
                                                        "    INDEX 01 00:04:00\r\n"))));
        DriverFixture fx;
        fx.openSheet(sheet);
        QCOMPARE(fx.cue.rowCount(), 3);
        // Row 1 is track 02. The remaining tracks keep their sheet numbers, so the names run 01
        // and 03, not 01 and 02.
        fx.cue.setChecked(1, false);
        MainSettings main;
        main.CueFileMask = QStringLiteral("<NO>. <TITLE>");
        main.CuePregap = 1;
        main.TagIsrc = false;
        // The right side reads the fixture's current settings before the assignment replaces the
        // request; the output folder is therefore set afterwards.
        fx.request =
            MakeJobListRequest(fx.request.settings, main, true, dir + QStringLiteral("/jobs.txt"));
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = dir + QStringLiteral("/tracks");
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        compareWithGolden(portable(TestSupport::readAll(out.jobListFile), dir),
                          QStringLiteral("jobs-cue.txt"));
        // The playlist takes its name from the album TITLE, not from the sheet's file name.
        QCOMPARE(out.playlist, dir + QStringLiteral("/tracks/Альбом.m3u"));
        const QStringList tracks{dir + QStringLiteral("/tracks/01. Один.mp3"),
                                 dir + QStringLiteral("/tracks/03. Три.mp3")};
        // The entries name files that don't exist yet, in track order and without the unchecked
        // one.
        QCOMPARE(TestSupport::readAll(out.playlist), TextFile::encodeAnsiLines(tracks));
        QCOMPARE(QDir(dir + QStringLiteral("/tracks")).entryList(QDir::Files),
                 QStringList{QStringLiteral("Альбом.m3u")});
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestJobList)
#include "tst_joblist.moc"
