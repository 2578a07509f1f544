// What a run over a library reads of every file: a source's FLAC blocks in one pass, an
// output's mark. Both are checked against TagLib reading the same files.
#include "common/VorbisComments.h"
#include "tags/OutputMark.h"
#include "tags/StreamInfo.h"
#include "tags/TagTransfer.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>

namespace {

// The size as a frame of version 2.3 holds it, all eight bits of each byte in use: 300 is 00 00 01
// 2C.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Seven bits a byte with the top bit clear, filled from the last byte backwards. 300 is 2 * 128 +
// 44, so it becomes 00 00 02 2C. Four bytes hold 28 bits; higher bits of `v` would be lost.
QByteArray synchsafe(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        b[i] = char(v & 0x7F);
    return b;
}

// A text in an ID3v2 encoding with its terminator.
QByteArray encoded(char encoding, const QString &text)
{
    // The cases are the ID3v2 encoding bytes: 0 Latin-1, 1 UTF-16 with a byte-order mark
    // (little-endian here), 2 UTF-16BE without a mark, and 3, the default, UTF-8. The UTF-16 forms
    // end in two zero bytes, the others in one.
    switch (encoding) {
    case 0:
        return text.toLatin1() + QByteArray(1, '\0');
    case 1: {
        QByteArray b("\xFF\xFE", 2);
        for (const QChar c : text)
            b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
        return b + QByteArray(2, '\0');
    }
    case 2: {
        QByteArray b;
        for (const QChar c : text)
            b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
        return b + QByteArray(2, '\0');
    }
    default:
        return text.toUtf8() + QByteArray(1, '\0');
    }
}

// `id` must have four characters. The size leaves out the ten bytes of the frame's header, and it
// is the one part that differs by version: synchsafe in 2.4, plain in 2.3. The two forms agree
// only up to 127, so a reader that mixes them up loses its way on longer frames.
QByteArray frame(int major, const char *id, const QByteArray &body)
{
    const quint32 size = quint32(body.size());
    return QByteArray(id) + (major == 4 ? synchsafe(size) : be32(size)) + QByteArray(2, '\0') +
           body;
}

QByteArray userText(int major, char encoding, const QString &description, const QString &value)
{
    return frame(major, "TXXX",
                 QByteArray(1, encoding) + encoded(encoding, description) +
                     encoded(encoding, value));
}

// A whole tag: the header, in version 2.4 an extended header when asked, the frames, padding.
QByteArray id3Tag(int major, const QByteArray &frames, bool extended = false)
{
    // The extended header's size counts its own four bytes: 4 + one byte for the number of flag
    // bytes + one flag byte = 6. The explicit length keeps the zero byte in the literal.
    const QByteArray ext = extended ? synchsafe(6) + QByteArray("\x01\x00", 2) : QByteArray();
    const QByteArray body = ext + frames + QByteArray(64, '\0');
    // The tag's size is synchsafe in both versions and leaves out the ten-byte header, but counts
    // the extended header and the padding. Without frames it is 64, for 74 bytes in all. Flag 0x40
    // announces the extended header.
    return QByteArray("ID3") + char(major) + '\0' + char(extended ? 0x40 : 0) +
           synchsafe(quint32(body.size())) + body;
}

// The é makes the encodings differ in their bytes: E9 in Latin-1, C3 A9 in UTF-8. It is within
// Latin-1, so every encoding used below can hold the mark.
const OutputMark kMark{QStringLiteral("md5:00112233445566778899aabbccddeeff"),
                       QStringLiteral("0123456789abcdef01234567"),
                       QStringLiteral("89abcdef0123456789abcdef"),
                       QStringLiteral("Artist 1/Album é/01 - Track.flac")};

} // namespace

// The tags are put together byte by byte with the helpers above, set before real audio and read
// twice, by the code under test and by TagLib. A broken fixture thus shows up as such and does not
// pass for a reader's result.
class TestMetadataReads : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QByteArray m_mp3; // ffmpeg's audio without a tag

