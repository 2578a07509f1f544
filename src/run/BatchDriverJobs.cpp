// The conversion run's per-item steps: output naming, the FFmpeg jobs and their results.
#include "run/BatchDriver.h"
#include "run/OutputFiles.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CueModel.h"
#include "cue/CueNaming.h"
#include "engine/ConRun.h"
#include "engine/EncodingParams.h"
#include "engine/ErrorLog.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "mediainfo/Probe.h"
#include "run/TrackTagFields.h"
#include "tags/CoverFit.h"
#include "tags/OutputMark.h"
#include "tags/TagTransfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>

#include <cmath>
#include <limits>

// True means the folder exists, or that only commands are wanted. A failure is not remembered, so
// a later item with the same folder tries again.
bool BatchDriver::makeOutputDir(const QString &dir)
{
    // Asked for every item: a folder that is there already costs one look.
    if (m_foundOutputDirs.contains(dir))
        return true;
    if (m_req.commandsOnly)
        return true; // nothing is written, so nothing needs a folder
    if (!DirExists(dir)) {
        // The second look decides, not the result of mkpath, so a folder that another program made
        // in the meantime also counts.
        QDir().mkpath(dir);
        if (!DirExists(dir))
            return false;
    }
    m_foundOutputDirs.insert(dir);
    return true;
}

// Sets item.output by the first case that fits: a named output file, the output directory of an
// automatic run, the source's folder, then the directory from the settings. False comes in two
// kinds: with a text in m_refusal only this item's folder is at fault, and with m_refusal empty
// the output directory itself could not be made, which cantCreateDirectory has signalled.
bool BatchDriver::decideOutput(Item &item, const QString &ext)
{
    const TRunParams &rp = m_params.RunParams;
    // keptDir judges by whether this is empty, so a text left by an earlier item would refuse this
    // one too.
    m_refusal.clear();
    const bool isCue = item.cue != nullptr;
    const QString inputDir = ExtractFileDir(item.input);
    const auto cueName = [&](const QString &dir) {
        return GetCueOutFileName(*item.cue, item.row, ext, dir, m_req.cueMask);
    };
    // A library run keeps the item's folder below the output directory, made when missing,
    // and never writes outside it.
    const QString kept = keptSubfolder(item);
    // Puts the item's folder together: outDir "Out" and kept "Rock/Live" give Rock/Live below Out.
    // A null kept is how keptSubfolder reports a source outside its base folder; it is refused,
    // while an empty one means outDir itself.
    const auto keptDir = [&](const QString &outDir, QString *dir) {
        *dir = kept.isEmpty() ? outDir : NormalizeDir(outDir) + PathDelim + kept;
        // Outside a library run the path is only put together here, neither made nor checked.
        if (!m_req.libraryRun())
            return true;
        // With commandsOnly nothing is made, yet insideOutputDir can still answer: resolvedPath
        // resolves the part of the path that exists and appends the rest.
        if (!kept.isNull() && !makeOutputDir(*dir))
            m_refusal = ExpandMessage(m_strings.Main.CantCreateDirectory, *dir);
        else if (kept.isNull() || !insideOutputDir(outDir, *dir))
            m_refusal = ExpandMessage(m_strings.Main.OutsideOutputDir, *dir);
        return m_refusal.isEmpty();
    };

    // The given name is used as it stands, without ext and without making a folder. One name
    // cannot serve several CUE tracks, so these get names from the mask unless outFileNamesTrack
    // is set.
    if (rp.bAutoConvert && !rp.OutFile.isEmpty()) {
        if (isCue && !m_req.outFileNamesTrack) {
            item.output = cueName(inputDir);
        } else if (HasDirectoryPart(rp.OutFile)) {
            item.output = rp.OutFile;
        } else if (!rp.OutDir.isEmpty()) {
            item.output = NormalizeDir(rp.OutDir) + PathDelim + rp.OutFile;
        } else {
            item.output = NormalizeDir(inputDir) + PathDelim + rp.OutFile;
        }
        return true;
    }
    if (rp.bAutoConvert && !rp.OutDir.isEmpty()) {
        // With Silent at 2 or more a missing directory neither signals nor ends the decision here;
        // a library run still tries the folder again in keptDir and refuses the item if that
        // fails.
        if (!makeOutputDir(rp.OutDir) && rp.Silent < 2) {
            Q_EMIT cantCreateDirectory(rp.OutDir);
            return false;
        }
        QString dir;
        if (!keptDir(rp.OutDir, &dir))
            return false;
        item.output =
            isCue ? cueName(dir)
                  : NormalizeDir(dir) + PathDelim + ChangeFileExt(ExtractFileName(item.input), ext);
        return true;
    }
    if (m_req.settings.OutDirIsInDir) {
        item.output = isCue ? cueName(inputDir) : item.input;
        // Only the extension differs from the source: a.flac becomes a.mp3 in the same folder.
        item.output = ChangeFileExt(item.output, ext);
        return true;
    }
    const QString outDir = m_req.settings.OutDir;
    if (!makeOutputDir(outDir)) {
        Q_EMIT cantCreateDirectory(outDir);
        return false;
    }
    QString dir;
    if (!keptDir(outDir, &dir))
        return false;
    item.output =
        isCue ? cueName(dir) : NormalizeDir(dir) + PathDelim + ExtractFileName(item.input);
    item.output = ChangeFileExt(item.output, ext);
    return true;
}

