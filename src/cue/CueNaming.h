#pragma once

#include <QString>
#include <QStringList>

class CueModel;

// The values a file-name mask can use for one track, read from the CUE page.
struct TCueNameValues
{
    QString No;          // the row's caption
    QString Tracks;      // the track count text, not filled
    QString Album;       // disc title
    QString Title;       // track title
    QString AlbumArtist; // disc performer
    QString Artist;      // track performer
    QString Genre;
    QString Year;
    QString Comment;
};

// The values of track row `row` as the page shows them now (user edits included).
TCueNameValues CueNameValues(const CueModel &model, int row);

// The file name (no directory, no extension, not sanitised) a mask gives. Tokens are
// replaced in a fixed order, case-insensitively; a blank mask gives "<NO>. <TITLE>" with
// the number filled to two digits.
QString ApplyCueFileMask(const QString &mask, const TCueNameValues &values);

// The output path of track row `row`: NormalizeDir(dir) + "/" + sanitised name + extension.
// An empty `dir` means the directory of the row's audio file; no such row gives "".
QString GetCueOutFileName(const CueModel &model, int row, const QString &extWithDot,
                          const QString &dir, const QString &mask);

// Every row's output path, checked or not, each followed by CR LF.
QString CueFileNamesPreview(const CueModel &model, const QString &extWithDot, const QString &dir,
                            const QString &mask);

// The six masks offered when there is no mask file.
QStringList DefaultCueFileMasks();
// The masks of a mask file with blank and ";" lines dropped; the six defaults when the file
// does not exist.
QStringList LoadCueFileMasks(const QString &maskFile);
