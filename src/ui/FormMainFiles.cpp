// The Files page of the main window and the commands around the lists and profiles.
#include "ui/FormMain.h"

#include "app/SettingsFile.h"
#include "common/QX_FileSystem.h"
#include "cue/CUEFiles.h"
#include "cue/FolderAlbums.h"
#include "engine/EncodingParams.h"
#include "input/DroppedPaths.h"
#include "input/ListFiles.h"
#include "profiles/Profiles.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormCmdLine.h"
#include "ui/FormFileInfo.h"
#include "ui/ListView.h"
#include "ui/Look.h"
#include "ui/OpenLink.h"
#include "ui/ProfilePicker.h"
#include "ui/UpdatingControls.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTabWidget>
#include <QUrl>

#include <cerrno>
#include <utility>

// Fills the file list from dialogs, drops and the command line, and loads and saves encoder
// profiles. Sheets met on the command line may wait in m_sheetImages until openSheetImages()
// chooses between album rows, plain files and the CUE page; a drop is first turned into a plan and
// then carried out step by step. Rows added to or removed from either model start a zero timer
// that runs InitControls. Code that moves the profile picker itself holds an
// UpdatingControlsGuard, so that the handler connected here does not take the change for the
// user's.
void FormMain::connectFilesPage()
{
    connect(m_lv->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FormMain::lvSelectItem);
    connect(m_lv, &ListView::userActed, this, &FormMain::InitControls);
    connect(m_lv, &ListView::deleteRequested, this, [this] {
        // The rows stay as they are while a run is on.
        if (converting())
            return;
        const QList<int> rows = m_lv->selectedRows();
        // The selection moves to the place where the deleted rows began. If rows 4 and 5 of six
        // go, four rows are left and qMin(4, 3) selects row 3, the last. With nothing selected the
        // value is -1.
        const int next = rows.isEmpty() ? -1 : rows.first();
        const QSet<int> gone(rows.cbegin(), rows.cend());
        m_files.removeWhere([&gone](int row) { return gone.contains(row); });
        m_lv->selectRow(qMin(next, m_files.rowCount() - 1));
        InitControls();
    });
    connect(m_lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popLv->exec(m_lv->viewport()->mapToGlobal(pos)); });
    // The open dialog and the batch file dialog both follow the folder of the file added last.
    connect(&m_files, &FileListModel::fileAdded, this, [this](const QString &dir) {
        m_dlgOpenDir = dir;
        m_dlgSaveBatDir = dir;
    });
    connect(&m_files, &CheckableRowsModel::checksChanged, this, &FormMain::InitControls);
    // Rows added by the model itself (a folder, a list file, the command line) refresh the
    // commands once the adding is over, not once per row.
    m_commandRefreshTimer.setSingleShot(true);
    // A zero interval fires when control next gets back to the event loop, and start() on a
    // waiting timer only restarts it. So 500 rows inserted without the loop running in between
    // cost one InitControls.
    m_commandRefreshTimer.setInterval(0);
    connect(&m_commandRefreshTimer, &QTimer::timeout, this, &FormMain::InitControls);
    // The braced list needs one element type, hence the casts to the common base.
    for (auto *model : {static_cast<QAbstractItemModel *>(&m_files),
                        static_cast<QAbstractItemModel *>(&m_cueModel)}) {
        // QTimer::start has several overloads; this picks the one without arguments, and the row
        // numbers of the signal are dropped.
        connect(model, &QAbstractItemModel::rowsInserted, &m_commandRefreshTimer,
                qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::rowsRemoved, &m_commandRefreshTimer,
                qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::modelReset, &m_commandRefreshTimer,
                qOverload<>(&QTimer::start));
    }
    // Qt sends activated when the user picks an entry, even the one already shown, so picking the
    // same profile again loads it again.
    connect(m_panel->profilePicker(), &QComboBox::activated, this, [this](int index) {
        if (!IsUpdatingControls())
            actLoadSelectedProfileExecute(index);
    });
}

// The page in front decides. What runs on either page, such as the preview or the command line
// window, switches its source with the tab.
bool FormMain::isCue() const
{
    return m_pcMain->currentWidget() == m_cuePage;
}

void FormMain::addFile(const QString &path)
{
    // An image that holds its sheet opens on the CUE page once the command line is read.
    if (OpensAsEmbeddedSheet(path))
        m_sheetImages << path;
    else
        m_files.AddToList(path);
}

