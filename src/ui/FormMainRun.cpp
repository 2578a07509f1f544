// Conversion runs and the script export from the main window.
#include "ui/FormMain.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/QX_System.h"
#include "cue/CueAudioFile.h"
#include "run/RunProgress.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormErrors.h"
#include "ui/FormProgress.h"
#include "ui/UserDialogs.h"

#include <QFileInfo>

// Makes the window on first use. The early return also keeps the connections below from being made
// twice, which would deliver every driver signal twice.
FormProgress *FormMain::progressWindow()
{
    if (m_formProgress)
        return m_formProgress;
    m_formProgress = new FormProgress(m_params, m_strings, this);
    // The loaded settings are applied once; from here on the window holds the current values, and
    // progressSettings() asks it for them.
    m_formProgress->LoadSettings(m_progressSettings);
    BatchDriver *d = &m_driver;
    FormProgress *p = m_formProgress;
    connect(d, &BatchDriver::itemStarted, p, &FormProgress::itemStarted);
    connect(d, &BatchDriver::outputDecided, p, &FormProgress::outputDecided);
    connect(d, &BatchDriver::jobStarted, p, &FormProgress::jobStarted);
    connect(d, &BatchDriver::statusChanged, p, &FormProgress::statusChanged);
    connect(d, &BatchDriver::jobProgress, p, &FormProgress::jobProgress);
    // A lambda stands between the two because the signal carries strings the window has no use
    // for, while the window needs to know whether the run was aborted. That is read at the moment
    // the item ends.
    connect(d, &BatchDriver::itemFinished, p,
            [this](int no, const QString &, const QString &, const QString &, bool failed) {
                m_formProgress->itemFinished(no, failed, m_driver.abortControl().aborted());
            });
    connect(p, &FormProgress::appTitleChanged, this, &QWidget::setWindowTitle);
    // One signal with two meanings: during a run it asks the driver to abort and the window stays
    // open, afterwards it only hides the window. The button, the title bar's close box and Escape
    // after a run all come through here.
    connect(p, &FormProgress::abortClicked, this, [this] {
        if (converting()) {
            m_driver.abort();
            m_scrollToTopTimer.start();
        } else {
            m_scrollToTopTimer.start();
            m_formProgress->hide();
        }
    });
    return m_formProgress;
}

// Before the window exists the loaded settings are handed back unchanged, so a session without a
// run does not replace them with defaults.
ProgressSettings FormMain::progressSettings() const
{
    return m_formProgress ? m_formProgress->settings() : m_progressSettings;
}

// Meant to be called once, since a second call would double each connection. The signals about
// single items are not wired here but in progressWindow(), when their receiver is made.
void FormMain::connectDriver()
{
    BatchDriver *d = &m_driver;
    connect(d, &BatchDriver::runStarted, this, &FormMain::DisableAll);
    connect(d, &BatchDriver::ffmpegNotFound, this, &FormMain::ShowFFmpegNotFound);
    connect(d, &BatchDriver::progressWindowRequested, this, [this] {
        progressWindow()->show();
        progressWindow()->raise();
    });
    connect(d, &BatchDriver::audioFilesMissing, this,
            [this](const QStringList &files, const QStringList &candidates) {
                // One message for the sheet, not one FFmpeg error per track.
                Dialogs().warning(this, CueAudioNotFoundText(m_strings, files, candidates));
            });
    connect(d, &BatchDriver::cantCreateDirectory, this, [this](const QString &dir) {
        Dialogs().warning(this, ExpandMessage(m_strings.Main.CantCreateDirectory, dir));
    });
    // The window leaves its running state first, then takes the summary. The main title is reset
    // because progress texts were written to it through appTitleChanged. m_formProgress can be
    // used directly below, as progressWindow() has made it by then.
    connect(d, &BatchDriver::runEnded, this, [this](const RunOutcome &outcome) {
        progressWindow()->runEnded();
        progressWindow()->showSummary(outcome.summary);
        setWindowTitle(Product::NameAndVersion);
        EnableAll();
        if (m_formProgress->closeAfterConversion())
            m_formProgress->hide();
        m_scrollToTopTimer.start();
    });
    connect(d, &BatchDriver::errorsToShow, this, [this](const QString &caption, bool modal) {
        errorsWindow()->setWindowTitle(caption);
        if (modal)
            Dialogs().execModal(errorsWindow());
        else
            errorsWindow()->show();
    });
    connect(d, &BatchDriver::closeRequested, this, [this] {
        if (m_formProgress)
            m_formProgress->hide();
        close();
    });
    connect(d, &BatchDriver::powerOffRequested, this, [] { PowerOffComputer(); });
}

