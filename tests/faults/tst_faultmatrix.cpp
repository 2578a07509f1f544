// Conversion runs over three files a, b, c where b meets a fault: each run must give the right
// statuses and error record, leave no partial file, keep the existing b.mp3, go on with c
// (unless the fault ends the walk by design) and return.
#include "FaultFixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The trailing newline lets fragments be joined with + into one script, each command on its own
// line. fault() later checks that this banner has not reached the log.
const QString Banner = QStringLiteral("echo 'Press [q] to stop, [?] for help'\n");
// The hanging row prints this status line before it sleeps. Its abort waits for a jobProgress
// signal for b, so a body without such a line could leave the run waiting until the guard ends it.
const QString Progress =
    QStringLiteral("echo 'size=      12kB time=00:00:00.50 bitrate= 192.0kbits/s speed=1x'\n");
// With this value fault() compares only the start of b's status, "Error (", while an exit code of
// 1 demands exactly "Error (1)".
constexpr int AnyCode = -1;

// The fixed seed gives the same bytes on each run, so a failure can be repeated. The explicit
// length of the last binary piece keeps its NULs, the first of which would otherwise end the
// literal.
QByteArray garbageBytes()
{
    QRandomGenerator gen(4711);
    QByteArray bytes("Press [q] to stop, [?] for help\r\n");
    for (int i = 0; i < 8192; ++i)
        bytes += char(gen.bounded(256));
    // Invalid UTF-8, NULs and lone CRs on purpose, then a line worth keeping.
    bytes += QByteArray("\xff\xfe\xc3\x28\x00\x00\rhalf\r\xe2\x82\r", 14);
    // The leading line break parts the wanted text from the garbage, so it can be found as a line
    // of its own.
    bytes += "\r\nConversion failed!\r\n";
    return bytes;
}

// The second line has 99997 + 3 = 100000 bytes and no line break at its end. The record must still
// show END, though no line in it may be longer than LineSplitter::MaxLineBytes.
QByteArray longLine()
{
    return QByteArray("Press [q] to stop, [?] for help\r\n") + QByteArray(99997, 'x') + "END";
}
} // namespace

