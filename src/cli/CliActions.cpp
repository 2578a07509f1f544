// The actions of the headless program: the conversion run, the script export, the printed
// commands, the CUE dump and the media report.
#include "cli/CliApp.h"

#include "cli/CliConsole.h"
#include "cli/JsonProgress.h"
#include "cli/SignalAbort.h"
#include "cli/TerminalProgress.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"
#include "cue/CueAudioFile.h"
#include "cue/CueNaming.h"
#include "cue/FolderAlbums.h"
#include "engine/EncodingParams.h"
#include "mediainfo/FileInfoReport.h"
#include "mediainfo/Probe.h"
#include "run/BatchDriver.h"

#include <QDir>
#include <QFile>

namespace {

// Message texts carry CR LF for message boxes; a terminal wants plain line breaks.
QString forTerminal(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void printAudioNotFound(const TAppStrings &strings, const QStringList &missing,
                        const QStringList &candidates)
{
    PrintErr(QStringLiteral("kelvarn-cli: ") +
             forTerminal(CueAudioNotFoundText(strings, missing, candidates)));
}

} // namespace

void CliApp::takeSheetsAsAlbums()
{
    const SheetReadChoices choices{m_main.CuePregap, m_main.CueHiddenTrack, m_cue.Encoding};
    for (const QString &sheet : std::as_const(m_sheets))
        AddSheetAlbum(m_files, sheet, choices);
    // From here on the file list, not the CUE model, supplies the items: checkedItems, itemCount
    // and the requests all go by m_isCue. Leaving it set would make them walk the CUE model and
    // pass over the albums just added.
    m_isCue = false;
}

// The row is kept beside the input because unchecked rows leave gaps: with rows 0 and 2 ticked,
// the second entry has row 2, which printCommands needs to fetch the right track.
QList<CliApp::CheckedItem> CliApp::checkedItems() const
{
    QList<CheckedItem> items;
    const int rows = m_isCue ? m_cueModel.rowCount() : m_files.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (m_isCue ? m_cueModel.isChecked(row) : m_files.isChecked(row))
            items << CheckedItem{row,
                                 m_isCue ? m_cueModel.item(row).subItem(5) : m_files.fullPath(row)};
    }
    return items;
}

// Goes by the size of the KnownItemSeconds list instead of rowCount: an album row of 12 tracks
// beside one plain file gives 13, the total shown after the slash in the progress lines.
int CliApp::itemCount() const
{
    // The run's items as the progress counts them: an album row stands for its tracks.
    return int(KnownItemSeconds(m_files, m_cueModel, m_isCue).size());
}

// The slots have `progress` as their context object, so the connections end when it is destroyed.
// The lengths are worked out only when the driver asks for the window, not while connecting.
void CliApp::connectTerminalProgress(BatchDriver &driver, TerminalProgress &progress, int count)
{
    connect(&driver, &BatchDriver::progressWindowRequested, &progress, [this, &driver, &progress] {
        // Where most items are up to date, reading every length first would only cost time:
        // the lengths of the jobs that run come from their own output.
        progress.begin(driver.existingOutputPolicy() == opUpdate
                           ? KnownItemSeconds(m_files, m_cueModel, m_isCue)
                           : ExpectedItemSeconds(m_files, m_cueModel, m_isCue));
    });
    connect(&driver, &BatchDriver::jobProgress, &progress,
            [&progress](int no, const ProgressView &view, int durationSec) {
                // Position 0 is passed on; a negative one is not, so it cannot replace the last
                // place reported.
                if (view.position >= 0)
                    progress.jobPosition(no, view.position, durationSec);
            });
    connect(&driver, &BatchDriver::itemFinished, &progress,
            [&progress, count](int no, const QString &, const QString &output,
                               const QString &result, bool) {
                // Result and path go in through one arg call, so a % sequence in the result is not
                // taken as the place for the path.
                progress.itemFinished(no, QStringLiteral("%1/%2  %3  %4")
                                              .arg(no)
                                              .arg(count)
                                              .arg(result, QDir::toNativeSeparators(output)));
            });
}

