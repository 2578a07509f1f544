#pragma once

#include "app/AppParams.h"
#include "app/RunParams.h"
#include "app/SettingsFile.h"
#include "cue/CUEFiles.h"
#include "cue/CueModel.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "profiles/ProfileList.h"
#include "run/BatchDriver.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class CuePage;
struct SheetReadChoices;
class EncoderPanel;
class FormCmdLine;
class FormAbout;
class FormCueTracks;
class FormErrors;
class FormFileInfo;
class FormOptions;
class FormProgress;
class PreviewPlayer;
class ListPresentation;
class ListView;
class QMenu;
class QSystemTrayIcon;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TVisualStyles;
struct CommandStates;

// The main window: the frame, start-up and shutdown (FormMain.cpp), the command set and its
// rules (FormMainCommands.cpp), the Files page (FormMainFiles.cpp) and the runs
// (FormMainRun.cpp). It owns every long-lived object of the program, the windows beside it
// too (made when first needed), and takes them with it when it is destroyed.
class FormMain : public QMainWindow, public TRunParamsHost
{
    Q_OBJECT
public:
    // `appDir` is the program's folder; `layout` says where lang/, data/, profiles/ and the
    // settings file are from there (all beside it in a portable folder); `arguments` are the
    // command line without the program path.
    FormMain(const QString &appDir, const QStringList &arguments,
             const AppLayout &layout = AppLayout(), QWidget *parent = nullptr);
    ~FormMain() override;

    // The program entry's step before the event loop: the automatic conversion when the
    // command line asked for it.
    void runAutoConvert();
    // True once the program has shut down (the entry then leaves or never enters its loop).
    bool hasEnded() const { return m_ended; }

    // The refresh pass of the command and panel rules; nothing while a run goes on.
    void InitControls();
    void DisableAll();
    void EnableAll();
    bool isCue() const;
    bool converting() const { return m_driver.state().Converting; }

    // The command-line host.
    void addFile(const QString &path) override;
    void loadFileList(const QString &path) override;
    void loadDefaultProfile() override;
    void loadProfile(const QString &path) override;
    // "Open with" from a file manager: a sheet opens on the CUE page, a folder is searched
    // (when dropped folders are taken), as a drop of the same path does.
    bool takeCueSheet(const QString &path) override;
    bool takeFolder(const QString &path) override;

    // Files dropped on the window (also the drop handler's work); nothing while a run goes
    // on or a sheet is being read.
    void dropPaths(const QStringList &paths);
    bool takesDrops() const;
    void OpenCue(const QString &fileName);

    // For the tests and the screenshot script.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QList<QAction *> actions() const { return m_actions.values(); }
    TAppParams &params() { return m_params; }
    TAppStrings &strings() { return m_strings; }
    FileListModel &files() { return m_files; }
    CueModel &cueModel() { return m_cueModel; }
    BatchDriver &driver() { return m_driver; }
    EncoderPanel *panel() const { return m_panel; }
    // The windows beside the main window are made when first needed (the start stays short);
    // until then they are hidden, as made windows are.
    FormProgress *progressWindow();
    FormErrors *errorsWindow();
    FormCmdLine *cmdLineWindow();
    FormFileInfo *fileInfoWindow();
    FormCueTracks *cueTracksWindow();
    CuePage *cuePage() const { return m_cuePage; }
    FormOptions *optionsWindow();
    FormAbout *aboutWindow();
    TVisualStyles &visualStyles() { return *m_styles; }
    // The language files, listed when first asked for: only the options window shows them.
    const TLangIniList &languages();
    // The options window's language box: the language of that display name, at once, in
    // every window.
    void cbLanguageChange(const QString &displayName);
    void setGridLines(bool on);
    PreviewPlayer &preview() { return *m_preview; }
    ListView *filesView() const { return m_lv; }
    QMenu *trayMenu() const { return m_popTi; }
    QTabWidget *pages() const { return m_pcMain; }
    MainSettings currentSettings() const;

Q_SIGNALS:
    // Shutdown has run (or was skipped after an unattended run): the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // FormMain.cpp: frame, start-up, settings, shutdown.
    void FormCreate(const QStringList &arguments, const AppLayout &layout);
    void applySavedStyle();
    void buildWidgets();
    void createTrayIcon();
    void setUpTimers();
    void restoreSession();
    // The images holding their sheet that the command line named (addFile keeps them).
    void openSheetImages();
    // An album row for a sheet given or dropped among others; how the library's sheets read.
    void addAlbum(const QString &sheet);
    SheetReadChoices sheetReadChoices() const;
    void LoadSettings();
    void applyMainSettings(const MainSettings &s);
    void SetLang();
    void shutDown(bool save);
    void ShowFFmpegNotFound();
    void keepOnScreen();
    void fitFirstWindow();

    // FormMainCommands.cpp: commands, menus, tool bar, tray and the rules.
    QAction *makeAction(const char *name, const QKeySequence &shortcut = {},
                        const QString &themeIcon = {}, const QString &ownIcon = {});
    void createActions();
    void createMenus();
    void createToolBar();
    void createPopups();
    void connectActions();
    void applyCommandStates(const CommandStates &s);
    void setCueChangesAllowed(bool on); // the CUE page and the track editor
    void setActionCaption(const char *name, const QString &text);
    // Every menu's entries get their Alt keys anew after a caption changed.
    void refreshMnemonics();
    void setMenuTitles();
    void actMinimizeToTrayExecute();
    void actShowHideMainWindowExecute();
    void openUrl(const QString &url);