private Q_SLOTS:
    void initTestCase()
    {
        if (TestSupport::ffmpeg().isEmpty() || TestSupport::metaflac().isEmpty())
            QSKIP("ffmpeg and metaflac are needed");
        const QString mp3 = m_tmp.filePath(QStringLiteral("plain.mp3"));
        // "-id3v2_version 0" keeps ffmpeg from writing a tag of its own. outputMark() puts its tag
        // directly before these bytes, and the row "no tag" relies on there being none.
        QCOMPARE(TestSupport::run(TestSupport::ffmpeg(),
                                  {"-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=0.3", "-c:a", "libmp3lame",
                                   "-write_xing", "0", "-id3v2_version", "0", mp3}),
                 0);
        m_mp3 = TestSupport::readAll(mp3);
        QVERIFY(!m_mp3.startsWith("ID3"));
    }

    // The mark is found in a tag as another tagger may have left it: another version, another
    // encoding, a large picture before it, an extended header.
    void outputMark_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<bool>("marked");
        const QString text = kMark.text();
        const QString field = QLatin1String(SourceMarkField);
        const QByteArray other = userText(3, 1, QStringLiteral("REPLAYGAIN_TRACK_GAIN"), "-1 dB");
        QTest::newRow("2.3, UTF-16, after another TXXX")
            << id3Tag(3, other + userText(3, 1, field, text)) << true;
        QTest::newRow("2.3, Latin-1") << id3Tag(3, userText(3, 0, field, text)) << true;
        QTest::newRow("2.4, UTF-8") << id3Tag(4, userText(4, 3, field, text)) << true;
        QTest::newRow("2.4, UTF-16BE") << id3Tag(4, userText(4, 2, field, text)) << true;
        // The 14 bytes are encoding 0, "image/jpeg" with its zero, picture type 3 (front cover)
        // and an empty description. The length is given because the literal starts with a zero
        // byte. The picture puts the mark more than 100000 bytes into the file.
        const QByteArray picture = frame(3, "APIC",
                                         QByteArray("\0image/jpeg\0\x03\0", 14) + "\xFF\xD8\xFF" +
                                             QByteArray(100000, 'p'));
        QTest::newRow("2.3, after a large picture")
            << id3Tag(3, picture + userText(3, 1, field, text)) << true;
        QTest::newRow("2.4, extended header")
            << id3Tag(4, userText(4, 3, field, text), true) << true;
        QTest::newRow("another TXXX only") << id3Tag(3, other) << false;
        // The value is a valid mark and only the description is too short, so the reader has to
        // compare the description whole.
        QTest::newRow("description a prefix of the mark's")
            << id3Tag(3, userText(3, 1, field.left(7), text)) << false;
        QTest::newRow("no tag") << QByteArray() << false;
    }

    void outputMark()
    {
        QFETCH(QByteArray, tag);
        QFETCH(bool, marked);
        const QString path = m_tmp.filePath(QStringLiteral("%1.mp3").arg(QTest::currentDataTag()));
        QVERIFY(TestSupport::writeAll(path, tag + m_mp3));
        // The form is Id3v23 for the 2.4 rows too, so the reader must take the version from the
        // tag's own header.
        const std::optional<OutputMark> read = ReadOutputMark(TagForm::Id3v23, path);
        QCOMPARE(read.has_value(), marked);
        if (marked)
            QCOMPARE(*read, kMark);
        // TagLib, reading the same file, agrees: the fixture is a valid tag.
        TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
        // `mp3` reads through a pointer to `stream`, which is declared first and so is destroyed
        // last. The final false skips the audio properties, which aren't needed here.
        TagLib::MPEG::File mp3(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const auto *frame =
            mp3.hasID3v2Tag()
                ? TagLib::ID3v2::UserTextIdentificationFrame::find(mp3.ID3v2Tag(), SourceMarkField)
                : nullptr;
        QCOMPARE(frame != nullptr, marked);
        // Field 0 of a TXXX frame is its description, field 1 the value.
        if (frame)
            QCOMPARE(QString::fromStdString(frame->fieldList()[1].to8Bit(true)), kMark.text());
    }

    // One pass gives what TagLib gives: the stream's figures and MD5, the comments, the front
    // covers, wherever they lie and with an ID3v2 tag in front of the stream.
    void flacBlocks_data()
    {
        QTest::addColumn<int>("prefix"); // bytes of a leading ID3v2 tag; 0 for none
        QTest::addColumn<int>("lyrics"); // bytes of a long comment before the pictures
        QTest::newRow("plain") << 0 << 0;
        QTest::newRow("blocks beyond the first read") << 0 << 20000;
        QTest::newRow("small ID3v2 tag in front") << 300 << 0;
        QTest::newRow("ID3v2 tag in front beyond the first read") << 10000 << 5000;
    }

    void flacBlocks()
    {
        QFETCH(int, prefix);
        QFETCH(int, lyrics);
        QTemporaryDir dir;
        const QString flac = dir.filePath(QStringLiteral("in.flac"));
        const QString front = dir.filePath(QStringLiteral("front.png"));
        const QString back = dir.filePath(QStringLiteral("back.jpg"));
        QVERIFY(TestSupport::makeFlac(flac, 0.3));
        QVERIFY(TestSupport::makePicture(front, QStringLiteral("blue")));
        QVERIFY(TestSupport::makePicture(back));
        const QString mf = TestSupport::metaflac();
        // The back cover (type 4) is imported before the front cover (type 3), so a reader that
        // takes the first picture it meets fails. The long LYRICS comment pushes both pictures
        // further into the file.
        QCOMPARE(TestSupport::run(mf, {"--remove-all-tags", "--set-tag=TITLE=Ünïcode",
                                       "--set-tag=EMPTY=",
                                       "--set-tag=LYRICS=" + QString(lyrics, QLatin1Char('l')),
                                       "--import-picture-from=4|image/jpeg|||" + back,
                                       "--import-picture-from=3|image/png|||" + front, flac}),
                 0);
        // The tag goes on last, so metaflac has only a plain FLAC file to edit. It is longer than
        // `prefix` by two ten-byte headers and 64 bytes of padding: 300 gives 384 bytes before the
        // stream.
        if (prefix > 0)
            QVERIFY(
                TestSupport::writeAll(flac, id3Tag(3, frame(3, "TIT2", QByteArray(prefix, 'x'))) +
                                                TestSupport::readAll(flac)));

        const std::optional<FlacBlocks> blocks = ReadFlacBlocks(flac, true);
        QVERIFY(blocks);
        // Asked for in lower case though stored as TITLE: names of Vorbis comments ignore case.
        QCOMPARE(FirstComment(blocks->comments, QStringLiteral("title")),
                 QString::fromUtf8("Ünïcode"));
        // A comment with an empty value still counts as present, so the test asks for the comment
        // and not for its text.
        QVERIFY(FindComment(blocks->comments, QStringLiteral("EMPTY")));
        QCOMPARE(FirstComment(blocks->comments, QStringLiteral("LYRICS")).size(), lyrics);
        QCOMPARE(blocks->frontCovers, QList<QByteArray>{TestSupport::readAll(front)});
        QVERIFY(ReadFlacBlocks(flac, false)->frontCovers.isEmpty());

        const std::optional<FlacStreamInfo> info = FlacStreamInfoFrom(*blocks);
        QVERIFY(info);
        TagLib::FLAC::File taglib(QFile::encodeName(flac).constData(), true);
        QVERIFY(taglib.isValid());
        QCOMPARE(info->sampleRate, taglib.audioProperties()->sampleRate());
        QCOMPARE(info->bitsPerSample, taglib.audioProperties()->bitsPerSample());
        QCOMPARE(info->samples, qint64(taglib.audioProperties()->sampleFrames()));
        const TagLib::ByteVector md5 = taglib.audioProperties()->signature();
        QCOMPARE(info->md5, QByteArray(md5.data(), int(md5.size())));
        // Without this, two empty checksums would pass the comparison above.
        QVERIFY(!info->md5.isEmpty());
    }

    // Files that are no FLAC stream, or are cut short, give nothing or what is whole.
    void flacBlocksOfOtherFiles()
    {
        QTemporaryDir dir;
        const QString mp3 = dir.filePath(QStringLiteral("a.mp3"));
        // Here a valid ID3v2 tag is followed by MP3 audio: skipping the tag must not be taken for
        // having found a FLAC stream.
        QVERIFY(TestSupport::writeAll(mp3, id3Tag(3, QByteArray()) + m_mp3));
        QVERIFY(!ReadFlacBlocks(mp3, true));
        QVERIFY(!ReadFlacBlocks(dir.filePath(QStringLiteral("missing.flac")), true));
        QVERIFY(!ReadFlacBlocks(dir.path(), true));

        const QString flac = dir.filePath(QStringLiteral("cut.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 0.3));
        // Leaves STREAMINFO and a single comment block, which gives the cuts below known offsets.
        QVERIFY(TestSupport::setRawFlacMetadata(flac, {"TITLE=x", "ARTIST=y"}));
        const QByteArray whole = TestSupport::readAll(flac);
        // Cut inside the comment block: the stream's figures stay, the comments go.
        QVERIFY(TestSupport::writeAll(flac, whole.left(4 + 38 + 4 + 20)));
        const std::optional<FlacBlocks> cut = ReadFlacBlocks(flac, true);
        QVERIFY(cut);
        QVERIFY(cut->comments.isEmpty());
        QVERIFY(FlacStreamInfoFrom(*cut));
        // 20 bytes leave the marker, the STREAMINFO header and 12 of its 34 bytes. The read is
        // still expected to return a value, but no stream figures can be had from it.
        QVERIFY(TestSupport::writeAll(flac, whole.left(20)));
        QVERIFY(!FlacStreamInfoFrom(*ReadFlacBlocks(flac, true)));
    }
};

QTEST_GUILESS_MAIN(TestMetadataReads)
#include "tst_metadatareads.moc"