// The slots hold `json` by reference, so it must outlive the run. Each passes on one stage of an
// item, told apart by its number, since jobs may run side by side.
void CliApp::connectJsonProgress(BatchDriver &driver, JsonProgress &json)
{
    connect(&driver, &BatchDriver::itemStarted, this,
            [&json](int no, const QString &input) { json.itemStarted(no, input); });
    connect(&driver, &BatchDriver::outputDecided, this,
            [&json](int no, const QString &output) { json.outputDecided(no, output); });
    connect(&driver, &BatchDriver::jobProgress, this,
            [&json](int no, const ProgressView &view, int) {
                if (!view.stop)
                    json.jobProgress(no, view.percent);
            });
    connect(&driver, &BatchDriver::jobExited, this,
            [&json](int no, int exitCode) { json.jobExited(no, exitCode); });
    connect(&driver, &BatchDriver::itemFinished, this,
            [&json](int no, const QString &, const QString &, const QString &result, bool failed) {
                json.itemFinished(no, result, failed);
            });
}

// Why a run ended before its items were done, and its exit code.
int CliApp::reportCutShort(const RunOutcome &outcome, const QString &missingDir)
{
    // NothingChecked counts as a usage error; the other reasons for stopping early give
    // ExitFailed, and Finished leaves the switch for ExitOk.
    switch (outcome.reason) {
    case RunOutcome::NoFFmpeg:
        PrintErr(forTerminal(FFmpegNotFoundText(m_strings)));
        return ExitFailed;
    case RunOutcome::NothingChecked:
        PrintErr(QStringLiteral("kelvarn-cli: nothing to convert"));
        return ExitUsage;
    case RunOutcome::CantCreateDirectory:
        // The folder comes from the cantCreateDirectory signal, not from the outcome, so a caller
        // must connect that signal before the run.
        PrintErr(forTerminal(ExpandMessage(m_strings.Main.CantCreateDirectory,
                                           QDir::toNativeSeparators(missingDir))));
        return ExitFailed;
    case RunOutcome::ParamsError: {
        TEncodingParams ep;
        // Builds the parameters again from the settings alone, with no input or output set, just
        // to get the list of errors to print.
        GetEncodingParams(ep, m_settings,
                          MakeEncodingEnv(m_params, m_isCue, m_strings.Main.Auto, 0));
        PrintErr(forTerminal(EncodingErrorMessages(ep, m_strings).join(QLatin1Char('\n'))));
        return ExitFailed;
    }
    case RunOutcome::StartFailed:
        PrintErr(QStringLiteral("kelvarn-cli: FFmpeg could not be started: ") + outcome.message);
        return ExitFailed;
    case RunOutcome::AudioFileMissing:
        printAudioNotFound(m_strings, outcome.missingAudio, outcome.audioCandidates);
        return ExitFailed;
    case RunOutcome::Finished:
        break;
    }
    return ExitOk;
}

