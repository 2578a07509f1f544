#include "run/BatchDriver.h"

#include "app/AppParams.h"
#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CueAudioFile.h"
#include "cue/CueModel.h"
#include "cue/M3U.h"
#include "engine/ConRun.h"
#include "engine/EncodingParams.h"
#include "engine/ErrorLog.h"
#include "engine/OutputFormats.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "mediainfo/Probe.h"
#include "tags/OutputMark.h"

#include <QEventLoop>
#include <QTimer>

#include <cmath>

QString GetUniqueFileName(const QString &fileName, const QString &separator, int digits,
                          const std::function<bool(const QString &)> &taken)
{
    const auto inUse = [&](const QString &name) { return taken ? taken(name) : FileExists(name); };
    if (!inUse(fileName))
        return fileName;
    const QString ext = ExtractFileExt(fileName);
    const QString base = fileName.left(fileName.size() - ext.size());
    for (int i = 1; i <= 100000; ++i) {
        const QString name =
            base + separator + PadLeft(QString::number(i), digits, QLatin1Char('0')) + ext;
        if (!inUse(name))
            return name;
    }
    return QString();
}

BatchDriver::BatchDriver(TAppParams &params, const TAppStrings &strings, FileListModel *files,
                         CueModel *cue, ErrorLog *errors, QObject *parent)
    : QObject(parent), m_params(params), m_strings(strings), m_files(files), m_cue(cue),
      m_errors(errors)
{
}

BatchDriver::~BatchDriver()
{
    for (Job *job : std::as_const(m_jobs)) {
        if (job->process)
            job->process->kill();
        delete job->process;
        delete job;
    }
}

void BatchDriver::abort()
{
    if (!m_state.Converting)
        return;
    m_abort.abort();
    m_state.AbortRequested = m_abort.AbortRequested();
}

void BatchDriver::waitLoop()
{
    QEventLoop loop;
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    loop.exec();
    m_loop = outer;
}

