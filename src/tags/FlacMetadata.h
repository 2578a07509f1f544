#pragma once

#include "common/VorbisComments.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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

// The names of the picture files looked for beside an input, in order: cover, folder, front
// and albumart, each as .jpg, .jpeg and .png.
const QStringList &CoverFileNames();
// The front cover for an input: the FLAC file's own front-cover picture, else the first of
// CoverFileNames() beside it (letter case ignored) that is fit for the tag; a file too large
// or that is no JPEG or PNG by its bytes is passed over. Empty when there is none.
CoverArt FindCoverArt(const QString &inputFile);

// Finds covers as FindCoverArt does, from the input's own front covers read already, and reads
// a folder's picture files once for the inputs in it one after another: an album's tracks
// share their cover.
class CoverFinder
{
public:
    CoverArt find(const QString &inputFile, const QList<QByteArray> &embedded);

private:
    std::optional<QString> m_dir; // the folder whose cover is held
    CoverArt m_folderCover;
};
