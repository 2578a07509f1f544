/*
 * Shows a batch run as it goes on: one item in detail, an overall bar, a line per running job and
 * a summary at the end. Each signal about an item is first stored in m_items under the item's
 * number, and the fields are touched only when that item is the shown one, so setShown() can
 * switch items from the stored data. runStarted() must come before a run's item signals because it
 * clears those records; runEnded() and then showSummary() finish the run. The window stops nothing
 * itself: it emits abortClicked and leaves the decision to the receiver.
 */
#include "ui/FormProgress.h"

#include "app/AppParams.h"
#include "common/Product.h"
#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "lang/AppStrings.h"
#include "ui/ElidedLabel.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/StatusTranslation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns the widget with its own type, so making, naming and storing it fit in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Changes a copy of the bar's palette and sets it back, leaving the other colours alone.
void setBarColor(QProgressBar *bar, const QColor &color)
{
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, color);
    bar->setPalette(p);
}

} // namespace

// Combines position and duration when both are known. A duration of 0 or a negative position falls
// back to the view's ready label; position 0 with a duration of 180 gives "00:00:00 / " and the
// text for 180 seconds.
QString ProgressTimeLabel(const ProgressView &view, int durationSec)
{
    if (durationSec <= 0 || view.position < 0)
        return view.timeLabel;
    // "00:00:00" for the start itself, which SecToTimeText leaves empty.
    const QString at =
        view.position > 0 ? SecToTimeText(view.position) : QStringLiteral("00:00:00");
    return at + QStringLiteral(" / ") + SecToTimeText(durationSec);
}

FormProgress::FormProgress(const TAppParams &params, const TAppStrings &strings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_params(params), m_strings(strings)
{
    setObjectName(QStringLiteral("FormProgress"));
    setWindowIcon(AppIcon());
    setModal(false);

    // The builders make their widgets without a parent. Adding their layouts here hands the
    // widgets to the dialog, which then owns and deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildItemFields());
    layout->addLayout(buildFileBar());
    layout->addWidget(buildJobsBox());
    m_lblSummary = named(new QLabel, "lblSummary");
    // Plain text, so that characters such as "<" in the summary are shown and not read as markup.
    m_lblSummary->setTextFormat(Qt::PlainText);
    m_lblSummary->setWordWrap(true);
    m_lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblSummary->hide();
    layout->addWidget(m_lblSummary);
    layout->addStretch(1);
    layout->addLayout(buildButtonRow());

    setMinimumWidth(MinimumWidth);
    resize(MinimumWidth, 199);
    // Needs all labels and buttons to exist, and must precede fitHeight(), which measures the
    // layout with its texts.
    SetLang();
    fitHeight();
}

QGridLayout *FormProgress::buildItemFields()
{
    // The order counts: SetLang() fills m_desc by the same index, and the grid below places the
    // captions by it.
    const char *const descNames[] = {"lblStatusDesc", "lblInputFileDesc", "lblOutputFileDesc",
                                     "lblTimeDesc",   "lblSizeDesc",      "lblBitrateDesc"};
    for (int i = 0; i < 6; ++i)
        m_desc[i] = named(new QLabel, descNames[i]);
    m_lblStatus = named(new ElidedLabel, "lblStatus");
    m_lblInputFile = named(new ElidedLabel, "lblInputFile");
    m_lblOutputFile = named(new ElidedLabel, "lblOutputFile");
    m_lblTime = named(new QLabel, "lblTime");
    m_lblSize = named(new QLabel, "lblSize");
    m_lblBitrate = named(new QLabel, "lblBitrate");
    QFont bold = m_lblStatus->font();
    bold.setBold(true);
    m_lblStatus->setFont(bold);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_desc[0], 0, 0);
    grid->addWidget(m_lblStatus, 0, 1, 1, 5);
    grid->addWidget(m_desc[1], 1, 0);
    grid->addWidget(m_lblInputFile, 1, 1, 1, 5);
    grid->addWidget(m_desc[2], 2, 0);
    grid->addWidget(m_lblOutputFile, 2, 1, 1, 5);
    grid->addWidget(m_desc[3], 3, 0);
    grid->addWidget(m_lblTime, 3, 1);
    grid->addWidget(m_desc[4], 3, 2);
    grid->addWidget(m_lblSize, 3, 3);
    grid->addWidget(m_desc[5], 3, 4);
    grid->addWidget(m_lblBitrate, 3, 5);
    // The columns with values share the width at about 3:2:2 and the captions take what they need.
    // The time column gets the most, as it may hold two times.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    return grid;
}

