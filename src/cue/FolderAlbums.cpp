/*
 * Sorts the files of a folder into albums, which are CUE sheets or audio files with a sheet
 * inside, and plain files, then puts both into the file list. SheetTrackCount parses a sheet to
 * learn its track count and the audio it uses, and FindFolderAlbums uses that audio to keep an
 * album's files from being listed a second time.
 */
#include "cue/FolderAlbums.h"

#include "common/QX_FileSystem.h"
#include "cue/CUEFiles.h"
#include "input/FileListModel.h"
#include "mediainfo/Probe.h"

#include <QDir>
#include <QSet>

void ApplySheetReadChoices(TCUE &reading, const SheetReadChoices &choices)
{
    reading.Encoding = choices.encoding;
    // 1 drops the pregap; every other value appends it.
    reading.Pregap = choices.pregap == 1 ? CuePregap::Drop : CuePregap::Append;
    reading.HiddenTrack = choices.hiddenTrack;
}

int SheetTrackCount(const QString &sheet, const SheetReadChoices &choices, QStringList *audioFiles)
{
    TCUE reading;
    // Only the tracks are counted: no audio file needs to be probed for its length.
    reading.setProbe([](const QString &) { return TVideoFileInfo(); });
    // The choices and the name must be in place before GetInfo, which does the reading.
    ApplySheetReadChoices(reading, choices);
    reading.CueFileName = sheet;
    reading.GetInfo();
    // Found files are appended to the caller's list, with full paths so that they compare equal to
    // other expanded paths.
    if (audioFiles) {
        for (const TCueAudioFile &audio : std::as_const(reading.AudioFiles))
            if (audio.Found)
                *audioFiles << ExpandFileName(audio.Path);
    }
    return int(reading.DiscInfo.Tracks.size());
}

FolderAlbums FindFolderAlbums(const QStringList &found, const SheetReadChoices &choices)
{
    FolderAlbums out;
    QSet<QString> covered;
    for (const QString &path : found) {
        if (ExtractFileExt(path).compare(QLatin1String(".cue"), Qt::CaseInsensitive) != 0)
            continue;
        QStringList audio;
        const int tracks = SheetTrackCount(path, choices, &audio);
        // A sheet without tracks makes no album, and its audio is not marked as covered.
        if (tracks <= 0)
            continue;
        out.albums << FoundAlbum{path, tracks};
        for (const QString &file : std::as_const(audio))
            covered.insert(file);
    }
    // This needs a pass of its own: "album.flac" may stand before "album.cue" in the list, and is
    // known to be covered only after all sheets are read.
    for (const QString &path : found) {
        if (covered.contains(ExpandFileName(path)))
            continue;
        // Only a file taken as FLAC can hold a sheet; the others are not opened, and a file
        // that is no FLAC stream holds no comments.
        if (IsAcceptedFile(path, false) && OpensAsEmbeddedSheet(path)) {
            // With no tracks inside, the file falls through to the plain ones.
            if (const int tracks = SheetTrackCount(path, choices); tracks > 0) {
                out.albums << FoundAlbum{path, tracks};
                continue;
            }
        }
        out.plain << path;
    }
    return out;
}

int AddFolderWithAlbums(FileListModel &files, const QString &dir, const SheetReadChoices &choices,
                        std::function<void()> pump)
{
    const QString base = ExpandFileName(dir);
    const FolderAlbums albums =
        FindFolderAlbums(FileListModel::folderFiles(dir, std::move(pump)), choices);
    for (const FoundAlbum &album : albums.albums)
        files.addAlbum(album.sheet, album.tracks, base);
    // For example, 2 albums and a result of 5 from addFilesFrom give 7.
    return int(albums.albums.size()) + files.addFilesFrom(albums.plain, base);
}

void AddSheetAlbum(FileListModel &files, const QString &sheet, const SheetReadChoices &choices)
{
    // The sheet is added whatever its track count, and with an empty base.
    files.addAlbum(ExpandFileName(sheet), SheetTrackCount(sheet, choices), QString());
}
