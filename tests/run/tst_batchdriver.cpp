#include "DriverFixture.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"

#include <QSignalSpy>
#include <QtTest>

// The sources in m_src must stay as initTestCase made them. The tests that queue them directly end
// before anything is converted, so no output appears beside them.
class TestBatchDriver : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_src; // three tagged FLAC files a, b, c made once

    // Returns the directory so that the call can stand where the path is needed. QFile::copy does
    // not replace a file that is there, so give it a directory that has no a, b or c yet.
    QString copySources(const QString &dir)
    {
        QDir().mkpath(dir);
        for (const char *n : {"a", "b", "c"}) {
            const QString name = QString::fromLatin1(n) + QStringLiteral(".flac");
            QFile::copy(m_src + QLatin1Char('/') + name, dir + QLatin1Char('/') + name);
        }
        return dir;
    }

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
        m_src = m_tmp.filePath(QStringLiteral("src"));
        QDir().mkpath(m_src);
        for (const char *n : {"a", "b", "c"}) {
            const QString t = QString::fromLatin1(n);
            // The letter in title and artist ties an output to its source: whatever the file is
            // called, "Title b" proves that it was made from b.flac.
            QVERIFY(TestSupport::makeFlac(
                m_src + QLatin1Char('/') + t + QStringLiteral(".flac"), 1.5,
                {QStringLiteral("TITLE=Title ") + t, QStringLiteral("ARTIST=Artist ") + t}));
        }
    }

    void uniqueFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("taken"); // the name itself, then _001 ... of them
        QTest::addColumn<QString>("expected");
        QTest::newRow("free name stays") << "a.mp3" << 0 << "a.mp3";
        QTest::newRow("first number") << "a.mp3" << 1 << "a_001.mp3";
        QTest::newRow("next number") << "a.mp3" << 3 << "a_003.mp3";
        // Here a.mp3 and a_001 to a_999 are all taken. The width of three is a minimum for
        // padding, so the next number simply grows to four digits.
        QTest::newRow("never cut to three digits") << "a.mp3" << 1000 << "a_1000.mp3";
        QTest::newRow("no extension") << "noext" << 1 << "noext_001";
    }

    void uniqueFileName()
    {
        QFETCH(QString, name);
        QFETCH(int, taken);
        QFETCH(QString, expected);
        // A directory per row, since the names taken for one row would change the free number in
        // the next.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The extension comes with its dot, so base plus ext gives the path again. For "noext" it
        // is empty, and the number goes at the very end.
        const QString ext = ExtractFileExt(path);
        const QString base = path.left(path.size() - ext.size());
        for (int i = 0; i < taken; ++i) {
            // Entry 0 is the plain name and the later ones are numbered: with 3 taken these are
            // a.mp3, a_001.mp3 and a_002.mp3, which leaves a_003.mp3 as the first free one.
            const QString n = i == 0 ? path
                                     : base + QStringLiteral("_") +
                                           PadLeft(QString::number(i), 3, QLatin1Char('0')) + ext;
            QVERIFY(TestSupport::writeAll(n, "x"));
        }
        QCOMPARE(GetUniqueFileName(path, QStringLiteral("_"), 3), dir.filePath(expected));
    }

    void policies_data()
    {
        // The value of OutputExists: 0 renames the new file, 1 overwrites the old one, 2 skips the
        // item. Only b has an older output, so only its status and file depend on the policy.
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("statusB");
        QTest::addColumn<QString>("newFile"); // where b's conversion went, "" when skipped
        QTest::newRow("rename") << 0 << 1 << "OK - Renamed"
                                << "b_001.mp3";
        QTest::newRow("overwrite") << 1 << 1 << "OK - Overwritten"
                                   << "b.mp3";
        QTest::newRow("skip") << 2 << 1 << "Skipped"
                              << "";
        QTest::newRow("rename, two jobs") << 0 << 2 << "OK - Renamed"
                                          << "b_001.mp3";
        QTest::newRow("overwrite, two jobs") << 1 << 2 << "OK - Overwritten"
                                             << "b.mp3";
        QTest::newRow("skip, two jobs") << 2 << 2 << "Skipped"
                                        << "";
    }

    void policies()
    {
        QFETCH(int, policy);
        QFETCH(int, jobs);
        QFETCH(QString, statusB);
        QFETCH(QString, newFile);
        const QString dir =
            copySources(m_tmp.filePath(QStringLiteral("pol%1_%2").arg(policy).arg(jobs)));
        const QString old = dir + QStringLiteral("/b.mp3");
        QVERIFY(TestSupport::writeAll(old, "OLD"));
        // Taken before the run. For a skipped item the bytes alone would not show whether the file
        // was written again with the same content.
        const QDateTime oldTime = QFileInfo(old).lastModified();

        DriverFixture fx;
        for (const char *n : {"a", "b", "c"})
            QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + QLatin1String(n) +
                                       QStringLiteral(".flac")));
        fx.request.settings.OutputExists = policy;
        fx.request.jobLimit = jobs;
        QSignalSpy finished(&fx.driver, &BatchDriver::itemFinished);

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);
        QCOMPARE(finished.size(), 3); // a skipped item still counts
        // a and c have no older output, so they must end as plain "Done" whatever the policy is.
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QCOMPARE(fx.status(1), statusB);
        QCOMPARE(fx.status(2), QStringLiteral("Done"));
        // Reading tags of two different outputs also shows, with two jobs, that neither file got
        // the other's data.
        QCOMPARE(id3Frame(dir + QStringLiteral("/a.mp3"), "TIT2"), QStringLiteral("Title a"));
        QCOMPARE(id3Frame(dir + QStringLiteral("/c.mp3"), "TPE1"), QStringLiteral("Artist c"));
        if (newFile.isEmpty()) {
            QCOMPARE(TestSupport::readAll(old), QByteArray("OLD"));
            QCOMPARE(QFileInfo(old).lastModified(), oldTime);
        } else {
            // The title tells the new file from the old one, whose content was just "OLD". With
            // rename, the old file must also still be there unchanged.
            QCOMPARE(id3Frame(dir + QLatin1Char('/') + newFile, "TIT2"), QStringLiteral("Title b"));
            if (policy == 0)
                QCOMPARE(TestSupport::readAll(old), QByteArray("OLD"));
        }
        QVERIFY(leftovers(dir).isEmpty());
    }

    void jobsSideBySideReadTheirLengthFromTheirOutput()
    {
        const QString dir = copySources(m_tmp.filePath(QStringLiteral("lengths")));
        DriverFixture fx;
        for (const char *n : {"a", "b", "c"})
            fx.files.AddToList(dir + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".flac"));
        fx.request.jobLimit = 2;
        QMap<int, int> lengths;
        // The numbers passed to the handler count from 1. Each report replaces the one before, so
        // the map ends with the last length given for each item, and an item that never reported
        // is missing from it.
        connect(&fx.driver, &BatchDriver::jobProgress, &fx.driver,
                [&](int no, const ProgressView &, int durationSec) { lengths[no] = durationSec; });
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        // 1.5 s rounds to 2, halves to even, as the probe rounds.
        QCOMPARE(lengths, (QMap<int, int>{{1, 2}, {2, 2}, {3, 2}}));
    }

    // One output name is given for three inputs, so all of them want name.mp3 and the rename
    // policy has to keep them apart.
    void outFileRenamesEachInput_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("serial") << 1;
        QTest::newRow("two jobs") << 2;
    }

    void outFileRenamesEachInput()
    {
        QFETCH(int, jobs);
        const QString dir = copySources(m_tmp.filePath(QStringLiteral("outfile%1").arg(jobs)));
        const QString outDir = dir + QStringLiteral("/out");
        DriverFixture fx;
        for (const char *n : {"a", "b", "c"})
            fx.files.AddToList(dir + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".flac"));
        fx.params.RunParams.bAutoConvert = true;
        fx.params.RunParams.OutFile = QStringLiteral("name.mp3");
        fx.params.RunParams.OutDir = outDir;
        fx.params.RunParams.bOverwriteParams = true;
        fx.params.RunParams.Overwrite = opRename;
        fx.request.jobLimit = jobs;
        QSignalSpy close(&fx.driver, &BatchDriver::closeRequested);
        QDir().mkpath(outDir); // an output file name never creates its directory

        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        // QDir sorts by name, and '.' comes before '_', so the plain name is first. The list must
        // match exactly, so a stray file would fail it as well.
        QCOMPARE(QDir(outDir).entryList(QDir::Files),
                 (QStringList{"name.mp3", "name_001.mp3", "name_002.mp3"}));
        // In list order, as the serial walk names them.
        QCOMPARE(id3Frame(outDir + QStringLiteral("/name.mp3"), "TIT2"), QStringLiteral("Title a"));
        // c is third in the list and gets _002 even if, with two jobs, it is done before b. The
        // numbers must follow the list and not the order in which jobs finish.
        QCOMPARE(id3Frame(outDir + QStringLiteral("/name_002.mp3"), "TIT2"),
                 QStringLiteral("Title c"));
        QCOMPARE(fx.status(1), QStringLiteral("OK - Renamed"));
        QCOMPARE(close.size(), 0); // no automatic close was asked for
    }

    void relativeOutputDirectoryFollowsTheCurrentDirectory()
    {
        // FFmpeg runs in the program's directory; a relative output directory still means
        // the one below the current directory, where the run creates it.
        const QString dir = copySources(m_tmp.filePath(QStringLiteral("relative")));
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir));
        DriverFixture fx;
        fx.files.AddToList(QStringLiteral("a.flac"));
        // With this off, OutDir decides where the output goes instead of the input's own
        // directory. Neither out nor out/mp3 is there before the run.
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = QStringLiteral("out/mp3");
        const RunOutcome out = fx.run();
        // The current directory belongs to the whole process. It is put back before the
        // comparisons, because a failing one returns at once and would leave the later tests in
        // the wrong place.
        QDir::setCurrent(saved);
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QVERIFY(QFileInfo(dir + QStringLiteral("/out/mp3/a.mp3")).size() > 0);
    }

    void overwriteNeverReplacesTheInput()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("wav"));
        QDir().mkpath(dir);
        // A WAV source converted to WAV in its own directory: the natural output name is the input
        // itself.
        const QString in = dir + QStringLiteral("/a.wav");
        QVERIFY(TestSupport::run(TestSupport::ffmpeg(),
                                 {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", in}) == 0);
        const QByteArray before = TestSupport::readAll(in);
        DriverFixture fx;
        fx.params.AcceptAllMediaFiles = true;
        fx.files.setAcceptAllMediaFiles(true);
        QVERIFY(fx.files.AddToList(in));
        fx.request.settings.OutputFormat = 1;
        fx.request.settings.OutputExists = 1;
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        // The status still speaks of overwriting, as the policy asks, but the input keeps its
        // bytes and the result goes to a_001.wav.
        QCOMPARE(fx.status(0), QStringLiteral("OK - Overwritten"));
        QCOMPARE(TestSupport::readAll(in), before);
        QVERIFY(QFileInfo(dir + QStringLiteral("/a_001.wav")).size() > 0);
    }

    void failingJobLeavesNoPartialFile()
    {
        const QString dir = copySources(m_tmp.filePath(QStringLiteral("fail")));
        const QString kept = dir + QStringLiteral("/a.mp3");
        QVERIFY(TestSupport::writeAll(kept, "KEEP ME"));
        DriverFixture fx;
        fx.params.ffmpeg = writeFailingFFmpeg(dir, 1);
        fx.files.AddToList(dir + QStringLiteral("/a.flac"));
        // The two items cover both cases: a has an older output that must survive, b has none and
        // must not get one.
        fx.files.AddToList(dir + QStringLiteral("/b.flac"));
        fx.request.settings.OutputExists = 1; // overwrite: the old a.mp3 must survive
        QSignalSpy errors(&fx.driver, &BatchDriver::errorsToShow);

        const RunOutcome out = fx.run();
        // Both items are counted, so the first failure does not stop the run.
        QCOMPARE(out.errorCount, 2);
        QCOMPARE(fx.status(0), QStringLiteral("Error (1)"));
        QCOMPARE(fx.status(1), QStringLiteral("Error (1)"));
        QCOMPARE(TestSupport::readAll(kept), QByteArray("KEEP ME"));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/b.mp3")));
        QVERIFY(leftovers(dir).isEmpty());
        const QStringList lines = fx.log.lines();
        QCOMPARE(lines.value(0), QStringLiteral("Error # 1"));
        QVERIFY(lines.contains(QStringLiteral("ExitCode: 1")));
        QVERIFY(lines.contains(QStringLiteral("Error # 2")));
        // The banner is known noise; the error line stays.
        QVERIFY(!fx.log.text().contains(QLatin1String("Press [q] to stop")));
        QVERIFY2(fx.log.text().contains(QLatin1String("Invalid argument")),
                 qPrintable(fx.log.text()));
        // The errors are announced once for the whole run, with their total, and not once per
        // item.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Errors (2)"));
    }

    // A tag that cannot be written fails the item, says why, and leaves nothing under the
    // output's name; a file that was there keeps its bytes.
    void tagThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("needsUnprivileged");
        QTest::addColumn<bool>("existing"); // an older a.mp3 is there, the policy overwrites
        QTest::newRow("no MPEG audio")
            << "printf 'plain text, no audio' > \"$last\"" << false << false;
        QTest::newRow("read-only output")
            << "cp \"$MP3\" \"$last\" && chmod 444 \"$last\"" << true << false;
        QTest::newRow("no MPEG audio, over an older file")
            << "printf 'plain text, no audio' > \"$last\"" << false << true;
    }
    void tagThatCannotBeWritten()
    {
        QFETCH(QString, job);
        QFETCH(bool, needsUnprivileged);
        QFETCH(bool, existing);
        // Root may write to a file with mode 444, so the read-only row would prove nothing when
        // run as root.
        if (needsUnprivileged)
            KELVARN_REQUIRE_UNPRIVILEGED();
        QTemporaryDir tmp;
        const QString dir = copySources(tmp.filePath(QStringLiteral("src")));
        const QString mp3 = tmp.filePath(QStringLiteral("real.mp3"));
        QCOMPARE(
            TestSupport::run(TestSupport::ffmpeg(), {"-v", "error", "-f", "lavfi", "-i",
                                                     "sine=duration=1", "-c:a", "libmp3lame", mp3}),
            0);
        const QString standIn = tmp.filePath(QStringLiteral("ffmpeg.sh"));
        // The empty loop leaves the last argument, the output path, in $last. A call with two
        // arguments or fewer ends with 1 and writes nothing. Otherwise the job line comes last, so
        // its exit code is that of the script.
        QVERIFY(TestSupport::writeAll(standIn, ("#!/bin/sh\n[ \"$#\" -le 2 ] && exit 1\n"
                                                "for last; do :; done\nMP3='" +
                                                mp3 + "'\n" + job + "\n")
                                                   .toUtf8()));
        // The script is started like a program, so it needs the execute bit that a newly written
        // file does not have.
        QVERIFY(QFile::setPermissions(standIn, QFile::permissions(standIn) | QFile::ExeOwner));
        DriverFixture fx;
        fx.params.ffmpeg = standIn;
        fx.files.AddToList(dir + QStringLiteral("/a.flac"));
        if (existing) {
            QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/a.mp3"), "OLD A"));
            fx.request.settings.OutputExists = 1;
        }

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 1);
        // No number in brackets here, unlike "Error (1)": the encoder itself ended well, so there
        // is no exit code to show.
        QCOMPARE(fx.status(0), QStringLiteral("Error"));
        // The message names the final output, a.mp3, and gives the reason after the colon.
        QVERIFY2(fx.log.text().contains(QStringLiteral("The tag could not be written to ") + dir +
                                        QStringLiteral("/a.mp3: ")),
                 qPrintable(fx.log.text()));
        // A file without its tag is no success: nothing is left under the output's name.
        if (existing)
            QCOMPARE(TestSupport::readAll(dir + QStringLiteral("/a.mp3")), QByteArray("OLD A"));
        else
            QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/a.mp3")));
        QVERIFY(leftovers(dir).isEmpty());
    }

    void abortMidJobKeepsTheEarlierFile()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("abort"));
        QDir().mkpath(dir);
        const QString longIn = dir + QStringLiteral("/long.flac");
        // 900 s of audio keep the encoder busy long enough for the abort to arrive in the middle
        // of the job.
        QVERIFY(TestSupport::makeFlac(longIn, 900, {}, 2, 44100));
        copySources(dir);
        const QString old = dir + QStringLiteral("/long.mp3");
        QVERIFY(TestSupport::writeAll(old, "EARLIER"));

        DriverFixture fx;
        // The order matters: a must be finished, long is cut off and c must not be started. Each
        // of the three statuses below stands for one of these.
        fx.files.AddToList(dir + QStringLiteral("/a.flac"));
        fx.files.AddToList(longIn);
        fx.files.AddToList(dir + QStringLiteral("/c.flac"));
        fx.request.settings.OutputExists = 1;
        // Asks for the application to be closed after the run, as in the "close application" row
        // below, so that the missing signal at the end is really due to the abort.
        fx.request.settings.AfterConversion = 1;
        QSignalSpy close(&fx.driver, &BatchDriver::closeRequested);
        connect(&fx.driver, &BatchDriver::jobProgress, &fx.driver,
                [&](int no, const ProgressView &view, int) {
                    // Item 2 is long.flac. Waiting for a position above 0 makes sure that its
                    // encoding is under way and the abort does not come before there is anything
                    // to clean up.
                    if (no == 2 && view.position > 0)
                        fx.driver.abort();
                });

        const RunOutcome out = fx.run();
        QVERIFY(out.aborted);
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QCOMPARE(fx.status(1), QStringLiteral("Aborted"));
        QCOMPARE(fx.status(2), QStringLiteral("Ready")); // never reached
        QCOMPARE(TestSupport::readAll(old), QByteArray("EARLIER"));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/c.mp3")));
        QVERIFY(leftovers(dir).isEmpty());
        QCOMPARE(close.size(), 0); // no after-conversion action after an abort
    }

    void afterConversionChoice_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("autoClose");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("powerOffs");
        QTest::newRow("do nothing") << 0 << false << 0 << 0;
        QTest::newRow("close application") << 1 << false << 1 << 0;
        // Powering off also closes the application, so both signals are expected once. With the
        // automatic close of the next row the same choice only closes.
        QTest::newRow("power off") << 2 << false << 1 << 1;
        QTest::newRow("unattended close wins") << 2 << true << 1 << 0;
    }

    void afterConversionChoice()
    {
        QFETCH(int, choice);
        QFETCH(bool, autoClose);
        QFETCH(int, closes);
        QFETCH(int, powerOffs);
        // Choice and flag both go into the name, which keeps the two rows with choice 2 apart, as
        // after20 and after21.
        const QString dir =
            copySources(m_tmp.filePath(QStringLiteral("after%1%2").arg(choice).arg(autoClose)));
        DriverFixture fx;
        fx.files.AddToList(dir + QStringLiteral("/a.flac"));
        fx.request.settings.AfterConversion = choice;
        fx.params.RunParams.bAutoClose = autoClose;
        QSignalSpy close(&fx.driver, &BatchDriver::closeRequested);
        QSignalSpy powerOff(&fx.driver, &BatchDriver::powerOffRequested);
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        QCOMPARE(close.size(), closes);
        QCOMPARE(powerOff.size(), powerOffs);
    }

    void nothingCheckedAndMissingFFmpeg()
    {
        DriverFixture fx;
        fx.files.AddToList(m_src + QStringLiteral("/a.flac"));
        // The only item is unchecked, so the run has nothing to do and says so with a reason of
        // its own.
        fx.files.setChecked(0, false);
        QCOMPARE(fx.run().reason, RunOutcome::NothingChecked);

        DriverFixture noTool;
        // The tool must not be found by its configured path, in the tools directory or through
        // PATH, so all three point to places that do not exist.
        noTool.params.ffmpeg = m_tmp.filePath(QStringLiteral("missing/ffmpeg"));
        noTool.params.ToolsDir = m_tmp.filePath(QStringLiteral("missing"));
        noTool.files.AddToList(m_src + QStringLiteral("/a.flac"));
        QSignalSpy notFound(&noTool.driver, &BatchDriver::ffmpegNotFound);
        const QString savedPath = qEnvironmentVariable("PATH");
        qputenv("PATH", QByteArray("/nonexistent"));
        const RunOutcome out = noTool.run();
        // PATH is shared by the whole process. It is restored before the comparisons, since a
        // failing one would return and leave the later tests without it.
        qputenv("PATH", savedPath.toLocal8Bit());
        QCOMPARE(out.reason, RunOutcome::NoFFmpeg);
        QCOMPARE(notFound.size(), 1);
        // The item was never begun, so its status is the one it had when it was added.
        QCOMPARE(noTool.status(0), QStringLiteral("Ready"));
    }

    void parameterErrorEndsTheRun()
    {
        DriverFixture fx;
        fx.files.AddToList(m_src + QStringLiteral("/a.flac"));
        fx.request.settings.BitrateMode = 0;
        // Not a number, so no command line can be built from it. The run ends with ParamsError
        // instead of counting a failed item and going on.
        fx.request.settings.AudioBitrate = QStringLiteral("fast");
        QCOMPARE(fx.run().reason, RunOutcome::ParamsError);
        // The item is marked before its parameters are worked out, and the error does not set the
        // status back.
        QCOMPARE(fx.status(0), QStringLiteral("Converting"));
        QVERIFY(!QFileInfo::exists(m_src + QStringLiteral("/a.mp3")));
    }
};

QTEST_GUILESS_MAIN(TestBatchDriver)
#include "tst_batchdriver.moc"
