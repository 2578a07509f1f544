#pragma once

#include "engine/AbortControl.h"
#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"
#include "engine/JobOutcome.h"
#include "engine/Loudness.h"
#include "engine/OutputInterpreter.h"
#include "run/BatchScript.h"
#include "run/ConversionRequest.h"
#include "run/ConversionState.h"
#include "run/JobList.h"
#include "run/TrackTagFields.h"
#include "tags/StreamInfo.h"
#include "tags/TagTransfer.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

struct TAppParams;
class TAppStrings;
class FileListModel;
class CueModel;
class ErrorLog;
class QEventLoop;
class ConsoleProcess;
class TCUE;
struct TVideoFileInfo;

// What the probe of a FLAC file finds of its length, read from its STREAMINFO block as FFmpeg
// prints it, without starting FFmpeg; other files are probed.
TVideoFileInfo StreamInfoProbe(const QString &file, const QString &ffmpeg,
                               const QString &mediaInfo);

// a.mp3 -> a_001.mp3, a_002.mp3 ... a_1000.mp3; "" when all 100 000 names are taken.
// `taken` decides whether a name is in use (by default: an existing file).
QString GetUniqueFileName(const QString &fileName, const QString &separator, int digits,
                          const std::function<bool(const QString &)> &taken = {});

enum class StatusColor { WindowText, OK, Error };

struct RunOutcome
{
    enum Reason {
        Finished,
        NoFFmpeg,
        NothingChecked,
        CantCreateDirectory,
        ParamsError,
        StartFailed,
        AudioFileMissing // a checked CUE track's audio file does not exist
    };
    Reason reason = Finished;
    bool cutShort() const { return reason != Finished; }
    bool aborted = false;
    bool forced = false;
    int filesToConvert = 0;
    int errorCount = 0;
    QString message;             // the system's text when a job could not start
    QStringList missingAudio;    // the audio files looked for in vain (AudioFileMissing)
    QStringList audioCandidates; // the files that could have been meant for them
    QString scriptFile;          // the script written in batch-script mode
    QString jobListFile;         // the job list written instead of converting
    QString playlist;            // the M3U written after a CUE run
    // What the items came to (an album counts by its tracks, a sheet that failed as one).
    int converted = 0;
    int skipped = 0;
    int failed = 0;
    int upToDate = 0;    // outputs left as they were, already made from what they are now
    int tagsUpdated = 0; // outputs that only had their tags rewritten
    int extrasCopied = 0;
    QStringList failures;  // each: the path, ": ", the reason
    QStringList skipNotes; // each: the path, ": ", why an item was left alone
    QStringList playlists; // every M3U written, in album order
    // The end-of-run summary of a run of more than one item; empty otherwise.
    QString summary;
};

// The conversion run over the checked items of the Files page or the CUE page. It decides
// names, policies and parameters one item at a time in list order; only the FFmpeg jobs may
// run side by side, up to the job limit. Every job writes to a temporary file beside its
// target that is moved into place only after FFmpeg ended with 0, so a failed or aborted job
// never leaves a partial file nor harms an existing one. It talks to its host only through
// signals; it never shows anything itself.
class BatchDriver : public QObject
{
    Q_OBJECT
public:
    BatchDriver(TAppParams &params, const TAppStrings &strings, FileListModel *files, CueModel *cue,
                ErrorLog *errors, QObject *parent = nullptr);
    ~BatchDriver() override;

    // Runs to the end while the event loop keeps turning.
    RunOutcome run(const ConversionRequest &request);
    // The Abort button.
    void abort();
    const ConversionState &state() const { return m_state; }
    // The "If output file exists:" choice of the run started last, the command line's when it
    // gave one.
    int existingOutputPolicy() const;
    AbortControl &abortControl() { return m_abort; }

