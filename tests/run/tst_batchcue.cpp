// CUE runs and script export of the conversion run, end to end with the real ffmpeg.
#include "DriverFixture.h"

#include "common/TextFile.h"
#include "cue/CUEFiles.h"
#include "mediainfo/Probe.h"

#include <QtTest>

// Each slot builds its inputs in a directory of its own below m_tmp and runs a fresh
// DriverFixture, so neither outputs nor settings of one run reach another.
class TestBatchCue : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files of earlier slots and rows are still there when
    // later ones run.
    QTemporaryDir m_tmp;

    // A 6-second album image cut into three tracks of 2 s.
    QString makeAlbum(const QString &dir)
    {
        // An empty return means the image could not be made. The third track has no end in the
        // sheet, so it runs to the end of the 6 s image.
        QDir().mkpath(dir);
        if (!TestSupport::makeFlac(dir + QStringLiteral("/album.flac"), 6.0))
            return {};
        const QString sheet = dir + QStringLiteral("/album.cue");
        // INDEX times are minutes, seconds and frames, so 00:02:00 is 2 s. Only track 1 has a
        // performer of its own; the others must fall back to the disc's. The titles carry ':', '/'
        // and '?' to show how such characters end up in file names.
        TestSupport::writeAll(sheet, "PERFORMER \"The Band\"\r\n"
                                     "TITLE \"Live: Best/Of\"\r\n"
                                     "REM GENRE Rock\r\n"
                                     "REM DATE 1999\r\n"
                                     "SONGWRITER \"Writer\"\r\n"
                                     "FILE \"album.flac\" WAVE\r\n"
                                     "  TRACK 01 AUDIO\r\n"
                                     "    TITLE \"First\"\r\n"
                                     "    PERFORMER \"Singer A\"\r\n"
                                     "    INDEX 01 00:00:00\r\n"
                                     "  TRACK 02 AUDIO\r\n"
                                     "    TITLE \"Second?\"\r\n"
                                     "    INDEX 01 00:02:00\r\n"
                                     "  TRACK 03 AUDIO\r\n"
                                     "    TITLE \"Third\"\r\n"
                                     "    INDEX 01 00:04:00\r\n");
        return sheet;
    }

    // Sets the mask the expected names below are written for: track 1 becomes "01. Singer A -
    // First", with the number padded to two digits.
    void openSheet(DriverFixture &fx, const QString &sheet)
    {
        fx.openSheet(sheet);
        fx.request.cueMask = QStringLiteral("<NO>. <ARTIST> - <TITLE>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When a check in initTestCase fails, Qt Test runs none of the test slots, so they can
        // rely on m_tmp being usable.
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
    }

    void cutsTracksWithNamesTagsAndPlaylist_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("serial") << 1;
        QTest::newRow("two jobs") << 2;
    }

    void cutsTracksWithNamesTagsAndPlaylist()
    {
        QFETCH(int, jobs);
        // One directory per row: in a shared one the second row would meet the first row's MP3
        // files, and the policy for existing outputs would decide their names.
        const QString dir = m_tmp.filePath(QStringLiteral("cue%1").arg(jobs));
        const QString sheet = makeAlbum(dir);
        QVERIFY(!sheet.isEmpty());
        DriverFixture fx;
        openSheet(fx, sheet);
        // Checked before the run, so that a sheet read wrongly shows here and not as a missing
        // output.
        QCOMPARE(fx.cue.rowCount(), 3);
        fx.request.jobLimit = jobs;

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);
        // Tracks 2 and 3 take the disc's performer, and the '?' of "Second?" becomes '_'.
        const QStringList names{QStringLiteral("01. Singer A - First.mp3"),
                                QStringLiteral("02. The Band - Second_.mp3"),
                                QStringLiteral("03. The Band - Third.mp3")};
        for (const QString &n : names) {
            const QString path = dir + QLatin1Char('/') + n;
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            const TVideoFileInfo info = GetVideoFileInfo(path, TestSupport::ffmpeg());
            // Duration is in milliseconds. An MP3 holds whole frames plus encoder padding, so a 2
            // s cut is not exactly 2000; 2050 passes, 2150 does not.
            QVERIFY2(qAbs(info.Duration - 2000.0) < 150.0, qPrintable(info.DurationStr));
        }
        // Track 2 shows the fallback to the disc's data best. Its tags keep the text as the sheet
        // has it, with the ':' and '/' that the playlist's file name cannot keep.
        const QString second = dir + QLatin1Char('/') + names.at(1);
        QCOMPARE(id3Frame(second, "TRCK"), QStringLiteral("2/3"));
        QCOMPARE(id3Frame(second, "TALB"), QStringLiteral("Live: Best/Of"));
        QCOMPARE(id3Frame(second, "TPE1"), QStringLiteral("The Band"));
        QCOMPARE(id3Frame(second, "TEXT"), QStringLiteral("Writer"));
        QCOMPARE(id3Frame(second, "TDRC"), QStringLiteral("1999"));  // TagLib reads TYER as TDRC

        const QString m3u = dir + QStringLiteral("/Live_ Best_Of.m3u");
        QCOMPARE(out.playlist, m3u);
        // The playlist holds full paths in UTF-8, with CR LF after the last line too. The order is
        // that of the sheet, also when two jobs finish in another order.
        QByteArray expected;
        for (const QString &n : names)
            expected += (dir + QLatin1Char('/') + n).toUtf8() + "\r\n";
        QCOMPARE(TestSupport::readAll(m3u), expected);
    }

    void editedDiscTitleReachesTagsAndPlaylist()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("edited"));
        const QString sheet = makeAlbum(dir);
        DriverFixture fx;
        openSheet(fx, sheet);
        // Changed after the sheet is opened, so the edit must win over the sheet's TITLE in both
        // the album tag and the playlist's name.
        fx.cue.setTitle(QStringLiteral("Edited"));
        fx.cue.setChecked(0, false);
        fx.cue.setChecked(1, false);
        // This comparison also does the run; the checks after it read its files. The one checked
        // track keeps its sheet number 03 and is not renumbered to 01.
        QCOMPARE(fx.run().playlist, dir + QStringLiteral("/Edited.m3u"));
        QCOMPARE(id3Frame(dir + QStringLiteral("/03. The Band - Third.mp3"), "TALB"),
                 QStringLiteral("Edited"));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/01. Singer A - First.mp3")));
    }

    void wavOutputWritesAnEmptyPlaylist()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("wav"));
        const QString sheet = makeAlbum(dir);
        DriverFixture fx;
        openSheet(fx, sheet);
        fx.request.settings.OutputFormat = 1;
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY(QFileInfo(dir + QStringLiteral("/01. Singer A - First.wav")).size() > 0);
        // QFileInfo::size() is 0 for a missing file too, so only the existence check proves that
        // an empty playlist was written.
        QVERIFY(QFileInfo::exists(out.playlist));
        QCOMPARE(QFileInfo(out.playlist).size(), 0);
    }

    void scriptsForThreeItemsOneSkipped_data()
    {
        QTest::addColumn<QString>("scriptName");
        QTest::newRow("batch") << "job.bat";
        QTest::newRow("shell") << "job.sh";
    }

    void scriptsForThreeItemsOneSkipped()
    {
        QFETCH(QString, scriptName);
        const QString dir = m_tmp.filePath(QStringLiteral("script_") + scriptName);
        QDir().mkpath(dir);
        // Quotes, $, %, backquotes, ';', '&' and '|' mean something to a shell or to a batch file.
        // A script that quotes them badly would name other files or run other commands.
        const QStringList stems{QStringLiteral("it's a $HOME song"), QStringLiteral("b \"quoted\""),
                                QStringLiteral("100% `x`; & |")};
        DriverFixture fx;
        for (const QString &s : stems) {
            QVERIFY(TestSupport::makeFlac(dir + QLatin1Char('/') + s + QStringLiteral(".flac"), 1.0));
            QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + s + QStringLiteral(".flac")));
        }
        // The middle item's output is already there and policy 2 skips it, so the script must go
        // from file 1 straight to file 3.
        const QString skipped = dir + QLatin1Char('/') + stems.at(1) + QStringLiteral(".mp3");
        QVERIFY(TestSupport::writeAll(skipped, "HERE"));
        fx.request.settings.OutputExists = 2;
        fx.request.batMode = true;
        fx.request.batFileName = dir + QLatin1Char('/') + scriptName;
        fx.request.batDialect = BatchScript::dialectForFileName(scriptName);

        const RunOutcome out = fx.run();
        QCOMPARE(out.scriptFile, fx.request.batFileName);
        QCOMPARE(fx.status(0), QStringLiteral("Ready"));  // a script run writes no status
        // The run only writes the script; nothing is converted until the script itself is run.
        QVERIFY(!QFileInfo::exists(dir + QLatin1Char('/') + stems.at(0) + QStringLiteral(".mp3")));

        const QByteArray bytes = TestSupport::readAll(fx.request.batFileName);
        const QString slashes = QLatin1Char(' ') + QString(93, QLatin1Char('/'));
        const QString ff = TestSupport::ffmpeg();
        const auto in = [&](int i) -> QString { return dir + QLatin1Char('/') + stems.at(i) + QStringLiteral(".flac"); };
        const auto outp = [&](int i) -> QString { return dir + QLatin1Char('/') + stems.at(i) + QStringLiteral(".mp3"); };
        if (scriptName.endsWith(QLatin1String(".bat"))) {
            // A literal percent sign is doubled in a batch file, so "100% `x`" becomes "100%%
            // `x`". The reference to the ffmpeg variable must stay single: it is parked as "@@"
            // while the others are doubled, then put back.
            const auto cmd = [&](int i) -> QString {
                QString l = QStringLiteral("%ffmpeg% -y  -i \"") + in(i) +
                            QStringLiteral("\" -vn -sn -c:a libmp3lame -q:a 2  \"") + outp(i) +
                            QLatin1Char('"');
                return l.replace(QStringLiteral("%ffmpeg%"), QStringLiteral("@@"))
                    .replace(QLatin1Char('%'), QStringLiteral("%%"))
                    .replace(QStringLiteral("@@"), QStringLiteral("%ffmpeg%"));
            };
            const QStringList lines{QStringLiteral("@echo off"),
                                    QStringLiteral("set ffmpeg=\"") + ff + QLatin1Char('"'),
                                    QStringLiteral("rem //////// file 1") + slashes, cmd(0),
                                    QStringLiteral("rem //////// file 3") + slashes, cmd(2),
                                    QString(), QStringLiteral("pause")};
            // The batch file is compared byte for byte and not run; only the shell script below is
            // executed.
            QCOMPARE(bytes, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
            return;
        }
        QVERIFY(bytes.startsWith("#!/bin/sh\n"));
        QCOMPARE(bytes.count("# //////// file "), 2);
        QVERIFY(bytes.contains("# //////// file 3"));
        QVERIFY(QFileInfo(fx.request.batFileName).isExecutable());
        // The script itself converts the two items; no name changes what it does.
        QByteArray output;
        QCOMPARE(TestSupport::run(QStringLiteral("/bin/sh"), {fx.request.batFileName}, &output), 0);
        QVERIFY2(QFileInfo(outp(0)).size() > 1000, output.constData());
        QVERIFY(QFileInfo(outp(2)).size() > 1000);
        QCOMPARE(TestSupport::readAll(skipped), QByteArray("HERE"));
        // Three sources, two new MP3 files, the kept one and the script make 7. An eighth file
        // would mean that the shell took part of a name for something else.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3 + 2 + 1 + 1);
    }
};

// Gives the test a QCoreApplication without needing a display. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBatchCue)
#include "tst_batchcue.moc"
