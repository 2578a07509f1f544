/*
 * Collects the output paths of a run and writes them as a playlist beside the last track handled.
 * Tracks are reported one by one, then save is called; clear has to come before the next list,
 * since save keeps the lines.
 */
#include "cue/M3U.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"

QString M3UPlaylistPath(const QString &discTitle, const QString &lastOutputPath)
{
    QString name = SanitizeFileName(discTitle, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    return NormalizeDir(ExtractFileDir(lastOutputPath)) + PathDelim + name + QStringLiteral(".m3u");
}

void TM3UList::trackHandled(const QString &outputPath)
{
    m_lastOutputPath = outputPath;
}

void TM3UList::trackConverted(const QString &outputPath, bool listed)
{
    trackHandled(outputPath);
    // A track that left no file is not listed, though its folder still counts for the playlist's
    // place.
    if (listed && FileExists(outputPath))
        m_lines << ExpandFileName(outputPath);
}

void TM3UList::trackToBeConverted(const QString &outputPath, bool listed)
{
    // The file need not exist yet, so its presence is not tested.
    trackHandled(outputPath);
    if (listed)
        m_lines << ExpandFileName(outputPath);
}

void TM3UList::clear()
{
    m_lines.clear();
    m_lastOutputPath.clear();
}

QString TM3UList::save(const QString &discTitle) const
{
    // Without a handled track there is no directory; the root is never a fallback.
    if (m_lastOutputPath.isEmpty())
        return QString();
    const QString path = M3UPlaylistPath(discTitle, m_lastOutputPath);
    return TextFile::writeAnsiLines(path, m_lines) ? path : QString();
}
