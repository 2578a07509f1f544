/*
 * Converts a file list model to lines of text on disk and back, one path to a line, joining
 * directory, delimiter and name the same way in both directions.
 */
#include "input/ListFiles.h"

#include "common/QX_FileSystem.h"
#include "common/TextFile.h"
#include "input/FileListModel.h"

#include <QStringList>

bool SaveFileList(const QString &lstFile, const FileListModel &model)
{
    QStringList lines;
    for (int i = 0; i < model.rowCount(); ++i) {
        const TLiRec rec = model.rec(i);
        const QString path = NormalizeDir(rec.Directory) + PathDelim + rec.FileName;
        // A line break in a name cannot be written as one line; its pieces would load back
        // as other files.
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
            continue;
        lines << path;
    }
    return TextFile::writeAnsiLines(lstFile, lines);
}

int LoadFileList(const QString &lstFile, FileListModel &model)
{
    bool ok = false;
    const QStringList lines = TextFile::readLines(lstFile, &ok);
    // An unreadable list gives 0, the same result as one that adds no rows.
    if (!ok)
        return 0;
    QStringList paths;
    paths.reserve(lines.size());
    for (const QString &line : lines) {
        const QString name = ExtractFileName(line);
        // A bare name such as a.mp4 is passed on without a PathDelim in front, so it stays
        // relative for addFiles.
        paths << (HasDirectoryPart(line) ? NormalizeDir(ExtractFilePath(line)) + PathDelim + name
                                         : name);
    }
    return model.addFiles(paths);
}
