// The JSON progress lines of the headless program: their fields, the pace of the progress
// steps, and a finish line for every started item.
#include "cli/JsonProgress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstdio>

namespace {

// Every line written so far, parsed; a line that is not a JSON object fails the test.
QList<QJsonObject> linesOf(FILE *f)
{
    // The stream was last written to, and C allows reading from it only after a flush or a
    // reposition. The rewind also takes reading back to the first line.
    std::fflush(f);
    std::rewind(f);
    QList<QJsonObject> lines;
    char buffer[4096];
    // A read takes at most 4095 characters, so a longer line would arrive in pieces, and the first
    // piece would not parse and would end the run in qFatal.
    while (std::fgets(buffer, sizeof buffer, f)) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(buffer));
        if (!doc.isObject())
            qFatal("not a JSON object: %s", buffer);
        lines << doc.object();
    }
    return lines;
}

QStringList eventsOf(const QList<QJsonObject> &lines)
{
    QStringList events;
    for (const QJsonObject &o : lines)
        events << o.value(QStringLiteral("event")).toString() + QLatin1Char(' ') +
                      QString::number(o.value(QStringLiteral("item")).toInt());
    return events;
}

} // namespace

// Each slot gives a JsonProgress a temporary stream of its own, makes its reports, and then reads
// the lines back. The stream is closed only after linesOf has run, because a tmpfile is deleted
// when it is closed.
class TestJsonProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsOfAJob()
    {
        FILE *f = std::tmpfile();
        QVERIFY(f);
        JsonProgress json(f, 2, QStringLiteral("Converting"));
        json.itemStarted(1, QStringLiteral("/in/a \"b\".flac"));
        json.outputDecided(1, QStringLiteral("/out/a.mp3"));
        json.jobExited(1, 1);
        json.itemFinished(1, QStringLiteral("Error (1)"), true);
        const QList<QJsonObject> lines = linesOf(f);
        std::fclose(f);
        // Four calls give two lines. The start line carries the output path, so it cannot be
        // written before outputDecided, and the exit code waits for the finish line.
        QCOMPARE(eventsOf(lines), (QStringList{"start 1", "finish 1"}));
        const QJsonObject &start = lines.at(0);
        QCOMPARE(start.value(QStringLiteral("items")).toInt(), 2);
        QCOMPARE(start.value(QStringLiteral("input")).toString(),
                 QStringLiteral("/in/a \"b\".flac"));
        QCOMPARE(start.value(QStringLiteral("output")).toString(), QStringLiteral("/out/a.mp3"));
        QCOMPARE(start.value(QStringLiteral("status")).toString(), QStringLiteral("Converting"));
        // A missing key would give an undefined value, for which isNull is false, so the key has
        // to be there and hold null.
        QVERIFY(start.value(QStringLiteral("exitCode")).isNull());
        const QJsonObject &finish = lines.at(1);
        QCOMPARE(finish.value(QStringLiteral("status")).toString(), QStringLiteral("Error (1)"));
        QCOMPARE(finish.value(QStringLiteral("exitCode")).toInt(), 1);
        QCOMPARE(finish.value(QStringLiteral("percent")).toInt(), 0); // failed: as far as it got
    }

    void stepsAtMostFourASecond()
    {
        FILE *f = std::tmpfile();
        QVERIFY(f);
        JsonProgress json(f, 1, QStringLiteral("Converting"));
        QElapsedTimer clock; // started first: the steps' pace counts from the start line
        clock.start();
        json.outputDecided(1, QStringLiteral("/out/a.mp3"));
        int calls = 0;
        // The percentage cycles through 1 to 99: the first call reports 1, the 99th reports 99 and
        // the 100th reports 1 again. It changes on every call, so only the time limit can hold
        // lines back.
        while (clock.elapsed() < 700)
            json.jobProgress(1, 1 + calls++ % 99);
        const qint64 elapsed = clock.elapsed();
        const QList<QJsonObject> lines = linesOf(f);
        std::fclose(f);
        // One line is the start line written by outputDecided.
        const qsizetype steps = lines.size() - 1;
        QVERIFY2(calls > 100, "the loop should report far more often than it may write");
        QVERIFY(steps >= 2);
        // The clock started before the start line, so n steps need at least n times MinStepMs of
        // the measured time. The integer division rounds down to whole intervals.
        QVERIFY2(steps <= elapsed / JsonProgress::MinStepMs,
                 qPrintable(QStringLiteral("%1 steps in %2 ms").arg(steps).arg(elapsed)));
    }

    void openItemsFinishWhenTheRunEndsEarly()
    {
        FILE *f = std::tmpfile();
        QVERIFY(f);
        JsonProgress json(f, 3, QStringLiteral("Converting"));
        json.outputDecided(2, QStringLiteral("/out/b.mp3"));
        json.outputDecided(1, QStringLiteral("/out/a.mp3"));
        json.itemFinished(1, QStringLiteral("Done"), false);
        json.itemFinished(1, QStringLiteral("Done"), false); // once only
        json.finishOpenItems(QStringLiteral("Error"));
        // An item finished without a start line gets its start first.
        json.itemFinished(3, QStringLiteral("Skipped"), false);
        const QList<QJsonObject> lines = linesOf(f);
        std::fclose(f);
        // Starts follow the order of the calls, not the item numbers. finishOpenItems closes item
        // 2 only: item 1 is already finished, and item 3 has not started by then.
        QCOMPARE(eventsOf(lines), (QStringList{"start 2", "start 1", "finish 1", "finish 2",
                                               "start 3", "finish 3"}));
        // Item 1 reported no progress at all, yet a successful finish counts as 100 percent.
        QCOMPARE(lines.at(2).value(QStringLiteral("percent")).toInt(), 100);
        QCOMPARE(lines.at(3).value(QStringLiteral("status")).toString(), QStringLiteral("Error"));
    }
};

QTEST_GUILESS_MAIN(TestJsonProgress)
#include "tst_jsonprogress.moc"
