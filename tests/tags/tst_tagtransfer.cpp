/*
 * Runs the tagging functions on real audio files made at run time and compares the resulting ID3v2
 * bytes with expected frames. initTestCase encodes a single MP3 and keeps it in memory, both whole
 * and cut down to its audio. The tagging tests write those bytes to a new file, call AddTag or
 * AddTag_CUE on it, then parse the result into frame ids and texts. Frame order is part of what
 * they compare. verifyLayout then checks that the audio behind the tag is byte for byte what the
 * encoder wrote. Other tests call the cover search, the FLAC comment reader and the disc number
 * formatter directly.
 */
#include "tags/TagTransfer.h"

#include "TestSupport.h"
#include "common/Product.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

// Passed to the tagger as plain text and expected back unchanged in TSSE. makeMp3 has its own
// argument list, so changing this does not change the encoding.
const QString kParams = QStringLiteral("-c:a libmp3lame -b:a 128k");
// Listed in file order, because ids are compared as whole lists. These nine are present even when
// the source has no values. TDAT is left out since it depends on the date; fileTag() inserts it
// where a row needs it.
const QStringList kFileIds{"TPE1", "TALB", "TIT2", "TCON", "TYER", "TRCK", "COMM", "TENC", "TSSE"};
// The same list with TEXT, the songwriter, between COMM and TENC. cueFullerFrames sets no
// songwriter and still expects TEXT, so an empty value does not drop the frame.
const QStringList kCueIds{"TPE1", "TALB", "TIT2", "TCON", "TYER",
                          "TRCK", "COMM", "TEXT", "TENC", "TSSE"};
// Marks a source FLAC whose VORBIS_COMMENT block is removed altogether.
const QString kNoBlock = QStringLiteral("<no comment block>");

using RawFrame = TestSupport::Id3Frame;
using TestSupport::id3PictureProblem;

// The result serves as the offset of the first audio byte, so it has to cover the tag header and
// any padding as well as the frames.
qint64 leadingTagSize(const QByteArray &file)
{
    return TestSupport::id3v2TagSize(file);
}

QList<RawFrame> framesOf(const QByteArray &file)
{
    return TestSupport::id3v2Frames(file);
}

// Parallel lists: ids[i] and texts[i] belong to the same frame, in file order.
struct TagDump
{
    QStringList ids;
    QStringList texts;
};

// A picture frame gets an entry in texts too, which keeps the lists aligned; fullerFileTag has to
// drop that entry before it compares texts.
TagDump dumpTag(const QByteArray &file)
{
    TagDump d;
    for (const RawFrame &f : framesOf(file)) {
        d.ids << f.id;
        d.texts << TestSupport::id3FrameText(f);
    }
    return d;
}

// Adds the two texts that end every expected list, in the order TENC then TSSE. Seven file texts
// become nine, matching kFileIds, and eight cue texts become ten, matching kCueIds. The parameter
// is a copy, so the caller's list stays as it was.
QStringList withProduct(QStringList texts)
{
    return texts << Product::NameAndVersion + QStringLiteral(" - ") + Product::HomePage << kParams;
}

// One second of a 440 Hz tone from ffmpeg's lavfi source, so no sample file is needed. An exit
// code of 0 counts as success.
bool makeMp3(const QString &path)
{
    return TestSupport::run(TestSupport::ffmpeg(), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                    "sine=frequency=440:duration=1", "-c:a",
                                                    "libmp3lame", "-b:a", "128k", path}) == 0;
}

// A FLAC file whose Vorbis comments are exactly `comments`, in this order.
bool makeTaggedFlac(const QString &path, const QStringList &comments)
{
    if (!TestSupport::makeFlac(path, 0.5))
        return false;
    const QString mf = TestSupport::metaflac();
    // Only a list holding just the marker takes this branch. An empty list goes on below, where
    // the tags are removed but the block itself stays, so the two cases give different files.
    if (comments == QStringList{kNoBlock})
        return TestSupport::run(mf, {"--remove", "--block-type=VORBIS_COMMENT", path}) == 0;
    // metaflac carries out its operations in the order given, so the old tags have to go before
    // the new ones are set.
    QStringList args{"--remove-all-tags"};
    for (const QString &c : comments)
        args << QStringLiteral("--set-tag=") + c;
    return TestSupport::run(mf, args << path) == 0;
}

} // namespace

