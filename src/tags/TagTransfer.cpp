#include "tags/TagTransfer.h"

#include "common/Product.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>

#include <taglib/apefooter.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2header.h>
#include <taglib/xiphcomment.h>

namespace {

// Frames are assembled here rather than through TagLib's ID3v2::Tag: its v2.3 rendering
// moves TCON to the end, re-encodes it as Latin-1 with genre numbers, and writes no
// string terminators.
constexpr char kEncodingUtf16 = 1;

QByteArray utf16WithBom(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(encoder.encode(text));
    bytes += QByteArray(2, '\0');
    return bytes;
}

QByteArray frame(const char *id, const QByteArray &body)
{
    QByteArray bytes(id, 4);
    char size[4];
    qToBigEndian<quint32>(quint32(body.size()), size);
    bytes.append(size, 4);
    bytes.append(2, '\0'); // no frame flags
    return bytes + body;
}

QByteArray textFrame(const char *id, const QString &text)
{
    return frame(id, kEncodingUtf16 + utf16WithBom(text));
}

QByteArray commentFrame(const QString &text)
{
    return frame("COMM",
                 kEncodingUtf16 + QByteArray("eng") + utf16WithBom(QString()) + utf16WithBom(text));
}

QByteArray tagWithFrames(const QByteArray &frames)
{
    TagLib::ID3v2::Header header;
    header.setMajorVersion(3);
    header.setTagSize(uint(frames.size()));
    const TagLib::ByteVector rendered = header.render();
    return QByteArray(rendered.data(), int(rendered.size())) + frames;
}

QString toQString(const TagLib::String &s)
{
    return QString::fromUtf8(s.toCString(true));
}

TagLib::FileName nativeName(const QByteArray &encoded)
{
    return encoded.constData();
}

// Reads `count` bytes at `pos`; empty on a short read.
QByteArray readAt(QFile &file, qint64 pos, qint64 count)
{
    if (pos < 0 || !file.seek(pos))
        return {};
    const QByteArray data = file.read(count);
    return data.size() == count ? data : QByteArray();
}

// The byte range of the audio: after a leading ID3v2 tag, before trailing APE/ID3v1 tags.
bool audioRange(QFile &file, qint64 *begin, qint64 *end)
{
    const qint64 size = file.size();
    *begin = 0;
    *end = size;
    const QByteArray head = readAt(file, 0, TagLib::ID3v2::Header::size());
    if (head.startsWith("ID3")) {
        const TagLib::ID3v2::Header header(TagLib::ByteVector(head.constData(), head.size()));
        *begin = header.completeTagSize();
        if (*begin > size)
            return false;
    }
    if (*end - *begin >= 128 && readAt(file, *end - 128, 3) == "TAG")
        *end -= 128;
    const qint64 apeSize = TagLib::APE::Footer::size();
    if (*end - *begin >= apeSize) {
        const QByteArray tail = readAt(file, *end - apeSize, apeSize);
        if (tail.startsWith(QByteArrayView(TagLib::APE::Footer::fileIdentifier().data(), 8))) {
            const TagLib::APE::Footer footer(TagLib::ByteVector(tail.constData(), tail.size()));
            const qint64 apeTotal = footer.completeTagSize();
            if (apeTotal <= *end - *begin)
                *end -= apeTotal;
        }
    }
    return true;
}

// The new file is written beside the old one and renamed over it, so a failure at any
// point leaves the MP3 exactly as it was.
bool writeTag(const QString &mp3File, const QByteArray &tag)
{
    QFile in(mp3File);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    qint64 begin = 0;
    qint64 end = 0;
    if (!audioRange(in, &begin, &end) || !in.seek(begin))
        return false;

    QSaveFile out(mp3File);
    if (!out.open(QIODevice::WriteOnly) || out.write(tag) != tag.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 left = end - begin; left > 0;) {
        const QByteArray chunk = in.read(qMin(left, kChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
        left -= chunk.size();
    }
    in.close();
    return out.commit();
}

} // namespace

QString EncodedByText()
{
    return Product::NameAndVersion + QStringLiteral(" - ") + Product::HomePage;
}

FlacTagFields ReadFlacTagFields(const QString &flacFile)
{
    FlacTagFields fields;
    const QByteArray name = QFile::encodeName(flacFile);
    TagLib::FLAC::File file(nativeName(name), false);
    if (!file.isValid() || !file.hasXiphComment())
        return fields;
    // TagLib keys the map by the upper-cased name and keeps the values of one name in
    // file order, so the first value is the first matching comment.
    const TagLib::Ogg::FieldListMap map = file.xiphComment()->fieldListMap();
    const auto first = [&map](const char *key) {
        const auto it = map.find(key);
        return it == map.end() || it->second.isEmpty() ? QString() : toQString(it->second.front());
    };
    fields.Artist = first("ARTIST");
    fields.Album = first("ALBUM");
    fields.Title = first("TITLE");
    fields.Genre = first("GENRE");
    fields.Date = first("DATE");
    fields.TrackNumber = first("TRACKNUMBER");
    fields.Comment = first("COMMENT");
    return fields;
}

QByteArray BuildFileTag(const FlacTagFields &fields, const QString &paramsAudio)
{
    QByteArray frames;
    frames += textFrame("TPE1", fields.Artist);
    frames += textFrame("TALB", fields.Album);
    frames += textFrame("TIT2", fields.Title);
    frames += textFrame("TCON", fields.Genre);
    frames += textFrame("TYER", fields.Date);
    frames += textFrame("TRCK", fields.TrackNumber);
    frames += commentFrame(fields.Comment);
    frames += textFrame("TENC", EncodedByText());
    frames += textFrame("TSSE", paramsAudio);
    return tagWithFrames(frames);
}

QByteArray BuildCueTag(const CueTagData &data, const QString &paramsAudio)
{
    QByteArray frames;
    frames += textFrame("TPE1", data.Performer);
    frames += textFrame("TALB", data.Album);
    frames += textFrame("TIT2", data.Title);
    frames += textFrame("TCON", data.Genre);
    frames += textFrame("TYER", data.Date);
    frames += textFrame("TRCK", data.TrackCaption + QLatin1Char('/') + data.TrackCount);
    frames += commentFrame(data.Comment);
    frames += textFrame("TEXT", data.Songwriter);
    frames += textFrame("TENC", EncodedByText());
    frames += textFrame("TSSE", paramsAudio);
    return tagWithFrames(frames);
}

bool AddTag(const QString &flacFile, const QString &mp3File, const QString &paramsAudio)
{
    return writeTag(mp3File, BuildFileTag(ReadFlacTagFields(flacFile), paramsAudio));
}

bool AddTag_CUE(const QString &mp3File, const CueTagData &data, const QString &paramsAudio)
{
    return writeTag(mp3File, BuildCueTag(data, paramsAudio));
}
