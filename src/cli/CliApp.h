#pragma once

#include "app/AppParams.h"
#include "app/RunParams.h"
#include "app/SettingsFile.h"
#include "cli/EncoderSwitches.h"
#include "cue/CUEFiles.h"
#include "cue/CueModel.h"
#include "engine/EncoderSettings.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "tags/TagTransfer.h"

#include <QObject>
#include <QString>
#include <QStringList>

class BatchDriver;
struct RunOutcome;
class JsonProgress;
class TerminalProgress;

// The headless program: the desktop program's start-up (settings file, language, encoder
// defaults, last-session profile), then the command line, then one action: a conversion
// run, a script export, the printed commands, a CUE dump or a media report. It reads the
// settings file and the last-session profile but never writes them.
class CliApp : public QObject, public TRunParamsHost
{
    Q_OBJECT
public:
    explicit CliApp(const QString &appDir, QObject *parent = nullptr);
    ~CliApp() override;

    // The whole program after QCoreApplication exists; returns the exit code.
    int exec(const QStringList &arguments);

    void addFile(const QString &path) override;
    void loadFileList(const QString &path) override;
    void loadDefaultProfile() override;
    void loadProfile(const QString &path) override;

    static QString usageText();
    static QString helpText();

private:
    enum class Next { Continue, ExitOk, UsageError };

    void startUp();
    Next handleArgument(const QString &arg);
    Next handleCliSwitch(const QString &arg, bool *handled);
    void openCueSheet(const QString &path);

    // The sheet, its encoding, pregaps, hidden track, tag frames, the playlist, the tracks
    // and the media types (CliSheetSwitches.cpp); the tag switches set m_main.
    void applySheetSettings();
    Next handleSheetSwitch(const QString &arg, bool *handled);
    // -RGALBUMGAIN= and -RGALBUMPEAK= (see m_albumLufs).
    Next handleAlbumFigures(const QString &arg, bool *handled);
    Next handleFlagSwitch(const QString &arg, bool *handled);
    Next openSheetSwitch(const QString &arg, const QString &file);
    void reopenCueSheet();
    // -TRACKS=: only those rows of the sheet stay checked.
    Next selectTracks();

    // The actions (CliActions.cpp).
    struct CheckedItem
    {
        int row = -1;
        QString input;
    };
    QList<CheckedItem> checkedItems() const;
    int itemCount() const;
    enum class RunKind { Convert, Script, JobList };
    int runConversion(RunKind kind);
    int reportCutShort(const RunOutcome &outcome, const QString &missingDir);
    void connectTerminalProgress(BatchDriver &driver, TerminalProgress &progress, int count);
    void connectJsonProgress(BatchDriver &driver, JsonProgress &json);
    int printCommands();
    int printRunCommands();
    int writeCueDump();
    int writeInfo();
    int saveErrorLog(int code);

    QString m_appDir;
    TAppParams m_params;
    TAppStrings m_strings;
    EncoderSettings m_settings;
    MainSettings m_main;
    FileListModel m_files;
    CueModel m_cueModel;
    TCUE m_cue;
    ErrorLog m_errors;
    bool m_isCue = false;
    bool m_print = false;
    int m_jobLimit = 1;
    EncoderSwitches m_encoderSwitches;
    bool m_jsonProgress = false; // -PROGRESS=JSON
    QString m_saveBat;
    QString m_saveJobs;
    QString m_tracksSwitch; // the -TRACKS= argument as given
    QList<int> m_tracks;    // its track numbers, ascending
    QString m_cueDump;
    QString m_info;
    QString m_errorLog;
    QStringList m_sheets; // every sheet given, in order
    // -PRUNE=: list or delete the outputs whose source is gone, of the folders given
    // (CliPrune.cpp).
    enum class Prune { None, List, Delete };
    Prune m_prune = Prune::None;
    QStringList m_folders; // every folder given, in order
    int runPrune();
    // Several sheets given: each becomes an album of the run (CliActions.cpp).
    void takeSheetsAsAlbums();
    // -RGALBUMGAIN= and -RGALBUMPEAK=: the album's figures a job list's line carries.
    std::optional<double> m_albumLufs;
    std::optional<double> m_albumPeakDbfs;
};
