// Every field of the standard tag mapping, from a FLAC file a tagger filled, through a real
// conversion into each output format, read back with TagLib, ffprobe and mutagen.
#include "DriverFixture.h"
#include "ReferenceLoudness.h"

#include "cue/CUEFiles.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"
#include "run/TrackTagFields.h"
#include "tags/TagTransfer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/oggfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/xiphcomment.h>

namespace {

// One FLAC file is tagged by metaflac from sourceComments() and given a PNG cover, then converted
// by the batch driver; the expected tags are derived from that same list. convert() does the run,
// propertiesOf() reads the result by TagLib's names, and the wantOf and check helpers cover what
// ID3 and MP4 store differently. initTestCase() makes the source and the cover once and the tests
// only read them. Tests of cue sheets, other media, measured loudness and scaled covers build
// inputs of their own. Each conversion has its own folder under m_tmp.
const QString kLyrics = QString::fromUtf8("Erste Zeile\nzweite Zeile — äöü\nthird line");

// The source's comments, in the order metaflac writes them.
QList<QPair<QString, QString>> sourceComments()
{
    // A list of pairs and not a map, because ARTIST occurs twice and its order counts.
    // initTestCase() writes these entries and sourceFields() expects them, so a field added here
    // is at once expected in all five formats, unless wantOfId3(), wantOfMp4() or the Opus case in
    // everyField() says otherwise. The two dates differ in year, month and day, so a mix-up shows.
    return {
        {"TITLE", QString::fromUtf8("Título")},
        {"ARTIST", QString::fromUtf8("Ärtist One")},
        {"ARTIST", QString::fromUtf8("Artist Two 歌手")},
        {"ALBUM", QString::fromUtf8("Albüm")},
        {"ALBUMARTIST", QString::fromUtf8("Various Ärtists")},
        {"TRACKNUMBER", "3"},
        {"TRACKTOTAL", "12"},
        {"DISCNUMBER", "1"},
        {"DISCTOTAL", "2"},
        {"DATE", "2021-03-04"},
        {"ORIGINALDATE", "1999-05-06"},
        {"GENRE", "Jazz"},
        {"COMPOSER", QString::fromUtf8("Cömposer")},
        {"LYRICIST", "Lyricist"},
        {"CONDUCTOR", "Conductor"},
        {"PERFORMER", "Jane Doe (violin)"},
        {"COMMENT", "A comment"},
        {"LYRICS", kLyrics},
        {"ISRC", "USRC17607839"},
        {"BARCODE", "0123456789012"},
        {"CATALOGNUMBER", "CAT-001"},
        {"LABEL", "Label Records"},
        {"COMPILATION", "1"},
        {"BPM", "120"},
        {"COPYRIGHT", "2021 Label Records"},
        {"ENCODEDBY", "Somebody else"},
        {"MUSICBRAINZ_TRACKID", "0d3e5f7a-1111-4a4a-8b8b-000000000001"},
        {"MUSICBRAINZ_ALBUMID", "0d3e5f7a-1111-4a4a-8b8b-000000000002"},
        {"MUSICBRAINZ_ARTISTID", "0d3e5f7a-1111-4a4a-8b8b-000000000003"},
        {"MUSICBRAINZ_ALBUMARTISTID", "0d3e5f7a-1111-4a4a-8b8b-000000000004"},
        {"MUSICBRAINZ_RELEASEGROUPID", "0d3e5f7a-1111-4a4a-8b8b-000000000005"},
        {"MUSICBRAINZ_RELEASETRACKID", "0d3e5f7a-1111-4a4a-8b8b-000000000006"},
        {"MUSICBRAINZ_WORKID", "0d3e5f7a-1111-4a4a-8b8b-000000000007"},
        {"ACOUSTID_ID", "0d3e5f7a-1111-4a4a-8b8b-000000000008"},
        {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"},
        {"REPLAYGAIN_TRACK_PEAK", "0.900000"},
        {"REPLAYGAIN_ALBUM_GAIN", "-7.25 dB"},
        {"REPLAYGAIN_ALBUM_PEAK", "0.950000"},
        {"ARTISTSORT", "One, Artist"},
        {"ALBUMARTISTSORT", "Various"},
        {"ALBUMSORT", "Album"},
        {"TITLESORT", "Titulo"},
        {"MEDIA", "CD"},
        {"RELEASECOUNTRY", "GB"},
        {"RELEASESTATUS", "official"},
        {"RELEASETYPE", "album"},
        {"SCRIPT", "Latn"},
        {"MOOD", QString::fromUtf8("Fröhlich")},
    };
}

QMap<QString, QStringList> propertiesOf(const QString &path)
{
    QMap<QString, QStringList> out;
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    // A file that TagLib cannot open yields an empty map. The caller's comparison then fails with
    // a message instead of the program crashing on a null pointer.
    if (ref.isNull() || !ref.file())
        return out;
    const TagLib::PropertyMap map = ref.file()->properties();
    // A property can hold several values, and they are kept in file order: the source's ARTIST
    // gives a list of two. to8Bit(true) asks for UTF-8; without it TagLib returns Latin-1 and
    // names such as "歌手" would be lost.
    for (auto it = map.begin(); it != map.end(); ++it)
        for (const TagLib::String &v : it->second)
            out[QString::fromStdString(it->first.to8Bit(true))]
                << QString::fromStdString(v.to8Bit(true));
    return out;
}

QString ffprobe()
{
    // Empty when ffprobe is not on the PATH; initTestCase() then skips the class, so the tests can
    // call it unchecked.
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

// What ffprobe shows of the file and of its first audio stream, names in lower case.
QMap<QString, QString> probeAudioTags(const QString &path)
{
    QByteArray out;
    TestSupport::run(
        ffprobe(), {"-v", "error", "-select_streams", "a:0", "-show_format", "-show_streams", path},
        &out);
    // Stream tags and container tags go into one map, because formats differ in where they keep
    // them. When a name occurs in both, the line printed later wins.
    QMap<QString, QString> tags;
    for (const QByteArray &line : out.split('\n')) {
        // Further lines of a value with line breaks, such as the lyrics, have no "TAG:" in front
        // and are passed over, so such a value is cut to its first line here.
        if (!line.startsWith("TAG:"))
            continue;
        // In "TAG:title=Two" the sign is at 9, so the name is the 5 characters from 4 on and the
        // value starts at 10. Taking the first "=" keeps any later one in the value. A result of 4
        // means an empty name and -1 means no sign at all; both are dropped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 4)
            tags.insert(QString::fromUtf8(line.mid(4, eq - 4)).toLower(),
                        QString::fromUtf8(line.mid(eq + 1)));
    }
    return tags;
}

// The source's comments by name, every value in order.
QMap<QString, QStringList> sourceFields()
{
    // Repeated names collect into one list: ARTIST has two values, every other name has one. This
    // is the shape propertiesOf() returns, so the two can be compared directly.
    QMap<QString, QStringList> fields;
    for (const auto &[key, value] : sourceComments())
        fields[key] << value;
    return fields;
}

// What mutagen, the library under beets and Picard, reads as the file's date.
QString mutagenDate(const QString &path)
{
    // For ID3v2.3, mutagen merges TYER and TDAT into TDRC while loading, so 2021 and 0403 come
    // back as 2021-03-04. The file's path is passed as an argument and not pasted into the script,
    // so it needs no quoting. The doubled backslash leaves the escape for Python to read.
    const QString script = QStringLiteral("import sys, mutagen, mutagen.id3, mutagen.mp4\n"
                                          "t = mutagen.File(sys.argv[1]).tags\n"
                                          "if isinstance(t, mutagen.id3.ID3):\n"
                                          "    print(t.getall('TDRC')[0].text[0])\n"
                                          "elif isinstance(t, mutagen.mp4.MP4Tags):\n"
                                          "    print(t['\\xa9day'][0])\n"
                                          "else:\n"
                                          "    print(t['date'][0])\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // A script that fails or takes longer than 30 seconds leaves the text empty or incomplete, and
    // the caller's comparison with the date fails.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool haveMutagen()
{
    // A missing interpreter gives a negative result, so it counts as mutagen not being installed.
    // The callers then leave out the date check and do not fail. The interpreter is the one
    // mutagenDate() starts.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import mutagen")}) == 0;
}

} // namespace

class TestTagMapping : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Path of the tagged source. Conversions work on copies, because an output lands beside its
    // input.
    QString m_source;
    // The exact bytes of the picture put into m_source; coverProblem() demands them unchanged from
    // each output.
    QByteArray m_cover;

    // Returns the path of the output, or an empty string when the run counted errors, which
    // callers check for. The name becomes the working folder and must be new for each call:
    // QFile::copy() does not overwrite, and an output left from before would change the new one's
    // name.
    QString convert(const QString &format, const QString &name, bool all = true, int volume = 100)
    {
        const QString dir = m_tmp.filePath(name);
        QDir().mkpath(dir);
        const QString input = dir + QStringLiteral("/in.flac");
        QFile::copy(m_source, input);
        DriverFixture fx;
        fx.request.settings.OutputFormat = OutputFormatIndex(format);
        fx.request.tags.All = all;
        fx.request.settings.Volume = volume;
        fx.files.AddToList(input);
        const RunOutcome out = fx.run();
        if (out.errorCount != 0)
            return {};
        const QString ext = OutputFormatAt(OutputFormatIndex(format)).ext;
        // A FLAC output would have the name of its own input, in.flac, so the driver's renaming
        // makes it in_001.flac. The other formats have a free name, such as in.mp3.
        return dir +
               (format == QLatin1String("FLAC") ? QStringLiteral("/in_001.")
                                                : QStringLiteral("/in.")) +
               ext;
    }

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        // A skip in initTestCase() skips every test of the class, including those that would
        // manage without these tools.
        if (TestSupport::metaflac().isEmpty() || ffprobe().isEmpty())
            QSKIP("metaflac or ffprobe is not installed");
        QVERIFY(m_tmp.isValid());
        m_source = m_tmp.filePath(QStringLiteral("source.flac"));
        QVERIFY(TestSupport::makeFlac(m_source, 1));
        const QString png = m_tmp.filePath(QStringLiteral("cover.png"));
        QVERIFY(TestSupport::makePicture(png));
        // Read back from the file that metaflac imports below, so both sides of the later
        // comparison have the same origin.
        m_cover = TestSupport::readAll(png);
        // metaflac works through its options in order: the old tags go first, then each --set-tag
        // adds a comment without replacing one of the same name. That is how the file gets two
        // ARTIST comments, and none beyond the list.
        QStringList args{"--remove-all-tags"};
        for (const auto &[key, value] : sourceComments())
            args << QStringLiteral("--set-tag=") + key + QLatin1Char('=') + value;
        // The fields are picture type, MIME type, description, dimensions and file. Type 3 is the
        // front cover; with the dimensions left empty, metaflac reads them from the PNG.
        args << QStringLiteral("--import-picture-from=3|image/png|||") + png << m_source;
        QCOMPARE(TestSupport::run(TestSupport::metaflac(), args), 0);
    }

    void everyField_data()
    {
        QTest::addColumn<QString>("format");
        // The strings are looked up by OutputFormatIndex() and also serve as row and folder names,
        // so they must match the names in the format table.
        for (const char *f : {"MP3", "FLAC", "Opus", "AAC", "Ogg Vorbis"})
            QTest::newRow(f) << f;
    }
    void everyField()
    {
        QFETCH(QString, format);
        const QString out = convert(format, format);
        QVERIFY(!out.isEmpty());
        // A copy to be emptied step by step: values that cannot be predicted are taken out and
        // checked loosely, so that the rest can be compared exactly.
        QMap<QString, QStringList> props = propertiesOf(out);
        // take() removes the entry in any case, also for AAC, where a missing one is accepted.
        QVERIFY(!props.take(QStringLiteral("ENCODING")).value(0).isEmpty() ||
                format == QLatin1String("AAC"));
        // What the output was made from, for a later run to compare (MP4: an atom TagLib's
        // names leave out).
        QVERIFY(props.take(QStringLiteral("KELVARN_SOURCE")).value(0).startsWith(u"1 md5:") ||
                format == QLatin1String("AAC"));
        QMap<QString, QStringList> want = sourceFields();
        const QStringList artists = want.value("ARTIST");
        // The source says "Somebody else", but the output was encoded by this program, so the old
        // value must not come through.
        want["ENCODEDBY"] = QStringList{EncodedByText()};
        if (format == QLatin1String("MP3"))
            wantOfId3(want);
        else if (format == QLatin1String("AAC"))
            wantOfMp4(want);
        else
            want["ARTISTS"] = artists;
        // keys() returns a separate list, so entries can be removed from the map while the loop
        // runs over it.
        if (format == QLatin1String("Opus")) // Opus players read R128 gains alone
            for (const QString &key : want.keys())
                if (key.startsWith(QLatin1String("REPLAYGAIN_")))
                    want.remove(key);
        // Both maps must be equal, so a property nobody expected fails the test just as a missing
        // one does.
        QCOMPARE(props, want);
        QCOMPARE(coverProblem(out), QString());
        if (format == QLatin1String("MP3"))
            checkId3Frames(out);
        else if (format == QLatin1String("AAC"))
            checkMp4Atoms(out);

        // ffprobe, as a second opinion, finds the fields where the table puts them.
        const QMap<QString, QString> probed = probeAudioTags(out);
        const QMap<QString, QString> seen = expectedProbe(format);
        // Checks the listed names alone and ignores the rest of what ffprobe prints. On a failure
        // the message shows the name and the value found.
        for (auto it = seen.begin(); it != seen.end(); ++it)
            QVERIFY2(probed.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + probed.value(it.key())));
        if (haveMutagen())
            QCOMPARE(mutagenDate(out), QStringLiteral("2021-03-04"));
    }

    // Off, the tag holds what it always held; only the date is split as ID3v2.3 wants it.
    void onlyTheUsualFrames()
    {
        const QString mp3 = convert(QStringLiteral("MP3"), QStringLiteral("usual-mp3"), false);
        QVERIFY(!mp3.isEmpty());
        QStringList ids;
        QStringList texts;
        // Frames are collected in file order, so the lists below also fix the order of writing.
        // The picture has no text and is left out of texts, which makes positions after it one
        // lower than in ids.
        for (const TestSupport::Id3Frame &f : TestSupport::id3v2Frames(TestSupport::readAll(mp3))) {
            ids << f.id;
            if (f.id != QLatin1String("APIC"))
                texts << TestSupport::id3FrameText(f);
        }
        // And what the output was made from.
        QCOMPARE(ids,
                 (QStringList{"TPE1", "TALB", "TIT2", "TCON", "TYER", "TDAT", "TRCK", "COMM",
                              "TENC", "TSSE", "TPE2", "TPOS", "TCOM", "TSRC", "APIC", "TXXX"}));
        // ID3v2.3 splits the date: TYER holds the year and TDAT the day and month as DDMM, so
        // 2021-03-04 becomes "2021" and "0403". The track number stays "3" here, without the total
        // that a full mapping adds.
        QCOMPARE(
            texts.mid(0, 8),
            (QStringList{QString::fromUtf8("Ärtist One"), QString::fromUtf8("Albüm"),
                         QString::fromUtf8("Título"), "Jazz", "2021", "0403", "3", "A comment"}));
        // Positions 8 and 9 are TENC and TSSE, whose text is not compared here; 10 to 13 are TPE2,
        // TPOS, TCOM and TSRC.
        QCOMPARE(texts.mid(10, 4), (QStringList{QString::fromUtf8("Various Ärtists"), "1/2",
                                             QString::fromUtf8("Cömposer"), "USRC17607839"}));
        if (haveMutagen())
            QCOMPARE(mutagenDate(mp3), QStringLiteral("2021-03-04"));

        const QString flac = convert(QStringLiteral("FLAC"), QStringLiteral("usual-flac"), false);
        QMap<QString, QStringList> props = propertiesOf(flac);
        // A QMap returns its keys sorted, so the list is alphabetical and says nothing about the
        // order in the file. TRACKTOTAL is missing from it although the source has one, while
        // DISCTOTAL is there.
        QCOMPARE(props.keys(), (QStringList{"ALBUM", "ALBUMARTIST", "ARTIST", "COMMENT", "COMPOSER",
                                            "DATE", "DISCNUMBER", "DISCTOTAL", "ENCODEDBY",
                                            "ENCODING", "GENRE", "ISRC", "KELVARN_SOURCE",
                                            "TITLE", "TRACKNUMBER"}));
        // With the full mapping off, the first of the two artists is the one kept.
        QCOMPARE(props.value("ARTIST"), QStringList{QString::fromUtf8("Ärtist One")});
    }

    // A track of an image: the page first, then the sheet's own lines, then the image's
    // album-level comments; never the image's title, number or track fields.
    void cueTrackFields_data()
    {
        // The names are used for the table lookup, the folder and the branches of the test, so
        // they must match the format table.
        QTest::addColumn<QString>("format");
        QTest::newRow("FLAC") << "FLAC";
        QTest::newRow("MP3") << "MP3";
        QTest::newRow("AAC") << "AAC";
        QTest::newRow("Opus") << "Opus";
        QTest::newRow("Ogg Vorbis") << "Ogg Vorbis";
    }
    void cueTrackFields()
    {
        QFETCH(QString, format);
        const QString dir = m_tmp.filePath(QStringLiteral("cue-") + format);
        QVERIFY(QDir().mkpath(dir));
        const QString image = dir + QStringLiteral("/image.flac");
        QVERIFY(TestSupport::makeFlac(image, 4));
        // Each comment tests one rule. ALBUM and BARCODE lose to the sheet's own values; TITLE,
        // TRACKNUMBER, ISRC and MUSICBRAINZ_TRACKID describe a single track and must not appear;
        // LABEL, MUSICBRAINZ_ALBUMID and MOOD have no rival in the sheet and must come through.
        QCOMPARE(TestSupport::run(
                     TestSupport::metaflac(),
                     {"--remove-all-tags", "--set-tag=TITLE=Image title", "--set-tag=TRACKNUMBER=1",
                      "--set-tag=ISRC=XXIMAGE00001", "--set-tag=ALBUM=Image album",
                      "--set-tag=LABEL=Image Label", "--set-tag=BARCODE=111111111111",
                      "--set-tag=MUSICBRAINZ_ALBUMID=0d3e5f7a-2222-4a4a-8b8b-000000000009",
                      "--set-tag=MUSICBRAINZ_TRACKID=0d3e5f7a-2222-4a4a-8b8b-000000000010",
                      QString::fromUtf8("--set-tag=MOOD=Ruhig"), image}),
                 0);
        const QString sheet = dir + QStringLiteral("/image.cue");
        // Covers the ways a sheet names a field: CATALOG ends up as BARCODE, SONGWRITER as
        // LYRICIST, and the disc's PERFORMER as ALBUMARTIST, because track 2 has "Guest" as its
        // own. The gain inside track 2 is that track's, the two before FILE are the album's.
        QVERIFY(TestSupport::writeAll(
            sheet,
            "REM GENRE \"Art Rock\"\r\nREM DATE 2020-01-02\r\nREM COMMENT \"Sheet comment\"\r\n"
            "REM DISCID 0A0B0C0D\r\nREM COMPOSER \"Sheet Composer\"\r\n"
            "REM DISCNUMBER 1\r\nREM TOTALDISCS 2\r\n"
            "REM REPLAYGAIN_ALBUM_GAIN -5.00 dB\r\nREM REPLAYGAIN_ALBUM_PEAK 0.800000\r\n"
            "CATALOG 0724384960650\r\nPERFORMER \"Band\"\r\nTITLE \"Sheet Album\"\r\n"
            "SONGWRITER \"Disc Writer\"\r\nFILE \"image.flac\" WAVE\r\n"
            "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n"
            "    ISRC GBAYE0000351\r\n    REM REPLAYGAIN_TRACK_GAIN -3.00 dB\r\n"
            "    INDEX 01 00:02:00\r\n"));
        DriverFixture fx;
        fx.openSheet(sheet);
        // Leaves the second track as the one to convert. The expected total below is still 2, so
        // it must come from the sheet and not from the number of ticked rows.
        fx.cue.setChecked(0, false);
        fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
        fx.request.settings.OutputFormat = OutputFormatIndex(format);
        const RunOutcome out = fx.run();
        QCOMPARE(out.errorCount, 0);
        const QString track =
            dir + QStringLiteral("/02. Two.") + OutputFormatAt(OutputFormatIndex(format)).ext;
        QMap<QString, QStringList> props = propertiesOf(track);
        // These two are covered by everyField() and are dropped here so that the map can be
        // compared as a whole.
        props.remove(QStringLiteral("ENCODING"));
        props.remove(QStringLiteral("ENCODEDBY"));
        // What is absent matters as well: no REPLAYGAIN_TRACK_PEAK, since the sheet gives none,
        // and no ARTISTS, since the track has one artist.
        QMap<QString, QStringList> want{
            {"TITLE", {"Two"}},
            {"ARTIST", {"Guest"}},
            {"ALBUM", {"Sheet Album"}},
            {"ALBUMARTIST", {"Band"}},
            {"GENRE", {"Art Rock"}},
            {"DATE", {"2020-01-02"}},
            {"COMMENT", {"Sheet comment"}},
            {"LYRICIST", {"Disc Writer"}},
            {"COMPOSER", {"Sheet Composer"}},
            {"ISRC", {"GBAYE0000351"}},
            {"BARCODE", {"0724384960650"}},
            {"DISCID", {"0A0B0C0D"}},
            {"LABEL", {"Image Label"}},
            {"MUSICBRAINZ_ALBUMID", {"0d3e5f7a-2222-4a4a-8b8b-000000000009"}},
            {"MOOD", {"Ruhig"}},
            {"REPLAYGAIN_ALBUM_GAIN", {"-5.00 dB"}},
            {"REPLAYGAIN_ALBUM_PEAK", {"0.800000"}},
            {"REPLAYGAIN_TRACK_GAIN", {"-3.00 dB"}},
        };
        if (format == QLatin1String("Opus")) // Opus players read R128 gains alone
            for (const char *key :
                 {"REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_TRACK_GAIN"})
                want.remove(QLatin1String(key));
        // Vorbis comments keep number and total as separate fields, while TagLib reports the ID3
        // and MP4 forms as one text: track 2 of 2 on disc 1 of 2 is "2/2" and "1/2".
        if (format != QLatin1String("MP3") && format != QLatin1String("AAC")) {
            want.insert({{"TRACKNUMBER", {"2"}},
                         {"TRACKTOTAL", {"2"}},
                         {"DISCNUMBER", {"1"}},
                         {"DISCTOTAL", {"2"}}});
        } else {
            want.insert({{"TRACKNUMBER", {"2/2"}}, {"DISCNUMBER", {"1/2"}}});
        }
        if (format == QLatin1String("AAC")) {
            // TagLib's names leave these freeform atoms out: read them as atoms.
            TagLib::MP4::File mp4(QFile::encodeName(track).constData());
            QVERIFY(mp4.isValid() && mp4.tag());
            // Each name is taken out of the expectation and its value is compared with the atom
            // itself, so nothing goes unchecked when the maps are compared later.
            for (const char *key : {"REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK",
                                    "REPLAYGAIN_TRACK_GAIN", "DISCID", "MOOD"}) {
                const TagLib::String atom = TagLib::String("----:com.apple.iTunes:") + key;
                const QStringList value = want.take(QLatin1String(key));
                // The atom must exist before its list is read, because front() of an empty list is
                // undefined. The message names the field that is missing.
                QVERIFY2(mp4.tag()->contains(atom), key);
                QCOMPARE(QString::fromStdString(
                             mp4.tag()->item(atom).toStringList().front().to8Bit(true)),
                         value.first());
                // Removed in case TagLib does report the atom as a property, so the comparison
                // does not depend on which names it knows.
                props.remove(QLatin1String(key));
            }
        }
        // Taken out before the maps are compared, since the rest of the mark depends on the input.
        // What is checked is its fixed beginning.
        QVERIFY(props.take(QStringLiteral("KELVARN_SOURCE")).value(0).startsWith(u"1 md5:") ||
                format == QLatin1String("AAC"));
        QCOMPARE(props, want);
        // A second reader that knows nothing of TagLib's names, asked for a title from the track,
        // a barcode from CATALOG and a composer from a REM line.
        const QMap<QString, QString> probed = probeAudioTags(track);
        QCOMPARE(probed.value("title"), QStringLiteral("Two"));
        QCOMPARE(probed.value("barcode"), QStringLiteral("0724384960650"));
        QCOMPARE(probed.value("composer"), QStringLiteral("Sheet Composer"));
    }

    // The sheet's lines: the track's before the disc's, whatever the blanks between words.
    void sheetFields()
    {
        // The list mixes the cases the parser must bear: a tab after TRACK, a lower case "rem",
        // values with and without quotes, and a REM line that is no field. COMMENT stands in the
        // disc part and again in track 1 to show which one wins.
        const QStringList lines{"REM GENRE Rock",       "REM COMMENT \"Disc\"", "CATALOG 123",
                                "PERFORMER \"Band\"",   "rem DATE 1999",        "REM just words",
                                "FILE \"a.flac\" WAVE", "TRACK\t01 AUDIO",      "TITLE \"One\"",
                                "REM COMMENT \"Own\"",  "ISRC XX0000000001",    "INDEX 01 00:00:00",
                                "TRACK 02 AUDIO",       "TITLE \"Two\""};
        // Track 1 has TITLE, COMMENT and ISRC of its own; GENRE, DATE and BARCODE come from the
        // lines before the first TRACK. The disc's PERFORMER arrives as ALBUMARTIST. "Own"
        // replaces "Disc" and is not added to it.
        const TagFieldList one = CueSheetFields(lines, 1);
        QCOMPARE(FieldValues(one, "TITLE"), QStringList{"One"});
        QCOMPARE(FieldValues(one, "COMMENT"), QStringList{"Own"});
        QCOMPARE(FieldValues(one, "ISRC"), QStringList{"XX0000000001"});
        QCOMPARE(FieldValues(one, "GENRE"), QStringList{"Rock"});
        QCOMPARE(FieldValues(one, "DATE"), QStringList{"1999"});
        QCOMPARE(FieldValues(one, "BARCODE"), QStringList{"123"});
        QCOMPARE(FieldValues(one, "ALBUMARTIST"), QStringList{"Band"});
        QVERIFY(!FindField(one, "JUST"));
        // Number 0 matches no TRACK line, so the disc's lines alone count: "Disc" is the comment
        // again, and there is no title because the disc part has none.
        const TagFieldList hidden = CueSheetFields(lines, 0);
        QVERIFY(!FindField(hidden, "TITLE"));
        QCOMPARE(FieldValues(hidden, "COMMENT"), QStringList{"Disc"});
        // The next TRACK line ends the part of track 1, so its title does not leak into track 2.
        QCOMPARE(FieldValues(CueSheetFields(lines, 2), "TITLE"), QStringList{"Two"});
    }

    // Another input of "accept all media" is read through TagLib's names for its tags.
    void otherInputsThroughTagLib()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(dir));
        const QString in = dir + QStringLiteral("/in.m4a");
        // FFmpeg writes these as MP4 atoms, so the names must be translated twice on the way: from
        // atoms to fields, then to ID3 frames. The umlaut shows whether the text stays UTF-8.
        QCOMPARE(TestSupport::run(TestSupport::ffmpeg(),
                                  {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-c:a",
                                   "aac", "-metadata", QString::fromUtf8("title=Über"), "-metadata",
                                   "album_artist=Band", "-metadata", "composer=Maker", in}),
                 0);
        DriverFixture fx;
        // Set before the file is added, because AddToList() must accept an M4A in the next line.
        fx.files.setAcceptAllMediaFiles(true);
        QVERIFY(fx.files.AddToList(in));
        fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("MP3"));
        QCOMPARE(fx.run().errorCount, 0);
        const QMap<QString, QStringList> props = propertiesOf(dir + QStringLiteral("/in.mp3"));
        QCOMPARE(props.value("TITLE"), QStringList{QString::fromUtf8("Über")});
        QCOMPARE(props.value("ALBUMARTIST"), QStringList{"Band"});
        QCOMPARE(props.value("COMPOSER"), QStringList{"Maker"});
    }

    // The source's ReplayGain no longer holds for louder audio.
    void sourceLoudnessDropped()
    {
        // A volume of 150 changes the level, so gains and peaks measured on the source would be
        // wrong for this output. everyField() runs at 100 and expects the same values kept.
        const QString out = convert(QStringLiteral("FLAC"), QStringLiteral("louder"), true, 150);
        QVERIFY(!out.isEmpty());
        const QMap<QString, QStringList> props = propertiesOf(out);
        // Shows that the full mapping was on, so the missing ReplayGain fields are due to the
        // volume and not to a run that left out the extra fields.
        QCOMPARE(props.value("LABEL"), QStringList{"Label Records"});
        for (const QString &key : props.keys())
            QVERIFY2(!key.startsWith(QLatin1String("REPLAYGAIN_")), qPrintable(key));
    }

    // Opus outputs carry the measured loudness as R128 gains (Q7.8 of -23 LUFS minus it),
    // track and album, and no ReplayGain comment; the header's output gain stays 0.
    void opusLoudness()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("r128"));
        QVERIFY(QDir().mkpath(dir));
        // Amplitudes a factor of 4 apart are about 12 dB apart. Track gain and album gain thus
        // differ by far more than the tolerance below, and one written in place of the other is
        // noticed.
        const QStringList levels{"0.1", "0.4"};
        QStringList inputs;
        for (int i = 0; i < levels.size(); ++i) {
            inputs << dir + QStringLiteral("/t%1.flac").arg(i + 1);
            // The shared ALBUM makes one album of the two files. The gain of +9.00 dB is
            // deliberately false: it must neither be copied to the output nor turn up as the R128
            // value.
            QCOMPARE(
                TestSupport::run(TestSupport::ffmpeg(),
                                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                                  "anoisesrc=d=3:c=pink:r=48000:a=" + levels[i], "-ac", "2",
                                  "-metadata", "ALBUM=Same", "-metadata",
                                  "REPLAYGAIN_TRACK_GAIN=+9.00 dB", "-c:a", "flac", inputs.last()}),
                0);
        }
        DriverFixture fx;
        for (const QString &in : std::as_const(inputs))
            QVERIFY(fx.files.AddToList(in));
        fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("Opus"));
        fx.request.settings.ReplayGain = 2;
        QCOMPARE(fx.run().errorCount, 0);

        const auto lufsOf = [](const QStringList &inputArgs, const QString &graph = QString()) {
            // A failed measurement gives 99, which would ask for a gain of (-23 - 99) * 256 =
            // -31232. No real output comes near that, so the failure cannot pass unnoticed.
            const auto l = TestSupport::referenceLoudness(inputArgs, graph);
            return l ? l->integratedLufs : 99.0;
        };
        // The album's loudness is measured over both inputs joined end to end. An average of the
        // two track values would be something else, because quiet passages are gated against the
        // whole.
        const double album =
            lufsOf({"-i", inputs[0], "-i", inputs[1]}, "[0:a][1:a]concat=n=2:v=0:a=1");
        for (const QString &in : std::as_const(inputs)) {
            const QString opus =
                QString(in).replace(QLatin1String(".flac"), QLatin1String(".opus"));
            const QMap<QString, QStringList> props = propertiesOf(opus);
            const double track = lufsOf({"-i", in});
            bool ok = false;
            // A missing tag becomes an empty string, for which toInt() clears ok; without that
            // check it would look like a gain of 0.
            const int trackGain = props.value("R128_TRACK_GAIN").value(0).toInt(&ok);
            QVERIFY(ok);
            // The unit is 1/256 dB: a track at -20 LUFS needs -3 dB, so -768. The limit of 26
            // steps allows about 0.1 dB between the two measurements.
            QVERIFY2(qAbs(trackGain - (-23.0 - track) * 256) <= 26,
                     qPrintable(QString::number(trackGain)));
            // Both files must carry this same value, since the expected album loudness is computed
            // once before the loop.
            const int albumGain = props.value("R128_ALBUM_GAIN").value(0).toInt(&ok);
            QVERIFY(ok);
            QVERIFY2(qAbs(albumGain - (-23.0 - album) * 256) <= 26,
                     qPrintable(QString::number(albumGain)));
            for (const QString &key : props.keys())
                QVERIFY2(!key.startsWith(QLatin1String("REPLAYGAIN_")), qPrintable(key));
            // The header's output gain (bytes 16-17 of OpusHead) is 0.
            const QByteArray bytes = TestSupport::readAll(opus);
            // The Ogg page header comes first, so the signature is never at 0. Eight bytes of
            // signature, version, channel count, two bytes of pre-skip and four of sample rate put
            // the gain at 16. Decoders apply that gain themselves, so any value but 0 would come
            // on top of the tags.
            const qsizetype head = bytes.indexOf("OpusHead");
            QVERIFY(head > 0);
            QCOMPARE(bytes.mid(head + 16, 2), QByteArray(2, '\0'));
        }
    }

    // A cover larger than CoverMaxSize is scaled down once for all tracks of its album, to
    // a JPEG within N x N, still the front cover.
    void coverFitsOncePerAlbum_data()
    {
        // These are the three kinds of file that frontCoverJpeg() can read; it returns nothing for
        // others.
        QTest::addColumn<QString>("format");
        QTest::newRow("MP3") << "MP3";
        QTest::newRow("FLAC") << "FLAC";
        QTest::newRow("AAC") << "AAC";
    }
    void coverFitsOncePerAlbum()
    {
        QFETCH(QString, format);
        const QString dir = m_tmp.filePath(QStringLiteral("covers-") + format);
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/out")));
        // Lies beside the inputs as cover.png and is well above the limit set below. The 3:2 shape
        // makes it visible whether the proportions are kept.
        QCOMPARE(TestSupport::run(TestSupport::ffmpeg(), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                          "testsrc=s=3000x2000:d=1", "-frames:v",
                                                          "1", dir + "/cover.png"}),
                 0);
        const QString log = dir + QStringLiteral("/starts.log");
        const QString wrapper = dir + QStringLiteral("/ffmpeg.sh");
        // Writes one x to the log for each call with -frames:v, which marks the making of a single
        // picture, and then becomes the real FFmpeg with unchanged arguments. The blanks around $*
        // let the pattern match the option as a whole word at either end too.
        QVERIFY(TestSupport::writeAll(
            wrapper, QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -frames:v \"*) echo x >> "
                                    "'%1';; esac\nexec '%2' \"$@\"\n")
                         .arg(log, TestSupport::ffmpeg())
                         .toUtf8()));
        QVERIFY(
            QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        DriverFixture fx;
        fx.params.ffmpeg = wrapper;
        for (int i = 1; i <= 3; ++i) {
            const QString in = dir + QStringLiteral("/%1.flac").arg(i);
            // The same ALBUM and folder make the three files one album, for which one scaled cover
            // has to do.
            QVERIFY(TestSupport::makeFlac(in, 0.5, {QStringLiteral("ALBUM=A")}));
            QVERIFY(fx.files.AddToList(in));
        }
        fx.request.settings.OutputFormat = OutputFormatIndex(format);
        // A separate folder keeps the output names plain, also for FLAC, where an output beside
        // its input would be renamed.
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = dir + QStringLiteral("/out");
        fx.request.tags.CoverMaxSize = 500;
        QCOMPARE(fx.run().errorCount, 0);
        // Three tracks were written but the log has a single x, so the scaled picture was made
        // once and used again. A 0 would mean that it was made some other way or not at all.
        QCOMPARE(TestSupport::readAll(log).count('x'), 1);
        for (int i = 1; i <= 3; ++i) {
            const QString out = dir + QStringLiteral("/out/%1.").arg(i) +
                                OutputFormatAt(OutputFormatIndex(format)).ext;
            const QByteArray jpeg = frontCoverJpeg(out);
            // A JPEG begins with these three bytes. An empty array, which frontCoverJpeg() returns
            // for a wrong type or MIME entry, fails here as well.
            QVERIFY2(jpeg.startsWith("\xFF\xD8\xFF"), qPrintable(out));
            const QString picture = dir + QStringLiteral("/read.jpg");
            QVERIFY(TestSupport::writeAll(picture, jpeg));
            QByteArray size;
            TestSupport::run(
                ffprobe(),
                {"-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", picture},
                &size);
            // The longer side is brought to 500 and the other follows: 2000 * 500 / 3000 = 333.3,
            // so 333.
            QCOMPARE(size.trimmed(), QByteArray("500,333"));
        }
    }

