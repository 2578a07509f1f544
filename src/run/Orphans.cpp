/*
 * Finds the files of a converted library whose sources are gone, and deletes them on request.
 * MarkedSourcePath gives the source path in the form a mark holds, and sourceGone resolves that
 * form against the source folders, so the two must agree. FindOrphans only collects: it walks the
 * output tree once and judges the playlists afterwards, when the set of orphaned outputs is
 * complete. DeleteOrphans removes what was collected and then the folders this leaves empty.
 */
#include "run/Orphans.h"

#include "common/QX_FileSystem.h"
#include "common/TextFile.h"
#include "engine/OutputFormats.h"
#include "run/OutputFiles.h"
#include "tags/OutputMark.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

bool isBelow(const QString &path, const QString &folder)
{
    // The slash keeps "/music2/a" from counting as below "/music", and a folder is not below
    // itself. Both paths must be in the same cleaned form, with no slash at the end of the folder.
    return path.startsWith(folder + QLatin1Char('/'));
}

std::optional<TagForm> formOfExtension(const QString &suffix)
{
    for (const OutputFormat &f : OutputFormats())
        if (suffix.compare(f.ext, Qt::CaseInsensitive) == 0)
            return f.tags;
    return std::nullopt;
}

// Whether the mark's source is gone; nullopt when it did not lie under any of the folders.
std::optional<bool> sourceGone(const QString &source, const QStringList &roots)
{
    if (source.isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(source)) {
        for (const QString &root : roots)
            if (isBelow(QDir::cleanPath(source), root))
                return !QFileInfo::exists(source);
        return std::nullopt;
    }
    // A relative source begins with the name of its root folder: "Music/A/1.flac" fits the root
    // "/data/Music" and is looked up as "/data/Music/A/1.flac".
    const QString top = source.section(QLatin1Char('/'), 0, 0);
    std::optional<bool> gone;
    for (const QString &root : roots) {
        const QFileInfo fi(root);
        if (fi.fileName() != top)
            continue;
        // Several roots can share a name, so the source is gone only when none of them has it; one
        // hit settles it.
        if (QFileInfo::exists(fi.absolutePath() + QLatin1Char('/') + source))
            return false;
        gone = true;
    }
    return gone;
}

// The entries of a playlist, as paths beside it; empty when it cannot be read.
QStringList playlistEntries(const QString &m3u)
{
    const QString dir = QFileInfo(m3u).absolutePath();
    QStringList entries;
    for (QString line : TextFile::readLines(m3u)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString entry = line.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The entries take the same absolute form as the paths FindOrphans collects, as they are
        // compared with these as text.
        entries << ExpandFileName(QDir::isAbsolutePath(entry) ? entry
                                                              : dir + QLatin1Char('/') + entry);
    }
    return entries;
}

} // namespace

QString MarkedSourcePath(const QString &source, const QString &baseDir)
{
    const QString file = ExpandFileName(source);
    if (baseDir.isEmpty())
        return file;
    const QString base = ExpandFileName(baseDir);
    if (!isBelow(file, base))
        return file;
    // With the base "/data/Music", the source "/data/Music/A/1.flac" gives "Music/A/1.flac"; the 1
    // skips the slash. The text holds nothing of "/data", so it still fits after the folder has
    // moved elsewhere under its own name.
    return QFileInfo(base).fileName() + QLatin1Char('/') + file.mid(base.size() + 1);
}

Orphans FindOrphans(const QString &outDir, const QStringList &sourceRoots)
{
    QStringList roots;
    for (const QString &root : sourceRoots)
        roots << ExpandFileName(root);
    Orphans found;
    QStringList playlists;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    // Hidden files are asked for because the temporary names begin with a dot.
    QDirIterator it(ExpandFileName(outDir), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString path = file.absoluteFilePath();
        // This test comes before those by extension, as a temporary file keeps its output's
        // extension and would otherwise be taken for an output. A young one may belong to a run
        // still at work, so it is left alone.
        if (IsOwnTempName(file.fileName())) {
            if (file.lastModified().toUTC() < dayAgo)
                found.temporaries << path;
            continue;
        }
        if (file.suffix().compare(QLatin1String("m3u"), Qt::CaseInsensitive) == 0) {
            playlists << path;
            continue;
        }
        const std::optional<TagForm> form = formOfExtension(file.suffix());
        if (!form)
            continue;
        const std::optional<OutputMark> mark = ReadOutputMark(*form, path);
        // A source that lies under none of the roots gives no answer, and the output is then kept.
        if (mark && sourceGone(mark->source, roots).value_or(false))
            found.outputs << path;
    }
    found.outputs.sort();
    found.temporaries.sort();
    const QSet<QString> orphans(found.outputs.cbegin(), found.outputs.cend());
    for (const QString &m3u : std::as_const(playlists)) {
        const QStringList entries = playlistEntries(m3u);
        // The check for entries is needed because all_of is true for an empty list: a playlist
        // that is empty or cannot be read would be deleted.
        if (!entries.isEmpty() &&
            std::all_of(entries.cbegin(), entries.cend(),
                        [&orphans](const QString &e) { return orphans.contains(e); }))
            found.playlists << m3u;
    }
    found.playlists.sort();
    return found;
}

QStringList DeleteOrphans(const Orphans &orphans, const QString &outDir)
{
    const QString top = ExpandFileName(outDir);
    QStringList failed;
    QSet<QString> folders;
    for (const QString &file : orphans.all()) {
        if (!QFile::remove(file)) {
            failed << file;
            continue;
        }
        folders.insert(QFileInfo(file).absolutePath());
    }
    // Each folder that lost a file, and the folders above it that it leaves empty.
    for (QString dir : std::as_const(folders)) {
        // Removing the last file of "out/A/B" removes B, then A if that is now empty, and stops at
        // "out", which is not below itself. Hidden and system entries count as content.
        while (isBelow(dir, top) && QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
            if (!QDir().rmdir(dir))
                break;
            dir = QFileInfo(dir).absolutePath();
        }
    }
    return failed;
}
