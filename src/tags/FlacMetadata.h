#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The Vorbis comments of a FLAC file read straight from its metadata blocks. TagLib's field
// map drops comments with an empty value and empties a value that is not valid UTF-8; here
// every comment stays, in file order, and a stray legacy byte is read as Windows-1252.
struct VorbisComment
{
    QString Name; // as written
    QString Value;
};

// The comments of the file's VORBIS_COMMENT block (a leading ID3v2 tag is passed over);
// empty when the file is not FLAC, has no such block or the block is damaged.
QList<VorbisComment> ReadVorbisComments(const QString &flacFile);
// The same from the bytes of the block's body.
QList<VorbisComment> ParseVorbisCommentBlock(const QByteArray &block);

// The value of the first comment whose name equals `name` without regard to letter case,
// also when that value is empty; "" when there is none.
QString FirstComment(const QList<VorbisComment> &comments, const QString &name);

// A picture for the APIC frame: JPEG or PNG bytes and their MIME type.
struct CoverArt
{
    QByteArray Data;
    QString MimeType; // "image/jpeg" or "image/png"
    bool isEmpty() const { return Data.isEmpty(); }
};

// Pictures larger than this are left out of the tag.
constexpr qint64 MaxCoverBytes = 16 * 1024 * 1024;

// "image/jpeg" or "image/png" by the bytes themselves; "" for anything else.
QString PictureMimeType(const QByteArray &data);
// A picture fit for the tag (JPEG or PNG, at most MaxCoverBytes); empty otherwise.
CoverArt CoverFromBytes(const QByteArray &data);

// The names of the picture files looked for beside an input, in order.
const QStringList &CoverFileNames();
// The front cover for an input: the FLAC file's own front-cover picture, else the first of
// cover.jpg, cover.png, folder.jpg, front.jpg beside it (letter case ignored) that is fit for
// the tag; empty when there is none.
CoverArt FindCoverArt(const QString &inputFile);