// Starts FFmpeg on a temporary file, so whatever is at item.output stays untouched until
// deliverItem moves the finished file there. The result comes back through onJobFinished to
// finishItem.
bool BatchDriver::startJob(Item &item, const TEncodingParams &ep, int durationSec, QString *error)
{
    auto *job = new Job;
    // The item must be an element of m_items, not a copy, or this difference is meaningless. The
    // job keeps the index because a pointer would dangle if the list grew while FFmpeg runs.
    job->itemIndex = int(&item - m_items.data());
    job->durationSec = durationSec;
    job->tempFile = tempFileFor(item.output, ++m_tempCounter);

    TEncodingParams runEp = ep;
    runEp.fOut = job->tempFile;
    // This also stores in the item the length, checksum and time span that outputFaults later
    // compares with FFmpeg's report.
    QStringList args = jobArguments(item, runEp);
    if (LoudnessMeasured(m_req.settings)) {
        // Measured from the audio of the encode itself, handed over on a pipe.
        job->meter = std::make_shared<LoudnessMeter>(TruePeakMeasured(m_req.settings));
        args << MeasuredOutputArguments(runEp, m_req.settings);
    }
    if (!launch(job, args, error))
        return false;
    Q_EMIT jobStarted(item.no);
    return true;
}

// Takes over the job, be it an item's or an album's loudness pass. If the start fails, job and
// process are deleted here and the caller must not touch them again; otherwise onJobFinished
// deletes them.
bool BatchDriver::launch(Job *job, const QStringList &args, QString *error)
{
    job->process = new ConsoleProcess(this);
    job->process->setOutputList(&job->output);
    job->process->setLineHandler([this, job](const QString &) { onJobLine(job); });
    // The sink holds its own share of the meter, because the job is deleted before its process.
    if (job->meter)
        job->process->setStdoutSink(
            [meter = job->meter](const QByteArray &bytes) { meter->feed(bytes); });
    connect(job->process, &ConsoleProcess::finished, this, [this, job](uint32_t code) {
        job->exitCode = code;
        onJobFinished(job);
    });
    RunError runError;
    // Listed before the start, so that onJobFinished finds the job to remove even if it ends at
    // once.
    m_jobs << job;
    if (!job->process->start(m_ffmpeg, args, QString(), &runError)) {
        m_jobs.removeOne(job);
        delete job->process;
        delete job;
        if (error)
            *error = runError.message;
        return false;
    }
    return true;
}

