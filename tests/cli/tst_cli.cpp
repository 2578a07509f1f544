// End-to-end tests of the headless program: each test runs a copy of the built binary in its
// own folder (bin/), so the settings file and profiles beside it belong to the test. The
// program is started from the folder above, so relative paths are not the program's folder.
#include "CliRun.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A fake ffmpeg: the body of a shell script.
const QByteArray FailingFFmpeg = "#!/bin/sh\necho 'fake encoder failure' >&2\nexit 1\n";
// As an encoder (the last argument an MP3) writes part of its output, then hangs until it
// is killed; as a probe it fails at once.
const QByteArray HangingFFmpeg = "#!/bin/sh\nfor a; do last=$a; done\n"
                                 "case \"$last\" in *.mp3) printf partial > \"$last\"; "
                                 "exec sleep 120;; esac\nexit 1\n";

// Hidden and system entries are listed too, so a leftover dot file also breaks the exact
// comparisons made with this list. The result is sorted by name, and it is empty both for an empty
// folder and for one that does not exist.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Qt Test calls initTestCase() once, then init() before a test function, again for each of its
// data rows. A _data() function runs ahead of the init() of its first row, so it must not use
// path() or m_bin; paths built from m_inputs are ready by then.
class TestCli : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole test run and filled once, so tests must only read from it; one that
    // needs a changed source works on a copy in m_work.
    QTemporaryDir m_inputs;
    // A 2-second file with a title tag and a 3-second one without. The space in the second name
    // makes quoting matter in commands and scripts. Both stay empty when FFmpeg is not found.
    QString m_a, m_b;
    // Held by pointer so that init() can swap in a new folder; the swap destroys the old
    // QTemporaryDir, which removes that folder with its contents.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_bin;

    // Valid only after init() has set m_work. The name may hold subfolders, but nothing is created
    // here.
    QString path(const QString &name) const { return m_work->filePath(name); }
    // A copy of a.flac whose STREAMINFO MD5 (bytes 26 to 41) no longer fits its audio; empty
    // when it could not be written.
    QString alteredMd5Copy() const
    {
        // STREAMINFO follows the 4-byte "fLaC" mark and a 4-byte block header, and its MD5 is the
        // last 16 of its 34 bytes: 8 + 18 = 26 is the first, 41 the last. XOR with a non-zero
        // constant changes a byte whatever its value, so the stored sum is sure to differ while
        // the audio frames stay as they were.
        QByteArray flac = TestSupport::readAll(m_a);
        for (int i = 26; i < 42; ++i)
            flac[i] = char(flac.at(i) ^ 0x5A);
        const QString altered = path(QStringLiteral("altered.flac"));
        return TestSupport::writeAll(altered, flac) ? altered : QString();
    }
    // The same folder that "-OUTDIR=out" names, because the program is started in m_work. It is
    // not made here; tests that need it beforehand call mkpath.
    QString outDir() const { return path(QStringLiteral("out")); }
    // Beside the program.
    QString appPath(const QString &name) const { return path(QStringLiteral("bin/") + name); }

    // Returns the script's full path, or an empty string when it could not be written.
    QString writeScript(const QString &name, const QByteArray &body)
    {
        const QString file = path(name);
        if (!TestSupport::writeAll(file, body))
            return {};
        // The script is handed over as the encoder program itself, so it needs the execute bit;
        // the other permissions are kept.
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
        return file;
    }

    // Returns without waiting, unlike runCli(), so the caller can signal the program while it is
    // working. The caller owns the process and has to wait for its end.
    void start(QProcess &p, const QStringList &args)
    {
        p.setWorkingDirectory(m_work->path());
        p.start(m_bin, args);
    }

    // Blocks until the program ends. With the default empty environment the program inherits that
    // of the test.
    CliResult runCli(const QStringList &args, const QProcessEnvironment &env = {})
    {
        return RunCli(m_bin, m_work->path(), args, env);
    }

    // The sheet cuts a 6-second file into three tracks of 2 seconds.
    QString writeSheet()
    {
        // The sheet names the audio file without a folder, so both have to lie side by side in
        // m_work.
        const QString flac = path(QStringLiteral("album.flac"));
        if (!TestSupport::makeFlac(flac, 6))
            return {};
        // INDEX times are minutes:seconds:frames, so 00:02:00 is 2 seconds. The third track has no
        // successor and runs from second 4 to the end of the file at 6, which makes it 2 seconds
        // long as well.
        const QByteArray sheet =
            "PERFORMER \"Band\"\r\nTITLE \"Album X\"\r\n"
            "FILE \"album.flac\" WAVE\r\n"
            "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:02:00\r\n"
            "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:04:00\r\n";
        const QString cue = path(QStringLiteral("album.cue"));
        return TestSupport::writeAll(cue, sheet) ? cue : QString();
    }

