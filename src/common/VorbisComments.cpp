/*
 * Reads the comments of a FLAC file by walking its metadata blocks. ReadVorbisComments lets
 * openStream place the file just past the marker, steps from block header to block header and
 * hands the body of the first comment block to ParseVorbisCommentBlock. The two lookup functions
 * scan the resulting list in order.
 */
#include "common/VorbisComments.h"

#include "common/TextFile.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr int kVorbisCommentBlock = 4;
// A comment block is at most 16 MiB by the 24-bit length of its header.
constexpr qint64 kMaxBlock = (1 << 24) - 1;

quint32 le32(const QByteArray &data, qsizetype pos)
{
    // The caller must have checked that four bytes exist at pos.
    return qFromLittleEndian<quint32>(data.constData() + pos);
}

// Where the FLAC stream starts: after a leading ID3v2 tag that some taggers put there.
qint64 streamStart(QFile &file)
{
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    // Each size byte holds seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, so the stream starts
    // at 267, or at 277 with a footer.
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(head[i]) & 0x7F);
    return 10 + size + ((quint8(head[5]) & 0x10) ? 10 : 0);
}

// Opens the file and moves past the "fLaC" marker; false when it is no FLAC stream.
bool openStream(QFile &file)
{
    // The order matters: streamStart reads from the start of the file and so moves the position
    // that seek then sets.
    return file.open(QIODevice::ReadOnly) && file.seek(streamStart(file)) && file.read(4) == "fLaC";
}

} // namespace

bool IsFlacFile(const QString &path)
{
    QFile file(path);
    return openStream(file);
}

QList<VorbisComment> ParseVorbisCommentBlock(const QByteArray &block)
{
    QList<VorbisComment> out;
    if (block.size() < 8)
        return out;
    const qint64 vendor = le32(block, 0);
    // In 64 bits the sum cannot wrap, so a huge vendor length fails the next check.
    qint64 pos = 4 + vendor;
    if (pos + 4 > block.size())
        return out;
    const quint32 count = le32(block, pos);
    pos += 4;
    for (quint32 i = 0; i < count && pos + 4 <= block.size(); ++i) {
        const qint64 length = le32(block, pos);
        pos += 4;
        // An entry cut off by the block's end stops the loop; the earlier ones are kept.
        if (length > block.size() - pos)
            break;
        const QByteArray entry = block.mid(pos, length);
        pos += length;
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
    QFile file(flacFile);
    if (!openStream(file))
        return {};
    while (true) {
        const QByteArray header = file.read(4);
        if (header.size() < 4)
            return {};
        const bool last = quint8(header[0]) & 0x80;
        const int type = quint8(header[0]) & 0x7F;
        const qint64 length =
            (qint64(quint8(header[1])) << 16) | (quint8(header[2]) << 8) | quint8(header[3]);
        if (type == kVorbisCommentBlock) {
            const QByteArray body = file.read(qMin(length, kMaxBlock));
            return body.size() == length ? ParseVorbisCommentBlock(body) : QList<VorbisComment>();
        }
        if (last || type == 127 || !file.seek(file.pos() + length))
            return {};
    }
}

// The pointer leads into the list and is valid only while that list lives unchanged.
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
