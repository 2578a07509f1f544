/*
 * Starts real child processes through RunConsole and checks the exit code it returns, the lines it
 * collects and the child that RunningChild reports meanwhile. RunConsole returns after the child
 * has ended, but line handlers and timers run during the wait, so the tests act on a live child
 * from inside them: they send it a key, start a second child or end it with TerminateApp. The
 * scripts go to one temporary directory that the tests share. The last test drives a
 * ConsoleProcess directly with an event loop of its own.
 */
#include "engine/ChildRegistry.h"
#include "engine/ConRun.h"

#include "TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The runner with real children: ffmpeg, small shell scripts and system tools.
class TestConRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertsFlacToMp3();
    void failingRunGivesNonZeroCode();
    void programThatCannotStart();
    void argumentsAreNeverParsedByAShell();
    void exitCodes_data();
    void exitCodes();
    void workingDirectory();
    void quitKeyStopsFFmpeg();
    void sendWithoutChildFails();
    void nestedRunShadowsAndRestores();
    void terminateAppEndsHangingChild_data();
    void terminateAppEndsHangingChild();
    void terminateAppWithoutChildren();
    void standardOutputToASink();

private:
    QString writeScript(const QString &name, const QByteArray &body);
    QTemporaryDir m_dir;
};

// Returns the full path, or an empty string when the file could not be written. The rows of
// exitCodes reuse one file name, so each body has to replace the one before it.
QString TestConRun::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(name);
    if (!TestSupport::writeAll(path, "#!/bin/sh\n" + body + "\n"))
        return QString();
    // The script is started directly as a program, which the system refuses without the execute
    // bit.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

void TestConRun::convertsFlacToMp3()
{
    KELVARN_REQUIRE_FFMPEG();
    // The blank and the dollar sign would split or change these names if the command passed
    // through a shell on its way to ffmpeg.
    const QString flac = m_dir.filePath(QStringLiteral("in put.flac"));
    const QString mp3 = m_dir.filePath(QStringLiteral("out $put.mp3"));
    QVERIFY(TestSupport::makeFlac(flac, 3));

    QStringList output;
    int handled = 0;
    bool childSeen = true;
    const uint32_t code =
        RunConsole(TestSupport::ffmpeg(),
                   {"-y", "-i", flac, "-vn", "-sn", "-c:a", "libmp3lame", "-b:a", "128k", mp3},
                   &output, [&](const QString &line) {
                       ++handled;
                       // The list is updated before the handler sees the line.
                       childSeen = childSeen && RunningChild() && output.last() == line;
                   });
    QCOMPARE(code, 0u);
    QVERIFY(QFile::exists(mp3));
    QVERIFY(QFile(mp3).size() > 0);
    QVERIFY(childSeen);
    // The handler may run more often than the list has entries, so this is a lower bound. With the
    // next check, which needs at least one entry, it also proves that childSeen was really tested
    // and did not just keep its initial true.
    QVERIFY(handled >= output.size());
    QVERIFY(output.filter(QStringLiteral("size=")).size() >= 1);
    QCOMPARE(RunningChild(), nullptr);
}

void TestConRun::failingRunGivesNonZeroCode()
{
    KELVARN_REQUIRE_FFMPEG();
    QStringList output;
    const QString missing = m_dir.filePath(QStringLiteral("missing.flac"));
    RunError error;
    const uint32_t code =
        RunConsole(TestSupport::ffmpeg(), {"-y", "-i", missing, m_dir.filePath("never.mp3")},
                   &output, {}, QString(), &error);
    QVERIFY(code != 0);
    // This value is kept for a program that could not be started, so a child that ran and failed
    // must give another one.
    QVERIFY(code != uint32_t(-1));
    // ffmpeg did start here; its own failure shows in the exit code and leaves the RunError
    // untouched.
    QVERIFY(!error.failed);
    QVERIFY(!output.filter(QStringLiteral("No such file")).isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath("never.mp3")));
}

void TestConRun::programThatCannotStart()
{
    QStringList output;
    RunError error;
    int lines = 0;
    const uint32_t code = RunConsole(
        m_dir.filePath(QStringLiteral("no/such/program")), {}, &output,
        [&](const QString &) { ++lines; }, QString(), &error);
    QCOMPARE(code, uint32_t(-1));
    QVERIFY(error.failed);
    QVERIFY(!error.message.isEmpty());
    QCOMPARE(lines, 0);
    QVERIFY(output.isEmpty());
    QCOMPARE(RunningChild(), nullptr);
}

