// The main window's languages, visual styles, options and about windows.
#include "ui/FormMain.h"

#include "common/IniFile.h"
#include "common/QX_FileSystem.h"
#include "ui/AccessibleNames.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"
#include "ui/StatusTranslation.h"
#include "ui/VisualStyles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QSplitter>

void FormMain::PrepareLangIniList()
{
    m_langList = TLangIniList();
    m_langList.AddIniFilesFromDir(m_params.LangDir, QStringLiteral("ini"));
    m_langListReady = true;
}

const TLangIniList &FormMain::languages()
{
    if (!m_langListReady)
        PrepareLangIniList();
    return m_langList;
}

void FormMain::InitLang()
{
    if (!m_firstRun) {
        const IniFile ini(m_params.IniName);
        m_params.LanguageIni =
            ini.readString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
        m_strings.LoadFromFile(m_params.LangDir + PathDelim + m_params.LanguageIni);
        return;
    }
    // A first start speaks the language of the user's locale when a file for it exists.
    const QString file = LanguageFileForLocale(QLocale());
    const QString path = m_params.LangDir + PathDelim + file;
    if (FileExists(path))
        m_params.LanguageIni = file;
    m_strings.LoadFromFile(path);
}

void FormMain::SetLangAll()
{
    SetLang();
    if (m_formProgress)
        m_formProgress->SetLang();
    // The windows made so far; the others read the table when they are made.
    if (m_formAbout)
        m_formAbout->SetLang();
    if (m_formErrors)
        m_formErrors->SetLang();
    if (m_formFileInfo)
        m_formFileInfo->SetLang();
    if (m_formCmdLine)
        m_formCmdLine->SetLang();
    if (m_formCueTracks)
        m_formCueTracks->SetLang();
    if (m_formOptions)
        m_formOptions->SetLang();
    fitSidePanel();
    NameInputsByTheirLabels(this);
    for (QWidget *w : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        NameInputsByTheirLabels(w);
}

void FormMain::fitSidePanel()
{
    // Longer labels need a wider side panel, but the splitter keeps its widths until the window
    // is resized, which would cut the panel's right edge off; the list gives way instead. A
    // window not shown yet gets its widths from the panel's minimum when it is laid out.
    if (!isVisible())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the new labels' sizes
    const int need = m_panel->minimumSizeHint().width();
    QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2 || sizes[1] >= need || sizes[0] + sizes[1] <= need)
        return;
    sizes[0] -= need - sizes[1];
    sizes[1] = need;
    m_splitter->setSizes(sizes);
}

void FormMain::cbLanguageChange(const QString &displayName)
{
    const TLangIniListItem *item = languages().GetItemByDisplayName(displayName);
    if (!item)
        return;
    m_params.LanguageIni = ExtractFileName(item->FileName);
    const TAppStrings before = m_strings;
    m_strings.SetEN();
    m_strings.LoadFromFile(item->FileName);
    retranslateStatuses(before);
    SetLangAll();
    // The language box shows the language however it was chosen.
    if (m_formOptions)
        m_formOptions->selectLanguage(m_langList.indexOf(item));
    InitControls();
}

void FormMain::retranslateStatuses(const TAppStrings &before)
{
    const StatusTranslation translated(before, m_strings);
    for (int row = 0; row < m_files.rowCount(); ++row)
        m_files.setStatus(row, translated(m_files.rec(row).Status));
    for (int row = 0; row < m_cueModel.rowCount(); ++row)
        if (!m_cueModel.status(row).isEmpty())
            m_cueModel.setStatus(row, translated(m_cueModel.status(row)));
    if (m_formProgress)
        m_formProgress->retranslateStatuses(translated);
    // The title the reading gave a hidden track is the table's, too.
    m_cue.HiddenTrackTitle = m_strings.Main.CueHiddenTrackTitle;
    m_cueModel.retitleHiddenTrack(m_strings.Main.CueHiddenTrackTitle);
}

void FormMain::setGridLines(bool on)
{
    m_lv->setGridLines(on);
    m_cuePage->setGridLines(on);
}

void FormMain::actShowOptionsExecute()
{
    FormOptions *options = optionsWindow();
    options->InitControls(m_lv->gridLines(), m_main.Jobs);
    options->show();
    options->raise();
    options->activateWindow();
}

void FormMain::connectOptions()
{
    connect(m_formOptions, &FormOptions::languageChosen, this, &FormMain::cbLanguageChange);
    connect(m_formOptions, &FormOptions::gridLinesChosen, this, &FormMain::setGridLines);
    connect(m_formOptions, &FormOptions::styleChosen, this,
            [this](const QString &name) { m_styles->SetStyle(name, this); });
    connect(m_formOptions, &FormOptions::jobsChosen, this,
            [this](int jobs) { m_main.Jobs = jobs; });
    connect(m_formOptions, &FormOptions::activated, this,
            [this] { m_formOptions->InitControls(m_lv->gridLines(), m_main.Jobs); });
}
