#pragma once

#include "engine/AbortControl.h"
#include "engine/EncoderSettings.h"
#include "engine/EncodingParams.h"
#include "engine/Loudness.h"
#include "engine/OutputInterpreter.h"
#include "run/BatchScript.h"
#include "run/ConversionRequest.h"
#include "run/ConversionState.h"
#include "run/JobList.h"
#include "tags/TagTransfer.h"

#include <QHash>
#include <QList>
#include <QObject>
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
        int row = -1;
        int no = 0;
        QString input;
        QString output;
        QString result;
        QString paramsAudio;
        bool converted = false;
        // The output name was taken by a file when it was decided.
        bool outputFound = false;
        bool queued = false; // its line is in the job list
        // ReplayGain: the album the item belongs to (-1: none), the loudness its job measured,
        // and the finished job's file while it waits for its album's figures.
        int album = -1;
        int jobLine = -1; // its line in the job list
        std::shared_ptr<LoudnessMeter> meter;
        std::optional<Loudness> loudness;
        QString albumGain;
        QString albumPeak;
        QString waitingFile;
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

    // The phases of a run: start and checks; deciding one item (input, output name, policy,
    // parameters); running its job; the end. A false or Stop ends the run early.
    bool startRun(const ConversionRequest &request, RunOutcome &outcome);
    ItemStep decideItem(int row, int no, ItemPlan &plan, RunOutcome &outcome);
    bool runItem(const ItemPlan &plan, RunOutcome &outcome);
    RunOutcome endRun(RunOutcome &outcome);
    RunOutcome endEarly(RunOutcome &outcome);

    // The "If output file exists:" choice of this run, the command line's when it gave one.
    int existingOutputPolicy() const;
    // False when the item is skipped; otherwise its output may have a new unique name.
    bool applyExistingOutputPolicy(Item &item);
    // The item ends here, skipped by the policy.
    void skipItem(const Item &item);
    // The switches every line of a job list carries.
    QStringList jobSwitches() const;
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
    void finishItem(Item &item, uint32_t exitCode, bool jobAborted, const QStringList &output,
                    const QString &tempFile);
    // The ended job's file gets its tag and is moved into place; the item's status is told.
    void deliverItem(Item &item, bool failed, const QStringList &output, const QString &tempFile);

    // ReplayGain of albums (BatchDriverLoudness.cpp).
    void planAlbums();
    // A run of FFmpeg that measures a track of `album` without encoding it.
    bool startMeasure(int album, const TEncodingParams &ep, QString *error);
    bool startUncheckedMeasures(QString *error);
    void onMeasureFinished(Job *job);
    // The item's own measurement once its job has ended; false when there is none.
    bool takeMeasurement(Item &item);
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
    // The tag of a finished job in its format's form, written into its temporary file; false,
    // with the reason in `error`, when it could not be written.
    bool tagOutput(const Item &item, const QString &tempFile, QString *error);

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
    // The output folder last made or found by a script export, which writes nothing into it
    // while it runs: its items need not ask for it again.
    QString m_scriptOutDir;
    QHash<QString, CoverArt> m_covers; // the cover of each CUE image, found once per run
    QList<Album> m_albums;
    QHash<int, int> m_albumOfRow; // checked rows that belong to an album
};