// The one way into the driver for conversions, script exports and job lists. The request says
// which of them it is; the steps before and after are the same for all.
void FormMain::runConversion(const ConversionRequest &request)
{
    if (converting())
        return;
    ClosePreview();
    const int checked = request.isCue ? m_cueModel.GetCheckedCount() : m_files.GetCheckedCount();
    // Nothing is read from the disk before the run: a file's length comes with its job, and
    // the overall share refines as the lengths arrive.
    progressWindow()->runStarted(
        checked, request.jobLimit,
        request.batMode ? QList<double>() : KnownItemSeconds(m_files, m_cueModel, request.isCue));
    // The progress window has to be reset before this call: the driver's signals fill the item
    // records that runStarted() clears.
    m_driver.run(request);
    // Tested only after run() has returned, so the driver is no longer at work when the program
    // shuts down. m_shutDown keeps a shutdown already done from being repeated.
    if (m_closeDuringRun && !m_shutDown) {
        // The window was closed during the run: the program ends now, saving nothing.
        shutDown(false);
    }
}

void FormMain::actConvertExecute()
{
    runConversion(MakeConversionRequest(m_panel->settings(), currentSettings(), isCue(),
                                        JobLimitFor(m_main.Jobs)));
}

void FormMain::actSaveBATExecute()
{
    // The platform's own dialect first; the other one by the dialog's filter.
    const QString sh = m_strings.Main.dlgSaveSH_Filter + QStringLiteral("|*.sh");
    const QString bat = m_strings.Main.dlgSaveBAT_Filter + QStringLiteral("|*.bat");
    // Decides both the order of the filters and the default suffix. Where Sh is the default, the
    // filter list begins with *.sh and the suffix is "sh"; otherwise both start with bat.
    const bool shFirst = BatchScript::platformDefault() == BatchScript::Sh;
    UserDialogs::FileDialog d;
    d.directory = m_dlgSaveBatDir;
    d.filter = shFirst ? sh + QLatin1Char('|') + bat : bat + QLatin1Char('|') + sh;
    d.defaultSuffix = shFirst ? QStringLiteral("sh") : QStringLiteral("bat");
    QString chosenFilter;
    QString file = Dialogs().saveFile(this, d, &chosenFilter);
    if (file.isEmpty())
        return;
    // Only a name without any suffix is completed: "convert" with the *.bat filter chosen becomes
    // a .bat file, while "convert.txt" is kept as typed. A filter text without "*.bat", an empty
    // one included, leads to "sh".
    if (QFileInfo(file).suffix().isEmpty()) {
        const bool batChosen = chosenFilter.contains(QLatin1String("*.bat"));
        file = WithDefaultSuffix(file, batChosen ? QStringLiteral("bat") : QStringLiteral("sh"));
    }
    // The same request as for a conversion, with the script's file name added.
    runConversion(MakeConversionRequest(m_panel->settings(), currentSettings(), isCue(),
                                        JobLimitFor(m_main.Jobs), file));
}

// Works like the script export and starts in the same folder, but has a single filter, so the
// suffix needs no look at the chosen one. The request takes no job limit.
void FormMain::actSaveJobsExecute()
{
    UserDialogs::FileDialog d;
    d.directory = m_dlgSaveBatDir;
    d.filter = m_strings.Main.dlgSaveJobs_Filter + QStringLiteral("|*.txt");
    d.defaultSuffix = QStringLiteral("txt");
    QString file = Dialogs().saveFile(this, d);
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file = WithDefaultSuffix(file, d.defaultSuffix);
    runConversion(MakeJobListRequest(m_panel->settings(), currentSettings(), isCue(), file));
}

void FormMain::runAutoConvert()
{
    // Does nothing unless the parameters ask for automatic conversion, nor once m_ended is set.
    if (!m_params.RunParams.bAutoConvert || m_ended)
        return;
    // The unattended run converts the checked items of the page the command line left open,
    // whatever the command's state: the Files page, or the CUE page of a sheet it named.
    actConvertExecute();
}