// The members are filled once in initTestCase and only read afterwards. Tests share m_tmp but
// write their MP3s under different names, so a tagged file does not become the input of another
// test. Rows of one test reuse a name and overwrite the file.
class TestTagTransfer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QByteArray m_mp3;   // ffmpeg's output before tagging
    QByteArray m_audio; // the same without its ID3v2 tag

    // Restores ffmpeg's output, including the tag ffmpeg put in front, so the tagger has an
    // existing tag to replace.
    QString freshMp3(const QString &name)
    {
        const QString path = m_tmp.filePath(name);
        TestSupport::writeAll(path, m_mp3);
        return path;
    }

    // The tagged file must hold exactly the audio ffmpeg wrote, after a version 2.3 tag.
    void verifyLayout(const QByteArray &tagged)
    {
        // The bytes are the magic "ID3", major version 3, revision 0 and no flags. The length 6 is
        // required: without it the QByteArray would end at the first zero byte and the revision
        // and flags would go unchecked. A failed check returns from this helper only; the calling
        // test is marked as failed but runs on.
        QVERIFY(tagged.startsWith(QByteArray("ID3\x03\x00\x00", 6)));
        // Comparing through to the end of the file also catches bytes left behind the audio, such
        // as an old trailing tag.
        QCOMPARE(tagged.mid(leadingTagSize(tagged)), m_audio);
    }