void BatchDriver::waitMs(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool BatchDriver::isReserved(const QString &path) const
{
    for (const Job *job : m_jobs)
        if (!job->done && job->itemIndex >= 0 &&
            SameFileOnDisk(m_items.at(job->itemIndex).output, path))
            return true;
    return false;
}

void BatchDriver::waitForJobsHolding(const QString &path)
{
    while (isReserved(path))
        waitLoop();
}

void BatchDriver::waitForFreeSlot()
{
    const int limit = qMax(1, m_req.jobLimit);
    while (m_jobs.size() >= limit)
        waitLoop();
}

void BatchDriver::waitForAllJobs()
{
    while (!m_jobs.isEmpty())
        waitLoop();
}

RunOutcome BatchDriver::run(const ConversionRequest &request)
{
    RunOutcome outcome;
    if (m_state.Converting)
        return outcome; // a run is under way; commands are disabled meanwhile
    if (!startRun(request, outcome))
        return endEarly(outcome);

    if (!walkAlbums(outcome))
        return endEarly(outcome);
    return endRun(outcome);
}

bool BatchDriver::startRun(const ConversionRequest &request, RunOutcome &outcome)
{
    m_req = request;
    m_runStart = QDateTime::currentDateTimeUtc();
    m_foundOutputDirs.clear();
    m_items.clear();
    m_covers.clear();
    m_coverFinder = CoverFinder();
    m_cueFields = CueTrackFieldReader();
    m_insideOutputDir.clear();
    m_fittedCovers.clear();
    m_albums.clear();
    m_albumOfRow.clear();
    m_sheets.clear();
    m_sheetOfRow.clear();
    m_claimed.clear();
    m_tally = RunOutcome();
    m_state = ConversionState();
    m_state.Converting = true;
    m_state.BatMode = request.batMode;
    m_state.BatFileName = request.batFileName;
    m_abort.start();
    m_errors->ClearErrorLog();
    // The CUE list shows each track's status, as the Files list does: none before the run.
    if (request.isCue && !request.batMode && m_cue)
        for (int row = 0; row < m_cue->rowCount(); ++row)
            m_cue->setStatus(row, QString());

    TEncodingParams ep;
    ep.StartOffsetMs = 0;
    GetEncodingParams(ep, request.settings,
                      MakeEncodingEnv(m_params, request.isCue, m_strings.Main.Auto, 0));
    // The tools are resolved once; every item of the run uses them.
    m_ffmpeg = ep.ffmpeg;
    m_ffplay = ep.ffplay;
    m_abort.setFFmpegPath(m_ffmpeg);
    Q_EMIT runStarted();

    m_script = BatchScript(request.batDialect);
    m_script.begin();
    m_jobList.begin();
    if (m_ffmpeg.isEmpty() || !FileExists(m_ffmpeg)) {
        Q_EMIT ffmpegNotFound();
        outcome.reason = RunOutcome::NoFFmpeg;
        return false;
    }
    m_script.setFFmpeg(m_ffmpeg);

    planSheets();
    m_state.FilesToConvert = checkedItemCount();
    outcome.filesToConvert = m_state.FilesToConvert;
    if (m_state.FilesToConvert == 0) {
        outcome.reason = RunOutcome::NothingChecked;
        return false;
    }
    // One clear error before any job rather than one FFmpeg error per track.
    if (request.isCue) {
        outcome.missingAudio = CueMissingAudioFiles(*m_cue);
        if (!outcome.missingAudio.isEmpty()) {
            outcome.reason = RunOutcome::AudioFileMissing;
            outcome.audioCandidates = CueAudioCandidates(*m_cue, outcome.missingAudio);
            Q_EMIT audioFilesMissing(outcome.missingAudio, outcome.audioCandidates);
            return false;
        }
    }
    // A script writes no tags, so it measures nothing either; a job list measures its albums
    // once, for all its lines.
    if (!request.writesScript() && AlbumLoudnessMeasured(request.settings))
        planAlbums();
    if (request.writesJobList())
        m_jobSwitches = jobSwitches(request.isCue ? m_cue : nullptr);
    const TRunParams &rp = m_params.RunParams;
    m_showsProgress = !request.batMode && !(rp.bAutoConvert && rp.Silent >= 1);
    if (m_showsProgress)
        Q_EMIT progressWindowRequested();
    return true;
}

BatchDriver::ItemStep BatchDriver::decideItem(int row, int no, ItemPlan &plan, RunOutcome &outcome,
                                              int sheet)
{
    CueModel *cue = sheet >= 0 ? m_sheets.at(sheet).cue : nullptr;
    const bool isCue = cue != nullptr;
    const bool serial = isSerial();
    // The serial walk's pauses let the progress window show the item; where nothing is shown
    // between items they would only cost time.
    const bool pause = serial && m_showsProgress;
    if (pause)
        waitMs(m_waitMs);
    Item item;
    item.row = row;
    item.no = no;
    item.sheet = sheet;
    item.cue = cue;
    item.album = isCue == m_req.isCue ? m_albumOfRow.value(row, -1) : m_sheets.at(sheet).album;
    m_state.CurrentFileNo = item.no;
    // Children run in the program's directory: every path they get is absolute.
    item.input = ExpandFileName(isCue ? cue->item(row).subItem(5) : m_files->fullPath(row));

    // The playing time serves only the progress of a file's job: no command text or script
    // line holds it. Jobs side by side read it from their own output instead of a probe run, a
    // CUE track's length is its sheet's, and a script run has no progress at all.
    TVideoFileInfo info;
    if (serial && !m_req.batMode && !isCue && existingOutputPolicy() != opUpdate) // (markItem)
        info = GetVideoFileInfo(item.input, m_ffmpeg, m_params.MediaInfoDll);
    if (pause)
        waitMs(m_waitMs);
    Q_EMIT itemStarted(item.no, item.input);

    if (!decideOutput(item, GetExt(m_req.settings, true))) {
        if (!m_refusal.isEmpty())
            return refuseItem(item);
        outcome.reason = RunOutcome::CantCreateDirectory;
        m_closeAfterEarlyEnd = m_params.RunParams.bAutoConvert;
        return ItemStep::Stop;
    }
    item.output = ExpandFileName(item.output);
    showStatus(item, m_strings.Main.Converting);
    item.result = m_strings.Main.Done;
    claimOutput(item);
    if (!applyExistingOutputPolicy(item)) {
        skipItem(item);
        return ItemStep::Skipped;
    }
    Q_EMIT outputDecided(item.no, item.output);
    Q_EMIT statusChanged(item.no, m_strings.Main.PleaseWait, StatusColor::WindowText);

    TEncodingParams &ep = plan.ep;
    ep.fIn = item.input;
    ep.fOut = item.output;
    if (isCue)
        ep.li = cue->item(row);
    GetEncodingParams(
        ep, m_req.settings,
        TEncodingEnv{isCue, m_strings.Main.Auto, m_ffmpeg, m_ffplay, info.Seconds, sideBySide()});
    if (markItem(item, ep, serial ? &info : nullptr) != ItemStep::Run)
        return ItemStep::Skipped;
    if (isCue) {
        const double d = TextToFloatDef(TimeTextToSecText(ep.li->subItem(4)), -1);
        plan.durationSec = int(std::nearbyint(d));
    } else if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < 0) {
        plan.durationSec = int(info.Seconds) - ep.StartOffsetMs / 1000;
        plan.startOffsetSec = ep.StartOffsetMs / 1000;
    } else {
        plan.durationSec = ep.DurationMs / 1000;
    }
    m_state.DurationSec = plan.durationSec;

    if (ep.ParamsAudio == QLatin1String("ERROR") || ep.ParamsAdditional == QLatin1String("ERROR")) {
        outcome.reason = RunOutcome::ParamsError;
        return ItemStep::Stop;
    }
    addLines(item, ep);
    plan.itemIndex = m_items.size();
    m_items << item;
    m_claimed.insert(item.output); // read in a library run
    return ItemStep::Run;
}

