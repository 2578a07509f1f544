#pragma once

#include "app/SettingsFile.h"
#include "engine/OutputInterpreter.h"
#include "run/BatchDriver.h"
#include "run/RunProgress.h"

#include <QDialog>
#include <QMap>

class ElidedLabel;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class StatusTranslation;
class TAppStrings;
struct TAppParams;

// The time line of a job: where it is and how long it lasts, both as hh:mm:ss; without a
// known length the interpreter's own text.
QString ProgressTimeLabel(const ProgressView &view, int durationSec);

// The window beside a conversion run: the current item's input, output, status, time, size,
// bitrate and percentage; with several jobs side by side also the overall share of the
// playing time and a line per running job. Abort asks the main window to stop the run.
class FormProgress : public QDialog
{
    Q_OBJECT
public:
    FormProgress(const TAppParams &params, const TAppStrings &strings, QWidget *parent = nullptr);

    // Narrower widths, also stored ones, are taken as this.
    static constexpr int MinimumWidth = 600;

    void SetLang();
    void LoadSettings(const ProgressSettings &settings);
    ProgressSettings settings() const;
    bool closeAfterConversion() const;

    // The run's signals (the main window connects them).
    void runStarted(int filesToConvert, int jobLimit, const QList<double> &expectedSeconds);
    void itemStarted(int no, const QString &input);
    void outputDecided(int no, const QString &output);
    void jobStarted(int no);
    void statusChanged(int no, const QString &text, StatusColor color);
    void jobProgress(int no, const ProgressView &view, int durationSec);
    void itemFinished(int no, bool failed, bool aborted);
    // The end of a run: the button reads "Close", the caption its own again.
    void runEnded();
    // The end of a run of more than one item: what it came to, below the bars.
    void showSummary(const QString &summary);
    QString summaryText() const;
    // After a language switch: the items' statuses in the new words.
    void retranslateStatuses(const StatusTranslation &translated);

    // Texts for tests and the screenshot script.
    QString statusText() const;
    QString inputText() const;
    QString outputText() const;
    QString timeText() const;
    QString sizeText() const;
    QString bitrateText() const;
    int percent() const;
    QString overallText() const;
    QStringList jobLines() const;
    QPushButton *abortButton() const { return m_btnAbort; }

Q_SIGNALS:
    // The Abort button (or closing the window): the main window decides what it means.
    void abortClicked();
    // The task-bar text while a job reports progress.
    void appTitleChanged(const QString &title);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The window's parts, top to bottom.
    QGridLayout *buildItemFields();
    QHBoxLayout *buildFileBar();
    QWidget *buildJobsBox();
    QHBoxLayout *buildButtonRow();
    void setShown(int no);
    void refreshJobs();
    void fitHeight();

    const TAppParams &m_params;
    const TAppStrings &m_strings;
    QLabel *m_desc[6];
    ElidedLabel *m_lblStatus;
    ElidedLabel *m_lblInputFile;
    ElidedLabel *m_lblOutputFile;
    QLabel *m_lblTime;
    QLabel *m_lblSize;
    QLabel *m_lblBitrate;
    QLabel *m_lblProgress;
    QProgressBar *m_pbFile;
    QWidget *m_jobsBox;
    QLabel *m_lblOverall;
    QProgressBar *m_pbOverall;
    QLabel *m_lblJobs;
    QLabel *m_lblSummary = nullptr;
    QPushButton *m_btnAbort;
    QCheckBox *m_chCloseAfterConversion;

    // What the fields show of one item, kept so that the fields can move between items.
    struct ItemView
    {
        QString input;
        QString output;
        QString status;
        StatusColor color = StatusColor::WindowText;
        int percent = 0;
    };
    void showStatus(const ItemView &item);
    QMap<int, ItemView> m_items;
    QList<int> m_running; // items whose job runs, in the order they started
    ProgressTracker m_tracker;
    int m_shownItem = 0; // the item the fields show
    int m_filesToConvert = 0;
    int m_jobLimit = 1;
    bool m_runOver = false; // a run has ended: the button reads "Close"
};
