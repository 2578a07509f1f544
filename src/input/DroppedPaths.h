#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the main window does with one path dropped on it.
struct TDropAction
{
    enum Kind {
        LoadFileList, // a ".lst" file: its files are appended
        OpenCue,      // a ".cue" sheet or an image holding one: opened; no later path is handled
        AddFolder,    // a directory, when dropped directories are accepted
        AddFile,      // anything else, left to AddToList's extension test
        AddAlbum      // one of several sheets (or images holding one): an album row
    };
    Kind kind = AddFile;
    QString path;
};

// The actions for the dropped paths: empty paths left out, the rest sorted case-insensitively
// in the user's locale, and nothing after the first CUE sheet. `isDirectory` defaults to
// DirExists; `isSheetImage` (none by default) tells an audio file that opens as a sheet.
// With `sheetsAsAlbums`, several sheets dropped together are album rows, every one, and the
// paths after them are handled too.
QList<TDropAction> PlanDroppedPaths(const QStringList &paths, bool acceptDirectories,
                                    const std::function<bool(const QString &)> &isDirectory = {},
                                    const std::function<bool(const QString &)> &isSheetImage = {},
                                    bool sheetsAsAlbums = false);