void BatchDriver::skipItem(const Item &item, bool failed, const QString &reason)
{
    noteItemEnded(item, failed, reason);
    showStatus(item, item.result);
    Q_EMIT outputDecided(item.no, item.output);
    Q_EMIT statusChanged(item.no, item.result,
                         failed ? StatusColor::Error : StatusColor::WindowText);
    Q_EMIT itemFinished(item.no, item.input, item.output, item.result, failed);
    m_items << item;
    if (item.album < 0 || m_albums.at(item.album).completed)
        return;
    // The file kept still belongs to the album: it is measured, not encoded. A track, of the
    // CUE page or of an album row, is measured as itself.
    if (QString error;
        !startMeasure(item.album, measureParams(item.input, item.cue, item.row), &error)) {
        m_errors->addFailedJob(0, QStringList{item.input + QStringLiteral(": ") + error});
        albumMemberEnded(item.album);
    }
}

int BatchDriver::existingOutputPolicy() const
{
    const TRunParams &rp = m_params.RunParams;
    return rp.bOverwriteParams ? int(rp.Overwrite) : m_req.settings.OutputExists;
}

QStringList BatchDriver::jobSwitches(const CueModel *cue) const
{
    JobChoices c;
    c.settings = m_req.settings;
    c.isCue = cue != nullptr;
    c.overwrite = existingOutputPolicy();
    c.tags = m_req.tags;
    c.cuePregap = m_req.sheetReading.pregap;
    // The encoding it was read in, so that another machine reads the same texts.
    c.cueEncoding = cue ? cue->usedEncoding() : QString();
    // The hidden track is the sheet's track 0, there only when it was asked for.
    c.cueHiddenTrack = cue && cue->rowCount() > 0 && cue->item(0).Caption == QLatin1String("0");
    c.acceptAllMediaFiles = m_params.AcceptAllMediaFiles;
    c.jsonProgress = m_req.jobsJsonProgress;
    return JobSwitches(c);
}

void BatchDriver::addLines(Item &item, const TEncodingParams &ep)
{
    if (!m_req.writesJobList()) {
        // A conversion collects the script's command lines too, unused.
        Q_EMIT commandDecided(item.no, ep.ffmpeg, ep.Params_OnePass);
        if (m_req.writesScript())
            m_script.addComment(item.no);
        m_script.addCommand(ep.Params_OnePass, FFmpegArguments(ep));
        return;
    }
    // The track's number as a whole run's names and tags carry it.
    item.jobLine = int(m_jobList.lines().size());
    if (item.cue)
        m_jobList.addTrack(m_req.isCue ? m_jobSwitches : m_sheets.at(item.sheet).switches,
                           item.cue->item(item.row).Caption.toInt(), item.output,
                           ExpandFileName(item.cue->cueFile()));
    else
        m_jobList.addFile(m_jobSwitches, item.output, item.input);
    item.queued = true;
}

bool BatchDriver::applyExistingOutputPolicy(Item &item)
{
    // A name held by a running job counts once that job has ended.
    waitForJobsHolding(item.output);
    item.outputFound = false;
    // A name that an item waiting for its album's figures will write counts as taken.
    if (!FileExists(item.output) && !heldByWaitingItem(item.output))
        return true;
    const int policy = existingOutputPolicy();
    const auto taken = [this](const QString &name) {
        waitForJobsHolding(name);
        return FileExists(name) || heldByWaitingItem(name);
    };
    if (policy == opSkip) {
        item.result = m_strings.Main.Skipped;
        return false;
    }
    if (policy == opUpdate) {
        // Whether it is done again is known once its settings are (updateExisting).
        item.result = m_strings.Main.OK_Overwritten;
        item.outputFound = true;
        return true;
    }
    if (policy == opOverwrite) {
        item.result = m_strings.Main.OK_Overwritten;
        // The same file on disk, also through a link or another spelling of its folder.
        if (SameFileOnDisk(item.output, item.input))
            item.output = GetUniqueFileName(item.output, QStringLiteral("_"), 3, taken);
        else
            item.outputFound = true;
    } else {
        item.output = GetUniqueFileName(item.output, QStringLiteral("_"), 3, taken);
        item.result = m_strings.Main.OK_Renamed;
    }
    return true;
}