// fault_data() crosses 13 faults with one and two jobs, and fault() runs each of the 26 cases in a
// folder of its own. Ten faults come from a replaced ffmpeg command, the other three from the
// output folder or from b.flac disappearing.
class TestFaultMatrix : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_src;
    // Counts the data rows, so each gets a fresh folder (run1, run2 and so on) without output from
    // an earlier row.
    int m_rowNo = 0;

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
        m_src = m_tmp.filePath(QStringLiteral("src"));
        QDir().mkpath(m_src);
        for (const char *n : {"a", "b", "c"})
            QVERIFY(TestSupport::makeFlac(
                m_src + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".flac"), 1.5,
                {QStringLiteral("TITLE=Title ") + QLatin1String(n)}));
    }

    void fault_data()
    {
        QTest::addColumn<QString>("mode");       // fake, hang, blockedDir, procDir, vanish
        QTest::addColumn<QString>("body");       // the fake's shell fragment for b
        QTest::addColumn<QByteArray>("payload"); // what `cat "$payload"` prints
        QTest::addColumn<int>("exitCode");       // b's exit code in its status, AnyCode: not 0
        QTest::addColumn<QString>("logMust");    // a line of b's output the record keeps
        QTest::addColumn<int>("jobs");

        // Two bodies start the real ffmpeg by this path: one cuts its output to 1000 bytes
        // afterwards, the other runs it under a file-size limit.
        const QString ff = TestSupport::ffmpeg();
        // The list below fills this by position, so a new field needs a matching place in each
        // row.
        struct Row
        {
            const char *name;
            QString mode, body;
            QByteArray payload;
            int exitCode;
            QString logMust;
        };
        // Exit code 0 without an output file still counts as an error, "Error (0)", and a killed
        // process is expected as code 1. In the hanging row, exec puts sleep in the shell's place,
        // so no shell is left between the driver and the sleeping process. Its 600 seconds outlast
        // the 60-second guard, so an abort that does not work shows up as a hang.
        const QList<Row> rows{
            {"exit code 1",
             "fake",
             Banner + "echo \"$in: Conversion failed!\" >&2\nexit 1",
             {},
             1,
             "Conversion failed!"},
            {"killed mid-file",
             "fake",
             Banner + Progress + "printf 'PARTIAL' > \"$out\"\nkill -9 $$",
             {},
             1,
             ""},
            {"silent exit 1", "fake", "exit 1", {}, 1, ""},
            {"exit 0 without output", "fake", Banner + Progress + "exit 0", {}, 0, ""},
            {"100 000-byte line", "fake", "cat \"$payload\"\nexit 1", longLine(), 1, "END"},
            {"garbage bytes", "fake", "cat \"$payload\"\nexit 1", garbageBytes(), 1,
             "Conversion failed!"},
            {"never exits, ignores q",
             "hang",
             Banner + Progress + "printf 'PARTIAL' > \"$out\"\nexec sleep 600",
             {},
             1,
             ""},
            {"half a file then fails",
             "fake",
             QStringLiteral("'%1' \"$@\" >/dev/null 2>&1\ntruncate -s 1000 \"$out\"\n").arg(ff) +
                 Banner + "echo 'Error writing trailer: Input/output error'\nexit 1",
             {},
             1,
             "Error writing trailer: Input/output error"},
            {"disk full (fake)",
             "fake",
             Banner + "printf 'PARTIAL' > \"$out\"\n"
                      "echo 'av_interleaved_write_frame(): No space left on device'\nexit 1",
             {},
             1,
             "av_interleaved_write_frame(): No space left on device"},
            // A real write failure from the kernel: the file-size limit stops ffmpeg mid-file.
            {"write limit (real)",
             "fake",
             QStringLiteral("ulimit -f 8\nexec '%1' \"$@\"").arg(ff),
             {},
             AnyCode,
             ""},
            {"directory below a file", "blockedDir", {}, {}, AnyCode, ""},
            {"directory not writable", "procDir", {}, {}, AnyCode, ""},
            {"input vanishes", "vanish", {}, {}, AnyCode, "No such file or directory"},
        };
        for (const Row &r : rows)
            for (int jobs : {1, 2})
                QTest::addRow("%s, %d job%s", r.name, jobs, jobs == 1 ? "" : "s")
                    << r.mode << r.body << r.payload << r.exitCode << r.logMust << jobs;
    }

    // Sets up one fault, takes a snapshot of the folder, runs the batch and compares. The modes
    // blockedDir and procDir return early after checks of their own, because there the fault hits
    // all three files; the others share the checks at the end.
    void fault()
    {
        QFETCH(QString, mode);
        QFETCH(QString, body);
        QFETCH(QByteArray, payload);
        QFETCH(int, exitCode);
        QFETCH(QString, logMust);
        QFETCH(int, jobs);

        const QString dir = m_tmp.filePath(QStringLiteral("run%1").arg(++m_rowNo));
        // Lies beside the run folder, not in it, so that the fake, its payload and calls.log stay
        // out of the snapshots.
        const QString tools = dir + QStringLiteral("-tools");
        QDir().mkpath(dir);
        QDir().mkpath(tools);
        for (const char *n : {"a", "b", "c"}) {
            const QString name = QLatin1String(n) + QStringLiteral(".flac");
            // Each row works on copies because the vanish mode deletes b.flac, which later rows
            // still need.
            QVERIFY(QFile::copy(m_src + QLatin1Char('/') + name, dir + QLatin1Char('/') + name));
        }
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/b.mp3"), "OLD B"));

        DriverFixture fx;
        // This order fixes the numbers used below: b is row 1 for fx.status() but item 2 in the
        // driver's signals, which count from 1.
        for (const char *n : {"a", "b", "c"})
            QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + QLatin1String(n) +
                                       QStringLiteral(".flac")));
        fx.request.jobLimit = jobs;
        fx.request.settings.OutputExists = 1; // overwrite: the old b.mp3 must still survive
        QString outDir = dir;

        if (mode == QLatin1String("fake") || mode == QLatin1String("hang")) {
            const QString payloadFile = tools + QStringLiteral("/payload.bin");
            QVERIFY(TestSupport::writeAll(payloadFile, payload));
            // The payload variable is assigned ahead of the body, because some bodies read it with
            // cat.
            fx.params.ffmpeg =
                writeFakeFFmpeg(tools, QStringLiteral("/b.flac"),
                                QStringLiteral("payload='%1'\n").arg(payloadFile) + body);
            QVERIFY(!fx.params.ffmpeg.isEmpty());
        } else if (mode == QLatin1String("blockedDir")) {
            // No folder can be created below a plain file, not even by root. The blocker is
            // written before the snapshot, so it counts as part of the old state.
            QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/blocker"), "a plain file"));
            outDir = dir + QStringLiteral("/blocker/out");
            fx.request.settings.OutDirIsInDir = false;
            fx.request.settings.OutDir = outDir;
        } else if (mode == QLatin1String("procDir")) {
            // /proc refuses new files even to root, who could still write to a folder with its
            // write permission removed. The probe confirms this on the machine at hand before the
            // row relies on it.
            QFile probe(QStringLiteral("/proc/kelvarn-write-test"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("/proc accepts new files here, so it cannot stand for a read-only directory");
            }
            outDir = QStringLiteral("/proc");
            fx.request.settings.OutDirIsInDir = false;
            fx.request.settings.OutDir = outDir;
        } else if (mode == QLatin1String("vanish")) {
            // b.flac is deleted when a starts, after the list has taken it in, so the loss is met
            // during the walk and not while the list is filled.
            connect(&fx.driver, &BatchDriver::itemStarted, &fx.driver,
                    [&](int no, const QString &) {
                        if (no == 1)
                            QFile::remove(dir + QStringLiteral("/b.flac"));
                    });
        }

        // The hanging row: abort once b's job runs (and, with two jobs, once a has finished,
        // so that a's result is certain). No job may start after that.
        bool aFinished = false, bRunning = false, abortSent = false;
        // Called from both signals, as either may come last. If b's progress arrives first with
        // two jobs, bRunning is true but aFinished is not, and nothing happens until a's
        // itemFinished calls this again.
        const auto maybeAbort = [&] {
            if (mode == QLatin1String("hang") && !abortSent && bRunning &&
                (aFinished || jobs == 1)) {
                // Set before the call, so a signal emitted from within abort() cannot send a
                // second one.
                abortSent = true;
                fx.driver.abort();
            }
        };
        connect(&fx.driver, &BatchDriver::jobProgress, &fx.driver,
                [&](int no, const ProgressView &, int) {
                    if (no == 2) {
                        bRunning = true;
                        maybeAbort();
                    }
                });
        connect(&fx.driver, &BatchDriver::itemFinished, &fx.driver,
                [&](int no, const QString &, const QString &, const QString &, bool) {
                    if (no == 1) {
                        aFinished = true;
                        maybeAbort();
                    }
                });
        // Has to exist before run(), or the signal would be missed.
        QSignalSpy cantCreate(&fx.driver, &BatchDriver::cantCreateDirectory);

        const auto before = snapshot(dir);
        HangGuard guard(fx.params.ffmpeg, 60000);
        const RunOutcome out = fx.run();
        QVERIFY2(!guard.hung(), "the run did not return; its children were killed");
        const auto after = snapshot(dir);
        const QStringList calls =
            QString::fromUtf8(TestSupport::readAll(tools + QStringLiteral("/calls.log")))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        // Files: only a.mp3 and c.mp3 may be new; nothing that existed may change.
        QStringList expectedNames = names(before);
        bool cConverted = true;
        if (mode == QLatin1String("blockedDir")) {
            QCOMPARE(out.reason, RunOutcome::CantCreateDirectory);
            QCOMPARE(cantCreate.size(), 1);
            QCOMPARE(cantCreate.at(0).at(0).toString(), outDir);
            // No item was started, so each status is still the initial one; the failure is told by
            // the signal and the reason, not by the error count.
            for (int row = 0; row < 3; ++row)
                QCOMPARE(fx.status(row), QStringLiteral("Ready"));
            QCOMPARE(fx.log.ErrorCount(), 0);
            QCOMPARE(after, before);
            return;
        }
        // An aborted run also ends with Finished; out.aborted tells the two apart.
        QCOMPARE(out.reason, RunOutcome::Finished);
        if (mode == QLatin1String("procDir")) {
            // The three files share the output folder, so each one fails and leaves its own
            // numbered record: a failed item does not end the walk.
            QCOMPARE(out.errorCount, 3);
            const auto records = errorRecords(fx.log.lines());
            QCOMPARE(records.size(), 3);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(records.at(i).value(0), QStringLiteral("Error # %1").arg(i + 1));
                QVERIFY2(fx.status(i).startsWith(QLatin1String("Error (")),
                         qPrintable(fx.status(i)));
                QVERIFY(!fx.status(i).startsWith(QLatin1String("Error (0)")));
            }
            QCOMPARE(after, before);
            // The snapshots cover only the run folder, so /proc is searched for part files
            // separately, hidden ones included.
            QCOMPARE(
                QDir(outDir).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden),
                QStringList());
            return;
        }

        if (mode == QLatin1String("vanish"))
            expectedNames.removeOne(QStringLiteral("b.flac"));
        if (mode == QLatin1String("hang")) {
            QVERIFY(out.aborted);
            QCOMPARE(fx.status(1), QStringLiteral("Aborted"));
            // The walk stops after b: c is not converted and no job starts after the abort.
            cConverted = false;
            QVERIFY2(fx.status(2) == QLatin1String("Ready") ||
                         fx.status(2) == QLatin1String("Aborted"),
                     qPrintable(fx.status(2)));
            QVERIFY2(!calls.contains(dir + QStringLiteral("/c.flac")),
                     "a job was started after the abort");
        } else {
            const QString expected = exitCode == AnyCode
                                         ? QStringLiteral("Error (")
                                         : QStringLiteral("Error (%1)").arg(exitCode);
            QVERIFY2(exitCode == AnyCode ? fx.status(1).startsWith(expected)
                                         : fx.status(1) == expected,
                     qPrintable(fx.status(1)));
            QVERIFY(!out.aborted);
        }
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        if (cConverted)
            QCOMPARE(fx.status(2), QStringLiteral("Done"));
        expectedNames << QStringLiteral("a.mp3");
        if (cConverted)
            expectedNames << QStringLiteral("c.mp3");
        // The comparison goes by position, so the added names must be sorted in: a.flac, a.mp3,
        // b.flac, b.mp3, c.flac, c.mp3 in a row where c is converted and b.flac stays.
        expectedNames.sort();
        QCOMPARE(names(after), expectedNames);
        // contains() passes over the b.flac that the vanish mode deleted. The loss of another file
        // has already failed the comparison of names.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.contains(it.key()))
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        // A title read back shows a conversion of the right input, not just a file with the right
        // name.
        QCOMPARE(id3Frame(dir + QStringLiteral("/a.mp3"), "TIT2"), QStringLiteral("Title a"));
        if (cConverted)
            QCOMPARE(id3Frame(dir + QStringLiteral("/c.mp3"), "TIT2"), QStringLiteral("Title c"));

        // The one error record: heading, time stamp, exit code, b's useful lines, no noise.
        QCOMPARE(out.errorCount, 1);
        const auto records = errorRecords(fx.log.lines());
        QCOMPARE(records.size(), 1);
        const QStringList rec = records.first();
        QCOMPARE(rec.value(0), QStringLiteral("Error # 1"));
        QCOMPARE(rec.value(1), QString(10, QLatin1Char('-')));
        QVERIFY(rec.value(2).startsWith(QLatin1String("Date & Time: ")));
        const QString status = fx.status(1);
        // "Aborted" holds no number, so 1 is expected there. Otherwise the 7 characters of "Error
        // (" and the closing bracket are cut off: "Error (187)" has 11 characters, and mid(7, 3)
        // gives "187". This ties the record to the status even where AnyCode left the number open.
        const QString code = mode == QLatin1String("hang")
                                 ? QStringLiteral("1")
                                 : status.mid(7, status.size() - 8); // "Error (N)"
        QCOMPARE(rec.value(3), QStringLiteral("ExitCode: ") + code);
        QCOMPARE(rec.last(), QString(69, QLatin1Char('-')));
        const QString logText = fx.log.text();
        QVERIFY2(!logText.contains(QLatin1String("Press [q] to stop")),
                 qPrintable(logText.left(2000)));
        // The garbage row feeds NULs into the output, and none may reach the log.
        QVERIFY(!logText.contains(QChar(0)));
        for (const QString &line : rec)
            QVERIFY(line.size() <= LineSplitter::MaxLineBytes);
        if (!logMust.isEmpty()) {
            bool found = false;
            // A part of a line is enough, since the first row prints the input path in front of
            // "Conversion failed!".
            for (const QString &line : rec)
                found = found || line.contains(logMust);
            QVERIFY2(found, qPrintable(logText.left(2000)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
