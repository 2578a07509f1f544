// The main window driven through its commands and models on the offscreen platform.
#include "UiFixture.h"
#include "ui/Mnemonics.h"

#include "common/QX_FileSystem.h"
#include "engine/EncodingParams.h"
#include "engine/ErrorLog.h"
#include "profiles/Profiles.h"
#include "ui/CollapsiblePanel.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormCmdLine.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"
#include "ui/ProfilePicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

namespace {

// Lists the entries of dir whose name contains ".part", hidden ones included, so a temporary file
// under a dot name is found too. A folder that does not exist also gives an empty list, so an
// empty result alone does not prove that a run wrote there.
QStringList partFiles(const QString &dir)
{
    QStringList out;
    for (const QString &e : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (e.contains(QLatin1String(".part")))
            out << e;
    return out;
}

// Takes the names in row order, so a comparison with the joined list checks the sorting as well as
// the content.
QStringList fileNames(const FileListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.rec(row).FileName;
    return names;
}

} // namespace

// Each slot builds its own UiFixture and window, so settings and files do not pass from one test
// to the next; PATH and the application palette belong to the whole process and are put back by
// the slots that change them. Triggering actConvert returns only after the run has ended, so the
// checks behind it need no waiting. What has to be seen during a run is collected in a lambda
// connected to a driver signal before the trigger.
class TestFormMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpOrder()
    {
        // The last-session profile, then the settings file, then the command line.
        UiFixture fx;
        // The last session's profile is profiles/__Last.ini below appDir. AudioBitrateMode=1
        // stands only here, so finding it after start shows that a later profile is laid over this
        // one and does not replace it whole.
        QDir().mkpath(fx.appDir + QStringLiteral("/profiles"));
        TestSupport::writeAll(fx.appDir + QStringLiteral("/profiles/__Last.ini"),
                              "[AUDIO]\r\nOutputFormat=WAV\r\nVolume=50\r\nAudioBitrateMode=1\r\n");
        // Names format and volume but no bitrate mode: the first two must win over __Last.ini, the
        // third must be left alone.
        TestSupport::writeAll(fx.dir.filePath(QStringLiteral("Loud.ini")),
                              "[AUDIO]\r\nOutputFormat=MP3\r\nVolume=150\r\n");
        // Two existing files with different names, so the path found after start tells which
        // source set it. Nothing is converted here, so their content does not matter.
        const QString fakeA = fx.dir.filePath(QStringLiteral("ffmpeg-a"));
        const QString fakeB = fx.dir.filePath(QStringLiteral("ffmpeg-b"));
        TestSupport::writeAll(fakeA, "x");
        TestSupport::writeAll(fakeB, "x");
        fx.writeIni("[MAIN]\r\ncbOutputExists=2\r\nOutIn=0\r\nOutDir=/from/settings\r\nffmpeg=" +
                    QFile::encodeName(fakeA) + "\r\n");
        // The settings file has to be written by now, since it is read while the window starts.
        auto w =
            fx.start({QStringLiteral("-PROFILE=") + fx.dir.filePath(QStringLiteral("Loud.ini")),
                      QStringLiteral("-FFMPEG=") + fakeB});
        const EncoderSettings s = w->panel()->settings();
        QCOMPARE(s.OutputFormat, 0); // the switch's profile over the last session's
        QCOMPARE(s.Volume, 150);
        QCOMPARE(s.BitrateMode, 1);  // the last session's where the switch is silent
        QCOMPARE(s.OutputExists, 2); // the settings file's
        // OutIn=0 turns off output beside the source, which is what gives OutDir its effect.
        QVERIFY(!s.OutDirIsInDir);
        QCOMPARE(s.OutDir, QStringLiteral("/from/settings"));
        QCOMPARE(w->params().ffmpeg, fakeB); // the switch over the settings file
        // The profile list shows the fixed entries with the last session selected.
        QCOMPARE(w->panel()->profilePicker()->count(), 2);
        QCOMPARE(w->panel()->profilePicker()->currentIndex(), 0);
    }

    void drops_data()
    {
        // The column names and types must match the QFETCH lines in drops(), or the fetch fails at
        // run time.
        QTest::addColumn<bool>("acceptDirectories");
        QTest::addColumn<QString>("dropped");  // names relative to the music folder, "|" between
        QTest::addColumn<QString>("expected"); // file names in the list, "|" between
        // The number of rows expected in the track list of the CUE page.
        QTest::addColumn<int>("tracks");
        // b.flac is dropped before a.flac and yet listed after it, and notes.txt leaves no row.
        QTest::newRow("files, sorted, others refused") << true << "b.flac|a.flac|notes.txt"
                                                       << "a.flac|b.flac" << 0;
        QTest::newRow("folder searched") << true << "album"
                                         << "x.flac|y.flac" << 0;
        QTest::newRow("folder ignored when not accepted") << false << "album"
                                                          << "" << 0;
        // The list file itself gets no row; the two paths written in it do.
        QTest::newRow("list file appends its files") << true << "list.lst"
                                                     << "a.flac|b.flac" << 0;
        // a.flac comes before the sheet and is added, the sheet's TRACK 01 and TRACK 02 give the
        // 2, and z.flac behind it does not reach the list.
        QTest::newRow("sheet among files: later files not handled")
            << true << "a.flac|image.cue|z.flac"
            << "a.flac" << 2;
    }

