// ReplayGain of albums: which items form an album, the album's own loudness pass, and the
// tags of its tracks once every figure is known.
#include "run/BatchDriver.h"

#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "cue/CueModel.h"
#include "engine/ConRun.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "tags/TagTransfer.h"

#include <QPair>

#include <algorithm>
#include <limits>

namespace {

// The audio of a sheet's tracks, in sheet order: every track that has audio in a file that
// exists, with stretches that follow each other in one file joined.
QList<AudioSegment> cueAlbumSegments(const CueModel &cue)
{
    struct Stretch
    {
        QString file;
        qint64 start = 0;
        qint64 length = -1; // -1: to the end of the file
    };
    QList<Stretch> stretches;
    for (int row = 0; row < cue.rowCount(); ++row) {
        const TListItem track = cue.item(row);
        const QString file = ExpandFileName(track.subItem(5));
        const qint64 start = CueTimeMicroseconds(track.subItem(2));
        if (start < 0 || !FileExists(file))
            continue;
        const qint64 length = track.EndsAtFileEnd ? -1 : CueTimeMicroseconds(track.subItem(4));
        if (!stretches.isEmpty()) {
            Stretch &last = stretches.last();
            if (last.file == file && last.length >= 0 && last.start + last.length == start) {
                last.length = length < 0 ? -1 : last.length + length;
                continue;
            }
        }
        stretches.append({file, start, length});
    }
    QList<AudioSegment> segments;
    for (const Stretch &s : stretches)
        segments.append({s.file, MicrosecondTimeText(s.start),
                         s.length < 0 ? QString() : MicrosecondTimeText(s.length)});
    return segments;
}

} // namespace

void BatchDriver::planAlbums()
{
    if (m_req.isCue) {
        Album album;
        album.segments = cueAlbumSegments(*m_cue);
        for (int row = 0; row < m_cue->rowCount(); ++row) {
            if (m_cue->isChecked(row)) {
                m_albumOfRow.insert(row, 0);
                ++album.members;
            }
        }
        m_albums << album;
        return;
    }
    // Every file is cut as its encode cuts it.
    TEncodingParams ep;
    GetEncodingParams(ep, m_req.settings,
                      TEncodingEnv{false, m_strings.Main.Auto, m_ffmpeg, m_ffplay, 0});
    const QString start = ep.StartOffsetMs > 0 ? MsToSecText(ep.StartOffsetMs, 0) : QString();
    QHash<QPair<QString, QString>, int> albums; // (folder, ALBUM) -> index
    for (int row = 0; row < m_files->rowCount(); ++row) {
        if (!m_files->isChecked(row) || m_files->isAlbum(row))
            continue; // an album row's tracks are its own album
        const QString input = ExpandFileName(m_files->fullPath(row));
        const QString title = ReadFlacTagFields(input).Album;
        if (title.isEmpty())
            continue; // no album: track gain only
        const QPair<QString, QString> key{ExtractFileDir(input), title};
        if (!albums.contains(key)) {
            albums.insert(key, int(m_albums.size()));
            m_albums << Album();
        }
        Album &album = m_albums[albums.value(key)];
        album.segments.append({input, start, ep.InputDuration});
        ++album.members;
        m_albumOfRow.insert(row, albums.value(key));
    }
}

int BatchDriver::planSheetAlbum(const CueModel &cue)
{
    Album album;
    album.segments = cueAlbumSegments(cue);
    album.members = cue.GetCheckedCount();
    m_albums << album;
    return int(m_albums.size()) - 1;
}

bool BatchDriver::startAlbumPass(int index, QString *error)
{
    Album &album = m_albums[index];
    album.passStarted = true;
    if (album.segments.isEmpty()) {
        album.passEnded = true;
        return true;
    }
    TEncodingParams ep;
    GetEncodingParams(ep, m_req.settings,
                      TEncodingEnv{m_req.isCue, m_strings.Main.Auto, m_ffmpeg, m_ffplay, 0});
    auto *job = new Job;
    job->albumIndex = index;
    // No script or printed command holds this pass, so it decodes on one thread beside other
    // jobs whatever the format.
    return launch(job,
                  AlbumLoudnessArguments(album.segments, ep.AudioVolume, ep.AudioSampling,
                                         ep.AudioChannels, sideBySide() > 1),
                  error);
}

void BatchDriver::onAlbumPassFinished(Job *job)
{
    Album &album = m_albums[job->albumIndex];
    album.passEnded = true;
    if (job->exitCode == 0)
        album.loudness = ParseLoudnessSummary(job->output, false);
    if (!album.loudness && !aborted()) {
        // Its tracks keep their own figures; the run reports the failure.
        m_errors->addFailedJob(job->exitCode,
                               QStringList(job->output)
                                   << QStringLiteral("No album loudness was measured for ") +
                                          album.segments.value(0).file);
    }
    if (album.finished >= album.members)
        completeAlbum(job->albumIndex);
}

void BatchDriver::albumMemberEnded(int index)
{
    Album &album = m_albums[index];
    ++album.finished;
    if (album.passEnded && album.finished >= album.members)
        completeAlbum(index);
}

void BatchDriver::completeAlbum(int index)
{
    Album &album = m_albums[index];
    if (album.completed)
        return;
    album.completed = true;
    double peak = -std::numeric_limits<double>::infinity();
    for (const Item &item : std::as_const(m_items))
        if (item.album == index && !item.waitingFile.isEmpty() && item.loudness)
            peak = std::max(peak, item.loudness->truePeakDbfs);
    for (Item &item : m_items) {
        if (item.album != index || item.waitingFile.isEmpty())
            continue;
        if (album.loudness) {
            item.albumGain = ReplayGainText(album.loudness->integratedLufs);
            item.albumPeak = ReplayPeakText(peak);
        }
        const QString file = item.waitingFile;
        item.waitingFile.clear();
        deliverItem(item, false, {}, file);
    }
}

void BatchDriver::completeAllAlbums()
{
    for (int i = 0; i < m_albums.size(); ++i)
        completeAlbum(i);
}

bool BatchDriver::heldByWaitingItem(const QString &path) const
{
    for (const Item &item : m_items)
        if (!item.waitingFile.isEmpty() && SameFileOnDisk(item.output, path))
            return true;
    return false;
}
