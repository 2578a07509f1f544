/*
 * Feeds byte sequences to LineSplitter and checks what it delivers and the list that results. A
 * delivery carries a text and a newEntry flag, and apply() uses the flag to append the text or to
 * replace the last entry. Feeding may take several chunks, and finish() then delivers whatever
 * text is pending, even if it is empty. The tests look at the final list, the raw deliveries and
 * the list just before finish().
 */
#include "engine/ConRun.h"

#include <QTest>

// The runner's byte rules, without any process.
class TestLineSplitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void deliveries_data();
    void deliveries();
    void chunkBoundariesDoNotMatter();
    void applyReplacesOrAppends();
};

namespace {
struct Run
{
    QStringList list;
    QList<LineSplitter::Delivery> deliveries;
};

Run split(const QList<QByteArray> &chunks, bool finish = true)
{
    Run r;
    // The callback keeps the raw delivery and also applies it, so both views come from one run. It
    // writes to r by reference, so r is declared first and outlives the splitter.
    LineSplitter splitter([&r](const LineSplitter::Delivery &d) {
        r.deliveries.append(d);
        LineSplitter::apply(r.list, d);
    });
    for (const QByteArray &chunk : chunks)
        splitter.feed(chunk);
    if (finish)
        splitter.finish();
    return r;
}
} // namespace

void TestLineSplitter::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // the list after the final delivery

    QTest::newRow("CR LF lines, final empty entry")
        << QByteArray("a\r\nb\r\n") << QStringList{"a", "b", ""};
    // p1 is appended, then p2 and p3 each replace the entry before them. The final LF makes the
    // closing empty delivery a new entry, so p3 is kept.
    QTest::newRow("progress reports replace each other")
        << QByteArray("p1\rp2\rp3\r\n") << QStringList{"p3", ""};
    QTest::newRow("CR-only report then CR LF line")
        << QByteArray("p1\rp2\rdone\r\n") << QStringList{"done", ""};
    QTest::newRow("LF alone ends a line")
        << QByteArray("a\nb\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("LF-only lines, final empty entry")
        << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("progress reports between LF lines")
        << QByteArray("in\np1\rp2\rdone\n") << QStringList{"in", "done", ""};
    QTest::newRow("text without a line end arrives at the end")
        << QByteArray("tail") << QStringList{"tail"};
    QTest::newRow("nothing at all still gives one empty delivery")
        << QByteArray() << QStringList{""};
    // The explicit length keeps the bytes after the zero, where the constructor would otherwise
    // stop. The splitter drops "cd" but still honours the line end that follows.
    QTest::newRow("zero byte ends the text")
        << QByteArray("ab\0cd\r\n", 7) << QStringList{"ab", ""};
    QTest::newRow("zero byte first gives an empty text")
        << QByteArray("\0x\r\n", 4) << QStringList{"", ""};
    QTest::newRow("UTF-8 text is decoded") << QStringLiteral("Stra\u00dfe\r\n").toUtf8()
                                           << QStringList{QStringLiteral("Stra\u00dfe"), ""};
}

void TestLineSplitter::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(split({bytes}).list, expected);
}

void TestLineSplitter::deliveries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("lengths");     // text length of each delivery
    QTest::addColumn<QList<bool>>("newEntries"); // newEntry flag of each delivery
    QTest::addColumn<QList<int>>("listBeforeFinish");

    const QByteArray longLine = QByteArray(50000, 'x') + '\r';
    // The text is cut at 20480 bytes: 20480 + 20480 + 9040 = 50000. The second piece is appended,
    // then the 9040-byte rest replaces it, so the list holds 20480 and 9040. After a CR the
    // closing empty delivery is no new entry and would replace the 9040 too.
    QTest::newRow("50 000-byte line ending in CR")
        << longLine << QList<int>{20480, 20480, 9040, 0} << QList<bool>{true, true, false, false}
        << QList<int>{20480, 9040};

    const QByteArray exact = QByteArray(20480, 'y') + "\r\n";
    // The cap delivers the full line; the CR right after it replaces it with an empty text.
    QTest::newRow("line of exactly 20 480 bytes, then CR LF")
        << exact << QList<int>{20480, 0, 0} << QList<bool>{true, false, true} << QList<int>{0};

    QTest::newRow("one byte under the cap") << QByteArray(20479, 'z') + '\r' << QList<int>{20479, 0}
                                            << QList<bool>{true, false} << QList<int>{20479};
}

void TestLineSplitter::deliveries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<bool>, newEntries);
    QFETCH(QList<int>, listBeforeFinish);

    // Leaving out finish() shows the list as it stands while output is still arriving, before the
    // closing delivery can overwrite the last entry.
    const Run before = split({bytes}, false);
    QList<int> listLengths;
    for (const QString &s : before.list)
        listLengths << int(s.size());
    QCOMPARE(listLengths, listBeforeFinish);

    const Run r = split({bytes});
    QList<int> gotLengths;
    QList<bool> gotFlags;
    for (const auto &d : r.deliveries) {
        gotLengths << int(d.text.size());
        gotFlags << d.newEntry;
    }
    QCOMPARE(gotLengths, lengths);
    QCOMPARE(gotFlags, newEntries);
}

void TestLineSplitter::chunkBoundariesDoNotMatter()
{
    const QByteArray bytes("frame 1\r\nsize= 1kB time=00:00:01.00\rsize= 2kB time=00:00:02.00\r\n"
                           "last line\r\n");
    QList<QByteArray> oneByOne;
    for (char c : bytes)
        oneByOne << QByteArray(1, c);
    // Single-byte chunks separate each CR from its LF, so pending text and line-end state must
    // survive between feed() calls. The next comparison pins the actual result, since two equally
    // wrong lists would pass this one.
    QCOMPARE(split(oneByOne).list, split({bytes}).list);
    QCOMPARE(split({bytes}).list,
             (QStringList{"frame 1", "size= 2kB time=00:00:02.00", "last line", ""}));
}

void TestLineSplitter::applyReplacesOrAppends()
{
    QStringList list;
    LineSplitter::apply(list, {QStringLiteral("first"), false}); // empty list: appended
    LineSplitter::apply(list, {QStringLiteral("second"), true});
    // The flag is false and the list is not empty, so "third" takes the place of "second" and
    // "first" stays untouched.
    LineSplitter::apply(list, {QStringLiteral("third"), false});
    QCOMPARE(list, (QStringList{"first", "third"}));
}

QTEST_GUILESS_MAIN(TestLineSplitter)
#include "tst_linesplitter.moc"
