#include "tags/TagFields.h"
#include "tags/TagTransfer.h"

#include <QTest>

class TestTagFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // TYER holds four digits: readers drop any other; TDAT "DDMM" only for a whole date.
    void id3Date_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("dayMonth");
        QTest::newRow("whole date") << "2021-03-04"
                                    << "2021"
                                    << "0403";
        QTest::newRow("with a time") << "2021-03-04T10:20:30"
                                     << "2021"
                                     << "0403";
        QTest::newRow("year") << "1999"
                              << "1999"
                              << "";
        QTest::newRow("year and month") << "1999-12"
                                        << "1999"
                                        << "";
        QTest::newRow("no month 13") << "1999-13-01"
                                     << "1999"
                                     << "";
        QTest::newRow("not a date") << "Spring '99"
                                    << "Spring '99"
                                    << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void id3Date()
    {
        QFETCH(QString, date);
        QFETCH(QString, year);
        QFETCH(QString, dayMonth);
        const Id3Date d = SplitId3Date(date);
        QCOMPARE(d.Year, year);
        QCOMPARE(d.DayMonth, dayMonth);
    }

    void r128Gain_data()
    {
        QTest::addColumn<double>("lufs");
        QTest::addColumn<QString>("gain");
        QTest::newRow("at the reference") << -23.0 << "0";
        QTest::newRow("louder") << -9.0 << "-3584";
        QTest::newRow("quieter, rounded") << -30.5 << "1920";
        QTest::newRow("digital silence is bounded") << -200.0 << "32767";
    }
    void r128Gain()
    {
        QFETCH(double, lufs);
        QFETCH(QString, gain);
        QCOMPARE(R128GainText(lufs), gain);
    }

    // What the converter writes itself is not copied, a switched-off frame's field neither,
    // the source's loudness only when the tag has none of its own; several artists give
    // ARTISTS.
    void copiedFields()
    {
        TagTexts t;
        t.Fields = {{"ARTIST", {"A", "B"}},
                    {"ENCODEDBY", {"x"}},
                    {"CUESHEET", {"FILE"}},
                    {"COMPOSER", {"C"}},
                    {"REPLAYGAIN_TRACK_GAIN", {"-1.00 dB"}},
                    {"MOOD", {"", "calm"}},
                    {"METADATA_BLOCK_PICTURE", {"..."}}};
        TagOptions options;
        options.Composer = false;
        TagFieldList copied = CopiedFields(t, options);
        QStringList keys;
        for (const TagField &f : copied)
            keys << f.Key;
        QCOMPARE(keys, (QStringList{"ARTIST", "REPLAYGAIN_TRACK_GAIN", "MOOD", "ARTISTS"}));
        QCOMPARE(FieldValues(copied, QStringLiteral("ARTISTS")), (QStringList{"A", "B"}));
        QCOMPARE(FieldValues(copied, QStringLiteral("MOOD")), QStringList{"calm"});
        t.TrackGain = QStringLiteral("-2.00 dB");
        copied = CopiedFields(t, options);
        QVERIFY(!FindField(copied, QStringLiteral("REPLAYGAIN_TRACK_GAIN")));
    }

    // A field of a lower source is added only when the higher has none of that name, also by
    // its other name.
    void precedence()
    {
        TagFieldList fields{{"ALBUM", {"Page"}}, {"DISCTOTAL", {"2"}}};
        AddMissingFields(fields, {{"album", {"Sheet"}}, {"TOTALDISCS", {"3"}}, {"LABEL", {"L"}}});
        QCOMPARE(FieldValues(fields, QStringLiteral("ALBUM")), QStringList{"Page"});
        QVERIFY(!FindField(fields, QStringLiteral("TOTALDISCS")));
        QCOMPARE(FieldValues(fields, QStringLiteral("LABEL")), QStringList{"L"});
    }

    // The first value of a name makes the usual frame, also when it is empty; totals make
    // "n/N"; several album artists are joined.
    void fileTexts()
    {
        const TagTexts t = FileTagTexts(TagFieldList{{"TITLE", {"", "Later"}},
                                                     {"TRACKNUMBER", {"3"}},
                                                     {"TOTALTRACKS", {"12"}},
                                                     {"DISCNUMBER", {"1/2"}},
                                                     {"DISCTOTAL", {"5"}},
                                                     {"ALBUMARTIST", {"X", "Y"}}});
        QCOMPARE(t.Title, QString());
        QCOMPARE(t.Track, QStringLiteral("3/12"));
        QCOMPARE(t.Disc, QStringLiteral("1/2"));
        QCOMPARE(t.AlbumArtist, QStringLiteral("X/Y"));
    }
};

QTEST_GUILESS_MAIN(TestTagFields)
#include "tst_tagfields.moc"
