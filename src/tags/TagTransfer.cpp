#include "tags/TagTransfer.h"

#include "common/Product.h"
#include "tags/TagLibBridge.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>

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

// APIC: encoding, MIME type (Latin-1, terminated), picture type 3 (front cover), an empty
// description in the frame's encoding, the picture.
QByteArray pictureFrame(const CoverArt &cover)
{
    return frame("APIC", kEncodingUtf16 + cover.MimeType.toLatin1() + '\0' + char(3) +
                             utf16WithBom(QString()) + cover.Data);
}

// The fuller frames after the ones every tag has; each only when on and not empty.
QByteArray fullerFrames(const TagOptions &options, const QString &albumArtist,
                        const QString &discNumber, const QString &composer, const QString &isrc,
                        const CoverArt &cover)
{
    QByteArray frames;
    if (options.AlbumArtist && !albumArtist.isEmpty())
        frames += textFrame("TPE2", albumArtist);
    if (options.DiscNumber && !discNumber.isEmpty())
        frames += textFrame("TPOS", discNumber);
    if (options.Composer && !composer.isEmpty())
        frames += textFrame("TCOM", composer);
    if (options.Isrc && !isrc.isEmpty())
        frames += textFrame("TSRC", isrc);
    if (options.Cover && !cover.isEmpty())
        frames += pictureFrame(cover);
    return frames;
}

// Empty when TagLib cannot be had; writing then fails as well (audioRange needs it too).
QByteArray tagWithFrames(const QByteArray &frames)
{
    const TagLibBridge *taglib = TagLibFunctions();
    if (!taglib)
        return {};
    return taglib->id3v23Header(quint32(frames.size())) + frames;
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
    const TagLibBridge *taglib = TagLibFunctions();
    if (!taglib)
        return false;
    const qint64 size = file.size();
    *begin = taglib->id3v2CompleteSize(readAt(file, 0, taglib->id3v2HeaderSize));
    *end = size;
    if (*begin > size)
        return false;
    if (*end - *begin >= 128 && readAt(file, *end - 128, 3) == "TAG")
        *end -= 128;
    const qint64 apeSize = taglib->apeFooterSize;
    if (*end - *begin >= apeSize) {
        const qint64 apeTotal = taglib->apeCompleteSize(readAt(file, *end - apeSize, apeSize));
        if (apeTotal <= *end - *begin)
            *end -= apeTotal;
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
    const QList<VorbisComment> comments = ReadVorbisComments(flacFile);
    const auto first = [&comments](const char *name) {
        return FirstComment(comments, QLatin1String(name));
    };
    fields.Artist = first("ARTIST");
    fields.Album = first("ALBUM");
    fields.Title = first("TITLE");
    fields.Genre = first("GENRE");
    fields.Date = first("DATE");
    fields.TrackNumber = first("TRACKNUMBER");
    fields.Comment = first("COMMENT");
    fields.AlbumArtist = first("ALBUMARTIST");
    fields.DiscNumber = first("DISCNUMBER");
    fields.TotalDiscs = first("TOTALDISCS");
    if (fields.TotalDiscs.isEmpty())
        fields.TotalDiscs = first("DISCTOTAL");
    fields.Composer = first("COMPOSER");
    fields.Isrc = first("ISRC");
    return fields;
}

QString DiscNumberText(const QString &number, const QString &total)
{
    const QString n = number.trimmed();
    const QString t = total.trimmed();
    if (n.isEmpty() || t.isEmpty() || n.contains(QLatin1Char('/')))
        return n;
    return n + QLatin1Char('/') + t;
}

QByteArray BuildFileTag(const FlacTagFields &fields, const QString &paramsAudio,
                        const TagOptions &options, const CoverArt &cover)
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
    frames += fullerFrames(options, fields.AlbumArtist,
                           DiscNumberText(fields.DiscNumber, fields.TotalDiscs), fields.Composer,
                           fields.Isrc, cover);
    return tagWithFrames(frames);
}

QByteArray BuildCueTag(const CueTagData &data, const QString &paramsAudio,
                       const TagOptions &options, const CoverArt &cover)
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
    frames +=
        fullerFrames(options, data.AlbumArtist, DiscNumberText(data.DiscNumber, data.TotalDiscs),
                     QString(), data.Isrc, cover);
    return tagWithFrames(frames);
}

bool AddTag(const QString &flacFile, const QString &mp3File, const QString &paramsAudio,
            const TagOptions &options)
{
    const CoverArt cover = options.Cover ? FindCoverArt(flacFile) : CoverArt();
    return writeTag(mp3File,
                    BuildFileTag(ReadFlacTagFields(flacFile), paramsAudio, options, cover));
}

bool AddTag_CUE(const QString &mp3File, const CueTagData &data, const QString &paramsAudio,
                const TagOptions &options, const CoverArt &cover)
{
    return writeTag(mp3File, BuildCueTag(data, paramsAudio, options, cover));
}