QHBoxLayout *FormProgress::buildFileBar()
{
    m_lblProgress = named(new QLabel, "lblProgress");
    m_pbFile = named(new QProgressBar, "pbFile");
    m_pbFile->setRange(0, 100);
    m_pbFile->setValue(0);
    m_pbFile->setTextVisible(true);
    m_pbFile->setFormat(QStringLiteral("%p %")); // as the status line writes it
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_lblProgress);
    bar->addWidget(m_pbFile, 1);
    return bar;
}

QWidget *FormProgress::buildJobsBox()
{
    m_jobsBox = new QWidget;
    m_jobsBox->setObjectName(QStringLiteral("jobsBox"));
    m_lblOverall = named(new QLabel, "lblOverall");
    m_pbOverall = named(new QProgressBar, "pbOverall");
    m_pbOverall->setRange(0, 100);
    m_pbOverall->setFormat(QStringLiteral("%p %"));
    m_lblJobs = named(new QLabel, "lblJobs");
    m_lblJobs->setTextFormat(Qt::PlainText);
    // The horizontal size hint is ignored, so a long file name in a job line cannot widen the
    // window.
    m_lblJobs->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *jobs = new QGridLayout(m_jobsBox);
    jobs->setContentsMargins(0, 4, 0, 0);
    jobs->addWidget(m_lblOverall, 0, 0);
    jobs->addWidget(m_pbOverall, 0, 1);
    jobs->addWidget(m_lblJobs, 1, 0, 1, 2);
    jobs->setColumnStretch(1, 1);
    m_jobsBox->hide(); // shown while several jobs run side by side
    return m_jobsBox;
}

QHBoxLayout *FormProgress::buildButtonRow()
{
    m_btnAbort = named(new QPushButton, "btnAbort");
    m_chCloseAfterConversion = named(new QCheckBox, "chCloseAfterConversion");
    // Holds until LoadSettings() sets the stored choice.
    m_chCloseAfterConversion->setChecked(true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_chCloseAfterConversion);
    row->addStretch(1);
    row->addWidget(m_btnAbort);
    connect(m_btnAbort, &QPushButton::clicked, this, &FormProgress::abortClicked);
    return row;
}

void FormProgress::fitHeight()
{
    // The height follows the content only: one line per running job when there are several.
    layout()->activate();
    // A fixed height lets the window shrink again when job lines go away, and leaves only the
    // width to the user. A hint of 260 gives 260, a hint of 150 gives 199. The layout is activated
    // first so that the hint reflects texts and visibility just changed.
    setFixedHeight(qMax(199, layout()->sizeHint().height()));
}

void FormProgress::SetLang()
{
    const TProgressModuleStrings &p = m_strings.Progress;
    // During a run this replaces the progress caption until the shown item's next percent update
    // writes it again.
    setWindowTitle(p.Caption);
    const QString texts[] = {p.lblStatus, p.lblInputFile, p.lblOutputFile,
                             p.lblTime,   p.lblSize,      p.lblBitrate};
    for (int i = 0; i < 6; ++i)
        m_desc[i]->setText(texts[i]);
    m_lblProgress->setText(p.lblProgress);
    // After a run the button closes the window, in the new language too.
    m_btnAbort->setText(m_runOver ? m_strings.Main.Close : p.btnAbort);
    m_chCloseAfterConversion->setText(p.chCloseAfterConversion);
    m_lblOverall->setText(p.lblOverall);
    // The two bars start at one edge: their captions take the wider one's width.
    const int captionWidth =
        qMax(m_lblProgress->sizeHint().width(), m_lblOverall->sizeHint().width());
    // Captions 62 and 80 pixels wide both become 80. The width comes from the size hints, which
    // follow the texts, so it is worked out anew for each language.
    m_lblProgress->setFixedWidth(captionWidth);
    m_lblOverall->setFixedWidth(captionWidth);
}

// Takes over the width and the check box only. A width below the minimum, such as 0, is raised to
// it; the height stays with fitHeight().
void FormProgress::LoadSettings(const ProgressSettings &s)
{
    resize(qMax(MinimumWidth, s.Width), height());
    m_chCloseAfterConversion->setChecked(s.CloseAfterConversion);
}

ProgressSettings FormProgress::settings() const
{
    ProgressSettings s;
    s.CloseAfterConversion = m_chCloseAfterConversion->isChecked();
    s.Left = x();
    s.Top = y();
    s.Width = width();
    s.Height = height();
    return s;
}

bool FormProgress::closeAfterConversion() const
{
    return m_chCloseAfterConversion->isChecked();
}

