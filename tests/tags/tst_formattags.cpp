// The tags of the formats beside MP3, written into files FFmpeg made and read back with
// TagLib; ReplayGain in every form, the ID3v2.3 one included.
#include "tags/FormatTags.h"
#include "tags/TagTransfer.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace {

// to8Bit(true) asks TagLib for UTF-8, which is what fromStdString() decodes. With false it would
// give Latin-1 bytes, and texts such as "Ärtist" would no longer compare equal.
QString qs(const TagLib::String &s)
{
    return QString::fromStdString(s.to8Bit(true));
}

// Every field of a tag, and the four ReplayGain figures.
TagTexts fullTexts()
{
    TagTexts t;
    t.Artist = QStringLiteral("Ärtist");
    t.Album = QStringLiteral("Album ©");
    t.Title = QStringLiteral("Title 1");
    t.Genre = QStringLiteral("Jazz");
    t.Date = QStringLiteral("1999-03-04");
    // Track and Disc carry number and total in one text. The tests expect them apart: "3/12"
    // becomes TRACKNUMBER 3 and TRACKTOTAL 12 in Vorbis comments, and the integer pair (3, 12) in
    // MP4.
    t.Track = QStringLiteral("3/12");
    t.Comment = QStringLiteral("A comment");
    t.HasSongwriter = true;
    t.Songwriter = QStringLiteral("Writer");
    t.AlbumArtist = QStringLiteral("Various");
    t.Disc = QStringLiteral("2/3");
    t.Composer = QStringLiteral("Composer");
    t.Isrc = QStringLiteral("USRC17607839");
    t.TrackGain = QStringLiteral("-7.52 dB");
    t.TrackPeak = QStringLiteral("0.988553");
    t.AlbumGain = QStringLiteral("-6.10 dB");
    t.AlbumPeak = QStringLiteral("1.000000");
    // R128 gains are whole numbers in steps of 1/256 dB, so -1285 is about -5.02 dB. Their texts
    // differ from the ReplayGain ones above, which lets a test tell which of the two kinds was
    // written.
    t.R128TrackGain = QStringLiteral("-1285");
    t.R128AlbumGain = QStringLiteral("-927");
    return t;
}

// A second of audio in `path`'s format, with tags of its own that must not survive.
bool makeOutput(const QString &path)
{
    // ffmpeg picks the container and codec from the extension of `path`, so one command serves
    // every format here; 48 kHz is a rate Opus accepts. The title and the cue sheet are planted so
    // that a writer which merges with the old tag, rather than replacing it, fails the comparison.
    // -y allows an existing file to be overwritten.
    return TestSupport::run(TestSupport::ffmpeg(),
                            {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=1:r=48000",
                             "-ac", "2", "-metadata", "title=Old title", "-metadata",
                             "cuesheet=FILE x", path}) == 0;
}

// The Vorbis comments of a FLAC, Opus or Ogg Vorbis file: name -> values; pictures apart.
struct ReadComments
{
    QMap<QString, QStringList> fields;
    QList<QByteArray> pictures;
    QStringList mimeTypes;
    bool ok = false;
};

// The extension picks the TagLib class; each branch then yields the same two things, a comment and
// a list of pictures, which the common part below copies into Qt types. `ok` stays false when the
// file is invalid or has no comment, so a caller checks it before trusting an empty result.
ReadComments readComments(const QString &path)
{
    ReadComments r;
    const QByteArray name = QFile::encodeName(path);
    // Owns the TagLib file until the function returns. `comment` and the entries of `pictures`
    // point into that object, so if the branch's own pointer were not moved here they would dangle
    // after the branch ends.
    std::unique_ptr<TagLib::File> file;
    TagLib::Ogg::XiphComment *comment = nullptr;
    TagLib::List<TagLib::FLAC::Picture *> pictures;
    if (path.endsWith(QLatin1String(".flac"))) {
        auto flac = std::make_unique<TagLib::FLAC::File>(name.constData());
        comment = flac->xiphComment();
        pictures = flac->pictureList();
        // In FLAC the cover belongs in a picture block of its own, so a picture inside the Vorbis
        // comment as well makes the result not ok. The null test has to stand before the call
        // through the comment.
        r.ok = flac->isValid() && comment && flac->xiphComment()->pictureList().isEmpty();
        file = std::move(flac);
    } else {
        std::unique_ptr<TagLib::Ogg::File> ogg;
        if (path.endsWith(QLatin1String(".opus"))) {
            auto opus = std::make_unique<TagLib::Ogg::Opus::File>(name.constData());
            comment = opus->tag();
            ogg = std::move(opus);
        } else {
            auto vorbis = std::make_unique<TagLib::Ogg::Vorbis::File>(name.constData());
            comment = vorbis->tag();
            ogg = std::move(vorbis);
        }
        r.ok = ogg->isValid() && comment;
        if (comment)
            pictures = comment->pictureList();
        file = std::move(ogg);
    }
    // `ok` is already false here in both branches, as each of them requires a comment.
    if (!comment)
        return r;
    const TagLib::Ogg::FieldListMap map = comment->fieldListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->first == "METADATA_BLOCK_PICTURE")
            continue; // read as pictures
        for (const TagLib::String &v : it->second)
            r.fields[qs(it->first)] << qs(v);
    }
    for (const TagLib::FLAC::Picture *p : pictures) {
        // Pictures of another type are left out. The bytes and the MIME type are appended
        // together, so the same index in both lists means the same cover, and the bytes are copied
        // because the TagLib file goes away on return.
        if (p->type() == TagLib::FLAC::Picture::FrontCover) {
            r.pictures << QByteArray(p->data().data(), qsizetype(p->data().size()));
            r.mimeTypes << qs(p->mimeType());
        }
    }
    return r;
}

} // namespace

