// However the desktop program ends, no ffmpeg or ffplay it started runs on: stand-ins that
// record their process ids and wait to be ended take the tools' places.
#include "UiFixture.h"

#include "engine/ChildRegistry.h"
#include "preview/Preview.h"
#include "ui/DesktopProgram.h"
#include "ui/FormMain.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <signal.h>

namespace {

// A script in place of a tool. The probe (ffmpeg -i <file>) ends at once unless
// `probeHangs`; every other start records its process id in `pids`, then runs `job`.
QString standIn(const QString &path, const QString &pids, const QByteArray &job,
                bool probeHangs = false)
{
    const QByteArray record = "echo $$ >> '" + QFile::encodeName(pids) + "'\n";
    QByteArray script = "#!/bin/sh\n";
    if (probeHangs)
        script += "[ \"$1\" = -i ] && [ \"$#\" -eq 2 ] && { " + record + "exec sleep 30; }\n";
    else
        script += "[ \"$1\" = -i ] && [ \"$#\" -eq 2 ] && exit 1\n";
    script += record + job + "\n";
    TestSupport::writeAll(path, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Jobs: one that ignores "q" and waits to be ended, one that writes its output (the last
// argument) after a moment.
const QByteArray Hang = "exec sleep 30";
const QByteArray Finish = "for out; do :; done; sleep 1; printf 'RIFF' > \"$out\"";

QList<qint64> recordedPids(const QString &file)
{
    QList<qint64> pids;
    for (const QByteArray &line : TestSupport::readAll(file).split('\n'))
        if (!line.trimmed().isEmpty())
            pids << line.trimmed().toLongLong();
    return pids;
}

// Runs: exists and is not a zombie waiting for its parent to read its end.
bool runs(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QByteArray stat = TestSupport::readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 || end + 2 >= stat.size() || stat.at(end + 2) != 'Z';
}

// The recorded processes that still run after a short grace for the system to end them;
// those are killed, so that a failing test leaves nothing behind.
QList<qint64> survivors(const QStringList &pidFiles)
{
    QTest::qWait(300); // a child started just before the end records itself
    QList<qint64> pids;
    for (const QString &file : pidFiles)
        pids << recordedPids(file);
    const auto running = [&] {
        QList<qint64> left;
        for (const qint64 pid : std::as_const(pids))
            if (runs(pid))
                left << pid;
        return left;
    };
    // Whatever still runs after the wait is reported by the caller.
    (void)QTest::qWaitFor([&] { return running().isEmpty(); }, 3000);
    const QList<qint64> left = running();
    for (const qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL);
    return left;
}

// Calls `act` once, with the main window, when the program has shown it.
class WhenShown
{
public:
    explicit WhenShown(std::function<void(FormMain &)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *main = qobject_cast<FormMain *>(w);
                if (main && main->isVisible()) {
                    m_poll.stop();
                    m_act(*main);
                    return;
                }
            }
        });
        m_poll.start(20);
    }

private:
    std::function<void(FormMain &)> m_act;
    QTimer m_poll;
};

// Waits, with the event loop turning, until `file` records `count` processes.
bool waitForRecords(const QString &file, int count)
{
    return QTest::qWaitFor([&] { return recordedPids(file).size() >= count; }, 10000);
}

// Two FLAC files to convert (their contents matter only to the stand-ins), WAV as the output
// format so that no tags are written; returns the files.
QStringList prepareInputs(UiFixture &fx)
{
    QDir().mkpath(fx.appDir + QStringLiteral("/profiles"));
    TestSupport::writeAll(fx.appDir + QStringLiteral("/profiles/__Last.ini"),
                          "[AUDIO]\r\nOutputFormat=WAV\r\n");
    QStringList files;
    for (const char *name : {"a.flac", "b.flac"}) {
        files << fx.music + QLatin1Char('/') + QLatin1String(name);
        TestSupport::writeAll(files.last(), "fLaC");
    }
    return files;
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program closed by the user, run in-process as its entry runs it.
    void closingLeavesNoChild_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close during a run that then ends") << "run ends";
        QTest::newRow("close during a run, then abort") << "run aborted";
        QTest::newRow("close while a preview plays") << "preview";
        QTest::newRow("close while the preview probes its file") << "preview probe";
    }

