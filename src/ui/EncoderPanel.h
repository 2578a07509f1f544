#pragma once

#include "engine/EncoderSettings.h"

#include <QList>
#include <QWidget>

class CollapsiblePanel;
class PanelGroup;
class ProfilePicker;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TAppStrings;
struct TMainModuleStrings;
struct TAppParams;

// The side panel: the four collapsible panels "Output", "Profile", "Audio settings" and
// "Additional settings". It reads and writes only an EncoderSettings value; the enable rules
// come from the core (PanelEnableRules).
class EncoderPanel : public QWidget
{
    Q_OBJECT
public:
    EncoderPanel(const TAppParams &params, const QString &appDir, QWidget *parent = nullptr);

    // The commands behind the Browse and Explore buttons (owned by the main window).
    void setOutputActions(QAction *browse, QAction *explore);

    // Fills the lists (start-up, before the defaults and the settings are applied).
    void PrepareControls(const TAppStrings &strings);
    EncoderSettings settings() const;
    void setSettings(const EncoderSettings &settings);
    void applyRules(bool isCue);
    void SetLang(const TAppStrings &strings);

    // The Browse and Explore commands: the start folder is the output directory when it
    // exists, else the application directory.
    void browseOutDir();
    void exploreOutDir();
    QString outDirStartFolder() const;

    // As wide as the widest control needs, plus the group's scroll bar: nothing is cut off,
    // in any language.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The tag choices beside ReplayGain (settings of the program, not of profiles).
    bool tagAll() const;
    void setTagAll(bool on);
    int coverMaxSize() const;
    void setCoverMaxSize(int pixels);
    // The library choices below the output directory: settings of the main window, not of a
    // profile.
    bool keepFolders() const;
    void setKeepFolders(bool on);
    bool splitImages() const;
    void setSplitImages(bool on);
    // The patterns of the extra files copied with the tree kept ("*.jpg;*.pdf").
    QString copyExtras() const;
    void setCopyExtras(const QString &patterns);

    ProfilePicker *profilePicker() const { return m_profilePicker; }
    PanelGroup *group() const { return m_group; }
    CollapsiblePanel *panel(int i) const { return m_panels[i]; }
    enum PanelIndex { OutputPanel, ProfilePanel, AudioPanel, AdditionalPanel };

Q_SIGNALS:
    // A control that a rule depends on changed (format, mode, time-range boxes, the radios).
    void rulesInputChanged();

private:
    void buildOutput();
    void setLangAdditional(const TMainModuleStrings &m);
    void buildProfile();
    void buildAudio();
    void buildAdditional();
    QWidget *timeRow(const QString &prefix, QSpinBox **fields, QLabel **labels);
    void buildTagChoices(QVBoxLayout *body);
    void buildFormatRows(QGridLayout *grid, int &row);
    void buildReplayGain(QVBoxLayout *body);
    void volumeChanged(int value);
    void relabelAuto(QComboBox *box, const QString &autoText, bool keepTypedNumber);
    // The sampling list offers the rates the format's encoder takes; the rate shown stays
    // when the format takes it, else the list shows "Auto".
    void fillSampling(int format);
    void ruleInputChanged();

    const TAppParams &m_params;
    QString m_appDir;
    PanelGroup *m_group;
    CollapsiblePanel *m_panels[4];

    QGroupBox *m_gbOutputDir;
    QRadioButton *m_rbOutDirIsInDir;
    QRadioButton *m_rbOutDir;
    QLineEdit *m_edOutDir;
    QToolButton *m_btnBrowseOutDir;
    QToolButton *m_btnExploreOutDir;
    QLabel *m_lblIfOutputExists;
    QComboBox *m_cbOutputExists;

    ProfilePicker *m_profilePicker;

    QLabel *m_lblOutputFormat;
    QComboBox *m_cbOutputFormat;
    QLabel *m_lblBitrateMode;
    QComboBox *m_cbBitrateMode;
    QLabel *m_lblLamePreset;
    QComboBox *m_cbPresets;
    QLabel *m_lblAudioBitrate;
    QComboBox *m_cbAudioBitrate;
    QLabel *m_lblKbits;
    QToolButton *m_btnInfoAudioBitrates;
    QLabel *m_lblAudioSampling;
    QComboBox *m_cbAudioSampling;
    QLabel *m_lblHz;
    QLabel *m_lblAudioChannels;
    QComboBox *m_cbAudioChannels;
    QLabel *m_lblAudioVolumeInfo;
    QLabel *m_lblAudioVolume;
    QSlider *m_tbAudioVolume;
    // The formats' own settings, one row each, indexed like OutputFormats(); a format without
    // a setting of its own has an empty row.
    struct FormatRow
    {
        QLabel *label = nullptr;
        QSpinBox *spin = nullptr;
        QLabel *unit = nullptr;
    };
    QList<FormatRow> m_formatRows;
    int m_samplingFormat = -1; // the format the sampling list was filled for
    QString m_autoText;        // entry 0 of the sampling list

    QGroupBox *m_gbTimeRange;
    QCheckBox *m_chTimeStart;
    QCheckBox *m_chTimeEnd;
    QSpinBox *m_startFields[4];
    QSpinBox *m_endFields[4];
    QLabel *m_startLabels[4];
    QLabel *m_endLabels[4];
    QLabel *m_lblAfterConversion;
    QComboBox *m_cbAfterConversion;
    QGroupBox *m_gbReplayGain;
    QCheckBox *m_chKeepFolders = nullptr;
    QCheckBox *m_chSplitImages = nullptr;
    QLineEdit *m_edCopyExtras = nullptr;
    QCheckBox *m_chReplayGainTrack;
    QCheckBox *m_chVerifySource;
    QCheckBox *m_chReplayGainAlbum;
    QCheckBox *m_chTagAll;
    QLabel *m_lblCoverMaxSize;
    QSpinBox *m_sbCoverMaxSize;
    // The table of the last SetLang, for the messages the panel gives itself.
    const TAppStrings *m_strings = nullptr;
    const TAppStrings &panelStrings() const;
    QLabel *m_lblReplayGainPeak;
    QComboBox *m_cbReplayGainPeak;
    QLabel *m_lblReplayGainDisc;
    QComboBox *m_cbReplayGainDisc;
};