// Each test has the code write or build a tag and reads the result back by another route, TagLib
// or the raw ID3v2 frame reader, so that a mistake shared by writer and reader can't cancel out.
// The tests share one temporary folder, and the file names differ by extension and by the stems
// "out" and "wrong", so no row depends on a file left by another.
class TestFormatTags : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once in initTestCase(); it serves both as the cover handed to the writer and as the
    // bytes expected back.
    QByteArray m_png;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, including numberPairs and id3ReplayGain,
        // which run no ffmpeg themselves.
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_dir.isValid());
        const QString png = m_dir.filePath(QStringLiteral("cover.png"));
        QVERIFY(TestSupport::makePicture(png));
        m_png = TestSupport::readAll(png);
    }

    void vorbisComments_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("FLAC: a picture block") << "flac";
        QTest::newRow("Opus") << "opus";
        QTest::newRow("Ogg Vorbis") << "ogg";
    }

    void vorbisComments()
    {
        QFETCH(QString, ext);
        const QString path = m_dir.filePath(QStringLiteral("out.") + ext);
        QVERIFY(makeOutput(path));
        const CoverArt cover = CoverFromBytes(m_png);
        QString error;
        QVERIFY2(WriteOutputTag(TagForm::VorbisComments, path, fullTexts(),
                                QStringLiteral("-vn -sn -c:a x"), TagOptions(), cover, &error),
                 qPrintable(error));
        const ReadComments r = readComments(path);
        QVERIFY(r.ok);
        // The map is compared whole, so a field too many fails just like a missing one. ENCODING
        // is expected to hold the encoder options passed to the writer, unchanged.
        QMap<QString, QStringList> want{{"TITLE", {"Title 1"}},
                                        {"ARTIST", {"Ärtist"}},
                                        {"ALBUM", {"Album ©"}},
                                        {"GENRE", {"Jazz"}},
                                        {"DATE", {"1999-03-04"}},
                                        {"TRACKNUMBER", {"3"}},
                                        {"TRACKTOTAL", {"12"}},
                                        {"COMMENT", {"A comment"}},
                                        {"LYRICIST", {"Writer"}},
                                        {"ALBUMARTIST", {"Various"}},
                                        {"DISCNUMBER", {"2"}},
                                        {"DISCTOTAL", {"3"}},
                                        {"COMPOSER", {"Composer"}},
                                        {"ISRC", {"USRC17607839"}},
                                        {"ENCODEDBY", {EncodedByText()}},
                                        {"ENCODING", {"-vn -sn -c:a x"}},
                                        {"REPLAYGAIN_TRACK_GAIN", {"-7.52 dB"}},
                                        {"REPLAYGAIN_TRACK_PEAK", {"0.988553"}},
                                        {"REPLAYGAIN_ALBUM_GAIN", {"-6.10 dB"}},
                                        {"REPLAYGAIN_ALBUM_PEAK", {"1.000000"}}};
        // Opus players read R128 gains, and ReplayGain is not written beside them.
        if (ext == QLatin1String("opus")) {
            for (const char *name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK",
                                     "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK"})
                want.remove(QLatin1String(name));
            want.insert(QStringLiteral("R128_TRACK_GAIN"), {QStringLiteral("-1285")});
            want.insert(QStringLiteral("R128_ALBUM_GAIN"), {QStringLiteral("-927")});
        }
        // FFmpeg's own fields (the source's title, a cue sheet, the encoder) are gone.
        QCOMPARE(r.fields, want);
        QCOMPARE(r.pictures, QList<QByteArray>{m_png});
        QCOMPARE(r.mimeTypes, QStringList{QStringLiteral("image/png")});

        // Written again without the fuller fields, a cover and ReplayGain: nothing stays.
        TagTexts plain;
        // Only the title is set, and the options text passed below is empty, so ENCODING has to
        // vanish along with the rest. The cover is still passed in: it is the Cover option alone
        // that must keep it out of the file.
        plain.Title = QStringLiteral("Again");
        TagOptions none;
        none.AlbumArtist = none.DiscNumber = none.Composer = none.Isrc = none.Cover = false;
        QVERIFY(WriteOutputTag(TagForm::VorbisComments, path, plain, QString(), none, cover));
        const ReadComments again = readComments(path);
        // QMap gives its keys in ascending order, hence ENCODEDBY before TITLE. ENCODEDBY is
        // written whatever the options say.
        QCOMPARE(again.fields.keys(), (QList<QString>{"ENCODEDBY", "TITLE"}));
        QVERIFY(again.pictures.isEmpty());
    }

    void mp4Atoms()
    {
        const QString path = m_dir.filePath(QStringLiteral("out.m4a"));
        QVERIFY(makeOutput(path));
        QString error;
        QVERIFY2(WriteOutputTag(TagForm::Mp4Atoms, path, fullTexts(), QStringLiteral("-c:a aac"),
                                TagOptions(), CoverFromBytes(m_png), &error),
                 qPrintable(error));
        TagLib::MP4::File mp4(QFile::encodeName(path).constData());
        QVERIFY(mp4.isValid() && mp4.tag());
        const TagLib::MP4::ItemMap items = mp4.tag()->itemMap();
        QMap<QString, QString> texts;
        // Items that hold no text, such as the number pairs and the cover, give an empty string
        // list and are passed over here; they are checked further down through their own types.
        for (auto it = items.begin(); it != items.end(); ++it) {
            const TagLib::StringList list = it->second.toStringList();
            if (!list.isEmpty())
                texts.insert(qs(it->first), qs(list.front()));
        }
        // Fields without an atom of their own are stored as free-form "----" items, and TagLib's
        // key for such an item is this prefix followed by the field's name.
        const QString apple = QStringLiteral("----:com.apple.iTunes:");
        QMap<QString, QString> want{{"\u00A9nam", "Title 1"},
                                    {"\u00A9ART", "Ärtist"},
                                    {"aART", "Various"},
                                    {"\u00A9alb", "Album ©"},
                                    {"\u00A9day", "1999-03-04"},
                                    {"\u00A9gen", "Jazz"},
                                    {"\u00A9cmt", "A comment"},
                                    {"\u00A9wrt", "Composer"},
                                    {"\u00A9too", EncodedByText()},
                                    {apple + "ISRC", "USRC17607839"},
                                    {apple + "LYRICIST", "Writer"},
                                    {apple + "REPLAYGAIN_TRACK_GAIN", "-7.52 dB"},
                                    {apple + "REPLAYGAIN_TRACK_PEAK", "0.988553"},
                                    {apple + "REPLAYGAIN_ALBUM_GAIN", "-6.10 dB"},
                                    {apple + "REPLAYGAIN_ALBUM_PEAK", "1.000000"}};
        QCOMPARE(texts, want);
        QCOMPARE(items["trkn"].toIntPair().first, 3);
        QCOMPARE(items["trkn"].toIntPair().second, 12);
        QCOMPARE(items["disk"].toIntPair().first, 2);
        QCOMPARE(items["disk"].toIntPair().second, 3);
        // Exactly one cover is expected, marked as PNG and with its bytes unchanged. The literal
        // is 1u because size() is unsigned and QCOMPARE wants both sides of one type.
        const TagLib::MP4::CoverArtList covers = items["covr"].toCoverArtList();
        QCOMPARE(covers.size(), 1u);
        QCOMPARE(covers.front().format(), TagLib::MP4::CoverArt::PNG);
        QCOMPARE(QByteArray(covers.front().data().data(), qsizetype(covers.front().data().size())),
                 m_png);
        // The file still plays: FFmpeg reads its audio.
        QCOMPARE(
            TestSupport::run(TestSupport::ffmpeg(), {"-v", "error", "-i", path, "-f", "null", "-"}),
            0);
    }

    // A track number that is no number has no trkn atom; a number alone has a total of 0.
    void numberPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("total");
        QTest::newRow("pair") << "3/12" << 3 << 12;
        // A leading zero is dropped and the number is read as decimal. Zero also stands for
        // "absent": "07" has total 0, while "A1" and the empty text give 0 for both.
        QTest::newRow("alone") << "07" << 7 << 0;
        QTest::newRow("blanks") << " 4 / 9 " << 4 << 9;
        QTest::newRow("words") << "A1" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
    }

    void numberPairs()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(int, total);
        const NumberPair p = SplitNumberPair(text);
        QCOMPARE(p.number, number);
        QCOMPARE(p.total, total);
    }

    // ReplayGain in an ID3v2.3 tag: four TXXX frames after the others, each with its
    // description and value in UTF-16 with byte-order mark and terminator.
    void id3ReplayGain()
    {
        // Not const, because the second half clears the ReplayGain figures and builds the tag
        // again.
        TagTexts t = fullTexts();
        const QList<TestSupport::Id3Frame> frames =
            TestSupport::id3v2Frames(BuildId3Tag(t, QStringLiteral("-q:a 2")));
        QStringList ids;
        for (const TestSupport::Id3Frame &f : frames)
            ids << f.id;
        QCOMPARE(ids.mid(ids.size() - 4), QStringList(4, QStringLiteral("TXXX")));
        const QStringList expected{
            "REPLAYGAIN_TRACK_GAIN|-7.52 dB", "REPLAYGAIN_TRACK_PEAK|0.988553",
            "REPLAYGAIN_ALBUM_GAIN|-6.10 dB", "REPLAYGAIN_ALBUM_PEAK|1.000000"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray data = frames.at(ids.size() - 4 + i).data;
            // The first byte of a TXXX frame names the encoding of both its texts; 1 is UTF-16
            // with a byte-order mark.
            QCOMPARE(data.at(0), char(1));
            QStringList parts;
            // Two texts, each "FF FE" + UTF-16LE + 00 00.
            QByteArray rest = data.mid(1);
            for (int n = 0; n < 2; ++n) {
                QVERIFY(rest.startsWith("\xFF\xFE"));
                // Looks for the terminator in steps of two, starting after the byte-order mark.
                // For "A" the bytes are FF FE 41 00 00 00: at 2 stands 41 00, at 4 the terminator,
                // so the text is (4 - 2) / 2 = 1 unit long and the next text starts at 6. Single
                // steps would stop at 3, where the high byte of "A" and the first zero of the
                // terminator look like an end.
                qsizetype end = 2;
                while (end + 1 < rest.size() && !(rest.at(end) == 0 && rest.at(end + 1) == 0))
                    end += 2;
                parts << QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(rest.constData() + 2), (end - 2) / 2);
                rest = rest.mid(end + 2);
            }
            // Nothing may follow the second terminator, so the frame's size covers exactly the two
            // texts.
            QVERIFY(rest.isEmpty());
            QCOMPARE(parts.join(QLatin1Char('|')), expected.at(i));
        }
        // Without figures the tag is what it always was.
        t.TrackGain.clear();
        // The R128 gains stay set on purpose of the check below: no TXXX frame at all may appear,
        // so they must not reach an ID3v2.3 tag either.
        t.TrackPeak.clear();
        t.AlbumGain.clear();
        t.AlbumPeak.clear();
        for (const TestSupport::Id3Frame &f :
             TestSupport::id3v2Frames(BuildId3Tag(t, QStringLiteral("-q:a 2"))))
            QVERIFY(f.id != QLatin1String("TXXX"));
    }

    void wrongFormRefused_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("ext");
        QTest::newRow("Vorbis comments into MP4") << int(TagForm::VorbisComments) << "m4a";
        QTest::newRow("MP4 atoms into FLAC") << int(TagForm::Mp4Atoms) << "flac";
        // The name ends in .opus but the content is plain text, so the refusal has to come from
        // reading the file and not from its extension. The leading "txt" tells the test to write
        // text where the other rows encode audio.
        QTest::newRow("Vorbis comments into a file that is none")
            << int(TagForm::VorbisComments) << "txt.opus";
    }

    void wrongFormRefused()
    {
        QFETCH(int, form);
        QFETCH(QString, ext);
        const QString path = m_dir.filePath(QStringLiteral("wrong.") + ext);
        if (ext.startsWith(QLatin1String("txt")))
            QVERIFY(TestSupport::writeAll(path, "no audio at all"));
        else
            QVERIFY(makeOutput(path));
        // A refusal has three parts, checked together: the call returns false, it gives an error
        // text, and it leaves the file as it was, byte for byte. Taking the bytes before the call
        // is what makes the last part testable.
        const QByteArray before = TestSupport::readAll(path);
        QString error;
        QVERIFY(
            !WriteOutputTag(TagForm(form), path, fullTexts(), QString(), TagOptions(), {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestSupport::readAll(path), before);
    }
};

QTEST_GUILESS_MAIN(TestFormatTags)
#include "tst_formattags.moc"