    void drops()
    {
        QFETCH(bool, acceptDirectories);
        QFETCH(QString, dropped);
        QFETCH(QString, expected);
        QFETCH(int, tracks);
        UiFixture fx;
        // Written before fx.start(), because the window takes the setting from the file when it
        // starts.
        fx.writeIni(acceptDirectories ? "[MAIN]\r\nDragAcceptDirectories=1\r\n"
                                      : "[MAIN]\r\nDragAcceptDirectories=0\r\n");
        QVERIFY(QDir().mkpath(fx.music + QStringLiteral("/album")));
        // The four bytes are the marker a FLAC stream begins with. They are enough for listing,
        // and nothing is decoded in this test. image.flac is there because image.cue names it.
        for (const char *n : {"a.flac", "b.flac", "z.flac", "album/x.flac", "album/y.flac",
                              "notes.txt", "image.flac"})
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(n), "fLaC");
        // One absolute path to a line, in the file system's encoding and with CRLF ends, so the
        // reader has to strip the carriage return to find the files.
        TestSupport::writeAll(fx.music + QStringLiteral("/list.lst"),
                              QFile::encodeName(fx.music + QStringLiteral("/a.flac\r\n") +
                                                fx.music + QStringLiteral("/b.flac\r\n")));
        // CUE times are minutes:seconds:frames, so the second track starts at one minute.
        TestSupport::writeAll(fx.music + QStringLiteral("/image.cue"),
                              "FILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                              "TRACK 02 AUDIO\r\nINDEX 01 01:00:00\r\n");
        auto w = fx.start();
        QStringList paths;
        for (const QString &n : dropped.split(QLatin1Char('|')))
            paths << fx.music + QLatin1Char('/') + n;

        // Through the window's own drop handling, as the desktop delivers it.
        const DropAnswer answer = dropOnWindow(w.get(), paths);
        // Both answers are expected in every row, also for the folder that is not accepted: the
        // window takes that drop and adds nothing from it.
        QVERIFY(answer.dragTaken);
        QVERIFY(answer.dropTaken);

        // Compares content and order in one string, for instance "a.flac|b.flac".
        QCOMPARE(fileNames(w->files()).join(QLatin1Char('|')), expected);
        QCOMPARE(w->cueModel().rowCount(), tracks);
        // The numbers follow the rows.
        for (int row = 0; row < w->files().rowCount(); ++row)
            QCOMPARE(w->files().caption(row), QString::number(row + 1));
    }

    void conversionFromTheWindow_data()
    {
        // With two jobs the files may finish in either order, so the test compares the sequence of
        // inputs only for one job.
        QTest::addColumn<int>("jobs");
        QTest::newRow("one job") << 1;
        QTest::newRow("two jobs") << 2;
    }