    // FormMainFiles.cpp: the Files page and the list commands.
    void connectFilesPage();
    void actAddFilesExecute();
    void actAddFolderExecute();
    void addFolder(const QString &dir);
    void actExploreDirectoryExecute();
    void lvSelectItem();
    QString selectedDirectory() const;
    void actLoadProfileExecute();
    void actSaveProfileExecute();
    void applyEncoderDefaults(); // the encoder defaults; output and policy stay
    void actSetDefaultEncoderSettingsExecute();
    void actLoadSelectedProfileExecute(int index);
    void GetProfiles();
    void refreshCmdLine();
    void actShowCmdLineExecute();

    // FormMainOptions.cpp: languages, styles, the options and about windows.
    void PrepareLangIniList();
    void InitLang();
    void SetLangAll();
    void retranslateStatuses(const TAppStrings &before);
    void fitSidePanel();
    void connectOptions();
    void actShowOptionsExecute();

    // FormMainCue.cpp: the CUE page, the track editor, file information and the preview.
    void connectCuePage();
    void actOpenCueExecute();
    void lvCueSelectItem();
    void actEditCueTrackExecute();
    void actShowHideFileInfoExecute();
    void refreshFileInfo();
    void actPlayExecute();
    // The player ended with an error: the error log and the status line say why.
    void previewFailed(uint32_t exitCode, const QStringList &output);
    void ClosePreview();
    void previewCueNames();
    // Reads the open sheet again (in `encoding`, empty: detected); the user's edits stay.
    void reopenCueInEncoding(const QString &encoding);
    bool cueChangeable() const;
    void showCueReading();
    void actLoadFileListExecute();
    void actSaveFileListExecute();
    ListView *activeList() const; // the CUE track list on the CUE page, else the file list
    // The active list's selected row (the first one selected), or -1.
    int selectedRow() const;
    // The file of a row of the active list: a track's audio file or a file's full path.
    QString rowFile(int row) const;

    // FormMainRun.cpp: conversions and the script export.
    void connectDriver();
    ProgressSettings progressSettings() const; // the window's, or what it will be made with
    void actConvertExecute();
    void actSaveBATExecute();
    void actSaveJobsExecute();
    // FormMainOrphans.cpp: the outputs whose source is gone, shown, then deleted if wished.
    void actRemoveOrphansExecute();
    void runConversion(const ConversionRequest &request);

    QString m_appDir;
    TAppParams m_params;
    TAppStrings m_strings;
    TCUE m_cue;
    FileListModel m_files;
    CueModel m_cueModel;
    ErrorLog m_errors;
    BatchDriver m_driver;
    QVector<TProfileInfo> m_profiles;
    MainSettings m_main; // values of the settings file without a control of their own
    bool m_firstRun = true;
    bool m_firstWindowFitted = false;

    QTabWidget *m_pcMain = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_tsFiles = nullptr;
    ListView *m_lv = nullptr;
    ListPresentation *m_lvPresentation = nullptr;
    EncoderPanel *m_panel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_popLv = nullptr;
    QMenu *m_popTi = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolButton *> m_toolButtons; // by the name of their command
    QList<QAction *> m_filesOnlyPopupEntries;
    QList<QAction *> m_cueOnlyPopupEntries;
    QAction *m_popTiShowHide = nullptr;
    QAction *m_popTiExit = nullptr;

    FormProgress *m_formProgress = nullptr;
    ProgressSettings m_progressSettings; // the window's, until it is made
    FormErrors *m_formErrors = nullptr;
    FormCmdLine *m_formCmdLine = nullptr;
    FormAbout *m_formAbout = nullptr;
    FormOptions *m_formOptions = nullptr;
    TLangIniList m_langList;
    bool m_langListReady = false;
    std::unique_ptr<TVisualStyles> m_styles;
    FormFileInfo *m_formFileInfo = nullptr;
    FormCueTracks *m_formCueTracks = nullptr;
    CuePage *m_cuePage = nullptr;
    PreviewPlayer *m_preview = nullptr;

    QTimer m_scrollToTopTimer;           // the side panel goes to its top a moment later
    QTimer m_closeAfterPreviewTimer;     // closes again once the preview had its "q"
    QTimer m_commandRefreshTimer;        // the command rules after rows came or went
    QString m_dlgOpenDir;                // Add files; also LastDir of the settings file
    QString m_dlgSaveBatDir;             // the script export
    QString m_dlgListDir;                // list files
    QString m_dlgCueDir;                 // CUE sheets
    QString m_addFolderDir;              // Add folder, for this run of the program only
    QStringList m_sheetImages;           // command-line images holding their sheet, in order
    bool m_readingSheet = false;         // a sheet is being read (its probe lets events through)
    bool m_fileInfoToldNoFFmpeg = false; // since the file information window was opened
    bool m_closeDuringRun = false;
    bool m_shutDown = false;
    bool m_ended = false;
};
