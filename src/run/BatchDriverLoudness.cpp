// ReplayGain of albums: which items form an album, the tracks that are only measured, and the
// tags of its tracks once every figure is known. Every track is measured once, from the audio
// of its own encode; the album's loudness is computed from those measurements.
#include "run/BatchDriver.h"

#include "common/QX_FileSystem.h"
#include "cue/CueModel.h"
#include "engine/ConRun.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "tags/TagTransfer.h"

#include <QPair>

#include <algorithm>
#include <utility>

void BatchDriver::planAlbums()
{
    if (m_req.albumLoudness) {
        // A job list's line: the album was measured when the list was written.
        Album album;
        album.completed = true;
        album.loudness = m_req.albumLoudness;
        m_albums << album;
        const int rows = m_req.isCue ? m_cue->rowCount() : m_files->rowCount();
        for (int row = 0; row < rows; ++row)
            m_albumOfRow.insert(row, 0);
        return;
    }
    if (m_req.isCue) {
        Album album;
        for (int row = 0; row < m_cue->rowCount(); ++row) {
            if (m_cue->isChecked(row)) {
                m_albumOfRow.insert(row, 0);
                ++album.members;
                continue;
            }
            // The album is the whole sheet: a track left out of the run still counts.
            const TListItem track = m_cue->item(row);
            const QString file = ExpandFileName(track.subItem(5));
            if (CueTimeMicroseconds(track.subItem(2)) < 0 || !FileExists(file))
                continue;
            album.unchecked << measureParams(file, m_cue, row);
            ++album.members;
        }
        m_albums << album;
        return;
    }
    const bool byDisc = m_req.settings.ReplayGainAlbum == 1;
    QHash<QStringList, int> albums; // (folder, ALBUM, disc) -> index
    for (int row = 0; row < m_files->rowCount(); ++row) {
        if (!m_files->isChecked(row) || m_files->isAlbum(row))
            continue; // an album row's tracks are its own album
        const QString input = ExpandFileName(m_files->fullPath(row));
        const FlacTagFields fields = ReadFlacTagFields(input);
        if (fields.Album.isEmpty())
            continue; // no album: track gain only
        // "1/2" and "1" are the same disc.
        const QString disc =
            byDisc ? fields.DiscNumber.section(QLatin1Char('/'), 0, 0).trimmed() : QString();
        const QStringList key{ExtractFileDir(input), fields.Album, disc};
        if (!albums.contains(key)) {
            albums.insert(key, int(m_albums.size()));
            m_albums << Album();
        }
        ++m_albums[albums.value(key)].members;
        m_albumOfRow.insert(row, albums.value(key));
    }
}

int BatchDriver::planSheetAlbum(const CueModel &cue)
{
    Album album;
    album.members = cue.GetCheckedCount();
    m_albums << album;
    return int(m_albums.size()) - 1;
}

bool BatchDriver::startMeasure(int index, const TEncodingParams &ep, QString *error)
{
    waitForFreeSlot();
    if (aborted()) {
        albumMemberEnded(index);
        return true;
    }
    auto *job = new Job;
    job->albumIndex = index;
    job->meter = std::make_shared<LoudnessMeter>(TruePeakMeasured(m_req.settings));
    if (!launch(job, MeasureOnlyArguments(ep, m_req.settings), error))
        return false;
    if (isSerial())
        waitForAllJobs();
    return true;
}

bool BatchDriver::startUncheckedMeasures(QString *error)
{
    for (int i = 0; i < m_albums.size(); ++i) {
        const QList<TEncodingParams> tracks = std::exchange(m_albums[i].unchecked, {});
        for (const TEncodingParams &ep : tracks)
            if (!startMeasure(i, ep, error))
                return false;
    }
    return true;
}

