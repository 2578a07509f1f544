#pragma once

#include "cue/CueModel.h"

#include <QWidget>

class ListPresentation;
class ListView;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class TAppStrings;

// The "CUE Sheet" page: the disc fields (editable: naming and tags use the edited texts), the
// audio file line, the tracks as checked rows, the file-name mask, the name preview and the
// playlist check box. It shows the core's CueModel and writes edits back into it.
class CuePage : public QWidget
{
    Q_OBJECT
public:
    CuePage(CueModel &model, const TAppStrings &strings, QWidget *parent = nullptr);

    void SetLang();
    // The masks of the mask file (or the built-in ones); entry 0 is selected.
    void setMasks(const QStringList &masks);
    QString mask() const; // the mask box's text, trimmed
    void setMask(const QString &mask);
    bool saveM3u() const;
    void setSaveM3u(bool on);
    bool pregapAppended() const;
    void setPregapAppended(bool on);
    bool hiddenTrack() const;
    void setHiddenTrack(bool on);
    // The encoding drop-down: "Auto (<detected>)" and the common encodings.
    void setDetectedEncoding(const QString &name);
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);
    void setGridLines(bool on);
    void setPreviewEnabled(bool on);

    ListView *list() const { return m_lvCue; }
    QLineEdit *discEdit(CueModel::DiscField field) const { return m_edits[field]; }
    QString discLabel(CueModel::DiscField field) const;

Q_SIGNALS:
    void previewNamesClicked();
    // The user chose another encoding for the sheet (empty: Auto).
    void encodingChosen(const QString &encoding);
    // The user chose whether pregaps end the previous track (true) or are dropped.
    void pregapChosen(bool append);
    // The user chose whether the audio before track 1 becomes a track 0.
    void hiddenTrackChosen(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The page's parts, top to bottom.
    void buildDiscInfo();
    void buildDiscFields(QGridLayout *grid);
    void buildSheetFacts(QGridLayout *grid);
    void buildTrackList();
    QGridLayout *buildNamingRow();
    void layOut(QGridLayout *namingRow);
    void connectModel();
    void refreshField(CueModel::DiscField field, const QString &text);

    CueModel &m_model;
    const TAppStrings &m_strings;

    QGroupBox *m_gbCueDiscInfo = nullptr;
    QLabel *m_lblCueFileDesc = nullptr;
    QLabel *m_lblCueFile = nullptr;
    QLineEdit *m_edits[CueModel::DiscFieldCount] = {};
    QLabel *m_editLabels[CueModel::DiscFieldCount] = {};
    QLabel *m_lblTracksDesc = nullptr;
    QLabel *m_lblTracks = nullptr;
    QLabel *m_lblDurationDesc = nullptr;
    QLabel *m_lblDuration = nullptr;
    QLabel *m_lblEncoding = nullptr;
    QComboBox *m_cbEncoding = nullptr;
    QLabel *m_lblAudioInfo = nullptr;
    ListView *m_lvCue = nullptr;
    ListPresentation *m_presentation = nullptr;
    QLabel *m_lblCueFileMask = nullptr;
    QComboBox *m_cbCueFileMask = nullptr;
    QToolButton *m_btnPreview = nullptr;
    QCheckBox *m_chCueSaveM3u = nullptr;
    QCheckBox *m_chCuePregapAppend = nullptr;
    QCheckBox *m_chCueHiddenTrack = nullptr;
    QString m_detectedEncoding;
    QSplitter *m_discTracksSplit = nullptr;
    bool m_splitPlaced = false; // the disc fields got their height at the first show
};

// The encodings offered besides Auto, by their names for the CUE reader.
QStringList CueEncodingChoices();
