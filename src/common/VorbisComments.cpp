/*
 * Walks the metadata blocks of a FLAC file and picks out the stream information, the comments and
 * the front covers. ReadFlacBlocks does the file work and hands a comment body to
 * ParseVorbisCommentBlock and a cover body to pictureData; ReadVorbisComments is a shortcut
 * through it. Comment lengths are little-endian while block headers and picture fields are
 * big-endian, hence the two integer readers.
 */
#include "common/VorbisComments.h"

#include "common/Id3v2Header.h"
#include "common/TextFile.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr int kStreamInfoBlock = 0;
constexpr int kVorbisCommentBlock = 4;
constexpr int kPictureBlock = 6;
constexpr quint32 kFrontCover = 3;
// The first read: one page, which holds a usual file's STREAMINFO and comments.
constexpr qint64 kFirstRead = 4096;

// Reads four bytes without a bounds check; the caller must have made sure that pos + 4 lies inside
// the data.
quint32 le32(const QByteArray &data, qsizetype pos)
{
    return qFromLittleEndian<quint32>(data.constData() + pos);
}

} // namespace

QList<VorbisComment> ParseVorbisCommentBlock(const QByteArray &block)
{
    QList<VorbisComment> out;
    if (block.size() < 8)
        return out;
    const qint64 vendor = le32(block, 0);
    // Held in 64 bits, so that a vendor length near 4 GiB cannot wrap around and pass the size
    // test below.
    qint64 pos = 4 + vendor;
    if (pos + 4 > block.size())
        return out;
    const quint32 count = le32(block, pos);
    pos += 4;
    // The count comes from the file, so the loop also stops when no whole length field is left.
    for (quint32 i = 0; i < count && pos + 4 <= block.size(); ++i) {
        const qint64 length = le32(block, pos);
        pos += 4;
        // An entry that claims more bytes than remain ends the parse; the entries before it are
        // kept.
        if (length > block.size() - pos)
            break;
        const QByteArray entry = block.mid(pos, length);
        pos += length;
        // The first '=' splits name from value, so a value may hold further ones. An entry without
        // '=' or with an empty name is skipped.
        const qsizetype eq = entry.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray value = entry.mid(eq + 1);
        out.append(
            {QString::fromLatin1(entry.left(eq)), TextFile::decodeUtf8Lenient(value), value});
    }
    return out;
}

QList<VorbisComment> ReadVorbisComments(const QString &flacFile)
{
    std::optional<FlacBlocks> blocks = ReadFlacBlocks(flacFile, false);
    return blocks ? std::move(blocks->comments) : QList<VorbisComment>();
}

namespace {

quint32 be32(const QByteArray &data, qsizetype pos)
{
    return qFromBigEndian<quint32>(data.constData() + pos);
}

// The picture data of a PICTURE block's body; null when the block is damaged.
QByteArray pictureData(const QByteArray &body)
{
    qsizetype pos = 4; // after the picture type
    // Skips the previous field's content, then reads the next length. For a 10-byte MIME type and
    // no description, the lengths are read at 4, 18 and 38 and the picture starts at 42.
    const auto field = [&](qsizetype skip) {
        pos += skip;
        if (pos < 0 || pos + 4 > body.size())
            return qint64(-1);
        const qint64 value = be32(body, pos);
        pos += 4;
        return value;
    };
    const qint64 mime = field(0);
    const qint64 description = mime < 0 ? -1 : field(mime);
    // Width, height, colour depth and palette size, then the data's length.
    const qint64 length = description < 0 ? -1 : field(description + 16);
    if (length < 0 || length > body.size() - pos)
        return QByteArray();
    return body.mid(pos, length);
}

} // namespace

std::optional<FlacBlocks> ReadFlacBlocks(const QString &path, bool pictures)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray window = file.read(kFirstRead); // holds the file from `start` on
    const qint64 start = Id3v2TagBytes(window);
    // The tag ends inside the window: only its bytes go, so window index 0 becomes stream offset
    // 0. A longer tag needs a seek and a fresh read.
    if (start > 0 && start < window.size()) {
        window.remove(0, start);
    } else if (start > 0) {
        if (!file.seek(start))
            return std::nullopt;
        window = file.read(kFirstRead);
    }
    if (!window.startsWith("fLaC"))
        return std::nullopt;
    // The bytes [pos, pos + length) of the stream, from the window or read for themselves.
    const auto bytes = [&](qint64 pos, qint64 length) {
        if (pos + length <= window.size())
            return window.mid(pos, length);
        if (!file.seek(start + pos))
            return QByteArray();
        return file.read(length);
    };
    FlacBlocks blocks;
    bool commentsRead = false;
    qint64 pos = 4;
    while (true) {
        // A file cut off within its blocks ends the walk here, and what was found so far is still
        // returned.
        const QByteArray header = bytes(pos, 4);
        if (header.size() < 4)
            break;
        // The header bytes 84 00 01 00 mean: last block, type 4, 256 bytes of body.
        const bool last = quint8(header[0]) & 0x80;
        const int type = quint8(header[0]) & 0x7F;
        const qint64 length =
            (qint64(quint8(header[1])) << 16) | (quint8(header[2]) << 8) | quint8(header[3]);
        pos += 4;
        if (type == kStreamInfoBlock && blocks.streamInfo.isEmpty() && length >= 34) {
            if (QByteArray body = bytes(pos, 34); body.size() == 34)
                blocks.streamInfo = std::move(body);
        } else if (type == kVorbisCommentBlock && !commentsRead) {
            // The format allows one; a second is passed over.
            commentsRead = true;
            const QByteArray body = bytes(pos, length);
            if (body.size() == length)
                blocks.comments = ParseVorbisCommentBlock(body);
        } else if (type == kPictureBlock && pictures) {
            // Only the type is read before the block is known to be a front cover.
            const QByteArray kind = bytes(pos, 4);
            if (kind.size() == 4 && be32(kind, 0) == kFrontCover) {
                const QByteArray picture = pictureData(bytes(pos, length));
                if (!picture.isEmpty())
                    blocks.frontCovers << picture;
            }
        }
        if (last || type == 127)
            break;
        pos += length;
    }
    return blocks;
}

// The pointer leads into `comments` and is valid only while that list lives unchanged.
const VorbisComment *FindComment(const QList<VorbisComment> &comments, const QString &name)
{
    for (const VorbisComment &c : comments)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString FirstComment(const QList<VorbisComment> &comments, const QString &name)
{
    const VorbisComment *c = FindComment(comments, name);
    return c ? c->Value : QString();
}
