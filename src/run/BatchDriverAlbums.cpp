// The run as a sequence of albums: the plain files of the Files page, its album rows (each a
// sheet with its own tracks) or the CUE page's sheet, walked in list order; what belongs to an
// album (its sheet, its status, its playlist) and the summary at the end.
#include "run/BatchDriver.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CUEFiles.h"
#include "cue/CueAudioFile.h"
#include "cue/CueModel.h"
#include "cue/M3U.h"
#include "engine/ErrorLog.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QFileInfo>

void BatchDriver::planSheets()
{
    if (m_req.isCue) {
        Sheet sheet;
        sheet.cue = m_cue;
        sheet.path = m_cue ? m_cue->cueFile() : QString();
        sheet.members = m_cue ? m_cue->GetCheckedCount() : 0;
        m_sheets << sheet;
        return;
    }
    for (int row = 0; m_files && row < m_files->rowCount(); ++row) {
        if (!m_files->isChecked(row) || !m_files->isAlbum(row))
            continue;
        Sheet sheet;
        sheet.fileRow = row;
        sheet.path = ExpandFileName(m_files->fullPath(row));
        sheet.baseDir = m_files->baseDir(row);
        sheet.members = m_files->albumTracks(row);
        m_sheetOfRow.insert(row, int(m_sheets.size()));
        m_sheets << sheet;
    }
}

int BatchDriver::checkedItemCount() const
{
    if (m_req.isCue)
        return m_cue ? m_cue->GetCheckedCount() : 0;
    if (!m_files)
        return 0;
    // An album row counts by its tracks.
    int count = m_files->GetCheckedCount();
    for (const Sheet &sheet : m_sheets)
        count += qMax(1, sheet.members) - 1;
    return count;
}

bool BatchDriver::walkItem(int row, int &counter, RunOutcome &outcome, int sheet)
{
    ItemPlan plan;
    switch (decideItem(row, ++counter, plan, outcome, sheet)) {
    case ItemStep::Stop:
        return false;
    case ItemStep::Skipped:
        return true;
    case ItemStep::Run:
        return runItem(plan, outcome);
    }
    return true;
}

bool BatchDriver::walkAlbums(RunOutcome &outcome)
{
    int counter = 0;
    if (m_req.isCue) {
        for (int row = 0; row < m_cue->rowCount() && !aborted(); ++row)
            if (m_cue->isChecked(row) && !walkItem(row, counter, outcome, 0))
                return false;
        return true;
    }
    for (int row = 0; row < m_files->rowCount() && !aborted(); ++row) {
        if (!m_files->isChecked(row))
            continue;
        const int index = m_sheetOfRow.value(row, -1);
        if (index < 0) {
            if (!walkItem(row, counter, outcome, -1))
                return false;
            continue;
        }
        QString reason;
        if (!openSheet(m_sheets[index], &reason)) {
            // The album fails alone; the run goes on with the rest.
            const QString path = m_sheets.at(index).path;
            failBeforeJob(path, reason, row, ++counter, true);
            ++m_tally.failed;
            m_tally.failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
            continue;
        }
        const CueModel *cue = m_sheets.at(index).cue;
        for (int track = 0; track < cue->rowCount() && !aborted(); ++track)
            if (cue->isChecked(track) && !walkItem(track, counter, outcome, index))
                return false;
    }
    return true;
}

bool BatchDriver::openSheet(Sheet &sheet, QString *reason)
{
    sheet.reading = std::make_shared<TCUE>();
    TCUE &reading = *sheet.reading;
    reading.setFfmpegPath(m_ffmpeg);
    reading.setMediaInfoLibrary(m_params.MediaInfoDll);
    ApplySheetReadChoices(reading, m_req.sheetReading);
    reading.HiddenTrackTitle = m_strings.Main.CueHiddenTrackTitle;
    if (existingOutputPolicy() == opUpdate) // an album that is up to date starts no FFmpeg
        reading.setProbe([this](const QString &f) {
            return StreamInfoProbe(f, m_ffmpeg, m_params.MediaInfoDll);
        });
    sheet.owned = std::make_shared<CueModel>();
    sheet.owned->setStrings(&m_strings);
    sheet.owned->openCue(reading, sheet.path, QString());
    if (sheet.owned->rowCount() == 0) {
        *reason =
            ExpandMessage(m_strings.Main.CueSheetUnreadable, QDir::toNativeSeparators(sheet.path));
        return false;
    }
    // Where its audio is not found (or not only one file fits), nothing of it is converted.
    const QStringList missing = CueMissingAudioFiles(*sheet.owned);
    if (!missing.isEmpty()) {
        *reason =
            CueAudioNotFoundText(m_strings, missing, CueAudioCandidates(*sheet.owned, missing))
                .replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return false;
    }
    sheet.cue = sheet.owned.get();
    sheet.members = sheet.cue->GetCheckedCount();
    // As the run measures albums (BatchDriver::startRun): not for a script, which writes no
    // tags; a job list measures its albums once, for all its lines.
    if (!m_req.writesScript() && AlbumLoudnessMeasured(m_req.settings))
        sheet.album = planSheetAlbum(*sheet.cue);
    if (m_req.writesJobList())
        sheet.switches = jobSwitches(sheet.cue);
    return true;
}