private:
    // ID3v2.3 has one artist in TPE1 and all of them in TXXX:ARTISTS; numbers as "n/N"; the
    // original date as its year; the performers in IPLS (checked by checkId3Frames).
    static void wantOfId3(QMap<QString, QStringList> &want)
    {
        // Must come before the next line, which cuts ARTIST down to its first value. The joined
        // text is "Ärtist One/Artist Two 歌手".
        want["ARTISTS"] = QStringList{want.value("ARTIST").join(QLatin1Char('/'))};
        want["ARTIST"] = QStringList{want.value("ARTIST").first()};
        want["TRACKNUMBER"] = QStringList{"3/12"};
        want["DISCNUMBER"] = QStringList{"1/2"};
        want["ORIGINALDATE"] = QStringList{"1999"};
        // The totals have gone into "3/12" and "1/2" and no longer exist as fields of their own.
        for (const char *key : {"TRACKTOTAL", "DISCTOTAL", "PERFORMER"})
            want.remove(QLatin1String(key));
    }

    // MP4: numbers as pairs; the freeform atoms TagLib leaves out of its names are checked by
    // checkMp4Atoms.
    static void wantOfMp4(QMap<QString, QStringList> &want)
    {
        // ARTIST keeps both values here, unlike in ID3v2.3, because an MP4 atom can hold several.
        want["ARTISTS"] = want.value("ARTIST");
        want["TRACKNUMBER"] = QStringList{"3/12"};
        want["DISCNUMBER"] = QStringList{"1/2"};
        for (const char *key : {"TRACKTOTAL", "DISCTOTAL", "PERFORMER", "ORIGINALDATE",
                                "ACOUSTID_ID", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK",
                                "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK"})
            want.remove(QLatin1String(key));
    }

    // A failed check returns from this helper alone. The failure is recorded, but everyField()
    // goes on with its remaining checks. The same holds for checkMp4Atoms().
    static void checkId3Frames(const QString &mp3)
    {
        // One entry per frame under its id, so the size of a list tells how often a frame occurs.
        QMap<QString, QStringList> raw;
        for (const TestSupport::Id3Frame &f : TestSupport::id3v2Frames(TestSupport::readAll(mp3)))
            raw[f.id] << f.data.toHex();
        const auto text = [&mp3](const char *id) {
            for (const auto &f : TestSupport::id3v2Frames(TestSupport::readAll(mp3)))
                if (f.id == QLatin1String(id))
                    return TestSupport::id3FrameText(f);
            return QStringLiteral("<none>");
        };
        // Read raw because TagLib converts version 2.3 frames to their 2.4 forms while loading,
        // after which TYER, TDAT and TORY could not be told from a tag written as 2.4.
        QCOMPARE(text("TYER"), QStringLiteral("2021"));
        QCOMPARE(text("TDAT"), QStringLiteral("0403"));
        QCOMPARE(text("TORY"), QStringLiteral("1999"));
        QCOMPARE(text("TRCK"), QStringLiteral("3/12"));
        QCOMPARE(text("TPE1"), QString::fromUtf8("Ärtist One"));
        TagLib::MPEG::File file(QFile::encodeName(mp3).constData());
        QVERIFY(file.ID3v2Tag());
        QStringList descriptions;
        // The cast relies on TagLib creating this class for TXXX frames.
        for (const TagLib::ID3v2::Frame *f : file.ID3v2Tag()->frameListMap()["TXXX"])
            descriptions << QString::fromStdString(
                static_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(f)
                    ->description()
                    .to8Bit(true));
        // The exact spelling counts, since other programs look these frames up by description.
        // TagLib's property names would hide a difference such as "MUSICBRAINZ_ALBUMID" for
        // "MusicBrainz Album Id".
        for (const char *d : {"ARTISTS", "BARCODE", "CATALOGNUMBER", "MusicBrainz Album Id",
                              "MusicBrainz Release Track Id", "Acoustid Id",
                              "MusicBrainz Album Release Country", "MusicBrainz Album Status",
                              "MusicBrainz Album Type", "SCRIPT", "MOOD", "REPLAYGAIN_TRACK_GAIN"})
            QVERIFY2(descriptions.contains(QLatin1String(d)), d);
        const auto &ufid = file.ID3v2Tag()->frameListMap()["UFID"];
        // Checked before front(), which is undefined on an empty list; a second identifier would
        // be wrong too. The recording's id has a frame type of its own in ID3 and is not a TXXX.
        QCOMPARE(int(ufid.size()), 1);
        const auto *id =
            static_cast<const TagLib::ID3v2::UniqueFileIdentifierFrame *>(ufid.front());
        QCOMPARE(QString::fromStdString(id->owner().to8Bit()),
                 QStringLiteral("http://musicbrainz.org"));
        // IPLS: the instrument, then the name (TagLib reads it as TIPL).
        const auto &people = file.ID3v2Tag()->frameListMap()["TIPL"];
        QCOMPARE(int(people.size()), 1);
        const TagLib::StringList pair =
            static_cast<const TagLib::ID3v2::TextIdentificationFrame *>(people.front())
                ->fieldList();
        // The one comment "Jane Doe (violin)" is split into a pair, and the size is checked before
        // the pair is indexed.
        QCOMPARE(int(pair.size()), 2);
        QCOMPARE(QString::fromStdString(pair[0].to8Bit(true)), QStringLiteral("violin"));
        QCOMPARE(QString::fromStdString(pair[1].to8Bit(true)), QStringLiteral("Jane Doe"));
        // Exactly one of each: the program's own entries replace what was there and are not added
        // beside it.
        QVERIFY(raw.value("TENC").size() == 1 && raw.value("TSSE").size() == 1);
    }

    static void checkMp4Atoms(const QString &m4a)
    {
        TagLib::MP4::File mp4(QFile::encodeName(m4a).constData());
        QVERIFY(mp4.isValid() && mp4.tag());
        // A constant copy, so looking up a name cannot insert an empty item by accident. A missing
        // key must not be read, which is why freeform() asks contains() first.
        const TagLib::MP4::ItemMap items = mp4.tag()->itemMap();
        const auto freeform = [&items](const char *name) {
            const TagLib::String key = TagLib::String("----:com.apple.iTunes:") + name;
            if (!items.contains(key))
                return QStringLiteral("<none>");
            // Several values are joined with "|", a character that occurs in none of the source's
            // values, so two artists can be told from one long name.
            return QString::fromStdString(items[key].toStringList().toString("|").to8Bit(true));
        };
        QCOMPARE(freeform("ORIGINALDATE"), QStringLiteral("1999-05-06"));
        QCOMPARE(freeform("PERFORMER"), QStringLiteral("Jane Doe (violin)"));
        QCOMPARE(freeform("REPLAYGAIN_ALBUM_GAIN"), QStringLiteral("-7.25 dB"));
        QCOMPARE(freeform("MusicBrainz Track Id"),
                 QStringLiteral("0d3e5f7a-1111-4a4a-8b8b-000000000001"));
        QCOMPARE(freeform("Acoustid Id"), QStringLiteral("0d3e5f7a-1111-4a4a-8b8b-000000000008"));
        QCOMPARE(freeform("ARTISTS"), QString::fromUtf8("Ärtist One|Artist Two 歌手"));
        // Number and total share one atom as binary integers, so they are read as a pair and not
        // as text.
        QCOMPARE(items["trkn"].toIntPair().first, 3);
        QCOMPARE(items["trkn"].toIntPair().second, 12);
        QCOMPARE(items["disk"].toIntPair().second, 2);
        QVERIFY(items["cpil"].toBool());
        QCOMPARE(items["tmpo"].toInt(), 120);
        QCOMPARE(QString::fromStdString(items["\251day"].toStringList().front().to8Bit(true)),
                 QStringLiteral("2021-03-04"));
    }

    static QMap<QString, QString> expectedProbe(const QString &format)
    {
        // Fields that ffprobe reports under the same name in all the formats. The keys are lower
        // case because probeAudioTags() converts them.
        QMap<QString, QString> want{{"title", QString::fromUtf8("Título")},
                                    {"album", QString::fromUtf8("Albüm")},
                                    {"album_artist", QString::fromUtf8("Various Ärtists")},
                                    {"date", "2021-03-04"},
                                    {"composer", QString::fromUtf8("Cömposer")},
                                    {"copyright", "2021 Label Records"},
                                    {"barcode", "0123456789012"},
                                    {"mood", QString::fromUtf8("Fröhlich")}};
        if (format == QLatin1String("MP3")) {
            // ID3 frames that ffprobe has no common name for appear under their frame id, hence
            // tory, text and tsrc. User text frames appear under their description, so the album
            // id has blanks in its name.
            want.insert({{"track", "3/12"},
                         {"disc", "1/2"},
                         {"publisher", "Label Records"},
                         {"musicbrainz album id", "0d3e5f7a-1111-4a4a-8b8b-000000000002"},
                         {"artists", QString::fromUtf8("Ärtist One/Artist Two 歌手")},
                         {"tory", "1999"},
                         {"text", "Lyricist"},
                         {"tsrc", "USRC17607839"}});
        } else if (format == QLatin1String("AAC")) {
            // MP4 uses the same descriptions with blanks as ID3 for the album id, but field-like
            // names for label, lyricist and performer, and it keeps the full original date.
            want.insert({{"track", "3/12"},
                         {"disc", "1/2"},
                         {"label", "Label Records"},
                         {"musicbrainz album id", "0d3e5f7a-1111-4a4a-8b8b-000000000002"},
                         {"originaldate", "1999-05-06"},
                         {"lyricist", "Lyricist"},
                         {"performer", "Jane Doe (violin)"},
                         {"isrc", "USRC17607839"}});
        } else {
            // ffprobe joins repeated Vorbis comments with ";", so this form of artist shows that
            // two separate comments were written. Number and total are separate fields as well.
            want.insert({{"track", "3"},
                         {"tracktotal", "12"},
                         {"disc", "1"},
                         {"disctotal", "2"},
                         {"label", "Label Records"},
                         {"musicbrainz_albumid", "0d3e5f7a-1111-4a4a-8b8b-000000000002"},
                         {"artist", QString::fromUtf8("Ärtist One;Artist Two 歌手")},
                         {"originaldate", "1999-05-06"},
                         {"lyricist", "Lyricist"},
                         {"performer", "Jane Doe (violin)"},
                         {"isrc", "USRC17607839"}});
        }
        return want;
    }

    // The file's front cover when it is a JPEG marked as one, type 3; else empty.
    static QByteArray frontCoverJpeg(const QString &path)
    {
        const TagLib::FileRef ref(QFile::encodeName(path).constData());
        const auto bytes = [](const TagLib::ByteVector &v) {
            return QByteArray(v.data(), qsizetype(v.size()));
        };
        // The class that FileRef chose from the file selects the branch. If TagLib could not open
        // it, the pointer is null, each cast gives null, and the empty result at the end is
        // returned.
        if (dynamic_cast<TagLib::MPEG::File *>(ref.file())) {
            for (const auto &f : TestSupport::id3v2Frames(TestSupport::readAll(path)))
                if (f.id == QLatin1String("APIC")) {
                    // encoding, "image/jpeg\0", type 3, empty UTF-16 description
                    const QByteArray head = QByteArray("\x01image/jpeg\0\x03\xFF\xFE\0\0", 17);
                    // The prefix is 1 + 10 + 1 + 1 + 2 + 2 = 17 bytes long. The length is passed
                    // explicitly because the text contains zero bytes, at which a plain string
                    // would end. The image begins right after it.
                    return f.data.startsWith(head) ? f.data.mid(head.size()) : QByteArray();
                }
            return {};
        }
        if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(ref.file())) {
            const auto pictures = flac->pictureList();
            // Exactly one picture is accepted, so a large cover left beside the scaled one is an
            // error as well.
            if (pictures.size() != 1 ||
                pictures.front()->type() != TagLib::FLAC::Picture::FrontCover ||
                pictures.front()->mimeType() != "image/jpeg")
                return {};
            return bytes(pictures.front()->data());
        }
        if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(ref.file())) {
            const auto covers = mp4->tag()->item("covr").toCoverArtList();
            // The atom has no picture type, so the format flag is what can be checked besides the
            // number.
            if (covers.size() != 1 || covers.front().format() != TagLib::MP4::CoverArt::JPEG)
                return {};
            return bytes(covers.front().data());
        }
        return {};
    }

    // "" when the file's front cover is the source's picture, type 3, as image/png.
    QString coverProblem(const QString &path) const
    {
        // Must stay alive to the end of the function: it owns the file, and the file owns the tags
        // and pictures looked at below.
        const TagLib::FileRef ref(QFile::encodeName(path).constData());
        TagLib::File *file = ref.file();
        const auto bytes = [](const TagLib::ByteVector &v) {
            return QByteArray(v.data(), qsizetype(v.size()));
        };
        // Shared by FLAC and Ogg, since Vorbis comments embed the same picture structure as a FLAC
        // block. It returns the first deviation as text, so the caller's comparison with an empty
        // string shows what is wrong.
        const auto checkPicture =
            [&](const TagLib::List<TagLib::FLAC::Picture *> &list) -> QString {
            if (list.size() != 1)
                return QStringLiteral("%1 pictures").arg(list.size());
            const TagLib::FLAC::Picture *p = list.front();
            if (p->type() != TagLib::FLAC::Picture::FrontCover)
                return QStringLiteral("type %1").arg(int(p->type()));
            if (p->mimeType() != "image/png")
                return QStringLiteral("MIME type ") +
                       QString::fromStdString(p->mimeType().to8Bit());
            return bytes(p->data()) == m_cover ? QString() : QStringLiteral("other bytes");
        };
        if (dynamic_cast<TagLib::MPEG::File *>(file)) {
            // The first APIC frame decides, and the comparison of its parts is left to
            // id3PictureProblem().
            for (const auto &f : TestSupport::id3v2Frames(TestSupport::readAll(path)))
                if (f.id == QLatin1String("APIC"))
                    return TestSupport::id3PictureProblem(f, "image/png", m_cover);
            return QStringLiteral("no APIC");
        }
        if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
            return checkPicture(flac->pictureList());
        // Covers Opus and Ogg Vorbis in one branch, because TagLib derives both file classes from
        // Ogg::File and gives both a XiphComment as their tag.
        if (auto *ogg = dynamic_cast<TagLib::Ogg::File *>(file))
            return checkPicture(static_cast<TagLib::Ogg::XiphComment *>(ogg->tag())->pictureList());
        if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
            const auto covers = mp4->tag()->item("covr").toCoverArtList();
            // The flag must say PNG, because players choose the decoder by it; the bytes are
            // compared separately.
            if (covers.size() != 1 || covers.front().format() != TagLib::MP4::CoverArt::PNG)
                return QStringLiteral("no PNG covr");
            return bytes(covers.front().data()) == m_cover ? QString()
                                                           : QStringLiteral("other bytes");
        }
        // Also reached when TagLib could not open the file, since each cast of a null pointer
        // fails.
        return QStringLiteral("unknown file");
    }
};

QTEST_GUILESS_MAIN(TestTagMapping)
#include "tst_tagmapping.moc"
