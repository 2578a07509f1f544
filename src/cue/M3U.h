#pragma once

#include <QString>
#include <QStringList>

// The playlist written after the tracks of a sheet were converted: "<disc title>.m3u" (or
// "playlist.m3u") beside the last track's output, one absolute path a line, no header.
QString M3UPlaylistPath(const QString &discTitle, const QString &lastOutputPath);

class TM3UList
{
public:
    // A checked track was handled; its output path decides the playlist's directory.
    void trackHandled(const QString &outputPath);
    // A track was converted: handled as above, and listed when its format goes into
    // playlists (not WAV) and the file exists.
    void trackConverted(const QString &outputPath, bool listed);
    // A track that a job will convert later: listed as above, without looking for it.
    void trackToBeConverted(const QString &outputPath, bool listed);

    const QStringList &lines() const { return m_lines; }
    const QString &lastOutputPath() const { return m_lastOutputPath; }
    void clear();

    // Writes the playlist (ANSI, CR LF, no byte-order mark; empty when nothing was listed)
    // and returns its path; "" when no track was handled or writing failed.
    QString save(const QString &discTitle) const;

private:
    QStringList m_lines;
    QString m_lastOutputPath;
};
