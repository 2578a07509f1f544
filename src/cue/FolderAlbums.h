#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FileListModel;
class TCUE;

// How the sheets of a library are read: what becomes of pregaps and the hidden track, and the
// encoding (empty: detected).
struct SheetReadChoices
{
    int pregap = 0; // 0 appended to the track before, 1 dropped
    bool hiddenTrack = false;
    QString encoding;
};
// The choices onto a sheet's reading, before it reads.
void ApplySheetReadChoices(TCUE &reading, const SheetReadChoices &choices);

// An album found among the files of an added folder: a sheet, or a FLAC image that holds one.
struct FoundAlbum
{
    QString sheet;
    int tracks = 0;
};

struct FolderAlbums
{
    QList<FoundAlbum> albums; // in the order found
    QStringList plain;        // the other files, in the order found
};

// Every sheet among `found` that holds tracks, and every FLAC file holding a sheet with no
// sheet beside it, is an album; the audio files an album's sheet resolves to are not plain
// files any more. A sheet whose audio is not found stays an album (it fails when it is
// converted, with its reason); a sheet without tracks is passed over.
FolderAlbums FindFolderAlbums(const QStringList &found, const SheetReadChoices &choices);

// The tracks a sheet (or an image holding one) gives when read with `choices`; 0 when it
// does not read.
int SheetTrackCount(const QString &sheet, const SheetReadChoices &choices,
                    QStringList *audioFiles = nullptr);

// One sheet (or a FLAC file holding one) as an album row of its tracks, given by itself.
void AddSheetAlbum(FileListModel &files, const QString &sheet, const SheetReadChoices &choices);

// Add folder with album images cut: the albums found become album rows, the rest plain rows;
// returns how many rows were added.
int AddFolderWithAlbums(FileListModel &files, const QString &dir, const SheetReadChoices &choices,
                        std::function<void()> pump = {});