private Q_SLOTS:
    // The early return without FFmpeg is not a failure: usageErrors() uses no audio and still
    // runs, while the other tests ask for FFmpeg before they touch m_a or m_b.
    void initTestCase()
    {
        QVERIFY(QFileInfo(QStringLiteral(KELVARN_CLI_BINARY)).isExecutable());
        QVERIFY(m_inputs.isValid());
        if (TestSupport::ffmpeg().isEmpty())
            return;
        m_a = m_inputs.filePath(QStringLiteral("a.flac"));
        m_b = m_inputs.filePath(QStringLiteral("b b.flac"));
        QVERIFY(TestSupport::makeFlac(m_a, 2, {QStringLiteral("TITLE=Song A")}));
        QVERIFY(TestSupport::makeFlac(m_b, 3));
    }

    // A new folder and a new program copy for each row keep settings, profiles and outputs of one
    // test out of the next. The folder has to come first, since path() reads m_work.
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_bin = InstallCliCopy(path(QStringLiteral("bin")));
        QVERIFY(!m_bin.isEmpty());
    }

    // The second column is a piece of text that must appear on the error output, mostly the
    // refused switch itself, so the user can see which argument was wrong.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("no inputs") << QStringList() << "nothing to convert";
        QTest::newRow("unknown switch") << QStringList{QStringLiteral("-NOPE")} << "-NOPE";
        QTest::newRow("bad policy value")
            << QStringList{QStringLiteral("-OVERWRITE=YES")} << "-OVERWRITE=YES";
        QTest::newRow("zero jobs") << QStringList{QStringLiteral("-jobs=0")} << "-jobs=0";
        QTest::newRow("script without name")
            << QStringList{QStringLiteral("-SAVEBAT=")} << "-SAVEBAT=";
        QTest::newRow("album gain of no number")
            << QStringList{QStringLiteral("-RGALBUMGAIN=loud")} << "a gain in dB";
        QTest::newRow("negative album peak")
            << QStringList{QStringLiteral("-RGALBUMPEAK=-0.5")} << "a peak of 0 or more";
    }

    // Exit code 2 stands for a refused command line, 1 for a run that failed and 0 for success. A
    // crash or timeout gives -1 from RunCli, so it cannot pass for a usage error.
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrHas);
        const CliResult r = runCli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    }

    void convertsFiles()
    {
        KELVARN_REQUIRE_FFMPEG();
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), m_a, m_b});
        QCOMPARE(r.code, 0);
        // The exact list also rules out temporary files left beside the two results.
        QCOMPARE(filesIn(outDir()),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b b.mp3")}));
        // The size check tells real audio from an empty or stub file; the name with a space shows
        // that the path reached the encoder as one argument.
        QVERIFY(QFileInfo(path(QStringLiteral("out/b b.mp3"))).size() > 1000);
        // One plain line per item when stdout is not a terminal: no bar, no escapes.
        QVERIFY2(r.out.contains(QStringLiteral("Done  ") + path(QStringLiteral("out/a.mp3"))),
                 qPrintable(r.out));
        // Two inputs give two line ends in total, so a heading or a summary on stdout would fail
        // here.
        QCOMPARE(r.out.count(QLatin1Char('\n')), 2);
        QVERIFY(!r.out.contains(QLatin1Char('\r')));
        // Nothing appears beside the program: no settings, no profiles folder.
        QCOMPARE(QDir(appPath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("kelvarn-cli")});
    }

    // The switch decides only whether the encoder's error text reaches the error output; the log
    // file and the exit code are expected to be the same in both rows.
    void failingJob_data()
    {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<bool>("errorsShown");
        QTest::newRow("errors shown") << "-SILENT=1" << true;
        QTest::newRow("errors hidden") << "-SILENT=2" << false;
    }

    void failingJob()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, silent);
        QFETCH(bool, errorsShown);
        const QString fake = writeScript(QStringLiteral("fake-ffmpeg"), FailingFFmpeg);
        const QString log = path(QStringLiteral("errors.log"));
        // The fake encoder exits with 1 whatever it is asked, so the job fails without depending
        // on a real encoding error.
        const CliResult r =
            runCli({QStringLiteral("-FFMPEG=") + fake, silent, QStringLiteral("-ERRORLOG=") + log,
                    QStringLiteral("-OUTDIR=out"), m_a});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains(QStringLiteral("Error (1)")));
        // Holds whether the output folder was left empty or never made.
        QVERIFY(filesIn(outDir()).isEmpty());
        // Compared with the flag rather than just searched for, so the row with hidden errors
        // fails if the text does appear.
        QCOMPARE(r.err.contains(QStringLiteral("ExitCode: 1")), errorsShown);
        const QByteArray saved = TestSupport::readAll(log);
        // The log is written with CRLF line ends and carries the encoder's own stderr, here "fake
        // encoder failure", also in the row where the error output stays quiet.
        QVERIFY(saved.contains("ExitCode: 1\r\n"));
        QVERIFY(saved.contains("fake encoder failure"));
    }

    // An output that cannot take its tag is an error: exit code 1, the reason on the error
    // output, and no file under the output's name.
    void tagFailureFailsTheRun()
    {
        KELVARN_REQUIRE_FFMPEG();
        // With two arguments or fewer, such as a plain "-i file" probe, the script fails.
        // Otherwise the loop leaves the last argument, the output path, in "last", and plain text
        // is written there with exit code 0. The encoder thus seems to succeed and only the
        // tagging step can fail.
        const QString fake =
            writeScript(QStringLiteral("text-ffmpeg"),
                        "#!/bin/sh\n[ \"$#\" -le 2 ] && exit 1\nfor last; do :; done\n"
                        "printf 'no audio here' > \"$last\"\n");
        const CliResult r =
            runCli({QStringLiteral("-FFMPEG=") + fake, QStringLiteral("-OUTDIR=out"), m_a});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Error  ")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("The tag could not be written to ") +
                                path(QStringLiteral("out/a.mp3"))),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/a.mp3"))));
    }

    // A source whose decoded audio is not what its STREAMINFO says fails the run with -VERIFY=1
    // and only then; the reason reaches the error output, no output is left.
    void verifyFailsTheRun_data()
    {
        // The two rows use the same altered file, so the switch alone decides the outcome: with 0
        // the wrong checksum must go unnoticed.
        QTest::addColumn<QString>("verify");
        QTest::addColumn<int>("code");
        QTest::newRow("verified") << "-VERIFY=1" << 1;
        QTest::newRow("not verified") << "-VERIFY=0" << 0;
    }
    void verifyFailsTheRun()
    {
        QFETCH(QString, verify);
        QFETCH(int, code);
        KELVARN_REQUIRE_FFMPEG();
        const QString altered = alteredMd5Copy();
        QVERIFY(!altered.isEmpty());
        const CliResult r = runCli({verify, QStringLiteral("-OUTDIR=out"), altered});
        QCOMPARE(r.code, code);
        // Checked in both directions: the output has to be absent after a failed check and present
        // when no check was asked for.
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("out/altered.mp3"))), code == 0);
        QCOMPARE(r.err.contains(QStringLiteral("does not match its MD5 checksum")), code == 1);
    }

    // The checksum is taken while ReplayGain measures the same decode: a sound file passes,
    // an altered one fails, each on its own.
    void verifiedWhileMeasured()
    {
        // A good and an altered file share one run, so the exit code is 1 although the good one is
        // converted. The checks that follow make sure the failure is pinned on the right file.
        KELVARN_REQUIRE_FFMPEG();
        const QString altered = alteredMd5Copy();
        QVERIFY(!altered.isEmpty());
        const CliResult r = runCli({QStringLiteral("-VERIFY=1"), QStringLiteral("-REPLAYGAIN=TRACK"),
                                    QStringLiteral("-OUTDIR=out"), m_a, altered});
        QCOMPARE(r.code, 1);
        QVERIFY2(QFileInfo::exists(path(QStringLiteral("out/a.mp3"))), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/altered.mp3"))));
        QVERIFY(r.err.contains(QStringLiteral("does not match its MD5 checksum")));
        // Error lines start with the native path and ": ". None may begin that way for the good
        // file, or the mismatch would have been charged to it too.
        QVERIFY2(!r.err.contains(QDir::toNativeSeparators(m_a) + QStringLiteral(": ")),
                 qPrintable(r.err));
    }

    // The summary of a run of several items names each failure by its reason, not its status.
    void summaryNamesTheReason()
    {
        // The second, good input is there to make this a run of several items.
        KELVARN_REQUIRE_FFMPEG();
        const QString altered = alteredMd5Copy();
        QVERIFY(!altered.isEmpty());
        const CliResult r =
            runCli({QStringLiteral("-VERIFY=1"), QStringLiteral("-OUTDIR=out"), altered, m_a});
        QCOMPARE(r.code, 1);
        const QString line = QDir::toNativeSeparators(altered) + QStringLiteral(": ");
        // The same path may already have been printed when the item failed, so the last occurrence
        // is taken as the one in the summary. For a line "/tmp/x/altered.flac: some reason", the
        // text after ": " up to the line end, "some reason", is what gets examined.
        const qsizetype at = r.err.lastIndexOf(line);
        QVERIFY2(at >= 0, qPrintable(r.err));
        const QString reason = r.err.mid(at + line.size()).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(reason.contains(QStringLiteral("does not match its MD5 checksum")),
                 qPrintable(reason));
    }

    // A run that cannot begin says why and fails.
    void runCannotStart_data()
    {
        // The first row hides FFmpeg from the program. The second asks for a folder below
        // "blocker", which the test creates as a regular file, so the folder cannot be made.
        QTest::addColumn<bool>("withoutFFmpeg");
        QTest::addColumn<QString>("outDir");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("no ffmpeg anywhere") << true << "out"
                                            << "Could not find FFmpeg encoder!";
        QTest::newRow("output folder under a file") << false << "blocker/out"
                                                    << "Couldn't create directory \"";
    }

    void runCannotStart()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(bool, withoutFFmpeg);
        QFETCH(QString, outDir);
        QFETCH(QString, stderrHas);
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("blocker")), "a file"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // PATH is pointed at a folder that is never created, so a search along it finds nothing.
        // Only the child's environment changes; the test process keeps its own PATH.
        if (withoutFFmpeg)
            env.insert(QStringLiteral("PATH"), path(QStringLiteral("empty")));
        const CliResult r = runCli({QStringLiteral("-OUTDIR=") + outDir, m_a}, env);
        // The code is 1 and not 2, because the command line itself is valid and the run fails on
        // its surroundings.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        // In the first row this shows that the search for FFmpeg comes before the output folder is
        // made; in the second row "out" directly in the work folder was never asked for.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    }

    // A run without errors still writes its log, emptying an older one, so text from an earlier
    // run cannot be mistaken for the current result. The log is given as a relative path and must
    // land in the working folder, not beside the program.
    void errorLogSavedWhenEmpty()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString log = path(QStringLiteral("errors.log"));
        TestSupport::writeAll(log, "old text");
        const CliResult r =
            runCli({QStringLiteral("-ERRORLOG=errors.log"), QStringLiteral("-OUTDIR=out"), m_a});
        QCOMPARE(r.code, 0);
        QVERIFY(QFileInfo::exists(log));
        QCOMPARE(QFileInfo(log).size(), 0);
    }

    // The file extension picks the script language, and "job.BAT" shows that its case does not
    // matter. The batch form expects CRLF and double quotes, the shell form LF and single quotes
    // around each argument.
    void saveScript_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("batch") << "job.BAT" << QByteArray("@echo off\r\nset ffmpeg=\"")
                               << QByteArray("%ffmpeg% -y  -i \"") + m_a.toUtf8();
        QTest::newRow("shell") << "job.sh" << QByteArray("#!/bin/sh\nffmpeg='")
                               << QByteArray("\"$ffmpeg\" '-y' '-i' '") + m_a.toUtf8();
    }

    void saveScript()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, command);
        const CliResult r =
            runCli({QStringLiteral("-SAVEBAT=") + name, QStringLiteral("-OUTDIR=out"), m_a, m_b});
        QCOMPARE(r.code, 0);
        const QByteArray script = TestSupport::readAll(path(name));
        QVERIFY2(script.startsWith(start), script.constData());
        QVERIFY2(script.contains(command), script.constData());
        // With two inputs, this mark of the second job must occur exactly once.
        QCOMPARE(script.count("file 2 "), 1);
        QVERIFY(filesIn(outDir()).isEmpty()); // nothing converted
    }

    // The last-session profile and the settings file feed the run; the command line, read
    // left to right, overrides them.
    void printShowsCommands_data()
    {
        // Three sources of settings give three different audio arguments, so the printed command
        // reveals which one won: 192k from the last session, quality 2 from the defaults, 64k from
        // the named profile. The lower-case "-profile" also shows that switches ignore case.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("audio");
        QTest::newRow("last session") << QStringList() << "-b:a 192k";
        QTest::newRow("defaults later")
            << QStringList{QStringLiteral("-PROFILE=DEFAULT")} << "-q:a 2";
        QTest::newRow("named profile")
            << QStringList{QStringLiteral("-profile=Phone")} << "-b:a 64k";
    }

    void printShowsCommands()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QStringList, args);
        QFETCH(QString, audio);
        QVERIFY(QDir().mkpath(appPath(QStringLiteral("profiles"))));
        QVERIFY(TestSupport::writeAll(appPath(QStringLiteral("profiles/__Last.ini")),
                                      "[AUDIO]\r\nAudioBitrateMode=0\r\nAudioBitrate=192\r\n"));
        QVERIFY(TestSupport::writeAll(appPath(QStringLiteral("profiles/Phone.ini")),
                                      "[AUDIO]\r\nAudioBitrateMode=0\r\nAudioBitrate=64\r\n"));
        const CliResult r = runCli(QStringList{QStringLiteral("-PRINT"), m_a} + args);
        QCOMPARE(r.code, 0);
        // The whole line is compared, double spaces included, so a change in argument order or
        // spacing fails. The output is a placeholder, not a real path. The first row expects:
        // "ffmpeg path" -y  -i "a.flac path" -vn -sn -c:a libmp3lame -b:a 192k
        // "<output_file.mp3>".
        const QString expected = QLatin1Char('"') + TestSupport::ffmpeg() +
                                 QStringLiteral("\" -y  -i \"") + m_a +
                                 QStringLiteral("\" -vn -sn -c:a libmp3lame ") + audio +
                                 QStringLiteral("  \"<output_file.mp3>\"\n");
        QCOMPARE(r.out, expected);
        // No output folder was given, so a file converted by mistake could have landed beside its
        // source.
        QVERIFY(filesIn(m_inputs.path()).filter(QStringLiteral(".mp3")).isEmpty());
    }

    // The command line holds nothing but inputs, so the skip policy and the output folder can only
    // come from the settings file.
    void settingsFileFeedsPolicy()
    {
        KELVARN_REQUIRE_FFMPEG();
        // Skip existing outputs, outputs into a fixed folder.
        QVERIFY(TestSupport::writeAll(
            appPath(QStringLiteral("Kelvarn.ini")),
            "[MAIN]\r\ncbOutputExists=2\r\nOutIn=0\r\nOutDir=" + outDir().toUtf8() + "\r\n"));
        QVERIFY(QDir().mkpath(outDir()));
        // The text "keep" marks the existing output: if these bytes survive, the file was skipped
        // and not replaced.
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("out/a.mp3")), "keep"));
        const CliResult r = runCli({m_a, m_b});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Skipped")), qPrintable(r.out));
        QCOMPARE(TestSupport::readAll(path(QStringLiteral("out/a.mp3"))), QByteArray("keep"));
        QVERIFY(QFileInfo(path(QStringLiteral("out/b b.mp3"))).size() > 1000);
    }

    // Covers three kinds of change: other contents, a rewrite with the same bytes, and new files
    // beside the program or among the profiles.
    void settingsStayUnchanged()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString ini = appPath(QStringLiteral("Kelvarn.ini"));
        const QString last = appPath(QStringLiteral("profiles/__Last.ini"));
        QVERIFY(QDir().mkpath(appPath(QStringLiteral("profiles"))));
        const QByteArray iniBytes = "[MAIN]\r\nLeft=0\r\ncbAfterConversion=0\r\n";
        const QByteArray lastBytes = "[AUDIO]\r\nVolume=90\r\n";
        QVERIFY(TestSupport::writeAll(ini, iniBytes));
        QVERIFY(TestSupport::writeAll(last, lastBytes));
        // A time three days back makes even an identical rewrite visible, since saving would move
        // the modification time to now.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        for (const QString &f : {ini, last}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // filesIn() does not descend into subfolders, so the profiles folder is listed separately.
        const QStringList before =
            filesIn(appPath(QString())) + filesIn(appPath(QStringLiteral("profiles")));

        const CliResult r =
            runCli({QStringLiteral("-OUTDIR=out"), QStringLiteral("-AUTOCLOSE"), m_a});
        QCOMPARE(r.code, 0);
        QCOMPARE(TestSupport::readAll(ini), iniBytes);
        QCOMPARE(TestSupport::readAll(last), lastBytes);
        QCOMPARE(QFileInfo(ini).lastModified().toUTC(), old);
        QCOMPARE(QFileInfo(last).lastModified().toUTC(), old);
        QCOMPARE(filesIn(appPath(QString())) + filesIn(appPath(QStringLiteral("profiles"))),
                 before);
    }

    void cueSheetCutsTracks()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString cue = writeSheet();
        QVERIFY(!cue.isEmpty());
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), cue});
        QCOMPARE(r.code, 0);
        // File names are built from track number and title, and the playlist is named after the
        // album.
        QCOMPARE(filesIn(outDir()),
                 (QStringList{QStringLiteral("01. One.mp3"), QStringLiteral("02. Two.mp3"),
                              QStringLiteral("03. Three.mp3"), QStringLiteral("Album X.m3u")}));
        // FFmpeg prints the stream details and then fails for lack of an output file, so its exit
        // status is not looked at.
        QByteArray probe;
        TestSupport::run(TestSupport::ffmpeg(),
                         {QStringLiteral("-i"), path(QStringLiteral("out/02. Two.mp3"))}, &probe);
        // Track 2 has a neighbour on both sides, so both its start (2 s) and its end (4 s) must be
        // cut. The text ends at the tenths digit, which accepts 2.00 to 2.09 seconds and leaves
        // room for encoder padding.
        QVERIFY2(probe.contains("Duration: 00:00:02.0"), probe.constData());
        // Three line ends for three tracks: the playlist has no header or comment lines.
        QCOMPARE(
            QString::fromLocal8Bit(TestSupport::readAll(path(QStringLiteral("out/Album X.m3u"))))
                .count(QStringLiteral("\r\n")),
            3);
    }

    // Both queries are asked for in one run, together with an output folder, to show that they
    // take the place of converting. The relative report names resolve against the working folder.
    void cueDumpAndInfo()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString cue = writeSheet();
        QVERIFY(!cue.isEmpty());
        const CliResult r =
            runCli({QStringLiteral("-CUEDUMP=dump.txt"), QStringLiteral("-INFO=info.txt"),
                    QStringLiteral("-OUTDIR=out"), m_a, cue});
        QCOMPARE(r.code, 0);
        const QByteArray dump = TestSupport::readAll(path(QStringLiteral("dump.txt")));
        QVERIFY2(dump.contains("TITLE: Album X\r\n"), dump.constData());
        QVERIFY(dump.contains("TRACKS: 3\r\n"));
        const QByteArray info = TestSupport::readAll(path(QStringLiteral("info.txt")));
        QVERIFY2(info.startsWith(
                     "Ternwick FLAC to MP3 Converter 1.1 - Video file information report\r\n"),
                 info.constData());
        QVERIFY(info.contains(QByteArray("File: " + m_a.toUtf8() + "\r\n")));
        QVERIFY(info.contains("Sampling rate: 44 100 Hz\r\n"));
        QVERIFY(!QFileInfo::exists(outDir())); // a query converts nothing
    }

    // A value the encoder panel does not offer ends the program before anything is done.
    void encoderSwitchRefused()
    {
        // The bad switch comes last, after a valid folder and input, so the program must have read
        // the whole command line before it acts.
        KELVARN_REQUIRE_FFMPEG();
        const CliResult r =
            runCli({QStringLiteral("-OUTDIR=out"), m_a, QStringLiteral("-BITRATE=100")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("-BITRATE=100")), qPrintable(r.err));
        // The message lists the accepted values as well, not just the refused switch.
        QVERIFY2(r.err.contains(QStringLiteral("224, 256, 320")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(outDir()));
        QVERIFY(r.out.isEmpty());
    }

    // The other formats print their real commands, from switches or from a profile; a
    // format's own switch that does not apply to the format ends the program.
    void formatsPrintTheirCommands_data()
    {
        // The "audio" column has two meanings: for code 0 it is the encoder part of the printed
        // command, for code 2 a text expected on the error output. The extension is used only in
        // the first case.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("ext");
        QTest::newRow("FLAC, level 8")
            << QStringList{"-FORMAT=FLAC", "-LEVEL=8"} << 0 << "-c:a flac -compression_level 8"
            << ".flac";
        QTest::newRow("AAC") << QStringList{"-FORMAT=aac"} << 0 << "-c:a aac -b:a 256k"
                             << ".m4a";
        QTest::newRow("Opus from a profile")
            << QStringList{"-PROFILE=Small"} << 0 << "-c:a libopus -b:a 64k -vbr on"
            << ".opus";
        // The command line names no format here; Opus comes from the profile. The switch therefore
        // has to be checked against the format in force once the profile is loaded.
        QTest::newRow("Vorbis quality on Opus")
            << QStringList{"-PROFILE=Small", "-QUALITY=4"} << 2 << "-1 to 10 (Ogg Vorbis)"
            << "";
        // No format is given, so this runs with the default, MP3, which has no compression level.
        QTest::newRow("a level for MP3") << QStringList{"-LEVEL=5"} << 2 << "0 to 8 (FLAC)"
                                         << "";
        // A printed command writes no tags: it shows no measuring either.
        QTest::newRow("FLAC with album ReplayGain, true peak, by disc")
            << QStringList{"-FORMAT=FLAC", "-REPLAYGAIN=ALBUM", "-RGPEAK=TRUE", "-RGALBUM=DISC"}
            << 0 << "-c:a flac -compression_level 5"
            << ".flac";
        QTest::newRow("a peak of another kind")
            << QStringList{"-REPLAYGAIN=TRACK", "-RGPEAK=HIGHEST"} << 2 << "SAMPLE"
            << "";
    }

    void formatsPrintTheirCommands()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, audio);
        QFETCH(QString, ext);
        QVERIFY(QDir().mkpath(appPath(QStringLiteral("profiles"))));
        QVERIFY(TestSupport::writeAll(appPath(QStringLiteral("profiles/Small.ini")),
                                      "[AUDIO]\r\nOutputFormat=Opus\r\nOpusBitrate=64\r\n"));
        const CliResult r = runCli(QStringList{QStringLiteral("-PRINT"), m_a} + args);
        QCOMPARE(r.code, code);
        // A refused command line must print no command, so there is nothing further to compare.
        if (code != 0) {
            QVERIFY2(r.err.contains(audio), qPrintable(r.err));
            QVERIFY(r.out.isEmpty());
            return;
        }
        QCOMPARE(r.out, QLatin1Char('"') + TestSupport::ffmpeg() + QStringLiteral("\" -y  -i \"") +
                            m_a + QStringLiteral("\" -vn -sn ") + audio +
                            QStringLiteral("  \"<output_file") + ext + QStringLiteral(">\"\n"));
    }

    // Jobs side by side decode on one thread each; one job, or one file, keeps the decoder's
    // threads. The printed lines are those the conversion runs, and it converts.
    void jobsSideBySidePrintTheirThreads_data()
    {
        // Rows hold bare file names, which the test turns into full paths; the number is how many
        // printed commands must limit the decoder to one thread.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("oneThreadLines");
        const QString a = QStringLiteral("a.flac"), b = QStringLiteral("b b.flac");
        QTest::newRow("FLAC, 2 jobs, 2 files") << QStringList{"-FORMAT=FLAC", "-JOBS=2", a, b} << 2;
        QTest::newRow("FLAC, 1 job") << QStringList{"-FORMAT=FLAC", "-JOBS=1", a, b} << 0;
        // Two jobs are allowed, but a single file leaves nothing to run beside it, so the decoder
        // is not limited.
        QTest::newRow("FLAC, 2 jobs, 1 file") << QStringList{"-FORMAT=FLAC", "-JOBS=2", a} << 0;
        // Two files and two jobs, yet no limit: the output format counts as well, not just the
        // number of jobs.
        QTest::newRow("MP3, 2 jobs") << QStringList{"-JOBS=2", a, b} << 0;
    }

    void jobsSideBySidePrintTheirThreads()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QStringList, args);
        QFETCH(int, oneThreadLines);
        // The comparison is case-sensitive and includes the dot, so "-FORMAT=FLAC" is left alone
        // while "a.flac" becomes a full path.
        for (QString &arg : args)
            if (arg.endsWith(QLatin1String(".flac")))
                arg = m_inputs.filePath(arg);
        const CliResult printed = runCli(QStringList{QStringLiteral("-PRINT")} + args);
        QCOMPARE(printed.code, 0);
        // The option must stand before "-i", where FFmpeg applies it to decoding the input; after
        // the input it would apply to the output.
        QCOMPARE(printed.out.count(QStringLiteral("\" -y -threads 1 -i \"")), oneThreadLines);
        // The same arguments without -PRINT must also convert, so the thread option is proven to
        // be accepted by FFmpeg.
        const CliResult converted = runCli(QStringList{QStringLiteral("-OUTDIR=out")} + args);
        QVERIFY2(converted.code == 0, qPrintable(converted.err));
    }

    // The switches give the command that a profile holding the same choices gives.
    void encoderSwitchesMatchProfile()
    {
        // The last session is set to a constant 192k, so the switches have to override real stored
        // values and cannot match the profile merely by falling back to the defaults.
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(QDir().mkpath(appPath(QStringLiteral("profiles"))));
        QVERIFY(TestSupport::writeAll(appPath(QStringLiteral("profiles/__Last.ini")),
                                      "[AUDIO]\r\nAudioBitrateMode=0\r\nAudioBitrate=192\r\n"));
        QVERIFY(TestSupport::writeAll(appPath(QStringLiteral("profiles/V0.ini")),
                                      "[AUDIO]\r\nAudioBitrateMode=2\r\nLamePreset=1\r\n"));
        const CliResult profile =
            runCli({QStringLiteral("-PRINT"), QStringLiteral("-PROFILE=V0"), m_a});
        const CliResult switches = runCli({QStringLiteral("-PRINT"), QStringLiteral("-MODE=VBR"),
                                           QStringLiteral("-PRESET=V0"), m_a});
        QCOMPARE(profile.code, 0);
        QCOMPARE(switches.code, 0);
        // Equal output alone would also fit two equally wrong commands, so the profile's result is
        // first pinned to quality 0.
        QVERIFY2(profile.out.contains(QStringLiteral(" -q:a 0 ")), qPrintable(profile.out));
        QCOMPARE(switches.out, profile.out);
        // After the profile, whatever the order.
        const CliResult later =
            runCli({QStringLiteral("-PRINT"), QStringLiteral("-PRESET=V0"),
                    QStringLiteral("-MODE=VBR"), QStringLiteral("-PROFILE=DEFAULT"), m_a});
        // Here -PROFILE=DEFAULT comes last, and read strictly in order it would bring back quality
        // 2. Encoder switches are thus applied after the profile has been chosen.
        QCOMPARE(later.out, profile.out);
    }

    // -PROGRESS=JSON: every line of stdout is one JSON object; every item starts and finishes
    // once, in that order, with its progress in between.
    void jsonProgress()
    {
        // The run mixes a skipped item, a long one that has time to report progress, and a short
        // one, so the events of different outcomes are checked together.
        KELVARN_REQUIRE_FFMPEG();
        const QString longFlac = path(QStringLiteral("long.flac"));
        QVERIFY(TestSupport::makeFlac(longFlac, 180));
        QVERIFY(QDir().mkpath(outDir()));
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("out/a.mp3")), "keep"));
        const QStringList inputs{m_a, longFlac, m_b};
        const CliResult r =
            runCli(QStringList{QStringLiteral("-PROGRESS=json"), QStringLiteral("-OUTDIR=out"),
                               QStringLiteral("-OVERWRITE=SKIP")} +
                   inputs);
        QCOMPARE(r.code, 0);
        // Events are gathered by item number, so the order checks hold even when lines of
        // different items are interleaved.
        QMap<int, QStringList> events;
        QMap<int, QJsonObject> finish;
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
            QVERIFY2(error.error == QJsonParseError::NoError && doc.isObject(), qPrintable(line));
            const QJsonObject o = doc.object();
            // The run's last line sums it up: two converted, one skipped.
            if (o.value(QStringLiteral("event")).toString() == QLatin1String("summary")) {
                // Item checks do not fit the summary, which must be the last line; it is dealt
                // with first and then passed over.
                QCOMPARE(line, lines.last());
                QCOMPARE(o.value(QStringLiteral("converted")).toInt(), 2);
                QCOMPARE(o.value(QStringLiteral("skipped")).toInt(), 1);
                QCOMPARE(o.value(QStringLiteral("failed")).toInt(), 0);
                continue;
            }
            // Items count from 1, so item 2 belongs to inputs[1]. QList::value() gives an empty
            // string for a number out of range instead of reading past the list, and the check of
            // the keys below catches a line without a number.
            const int no = o.value(QStringLiteral("item")).toInt();
            QCOMPARE(o.value(QStringLiteral("items")).toInt(), 3);
            QCOMPARE(o.value(QStringLiteral("input")).toString(), inputs.value(no - 1));
            // The folder was given as the relative "out", but the reported path has to be
            // absolute.
            QVERIFY(o.value(QStringLiteral("output")).toString().startsWith(outDir()));
            // The default of -1 makes an absent percentage fail the range check; the usual default
            // of 0 would let it through.
            const int percent = o.value(QStringLiteral("percent")).toInt(-1);
            QVERIFY(percent >= 0 && percent <= 100);
            events[no] << o.value(QStringLiteral("event")).toString();
            if (events[no].last() == QLatin1String("finish"))
                finish[no] = o;
        }
        QCOMPARE(events.keys(), (QList<int>{1, 2, 3}));
        for (auto it = events.cbegin(); it != events.cend(); ++it) {
            // One start that is first and one finish that is last leave only the middle for
            // everything else.
            QCOMPARE(it->count(QStringLiteral("start")), 1);
            QCOMPARE(it->count(QStringLiteral("finish")), 1);
            QCOMPARE(it->first(), QStringLiteral("start"));
            QCOMPARE(it->last(), QStringLiteral("finish"));
        }
        QCOMPARE(finish[1].value(QStringLiteral("status")).toString(), QStringLiteral("Skipped"));
        // The key must be present with the value null: an absent key reads as undefined, for which
        // isNull() is false.
        QVERIFY(finish[1].value(QStringLiteral("exitCode")).isNull());
        for (int no : {2, 3}) {
            QCOMPARE(finish[no].value(QStringLiteral("status")).toString(), QStringLiteral("Done"));
            // The default is -1 because 0 means success here, and an absent exit code must not
            // look like one.
            QCOMPARE(finish[no].value(QStringLiteral("exitCode")).toInt(-1), 0);
            QCOMPARE(finish[no].value(QStringLiteral("percent")).toInt(), 100);
        }
        // Three minutes of audio report their way there.
        QVERIFY2(events[2].count(QStringLiteral("progress")) >= 1, qPrintable(r.out));
        QCOMPARE(TestSupport::readAll(path(QStringLiteral("out/a.mp3"))), QByteArray("keep"));
    }

    // The rows differ in signal and in encoder: one that is really producing audio, and one that
    // never finishes by itself.
    void abortLeavesNoPartialFile_data()
    {
        QTest::addColumn<bool>("realEncoder");
        QTest::addColumn<int>("signalNo");
        QTest::newRow("ffmpeg, Ctrl+C") << true << int(SIGINT);
        QTest::newRow("hanging encoder, SIGTERM") << false << int(SIGTERM);
    }

    void abortLeavesNoPartialFile()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(bool, realEncoder);
        QFETCH(int, signalNo);
        // One job at a time, so there is a single encoder to stop and a single partial file to
        // remove.
        QStringList args{QStringLiteral("-OUTDIR=") + outDir(), QStringLiteral("-JOBS=1")};
        if (realEncoder) {
            const QString longFlac = path(QStringLiteral("long.flac"));
            // Ten minutes of audio keep the encoder busy long enough for the signal to arrive in
            // the middle of the job.
            QVERIFY(TestSupport::makeFlac(longFlac, 600));
            args << longFlac;
        } else {
            // The script replaces itself with "sleep" through exec, so the process the program
            // started is the one that hangs, with no shell in between to be killed in its place.
            args << QStringLiteral("-FFMPEG=") + writeScript(QStringLiteral("hang"), HangingFFmpeg)
                 << m_a;
        }
        QProcess p;
        start(p, args);
        // The process id used for the signal is only available once the program has started.
        QVERIFY(p.waitForStarted());
        // The job has begun once its temporary output exists.
        QVERIFY(QTest::qWaitFor([&] { return !filesIn(outDir()).isEmpty(); }, 120000));
        ::kill(p.processId(), signalNo);
        // The limit of 60 seconds is shorter than the fake encoder's sleep of 120, so waiting for
        // the encoder to end by itself fails the test.
        QVERIFY(p.waitForFinished(60000));
        // Death by the signal itself would count as a crash exit. The program has to catch it,
        // clean up and leave with code 1.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(
            QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QStringLiteral("Aborted")));
        // Neither the final name nor a temporary or hidden file may remain, although the wait
        // above saw a file in this folder.
        QCOMPARE(filesIn(outDir()), QStringList());
    }
};

// Creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