void TestConRun::argumentsAreNeverParsedByAShell()
{
    // The script prints the number of its arguments and then each one in brackets, so a split,
    // joined or expanded argument changes the output. Five arguments give "5" and five bracketed
    // lines, and the last line feed opens the empty entry at the end of the list.
    const QString script =
        writeScript(QStringLiteral("args.sh"), "printf '%s\\r\\n' \"$#\"\n"
                                               "for a; do printf '[%s]\\r\\n' \"$a\"; done");
    QVERIFY(!script.isEmpty());
    QStringList output;
    const QStringList args{"a b", "$HOME", "q\"uote", "50%", "semi;colon"};
    QCOMPARE(RunConsole(script, args, &output), 0u);
    QCOMPARE(output,
             (QStringList{"5", "[a b]", "[$HOME]", "[q\"uote]", "[50%]", "[semi;colon]", ""}));
}

void TestConRun::exitCodes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<uint>("expected");
    QTest::newRow("success") << QByteArray("exit 0") << 0u;
    QTest::newRow("failure code kept") << QByteArray("exit 3") << 3u;
    // The shell kills itself, so there is no exit code of its own to pass on.
    QTest::newRow("killed counts as 1") << QByteArray("kill -KILL $$") << 1u;
}

void TestConRun::exitCodes()
{
    QFETCH(QByteArray, body);
    QFETCH(uint, expected);
    const QString script = writeScript(QStringLiteral("code.sh"), body);
    QCOMPARE(RunConsole(script, {}, nullptr), uint32_t(expected));
}

void TestConRun::workingDirectory()
{
    QStringList output;
    // The temporary directory may be reached through a symbolic link, hence the canonical path
    // below. value(0) gives an empty string if no line came, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(RunConsole(QStringLiteral("/bin/pwd"), {}, &output, {}, m_dir.path()), 0u);
    // pwd ends its line with LF only: the text arrives with the final delivery.
    QCOMPARE(output.value(0), QDir(m_dir.path()).canonicalPath());
}

void TestConRun::quitKeyStopsFFmpeg()
{
    KELVARN_REQUIRE_FFMPEG();
    QStringList output;
    bool sent = false;
    bool sendOk = false;
    // Only a guard against a hanging test: the child must end because of "q".
    bool killedByGuard = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The flag stays false unless the timer fires and TerminateApp finds the child. The timer can
    // fire because RunConsole keeps handling events while it waits.
    connect(&guard, &QTimer::timeout, [&] { killedByGuard = TerminateApp(TestSupport::ffmpeg()); });
    guard.start(120000);

    // With -re the 600 second source plays at its natural speed, so an ignored key would keep
    // ffmpeg running for ten minutes, well past the guard's two.
    const uint32_t code = RunConsole(
        TestSupport::ffmpeg(),
        {"-hide_banner", "-re", "-f", "lavfi", "-i", "sine=duration=600", "-f", "null", "-"},
        &output, [&](const QString &line) {
            // A progress line shows that ffmpeg is already at work when the key is sent. Such
            // lines keep coming, and the flag limits the key to one.
            if (!sent && line.contains(QLatin1String("time="))) {
                sent = true;
                sendOk = SendToConsole("q");
            }
        });
    QVERIFY(!killedByGuard);
    QVERIFY(sent);
    QVERIFY(sendOk);
    // On "q" ffmpeg finishes its output and exits with 0, while a killed child would give 1.
    QCOMPARE(code, 0u);
    QVERIFY(!output.filter(QStringLiteral("[q] command received")).isEmpty());
}

void TestConRun::sendWithoutChildFails()
{
    QCOMPARE(RunningChild(), nullptr);
    QVERIFY(!SendToConsole("q"));
}