void BatchDriver::onMeasureFinished(Job *job)
{
    Album &album = m_albums[job->albumIndex];
    const std::optional<Loudness> loudness = job->meter->finish();
    if (job->exitCode == 0 && loudness) {
        addToAlbum(album, job->meter, loudness);
    } else if (!aborted()) {
        // The album gets no figures then (see completeAlbum); the run reports it.
        m_errors->addFailedJob(job->exitCode, QStringList(job->output)
                                                  << QStringLiteral("No loudness was measured"));
    }
    albumMemberEnded(job->albumIndex);
}

bool BatchDriver::takeMeasurement(Item &item, const std::shared_ptr<LoudnessMeter> &meter)
{
    if (!meter)
        return false;
    item.loudness = meter->finish();
    // Only an album keeps a measurement's state, until its figures are known.
    if (item.loudness && item.album >= 0 && !m_albums.at(item.album).completed)
        addToAlbum(m_albums[item.album], meter, item.loudness);
    return item.loudness.has_value();
}

void BatchDriver::addToAlbum(Album &album, const std::shared_ptr<LoudnessMeter> &meter,
                             const std::optional<Loudness> &loudness)
{
    album.meters << meter;
    album.peakDbfs = std::max(album.peakDbfs, loudness->peakDbfs);
}

void BatchDriver::albumMemberEnded(int index)
{
    Album &album = m_albums[index];
    ++album.finished;
    if (album.unchecked.isEmpty() && album.finished >= album.members)
        completeAlbum(index);
}

void BatchDriver::completeAlbum(int index)
{
    Album &album = m_albums[index];
    if (!album.completed) {
        album.completed = true;
        // Figures of part of an album would be wrong for all of it: a track that failed, or a
        // run aborted, leaves the album without them.
        QList<const LoudnessMeter *> meters;
        for (const auto &m : std::as_const(album.meters))
            meters << m.get();
        if (meters.size() == album.members && !aborted())
            if (const std::optional<double> lufs = LoudnessMeter::combinedLufs(meters))
                album.loudness = Loudness{*lufs, album.peakDbfs};
        album.meters.clear(); // the states are no longer needed
    }
    for (Item &item : m_items) {
        if (item.album != index)
            continue;
        if (album.loudness) {
            item.albumGain = ReplayGainText(album.loudness->integratedLufs);
            item.albumPeak = ReplayPeakText(album.loudness->peakDbfs);
        }
        if (item.jobLine >= 0) {
            // Without the album's figures the line must not take its item for the album.
            m_jobList.addSwitches(
                item.jobLine,
                album.loudness
                    ? QStringList{QStringLiteral("-RGALBUMGAIN=") + item.albumGain.chopped(3),
                                  QStringLiteral("-RGALBUMPEAK=") + item.albumPeak}
                    : QStringList{QStringLiteral("-REPLAYGAIN=TRACK")});
            item.jobLine = -1;
        }
        if (item.waitingFile.isEmpty())
            continue;
        const QString file = item.waitingFile;
        item.waitingFile.clear();
        deliverItem(item, false, {}, file);
    }
}

// Completes the albums without asking whether their pass or members have ended. Those already
// completed are skipped; one whose pass brought no loudness delivers its waiting items without
// album tags.
void BatchDriver::completeAllAlbums()
{
    for (int i = 0; i < m_albums.size(); ++i)
        completeAlbum(i);
}

bool BatchDriver::heldByWaitingItem(const QString &path) const
{
    // The path is compared with the item's final output, not with the file it waits in, and an
    // item stops holding its output once completeAlbum has cleared waitingFile.
    for (const Item &item : m_items)
        if (!item.waitingFile.isEmpty() && SameFileOnDisk(item.output, path))
            return true;
    return false;
}

TEncodingParams BatchDriver::measureParams(const QString &input, const CueModel *cue,
                                           int row) const
{
    TEncodingParams ep;
    ep.fIn = input;
    if (cue)
        ep.li = cue->item(row);
    GetEncodingParams(ep, m_req.settings,
                      TEncodingEnv{cue != nullptr, m_strings.Main.Auto, m_ffmpeg, m_ffplay, 0,
                                   sideBySide()});
    return ep;
}
