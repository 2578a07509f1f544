/*
 * Runs AbortControl against real child processes: FFmpeg itself and shell scripts that ignore "q".
 * A test gives the control the program's path, calls start() before the child runs and stop()
 * after it, then reads the flags and the state, which outlive stop(). In between, output lines are
 * passed to onOutputLine() and abort() is called from the line handler, from a timer or directly.
 * Killed children show up as exit code 1.
 */
#include "engine/AbortControl.h"
#include "engine/ChildRegistry.h"
#include "engine/ConRun.h"

#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Abort of a run: "q" first, the forced end after the grace time, and no late effects.
class TestAbortControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void abortOutsideARunDoesNothing();
    void quitEndsRealFFmpeg();
    void stubbornChildIsForcedOnNextLine();
    void silentStubbornChildIsForcedToo();
    void parallelJobsAllEnd();
    void stopCancelsTheGraceTime();

private:
    QString writeScript(const QString &name, const QByteArray &body);
    QTemporaryDir m_dir;
};

namespace {
// Ignores "q" and keeps printing progress reports, like an FFmpeg that does not listen.
const QByteArray StubbornChatty = "trap '' INT TERM\n"
                                  "while :; do printf 'size=N/A time=00:00:01.00 bitrate=N/A\\r';"
                                  " sleep 0.1; done";
// Ignores "q" and prints nothing.
const QByteArray StubbornSilent = "exec sleep 100";
} // namespace

// Returns an empty path when the file cannot be written. The script lands in the directory all
// tests of the object share, so each test uses a file name of its own.
QString TestAbortControl::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(name);
    if (!TestSupport::writeAll(path, "#!/bin/sh\n" + body + "\n"))
        return QString();
    // The children are started by path, not through "sh", so the file needs the execute bit.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

void TestAbortControl::abortOutsideARunDoesNothing()
{
    AbortControl control;
    QVERIFY(!control.abort());
    QVERIFY(!control.AbortRequested());
    QCOMPARE(control.state(), AbortControl::State::Idle);
}

void TestAbortControl::quitEndsRealFFmpeg()
{
    KELVARN_REQUIRE_FFMPEG();
    AbortControl control;
    control.setFFmpegPath(TestSupport::ffmpeg());
    control.start();
    // Starts as true so that the check after the run also fails when the handler never got as far
    // as the second press.
    bool pressedTwice = true;
    // "-re" reads the 600 s tone at playing speed, so the run would last ten minutes; an early
    // return can come only from the abort.
    const uint32_t code = RunConsole(
        TestSupport::ffmpeg(),
        {"-hide_banner", "-re", "-f", "lavfi", "-i", "sine=duration=600", "-f", "null", "-"},
        nullptr, [&](const QString &line) {
            control.onOutputLine();
            if (control.state() == AbortControl::State::Running &&
                line.contains(QLatin1String("time="))) {
                QVERIFY(control.abort());
                pressedTwice = control.abort(); // a second press changes nothing
            }
        });
    control.stop();
    QVERIFY(!pressedTwice);
    QVERIFY(control.AbortRequested());
    QVERIFY(control.aborted());
    QCOMPARE(control.state(), AbortControl::State::Ended);
    // On a slow machine FFmpeg may outlast the grace time and be killed; a code other than 0 is
    // accepted only when the control says it used force.
    QVERIFY(code == 0u || control.ForceTerminate());
}

void TestAbortControl::stubbornChildIsForcedOnNextLine()
{
    const QString fake = writeScript(QStringLiteral("ffmpeg-chatty"), StubbornChatty);
    AbortControl control;
    control.setFFmpegPath(fake);
    control.start();
    // Created after start(), so the change to Running is not counted and exactly three changes
    // remain.
    QSignalSpy states(&control, &AbortControl::stateChanged);
    const uint32_t code = RunConsole(fake, {}, nullptr, [&](const QString &) {
        control.onOutputLine();
        if (control.state() == AbortControl::State::Running)
            control.abort();
    });
    control.stop();
    QCOMPARE(code, 1u); // killed
    QVERIFY(control.AbortRequested());
    QVERIFY(control.ForceTerminate());
    QCOMPARE(states.size(), 3);
    QCOMPARE(states.at(0).at(0).value<AbortControl::State>(), AbortControl::State::AbortRequested);
    QCOMPARE(states.at(1).at(0).value<AbortControl::State>(), AbortControl::State::Forced);
    QCOMPARE(states.at(2).at(0).value<AbortControl::State>(), AbortControl::State::Ended);
}

void TestAbortControl::silentStubbornChildIsForcedToo()
{
    const QString fake = writeScript(QStringLiteral("ffmpeg-silent"), StubbornSilent);
    AbortControl control;
    control.setFFmpegPath(fake);
    control.start();
    // The child prints nothing, so no line handler could call abort() or notice the end of the
    // grace time. Both depend on timers, which fire because RunConsole keeps events running while
    // it waits.
    QTimer::singleShot(100, &control, [&] { control.abort(); });
    const uint32_t code = RunConsole(fake, {}, nullptr);
    control.stop();
    QCOMPARE(code, 1u);
    QVERIFY(control.ForceTerminate());
}

void TestAbortControl::parallelJobsAllEnd()
{
    const QString fake = writeScript(QStringLiteral("ffmpeg-par"), StubbornChatty);
    const QString other = writeScript(QStringLiteral("bystander"), StubbornSilent);
    AbortControl control;
    control.setFFmpegPath(fake);
    control.start();

    ConsoleProcess a, b, bystander;
    for (ConsoleProcess *p : {&a, &b})
        p->setLineHandler([&](const QString &) { control.onOutputLine(); });
    RunError error;
    QVERIFY(a.start(fake, {}, QString(), &error));
    QVERIFY(b.start(fake, {}, QString(), &error));
    QVERIFY(bystander.start(other, {}, QString(), &error));
    QCOMPARE(LiveChildren(fake).size(), 2);

    // Both spies exist before the abort, so neither signal can be missed.
    QSignalSpy aDone(&a, &ConsoleProcess::finished);
    QSignalSpy bDone(&b, &ConsoleProcess::finished);
    QVERIFY(control.abort());
    QTRY_COMPARE_WITH_TIMEOUT(aDone.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(bDone.size(), 1, 30000);
    control.stop();
    QCOMPARE(a.exitCode(), 1u);
    QCOMPARE(b.exitCode(), 1u);
    // The bystander sleeps 100 s, longer than both waits together (60 s), so it cannot have ended
    // by itself.
    QVERIFY(bystander.isRunning()); // only the FFmpeg path is addressed
    bystander.kill();
}

void TestAbortControl::stopCancelsTheGraceTime()
{
    AbortControl control;
    // No such program runs; abort() still succeeds because it depends on the run's state, not on a
    // child being found.
    control.setFFmpegPath(m_dir.filePath(QStringLiteral("ffmpeg-none")));
    control.start();
    QVERIFY(control.abort());
    control.stop();
    // qWait keeps events running, so a grace timer that survived stop() would fire here and set
    // ForceTerminate.
    QTest::qWait(AbortControl::GraceMs + 300);
    QVERIFY(control.AbortRequested());
    QVERIFY(!control.ForceTerminate());
    QCOMPARE(control.state(), AbortControl::State::Ended);

    control.start(); // a new run starts clean
    QVERIFY(!control.AbortRequested());
    QCOMPARE(control.state(), AbortControl::State::Running);
}

QTEST_GUILESS_MAIN(TestAbortControl)
#include "tst_abortcontrol.moc"
