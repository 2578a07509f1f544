#pragma once

#include "mediainfo/FileInfoReport.h"

#include <QDialog>
#include <QHash>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTableWidget;
class TAppStrings;
struct TAppParams;

// What the probe found out about the selected file: name and directory (click to open),
// general facts, the first audio stream, every stream line; Save writes the same as a report.
// Its texts are the core's report texts, so the window and the headless program's report
// agree line for line.
class FormFileInfo : public QDialog
{
    Q_OBJECT
public:
    FormFileInfo(const TAppParams &params, const TAppStrings &strings, QWidget *parent = nullptr);

    void SetLang();
    void UpdateList(const TVideoFileInfo &vfi, int audioStreamNo = 1, int videoStreamNo = 1);
    void ClearAll();

    // The report of the shown file: a fresh probe for the audio sections, the labels as
    // shown for the general section. Asks for the file name; false when cancelled or not
    // written.
    bool saveReport();

    // The shown texts: by value-label name ("lblFileName" ...), and the stream table.
    QString valueText(const QString &label) const;
    QList<TStreamRow> streamRows() const;
    TFileInfoLabels labels() const { return m_labels; }
    QString shownPath() const;

    QAction *actSave() const { return m_actSave; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's parts, top to bottom; each value label with its description before it.
    void addValueRow(QGridLayout *grid, const char *label, int row, int col, int valueColumns = 1);
    QWidget *buildNamePanel();
    QWidget *buildGeneralGroup();
    QWidget *buildAudioGroup();
    void buildStreamTable();
    QHBoxLayout *buildButtons();
    void openShown(bool directory);

    const TAppParams &m_params;
    const TAppStrings &m_strings;
    QHash<QString, QLabel *> m_desc;   // "lblFileName" -> its description label
    QHash<QString, QLabel *> m_values; // "lblFileName" -> its value label
    QLabel *m_lblDataStreams;
    QWidget *m_gbGeneralInfo;
    QWidget *m_gbAudioStream;
    QTableWidget *m_val;
    QAction *m_actSave;
    QAction *m_actClose;
    TFileInfoLabels m_labels;
};