void BatchDriver::onJobLine(Job *job)
{
    m_abort.onOutputLine();
    // Read after onOutputLine, so that m_state gets the flags as they stand with this line
    // counted.
    m_state.AbortRequested = m_abort.AbortRequested();
    m_state.ForceTerminate = m_abort.ForceTerminate();
    if (job->itemIndex < 0)
        return; // an album's loudness pass shows no progress
    const Item &item = m_items.at(job->itemIndex);
    if (job->durationFromOutput) {
        // The job prints the same description of its input that the probe reads.
        TVideoFileInfo info;
        ParseFFmpegProbeOutput(job->output, info);
        if (!info.DurationStr.isEmpty()) {
            // The cap keeps a huge unsigned value from turning negative as an int. A file of 300
            // seconds started at 60 leaves 240 to convert, and a start beyond the end leaves 0.
            // Once a duration has been found, later lines are no longer parsed for it.
            int sec = int(qMin<uint32_t>(info.Seconds, std::numeric_limits<int>::max()));
            if (job->startOffsetSec > 0)
                sec -= job->startOffsetSec;
            job->durationSec = qMax(0, sec);
            job->durationFromOutput = false;
        }
    }
    ProgressCounters counters;
    counters.DurationSec = job->durationSec;
    counters.CurrentFileNo = item.no;
    counters.FilesToConvert = m_state.FilesToConvert;
    Q_EMIT jobProgress(item.no, InterpretOutput(job->output, counters, m_strings),
                       job->durationSec);
}

// The job leaves m_jobs before its result is handled, so code called from here no longer sees it
// as running.
void BatchDriver::onJobFinished(Job *job)
{
    job->done = true;
    m_jobs.removeOne(job);
    if (job->itemIndex < 0) {
        onMeasureFinished(job);
    } else {
        // The abort state is taken at the job's end: a job that still ended with 0 after an abort
        // counts as aborted.
        finishItem(m_items[job->itemIndex], job->exitCode, aborted(), job->output, job->tempFile,
                   job->meter);
    }
    // This runs inside the process's own finished signal, where deleting the sender at once would
    // be unsafe.
    job->process->deleteLater();
    delete job;
    // Wakes the code waiting in the event loop, if there is one.
    if (m_loop)
        m_loop->quit();
}

// The key is the picture's data alone, so the stored results hold only while CoverMaxSize stays
// the same. At 0 or less the cover passes unchanged.
CoverArt BatchDriver::fittedCover(const CoverArt &cover)
{
    if (cover.isEmpty() || m_req.tags.CoverMaxSize <= 0)
        return cover;
    // The tracks of an album share their picture: it is scaled once.
    const QByteArray key = QCryptographicHash::hash(cover.Data, QCryptographicHash::Sha1);
    // Whatever FitCover returns is kept, so a picture that could not be scaled is not tried again
    // for each track.
    if (!m_fittedCovers.contains(key))
        m_fittedCovers.insert(key, FitCover(cover, m_req.tags.CoverMaxSize, m_ffmpeg));
    return m_fittedCovers.value(key);
}

// Opus has R128 gain tags of its own, so the measured loudness is written in that form too. The
// album value needs both a measured album and an album gain set for the item.
void BatchDriver::setOpusLoudness(const Item &item, TagTexts &texts) const
{
    if (OutputFormatAt(m_req.settings.OutputFormat).ext != QLatin1String("opus"))
        return;
    if (item.loudness)
        texts.R128TrackGain = R128GainText(item.loudness->integratedLufs);
    if (item.album >= 0 && !item.albumGain.isEmpty() && m_albums.at(item.album).loudness)
        texts.R128AlbumGain = R128GainText(m_albums.at(item.album).loudness->integratedLufs);
}