    // The serial walk's pauses (150 ms before and after probing an item) while the progress
    // window is shown; tests may shorten them.
    void setSerialWaitMs(int ms) { m_waitMs = ms; }

Q_SIGNALS:
    void runStarted(); // the host disables its commands
    void ffmpegNotFound();
    void progressWindowRequested();
    void itemStarted(int no, const QString &input);
    void outputDecided(int no, const QString &output);
    // The item's FFmpeg command as the script and the command-line window hold it.
    void commandDecided(int no, const QString &ffmpeg, const QString &paramsOnePass);
    void jobStarted(int no); // FFmpeg runs for the item (after a free slot was found)
    void statusChanged(int no, const QString &text, StatusColor color);
    void jobProgress(int no, const ProgressView &view, int durationSec);
    void itemFinished(int no, const QString &input, const QString &output, const QString &result,
                      bool failed);
    // The item's FFmpeg job ended with this exit code (just before itemFinished).
    void jobExited(int no, int exitCode);
    void cantCreateDirectory(const QString &dir);
    // A CUE run cannot start: these audio files of checked tracks do not exist; the
    // candidates could have been meant (CueAudioNotFoundText makes the message).
    void audioFilesMissing(const QStringList &files, const QStringList &candidates);
    void runEnded(const RunOutcome &outcome); // the host enables its commands again
    void errorsToShow(const QString &caption, bool modal);
    void closeRequested();    // close the main window / end the program
    void powerOffRequested(); // "Close Windows": power off, then close

private:
    struct Job
    {
        int itemIndex = -1;  // the item whose output this job writes, or -1
        int albumIndex = -1; // else the album for which it only measures a track
        std::shared_ptr<LoudnessMeter> meter; // measures the audio on its standard output
        ConsoleProcess *process = nullptr;
        QStringList output;
        QString tempFile;
        int durationSec = 0;     // 0: read from the job's own "Duration:" line
        int startOffsetSec = -1; // a start without an end: the duration is reduced by it
        bool durationFromOutput = false;
        bool done = false;
        uint32_t exitCode = 0;
    };
    struct Item
    {
        int row = -1;            // in the Files list, or in its sheet's tracks
        int sheet = -1;          // a track of m_sheets[sheet]; -1 a plain file
        CueModel *cue = nullptr; // that sheet's tracks
        int no = 0;
        QString input;
        QString output;
        QString result;
        QString failure; // why it failed, in the user's words, for the run's summary
        QString paramsAudio;
        bool converted = false;
        // The output name was taken by a file when it was decided.
        bool outputFound = false;
        bool queued = false; // its line is in the job list
        // ReplayGain: the album the item belongs to (-1: none), the loudness its job measured,
        // and the finished job's file while it waits for its album's figures.
        int album = -1;
        int jobLine = -1; // its line in the job list
        std::optional<Loudness> loudness;
        QString albumGain;
        QString albumPeak;
        QString waitingFile;
        // What the source says its decoded audio must be, set when its job starts: the
        // length (unknown for a source that does not say), and the MD5 when the job takes the
        // decoded audio's own.
        std::optional<double> expectedSeconds;
        QByteArray expectedMd5;
        // The part of the source the job's audio comes from.
        InputSpan span;
        // What its output is made from (OutputMark): the source's audio and the settings,
        // known once decided; the tag's part is added when the tag is built.
        QString markAudio;
        QString markSettings;
        QString markSource;
        // The source's STREAMINFO, read with its mark; nullopt for a source that is no FLAC.
        std::optional<FlacStreamInfo> stream;
    };
    // The items of one album for its ReplayGain: a CUE run's tracks, or the files of one
    // folder that share an ALBUM tag (and DISCNUMBER, by disc). Its loudness is the gating
    // over the blocks of all its tracks' measurements; its peak is the highest of theirs.
    struct Album
    {
        QList<TEncodingParams> unchecked; // tracks of the sheet that are only measured
        int members = 0;  // measurements awaited: checked items and unchecked tracks
        int finished = 0; // of them, ended (measured, failed or aborted)
        bool completed = false;
        QList<std::shared_ptr<LoudnessMeter>> meters;
        double peakDbfs = -std::numeric_limits<double>::infinity();
        std::optional<Loudness> loudness; // its figures, once complete
    };

    // What one checked item needs to run its job, decided in list order.
    struct ItemPlan
    {
        int itemIndex = -1; // in m_items
        TEncodingParams ep;
        int durationSec = 0;
        int startOffsetSec = -1;
    };
    enum class ItemStep { Run, Skipped, Stop };

    // One album of the run that a sheet describes: the CUE page's, or an album row's, opened
    // when the walk reaches it (BatchDriverAlbums.cpp).
    struct Sheet
    {
        CueModel *cue = nullptr;
        std::shared_ptr<CueModel> owned;
        std::shared_ptr<TCUE> reading;
        int fileRow = -1;     // its row on the Files page, or -1
        QString path;         // the sheet, or the image holding it
        QString baseDir;      // the folder it was found under
        QStringList switches; // its job-list lines' switches
        int album = -1;       // its tracks' album for the album's loudness, or -1
        int members = 0;      // its tracks in this run
        int ended = 0;
        QString firstFailure;
        QString commonResult;
        bool mixedResults = false;
    };

