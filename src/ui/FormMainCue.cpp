// The CUE page, the track editor, the file information window, the preview and the list
// files, as the main window drives them.
#include "ui/FormMain.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CueAudioFile.h"
#include "cue/CueNaming.h"
#include "engine/ErrorLog.h"
#include "engine/OutputInterpreter.h"
#include "input/ListFiles.h"
#include "mediainfo/Probe.h"
#include "preview/Preview.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormFileInfo.h"
#include "ui/ListView.h"
#include "ui/Look.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <functional>

// Reads CUE sheets into the track list and keeps the track editor, the file information window and
// the preview in step with the selected row. OpenCue and reopenCueInEncoding fill m_cueModel
// through m_cue; the signals wired here lead to the second of them and to lvCueSelectItem, which
// passes a new selection on to the windows that are visible. m_readingSheet is up while a sheet is
// read, and cueChangeable() tests it before another reading starts. Actions that serve both pages
// ask activeList(), selectedRow() and rowFile() for the list in front.
void FormMain::connectCuePage()
{
    connect(&m_cueModel, &CheckableRowsModel::checksChanged, this, &FormMain::InitControls);
    connect(m_cuePage, &CuePage::previewNamesClicked, this, &FormMain::previewCueNames);
    connect(m_cuePage, &CuePage::encodingChosen, this, &FormMain::reopenCueInEncoding);
    // A reading choice reads the sheet again; when that cannot be now, the box goes back
    // to how the sheet is read.
    const auto readingChoice = [this](const std::function<void()> &apply) {
        if (!cueChangeable()) {
            // Nothing has been applied yet, so drawing the stored choices again undoes the user's
            // click.
            showCueReading();
            return;
        }
        // The choice is stored before the reading: reopenCueInEncoding reads with m_cue and then
        // draws the boxes from m_main. With no sheet open it only draws them, and the choice waits
        // for the next OpenCue.
        apply();
        reopenCueInEncoding(m_cueModel.chosenEncoding());
    };
    connect(m_cuePage, &CuePage::pregapChosen, this, [this, readingChoice](bool append) {
        readingChoice([this, append] {
            // Two copies are kept in step: OpenCue starts from a new TCUE and fills it from
            // m_main, while a second reading of the open sheet uses m_cue as it stands. In m_main
            // the value 1 means drop, any other value append.
            m_main.CuePregap = append ? 0 : 1;
            m_cue.Pregap = append ? CuePregap::Append : CuePregap::Drop;
        });
    });
    connect(m_cuePage, &CuePage::hiddenTrackChosen, this, [this, readingChoice](bool on) {
        readingChoice([this, on] {
            m_main.CueHiddenTrack = on;
            m_cue.HiddenTrack = on;
        });
    });
    ListView *lvCue = m_cuePage->list();
    // The selection model belongs to the model the view has now. A later setModel() would give the
    // view a new one and leave this connection on the old, so the model must be set before this
    // runs.
    connect(lvCue->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FormMain::lvCueSelectItem);
    connect(lvCue, &ListView::userActed, this, &FormMain::InitControls);
    connect(lvCue, &QWidget::customContextMenuRequested, this, [this, lvCue](const QPoint &pos) {
        // A scroll area reports the position in the coordinates of its viewport, so the viewport
        // does the mapping, not the list itself.
        m_popLv->exec(lvCue->viewport()->mapToGlobal(pos));
    });
    connect(lvCue, &QAbstractItemView::doubleClicked, this, [this] {
        // The row comes from the selection, not from the clicked index; a double click that leaves
        // nothing selected opens nothing.
        if (m_cuePage->list()->selectedRow() >= 0) {
            cueTracksWindow()->GetInfoFromItem(m_cuePage->list()->selectedRow());
            cueTracksWindow()->show();
        }
    });
}

ListView *FormMain::activeList() const
{
    return isCue() ? m_cuePage->list() : m_lv;
}

int FormMain::selectedRow() const
{
    return activeList()->selectedRow();
}

// A track names its file in sub-item 5, a row of the Files page by its full path. The row is not
// checked here, so callers rule out a negative one first.
QString FormMain::rowFile(int row) const
{
    return isCue() ? m_cueModel.item(row).subItem(5) : m_files.fullPath(row);
}

bool FormMain::cueChangeable() const
{
    // Reading a sheet waits for its probe with the events flowing: another reading must not
    // start inside it, nor one during a run.
    return !m_readingSheet && !converting() && !m_shutDown;
}

void FormMain::showCueReading()
{
    m_cuePage->showReading(m_cueModel.chosenEncoding(), m_cueModel.usedEncoding(),
                           m_main.CuePregap != 1, m_main.CueHiddenTrack);
}

