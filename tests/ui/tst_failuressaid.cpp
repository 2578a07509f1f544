// What cannot be done is said: a preview that cannot play, an address nothing opens; and what
// was done is shown: each CUE track's status after a run, the progress window's one figure.
#include "UiFixture.h"

#include "common/Product.h"
#include "common/QX_Strings.h"
#include "preview/Preview.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormErrors.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// A player that cannot play: a reason on its error output, then a failing exit code.
QString failingPlayer(const QString &path, const QByteArray &reason, int exitCode)
{
    // The script prints a version banner on standard output, the reason on standard error, then
    // exits with the given code. The reason sits between single quotes for the shell, so brackets
    // and commas in it are harmless, but an apostrophe would end the quoting early. An empty
    // reason still prints a blank line.
    TestSupport::writeAll(path, "#!/bin/sh\necho 'ffplay version 6'\necho '" + reason +
                                    "' >&2\nexit " + QByteArray::number(exitCode) + "\n");
    // A newly written file has no execute permission, and without it the script could not be
    // started as a program. setPermissions replaces the whole set, so the existing bits are read
    // first and kept.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// Every test builds its own UiFixture and window, so settings, recorded dialogs and list rows do
// not carry over from one test to the next.
class TestFailuresSaid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewThatCannotPlaySaysWhy()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        const QByteArray reason = "SDL_OpenAudio (2 channels, 44100 Hz): No available audio device";
        // The player path has to be replaced before actPlay is triggered, or the preview would
        // start whatever player the settings name.
        w->params().ffplay = failingPlayer(fx.dir.filePath(QStringLiteral("ffplay")), reason, 1);
        w->files().AddToList(fx.flac(QStringLiteral("a.flac"), 1));
        QCoreApplication::processEvents();
        w->action(QStringLiteral("actPlay"))->trigger();
        // The player is a separate process, so its failure arrives later through the event loop;
        // QTRY_VERIFY keeps that loop running while it waits.
        QTRY_VERIFY(!w->statusBar()->currentMessage().isEmpty());
        // The comparison is exact, so it also shows that the banner from standard output is left
        // out and only the standard error text is quoted.
        QCOMPARE(w->statusBar()->currentMessage(),
                 ExpandMessage(w->strings().Main.PreviewFailed, QString::fromLatin1(reason)));
        QVERIFY(w->errorsWindow()->text().contains(QString::fromLatin1(reason)));
        QVERIFY(fx.dialogs->warnings.isEmpty()); // no box to click away
    }

    void previewThatEndsWellSaysNothing()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        w->params().ffplay = failingPlayer(fx.dir.filePath(QStringLiteral("ffplay")), "", 0);
        w->files().AddToList(fx.flac(QStringLiteral("a.flac"), 1));
        QCoreApplication::processEvents();
        // The spy is attached before the trigger so that a player that ends very quickly is still
        // counted.
        QSignalSpy finished(&w->preview(), &PreviewPlayer::finished);
        w->action(QStringLiteral("actPlay"))->trigger();
        // Waiting for the end gives the two checks below their meaning: before it, the status bar
        // and the errors window could be empty merely because nothing had happened yet.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
        QVERIFY(w->errorsWindow()->text().isEmpty());
    }

    void addressNothingOpensIsSaid_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("address");
        QTest::newRow("home page") << "actGoToHomePage" << Product::HomePage;
        QTest::newRow("Facebook") << "actGoToFacebook" << Product::FacebookPage;
        // The directory lies in the fixture's own folder and is not known when this table is
        // built, so the address stays empty and the last comparison is skipped for this row.
        QTest::newRow("directory of a file") << "actExploreDirectory" << QString();
    }
    void addressNothingOpensIsSaid()
    {
        QFETCH(QString, command);
        QFETCH(QString, address);
        UiFixture fx;
        auto w = fx.start();
        // The four bytes are only the FLAC signature. No audio is decoded here, so this test runs
        // without FFmpeg.
        TestSupport::writeAll(fx.music + QStringLiteral("/a.flac"), "fLaC");
        QVERIFY(w->files().AddToList(fx.music + QStringLiteral("/a.flac")));
        w->filesView()->selectRow(0);
        w->InitControls();
        fx.dialogs->urlsOpen = false;
        w->action(command)->trigger();
        QCOMPARE(fx.dialogs->opened.size(), 1);
        QCOMPARE(fx.dialogs->warnings.size(), 1);
        const QUrl url = fx.dialogs->opened.first();
        const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
        QCOMPARE(fx.dialogs->warnings.first(), ExpandMessage(w->strings().Main.OpenFailed, shown));
        if (!address.isEmpty())
            QCOMPARE(shown, address);
        // Opened, nothing is said.
        fx.dialogs->urlsOpen = true;
        // The list of warnings is never cleared, so a count still at 1 means the second trigger
        // added none.
        w->action(command)->trigger();
        QCOMPARE(fx.dialogs->warnings.size(), 1);
    }

    // The encoder panel's Info button opens the table of bitrates, or says why it cannot.
    void infoThatCannotOpenSaysWhy()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString table = w->params().AudioBitratesFile;
        QDir().mkpath(QFileInfo(table).absolutePath());
        // The table is written only when absent, so one already in place keeps its contents.
        if (!QFile::exists(table))
            QVERIFY(TestSupport::writeAll(table, "128 kbit/s\n"));
        auto *info = w->panel()->findChild<QToolButton *>(QStringLiteral("btnInfoAudioBitrates"));
        QVERIFY(info);
        QCOMPARE(info->text(), w->strings().Main.btnInfoAudioBitrates);
        fx.dialogs->urlsOpen = false;
        // click() does nothing on a disabled button, so the button is enabled first whatever state
        // the panel gave it.
        info->setEnabled(true);
        info->click();
        QCOMPARE(fx.dialogs->opened,
                 QList<QUrl>{QUrl::fromLocalFile(w->params().AudioBitratesFile)});
        QCOMPARE(fx.dialogs->warnings, QStringList{ExpandMessage(w->strings().Main.OpenFailed,
                                                                 w->params().AudioBitratesFile)});
    }

    void cueTracksShowTheirStatusAfterARun()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("tracks"));
        fx.writeIni(QStringLiteral("[MAIN]\r\nOutIn=0\r\nOutDir=%1\r\n").arg(out).toUtf8());
        auto w = fx.start();
        fx.flac(QStringLiteral("album.flac"), 4);
        const QString sheet = fx.music + QStringLiteral("/album.cue");
        // INDEX times are minutes:seconds:frames, so 00:01:00 is one second and the tracks start
        // at 0, 1 and 2 seconds.
        TestSupport::writeAll(sheet, "FILE \"album.flac\" WAVE\r\n"
                                     "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                                     "    INDEX 01 00:00:00\r\n"
                                     "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
                                     "    INDEX 01 00:01:00\r\n"
                                     "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n"
                                     "    INDEX 01 00:02:00\r\n");
        w->OpenCue(sheet);
        CueModel &cue = w->cueModel();
        QCOMPARE(cue.rowCount(), 3);
        QVERIFY(cue.index(0, CueModel::ColStatus).data().toString().isEmpty());
        // Row 1 is the second track. Leaving it out of the run shows that a status is set per
        // track and not for the whole sheet.
        cue.setChecked(1, false);
        w->action(QStringLiteral("actConvert"))->trigger();
        // This wait relies on converting() being true already when trigger() returns; otherwise it
        // would pass before the run began.
        QTRY_VERIFY(!w->converting());
        const QString done = cue.index(0, CueModel::ColStatus).data().toString();
        QVERIFY2(done == w->strings().Main.Done, qPrintable(done));
        QVERIFY(cue.index(1, CueModel::ColStatus).data().toString().isEmpty()); // not converted
        QCOMPARE(cue.index(2, CueModel::ColStatus).data().toString(), done);
        // A second run into the same names says what it did with them; a new reading clears.
        w->action(QStringLiteral("actConvert"))->trigger();
        QTRY_VERIFY(!w->converting());
        // The first run's files are still in the output directory, so this track meets an existing
        // name. The check asks only for a status other than Done, not for its wording.
        QVERIFY(cue.index(0, CueModel::ColStatus).data().toString() != done);
        w->OpenCue(sheet);
        QVERIFY(cue.index(0, CueModel::ColStatus).data().toString().isEmpty());
    }

    // The time line in one format; the two bars begin at one edge.
    void progressWindowAgreesWithItself()
    {
        ProgressView view;
        view.position = 83;
        view.timeLabel = QStringLiteral("00:01:23.45 / 00:03:25");
        // 83 seconds is 00:01:23 and 205 seconds is 00:03:25; the .45 of the text that was read is
        // dropped.
        QCOMPARE(ProgressTimeLabel(view, 205), QStringLiteral("00:01:23 / 00:03:25"));
        view.position = 0;
        // timeLabel still holds the old time, so a result of zero proves that the label is worked
        // out from position.
        QCOMPARE(ProgressTimeLabel(view, 205), QStringLiteral("00:00:00 / 00:03:25"));
        view.position = 83;
        QCOMPARE(ProgressTimeLabel(view, 0), view.timeLabel); // no length known: as read

        UiFixture fx;
        auto w = fx.start();
        FormProgress *p = w->progressWindow();
        // Three items of length 10. Position 2 below is 20 percent of one item but under 7 percent
        // of all 30, so a figure for the whole run would fail the check.
        p->runStarted(3, 2, {10, 10, 10});
        p->show();
        p->itemStarted(1, QStringLiteral("/a.flac"));
        p->jobStarted(1);
        ProgressView v;
        v.position = 2;
        v.percent = 20;
        v.statusText = QStringLiteral("Converting file: 1 / 3  ::::  Complete: 20 %");
        p->jobProgress(1, v, 10);
        QCOMPARE(p->percent(), 20);
        QVERIFY(p->statusText().endsWith(QStringLiteral(" 20 %")));
        auto *bar = p->findChild<QProgressBar *>(QStringLiteral("pbFile"));
        QCOMPARE(bar->text(), QStringLiteral("20 %")); // the bar says what the status line says
        auto *file = p->findChild<QProgressBar *>(QStringLiteral("pbFile"));
        auto *overall = p->findChild<QProgressBar *>(QStringLiteral("pbOverall"));
        QTRY_VERIFY(overall->isVisible());
        // Both edges are mapped into the window's coordinates, because x() alone is relative to
        // each bar's own parent.
        QCOMPARE(file->mapTo(p, QPoint(0, 0)).x(), overall->mapTo(p, QPoint(0, 0)).x());
        QCOMPARE(file->mapTo(p, QPoint(file->width(), 0)).x(),
                 overall->mapTo(p, QPoint(overall->width(), 0)).x());
    }
};

QTEST_MAIN(TestFailuresSaid)
#include "tst_failuressaid.moc"
