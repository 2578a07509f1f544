// The main window's frame: its widgets, the start-up sequence, the settings file and the
// shutdown path.
#include "ui/FormMain.h"

#include "common/IniFile.h"
#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CueNaming.h"
#include "preview/Preview.h"
#include "profiles/Profiles.h"
#include "ui/AccessibleNames.h"
#include "ui/CollapsiblePanel.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/Icons.h"
#include "ui/ListView.h"
#include "ui/ProfilePicker.h"
#include "ui/UpdatingControls.h"
#include "ui/UserDialogs.h"
#include "ui/VisualStyles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

// Sets up the main window, restores the last session and takes everything down at the end. The
// constructor hands over to FormCreate, which picks the style, builds and connects the widgets,
// then lays state on in layers: encoder defaults, last profile, settings file, command line.
// currentSettings and applyMainSettings are a pair that carry values from the controls into a
// MainSettings and back; loading starts from the first, and saving writes what it returns. A close
// request passes through closeEvent, which may put it off, let a run finish or call shutDown.
FormMain::FormMain(const QString &appDir, const QStringList &arguments, const AppLayout &layout,
                   QWidget *parent)
    : QMainWindow(parent), m_appDir(NormalizeDir(appDir)),
      m_driver(m_params, m_strings, &m_files, &m_cueModel, &m_errors)
{
    FormCreate(arguments, layout);
}

FormMain::~FormMain()
{
    // The pages and the windows beside this one show the models, strings and settings held
    // as members, which go before QWidget deletes the children; so these go first. The
    // player's child ends with it; the driver ends its jobs as a member.
    delete m_preview;
    // Direct children only: a dialog inside another dialog goes with its parent and would
    // otherwise be deleted twice. findChildren returns a list of its own, so the deletions do not
    // disturb the loop.
    qDeleteAll(findChildren<QDialog *>(Qt::FindDirectChildrenOnly));
    // takeCentralWidget passes ownership of the splitter to the caller; deleting it takes the
    // tabs, both pages and the encoder panel along.
    delete takeCentralWidget();
}

void FormMain::buildWidgets()
{
    m_pcMain = new QTabWidget;
    m_pcMain->setObjectName(QStringLiteral("pcMain"));
    m_tsFiles = new QWidget;
    m_tsFiles->setObjectName(QStringLiteral("tsFiles"));
    m_lv = new ListView(m_tsFiles);
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lvPresentation = new ListPresentation(this);
    m_lvPresentation->setSourceModel(&m_files);
    m_lvPresentation->setBold(FileListModel::ColFile);
    m_lvPresentation->setAlignment(FileListModel::ColSize, Qt::AlignRight);
    m_lvPresentation->setAlignment(FileListModel::ColStatus, Qt::AlignHCenter);
    m_lv->setModel(m_lvPresentation);
    m_lv->setColumnFit({FileListModel::ColNo, FileListModel::ColSize, FileListModel::ColStatus},
                       {FileListModel::ColDirectory});
    m_lv->setMiddleElided({FileListModel::ColDirectory});
    auto *filesLayout = new QVBoxLayout(m_tsFiles);
    filesLayout->setContentsMargins(2, 2, 2, 2);
    filesLayout->addWidget(m_lv);
    m_pcMain->addTab(m_tsFiles, QString());
    m_cuePage = new CuePage(m_cueModel, m_strings);
    m_pcMain->addTab(m_cuePage, QString());

    m_panel = new EncoderPanel(m_params, m_appDir);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->addWidget(m_pcMain);
    m_splitter->addWidget(m_panel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    m_splitter->setSizes({640, 270});
    setCentralWidget(m_splitter);

    // The columns' widths of a first start; a settings file replaces them.
    const MainSettings fresh;
    for (int i = 0; i < int(fresh.lvColumn.size()); ++i)
        m_lv->header()->resizeSection(i, fresh.lvColumn[size_t(i)]);
    m_cuePage->setColumnWidths(QList<int>(fresh.lvCueColumn.cbegin(), fresh.lvCueColumn.cend()));
}

void FormMain::FormCreate(const QStringList &arguments, const AppLayout &layout)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(AppIcon());
    setMinimumSize(600, 400);
    resize(1024, 640); // a first start; fitFirstWindow may make it taller
    setAcceptDrops(true);

    InitAppParams(m_params, DecideAppFolders(m_appDir, layout));
    m_main.StyleName = QStringLiteral("Windows");
    m_strings.SetEN();
    m_files.setStrings(&m_strings);
    m_cueModel.setStrings(&m_strings);
    setWindowTitle(Product::NameAndVersion);

    applySavedStyle();
    buildWidgets();
    createActions();
    createMenus();
    createToolBar();
    createPopups();
    connectActions();
    createTrayIcon();
    m_preview = new PreviewPlayer(this);
    connect(m_preview, &PreviewPlayer::failed, this, &FormMain::previewFailed);
    qApp->installEventFilter(new AccessibleNamer(this));
    connectDriver();
    connectCuePage();
    setUpTimers();

    restoreSession();
    ParseRunParams(arguments, m_params, *this);
    openSheetImages();
    m_panel->group()->scrollToTop();
    InitControls();
}