void TestConRun::nestedRunShadowsAndRestores()
{
    // The pause keeps the outer child busy after its first line, so there is still output to come
    // when the handler starts the inner run.
    const QString outer = writeScript(QStringLiteral("outer.sh"),
                                      "printf 'first\\r\\n'; sleep 0.2; printf 'second\\r\\n'");
    const QString inner = writeScript(QStringLiteral("inner.sh"), "printf 'inner\\r\\n'");
    ConsoleProcess *outerChild = nullptr;
    ConsoleProcess *innerChild = nullptr;
    ConsoleProcess *afterInner = nullptr;
    QStringList innerOutput;
    QStringList outerOutput;
    const uint32_t code = RunConsole(outer, {}, &outerOutput, [&](const QString &line) {
        // Without this test the later lines would start further inner runs.
        if (line != QLatin1String("first"))
            return;
        outerChild = RunningChild();
        RunConsole(inner, {}, &innerOutput, [&](const QString &) {
            if (!innerChild)
                innerChild = RunningChild();
        });
        afterInner = RunningChild();
    });
    QCOMPARE(code, 0u);
    QVERIFY(outerChild);
    QVERIFY(innerChild);
    // Both children exist at the same time, so different addresses really mean different objects.
    QVERIFY(innerChild != outerChild);
    QCOMPARE(afterInner, outerChild);
    QCOMPARE(innerOutput, (QStringList{"inner", ""}));
    QCOMPARE(outerOutput, (QStringList{"first", "second", ""}));
    QCOMPARE(RunningChild(), nullptr);
}

void TestConRun::terminateAppEndsHangingChild_data()
{
    QTest::addColumn<QString>("how"); // how the test names the program to TerminateApp
    QTest::addColumn<bool>("matches");
    QTest::newRow("same path") << "same" << true;
    QTest::newRow("letters in other case") << "upper" << true;
    QTest::newRow("bare name against the current directory") << "relative" << true;
    QTest::newRow("another program") << "other" << false;
}

void TestConRun::terminateAppEndsHangingChild()
{
    QFETCH(QString, how);
    QFETCH(bool, matches);
    // With exec the sleep takes the place of the shell. Otherwise ending the shell would leave the
    // sleep behind with the output pipe still open.
    const QString script = writeScript(QStringLiteral("hang.sh"), "exec sleep 100");
    const QString oldCurrent = QDir::currentPath();
    // The relative row needs this directory. It belongs to the whole process, so it is set back
    // before the comparisons, which leave the function when they fail.
    QDir::setCurrent(m_dir.path());

    QString name = script;
    if (how == QLatin1String("upper"))
        name = script.toUpper();
    else if (how == QLatin1String("relative"))
        name = QStringLiteral("hang.sh");
    else if (how == QLatin1String("other"))
        name = m_dir.filePath(QStringLiteral("other.sh"));

    // Starts as the wrong answer, so the test fails if the timer never gets to run.
    bool result = !matches;
    QTimer::singleShot(200, [&] {
        result = TerminateApp(name);
        if (!matches)
            TerminateApp(script); // end the child so the run returns
    });
    const uint32_t code = RunConsole(script, {}, nullptr);
    QDir::setCurrent(oldCurrent);
    QCOMPARE(result, matches);
    // The child is killed in every row, by the first call or by the one that follows a failed
    // match.
    QCOMPARE(code, 1u);
    QVERIFY(LiveChildren().isEmpty());
}

void TestConRun::terminateAppWithoutChildren()
{
    QVERIFY(!TerminateApp(TestSupport::ffmpeg().isEmpty() ? QStringLiteral("/usr/bin/ffmpeg")
                                                          : TestSupport::ffmpeg()));
}

// With a sink, the standard output arrives as it is (bytes of any value, no lines cut), even
// much of it, and only the standard error makes the lines.
void TestConRun::standardOutputToASink()
{
    ConsoleProcess process;
    QStringList lines;
    QByteArray bytes;
    process.setOutputList(&lines);
    process.setStdoutSink([&](const QByteArray &piece) { bytes += piece; });
    QEventLoop loop;
    // Connected before the start, so that the end of the child cannot be missed.
    connect(&process, &ConsoleProcess::finished, &loop, &QEventLoop::quit);
    RunError error;
    QVERIFY(process.start(QStringLiteral("/bin/sh"),
                          {"-c", "printf 'a\\000b\\r\\n'; head -c 3000000 /dev/zero; "
                                 "printf 'said\\n' >&2; printf 'z'"},
                          QString(), &error));
    loop.exec();
    QCOMPARE(process.exitCode(), 0u);
    // The five bytes are a, NUL, b, CR and LF, followed by the zeros and the final z.
    QCOMPARE(bytes.size(), 5 + 3000000 + 1);
    // The length is given because the NUL would otherwise end the text after "a".
    QVERIFY(bytes.startsWith(QByteArray("a\0b\r\n", 5)));
    QVERIFY(bytes.endsWith('z'));
    // The line feed opens a new, empty entry, as ever.
    QCOMPARE(lines, (QStringList{QStringLiteral("said"), QString()}));
}

QTEST_GUILESS_MAIN(TestConRun)
#include "tst_conrun.moc"