    // The phases of a run: start and checks; deciding one item (input, output name, policy,
    // parameters); running its job; the end. A false or Stop ends the run early.
    bool startRun(const ConversionRequest &request, RunOutcome &outcome);
    ItemStep decideItem(int row, int no, ItemPlan &plan, RunOutcome &outcome, int sheet = -1);
    // The one walk over the run's albums in list order (BatchDriverAlbums.cpp): false when
    // the run ends early.
    bool walkAlbums(RunOutcome &outcome);
    // Runs one decided item; false when the run ends early.
    bool walkItem(int row, int &counter, RunOutcome &outcome, int sheet);
    // The sheets of the run: the CUE page's one, or the checked album rows'.
    void planSheets();
    int checkedItemCount() const;
    // Opens an album row's sheet; false, with the reason, when it has no track to convert.
    bool openSheet(Sheet &sheet, QString *reason);
    // An album or an item that fails before any job: its path and reason are reported.
    void failBeforeJob(const QString &path, const QString &reason, int fileRow, int no,
                       bool announce);
    // The item's status where the Files page shows it (its album row sums its tracks up).
    void showStatus(const Item &item, const QString &status);
    // The item ended (skipped, done or failed): counted for the summary.
    void noteItemEnded(const Item &item, bool failed, const QString &reason = QString());
    void writePlaylists(RunOutcome &outcome);
    // After an abort, an album row whose tracks did not all end says so.
    void settleAlbumRows();
    void makeSummary(RunOutcome &outcome) const;
    // A library run's output checks: the folder below the output directory that the item
    // keeps ("" none); false when the output would lie outside `outDir`.
    QString keptSubfolder(const Item &item) const;
    // The folder the item's file was found under (an added folder); empty for a file or a
    // sheet given by itself and for the CUE page.
    QString baseDirOf(const Item &item) const;
    bool insideOutputDir(const QString &outDir, const QString &output) const;
    // A library run never lets two items write one name: a name taken earlier in the run
    // becomes a unique one.
    void claimOutput(Item &item);
    // The item's name was refused (m_refusal says why): it fails, the run goes on.
    ItemStep refuseItem(Item &item);
    bool runItem(const ItemPlan &plan, RunOutcome &outcome);
    RunOutcome endRun(RunOutcome &outcome);
    RunOutcome endEarly(RunOutcome &outcome);

    // False when the item is skipped; otherwise its output may have a new unique name.
    bool applyExistingOutputPolicy(Item &item);
    // The item ends here, skipped by the policy (or failed without a job, for `reason`).
    void skipItem(const Item &item, bool failed = false, const QString &reason = {});
    // The switches every line of a job list carries.
    QStringList jobSwitches(const CueModel *cue = nullptr) const;
    // The item's lines of the script or the job list.
    void addLines(Item &item, const TEncodingParams &ep);
    // The output path of an item; false when its directory cannot be created (the run ends).
    bool decideOutput(Item &item, const QString &ext);
    bool makeOutputDir(const QString &dir);
    bool isSerial() const { return qMax(1, m_req.jobLimit) == 1; }
    int sideBySide() const { return JobsSideBySide(m_req.jobLimit, m_state.FilesToConvert); }
    bool startJob(Item &item, const TEncodingParams &ep, int durationSec, QString *error);
    // Starts FFmpeg for `job` (its kind and item set); false, and the job deleted, when it
    // cannot start.
    bool launch(Job *job, const QStringList &args, QString *error);
    void onJobFinished(Job *job);
    // `meter`: what measured the job's audio on the side, when the run measures.
    void finishItem(Item &item, uint32_t exitCode, bool jobAborted, const QStringList &output,
                    const QString &tempFile,
                    const std::shared_ptr<LoudnessMeter> &meter = nullptr);
    // The ended job's file gets its tag and is moved into place; the item's status is told.
    void deliverItem(Item &item, bool failed, const QStringList &output, const QString &tempFile);

