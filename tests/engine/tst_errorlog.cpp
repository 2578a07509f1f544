/*
 * Checks ErrorLog with a fresh log per test: records are added, then the lines, the error count or
 * the saved bytes are compared. A failed job takes the next number from the count. One clearing
 * call empties the text but lets numbering continue, the other restarts it at 1. Time stamps vary
 * between runs, so they are matched by shape.
 */
#include "engine/ErrorLog.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The error log's records, numbering and saved file.
class TestErrorLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordLayout();
    void twoFailuresNumberedInOrder();
    void clearTextKeepsNumbering();
    void clearErrorLogStartsOver();
    void recordWithoutNumber();
    void savesAnsiWithCrLf();
    void saveToUnwritablePathFails();
};

namespace {
const QString TenDashes(10, QLatin1Char('-'));
const QString SeparatorLine(69, QLatin1Char('-'));

// At least 21 characters are required; the prefix takes 13 and the slash with its spaces 3, so
// those parts without values fail.
bool isTimeStamp(const QString &line)
{
    return line.startsWith(QLatin1String("Date & Time: ")) && line.contains(QLatin1String(" / ")) &&
           line.size() > 20;
}
} // namespace

void TestErrorLog::recordLayout()
{
    ErrorLog log;
    QSignalSpy appended(&log, &ErrorLog::appended);
    // Of these four output lines only the last reaches the record; the banner, library and empty
    // lines are dropped.
    log.addFailedJob(1, {"ffmpeg version 5.1.9", "  libavutil      57. 28.100", "",
                         "missing.flac: No such file or directory"});
    QCOMPARE(log.ErrorCount(), 1);
    const QStringList lines = log.lines();
    QCOMPARE(appended.size(), 1); // the record's lines, at once
    QCOMPARE(appended.at(0).at(0).toStringList(), lines);

    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QStringLiteral("Error # 1"));
    QCOMPARE(lines.at(1), TenDashes);
    QVERIFY2(isTimeStamp(lines.at(2)), qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3), QStringLiteral("ExitCode: 1"));
    QCOMPARE(lines.at(4), QStringLiteral("missing.flac: No such file or directory"));
    QCOMPARE(lines.at(5), QString()); // the output text ends with a line break
    QCOMPARE(lines.at(6), SeparatorLine);
    QCOMPARE(log.text(), lines.join(QStringLiteral("\r\n")));
}

void TestErrorLog::twoFailuresNumberedInOrder()
{
    ErrorLog log;
    log.addFailedJob(1, {"first failure"});
    // This is the largest 32-bit unsigned value, so a signed conversion would show up as -1. With
    // no output the message line is missing but the blank one stays, giving six lines instead of
    // seven.
    log.addFailedJob(4294967295u, {});
    QCOMPARE(log.ErrorCount(), 2);
    const QStringList lines = log.lines();
    QCOMPARE(lines.indexOf(QStringLiteral("Error # 1")), 0);
    const int second = int(lines.indexOf(QStringLiteral("Error # 2")));
    QCOMPARE(second, 7);
    QCOMPARE(lines.mid(second + 3), (QStringList{"ExitCode: 4294967295", "", SeparatorLine}));
}

void TestErrorLog::clearTextKeepsNumbering()
{
    ErrorLog log;
    log.addFailedJob(1, {"a"});
    log.addFailedJob(1, {"b"});
    log.clearText();
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(log.ErrorCount(), 2);
    log.addFailedJob(2, {"c"});
    QCOMPARE(log.ErrorCount(), 3);
    QCOMPARE(log.lines().first(), QStringLiteral("Error # 3"));
}

void TestErrorLog::clearErrorLogStartsOver()
{
    ErrorLog log;
    log.addFailedJob(1, {"a"});
    log.ClearErrorLog();
    QCOMPARE(log.ErrorCount(), 0);
    QVERIFY(log.text().isEmpty());
    log.addFailedJob(1, {"b"});
    QCOMPARE(log.lines().first(), QStringLiteral("Error # 1"));
}

void TestErrorLog::recordWithoutNumber()
{
    ErrorLog log;
    // Number 0 leaves out the heading and its dashes and does not advance the count. The text has
    // no line break at its end, so no blank line precedes the separator.
    log.AddErrorRecord(QStringLiteral("one\r\ntwo"), 0);
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 4);
    QVERIFY(isTimeStamp(lines.at(0)));
    QCOMPARE(lines.mid(1), (QStringList{"one", "two", SeparatorLine}));
    QCOMPARE(log.ErrorCount(), 0);
}

void TestErrorLog::savesAnsiWithCrLf()
{
    QTemporaryDir dir;
    ErrorLog log;
    log.addFailedJob(1, {QStringLiteral("Stra\u00dfe.flac: Invalid argument")});
    const QString path = dir.filePath(QStringLiteral("errors.log"));
    QVERIFY(log.save(path));
    const QByteArray bytes = TestSupport::readAll(path);
    QVERIFY(bytes.startsWith("Error # 1\r\n----------\r\nDate & Time: "));
    // The file has a line break after the last separator, while text() ends at the separator
    // itself.
    QVERIFY(bytes.endsWith(QByteArray("\r\n" + SeparatorLine.toLatin1() + "\r\n")));
    QVERIFY(bytes.contains(QStringLiteral("Stra\u00dfe.flac: Invalid argument\r\n\r\n").toUtf8()));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(log.ErrorCount(), 1); // saving changes nothing
}

void TestErrorLog::saveToUnwritablePathFails()
{
    QTemporaryDir dir;
    ErrorLog log;
    log.addFailedJob(1, {"x"});
    // The parent directories do not exist; save() must report that by returning false and keep the
    // record in memory.
    QVERIFY(!log.save(dir.filePath(QStringLiteral("no/such/dir/errors.log"))));
    QCOMPARE(log.lines().first(), QStringLiteral("Error # 1"));
}

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