void BatchDriver::failBeforeJob(const QString &path, const QString &reason, int fileRow, int no,
                                bool announce)
{
    m_errors->addFailure(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    if (fileRow >= 0 && !m_req.isCue && !m_req.batMode)
        m_files->setStatus(fileRow, m_strings.Main.Error);
    if (announce)
        Q_EMIT itemStarted(no, path);
    Q_EMIT statusChanged(no, reason, StatusColor::Error);
    Q_EMIT itemFinished(no, path, QString(), m_strings.Main.Error, true);
}

void BatchDriver::noteItemEnded(const Item &item, bool failed, const QString &reason)
{
    if (failed) {
        ++m_tally.failed;
        // A track is named by its output, a file by itself.
        const QString path = item.cue && !item.output.isEmpty() ? item.output : item.input;
        m_tally.failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                (reason.isEmpty() ? item.result : reason);
    } else if (item.result == m_strings.Main.Skipped) {
        ++m_tally.skipped;
    } else if (item.result == m_strings.Main.UpToDate) {
        ++m_tally.upToDate;
    } else if (item.result == m_strings.Main.TagsUpdated) {
        ++m_tally.tagsUpdated;
    } else {
        ++m_tally.converted;
    }
    if (item.sheet < 0)
        return;
    Sheet &sheet = m_sheets[item.sheet];
    ++sheet.ended;
    if (failed && sheet.firstFailure.isEmpty())
        sheet.firstFailure = item.result;
    if (sheet.commonResult.isEmpty())
        sheet.commonResult = item.result;
    else if (sheet.commonResult != item.result)
        sheet.mixedResults = true;
}

void BatchDriver::showStatus(const Item &item, const QString &status)
{
    if (m_req.batMode)
        return;
    if (m_req.isCue) {
        m_cue->setStatus(item.row, status);
        return;
    }
    if (item.sheet < 0) {
        m_files->setStatus(item.row, status);
        return;
    }
    // An album row: converting until every track has ended, then the first failure, else
    // the one result all its tracks share, else done.
    const Sheet &sheet = m_sheets.at(item.sheet);
    if (sheet.ended < sheet.members)
        m_files->setStatus(sheet.fileRow, m_strings.Main.Converting);
    else if (!sheet.firstFailure.isEmpty())
        m_files->setStatus(sheet.fileRow, sheet.firstFailure);
    else
        m_files->setStatus(sheet.fileRow,
                           sheet.mixedResults ? m_strings.Main.Done : sheet.commonResult);
}

void BatchDriver::settleAlbumRows()
{
    if (m_req.batMode || m_req.isCue || !aborted())
        return;
    for (const Sheet &sheet : std::as_const(m_sheets))
        if (sheet.cue && sheet.ended < sheet.members)
            m_files->setStatus(sheet.fileRow, sheet.firstFailure.isEmpty()
                                                  ? m_strings.Main.Aborted
                                                  : sheet.firstFailure);
}

void BatchDriver::writePlaylists(RunOutcome &outcome)
{
    // The playlist of each album: its converted tracks in list order (of the formats that
    // playlists list), beside its last track handled; for a job list the tracks its jobs
    // will convert.
    if (!m_req.cueSaveM3u || m_state.FilesToConvert <= 0)
        return;
    const bool listed = OutputFormatAt(m_req.settings.OutputFormat).inPlaylist;
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        const Sheet &sheet = m_sheets.at(i);
        if (!sheet.cue)
            continue; // its sheet did not open
        TM3UList m3u;
        for (const Item &item : std::as_const(m_items)) {
            if (item.sheet != i)
                continue;
            if (item.converted)
                m3u.trackConverted(item.output, listed);
            else if (item.queued)
                m3u.trackToBeConverted(item.output, listed);
            else
                m3u.trackHandled(item.output);
        }
        // Two albums of one title in one folder (the sheets of a disc set) keep a playlist
        // each.
        QString title = sheet.cue->title();
        const QString base = title.isEmpty() ? QStringLiteral("playlist") : title;
        for (int n = 2; !m3u.lastOutputPath().isEmpty() &&
                        outcome.playlists.contains(M3UPlaylistPath(title, m3u.lastOutputPath()));
             ++n)
            title = base + QStringLiteral(" (%1)").arg(n);
        const QString written = m3u.save(title);
        if (m_req.isCue || !written.isEmpty())
            outcome.playlist = written;
        if (!written.isEmpty())
            outcome.playlists << written;
    }
}