int CliApp::runConversion(RunKind kind)
{
    // An abort may have been requested before `interrupts` below is connected to the driver; this
    // check ends the run before any work starts.
    if (SignalAbort::requested())
        return ExitFailed;
    const QList<CheckedItem> items = checkedItems();
    if (items.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: nothing to convert"));
        return ExitUsage;
    }
    const int silent = m_params.RunParams.Silent;

    // Only a Script run passes a script name; a plain conversion passes an empty one. The request
    // then tells through batMode whether jobs will be started.
    ConversionRequest request =
        kind == RunKind::JobList
            ? MakeJobListRequest(m_settings, m_main, m_isCue, m_saveJobs, m_jobLimit)
            : MakeConversionRequest(m_settings, m_main, m_isCue, m_jobLimit,
                                    kind == RunKind::Script ? m_saveBat : QString());
    request.jobsJsonProgress = m_jsonProgress;
    request.outFileNamesTrack = m_isCue && m_tracks.size() == 1;
    request.sheetReading.encoding = m_cue.Encoding;
    if (m_albumLufs && m_albumPeakDbfs)
        request.albumLoudness = Loudness{*m_albumLufs, *m_albumPeakDbfs};
    const bool batMode = request.batMode;

    // The driver works on the same models and error log as this object, which is why m_errors can
    // be printed after the run.
    BatchDriver driver(m_params, m_strings, &m_files, &m_cueModel, &m_errors);
    // Silent 1 turns off the progress, Silent 2 also the error log and the summary on stderr; the
    // exit code does not depend on the level. JSON mode turns this display off too, as both write
    // to stdout.
    TerminalProgress progress(stdout, StdoutIsTerminal(), silent < 1 && !m_jsonProgress);
    const int count = itemCount();
    JsonProgress json(stdout, count, m_strings.Main.Converting);
    SignalAbort interrupts;
    connect(&interrupts, &SignalAbort::abortRequested, &driver, &BatchDriver::abort);

    QString missingDir;
    int failedItems = 0;
    connect(&driver, &BatchDriver::itemFinished, this,
            [&](int, const QString &, const QString &, const QString &, bool failed) {
                failedItems += failed ? 1 : 0;
            });
    if (m_jsonProgress) {
        // Only the lines of a conversion: a script run starts no job.
        if (!batMode)
            connectJsonProgress(driver, json);
    } else {
        connectTerminalProgress(driver, progress, count);
    }
    connect(&driver, &BatchDriver::cantCreateDirectory, this,
            [&](const QString &dir) { missingDir = dir; });

    // The connections have to be in place before this call: the slots above fill missingDir and
    // failedItems while it runs, and both are used after it returns.
    const RunOutcome outcome = driver.run(request);
    progress.end();
    if (m_jsonProgress && outcome.cutShort())
        json.finishOpenItems(m_strings.Main.Error);

    if (outcome.cutShort())
        return reportCutShort(outcome, missingDir);
    if (outcome.errorCount > 0 && silent < 2)
        PrintErr(forTerminal(m_errors.text()));
    // With failures the error log printed above ends with the summary already.
    const bool summaryInLog = outcome.errorCount > 0;
    if (!outcome.summary.isEmpty() && silent < 2 && !summaryInLog)
        PrintErr(QStringLiteral("kelvarn-cli: ") + outcome.summary);
    // The counts go out even at Silent 2, which does not quiet the JSON lines.
    if (m_jsonProgress && !batMode && !outcome.summary.isEmpty())
        json.summary(outcome.converted, outcome.skipped, outcome.failed, outcome.failures);
    if (outcome.aborted)
        PrintErr(m_strings.Main.Aborted);
    // An empty file name in the outcome means that no script was written. The message does not
    // depend on Silent.
    if (kind == RunKind::Script && outcome.scriptFile.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: the script could not be written: ") + m_saveBat);
        return ExitFailed;
    }
    if (kind == RunKind::JobList && outcome.jobListFile.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: the job list could not be written: ") + m_saveJobs);
        return ExitFailed;
    }
    // Any one sign is enough: an aborted run whose finished items all succeeded still returns
    // ExitFailed.
    const bool failed =
        outcome.aborted || outcome.errorCount > 0 || failedItems > 0 || outcome.failed > 0;
    return failed ? ExitFailed : ExitOk;
}

int CliApp::printCommands()
{
    const QList<CheckedItem> items = checkedItems();
    if (items.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: nothing to print"));
        return ExitUsage;
    }
    // A library run decides its names as a run does, through the same walk.
    if (m_main.KeepFolders || m_main.SplitImages || (!m_isCue && m_sheets.size() > 1))
        return printRunCommands();
    // Commands for audio that is not there would only fail: the same stop as a run's.
    if (m_isCue) {
        // Checked for the whole sheet before the first command is printed, so no partial list of
        // commands comes out on this failure.
        const QStringList missing = CueMissingAudioFiles(m_cueModel);
        if (!missing.isEmpty()) {
            printAudioNotFound(m_strings, missing, CueAudioCandidates(m_cueModel, missing));
            return ExitFailed;
        }
    }
    // The commands as the conversion would run them. They never hold the playing time, so no
    // item is probed.
    const TEncodingEnv env = MakeEncodingEnv(m_params, m_isCue, m_strings.Main.Auto, 0,
                                             JobsSideBySide(m_jobLimit, int(items.size())));
    // One bad item does not stop the rest: its command and errors are printed, the loop goes on,
    // and the code stays ExitFailed even if later items are fine.
    int code = ExitOk;
    for (const CheckedItem &item : items) {
        TEncodingParams ep;
        ep.fIn = item.input;
        // No output name is decided on this path, so a placeholder stands in its place;
        // printRunCommands is the path that lets the driver decide the names.
        ep.fOut = CmdLineOutputPlaceholder;
        if (m_isCue)
            ep.li = m_cueModel.item(item.row);
        GetEncodingParams(ep, m_settings, env);
        PrintOut(CmdLineWindowText(ep.ffmpeg, ep.Params_OnePass, GetExt(m_settings, true)));
        if (!ep.Errors.isEmpty()) {
            PrintErr(forTerminal(EncodingErrorMessages(ep, m_strings).join(QLatin1Char('\n'))));
            code = ExitFailed;
        }
    }
    return code;
}