    void conversionFromTheWindow()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(int, jobs);
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("out"));
        // The number fills %1 first and the path fills %2 last, so a percent sign in the path is
        // not taken for another place marker.
        fx.writeIni(QStringLiteral("[MAIN]\r\nJobs=%1\r\nOutIn=0\r\nOutDir=%2\r\n")
                        .arg(jobs)
                        .arg(out)
                        .toUtf8());
        auto w = fx.start();
        for (const char *n : {"one.flac", "two.flac", "three.flac"})
            QVERIFY(w->files().AddToList(fx.flac(QLatin1String(n), 3)));

        // What the window shows while the run goes on.
        QStringList duringRun;
        QStringList inputsShown;
        // The lambda reads the window at the moment a file finishes, while the run is still going.
        // The flags go through arg() as numbers, so a disabled command reads 0, as in "1 add=0
        // convert=0 list=0 panel=0".
        connect(&w->driver(), &BatchDriver::itemFinished, w.get(), [&](int no) {
            duringRun << QStringLiteral("%1 add=%2 convert=%3 list=%4 panel=%5")
                             .arg(no)
                             .arg(w->action(QStringLiteral("actAddFiles"))->isEnabled())
                             .arg(w->action(QStringLiteral("actConvert"))->isEnabled())
                             .arg(w->filesView()->isEnabled())
                             .arg(w->panel()->isEnabled());
            inputsShown << ExtractFileName(w->progressWindow()->inputText());
        });
        // A spy records only what is emitted after it was made, so it has to stand before the
        // trigger.
        QSignalSpy shown(&w->driver(), &BatchDriver::progressWindowRequested);
        // A disabled QAction ignores trigger(), so without this turn of the event loop the run
        // would not begin.
        QCoreApplication::processEvents(); // the commands follow the new rows
        w->action(QStringLiteral("actConvert"))->trigger();

        // The progress window is asked for once for the run, not once for each of the three files.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(duringRun.size(), 3);
        // Only the end of the line is compared, since the number in front depends on which file
        // finished.
        for (const QString &line : duringRun)
            QVERIFY2(line.endsWith(QLatin1String("add=0 convert=0 list=0 panel=0")),
                     qPrintable(line));
        if (jobs == 1)
            QCOMPARE(inputsShown, (QStringList{"one.flac", "two.flac", "three.flac"}));
        // From here on the state after the run: the commands and the panel that were disabled must
        // be usable again.
        QVERIFY(w->action(QStringLiteral("actAddFiles"))->isEnabled());
        QVERIFY(w->action(QStringLiteral("actConvert"))->isEnabled());
        QVERIFY(w->panel()->isEnabled());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(w->files().rec(row).Status, QStringLiteral("Done"));
        for (const char *n : {"one.mp3", "two.mp3", "three.mp3"})
            QVERIFY(FileSizeOf(out + QLatin1Char('/') + QLatin1String(n)) > 0);
        // Means something only after the check above, which has shown that the run did write into
        // this folder.
        QVERIFY(partFiles(out).isEmpty());
        // The window's fields after the run; "Close after conversion" hid it.
        QCOMPARE(w->progressWindow()->percent(), 100);
        QCOMPARE(w->progressWindow()->statusText(), QStringLiteral("Done"));
        QCOMPARE(w->progressWindow()->abortButton()->text(), QStringLiteral("Close"));
        QVERIFY(!w->progressWindow()->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Ternwick FLAC to MP3 Converter 1.1"));
        QVERIFY(!w->errorsWindow()->isVisible());
    }

    // Aborts the first of two files from inside the run, then checks that neither a finished nor a
    // partial output stays and that the second file is not started.
    void abortLeavesNoPartialFile()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("out"));
        // One job, so that next.flac is still waiting when the abort comes.
        fx.writeIni(
            QStringLiteral("[MAIN]\r\nJobs=1\r\nOutIn=0\r\nOutDir=%1\r\n").arg(out).toUtf8());
        auto w = fx.start();
        // Much longer than the second file, so that progress is reported while there is still
        // encoding left to abort.
        QVERIFY(w->files().AddToList(fx.flac(QStringLiteral("long.flac"), 600)));
        QVERIFY(w->files().AddToList(fx.flac(QStringLiteral("next.flac"), 2)));
        bool clicked = false;
        // Progress can be reported many times, so the flag limits the abort to a single click. The
        // click happens inside the driver's own signal, that is, while the driver is at work.
        connect(&w->driver(), &BatchDriver::jobProgress, w.get(), [&] {
            if (!clicked) {
                clicked = true;
                w->progressWindow()->abortButton()->click();
            }
        });
        QCoreApplication::processEvents(); // the commands follow the new rows
        w->action(QStringLiteral("actConvert"))->trigger();
        // Without this a run that never reported progress would fail further down with a
        // misleading message.
        QVERIFY(clicked);
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Aborted"));
        QCOMPARE(w->files().rec(1).Status, QStringLiteral("Ready")); // the walk stopped
        // Neither the final name nor a ".part" name may remain.
        QVERIFY(!QFile::exists(out + QStringLiteral("/long.mp3")));
        QVERIFY(partFiles(out).isEmpty());
        // An abort by the user is not logged as an error, so the error window stays closed.
        QVERIFY(!w->errorsWindow()->isVisible());
    }

    // Needs no real FFmpeg: a small shell script takes its place and fails in a known way.
    void failedJobOpensTheErrorWindow()
    {
        UiFixture fx;
        const QString fake = fx.dir.filePath(QStringLiteral("ffmpeg.sh"));
        // With two arguments or fewer the script fails without a word; with more, as in a
        // conversion, it prints the message and then exits with 1. The text looked for below can
        // therefore come only from a call with a longer argument list.
        TestSupport::writeAll(
            fake, "#!/bin/sh\n[ \"$#\" -le 2 ] && exit 1\necho \"Unknown encoder\"\nexit 1\n");
        // The script has to be executable for its owner, or it could not be started and the
        // failure would be of another kind.
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto w = fx.start({QStringLiteral("-FFMPEG=") + fake});
        TestSupport::writeAll(fx.music + QStringLiteral("/bad.flac"), "fLaC");
        QVERIFY(w->files().AddToList(fx.music + QStringLiteral("/bad.flac")));
        QCoreApplication::processEvents(); // the commands follow the new rows
        w->action(QStringLiteral("actConvert"))->trigger();
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Error (1)"));
        QVERIFY(w->errorsWindow()->isVisible());
        QCOMPARE(w->errorsWindow()->windowTitle(), QStringLiteral("Errors (1)"));
        // The record starts the log with its number and carries the encoder's own output, which is
        // how the user learns the cause.
        QVERIFY(w->errorsWindow()->text().startsWith(QLatin1String("Error # 1\n")));
        QVERIFY(w->errorsWindow()->text().contains(QLatin1String("Unknown encoder")));
        // The failure is shown without a modal dialog, so nothing has to be answered before work
        // goes on.
        QCOMPARE(fx.dialogs->modalRuns, 0);
    }

    void missingFFmpegIsReportedAndNothingRuns()
    {
        UiFixture fx;
        auto w = fx.start();
        // Changed after the start, directly in the parameters. Together with the PATH below it
        // leaves no place where an encoder could be found.
        w->params().ffmpeg = QStringLiteral("/nonexistent/ffmpeg");
        qputenv("PATH", QByteArray("/nonexistent"));
        TestSupport::writeAll(fx.music + QStringLiteral("/a.flac"), "fLaC");
        QVERIFY(w->files().AddToList(fx.music + QStringLiteral("/a.flac")));
        QCoreApplication::processEvents(); // the commands follow the new rows
        w->action(QStringLiteral("actConvert"))->trigger();
        // Stands ahead of the checks: a failing QCOMPARE leaves the slot at once, and the slots
        // after it would then run with a PATH that leads nowhere.
        qputenv("PATH", QByteArray("/usr/local/bin:/usr/bin:/bin"));
        // One warning for the whole attempt, not one for each file.
        QCOMPARE(fx.dialogs->warnings.size(), 1);
        QVERIFY(fx.dialogs->warnings.first().startsWith(
            QLatin1String("Could not find FFmpeg encoder!")));
        QVERIFY(fx.dialogs->warnings.first().contains(
            QLatin1String("Ternwick_FLAC_to_MP3_Converter_PORTABLE.zip")));
        // The row keeps the status it had before the attempt and the command stays enabled, so the
        // user can try again once an encoder is there.
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Ready"));
        QVERIFY(w->action(QStringLiteral("actConvert"))->isEnabled());
    }

    void commandLineWindowShowsTheSelectedRow()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        // A name with a space, an apostrophe and double quotes, so that the comparison below
        // covers how such a path is shown.
        const QString a = fx.flac(QStringLiteral("it's a \"song\".flac"));
        const QString b = fx.flac(QStringLiteral("b.flac"));
        QVERIFY(w->files().AddToList(a));
        QVERIFY(w->files().AddToList(b));
        w->filesView()->selectRow(0);
        w->action(QStringLiteral("actShowCmdLine"))->trigger();
        QVERIFY(w->cmdLineWindow()->isVisible());
        // Asks for the path the program itself resolves, so the expected text holds wherever
        // FFmpeg is installed.
        const QString ffmpeg = GetFFmpegPath(w->params());
        // The whole text is compared, double spaces included. The output appears as a fixed
        // placeholder, not as the path a conversion would write.
        QCOMPARE(w->cmdLineWindow()->commandText(),
                 QLatin1Char('"') + ffmpeg + QStringLiteral("\" -y  -i \"") + a +
                     QStringLiteral("\" -vn -sn -c:a libmp3lame -q:a 2  \"<output_file.mp3>\""));
        // A new selection refreshes the visible window; F2 again hides it.
        w->filesView()->selectRow(1);
        // No command is triggered in between: the change of selection alone must bring the new
        // path into the window.
        QVERIFY(w->cmdLineWindow()->commandText().contains(b));
        w->action(QStringLiteral("actShowCmdLine"))->trigger();
        QVERIFY(!w->cmdLineWindow()->isVisible());
    }

    // A name typed without extension takes it from the chosen filter, and the extension decides
    // the dialect. A typed extension wins over the filter: run.bat stays a batch file under the
    // shell filter.
    void saveScriptPicksTheDialect_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("shell filter, no extension") << "job"
                                                    << "Shell scripts (*.sh)"
                                                    << "job.sh"
                                                    << "#!/bin/sh";
        QTest::newRow("batch filter, no extension") << "job"
                                                    << "Batch files (*.bat)"
                                                    << "job.bat"
                                                    << "@echo off";
        QTest::newRow("extension decides") << "run.bat"
                                           << "Shell scripts (*.sh)"
                                           << "run.bat"
                                           << "@echo off";
    }

    void saveScriptPicksTheDialect()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, answer);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, firstLine);
        UiFixture fx;
        auto w = fx.start();
        const QString a = fx.flac(QStringLiteral("a.flac"));
        w->files().AddToList(a);
        QCoreApplication::processEvents();
        // The answers are queued before the command runs, since the fixture's dialogs reply from
        // these lists in place of a user. Name and filter belong together, one of each for the
        // single dialog expected.
        fx.dialogs->saveAnswers << fx.dir.filePath(answer);
        fx.dialogs->saveFilterAnswers << filter;
        w->action(QStringLiteral("actSaveBAT"))->trigger();
        // The platform's own dialect is offered first; the dialog starts where the file lies.
        QCOMPARE(fx.dialogs->asked.size(), 1);
        // The filter string is made of pairs, label|pattern. The bar at the end of the compared
        // part shows that another pair follows the shell one.
        QVERIFY(fx.dialogs->asked.first().filter.startsWith(
            QLatin1String("Shell scripts (*.SH)|*.sh|")));
        QCOMPARE(fx.dialogs->asked.first().directory, fx.music);
        // Read under the name with the extension, so a script saved under the bare answer would
        // fail here.
        const QByteArray script = TestSupport::readAll(fx.dir.filePath(written));
        QVERIFY2(script.startsWith(firstLine.toUtf8()), script.constData());
        // The source path must be in the script byte for byte, in the file system's encoding.
        QVERIFY(script.contains(QFile::encodeName(a)));
        // No job ran, no status was written, the progress window stayed hidden.
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Ready"));
        QVERIFY(!QFile::exists(fx.music + QStringLiteral("/a.mp3")));
    }

    // "Save job list..." stands beside the script export and writes the run as job lines.
    void saveJobListFromTheFileMenu()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        // Found by object name, which does not depend on the language or wording of the menu
        // title.
        const QMenu *file = w->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        const QList<QAction *> entries = file->actions();
        const qsizetype script = entries.indexOf(w->action(QStringLiteral("actSaveBAT")));
        // indexOf gives -1 for a missing action, and the next line would then compare the first
        // entry of the menu. value() in turn gives a null pointer past the end, so a script entry
        // in last place fails the comparison without a crash.
        QVERIFY(script >= 0);
        QCOMPARE(entries.value(script + 1), w->action(QStringLiteral("actSaveJobs")));
        QCOMPARE(WithoutMnemonic(w->action(QStringLiteral("actSaveJobs"))->text()),
                 QStringLiteral("Save job list..."));
        QVERIFY(!w->action(QStringLiteral("actSaveJobs"))->isEnabled()); // nothing checked

        const QString a = fx.flac(QStringLiteral("it's a.flac"));
        w->files().AddToList(a);
        QCoreApplication::processEvents();
        QVERIFY(w->action(QStringLiteral("actSaveJobs"))->isEnabled());
        // No extension is given; the file is read back as jobs.txt below, so the command has to
        // add it.
        fx.dialogs->saveAnswers << fx.dir.filePath(QStringLiteral("jobs"));
        w->action(QStringLiteral("actSaveJobs"))->trigger();
        QCOMPARE(fx.dialogs->asked.size(), 1);
        QCOMPARE(fx.dialogs->asked.first().filter, QStringLiteral("Job lists (*.TXT)|*.txt"));
        const QList<QByteArray> lines =
            TestSupport::readAll(fx.dir.filePath(QStringLiteral("jobs.txt"))).split('\n');
        QCOMPARE(lines.size(), 3); // the comment, one job, the end of the last line
        QVERIFY(lines.at(0).startsWith("# Ternwick FLAC to MP3 Converter 1.1 "));
        // The line is a complete call of the command line program, with profile and format written
        // out at its start.
        QVERIFY2(lines.at(1).startsWith("kelvarn-cli '-PROFILE=DEFAULT' '-FORMAT=MP3' "),
                 lines.at(1).constData());
        // Inside single quotes a shell knows no escape, so an apostrophe closes the quotes,
        // follows as \' and opens them again: it's a.flac becomes 'it'\''s a.flac'. The space in
        // front makes sure that the path is an argument of its own at the end of the line.
        const QByteArray quoted = " '" + QFile::encodeName(a).replace("'", "'\\''") + "'";
        QVERIFY2(lines.at(1).endsWith(quoted), lines.at(1).constData());
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Ready"));
        QVERIFY(!QFile::exists(fx.music + QStringLiteral("/it's a.mp3")));
    }

    // Uses the tray menu twice in the middle of a run, and checks that the window goes and comes
    // back and that Exit is barred only for that time.
    void trayHidesAndShowsDuringARun()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        w->show();
        QVERIFY(w->files().AddToList(fx.flac(QStringLiteral("a.flac"), 20)));
        QCoreApplication::processEvents();
        QStringList seen;
        bool done = false;
        connect(&w->driver(), &BatchDriver::jobProgress, w.get(), [&] {
            if (done)
                return;
            // Set before the menu entries are triggered, so a progress signal that arrives while
            // they work does not start the sequence again.
            done = true;
            seen << QString::number(w->action(QStringLiteral("actExit"))->isEnabled());
            w->trayMenu()->actions().first()->trigger(); // "Show/hide main window"
            // Hidden and minimized both count as gone, so the check holds for either way of
            // putting the window away.
            seen << QString::number(w->isVisible() && !w->isMinimized());
            w->trayMenu()->actions().first()->trigger();
            seen << QString::number(w->isVisible() && !w->isMinimized());
        });
        w->action(QStringLiteral("actConvert"))->trigger();
        // In order: Exit is disabled during the run, the window is gone after the first trigger,
        // and it is back after the second.
        QCOMPARE(seen, (QStringList{"0", "0", "1"}));
        QVERIFY(w->action(QStringLiteral("actExit"))->isEnabled());
    }

    void placementAndPanelsSurviveARestart()
    {
        UiFixture fx;
        {
            // The inner block ends the first session completely, so the second window can know
            // these values only from the files.
            auto w = fx.start();
            w->show();
            w->setGeometry(40, 50, 800, 520);
            // One panel is collapsed, one opened and the audio panel left as it is. The three
            // checks after the restart thus show that each state is kept for its own panel.
            w->panel()->panel(EncoderPanel::OutputPanel)->setCollapsed(true);
            w->panel()->panel(EncoderPanel::AdditionalPanel)->setCollapsed(false);
            w->filesView()->header()->resizeSection(1, 300);
            w->close();
            // With no run going on, close() ends the program at once; the settings and the last
            // session's profile are on disk afterwards.
            QVERIFY(w->hasEnded());
        }
        QVERIFY(QFile::exists(fx.iniPath()));
        QVERIFY(QFile::exists(fx.appDir + QStringLiteral("/profiles/__Last.ini")));
        auto w = fx.start();
        QCOMPARE(w->geometry(), QRect(40, 50, 800, 520));
        QVERIFY(w->panel()->panel(EncoderPanel::OutputPanel)->isCollapsed());
        QVERIFY(!w->panel()->panel(EncoderPanel::AdditionalPanel)->isCollapsed());
        QVERIFY(!w->panel()->panel(EncoderPanel::AudioPanel)->isCollapsed());
        QCOMPARE(w->filesView()->header()->sectionSize(1), 300);
    }

    // Without a settings file the columns the user sizes take their first-start widths, the
    // others follow their content and the room; what the first session shows is what it saves.
    void freshColumnWidths()
    {
        UiFixture fx;
        // The length says how many list columns are read. The entry at ColFile is the one compared
        // with the width on screen.
        const QList<int> files{42, 242, 120, 61, 77};
        const int trackColumns = 7;
        QList<int> shownFiles;
        QList<int> shownTracks;
        {
            auto w = fx.start();
            w->show();
            QCOMPARE(w->filesView()->header()->sectionSize(FileListModel::ColFile),
                     files.at(FileListModel::ColFile));
            for (int i = 0; i < files.size(); ++i)
                shownFiles << w->filesView()->header()->sectionSize(i);
            // Only the first seven columns are compared with the file.
            shownTracks = w->cuePage()->columnWidths().mid(0, trackColumns);
            w->close();
        }
        const QByteArray ini = TestSupport::readAll(fx.iniPath());
        // The keys count from 1, the sections from 0, so a width of 42 in section 0 is expected as
        // lvColumn1=42. The line end belongs to the text looked for; without it 42 would also
        // match 420.
        for (int i = 0; i < shownFiles.size(); ++i)
            QVERIFY(ini.contains(
                QStringLiteral("lvColumn%1=%2\r\n").arg(i + 1).arg(shownFiles.at(i)).toUtf8()));
        for (int i = 0; i < shownTracks.size(); ++i)
            QVERIFY(ini.contains(
                QStringLiteral("lvCueColumn%1=%2\r\n").arg(i + 1).arg(shownTracks.at(i)).toUtf8()));
    }

    // Esc pressed in an active tool window closes it.
    void escapeClosesToolWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("error log (F11)") << "actShowHideFormErrors";
        QTest::newRow("file information (F10)") << "actShowHideFileInfo";
        QTest::newRow("command line (F2)") << "actShowCmdLine";
    }
    // Opens one of the three windows through its command, makes it the active one and sends Esc to
    // where a real key press would go.
    void escapeClosesToolWindows()
    {
        QFETCH(QString, command);
        UiFixture fx;
        auto w = fx.start();
        TestSupport::writeAll(fx.music + QStringLiteral("/a.flac"), "fLaC");
        QVERIFY(w->files().AddToList(fx.music + QStringLiteral("/a.flac")));
        w->show();
        // A window has to be on screen before the platform can make another one of the application
        // active.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->action(command)->trigger();
        QWidget *window = nullptr;
        // The command is known only by name, so the window it opened is found by looking which of
        // the three is visible. The casts give the list one common element type.
        for (QWidget *candidate : {static_cast<QWidget *>(w->errorsWindow()),
                                   static_cast<QWidget *>(w->fileInfoWindow()),
                                   static_cast<QWidget *>(w->cmdLineWindow())})
            if (candidate->isVisible())
                window = candidate;
        QVERIFY(window);
        // A tool window counts as active with its parent (isActiveWindow): it is the one the
        // keys go to only once it is the application's active window.
        window->activateWindow();
        // Activation may arrive through the event loop later than the call, hence a comparison
        // that retries.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // Keys go to the widget with the focus and travel up from there; the window itself is used
        // only when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        // The key must close the tool window alone and not act on the main window as well.
        QVERIFY(w->isVisible());
    }

    // A new record goes in at the end of the shown log, which is not built again.
    void errorLogAppendsRecords()
    {
        UiFixture fx;
        auto w = fx.start();
        // A log and a window of the test's own, apart from those of the main window, whose strings
        // are borrowed. The log is declared first and so outlives the window that follows it.
        ErrorLog log;
        FormErrors window(log, w->strings(), fx.appDir);
        log.addFailedJob(1, {"first failure"});
        auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("memo"));
        // The count includes the final paragraph separator, so the last place to insert is count -
        // 1: a text of 20 characters counts 21, and an append starts at 20.
        const int before = memo->document()->characterCount();
        QSignalSpy changes(memo->document(), &QTextDocument::contentsChange);
        log.addFailedJob(2, {"second failure"});
        QVERIFY(!changes.isEmpty());
        // contentsChange carries position, characters removed and characters added. Building the
        // text again would show up as a removal or as a change near the start.
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QVERIFY(change.at(0).toInt() >= before - 1); // at the end
            QCOMPARE(change.at(1).toInt(), 0);           // nothing removed
        }
        QCOMPARE(window.text(), log.lines().join(QLatin1Char('\n')));
        // The user's edit is the log's text; the next record follows it.
        memo->appendPlainText(QStringLiteral("my note"));
        // The note was typed into the window, not added to the log. That both texts still agree
        // after a further record shows that the edit went back into the log.
        log.addFailedJob(3, {"third failure"});
        QCOMPARE(window.text(), log.lines().join(QLatin1Char('\n')));
        QVERIFY(window.text().contains(QLatin1String("my note\nError # 3\n")));
    }

    // The last session's profile is the program's own file: the save dialog does not list it.
    void profileSaveDialogLeavesOutTheLastSession()
    {
        UiFixture fx;
        auto w = fx.start();
        // The answer lies in the profiles folder, beside the place of the last session's file.
        fx.dialogs->saveAnswers << fx.appDir + QStringLiteral("/profiles/Mine.ini");
        w->action(QStringLiteral("actSaveProfile"))->trigger();
        QVERIFY(QFile::exists(fx.appDir + QStringLiteral("/profiles/Mine.ini")));
        const UserDialogs::FileDialog asked = fx.dialogs->asked.last();
        QVERIFY(!ListedInFileDialog(QStringLiteral("__Last.ini"), asked));
        // The name is left out whatever its case, so a spelling in other letters does not bring it
        // back into the list.
        QVERIFY(!ListedInFileDialog(QStringLiteral("__last.INI"), asked));
        // The counter-check: an ordinary profile in the same dialog stays listed.
        QVERIFY(ListedInFileDialog(QStringLiteral("Mine.ini"), asked));
    }

    // The CUE page's, the progress window's and the ReplayGain settings come back after a
    // session that never showed them.
    void cueProgressAndReplayGainSettingsSurviveARestart()
    {
        UiFixture fx;
        // CuePregap=1 is expected below as pregapAppended() being false, so this key counts the
        // other way round from that method.
        fx.writeIni("[MAIN]\r\nCueFileMask=%N - %T\r\nCueSaveM3u=0\r\nCuePregap=1\r\n"
                    "CueHiddenTrack=1\r\nReplayGain=2\r\nReplayGainPeak=1\r\nReplayGainAlbum=1\r\n"
                    "[PROGRESS]\r\nWidth=800\r\n"
                    "CloseAfterConversion=0\r\n");
        {
            // The first session only opens and closes, so it writes back what it loaded. A page
            // that read its settings only when shown would save its defaults here, and the checks
            // after the second start would fail.
            auto w = fx.start();
            w->show();
            w->close();
            QVERIFY(w->hasEnded());
        }
        auto w = fx.start();
        CuePage *page = w->cuePage();
        QCOMPARE(page->mask(), QStringLiteral("%N - %T"));
        QVERIFY(!page->saveM3u());
        QVERIFY(!page->pregapAppended());
        QVERIFY(page->hiddenTrack());
        QVERIFY(!w->progressWindow()->closeAfterConversion());
        QCOMPARE(w->progressWindow()->width(), 800);
        QCOMPARE(w->panel()->settings().ReplayGain, 2);
        QCOMPARE(w->panel()->settings().ReplayGainPeak, 1);
        QCOMPARE(w->panel()->settings().ReplayGainAlbum, 1);
        // The settings could be right with the box showing something else, so the widget is
        // checked as well.
        QVERIFY(
            w->panel()->findChild<QCheckBox *>(QStringLiteral("chReplayGainAlbum"))->isChecked());
    }

    // The tag choices beside ReplayGain come from the settings file and go back into it.
    void tagChoicesSurviveARestart()
    {
        UiFixture fx;
        // The first session has to show these two values, which tests loading; it then changes
        // both, and the second session tests saving.
        fx.writeIni("[MAIN]\r\nTagAll=0\r\nCoverMaxSize=600\r\n");
        {
            auto w = fx.start();
            auto *all = w->panel()->findChild<QCheckBox *>(QStringLiteral("chTagAll"));
            auto *size = w->panel()->findChild<QSpinBox *>(QStringLiteral("sbCoverMaxSize"));
            // findChild gives a null pointer for an unknown name, so this stands before the first
            // use.
            QVERIFY(all && size);
            QVERIFY(!all->isChecked());
            QCOMPARE(size->value(), 600);
            w->show();
            all->setChecked(true);
            size->setValue(1000);
            w->close();
            QVERIFY(w->hasEnded());
        }
        auto w = fx.start();
        QVERIFY(w->panel()->tagAll());
        QCOMPARE(w->panel()->coverMaxSize(), 1000);
    }

    // "Verify FLAC checksums" is a setting of the program, kept in its settings file.
    void verifyCheckBoxSurvivesARestart()
    {
        // No settings file is written, so the first session shows the default, which is off.
        UiFixture fx;
        {
            auto w = fx.start();
            w->show();
            auto *box = w->panel()->findChild<QCheckBox *>(QStringLiteral("chVerifySource"));
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Verify FLAC checksums"));
            QVERIFY(!box->isChecked());
            // click() takes the way of a user's click with its signals, and the line after it
            // shows that the panel's settings follow at once.
            box->click();
            QVERIFY(w->panel()->settings().VerifySource);
            w->close();
            QVERIFY(w->hasEnded());
        }
        auto w = fx.start();
        QVERIFY(w->panel()->settings().VerifySource);
        // Both the setting and the box that displays it must come back.
        QVERIFY(w->panel()->findChild<QCheckBox *>(QStringLiteral("chVerifySource"))->isChecked());
    }

    // The saved look is chosen while the main window exists already but before its children.
    void savedStyleReachesEveryWidget()
    {
        UiFixture fx;
        QDir().mkpath(fx.appDir + QStringLiteral("/styles"));
        // A style file with a base style and two palette colours. Window is the one followed
        // through the widgets below.
        TestSupport::writeAll(fx.appDir + QStringLiteral("/styles/dusk.vsf"),
                              "[Style]\r\nName=Dusk\r\nBase=Fusion\r\n[Palette]\r\n"
                              "Window=#405060\r\nButton=#506070\r\n");
        fx.writeIni("[MAIN]\r\nLeft=7\r\nStyleName=Dusk\r\n");
        // The palette belongs to the application, so the saved style would stay in force for the
        // slots that run later; it is put back at the end.
        const QPalette before = QApplication::palette();
        auto w = fx.start();
        w->show();
        QCoreApplication::processEvents();
        // The same colour as Window=#405060 in the style file.
        const QColor window(0x40, 0x50, 0x60);
        QCOMPARE(w->palette().color(QPalette::Window), window);
        for (const QWidget *child : w->findChildren<QWidget *>()) {
            // A widget with this attribute was given a palette of its own and need not follow the
            // window; the others must have inherited the colour. On a mismatch the class name
            // tells which widget it was.
            if (!child->testAttribute(Qt::WA_SetPalette))
                QVERIFY2(child->palette().color(QPalette::Window) == window,
                         child->metaObject()->className());
        }
        w.reset();
        QApplication::setPalette(before);
    }

    void windowOffEveryScreenComesBack()
    {
        UiFixture fx;
        // The right edge would lie at -1900 + 700 = -1200, wholly to the left of a screen that
        // begins at 0.
        fx.writeIni("[MAIN]\r\nLeft=-1900\r\nTop=100\r\nWidth=700\r\nHeight=500\r\n");
        auto w = fx.start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Some overlap with the screen is enough; the exact new position is left open, and a
        // failure prints it.
        QVERIFY2(screen.intersects(w->geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(w->x()).arg(w->y())));
    }

    void autoConvertAutoCloseLeavesSettingsUntouched()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        // Kept in a variable because the file is compared with it byte for byte after the run.
        const QByteArray ini = "[MAIN]\r\nLeft=7\r\nStyleName=Windows\r\n";
        fx.writeIni(ini);
        const QString a = fx.flac(QStringLiteral("a.flac"));
        const QString out = fx.dir.filePath(QStringLiteral("unattended"));
        // The file to convert is passed without a switch, behind the options. The output folder
        // comes from the command line alone, as the settings file names none.
        auto w = fx.start({QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                           QStringLiteral("-OUTDIR=") + out, a});
        QSignalSpy ended(w.get(), &FormMain::programEnded);
        QVERIFY(!w->isVisible());
        // Runs the conversion and the closing behind it in one call, so the end is reported once
        // by the time it returns.
        w->runAutoConvert();
        QVERIFY(w->hasEnded());
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w->isVisible()); // converted before the window was ever shown
        QVERIFY(FileSizeOf(out + QStringLiteral("/a.mp3")) > 0);
        // A session that closes itself writes neither the settings file nor the last session's
        // profile, so an unattended run leaves the user's choices as they were.
        QCOMPARE(TestSupport::readAll(fx.iniPath()), ini);
        QVERIFY(!QFile::exists(fx.appDir + QStringLiteral("/profiles/__Last.ini")));
    }

    void closingDuringARunEndsAfterItWithoutSaving()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        w->show();
        QVERIFY(w->files().AddToList(fx.flac(QStringLiteral("a.flac"), 20)));
        QSignalSpy ended(w.get(), &FormMain::programEnded);
        bool closed = false;
        connect(&w->driver(), &BatchDriver::jobProgress, w.get(), [&] {
            // Progress is reported repeatedly, and the window is to be closed only once.
            if (!closed) {
                closed = true;
                w->close();
                // Inside a lambda a failing QCOMPARE leaves only the lambda, but the failure is
                // still recorded for the test.
                QCOMPARE(ended.size(), 0); // not while the run goes on
            }
        });
        QCoreApplication::processEvents(); // the commands follow the new rows
        w->action(QStringLiteral("actConvert"))->trigger();
        QVERIFY(closed);
        QCOMPARE(ended.size(), 1);
        // The close request waits for the run and does not abort it, so the file is converted to
        // the end.
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Done"));
        // The fixture started without a settings file, so its absence shows that this way of
        // ending saves nothing.
        QVERIFY(!QFile::exists(fx.iniPath()));
    }
};

// Supplies main() with a QApplication and runs the slots in the order of their declaration. The
// moc file is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