// A plain file brings its own tags, with read passed on to SourceFileTag; a CUE track is described
// by its sheet and does not use read. Both covers end in fittedCover.
void BatchDriver::sourceTagTexts(const Item &item, TagTexts &texts, CoverArt &cover,
                                 const FlacBlocks *read)
{
    const TagOptions &options = m_req.tags;
    if (!item.cue) {
        SourceFileTag(item.input, read, options, m_coverFinder, texts, cover);
    } else {
        const CueModel *cueModel = item.cue;
        const TListItem row = cueModel->item(item.row);
        CueTagData data;
        data.Performer = row.subItem(1);
        data.Album = cueModel->title();
        data.Title = row.subItem(0);
        data.Genre = cueModel->genre();
        data.Date = cueModel->date();
        data.TrackCaption = row.Caption;
        data.TrackCount = cueModel->tracksText();
        data.Comment = cueModel->comment();
        data.Songwriter = cueModel->songwriter();
        // Stays unset where the tracks have no performers of their own.
        if (cueModel->tracksHaveOwnPerformers())
            data.AlbumArtist = cueModel->performer();
        data.DiscNumber = cueModel->discNumber();
        data.TotalDiscs = cueModel->totalDiscs();
        data.Isrc = cueModel->isrc(item.row);
        // The sheet's texts come first, as CompleteTagTexts works on what is already there.
        texts = CueTagTexts(data);
        if (options.All)
            CompleteTagTexts(texts,
                             m_cueFields.fields(*cueModel, item.row, item.input, CueTagFields(data)));
        // Every track of an image gets the image's cover.
        if (options.Cover && !m_covers.contains(item.input))
            m_covers.insert(item.input, FindCoverArt(item.input));
        // Where no cover was looked up, value gives a default CoverArt. A search that found
        // nothing is stored as well and not repeated for the next track.
        cover = m_covers.value(item.input);
    }
    cover = fittedCover(cover);
}

bool BatchDriver::tagOutput(const Item &item, const QString &tempFile, QString *error,
                            const FlacBlocks *read)
{
    const TagOptions &options = m_req.tags;
    TagTexts texts;
    CoverArt cover;
    sourceTagTexts(item, texts, cover, read);
    // The mark is made before the gains are filled in and the loudness fields removed, so its tag
    // identity covers the source's texts and not the figures measured in this run. Moving it down
    // would change the identity.
    texts.SourceMark =
        OutputMark{item.markAudio, item.markSettings,
                   TagIdentity(texts, cover, options, item.paramsAudio), item.markSource}
            .text();
    if (item.loudness) {
        texts.TrackGain = ReplayGainText(item.loudness->integratedLufs);
        texts.TrackPeak = ReplayPeakText(item.loudness->peakDbfs);
    }
    texts.AlbumGain = item.albumGain;
    texts.AlbumPeak = item.albumPeak;
    setOpusLoudness(item, texts);
    // Drops only figures carried over from the source. Those measured here sit in members of their
    // own and stay.
    if (!SourceLoudnessHolds(m_req.settings))
        texts.Fields.removeIf([](const TagField &f) { return IsLoudnessField(f.Key); });
    return WriteOutputTag(OutputFormatAt(m_req.settings.OutputFormat).tags, tempFile, texts,
                          item.paramsAudio, options, cover, error);
}