int CliApp::printRunCommands()
{
    ConversionRequest request =
        MakeConversionRequest(m_settings, m_main, m_isCue, m_jobLimit, QStringLiteral("-"));
    // The driver goes through its own walk over the items, and what it decides comes back through
    // commandDecided, whose slot prints each command as it arrives.
    request.commandsOnly = true;
    request.jobLimit = m_jobLimit; // the commands of the run, jobs side by side included
    request.sheetReading.encoding = m_cue.Encoding;
    request.outFileNamesTrack = m_isCue && m_tracks.size() == 1;
    BatchDriver driver(m_params, m_strings, &m_files, &m_cueModel, &m_errors);
    const QString ext = GetExt(m_settings, true);
    connect(&driver, &BatchDriver::commandDecided, this,
            [&ext](int, const QString &ffmpeg, const QString &params) {
                PrintOut(CmdLineWindowText(ffmpeg, params, ext));
            });
    QString missingDir;
    connect(&driver, &BatchDriver::cantCreateDirectory, this,
            [&](const QString &dir) { missingDir = dir; });
    const RunOutcome outcome = driver.run(request);
    if (outcome.cutShort())
        return reportCutShort(outcome, missingDir);
    // Unlike in runConversion, the log is printed whatever the Silent level.
    if (outcome.errorCount > 0) {
        PrintErr(forTerminal(m_errors.text()));
        return ExitFailed;
    }
    return ExitOk;
}

int CliApp::writeCueDump()
{
    // m_sheets is tested too because takeSheetsAsAlbums clears m_isCue while the sheets are still
    // listed.
    if (!m_isCue && m_sheets.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: -CUEDUMP needs a CUE sheet (a .cue argument)"));
        return ExitUsage;
    }
    if (!m_cue.SaveToTextFile(m_cueDump)) {
        PrintErr(QStringLiteral("kelvarn-cli: could not write ") + m_cueDump);
        return ExitFailed;
    }
    return ExitOk;
}

int CliApp::writeInfo()
{
    QString source;
    // The first row counts, ticked or not; the sheet's audio file is used only when the file list
    // is empty.
    if (m_files.rowCount() > 0)
        source = m_files.fullPath(0);
    else if (m_isCue)
        source = m_cueModel.audioFile();
    if (source.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: -INFO needs an input file"));
        return ExitUsage;
    }
    const QString ffmpeg = GetFFmpegPath(m_params);
    if (ffmpeg.isEmpty() || !FileExists(ffmpeg)) {
        PrintErr(forTerminal(FFmpegNotFoundText(m_strings)));
        return ExitFailed;
    }
    const TVideoFileInfo info = GetVideoFileInfo(source, ffmpeg, m_params.MediaInfoDll);
    const TFileInfoLabels labels = FileInfoLabelTexts(info, 1);
    const QString path = ReportSourcePath(labels.lblDirectory, labels.lblFileName);
    const QStringList lines =
        BuildFileInfoReport(m_strings, path, labels, info, StreamTableRows(info));
    if (!TextFile::writeAnsiLines(m_info, lines)) {
        PrintErr(QStringLiteral("kelvarn-cli: could not write ") + m_info);
        return ExitFailed;
    }
    return ExitOk;
}

int CliApp::saveErrorLog(int code)
{
    if (m_errorLog.isEmpty())
        return code;
    if (!m_errors.save(m_errorLog)) {
        PrintErr(QStringLiteral("kelvarn-cli: could not write ") + m_errorLog);
        // The larger code wins, so a failed save cannot lower a code that is already higher. The
        // cast gives qMax two arguments of one type.
        return qMax(code, int(ExitFailed));
    }
    return code;
}