// Reads the one value StyleName straight from the file, because LoadSettings starts from the
// controls' values and no control exists yet.
void FormMain::applySavedStyle()
{
    // The saved style is applied before any widget exists: switching it later would polish
    // every widget a second time, the costliest step of the start.
    m_styles = std::make_unique<TVisualStyles>(m_params.StylesDir);
    const QString saved =
        FileExists(m_params.IniName)
            ? IniFile(m_params.IniName)
                  .readString(QStringLiteral("MAIN"), QStringLiteral("StyleName"), QString())
            : QString();
    // An index below 0 means that the style list does not know the name; the start then falls back
    // to the Windows style.
    if (m_styles->GetStyleIndex(saved) >= 0)
        m_styles->SetStyle(saved);
    else
        m_styles->SetWindowsStyle();
    // This window existed before the look was chosen and, not shown yet, missed the news of
    // the new palette: every child put into it would take the old palette and then the new one
    // again at the first show, two palette changes for each of a hundred widgets.
    setPalette(QPalette());
}

void FormMain::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(AppIcon(), this);
    m_trayIcon->setToolTip(Product::Name);
    m_trayIcon->setContextMenu(m_popTi);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger && !isVisible())
                    actShowHideMainWindowExecute();
            });
}

void FormMain::setUpTimers()
{
    // Starting a running QTimer restarts it, so several show events within 50 ms end in one
    // scroll.
    m_scrollToTopTimer.setInterval(50);
    m_scrollToTopTimer.setSingleShot(true);
    connect(&m_scrollToTopTimer, &QTimer::timeout, this,
            [this] { m_panel->group()->scrollToTop(); });
    m_closeAfterPreviewTimer.setInterval(200);
    m_closeAfterPreviewTimer.setSingleShot(true);
    connect(&m_closeAfterPreviewTimer, &QTimer::timeout, this, [this] {
        // forget comes before close because closeEvent asks isPlaying again; a preview still
        // counted as playing would put the close off for another 200 ms.
        m_preview->forget();
        close();
    });
}

// Later steps override earlier ones. The last profile replaces encoder defaults, then the settings
// file replaces the output folder, the policies and ReplayGain through applyMainSettings, so these
// five come from the settings file even when the profile holds others.
void FormMain::restoreSession()
{
    // The last session's profile, then the settings file; the command line comes after.
    m_firstRun = CheckIniFile(m_params);
    InitLang();
    m_panel->PrepareControls(m_strings);
    applyEncoderDefaults();
    m_cuePage->setMasks(LoadCueFileMasks(m_params.CueFileMaskFile));
    // All four folders start at the program's own; of these, applyMainSettings replaces only
    // m_dlgOpenDir, from LastDir.
    m_dlgOpenDir = m_appDir;
    m_dlgSaveBatDir = m_appDir;
    m_dlgListDir = m_appDir;
    m_dlgCueDir = m_appDir;

    // A read-only medium does not stop start-up; the save at the end says what it could not
    // write.
    QDir().mkpath(m_params.ProfilesDir);
    if (FileExists(m_params.LastProfileFile))
        loadProfile(m_params.LastProfileFile);

    LoadSettings();
    SetLangAll();
    InitControls();
    GetProfiles();
    // applySavedStyle has normally set this style already. Comparing the names, without regard to
    // case, spares a second polish of every widget now that they exist.
    if (!m_main.StyleName.isEmpty() &&
        m_main.StyleName.compare(m_styles->ActiveStyle().Name, Qt::CaseInsensitive) != 0)
        m_styles->SetStyle(m_main.StyleName, this);
}

// This getter and those below make their window on the first call, as a child of this one, and
// return the same window from then on. Code that must not create a window tests the member pointer
// instead.
FormErrors *FormMain::errorsWindow()
{
    if (!m_formErrors)
        m_formErrors = new FormErrors(m_errors, m_strings, m_appDir, this);
    return m_formErrors;
}

FormCmdLine *FormMain::cmdLineWindow()
{
    if (!m_formCmdLine)
        m_formCmdLine = new FormCmdLine(m_strings, this);
    return m_formCmdLine;
}

FormFileInfo *FormMain::fileInfoWindow()
{
    if (!m_formFileInfo)
        m_formFileInfo = new FormFileInfo(m_params, m_strings, this);
    return m_formFileInfo;
}