void FormMain::OpenCue(const QString &fileName)
{
    if (!cueChangeable())
        return;
    m_pcMain->setCurrentWidget(m_cuePage);
    {
        // The flag goes back to its former value at the end of this block, however it is left, so
        // showCueReading and InitControls below run with the reading over.
        const QScopedValueRollback reading(m_readingSheet, true);
        BusyCursor busy;
        // A new object drops what was left from the previous sheet, and the settings with it; that
        // is why they are all given again before openCue reads.
        m_cue = TCUE();
        m_cue.setFfmpegPath(GetFFmpegPath(m_params));
        m_cue.setMediaInfoLibrary(m_params.MediaInfoDll);
        m_cue.Pregap = m_main.CuePregap == 1 ? CuePregap::Drop : CuePregap::Append;
        m_cue.HiddenTrack = m_main.CueHiddenTrack;
        m_cue.HiddenTrackTitle = m_strings.Main.CueHiddenTrackTitle;
        m_cueModel.openCue(m_cue, fileName, m_appDir);
    }
    showCueReading();
    // Both dialogs follow the sheet that the model now names, so this has to come after the
    // reading.
    m_dlgCueDir = ExtractFileDir(m_cueModel.cueFile());
    m_dlgSaveBatDir = m_dlgCueDir;
    InitControls();
}

void FormMain::reopenCueInEncoding(const QString &encoding)
{
    if (m_cueModel.cueFile().isEmpty() || !cueChangeable()) {
        showCueReading();
        return;
    }
    ListView *lvCue = m_cuePage->list();
    // Remembered before the reading, which may replace the rows and lose the selection. If row 11
    // was selected and the sheet now gives 10 rows, qMin(11, 9) below selects row 9, the last.
    const int row = lvCue->selectedRow();
    {
        const QScopedValueRollback reading(m_readingSheet, true);
        BusyCursor busy;
        m_cue.HiddenTrackTitle = m_strings.Main.CueHiddenTrackTitle; // the language of now
        m_cueModel.reopenCue(m_cue, encoding);
    }
    showCueReading();
    // The rows changed in place keep their selection; the editor shows the new reading of
    // its track (the user's edits among it). Rows made anew get the selection back.
    if (lvCue->selectedRow() < 0 && row >= 0)
        lvCue->selectRow(qMin(row, m_cueModel.rowCount() - 1));
    else if (m_formCueTracks && m_formCueTracks->isVisible())
        m_formCueTracks->GetInfoFromItem(lvCue->selectedRow());
    InitControls();
}

void FormMain::actOpenCueExecute()
{
    // A FLAC image may hold its sheet itself.
    UserDialogs::FileDialog d =
        UserDialogs::ofType(m_dlgCueDir, m_strings.Main.dlgOpenCue_Filter, QStringLiteral("cue"));
    d.filter += QStringLiteral(";*.flac");
    const QString file = Dialogs().openFile(this, d);
    if (!file.isEmpty())
        OpenCue(file);
}

void FormMain::lvCueSelectItem()
{
    if (m_formCmdLine && m_formCmdLine->isVisible())
        refreshCmdLine();
    // Any change of the selection first clears the editor's fields.
    if (m_formCueTracks)
        m_formCueTracks->ClearTrackInfo();
    // After a deselection the row is negative: the editor stays cleared and the file information
    // keeps what it last showed.
    const int row = m_cuePage->list()->selectedRow();
    if (row >= 0) {
        if (m_formFileInfo && m_formFileInfo->isVisible())
            refreshFileInfo();
        if (m_formCueTracks && m_formCueTracks->isVisible())
            m_formCueTracks->GetInfoFromItem(row);
    }
    InitControls();
}

void FormMain::actEditCueTrackExecute()
{
    ListView *lvCue = m_cuePage->list();
    lvCue->selectFirstWhenNone();
    cueTracksWindow()->show();
    // If the first row was selected just above, lvCueSelectItem may have run while the editor was
    // still hidden, and it fills only a visible one. So the fields are filled here, after show().
    if (lvCue->selectedRow() >= 0)
        cueTracksWindow()->GetInfoFromItem(lvCue->selectedRow());
}

void FormMain::refreshFileInfo()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString ffmpeg = GetFFmpegPath(m_params);
    if (ffmpeg.isEmpty() || !FileExists(ffmpeg)) {
        // Once per opening of the window, not again with every row the user moves to.
        if (!m_fileInfoToldNoFFmpeg) {
            m_fileInfoToldNoFFmpeg = true;
            ShowFFmpegNotFound();
        }
        return;
    }
    // The probe runs before UpdateList is entered, and the busy cursor lasts until the function
    // returns.
    BusyCursor busy;
    fileInfoWindow()->UpdateList(GetVideoFileInfo(rowFile(row), ffmpeg, m_params.MediaInfoDll), 1,
                                 1);
}

