/*
 * Checks the conversions between numbers of milliseconds or seconds and time text, in both
 * directions. The functions under test depend on their arguments alone, so the slots share no
 * state and can run in any order. Qt Test calls the slot ending in _data first and then runs its
 * partner once for each row, which fetches the columns by the names given there. The rows
 * concentrate on the limits: zero, negative and very large values, and malformed text.
 */
#include "common/QX_DateTime.h"

#include <QTest>

class TestDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void msToSecText_data();
    void msToSecText();
    void msToTimeText_data();
    void msToTimeText();
    void secToTimeText_data();
    void secToTimeText();
    void timeTextToSecText_data();
    void timeTextToSecText();
};

void TestDateTime::msToSecText_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // The width pads the whole seconds only: 125 becomes 0125, and the point and three digits come
    // on top.
    QTest::newRow("125333 width 4") << 125333 << 4 << "0125.333";
    QTest::newRow("999 width 4") << 999 << 4 << "0000.999";
    QTest::newRow("0 width 1") << 0 << 1 << "0.000";
    // The width is a minimum, so longer numbers are not cut.
    QTest::newRow("wider than width") << 123456789 << 2 << "123456.789";
    QTest::newRow("milliseconds always three digits") << 1005 << 0 << "1.005";
}

void TestDateTime::msToSecText()
{
    QFETCH(int, ms);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(MsToSecText(ms, width), expected);
}

void TestDateTime::msToTimeText_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << "00:00:00.000";
    // Negative times are shown as zero, with no minus sign.
    QTest::newRow("negative") << -5 << "00:00:00.000";
    QTest::newRow("1:02:03.004") << 3723004 << "01:02:03.004";
    QTest::newRow("one ms") << 1 << "00:00:00.001";
    QTest::newRow("100 hours") << 360000000 << "100:00:00.000";
    // 2147483 s are 596 h (2145600 s) and 1883 s, which is 31 min 23 s. The hours neither wrap at
    // 24 nor stop at two digits.
    QTest::newRow("int max") << 2147483647 << "596:31:23.647";
}

void TestDateTime::msToTimeText()
{
    QFETCH(int, ms);
    QFETCH(QString, expected);
    QCOMPARE(MsToTimeText(ms), expected);
}

void TestDateTime::secToTimeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    // Unlike MsToTimeText, which writes zero out in full, this one returns no text for zero or
    // less.
    QTest::newRow("zero is empty") << 0 << "";
    QTest::newRow("negative is empty") << -1 << "";
    QTest::newRow("59") << 59 << "00:00:59";
    QTest::newRow("3723") << 3723 << "01:02:03";
    QTest::newRow("hours unlimited") << 360000 << "100:00:00";
}

void TestDateTime::secToTimeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(SecToTimeText(seconds), expected);
}

void TestDateTime::timeTextToSecText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // 3600 + 120 + 3 = 3723, and the fraction is copied as text, so it is not padded to .500.
    QTest::newRow("with fraction") << "1:02:03.5"
                                   << "3723.5";
    QTest::newRow("without fraction") << "0:00:07"
                                      << "7.000";
    QTest::newRow("fraction as written") << "0:00:01.050"
                                         << "1.050";
    // An unreadable fraction costs only the fraction, while an unreadable hour, minute or second
    // in the rows below makes the whole result "0".
    QTest::newRow("bad fraction kept 000") << "0:1:2.x"
                                           << "62.000";
    // Two colons are required; the text is not taken as minutes and seconds.
    QTest::newRow("only one colon") << "12:34"
                                    << "0";
    QTest::newRow("no colon") << "75"
                              << "0";
    QTest::newRow("bad hours") << "a:00:01"
                               << "0";
    QTest::newRow("bad minutes") << "0:b:01"
                                 << "0";
    QTest::newRow("bad seconds") << "0:00:c"
                                 << "0";
    QTest::newRow("empty seconds") << "0:00:"
                                   << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("large hours") << "1000:00:00"
                                 << "3600000.000";
    // 1000000 h are 3600000000 s, more than the 2147483647 a signed 32-bit number can hold.
    QTest::newRow("beyond 32 bits") << "1000000:00:00"
                                    << "3600000000.000";
}

void TestDateTime::timeTextToSecText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TimeTextToSecText(text), expected);
}

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
