/*
 * Turns a list of dropped paths into an ordered list of actions, without carrying any of them out.
 * The paths are filtered and sorted, the sheets among them are counted if several may become
 * albums, and one walk then picks an action for each path. The order of the tests matters: a file
 * list comes first, then a sheet, then a folder, and the rest are plain files.
 */
#include "input/DroppedPaths.h"

#include "common/QX_FileSystem.h"

#include <QCollator>

#include <algorithm>

QList<TDropAction> PlanDroppedPaths(const QStringList &paths, bool acceptDirectories,
                                    const std::function<bool(const QString &)> &isDirectory,
                                    const std::function<bool(const QString &)> &isSheetImage,
                                    bool sheetsAsAlbums)
{
    QStringList sorted;
    for (const QString &p : paths) {
        if (!p.isEmpty())
            sorted << p;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so paths that compare equal, such as names differing only in case, keep the order in
    // which they were dropped.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });

    const auto isSheet = [&](const QString &p) {
        return ExtractFileExt(p).compare(QLatin1String(".cue"), Qt::CaseInsensitive) == 0 ||
               (isSheetImage && isSheetImage(p));
    };
    // Whether sheets become albums depends on how many were dropped: each path is looked at
    // once (an image is read for its embedded sheet), the answers kept for the walk below.
    QList<bool> sheets;
    if (sheetsAsAlbums)
        for (const QString &p : std::as_const(sorted))
            sheets << isSheet(p);
    // A single sheet is still opened: "a.cue" with "c.flac" gives OpenCue alone, while "a.cue",
    // "b.cue" and "c.flac" give two albums and a file.
    const bool albums = sheets.count(true) > 1;
    QList<TDropAction> actions;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const QString &p = sorted.at(i);
        const QString ext = ExtractFileExt(p);
        if (ext.compare(QLatin1String(".lst"), Qt::CaseInsensitive) == 0) {
            // `sheets` is empty when albums are not wanted. Each path is then tested only as the
            // walk reaches it, and images after the first sheet are never read.
            actions.append({TDropAction::LoadFileList, p});
        } else if (sheets.isEmpty() ? isSheet(p) : sheets.at(i)) {
            if (albums) {
                actions.append({TDropAction::AddAlbum, p});
                continue;
            }
            actions.append({TDropAction::OpenCue, p});
            // Actions for paths sorted before the sheet stay in the plan.
            break;
        } else if (acceptDirectories && (isDirectory ? isDirectory(p) : DirExists(p))) {
            actions.append({TDropAction::AddFolder, p});
        } else {
            actions.append({TDropAction::AddFile, p});
        }
    }
    return actions;
}