FormCueTracks *FormMain::cueTracksWindow()
{
    if (!m_formCueTracks) {
        m_formCueTracks = new FormCueTracks(m_cueModel, *m_cuePage->list(), m_strings, this);
        // A window first made while a run goes on starts with changes barred.
        m_formCueTracks->setChangesAllowed(!converting());
    }
    return m_formCueTracks;
}

FormAbout *FormMain::aboutWindow()
{
    if (!m_formAbout)
        m_formAbout = new FormAbout(m_strings, this);
    return m_formAbout;
}

FormOptions *FormMain::optionsWindow()
{
    if (!m_formOptions) {
        m_formOptions = new FormOptions(m_strings, this);
        // The boxes are filled before connectOptions, so filling them cannot set off the handlers
        // connected there.
        m_formOptions->InitCbLanguage(&languages(), DirExists(m_params.LangDir),
                                      m_params.LanguageIni);
        m_formOptions->InitCbVisualStyles(m_styles.get(), DirExists(m_params.StylesDir));
        connectOptions();
    }
    return m_formOptions;
}

MainSettings FormMain::currentSettings() const
{
    MainSettings s = m_main;
    s.takeFrom(m_params);
    StoreMainChoices(s, m_panel->settings());
    s.TagAll = m_panel->tagAll();
    s.CoverMaxSize = m_panel->coverMaxSize();
    s.KeepFolders = m_panel->keepFolders();
    s.CopyExtras = m_panel->copyExtras();
    s.SplitImages = m_panel->splitImages();
    s.cpOutputCollapsed = m_panel->panel(EncoderPanel::OutputPanel)->isCollapsed();
    s.cpProfileCollapsed = m_panel->panel(EncoderPanel::ProfilePanel)->isCollapsed();
    s.cpAudioCollapsed = m_panel->panel(EncoderPanel::AudioPanel)->isCollapsed();
    s.cpAdditionalCollapsed = m_panel->panel(EncoderPanel::AdditionalPanel)->isCollapsed();
    s.Maximized = isMaximized();
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    s.Left = normal.x();
    s.Top = normal.y();
    s.Width = normal.width();
    s.Height = normal.height();
    for (int i = 0; i < 5; ++i)
        s.lvColumn[size_t(i)] = m_lv->header()->sectionSize(i);
    const QList<int> cueWidths = m_cuePage->columnWidths();
    for (int i = 0; i < int(s.lvCueColumn.size()) && i < cueWidths.size(); ++i)
        s.lvCueColumn[size_t(i)] = cueWidths.at(i);
    s.CueFileMask = m_cuePage->mask();
    s.CueSaveM3u = m_cuePage->saveM3u();
    s.GridLines = m_lv->gridLines();
    s.LastDir = m_dlgOpenDir;
    s.Progress = progressSettings();
    s.StyleName = m_styles ? m_styles->ActiveStyle().Name : m_main.StyleName;
    return s;
}

void FormMain::LoadSettings()
{
    // Every read defaults to what the controls hold now.
    MainSettings s = currentSettings();
    const QSize screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry().size()
                             : QSize(1920, 1080);
    if (LoadSettingsFromIni(m_params, screen, m_strings, s))
        applyMainSettings(s);
    // Read apart from the main settings, because the progress window may not exist yet: the values
    // wait in m_progressSettings, and a window already made takes them at once.
    ProgressSettings progress = progressSettings();
    if (LoadProgressSettingsFromIni(m_params, progress)) {
        progress.Width = qMax(FormProgress::MinimumWidth, progress.Width); // as the window takes it
        m_progressSettings = progress;
        if (m_formProgress)
            m_formProgress->LoadSettings(progress);
    }
}

void FormMain::applyMainSettings(const MainSettings &s)
{
    m_main = s;
    s.applyTo(m_params);
    m_files.setAcceptAllMediaFiles(m_params.AcceptAllMediaFiles);
    EncoderSettings enc = m_panel->settings();
    TakeMainChoices(enc, s);
    m_panel->setSettings(enc);
    m_panel->setTagAll(s.TagAll);
    m_panel->setCoverMaxSize(s.CoverMaxSize);
    m_panel->setKeepFolders(s.KeepFolders);
    m_panel->setCopyExtras(s.CopyExtras);
    m_panel->setSplitImages(s.SplitImages);
    m_panel->panel(EncoderPanel::OutputPanel)->setCollapsed(s.cpOutputCollapsed);
    m_panel->panel(EncoderPanel::ProfilePanel)->setCollapsed(s.cpProfileCollapsed);
    m_panel->panel(EncoderPanel::AudioPanel)->setCollapsed(s.cpAudioCollapsed);
    m_panel->panel(EncoderPanel::AdditionalPanel)->setCollapsed(s.cpAdditionalCollapsed);
    setGeometry(s.Left, s.Top, s.Width, s.Height);
    keepOnScreen();
    for (int i = 0; i < 5; ++i)
        m_lv->header()->resizeSection(i, s.lvColumn[size_t(i)]);
    m_cuePage->setColumnWidths(QList<int>(s.lvCueColumn.cbegin(), s.lvCueColumn.cend()));
    m_cuePage->setMask(s.CueFileMask);
    m_cuePage->setSaveM3u(s.CueSaveM3u);
    m_cuePage->setPregapAppended(s.CuePregap != 1);
    m_cuePage->setHiddenTrack(s.CueHiddenTrack);
    setGridLines(s.GridLines);
    m_dlgOpenDir = s.LastDir;
    if (s.Maximized)
        showMaximized();
}