    // ReplayGain of albums (BatchDriverLoudness.cpp).
    void planAlbums();
    // An album row's sheet is an album of its own; returns its index.
    int planSheetAlbum(const CueModel &cue);
    // A run of FFmpeg that measures a track of `album` without encoding it.
    bool startMeasure(int album, const TEncodingParams &ep, QString *error);
    // The settings of measuring `input` without encoding it; with `cue`, its track `row`.
    TEncodingParams measureParams(const QString &input, const CueModel *cue, int row) const;
    bool startUncheckedMeasures(QString *error);
    void onMeasureFinished(Job *job);
    // The item's own measurement by `meter` once its job has ended; false when there is none.
    bool takeMeasurement(Item &item, const std::shared_ptr<LoudnessMeter> &meter);
    void addToAlbum(Album &album, const std::shared_ptr<LoudnessMeter> &meter,
                    const std::optional<Loudness> &loudness);
    void albumMemberEnded(int album);
    void completeAlbum(int album);
    void completeAllAlbums();
    // An item waiting for its album's figures will write this name.
    bool heldByWaitingItem(const QString &path) const;
    void onJobLine(Job *job);
    bool isReserved(const QString &path) const;
    void waitForJobsHolding(const QString &path);
    void waitForFreeSlot();
    void waitForAllJobs();
    void waitMs(int ms);
    void waitLoop();
    void cleanUp();
    void afterRun(RunOutcome &outcome);
    bool aborted() const { return m_abort.aborted(); }
    // The job's arguments: its command with the temporary file, FFmpeg's check of the
    // input's checksums and, when asked for, the MD5 of the decoded audio; it notes what the
    // job's output will be judged against (BatchDriverChecks.cpp).
    QStringList jobArguments(Item &item, const TEncodingParams &runEp);
    // Why an ended job's output is no good, in the user's words; empty when it is good.
    QStringList outputFaults(const Item &item, const QStringList &output,
                             bool exitedWithZero) const;
    // The tag of a finished job in its format's form, written into its temporary file; false,
    // with the reason in `error`, when it could not be written.
    // `read`: the source's FLAC blocks when they were read already.
    bool tagOutput(const Item &item, const QString &tempFile, QString *error,
                   const FlacBlocks *read = nullptr);
    // The texts and cover of the item's tag as its source gives them, before any measured
    // loudness is added; from the source's FLAC blocks when they were read already.
    void sourceTagTexts(const Item &item, TagTexts &texts, CoverArt &cover,
                        const FlacBlocks *read = nullptr);
    // The tag, or for a format without tags the mark alone, into the finished job's file.
    bool markOutput(Item &item, const QString &tempFile, QString *error);
    // What the item's output will be made from (its mark); with "Update changed files", what
    // an existing output needs. A file is probed into `info` only once it is known to need a
    // job. Run when its job is to run, else Skipped.
    ItemStep markItem(Item &item, TEncodingParams &ep, TVideoFileInfo *info);
    // "Update changed files" (BatchDriverUpdate.cpp): what the existing output needs. Run
    // when it must be encoded (again); otherwise the item has ended here.
    ItemStep updateExisting(Item &item, const FlacBlocks *read);
    // Rewrites only the output's tag, beside it, then moves it into place.
    bool retagOutput(Item &item, const FlacBlocks *read, QString *error);
    // Temporary files for `output` that a killed run left: of the program's naming, and not
    // written since this run started.
    void removeStaleTemps(const QString &output) const;
    // With the tree kept, the extra files beside the sources go beside their outputs: copied
    // when missing, and under "Update changed files" or "Overwrite" when changed
    // (BatchDriverExtras.cpp).
    void copyExtras();
    // The item ended without a job, as `result` says.
    void endWithoutJob(Item &item, const QString &result, bool failed, const QString &note = {});
    // Opus players read the measured loudness as R128 gains.
    void setOpusLoudness(const Item &item, TagTexts &texts) const;
    // The cover within CoverMaxSize, scaled once per picture of a run.
    CoverArt fittedCover(const CoverArt &cover);

    TAppParams &m_params;
    const TAppStrings &m_strings;
    FileListModel *m_files;
    CueModel *m_cue;
    ErrorLog *m_errors;
    ConversionState m_state;
    AbortControl m_abort;
    ConversionRequest m_req;
    QString m_ffmpeg;
    QString m_ffplay;
    bool m_showsProgress = false; // the progress window is shown during this run
    BatchScript m_script{BatchScript::platformDefault()};
    JobList m_jobList;
    QStringList m_jobSwitches;
    bool m_closeAfterEarlyEnd = false;
    QList<Item> m_items;
    QList<Job *> m_jobs;
    QEventLoop *m_loop = nullptr;
    int m_waitMs = 150;
    int m_tempCounter = 0;
    // The output folders made or found in this run: the next items, of the same album above
    // all, need not ask for them again.
    QSet<QString> m_foundOutputDirs;
    QHash<QString, CoverArt> m_covers; // the cover of each CUE image, found once per run
    CoverFinder m_coverFinder;          // a folder's cover file, read once for its files
    CueTrackFieldReader m_cueFields;    // a sheet's lines and its image's tags, read once
    mutable QHash<QString, bool> m_insideOutputDir; // insideOutputDir's verdicts in this run
    QHash<QByteArray, CoverArt> m_fittedCovers; // each picture within CoverMaxSize, by its hash
    QList<Album> m_albums;
    QHash<int, int> m_albumOfRow; // checked rows that belong to an album
    QList<Sheet> m_sheets;
    QHash<int, int> m_sheetOfRow;  // album rows of the Files page -> m_sheets
    QSet<QString> m_claimed; // outputs decided in a library run
    RunOutcome m_tally;
    QString m_refusal; // why decideOutput refused an item's name
    QDateTime m_runStart;
};
