#pragma once

#include "cue/CueModel.h"

#include <QWidget>

class ListPresentation;
class ListView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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
    QStringList masks() const;
    bool saveM3u() const;
    void setSaveM3u(bool on);
    bool pregapAppended() const;
    void setPregapAppended(bool on);
    // The encoding drop-down: "Auto (<detected>)" and the common encodings.
    QString chosenEncoding() const; // empty for Auto
    void setDetectedEncoding(const QString &name);

    ListView *list() const { return m_lvCue; }
    QToolButton *previewButton() const { return m_btnPreview; }
    QLineEdit *discEdit(CueModel::DiscField field) const;
    QString discLabel(CueModel::DiscField field) const;

Q_SIGNALS:
    void previewNamesClicked();
    // The user chose another encoding for the sheet (empty: Auto).
    void encodingChosen(const QString &encoding);
    // The user chose whether pregaps end the previous track (true) or are dropped.
    void pregapChosen(bool append);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshField(CueModel::DiscField field, const QString &text);

    CueModel &m_model;
    const TAppStrings &m_strings;
    QGroupBox *m_gbCueDiscInfo;
    QLabel *m_lblCueFileDesc;
    QLabel *m_lblCueFile;
    QLineEdit *m_edits[CueModel::DiscFieldCount] = {};
    QLabel *m_editLabels[CueModel::DiscFieldCount] = {};
    QLabel *m_lblTracksDesc;
    QLabel *m_lblTracks;
    QLabel *m_lblDurationDesc;
    QLabel *m_lblDuration;
    QLabel *m_lblEncoding;
    QComboBox *m_cbEncoding;
    QLabel *m_lblAudioInfo;
    ListView *m_lvCue;
    ListPresentation *m_presentation;
    QLabel *m_lblCueFileMask;
    QComboBox *m_cbCueFileMask;
    QToolButton *m_btnPreview;
    QCheckBox *m_chCueSaveM3u;
    QCheckBox *m_chCuePregapAppend;
    QString m_detected;
    class QSplitter *m_split = nullptr;
    bool m_sized = false;
};

// The encodings offered besides Auto, by their names for the CUE reader.
QStringList CueEncodingChoices();
