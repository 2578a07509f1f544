#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The Vorbis comments of a FLAC file read straight from its metadata blocks. TagLib's field
// map drops comments with an empty value and empties a value that is not valid UTF-8; here
// every comment stays, in file order, and a stray legacy byte is read as Windows-1252.
struct VorbisComment
{
    QString Name; // as written
    QString Value;
    QByteArray Bytes; // the value as stored (a CUESHEET written by a legacy tool may not be UTF-8)
};

// What a FLAC file's metadata blocks hold, from one pass over them: a source is read once for
// its audio's identity, its tag and its cover.
struct FlacBlocks
{
    QByteArray streamInfo; // the STREAMINFO block's body; empty when it is missing or short
    QList<VorbisComment> comments; // empty when there is no VORBIS_COMMENT block or it is damaged
    QList<QByteArray> frontCovers; // the picture data of front-cover PICTURE blocks, in order
};
// nullopt when the file is no FLAC stream (a leading ID3v2 tag is passed over). Pictures are
// read only when asked for.
std::optional<FlacBlocks> ReadFlacBlocks(const QString &path, bool pictures);

// The comments of the file's VORBIS_COMMENT block (a leading ID3v2 tag is passed over);
// empty when the file is not FLAC, has no such block or the block is damaged.
QList<VorbisComment> ReadVorbisComments(const QString &flacFile);
// The same from the bytes of the block's body.
QList<VorbisComment> ParseVorbisCommentBlock(const QByteArray &block);

// The value of the first comment whose name equals `name` without regard to letter case,
// also when that value is empty; "" when there is none.
QString FirstComment(const QList<VorbisComment> &comments, const QString &name);
// The same comment itself; nullptr when there is none.
const VorbisComment *FindComment(const QList<VorbisComment> &comments, const QString &name);