    void closingLeavesNoChild()
    {
        QFETCH(QString, way);
        UiFixture fx;
        fx.writeIni("[MAIN]\r\nLeft=0\r\nJobs=2\r\nOutIn=0\r\nOutDir=" +
                    QFile::encodeName(fx.dir.filePath(QStringLiteral("out"))) + "\r\n");
        const QString ffmpegPids = fx.dir.filePath(QStringLiteral("ffmpeg.pids"));
        const QString ffplayPids = fx.dir.filePath(QStringLiteral("ffplay.pids"));
        const QString ffmpeg = standIn(fx.dir.filePath(QStringLiteral("ffmpeg")), ffmpegPids,
                                       way == QLatin1String("run ends") ? Finish : Hang,
                                       way == QLatin1String("preview probe"));
        const QString ffplay = standIn(fx.dir.filePath(QStringLiteral("ffplay")), ffplayPids, Hang);
        const QStringList args =
            QStringList{QStringLiteral("-FFMPEG=") + ffmpeg, QStringLiteral("-FFPLAY=") + ffplay} +
            prepareInputs(fx);

        bool acted = false;
        bool playerStarted = false;
        WhenShown act([&](FormMain &w) {
            acted = true;
            if (way.startsWith(QLatin1String("run"))) {
                // Closing during a run waits for its end; the run here ends by itself or by
                // the progress window's Abort.
                QTimer whenRunning;
                connect(&whenRunning, &QTimer::timeout, &w, [&] {
                    if (recordedPids(ffmpegPids).size() < 2)
                        return;
                    whenRunning.stop();
                    w.close();
                    if (way == QLatin1String("run aborted"))
                        w.progressWindow()->abortButton()->click();
                });
                whenRunning.start(20);
                w.action(QStringLiteral("actConvert"))->trigger(); // returns after the run
            } else if (way == QLatin1String("preview")) {
                w.filesView()->selectRow(0);
                w.action(QStringLiteral("actPlay"))->trigger();
                QVERIFY(waitForRecords(ffplayPids, 1));
                w.close(); // ends the program a moment after the player
            } else {
                // The window stays responsive while the probe runs, so it can be closed then;
                // the program's end stops the probe's wait, and no player starts after it.
                connect(&w.preview(), &PreviewPlayer::started, &w, [&] { playerStarted = true; });
                QTimer whenProbing;
                connect(&whenProbing, &QTimer::timeout, &w, [&] {
                    if (recordedPids(ffmpegPids).isEmpty())
                        return;
                    whenProbing.stop();
                    w.close();
                });
                whenProbing.start(20);
                w.filesView()->selectRow(0);
                w.action(QStringLiteral("actPlay"))->trigger(); // probes, then starts ffplay
            }
        });
        RunDesktopProgram(*qApp, fx.appDir, AppLayout(), args);
        QVERIFY(acted);
        // The main window and the windows it owns are gone, and with them every child.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(false, w->metaObject()->className());
        QVERIFY(LiveChildren().isEmpty());
        QVERIFY(!recordedPids(way == QLatin1String("preview") ? ffplayPids : ffmpegPids).isEmpty());
        QCOMPARE(survivors({ffmpegPids, ffplayPids}), QList<qint64>());
        if (way == QLatin1String("preview probe")) {
            QVERIFY(!playerStarted);
            QVERIFY(recordedPids(ffplayPids).isEmpty());
        }
    }

    // The unattended run of the built program: -AUTOCONVERT -AUTOCLOSE, jobs side by side.
    void unattendedRunLeavesNoChild()
    {
        UiFixture fx;
        const QString bin = fx.appDir + QStringLiteral("/kelvarn");
        QVERIFY(QFile::copy(QStringLiteral(KELVARN_DESKTOP_BINARY), bin));
        QFile::setPermissions(bin, QFile::permissions(bin) | QFile::ExeOwner);
        fx.writeIni("[MAIN]\r\nJobs=2\r\n");
        const QString pids = fx.dir.filePath(QStringLiteral("ffmpeg.pids"));
        const QString out = fx.dir.filePath(QStringLiteral("out"));
        const QStringList args =
            QStringList{QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                        QStringLiteral("-OUTDIR=") + out,
                        QStringLiteral("-FFMPEG=") +
                            standIn(fx.dir.filePath(QStringLiteral("ffmpeg")), pids, Finish)} +
            prepareInputs(fx);
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(bin, args);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(recordedPids(pids).size(), 2);
        QVERIFY(QFile::exists(out + QStringLiteral("/a.wav")));
        QVERIFY(QFile::exists(out + QStringLiteral("/b.wav")));
        QCOMPARE(survivors({pids}), QList<qint64>());
    }
};

QTEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
