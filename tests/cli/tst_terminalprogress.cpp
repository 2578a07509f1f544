/*
 * Checks how the progress of a whole run is worked out and how it is drawn as one line of text. A
 * ProgressTracker is given the item lengths first, then positions and finished items, and is asked
 * for the finished share of the total length. ProgressBarText is tested apart from it, with a
 * fixed fraction, elapsed time and width, so no terminal or clock is involved.
 */
#include "cli/TerminalProgress.h"
#include "run/RunProgress.h"

#include <QTest>

class TestTerminalProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fraction_data()
    {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<QList<int>>("finished");
        QTest::addColumn<int>("runningNo");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("expected");

        // Weighted by length, not by count: the long item dominates.
        QTest::newRow("one short of two done")
            << QList<double>{10, 30} << QList<int>{1} << 0 << 0.0 << 0.25;
        // Item 1 counts in full and item 2 with its position: (10 + 15) / 40 = 0.625.
        QTest::newRow("running half way")
            << QList<double>{10, 30} << QList<int>{1} << 2 << 15.0 << 0.625;
        // An unknown length counts as the average of the known ones (20 here).
        QTest::newRow("unknown counts as average")
            << QList<double>{10, 30, 0} << QList<int>{3} << 0 << 0.0 << 1.0 / 3.0;
        QTest::newRow("nothing known: by count")
            << QList<double>{0, 0, 0, 0} << QList<int>{2} << 0 << 0.0 << 0.25;
        // A position beyond the expected length never counts for more than the item.
        QTest::newRow("overshoot is capped")
            << QList<double>{10, 10} << QList<int>{} << 1 << 25.0 << 0.5;
        QTest::newRow("all done") << QList<double>{5, 0} << QList<int>{2, 1} << 0 << 0.0 << 1.0;
    }

    void fraction()
    {
        QFETCH(QList<double>, seconds);
        QFETCH(QList<int>, finished);
        QFETCH(int, runningNo);
        QFETCH(double, position);
        QFETCH(double, expected);

        ProgressTracker tracker;
        tracker.begin(seconds);
        // Items are numbered from 1, so 0 in a row means that none is running.
        if (runningNo > 0)
            tracker.jobPosition(runningNo, position);
        for (const int no : finished)
            tracker.itemFinished(no);
        // A sum such as 20 / 60 may round differently from the literal 1.0 / 3.0, hence the
        // tolerance.
        QVERIFY2(qAbs(tracker.fraction() - expected) < 1e-9,
                 qPrintable(QString::number(tracker.fraction())));
        QCOMPARE(tracker.finished(), int(finished.size()));
    }

    // A job that reports its own length replaces the guess and the others' average.
    void lengthFromJob()
    {
        ProgressTracker tracker;
        tracker.begin({0, 0});
        // The third argument is the job's own length. Item 2 is still unknown and takes the
        // average, 60, so the fraction is 30 / 120, and 60 / 120 once item 1 is finished.
        tracker.jobPosition(1, 30, 60);
        QCOMPARE(tracker.fraction(), 0.25);
        tracker.itemFinished(1);
        tracker.itemFinished(1); // a second report of the same item changes nothing
        QCOMPARE(tracker.finished(), 1);
        QCOMPARE(tracker.fraction(), 0.5);
    }

    void barText_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");

        // With nothing done there is no rate to estimate from, so the time left stays as dashes.
        QTest::newRow("start") << 0.0 << qint64(0) << 60
                               << "[..............]   0%  1/4  elapsed 00:00:00  left --:--:--";
        // A quarter of 14 cells is 3.5, drawn as 3. If 10 s gave a quarter, the other three
        // quarters take 30 s.
        QTest::newRow("quarter") << 0.25 << qint64(10000) << 60
                                 << "[###...........]  25%  1/4  elapsed 00:00:10  left 00:00:30";
        // The bar goes first, then the text is cut to 29 characters, which leaves just the "l" of
        // "left".
        QTest::newRow("narrow terminal: no bar")
            << 0.5 << qint64(3723000) << 30 << "50%  1/4  elapsed 01:02:03  l";
    }

    void barText()
    {
        QFETCH(double, fraction);
        QFETCH(qint64, elapsedMs);
        QFETCH(int, width);
        QFETCH(QString, expected);
        const QString text = ProgressBarText(fraction, 1, 4, elapsedMs, width);
        QCOMPARE(text, expected);
        // Strictly shorter than the width: the last column stays free.
        QVERIFY(text.size() < width);
    }
};

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "tst_terminalprogress.moc"