bool BatchDriver::runItem(const ItemPlan &plan, RunOutcome &outcome)
{
    Item &item = m_items[plan.itemIndex];
    if (m_req.batMode) {
        // Nothing has been written since the output was decided, so only a name that was
        // taken then can hold an empty file now. A job list leaves that to its jobs.
        bool ok = true;
        if (m_req.writesScript() && item.outputFound && FileSizeOf(item.output, &ok) == 0 && ok)
            ForceDeleteFile(item.output);
        QString error;
        if (item.album >= 0 && !startMeasure(item.album, plan.ep, &error)) {
            outcome.reason = RunOutcome::StartFailed;
            outcome.message = error;
            return false;
        }
        return true;
    }
    if (!aborted())
        waitForFreeSlot(); // an abort may come while waiting for a slot
    if (aborted()) {
        finishItem(m_items[plan.itemIndex], 0, true, {}, QString());
        return true;
    }
    const bool serial = isSerial();
    const bool jobDuration = !serial && !item.cue && plan.durationSec <= 0;
    QString error;
    if (!startJob(m_items[plan.itemIndex], plan.ep, jobDuration ? 0 : plan.durationSec, &error)) {
        outcome.reason = RunOutcome::StartFailed;
        outcome.message = error;
        return false;
    }
    m_jobs.last()->startOffsetSec = jobDuration ? plan.startOffsetSec : -1;
    m_jobs.last()->durationFromOutput = jobDuration;
    if (serial)
        waitForAllJobs();
    return true;
}

RunOutcome BatchDriver::endRun(RunOutcome &outcome)
{
    if (QString error; !startUncheckedMeasures(&error)) {
        outcome.reason = RunOutcome::StartFailed;
        outcome.message = error;
        return endEarly(outcome);
    }
    waitForAllJobs();
    completeAllAlbums();
    settleAlbumRows();
    copyExtras();
    writePlaylists(outcome);
    if (m_req.writesJobList()) {
        if (m_jobList.save(m_req.jobListFile))
            outcome.jobListFile = m_req.jobListFile;
    } else if (m_req.batMode && !m_req.commandsOnly) {
        m_script.finish();
        if (m_script.save(m_req.batFileName))
            outcome.scriptFile = m_req.batFileName;
    }

    outcome.aborted = m_abort.aborted();
    outcome.forced = m_abort.ForceTerminate();
    outcome.errorCount = m_errors->ErrorCount();
    makeSummary(outcome);
    cleanUp();
    Q_EMIT runEnded(outcome);
    afterRun(outcome);
    return outcome;
}

RunOutcome BatchDriver::endEarly(RunOutcome &outcome)
{
    waitForAllJobs();
    completeAllAlbums();
    cleanUp();
    Q_EMIT runEnded(outcome);
    if (m_closeAfterEarlyEnd)
        Q_EMIT closeRequested();
    return outcome;
}

void BatchDriver::cleanUp()
{
    m_closeAfterEarlyEnd = false;
    m_abort.stop();
    m_state.AbortRequested = false;
    m_state.ForceTerminate = false;
    m_state.Converting = false;
}

void BatchDriver::afterRun(RunOutcome &outcome)
{
    const TRunParams &rp = m_params.RunParams;
    const int errors = outcome.errorCount;
    const QString caption =
        m_strings.Main.Errors + QStringLiteral(" (") + QString::number(errors) + QLatin1Char(')');
    if (rp.bAutoClose) {
        if (errors > 0 && rp.Silent != 2 && !outcome.forced)
            Q_EMIT errorsToShow(caption, true);
        Q_EMIT closeRequested();
        return;
    }
    if (errors > 0 && !outcome.forced)
        Q_EMIT errorsToShow(caption, false);
    if (outcome.filesToConvert > 0 && errors == 0 && !outcome.aborted) {
        switch (m_req.settings.AfterConversion) {
        case 1:
            Q_EMIT closeRequested();
            break;
        case 2:
            Q_EMIT powerOffRequested();
            Q_EMIT closeRequested();
            break;
        default:
            break;
        }
    }
}