// Judges a job, then either delivers the item or leaves it waiting for its album. An empty
// tempFile means that no job ran, and such a call always ends as a failure, since there is no file
// to find.
void BatchDriver::finishItem(Item &item, uint32_t exitCode, bool jobAborted,
                             const QStringList &output, const QString &tempFile,
                             const std::shared_ptr<LoudnessMeter> &meter)
{
    bool failed = false;
    const bool jobRan = !tempFile.isEmpty();
    // FFmpeg goes on past damaged audio and may end with 0 after a failed write: its lines,
    // the length it decoded and the checksum tell what its exit code does not.
    const QStringList faults =
        jobRan && !jobAborted ? outputFaults(item, output, exitCode == 0) : QStringList();
    // Faults fail the item even with exit code 0. The first one becomes the reason in the summary;
    // without any, noteItemEnded falls back on the result text.
    if (exitCode != 0 || !faults.isEmpty()) {
        item.result = ErrorWithCode(m_strings.Main, exitCode);
        m_errors->addFailedJob(exitCode, output, faults);
        if (!faults.isEmpty())
            item.failure = faults.first();
        failed = true;
    }
    // Comes after the exit code, so that an aborted job reads as aborted and not as an error with
    // a code.
    if (jobAborted) {
        item.result = m_strings.Main.Aborted;
        failed = true;
    }

    bool sizeOk = true;
    // sizeOk must be read last, because FileSizeOf sets it. An empty file, or one whose size
    // cannot be read, counts as none.
    const bool haveFile =
        jobRan && FileExists(tempFile) && FileSizeOf(tempFile, &sizeOk) > 0 && sizeOk;
    if (!failed && !haveFile) {
        // An exit code of 0 without a file is still a failed job.
        item.result = ErrorWithCode(m_strings.Main, 0);
        m_errors->addFailedJob(
            0, QStringList(output) << QStringLiteral("No output file was written: ") + item.output);
        failed = true;
    }
    if (!failed && LoudnessMeasured(m_req.settings)) {
        if (!takeMeasurement(item, meter)) {
            item.result = m_strings.Main.Error;
            m_errors->addFailedJob(0, QStringList(output)
                                          << QStringLiteral("No loudness was measured for ") +
                                                 item.output);
            failed = true;
        }
    }
    if (!tempFile.isEmpty()) // a job ran
        Q_EMIT jobExited(item.no, int(exitCode));
    if (!failed && item.album >= 0) {
        // Tagged and moved into place once its album's figures are known.
        item.waitingFile = tempFile;
        // The item is not yet counted, shown or signalled as finished; deliverItem does that.
        albumMemberEnded(item.album);
        return;
    }
    deliverItem(item, failed, output, tempFile);
    // A failed member is reported to its album too, after its own result is settled.
    if (item.album >= 0)
        albumMemberEnded(item.album);
}

// The last step of an item, to be taken once: it counts the result and signals the end. A failed
// item passes through as well, to have its temporary file removed.
void BatchDriver::deliverItem(Item &item, bool failed, const QStringList &output,
                              const QString &tempFile)
{
    if (!failed) {
        // Tags go into the new file before it replaces anything. A file whose tag could not
        // be written is no success either, and replaces nothing.
        QString tagError;
        if (!markOutput(item, tempFile, &tagError)) {
            item.result = m_strings.Main.Error;
            item.failure = ExpandMessage(m_strings.Main.OutputNotWritten, tagError);
            m_errors->addFailedJob(0, output,
                                   {QStringLiteral("The tag could not be written to ") +
                                        item.output + QStringLiteral(": ") + tagError,
                                    item.failure});
            failed = true;
        }
        QString error;
        if (failed) {
            // The temporary file goes below.
        } else if (moveIntoPlace(tempFile, item.output, &error)) {
            // Set only after the move, because playlists and extra files go by it.
            item.converted = true;
            removeStaleTemps(item.output);
        } else {
            item.result = m_strings.Main.Error;
            item.failure = ExpandMessage(m_strings.Main.OutputNotWritten, error);
            m_errors->addFailedJob(0, QStringList{item.output + QStringLiteral(": ") + error},
                                   {item.failure});
            failed = true;
        }
    }
    // After a successful move nothing is left here; this removes what a failed or aborted job
    // wrote.
    if (!tempFile.isEmpty() && FileExists(tempFile))
        ForceDeleteFile(tempFile);
    bool ok = true;
    // Deletes an empty file at the output path, also after a failure. If the size could not be
    // read, ok is false and the file stays.
    if (FileExists(item.output) && FileSizeOf(item.output, &ok) == 0 && ok)
        ForceDeleteFile(item.output);

    const StatusColor color = failed ? StatusColor::Error : StatusColor::OK;
    // Must come before showStatus, which compares the sheet's ended tracks with its members: the
    // other way round, the last of 10 tracks would see 9 ended and leave the album row at
    // converting.
    noteItemEnded(item, failed, item.failure);
    showStatus(item, item.result);
    Q_EMIT statusChanged(item.no, item.result, color);
    Q_EMIT itemFinished(item.no, item.input, item.output, item.result, failed);
}