void FormMain::keepOnScreen()
{
    // A window restored off every screen (a monitor that is gone) comes back onto one.
    const QRect frame = frameGeometry().isValid() ? frameGeometry() : geometry();
    // The frame is shrunk by 20 pixels on each side, so a thin strip does not count as visible.
    // With the screen starting at x = 0, a frame from -900 to 17 shrinks to -880 to -3 and is
    // moved, while one reaching 27 still touches at 7 and stays.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame.adjusted(20, 20, -20, -20)))
            return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(qMin(width(), avail.width()), qMin(height(), avail.height()));
        move(avail.topLeft());
    }
}

void FormMain::fitFirstWindow()
{
    // A first start has no size of its own: the window grows (as far as the screen lets it)
    // until the side panel's open panels show without scrolling.
    PanelGroup *group = m_panel->group();
    const int missing = group->widget()->sizeHint().height() - group->viewport()->height();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (missing <= 0 || !screen)
        return;
    const int frame = frameGeometry().height() - geometry().height();
    const QRect avail = screen->availableGeometry();
    const int h = qMin(height() + missing, avail.height() - frame);
    if (h <= height())
        return;
    resize(width(), h);
    if (frameGeometry().bottom() > avail.bottom())
        move(x(), qMax(avail.top(), avail.bottom() - frameGeometry().height()));
}

void FormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstRun && !m_firstWindowFitted) {
        m_firstWindowFitted = true;
        fitFirstWindow();
    }
    m_scrollToTopTimer.start();
    InitControls();
}

void FormMain::ShowFFmpegNotFound()
{
    Dialogs().warning(this, FFmpegNotFoundText(m_strings));
}

void FormMain::closeEvent(QCloseEvent *event)
{
    // shutDown only hides the window; a later close finds the flag and passes without saving
    // again.
    if (m_shutDown) {
        event->accept();
        return;
    }
    if (converting()) {
        // The run goes on to its end; then the program ends without saving anything.
        m_closeDuringRun = true;
        event->accept();
        return;
    }
    if (m_preview->isPlaying()) {
        // The player gets its "q"; the window closes again a moment later.
        ClosePreview();
        m_closeAfterPreviewTimer.start();
        event->ignore();
        return;
    }
    // With bAutoClose neither settings nor profile are written, but the rest of shutDown still
    // runs.
    shutDown(!m_params.RunParams.bAutoClose);
    event->accept();
}

void FormMain::shutDown(bool save)
{
    if (m_shutDown)
        return;
    // Set before any work, so that a close arriving while the warning below is open does not start
    // a second shutdown.
    m_shutDown = true;
    QStringList unsaved;
    if (save && !SaveSettingsToIni(m_params, currentSettings(), true))
        unsaved << QDir::toNativeSeparators(m_params.IniName);
    if (FileExists(m_params.BatPreview))
        ForceDeleteFile(m_params.BatPreview);
    if (save && !SaveProfile(m_params.LastProfileFile, m_panel->settings()))
        unsaved << QDir::toNativeSeparators(m_params.LastProfileFile);
    // Said once, for every file that could not be written: a session's changes are never lost
    // in silence.
    if (!unsaved.isEmpty())
        Dialogs().warning(
            this, ExpandMessage(m_strings.Main.SettingsNotSaved, unsaved.join(QLatin1Char('\n'))));
    m_trayIcon->hide();
    // The pointers are tested rather than the getters called, which would create each missing
    // window only to hide it.
    for (QWidget *w :
         {static_cast<QWidget *>(m_formProgress), static_cast<QWidget *>(m_formErrors),
          static_cast<QWidget *>(m_formCmdLine), static_cast<QWidget *>(m_formFileInfo),
          static_cast<QWidget *>(m_formCueTracks), static_cast<QWidget *>(m_formOptions),
          static_cast<QWidget *>(m_formAbout)})
        if (w)
            w->hide();
    hide();
    // Set before the signal, so that a receiver asking hasEnded already gets true.
    m_ended = true;
    Q_EMIT programEnded();
}