void FormProgress::runStarted(int filesToConvert, int jobLimit,
                              const QList<double> &expectedSeconds)
{
    m_filesToConvert = filesToConvert;
    m_jobLimit = jobLimit;
    m_items.clear();
    m_running.clear();
    // With 0 as the shown item, setShown() sees the first item with another number as a change and
    // fills the fields.
    m_shownItem = 0;
    m_tracker.begin(expectedSeconds);
    m_pbFile->setValue(0);
    m_pbOverall->setValue(0);
    setBarColor(m_pbFile, ColorFromBgr(m_params.ColorProgressDark));
    m_runOver = false;
    m_btnAbort->setText(m_strings.Main.Abort);
    for (QLabel *l : {m_lblTime, m_lblSize, m_lblBitrate})
        l->clear();
    for (ElidedLabel *l : {m_lblStatus, m_lblInputFile, m_lblOutputFile})
        l->setFullText(QString());
    // Both conditions are needed: a limit of 4 with one file to convert leaves nothing to run side
    // by side, so the box stays hidden.
    m_jobsBox->setVisible(jobLimit > 1 && filesToConvert > 1);
    m_lblSummary->clear();
    m_lblSummary->hide();
    refreshJobs();
}

void FormProgress::showStatus(const ItemView &item)
{
    // Starts from the dialog's normal text colour, so a status that is neither OK nor Error does
    // not inherit the colour of the one before.
    QColor c = palette().color(QPalette::WindowText);
    if (item.color == StatusColor::OK)
        c = ColorFromBgr(m_params.ColorOK);
    else if (item.color == StatusColor::Error)
        c = ColorFromBgr(m_params.ColorError);
    QPalette p = m_lblStatus->palette();
    p.setColor(QPalette::WindowText, c);
    m_lblStatus->setPalette(p);
    m_lblStatus->setFullText(item.status);
}

void FormProgress::setShown(int no)
{
    // Showing the same item again must not clear its time, size and bitrate below.
    if (no == m_shownItem)
        return;
    m_shownItem = no;
    // value() gives an empty record for an unknown number and, unlike operator[], adds none to the
    // map.
    const ItemView item = m_items.value(no);
    m_lblInputFile->setFullText(item.input);
    m_lblOutputFile->setFullText(item.output);
    showStatus(item);
    m_pbFile->setValue(item.percent);
    // These three are not kept in the item's record, so they stay empty until the item's next
    // progress report.
    for (QLabel *l : {m_lblTime, m_lblSize, m_lblBitrate})
        l->clear();
}

void FormProgress::itemStarted(int no, const QString &input)
{
    // operator[] creates the record on the item's first signal.
    m_items[no].input = input;
    // With jobs side by side the fields stay on a running job until it ends.
    if (m_running.isEmpty())
        setShown(no);
    // Still needed after setShown(), which returns early when this item is already the shown one.
    if (no == m_shownItem)
        m_lblInputFile->setFullText(input);
}

void FormProgress::outputDecided(int no, const QString &output)
{
    m_items[no].output = output;
    // The output name is kept for every item, but bar, colour and figures start over only when
    // this item is on display.
    if (no == m_shownItem) {
        m_lblOutputFile->setFullText(output);
        m_pbFile->setValue(0);
        setBarColor(m_pbFile, ColorFromBgr(m_params.ColorProgressDark));
        for (QLabel *l : {m_lblTime, m_lblSize, m_lblBitrate})
            l->clear();
    }
}

void FormProgress::jobStarted(int no)
{
    m_running << no;
    // The shown item may have ended already. If item 1 is done and job 2 starts, the fields move
    // to 2; if 1 still runs, they stay with it.
    if (!m_running.contains(m_shownItem))
        setShown(no);
    refreshJobs();
}

void FormProgress::statusChanged(int no, const QString &text, StatusColor color)
{
    ItemView &item = m_items[no];
    item.status = text;
    item.color = color;
    if (no == m_shownItem)
        showStatus(item);
}

// Updates only the parts the view reports. Status texts from here keep the colour of the last
// statusChanged().
void FormProgress::jobProgress(int no, const ProgressView &view, int durationSec)
{
    if (view.stop)
        return;
    // A negative position means none is known and must not reach the tracker; 0 is a real
    // position.
    if (view.position >= 0)
        m_tracker.jobPosition(no, view.position, durationSec);
    if (view.updatesPercent()) {
        m_items[no].percent = view.percent;
        m_items[no].status = view.statusText;
    }
    // The window titles also follow the shown item alone, so jobs running side by side do not
    // overwrite each other's.
    if (no == m_shownItem) {
        if (view.updatesPercent()) {
            m_pbFile->setValue(view.percent);
            m_lblStatus->setFullText(view.statusText);
            Q_EMIT appTitleChanged(view.appTitle);
            setWindowTitle(view.windowCaption);
        }
        if (view.updatesTime())
            m_lblTime->setText(ProgressTimeLabel(view, durationSec));
        if (view.updatesSize())
            m_lblSize->setText(view.sizeText);
        if (view.updatesBitrate())
            m_lblBitrate->setText(view.bitrateText);
    }
    refreshJobs();
}