void BatchDriver::makeSummary(RunOutcome &outcome) const
{
    outcome.converted = m_tally.converted;
    outcome.skipped = m_tally.skipped;
    outcome.failed = m_tally.failed;
    outcome.failures = m_tally.failures;
    outcome.upToDate = m_tally.upToDate;
    outcome.tagsUpdated = m_tally.tagsUpdated;
    outcome.extrasCopied = m_tally.extrasCopied;
    outcome.skipNotes = m_tally.skipNotes;
    if (m_req.batMode || outcome.converted + outcome.skipped + outcome.failed + outcome.upToDate +
                                 outcome.tagsUpdated <=
                             1)
        return;
    QStringList lines{m_strings.Main.RunSummary};
    lines[0].replace(lines[0].indexOf(QLatin1String("%s")), 2, QString::number(outcome.converted));
    lines[0].replace(lines[0].indexOf(QLatin1String("%s")), 2, QString::number(outcome.skipped));
    lines[0].replace(lines[0].indexOf(QLatin1String("%s")), 2, QString::number(outcome.failed));
    if (existingOutputPolicy() == opUpdate) {
        QString line = m_strings.Main.RunSummaryUpdate;
        for (const int n : {outcome.upToDate, outcome.tagsUpdated, outcome.extrasCopied})
            if (const qsizetype at = line.indexOf(QLatin1String("%s")); at >= 0)
                line.replace(at, 2, QString::number(n));
        lines << line;
    }
    lines << outcome.failures << outcome.skipNotes;
    outcome.summary = lines.join(QLatin1Char('\n'));
    m_errors->AddErrorRecord(lines.join(QStringLiteral("\r\n")), 0);
}

QString BatchDriver::baseDirOf(const Item &item) const
{
    if (item.sheet >= 0)
        return m_sheets.at(item.sheet).baseDir;
    return item.cue ? QString() : m_files->baseDir(item.row); // the CUE page: none
}

QString BatchDriver::keptSubfolder(const Item &item) const
{
    const QString none = QStringLiteral("");
    if (!m_req.keepFolders || m_req.isCue)
        return none;
    const QString base = baseDirOf(item);
    if (base.isEmpty())
        return none;
    const QString source =
        ExtractFileDir(item.sheet >= 0 ? m_sheets.at(item.sheet).path : item.input);
    const QString rel = QDir::cleanPath(QDir(base).relativeFilePath(source));
    if (rel == QLatin1String("."))
        return none;
    // Only a folder below the added one is kept: nothing that climbs out of it.
    if (QDir::isAbsolutePath(rel) || rel == QLatin1String("..") ||
        rel.startsWith(QLatin1String("../")))
        return QString();
    return rel;
}

namespace {

// The path with every link resolved, also where its last folders are not made yet.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(ExpandFileName(path));
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            return QString();
        rest = existing.mid(cut) + rest;
        existing = existing.left(cut);
    }
    const QString real =
        QFileInfo(existing.isEmpty() ? QStringLiteral("/") : existing).canonicalFilePath();
    return real.isEmpty() ? QString() : QDir::cleanPath(real + rest);
}

} // namespace

bool BatchDriver::insideOutputDir(const QString &outDir, const QString &dir) const
{
    // An album's tracks share their folder: it is looked at once in a run.
    const QString key = outDir + QChar(0) + dir;
    if (const auto known = m_insideOutputDir.constFind(key); known != m_insideOutputDir.cend())
        return *known;
    // Through every link, as the file system will resolve them when the job writes.
    const QString root = resolvedPath(outDir);
    const QString real = resolvedPath(dir);
    const bool inside =
        !root.isEmpty() && !real.isEmpty() &&
        (real == root ||
         real.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')));
    m_insideOutputDir.insert(key, inside);
    return inside;
}

void BatchDriver::claimOutput(Item &item)
{
    if (!m_req.libraryRun() || !m_claimed.contains(item.output))
        return;
    const auto taken = [this](const QString &name) {
        return m_claimed.contains(name) || FileExists(name) || heldByWaitingItem(name);
    };
    item.output = GetUniqueFileName(item.output, QStringLiteral("_"), 3, taken);
    item.result = m_strings.Main.OK_Renamed;
}

BatchDriver::ItemStep BatchDriver::refuseItem(Item &item)
{
    item.result = m_strings.Main.Error;
    failBeforeJob(item.input, m_refusal, item.cue ? -1 : item.row, item.no, false);
    if (m_req.isCue)
        showStatus(item, item.result);
    noteItemEnded(item, true, m_refusal);
    m_items << item;
    return ItemStep::Skipped;
}