void FormMain::openSheetImages()
{
    // The unattended run converts the Files page: there the images stay files, as before.
    const QStringList images = std::exchange(m_sheetImages, {});
    // Cut where they lie, several sheets (or one the unattended run converts) are album rows.
    if (m_panel->splitImages() && (images.size() > 1 || m_params.RunParams.bAutoConvert)) {
        for (const QString &sheet : images)
            addAlbum(sheet);
        return;
    }
    // Reached with splitting off, or with a single sheet in an attended run. Of three images the
    // first two become files and the third opens on the CUE page; an unattended run makes files of
    // them all.
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (m_params.RunParams.bAutoConvert || i + 1 < images.size())
            m_files.AddToList(images.at(i));
        else
            OpenCue(images.at(i));
    }
}

void FormMain::loadFileList(const QString &path)
{
    LoadFileList(path, m_files);
}

void FormMain::actAddFilesExecute()
{
    UserDialogs::FileDialog d;
    d.directory = m_dlgOpenDir;
    d.filter = OpenDialogFilter(m_params.AcceptAllMediaFiles, m_strings);
    d.defaultSuffix = QStringLiteral("flac");
    const QStringList chosen = Dialogs().openFiles(this, d);
    m_files.addFiles(chosen);
    // A cancelled dialog gives an empty list, and the user stays on the page he was on.
    if (!chosen.isEmpty())
        m_pcMain->setCurrentWidget(m_tsFiles);
    InitControls();
}

// The pregap and hidden track choices come from m_main, where OpenCue takes them too, so album
// rows and the CUE page follow the same two settings.
SheetReadChoices FormMain::sheetReadChoices() const
{
    return {m_main.CuePregap, m_main.CueHiddenTrack, QString()};
}

// The pump lets the scan handle events, so the window stays alive during a long one. Numbering the
// rows is left to the callers, which do it once the folder is in.
void FormMain::addFolder(const QString &dir)
{
    BusyCursor busy;
    const auto pump = [] { QCoreApplication::processEvents(); };
    if (m_panel->splitImages())
        AddFolderWithAlbums(m_files, dir, sheetReadChoices(), pump);
    else
        m_files.addFolder(dir, pump);
}

void FormMain::addAlbum(const QString &sheet)
{
    AddSheetAlbum(m_files, sheet, sheetReadChoices());
}

bool FormMain::takeCueSheet(const QString &path)
{
    // Several sheets become album rows once the command line is read.
    if (m_panel->splitImages()) {
        // Made absolute now, as the sheet is opened only later, in openSheetImages().
        m_sheetImages << ExpandFileName(path);
        return true;
    }
    m_dlgSaveBatDir = ExtractFileDir(ExpandFileName(path));
    OpenCue(ExpandFileName(path));
    return true;
}

bool FormMain::takeFolder(const QString &path)
{
    // False tells the caller that the folder was not taken. The same setting decides about folders
    // in a drop.
    if (!m_params.DragAcceptDirectories)
        return false;
    m_addFolderDir = ExpandFileName(path);
    addFolder(m_addFolderDir);
    m_files.RenumLv();
    return true;
}

void FormMain::actAddFolderExecute()
{
    // The remembered folder may be unset or gone since; the dialog then starts in m_appDir.
    if (!DirExists(m_addFolderDir))
        m_addFolderDir = m_appDir;
    const QString chosen = Dialogs().browseForFolder(this, QString(), m_addFolderDir);
    if (chosen.isEmpty())
        return;
    m_addFolderDir = chosen;
    m_pcMain->setCurrentWidget(m_tsFiles);
    addFolder(chosen);
    m_files.RenumLv();
    InitControls();
}

// The three conditions are those of cueChangeable(), so a drop that is let in finds OpenCue ready
// for a sheet among its paths.
bool FormMain::takesDrops() const
{
    // A run reads the lists and the sheet as it goes, and opening a sheet waits for its probe
    // with the events flowing: a drop then would change what is being read.
    return !converting() && !m_readingSheet && !m_shutDown;
}