private Q_SLOTS:
    // Qt Test runs this before the other slots and their data functions. A skip or failure here
    // keeps the remaining tests from running, so they can rely on m_mp3 and m_audio being set.
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        if (TestSupport::metaflac().isEmpty())
            QSKIP("metaflac is not installed");
        QVERIFY(m_tmp.isValid());
        const QString path = m_tmp.filePath("source.mp3");
        QVERIFY(makeMp3(path));
        m_mp3 = TestSupport::readAll(path);
        m_audio = m_mp3.mid(leadingTagSize(m_mp3));
        // Guards the later comparisons: with an empty m_audio, verifyLayout would accept a file
        // that had lost its sound. One second at 128 kbit/s is about 16000 bytes, far above this
        // limit.
        QVERIFY(m_audio.size() > 1000);
    }

    void fileTag_data()
    {
        QTest::addColumn<QStringList>("comments");
        QTest::addColumn<QStringList>("expected");
        // The whole date is split: 2001-05-17 gives TYER "2001" and TDAT "1705", day before month.
        // That makes ten expected texts instead of nine. EXTRA must not produce a frame.
        QTest::newRow("all fields, others not copied")
            << QStringList{"TITLE=Título",    "ARTIST=Ärtist 歌手", "ALBUM=Album",  "GENRE=Rock",
                           "DATE=2001-05-17", "TRACKNUMBER=03",     "COMMENT=Nice", "EXTRA=x"}
            << withProduct(
                   {"Ärtist 歌手", "Album", "Título", "Rock", "2001", "1705", "03", "Nice"});
        // Field names are matched without regard to case, so "artist" and "ARTIST" are one field
        // and A, the earlier, is kept.
        QTest::newRow("first of two artist comments wins")
            << QStringList{"artist=A", "ARTIST=B", "Album=C"}
            << withProduct({"A", "C", "", "", "", "", ""});
        // A source without any comments still gives the usual frames, with empty texts.
        QTest::newRow("no comment block")
            << QStringList{kNoBlock} << withProduct({"", "", "", "", "", "", ""});
        QTest::newRow("empty comment block")
            << QStringList{} << withProduct({"", "", "", "", "", "", ""});
    }
    // The frames every tag has, alone: the fixtures hold more than they take.
    void fileTag()
    {
        QFETCH(QStringList, comments);
        QFETCH(QStringList, expected);
        const QString flac = m_tmp.filePath(QStringLiteral("in.flac"));
        QVERIFY(makeTaggedFlac(flac, comments));
        const QString mp3 = freshMp3(QStringLiteral("out.mp3"));
        TagOptions options;
        options.All = false;
        QVERIFY(AddTag(flac, mp3, kParams, options));
        const QByteArray tagged = TestSupport::readAll(mp3);
        const TagDump d = dumpTag(tagged);
        QStringList ids = kFileIds;
        // A row with more texts than the nine usual ids is taken to expect TDAT, whose place is
        // right after TYER. A row with an extra text for some other frame would get the wrong id
        // here.
        if (expected.size() > ids.size())
            ids.insert(ids.indexOf(QStringLiteral("TYER")) + 1, QStringLiteral("TDAT"));
        QCOMPARE(d.ids, ids);
        QCOMPARE(d.texts, expected);
        verifyLayout(tagged);
    }

    // The fuller frames come after the usual ones, each behind its switch.
    void fullerFileTag_data()
    {
        QTest::addColumn<int>("off"); // the switch turned off: -1 none, 0..4 in frame order
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("texts");
        // Five ids but four values: the cover has no text to list and is checked by its bytes
        // instead.
        const QStringList all{"TPE2", "TPOS", "TCOM", "TSRC", "APIC"};
        const QStringList values{"Various", "2/3", "J. S. Bach", "USRC17607839"};
        QTest::newRow("all on") << -1 << kFileIds + all << values;
        const char *names[] = {"album artist off", "disc number off", "composer off", "ISRC off",
                               "cover off"};
        // Removes the same index from both lists. With off = 1, TPOS and "2/3" go; with off = 4
        // only the APIC id goes, and the four texts stay.
        for (int off = 0; off < 5; ++off) {
            QStringList ids = all;
            ids.removeAt(off);
            QStringList texts = values;
            if (off < 4)
                texts.removeAt(off);
            QTest::newRow(names[off]) << off << kFileIds + ids << texts;
        }
    }
    void fullerFileTag()
    {
        QFETCH(int, off);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, texts);
        // Adding 1 turns -1..4 into fuller0..fuller5, a separate folder for each row.
        const QString dir = m_tmp.filePath(QStringLiteral("fuller%1").arg(off + 1));
        QVERIFY(QDir().mkpath(dir));
        const QString flac = dir + QStringLiteral("/in.flac");
        const QString png = dir + QStringLiteral("/embedded.png");
        QVERIFY(TestSupport::makeFlac(flac, 0.5));
        QVERIFY(TestSupport::makePicture(png));
        const QByteArray picture = TestSupport::readAll(png);
        // DISCNUMBER and TOTALDISCS are separate fields here and must be joined to "2/3" in TPOS.
        // The second composer, in lower case, tests that just the first value is used.
        QVERIFY(TestSupport::setRawFlacMetadata(flac,
                                                {"ARTIST=A", "ALBUMARTIST=Various", "DISCNUMBER=2",
                                                 "TOTALDISCS=3", "COMPOSER=J. S. Bach",
                                                 "ISRC=USRC17607839", "composer=Second"},
                                                picture, "image/png"));
        TagOptions options;
        options.All = false; // the second composer stays out of TCOM
        // The order must match the id list in fullerFileTag_data, because off is an index into
        // both.
        bool *switches[] = {&options.AlbumArtist, &options.DiscNumber, &options.Composer,
                            &options.Isrc, &options.Cover};
        if (off >= 0)
            *switches[off] = false;
        const QString mp3 = freshMp3(QStringLiteral("fuller.mp3"));
        QVERIFY(AddTag(flac, mp3, kParams, options));
        const QByteArray tagged = TestSupport::readAll(mp3);
        const QList<RawFrame> frames = framesOf(tagged);
        const TagDump d = dumpTag(tagged);
        QCOMPARE(d.ids, ids);
        // The nine usual frames come first whichever switch is off. Only the artist was set, so
        // the other six file texts are empty.
        QCOMPARE(d.texts.mid(0, 9), withProduct({"A", "", "", "", "", "", ""}));
        QStringList fuller = d.texts.mid(9);
        // With the cover on, APIC is the last frame. An empty string from the picture check means
        // that type and bytes match. Its text entry is then removed so that the remainder lines up
        // with the expected values.
        if (off != 4) {
            QCOMPARE(id3PictureProblem(frames.last(), "image/png", picture), QString());
            fuller.removeLast();
        }
        QCOMPARE(fuller, texts);
        verifyLayout(tagged);
    }

    // The FLAC file's own front cover, else a picture file beside it (cover, folder, front,
    // albumart as .jpg, .jpeg, .png; letter case ignored), never one over 16 MiB or that is
    // not JPEG or PNG by its bytes.
    void coverChoice_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QString>("expected"); // "embedded", a file name, or "" for none
        // The picture inside the FLAC wins although a valid cover.jpg lies next to it. A prefix in
        // angle brackets in the rows below is not part of the file name; it tells coverChoice()
        // what to write into the file.
        QTest::newRow("own picture first") << true << QStringList{"cover.jpg"} << "embedded";
        QTest::newRow("cover file, any case") << false << QStringList{"Cover.PNG"} << "Cover.PNG";
        QTest::newRow("order of names")
            << false << QStringList{"front.jpg", "folder.jpg", "cover.png"} << "cover.png";
        QTest::newRow("too large")
            << false << QStringList{"<large>cover.jpg", "front.jpg"} << "front.jpg";
        QTest::newRow("not a picture") << false << QStringList{"<text>cover.jpg"} << "";
        QTest::newRow("text and empty covers passed over")
            << false << QStringList{"<text>cover.jpg", "<empty>folder.jpg", "front.png"}
            << "front.png";
        // The name is decided before the extension: both cover files rank above folder.jpg, and
        // between them .jpeg comes before .png.
        QTest::newRow("jpg, jpeg, png within a name")
            << false << QStringList{"cover.png", "COVER.JPEG", "folder.jpg"} << "COVER.JPEG";
        QTest::newRow("albumart last") << false << QStringList{"AlbumArt.png"} << "AlbumArt.png";
        // back.jpg is a real picture but not a name that is looked for, and the empty cover.jpg
        // has no picture bytes, so nothing is left to choose.
        QTest::newRow("none") << false << QStringList{"back.jpg", "<empty>cover.jpg"} << "";
    }
    void coverChoice()
    {
        QFETCH(bool, embedded);
        QFETCH(QStringList, beside);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString flac = dir.filePath(QStringLiteral("in.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 0.3));
        QByteArray own;
        if (embedded) {
            QVERIFY(TestSupport::makePicture(dir.filePath(QStringLiteral("own.jpg")), "blue"));
            own = TestSupport::readAll(dir.filePath(QStringLiteral("own.jpg")));
            // Removed before the search so that the folder holds just the pictures the row names.
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("own.jpg"))));
        }
        QVERIFY(TestSupport::setRawFlacMetadata(flac, {"TITLE=x"}, own, "image/jpeg"));
        // The loop variable is a copy, and remove() changes it in place: from here on name is the
        // bare file name, while beside keeps the prefixed form. The checks below depend on that,
        // as they put a prefix back and look it up in beside.
        for (QString name : std::as_const(beside)) {
            const QString path = dir.filePath(name.remove(QRegularExpression("<.*>")));
            // Starts with JPEG's signature, so the content check alone would accept it. The three
            // signature bytes plus 16777216 more exceed 16 MiB by three bytes, leaving size as the
            // reason to refuse it.
            if (beside.contains(QStringLiteral("<large>") + name))
                QVERIFY(TestSupport::writeAll(path, "\xFF\xD8\xFF" + QByteArray(16 << 20, 'x')));
            else if (beside.contains(QStringLiteral("<text>") + name))
                QVERIFY(TestSupport::writeAll(path, "not a picture"));
            else if (beside.contains(QStringLiteral("<empty>") + name))
                QVERIFY(TestSupport::writeAll(path, QByteArray()));
            else
                QVERIFY(TestSupport::makePicture(path));
        }
        const CoverArt art = FindCoverArt(flac);
        // No file is named in this case, so the comparison of bytes below has nothing to read.
        if (expected.isEmpty()) {
            QVERIFY(art.isEmpty());
            return;
        }
        const QByteArray bytes = expected == QLatin1String("embedded")
                                     ? own
                                     : TestSupport::readAll(dir.filePath(expected));
        QCOMPARE(art.Data, bytes);
        // The expected type follows from the file extension. "embedded" does not end in PNG and so
        // gives image/jpeg, the type own was stored with.
        QCOMPARE(art.MimeType, expected.endsWith(QLatin1String("PNG"), Qt::CaseInsensitive)
                                   ? QStringLiteral("image/png")
                                   : QStringLiteral("image/jpeg"));
    }

    // A legacy tagger's Latin-1 byte keeps the value; the first comment of a name counts even
    // when it is empty.
    void commentsAsWritten()
    {
        const QString flac = m_tmp.filePath(QStringLiteral("legacy.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 0.3));
        // The album mixes both encodings in one value: C3 A9 is a UTF-8 é, the lone E9 bytes are
        // Latin-1, so decoding the whole value in one encoding would garble part of it. Byte 96 is
        // an en dash in Windows-1252 but a control character in Latin-1. The last two entries have
        // no "=" or no name, and must not disturb the fields before them.
        QVERIFY(TestSupport::setRawFlacMetadata(
            flac, {"ARTIST=Mot\xF6rhead", "TITLE=", "TITLE=Later", "album=Caf\xC3\xA9 \xE9t\xE9",
                   "GENRE=Rock \x96 Metal", "BROKEN", "=nameless"}));
        const FlacTagFields f = ReadFlacTagFields(flac);
        QCOMPARE(f.Artist, QString::fromUtf8("Motörhead"));
        // The empty first TITLE hides "Later". QCOMPARE treats a null and an empty QString as
        // equal, so either result passes.
        QCOMPARE(f.Title, QString());
        QCOMPARE(f.Album, QString::fromUtf8("Café été"));
        QCOMPARE(f.Genre, QString::fromUtf8("Rock – Metal"));
        const QString mp3 = freshMp3(QStringLiteral("legacy.mp3"));
        TagOptions firstOnly;
        firstOnly.All = false;
        QVERIFY(AddTag(flac, mp3, kParams, firstOnly));
        QCOMPARE(dumpTag(TestSupport::readAll(mp3)).texts,
                 withProduct({"Motörhead", "Café été", "", "Rock – Metal", "", "", ""}));
    }

    // The optional frames follow the ten usual cue frames. No composer is set and no TCOM is
    // expected. Default options leave the other switches on.
    void cueFullerFrames()
    {
        CueTagData data;
        data.Performer = "Guest";
        data.TrackCaption = "1";
        data.TrackCount = "9";
        data.AlbumArtist = "Band";
        data.DiscNumber = "1";
        data.TotalDiscs = "2";
        data.Isrc = "GBAYE0000351";
        const QString jpg = m_tmp.filePath(QStringLiteral("cue-cover.jpg"));
        QVERIFY(TestSupport::makePicture(jpg));
        // The function gets bytes without a file name, so the type has to come from the content.
        const CoverArt cover = CoverFromBytes(TestSupport::readAll(jpg));
        QCOMPARE(cover.MimeType, QStringLiteral("image/jpeg"));
        const QString mp3 = freshMp3(QStringLiteral("cue-fuller.mp3"));
        QVERIFY(AddTag_CUE(mp3, data, kParams, TagOptions(), cover));
        const QByteArray tagged = TestSupport::readAll(mp3);
        const TagDump d = dumpTag(tagged);
        const QStringList ids = kCueIds + QStringList{"TPE2", "TPOS", "TSRC", "APIC"};
        QCOMPARE(d.ids, ids);
        const QStringList fuller{"Band", "1/2", "GBAYE0000351"};
        // Index 10 is the first text after the ten of kCueIds. The three compared are TPE2, TPOS
        // and TSRC; the cover after them is checked by its bytes.
        QCOMPARE(d.texts.mid(10, 3), fuller);
        QCOMPARE(id3PictureProblem(framesOf(tagged).last(), "image/jpeg", cover.Data), QString());
        verifyLayout(tagged);
    }

    void discNumberText_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "2"
                              << "3"
                              << "2/3";
        QTest::newRow("number only") << "2"
                                     << ""
                                     << "2";
        // A total without a number gives an empty text rather than "/3".
        QTest::newRow("total only") << ""
                                    << "3"
                                    << "";
        // A number that already contains a slash is kept whole and the separate total is ignored;
        // appending it would give "1/2/5".
        QTest::newRow("number holds its total") << "1/2"
                                                << "5"
                                                << "1/2";
    }
    void discNumberText()
    {
        QFETCH(QString, number);
        QFETCH(QString, total);
        QFETCH(QString, text);
        QCOMPARE(DiscNumberText(number, total), text);
    }

    // m_tmp can be used in this data function because initTestCase has already run.
    void sourceNotFlac_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("an MP3") << m_tmp.filePath("source.mp3");
        QTest::newRow("missing") << m_tmp.filePath("missing.flac");
        QTest::newRow("a folder") << m_tmp.path();
    }
    void sourceNotFlac()
    {
        QFETCH(QString, source);
        const QString mp3 = freshMp3(QStringLiteral("plain.mp3"));
        // A source that cannot be read as FLAC is not an error: the call succeeds and the MP3 gets
        // the usual frames with empty texts.
        QVERIFY(AddTag(source, mp3, kParams));
        const QByteArray tagged = TestSupport::readAll(mp3);
        QCOMPARE(dumpTag(tagged).texts, withProduct({"", "", "", "", "", "", ""}));
        verifyLayout(tagged);
    }

    void cueTag()
    {
        CueTagData data;
        data.Performer = "Performer";
        data.Album = "Edited album title";
        data.Title = "Song seven";
        data.Genre = "Jazz";
        data.Date = "1999";
        data.TrackCaption = "7";
        data.TrackCount = "12";
        data.Comment = "Disc comment";
        data.Songwriter = "Writer";
        const QString mp3 = freshMp3(QStringLiteral("track07.mp3"));
        QVERIFY(AddTag_CUE(mp3, data, kParams));
        const QByteArray tagged = TestSupport::readAll(mp3);
        const TagDump d = dumpTag(tagged);
        QCOMPARE(d.ids, kCueIds);
        // Caption "7" and count "12" are joined to "7/12". The date is a bare year, so it fills
        // TYER and no TDAT appears among the ids.
        QCOMPARE(d.texts, withProduct({"Performer", "Edited album title", "Song seven", "Jazz",
                                       "1999", "7/12", "Disc comment", "Writer"}));
        verifyLayout(tagged);

        // A second tag replaces the first completely.
        QVERIFY(AddTag(m_tmp.filePath("missing.flac"), mp3, kParams));
        // TEXT was in the cue tag and is not in kFileIds, so a merge of old and new frames would
        // show here. The layout check shows that no bytes of the first tag remain before the
        // audio.
        const QByteArray retagged = TestSupport::readAll(mp3);
        QCOMPARE(dumpTag(retagged).ids, kFileIds);
        verifyLayout(retagged);
    }

    // TagLib, as a reader other programs use, sees the same tag.
    void readableByTagLib()
    {
        const QString flac = m_tmp.filePath(QStringLiteral("taglib.flac"));
        QVERIFY(makeTaggedFlac(flac, {"ARTIST=Ärtist", "GENRE=Rock", "COMMENT=Nice"}));
        const QString mp3 = freshMp3(QStringLiteral("taglib.mp3"));
        QVERIFY(AddTag(flac, mp3, kParams));
        TagLib::MPEG::File file(QFile::encodeName(mp3).constData());
        QVERIFY(file.hasID3v2Tag());
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
        // Read from the header in the file, so this confirms version 2.3 independently of the
        // test's own parser.
        QCOMPARE(tag->header()->majorVersion(), 3u);
        QCOMPARE(QString::fromStdWString(tag->artist().toWString()), QString("Ärtist"));
        QCOMPARE(QString::fromStdWString(tag->genre().toWString()), QString("Rock"));
        QCOMPARE(QString::fromStdWString(tag->comment().toWString()), QString("Nice"));
        // An exact count: a frame beyond the usual nine would fail the test even if the texts
        // above were right.
        QCOMPARE(int(tag->frameList().size()), kFileIds.size());
    }

    void trailingTagsRemoved()
    {
        // Builds one APE item: value length 1 and flags 0 as 32-bit fields, the key "Title" with
        // its terminating zero, then the value "x". That is 4 + 4 + 6 + 1 = 15 bytes. The explicit
        // lengths keep the zero bytes.
        QByteArray ape("Title", 6);
        ape.prepend(QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8)).append('x');
        QByteArray footer("APETAGEX", 8);
        // The fields are version, size, item count, flags and eight reserved bytes. The size
        // counts the items and the 32-byte footer: 15 + 32 = 47.
        for (quint32 v : {2000u, quint32(ape.size() + 32), 1u, 0u, 0u, 0u})
            footer.append(reinterpret_cast<const char *>(&v), 4); // little-endian fields
        // An ID3v1 tag is exactly 128 bytes at the end of the file: "TAG" and 125 more. It is
        // written after the APE tag, so the APE footer is not at the end of the file and is found
        // only by looking in front of the ID3v1 tag.
        const QByteArray id3v1 = "TAG" + QByteArray(125, 'v');
        const QString mp3 = m_tmp.filePath(QStringLiteral("trailing.mp3"));
        QVERIFY(TestSupport::writeAll(mp3, m_mp3 + ape + footer + id3v1));
        QVERIFY(AddTag(QString(), mp3, kParams));
        // Passes only if the 47 APE bytes and the 128 ID3v1 bytes are both gone and no audio was
        // cut with them.
        verifyLayout(TestSupport::readAll(mp3));
    }

    void nonAsciiPaths()
    {
        // The folder and both file names are non-ASCII, so the FLAC reader and the MP3 writer are
        // both tested with such paths.
        const QString dir = m_tmp.filePath(QStringLiteral("Müsik 音楽"));
        QVERIFY(QDir().mkpath(dir));
        const QString flac = dir + QStringLiteral("/Ünïcødé.flac");
        QVERIFY(makeTaggedFlac(flac, {"ARTIST=Björk"}));
        const QString mp3 = dir + QStringLiteral("/Ünïcødé.mp3");
        QVERIFY(TestSupport::writeAll(mp3, m_mp3));
        QVERIFY(AddTag(flac, mp3, kParams));
        const QByteArray tagged = TestSupport::readAll(mp3);
        // TPE1 is the first frame. value(0) gives an empty string when there are no frames, so the
        // test fails cleanly instead of reading outside the list.
        QCOMPARE(dumpTag(tagged).texts.value(0), QString("Björk"));
        verifyLayout(tagged);
    }

    // Tagging changes an existing file and does not create one. Three targets must be refused: a
    // path in a folder that does not exist, an absent file in a folder that does, and a folder
    // itself.
    void unwritableTargets()
    {
        const QString missing = m_tmp.filePath(QStringLiteral("none/out.mp3"));
        QVERIFY(!AddTag_CUE(missing, {}, kParams));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!AddTag_CUE(m_tmp.filePath(QStringLiteral("never.mp3")), {}, kParams));
        QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("never.mp3"))));
        QVERIFY(!AddTag_CUE(m_tmp.path(), {}, kParams));
    }

    // A file that is not MPEG audio gets no tag in front of it, and the reason is told.
    void notMpegAudio()
    {
        const QString text = m_tmp.filePath(QStringLiteral("text.mp3"));
        QVERIFY(TestSupport::writeAll(text, QByteArray("not audio at all\n").repeated(200)));
        QString error;
        QVERIFY(!AddTag_CUE(text, {}, kParams, {}, {}, &error));
        // Only the word MPEG is required, so the message can be reworded as long as it still names
        // the format.
        QVERIFY2(error.contains(QStringLiteral("MPEG")), qPrintable(error));
        QCOMPARE(TestSupport::readAll(text), QByteArray("not audio at all\n").repeated(200));
    }

    void readOnlyTarget()
    {
        KELVARN_REQUIRE_UNPRIVILEGED();
        const QString readOnly = freshMp3(QStringLiteral("readonly.mp3"));
        // Only the file loses its write permission; the folder stays writable. On Unix a new file
        // could still be renamed over this one, and the test requires that this does not happen. A
        // privileged user can write despite the permission bits, hence the requirement at the top.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
        QString error;
        QVERIFY(!AddTag_CUE(readOnly, {}, kParams, {}, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestSupport::readAll(readOnly), m_mp3);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestTagTransfer)
#include "tst_tagtransfer.moc"