void FormMain::actShowHideFileInfoExecute()
{
    // The flag has to be cleared before a row is selected below, because selecting runs
    // refreshFileInfo, which may report the missing program and set the flag again.
    fileInfoWindow()->setVisible(!fileInfoWindow()->isVisible());
    if (fileInfoWindow()->isVisible())
        m_fileInfoToldNoFFmpeg = false;
    // Something is selected; selecting refreshes a shown window by itself.
    if (activeList()->selectFirstWhenNone())
        return;
    // A row was selected already, so no selection signal came and the window must be filled from
    // here.
    if (fileInfoWindow()->isVisible())
        refreshFileInfo();
}

void FormMain::ClosePreview()
{
    m_preview->ClosePreview();
}

void FormMain::actPlayExecute()
{
    // The running preview is closed first, even if nothing can be played afterwards.
    ClosePreview();
    activeList()->selectFirstWhenNone();
    const int row = selectedRow();
    if (row < 0)
        return;
    // Stays empty on the Files page; on the CUE page it carries the selected track along with the
    // audio file.
    std::optional<TListItem> track;
    if (isCue())
        track = m_cueModel.item(row);
    const QString input = ExpandFileName(rowFile(row));
    const TEncodingParams ep =
        PreparePreview(m_panel->settings(), m_params, isCue(), m_strings.Main.Auto, input, track);
    // The probe lets events through: the program may have begun to end meanwhile, and then
    // no player is started.
    if (m_shutDown)
        return;
    // The path of the player comes out of PreparePreview, so it can be tested only now.
    if (ep.ffplay.isEmpty() || !FileExists(ep.ffplay)) {
        Dialogs().warning(this,
                          ExpandMessage(m_strings.Main.FFplayNotExists, Product::ArchiveName));
        return;
    }
    RunError error;
    if (!m_preview->play(ep.ffplay, FFplayArguments(ep, isCue()), &error))
        Dialogs().warning(this, ep.ffplay + QStringLiteral("\n\n") + error.message);
}

void FormMain::previewFailed(uint32_t exitCode, const QStringList &output)
{
    // The log gets the output whole; the lines to ignore are taken out of a copy. Of what remains
    // the last line is shown as the reason, and if nothing remains the exit code stands in for it.
    m_errors.addFailedJob(exitCode, output);
    QStringList lines = output;
    RemoveIgnoredLines(lines);
    const QString reason =
        lines.isEmpty() ? ErrorWithCode(m_strings.Main, exitCode) : lines.last().trimmed();
    statusBar()->showMessage(ExpandMessage(m_strings.Main.PreviewFailed, reason));
}

void FormMain::previewCueNames()
{
    const EncoderSettings s = m_panel->settings();
    const QString dir = s.OutDirIsInDir ? QString() : NormalizeDir(s.OutDir);
    const QString text = CueFileNamesPreview(m_cueModel, GetExt(s, true), dir, m_cuePage->mask());
    // The window lives on the stack and execModal returns before it is destroyed. The memo is its
    // child and goes with it, so neither needs a delete.
    QDialog window(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowStaysOnTopHint);
    window.setObjectName(QStringLiteral("winFileNames"));
    window.setWindowTitle(m_strings.Main.winFileNames);
    auto *memo = new QPlainTextEdit(&window);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(MemoFont());
    // replace() works in place, so it is given a copy of the constant text.
    memo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    window.resize(700, 400);
    Dialogs().execModal(&window);
}

void FormMain::actLoadFileListExecute()
{
    const QString file = Dialogs().openFile(
        this, UserDialogs::ofType(m_dlgListDir, m_strings.Main.dlgOpenFileList_Filter,
                                  QStringLiteral("lst")));
    if (file.isEmpty())
        return;
    // Kept only after a real choice, and shared with the save dialog, so both open in the folder
    // used last.
    m_dlgListDir = ExtractFileDir(file);
    LoadFileList(file, m_files);
    m_files.RenumLv();
    InitControls();
}

void FormMain::actSaveFileListExecute()
{
    const QString file = AskSaveFileName(
        this, UserDialogs::ofType(m_dlgListDir, m_strings.Main.dlgSaveFileList_Filter,
                                  QStringLiteral("lst")));
    if (file.isEmpty())
        return;
    m_dlgListDir = ExtractFileDir(file);
    // A library call may fail without setting errno, which would then still hold an older error.
    // Cleared first, it cannot blame this failure on an earlier one.
    errno = 0;
    if (!SaveFileList(file, m_files))
        Dialogs().warning(this, WriteFailureText(file, errno));
}