void FormProgress::itemFinished(int no, bool failed, bool aborted)
{
    Q_UNUSED(failed);
    m_tracker.itemFinished(no);
    // A failed item counts as 100 percent too, since it is over; after an abort the bar stays
    // where it stopped.
    if (!aborted)
        m_items[no].percent = 100;
    if (no == m_shownItem && !aborted)
        m_pbFile->setValue(100);
    // Removed before the next item is picked, or the finished one could be picked again. With 2, 3
    // and 5 running and 3 shown, the end of 3 leaves 2 and 5, and 5 is shown.
    m_running.removeOne(no);
    // The fields go on describing the finished item unless other jobs still run: then the
    // newest of them is shown.
    if (no == m_shownItem && !m_running.isEmpty())
        setShown(m_running.last());
    refreshJobs();
}

void FormProgress::runEnded()
{
    // From now on the button reads Close, also after a change of language, and Escape works.
    m_runOver = true;
    m_btnAbort->setText(m_strings.Main.Close);
    setWindowTitle(m_strings.Progress.Caption);
    // Drops the lines of jobs that may not have reported their end. The records in m_items stay,
    // so the last item can still be read and retranslated.
    m_running.clear();
    refreshJobs();
}

void FormProgress::showSummary(const QString &summary)
{
    m_lblSummary->setText(summary);
    // An empty summary takes no room; the height is fitted after the label's visibility is
    // settled.
    m_lblSummary->setVisible(!summary.isEmpty());
    fitHeight();
}

QString FormProgress::summaryText() const
{
    return m_lblSummary->text();
}

void FormProgress::retranslateStatuses(const StatusTranslation &translated)
{
    // Translates the hidden items as well, because setShown() may bring any of them back from its
    // record.
    for (ItemView &item : m_items)
        item.status = translated(item.status);
    // Without a record, as before the first item of a run, showStatus() would only have an empty
    // status to paint.
    if (m_items.contains(m_shownItem))
        showStatus(m_items.value(m_shownItem));
}

void FormProgress::refreshJobs()
{
    // isVisible() is false also while the whole window is hidden, so bar and lines are filled only
    // when they can be seen; the next signal after that catches up.
    if (m_jobsBox->isVisible()) {
        // Rounded to the nearest percent: a fraction of 0.346 shows 35.
        m_pbOverall->setValue(int(std::lround(m_tracker.fraction() * 100)));
        QStringList lines;
        // Item 4 of 12 at 7 percent gives "4 / 12     7 %   song.wav"; the percent is padded to
        // three characters. The file name is put in last, so a "%1" inside it is not taken for a
        // place marker.
        for (const int no : std::as_const(m_running))
            lines << QStringLiteral("%1 / %2   %3 %   %4")
                         .arg(no)
                         .arg(m_filesToConvert)
                         .arg(m_items.value(no).percent, 3)
                         .arg(ExtractFileName(m_items.value(no).input));
        m_lblJobs->setText(lines.join(QLatin1Char('\n')));
    }
    fitHeight();
}

void FormProgress::closeEvent(QCloseEvent *event)
{
    // Closing the window while a run goes on is the Abort button; the window hides always.
    Q_EMIT abortClicked();
    // Accepted whatever the receiver does with the signal. The window is only hidden, so a running
    // conversion can go on reporting to it.
    event->accept();
}

void FormProgress::keyPressEvent(QKeyEvent *event)
{
    // During a run Escape would close the window without asking the run; after it, Escape
    // closes the window as its button does.
    if (event->key() == Qt::Key_Escape) {
        // The key is used up in both cases, because QDialog's own handling of Escape would reject
        // the dialog.
        if (m_runOver)
            Q_EMIT abortClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString FormProgress::statusText() const
{
    // Gives the whole text, not the version shortened to fit the label; the same holds for the
    // input and output names.
    return m_lblStatus->fullText();
}
QString FormProgress::inputText() const
{
    return m_lblInputFile->fullText();
}
QString FormProgress::outputText() const
{
    return m_lblOutputFile->fullText();
}
QString FormProgress::timeText() const
{
    return m_lblTime->text();
}
QString FormProgress::sizeText() const
{
    return m_lblSize->text();
}
QString FormProgress::bitrateText() const
{
    return m_lblBitrate->text();
}
int FormProgress::percent() const
{
    return m_pbFile->value();
}
QString FormProgress::overallText() const
{
    // The value is written only while the jobs box is visible, so it stays 0 through a run without
    // that box.
    return QString::number(m_pbOverall->value());
}
QStringList FormProgress::jobLines() const
{
    // Splitting an empty string would give a list with one empty line, hence the test.
    return m_lblJobs->text().isEmpty() ? QStringList() : m_lblJobs->text().split(QLatin1Char('\n'));
}