void FormMain::dropPaths(const QStringList &paths)
{
    if (!takesDrops())
        return;
    // Comes before the steps, since OpenCue brings its own page to the front; a drop whose last
    // step opens a sheet therefore ends on the CUE page.
    m_pcMain->setCurrentWidget(m_tsFiles);
    const QList<TDropAction> plan = PlanDroppedPaths(paths, m_params.DragAcceptDirectories, {},
                                                     OpensAsEmbeddedSheet, m_panel->splitImages());
    // Files dropped together go into the list together; the order of the plan is kept.
    QStringList pending;
    // With a plan of file A, file B, folder C and file D, A and B are added in one call when C
    // comes up, then C, and D by the flush after the loop.
    const auto flush = [&] {
        m_files.addFiles(pending);
        pending.clear();
    };
    for (const TDropAction &step : plan) {
        if (step.kind != TDropAction::AddFile)
            flush();
        switch (step.kind) {
        case TDropAction::LoadFileList:
            LoadFileList(step.path, m_files);
            break;
        case TDropAction::OpenCue:
            m_dlgSaveBatDir = ExtractFileDir(step.path);
            OpenCue(step.path);
            break;
        case TDropAction::AddFolder:
            m_addFolderDir = step.path;
            addFolder(step.path);
            break;
        case TDropAction::AddFile:
            pending << step.path;
            break;
        case TDropAction::AddAlbum:
            addAlbum(step.path);
            break;
        }
    }
    // Adds the files at the end of the plan, which no later step has flushed.
    flush();
    m_files.RenumLv();
    InitControls();
}

void FormMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Refused, the desktop shows no drop cursor.
    if (takesDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormMain::dragMoveEvent(QDragMoveEvent *event)
{
    // A run may have started since the drag came in.
    if (takesDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormMain::dropEvent(QDropEvent *event)
{
    // Asked once more, because a run may have started between the last move and the drop.
    if (!takesDrops()) {
        event->ignore();
        return;
    }
    QStringList paths;
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only local files have a path to add. Of two files and a web link dropped together, the two
    // files are left.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    dropPaths(paths);
}

QString FormMain::selectedDirectory() const
{
    const int row = selectedRow();
    // No selected row gives a null string; a selected row without a folder gives one that is empty
    // but not null, which the last line makes sure of. A caller can tell the two apart with
    // isNull().
    if (row < 0)
        return QString();
    const QString dir = isCue() ? ExtractFileDir(rowFile(row)) : m_files.rec(row).Directory;
    return dir.isNull() ? QStringLiteral("") : dir;
}

void FormMain::actExploreDirectoryExecute()
{
    const QString dir = selectedDirectory();
    if (!dir.isEmpty())
        OpenOrSay(this, QUrl::fromLocalFile(dir), m_strings);
}

void FormMain::lvSelectItem()
{
    if (m_formCmdLine && m_formCmdLine->isVisible())
        refreshCmdLine();
    // A hidden window is not refreshed, which spares a probe of the file at each move through the
    // list.
    if (m_formFileInfo && m_formFileInfo->isVisible())
        refreshFileInfo();
    InitControls();
}

void FormMain::refreshCmdLine()
{
    const EncoderSettings settings = m_panel->settings();
    // The selected item, else the placeholders. The command text never uses the input's
    // playing time, so nothing is probed for it.
    TEncodingParams ep;
    const int row = selectedRow();
    const QString input = row >= 0 ? rowFile(row) : QString();
    // A selected row whose path is empty is shown with the placeholder too.
    ep.fIn = input.isEmpty() ? CmdLineInputPlaceholder : input;
    ep.fOut = CmdLineOutputPlaceholder;
    // Only a selected track has an item to copy; otherwise ep.li stays as it was constructed.
    if (isCue() && row >= 0)
        ep.li = m_cueModel.item(row);
    // The command as a conversion of the checked items would run it.
    const int checked = isCue() ? m_cueModel.GetCheckedCount() : m_files.GetCheckedCount();
    GetEncodingParams(ep, settings,
                      MakeEncodingEnv(m_params, isCue(), m_strings.Main.Auto, 0,
                                      JobsSideBySide(JobLimitFor(m_main.Jobs), checked)));
    cmdLineWindow()->SetLang();
    cmdLineWindow()->setCommandText(
        CmdLineWindowText(ep.ffmpeg, ep.Params_OnePass, GetExt(settings, true)));
}

void FormMain::actShowCmdLineExecute()
{
    if (cmdLineWindow()->isVisible()) {
        cmdLineWindow()->hide();
        return;
    }
    // The text is made before the window shows, because a selection refreshes it only while it is
    // visible and it may be out of date by now.
    refreshCmdLine();
    cmdLineWindow()->show();
}

void FormMain::loadDefaultProfile()
{
    actSetDefaultEncoderSettingsExecute();
}

void FormMain::loadProfile(const QString &path)
{
    // The profile is read into a copy of the current settings, and the copy goes back only when
    // LoadProfile returns true. A failed reading leaves the panel as it was.
    EncoderSettings s = m_panel->settings();
    if (LoadProfile(path, s, m_strings.Main.Auto))
        m_panel->setSettings(s);
    InitControls();
}

void FormMain::actLoadProfileExecute()
{
    const QString file = Dialogs().openFile(
        this, UserDialogs::ofType(m_params.ProfilesDir, m_strings.Main.dlgOpenProfile_Filter,
                                  QStringLiteral("ini")));
    if (!file.isEmpty())
        loadProfile(file);
}

void FormMain::actSaveProfileExecute()
{
    UserDialogs::FileDialog d = UserDialogs::ofType(
        m_params.ProfilesDir, m_strings.Main.dlgSaveProfile_Filter, QStringLiteral("ini"));
    // The last session's file is the program's own: a click on it would overwrite it.
    d.hiddenNames << ExtractFileName(m_params.LastProfileFile);
    const QString file = AskSaveFileName(this, d);
    if (file.isEmpty())
        return;
    // Cleared so that the warning below cannot name an error left over from an earlier call.
    errno = 0;
    if (!SaveProfile(file, m_panel->settings())) {
        Dialogs().warning(this, WriteFailureText(file, errno));
        return;
    }
    // The picker lists the profiles folder, so a profile saved elsewhere leaves it alone. Letter
    // case is ignored in the comparison.
    if (ExtractFileDir(file).compare(NormalizeDir(m_params.ProfilesDir), Qt::CaseInsensitive) != 0)
        return;
    // The list is read again before the search, or a newly saved profile would not be found in it.
    GetProfiles();
    // Profiles follow the fixed entries of the picker: a match at k = 2 becomes FirstProfileEntry
    // + 2. Without a match entry 0 is selected.
    int index = 0;
    for (int k = 0; k < m_profiles.size(); ++k)
        if (m_profiles.at(k).ShortFileName.compare(ExtractFileName(file), Qt::CaseInsensitive) == 0)
            index = FirstProfileEntry + k;
    // The profile just saved already matches the panel, so showing its entry must not load it.
    UpdatingControlsGuard guard;
    m_panel->profilePicker()->setCurrentIndex(index);
}

// Changes the panel only; moving the picker and refreshing the commands is up to the caller.
void FormMain::applyEncoderDefaults()
{
    EncoderSettings s = m_panel->settings();
    SetDefaultParams(s, m_strings.Main.Auto);
    m_panel->setSettings(s);
}

void FormMain::actSetDefaultEncoderSettingsExecute()
{
    applyEncoderDefaults();
    {
        // The guard ends with this block, so InitControls runs after it is released.
        UpdatingControlsGuard guard;
        m_panel->profilePicker()->setCurrentIndex(DefaultSettingsEntry);
    }
    InitControls();
}

void FormMain::actLoadSelectedProfileExecute(int index)
{
    const TProfileChoice choice =
        ProfileChoiceFor(index, m_profiles, m_params.ProfilesDir, m_params.LastProfileFile);
    switch (choice.Action) {
    // Both cases carry the file in choice.Path and differ only in which file that is.
    case TProfileChoice::LoadLastSession:
    case TProfileChoice::LoadFile:
        loadProfile(choice.Path);
        break;
    case TProfileChoice::ApplyDefaults:
        actSetDefaultEncoderSettingsExecute();
        break;
    case TProfileChoice::Nothing:
        break;
    }
}

void FormMain::GetProfiles()
{
    // The leading colons call the free function; without them the name would mean this method. The
    // picker's index is later looked up in m_profiles, so the list and the entries are always
    // renewed together here.
    m_profiles =
        ::GetProfiles(m_params.ProfilesDir, m_params.LastProfileFile, m_params.ShippedProfilesDir);
    // Filling the picker moves its current entry, which must not count as the user choosing a
    // profile.
    UpdatingControlsGuard guard;
    m_panel->profilePicker()->setEntries(
        ProfilePickerTexts(m_profiles, m_strings.Main.cbProfile_TheLastSessionSettings,
                           m_strings.Main.cbProfile_DefaultSettings));
}
