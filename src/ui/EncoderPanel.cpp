/*
 * Builds the encoder options as four collapsible panels and carries their state to and from an
 * EncoderSettings value. PrepareControls() has to fill the lists before setSettings() can select
 * in them; SetLang() later changes the texts in place. A user's change to a control that others
 * depend on goes out as rulesInputChanged(), and applyRules() takes a fresh settings(), asks
 * PanelEnableRules() and shows or enables the controls accordingly. Code that moves the controls
 * holds an UpdatingControlsGuard, which the handlers check before they announce anything. Rows for
 * format-specific settings come from the OutputFormats() table and share its indices.
 */
#include "ui/EncoderPanel.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"
#include "engine/OutputFormats.h"
#include "lang/AppStrings.h"
#include "ui/CollapsiblePanel.h"
#include "ui/OpenLink.h"
#include "ui/ProfilePicker.h"
#include "ui/UpdatingControls.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Hands back the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A pick-only list that never makes the narrow side panel wider than it is.
QComboBox *pickList(const char *name)
{
    auto *box = named(new QComboBox, name);
    // The size hint comes from six characters instead of the longest entry, while the Expanding
    // policy still lets the box grow with the panel.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// clear() and addItems() move the current index themselves, so the wanted one is set last. Those
// moves also fire currentIndexChanged, which is why PrepareControls() holds the guard around its
// calls.
void fill(QComboBox *box, const QStringList &items, int selected)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(selected);
}

// Translated entries of a fixed list keep their selection.
void relabel(QComboBox *box, const QStringList &texts)
{
    // Changes the texts in place rather than refilling, so the entries keep their positions. If
    // the two lists differ in length, the surplus on either side is left alone.
    const int selected = box->currentIndex();
    for (int i = 0; i < box->count() && i < texts.size(); ++i)
        box->setItemText(i, texts.at(i));
    box->setCurrentIndex(selected);
}

// The position in this list is the value stored as AfterConversion, so the texts may change with
// the language but their order may not.
QStringList afterConversionTexts(const TMainModuleStrings &m)
{
    return {m.cbAfterConversion_DoNothing, m.cbAfterConversion_CloseApplication,
            m.cbAfterConversion_CloseWindows};
}

// As above, the position is the stored OutputExists value: 0 renames, 1 overwrites, 2 skips, 3
// updates.
QStringList outputExistsTexts(const TMainModuleStrings &m)
{
    return {m.cbOutputExists_Rename, m.cbOutputExists_Overwrite, m.cbOutputExists_Skip,
            m.cbOutputExists_Update};
}

// An index outside the list leaves no entry selected, as a stored value may.
void selectIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// Falls back to entry 0 when the text is not in the list. The lists it is used on have Auto there,
// so an unknown rate ends as Auto and not as an empty box.
void selectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// A row of the audio grid: label, field and unit columns (a field without a unit spans both).
void addRow(QGridLayout *grid, int &row, QLabel *label, QWidget *field, QWidget *unit = nullptr)
{
    // `row` is a reference and moves on by one with each call, so callers that share the counter
    // can add rows in turn without overlapping.
    grid->addWidget(label, row, 0);
    if (unit) {
        grid->addWidget(field, row, 1);
        grid->addWidget(unit, row, 2);
    } else {
        grid->addWidget(field, row, 1, 1, 2);
    }
    ++row;
}

// Shows or hides the widgets given (a missing one, null, is left out).
void setShown(bool on, std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        if (w)
            w->setVisible(on);
}

// The order hours, minutes, seconds, milliseconds is shared by both name lists, FieldMax, the
// label texts and the field arrays that settings() and setSettings() read by index. Changing it in
// one place means changing it in all.
const char *const StartNames[] = {"udTimeStartH", "udTimeStartM", "udTimeStartS", "udTimeStartMs"};
const char *const EndNames[] = {"udTimeEndH", "udTimeEndM", "udTimeEndS", "udTimeEndMs"};
const int FieldMax[] = {10, 60, 60, 999};

} // namespace

// Each panel has to exist before its build step asks for its body layout. The lists are still
// empty afterwards, until PrepareControls() fills them.
EncoderPanel::EncoderPanel(const TAppParams &params, const QString &appDir, QWidget *parent)
    : QWidget(parent), m_params(params), m_appDir(appDir), m_group(new PanelGroup(this))
{
    setObjectName(QStringLiteral("EncoderPanel"));
    // The position here is the index that OutputPanel, ProfilePanel, AudioPanel and
    // AdditionalPanel stand for, so the two orders must agree.
    const char *const names[] = {"cpOutput", "cpProfile", "cpAudio", "cpAdditional"};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new CollapsiblePanel(QLatin1String(names[i]), m_group);
        m_group->addPanel(m_panels[i]);
    }
    buildOutput();
    buildProfile();
    buildAudio();
    buildAdditional();
    m_panels[AdditionalPanel]->setCollapsed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
}

void EncoderPanel::buildOutput()
{
    QVBoxLayout *body = m_panels[OutputPanel]->bodyLayout();
    m_gbOutputDir = named(new QGroupBox, "gbOutputDir");
    auto *box = new QVBoxLayout(m_gbOutputDir);
    box->setSpacing(3);
    m_rbOutDirIsInDir = named(new QRadioButton, "rbOutDirIsInDir");
    m_rbOutDir = named(new QRadioButton, "rbOutDir");
    m_edOutDir = named(new QLineEdit, "edOutDir");
    // Makes the two choices exclusive, which setSettings() relies on: it checks one button and
    // lets the group clear the other.
    auto *radios = new QButtonGroup(this);
    radios->addButton(m_rbOutDirIsInDir);
    radios->addButton(m_rbOutDir);
    m_rbOutDirIsInDir->setChecked(true);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(m_rbOutDir);
    dirRow->addWidget(m_edOutDir, 1);
    m_btnBrowseOutDir = named(new QToolButton, "btnBrowseOutDir");
    m_btnExploreOutDir = named(new QToolButton, "btnExploreOutDir");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnBrowseOutDir);
    buttons->addWidget(m_btnExploreOutDir);
    box->addWidget(m_rbOutDirIsInDir);
    box->addLayout(dirRow);
    box->addLayout(buttons);
    body->addWidget(m_gbOutputDir);
    m_chKeepFolders = named(new QCheckBox, "chKeepFolders");
    m_chSplitImages = named(new QCheckBox, "chSplitImages");
    m_edCopyExtras = named(new QLineEdit, "edCopyExtras");
    // Under its check box, indented: the panel is too narrow for both on one line.
    auto *keepRow = new QHBoxLayout;
    keepRow->addSpacing(20);
    keepRow->addWidget(m_edCopyExtras, 1);
    body->addWidget(m_chKeepFolders);
    body->addLayout(keepRow);
    body->addWidget(m_chSplitImages);
    // The patterns matter only with the tree kept; a box shown without it would also push a
    // first window's Audio panel below a 768-pixel screen.
    m_edCopyExtras->setVisible(false);
    // Also runs when setKeepFolders() changes the box from code, so the pattern field follows a
    // restored setting without further calls.
    connect(m_chKeepFolders, &QCheckBox::toggled, m_edCopyExtras, &QWidget::setVisible);

    m_lblIfOutputExists = named(new QLabel, "lblIfOutputExists");
    m_cbOutputExists = pickList("cbOutputExists");
    body->addWidget(m_lblIfOutputExists);
    body->addWidget(m_cbOutputExists);
    for (QRadioButton *rb : {m_rbOutDirIsInDir, m_rbOutDir})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Switching fires toggled on both buttons, once with false and once with true. Letting
            // through just the true one gives a single announcement per switch.
            if (on && !IsUpdatingControls())
                Q_EMIT rulesInputChanged();
        });
}

void EncoderPanel::buildProfile()
{
    m_profilePicker = new ProfilePicker;
    m_panels[ProfilePanel]->bodyLayout()->addWidget(m_profilePicker);
}

void EncoderPanel::buildAudio()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The running grid row. The lambda below and buildFormatRows() both advance this one counter,
    // so the sampling row lands under the format rows however many of them the table yields.
    int row = 0;
    const auto add = [&](QLabel *label, QWidget *field, QWidget *unit = nullptr) {
        addRow(grid, row, label, field, unit);
    };
    m_lblOutputFormat = named(new QLabel, "lblOutputFormat");
    m_cbOutputFormat = pickList("cbOutputFormat");
    add(m_lblOutputFormat, m_cbOutputFormat);
    m_lblBitrateMode = named(new QLabel, "lblBitrateMode");
    m_cbBitrateMode = pickList("cbBitrateMode");
    add(m_lblBitrateMode, m_cbBitrateMode);
    m_lblLamePreset = named(new QLabel, "lblLamePreset");
    m_cbPresets = pickList("cbPresets");
    // The presets' texts are long: the box takes the panel's width under its label, and
    // never less than its longest entry.
    m_cbPresets->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The table of bitrates opens from the presets' label row, which has room to its right:
    // a row of its own would push the panel past a 768-pixel screen's height.
    m_btnInfoAudioBitrates = named(new QToolButton, "btnInfoAudioBitrates");
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(m_lblLamePreset);
    presetRow->addStretch(1);
    presetRow->addWidget(m_btnInfoAudioBitrates);
    grid->addLayout(presetRow, row++, 0, 1, 3);
    grid->addWidget(m_cbPresets, row++, 0, 1, 3);

    m_lblAudioBitrate = named(new QLabel, "lblAudioBitrate");
    m_cbAudioBitrate = pickList("cbAudioBitrate");
    m_lblKbits = named(new QLabel(QStringLiteral("kbit/s")), "lblKbits");
    add(m_lblAudioBitrate, m_cbAudioBitrate, m_lblKbits);
    buildFormatRows(grid, row);

    m_lblAudioSampling = named(new QLabel, "lblAudioSampling");
    m_cbAudioSampling = pickList("cbAudioSampling");
    m_lblHz = named(new QLabel(QStringLiteral("Hz")), "lblHz");
    add(m_lblAudioSampling, m_cbAudioSampling, m_lblHz);
    m_lblAudioChannels = named(new QLabel, "lblAudioChannels");
    m_cbAudioChannels = pickList("cbAudioChannels");
    add(m_lblAudioChannels, m_cbAudioChannels);

    m_lblAudioVolumeInfo = named(new QLabel, "lblAudioVolumeInfo");
    m_lblAudioVolume = named(new QLabel(QStringLiteral("100 %")), "lblAudioVolume");
    m_lblAudioVolume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    add(m_lblAudioVolumeInfo, m_lblAudioVolume);
    m_tbAudioVolume = named(new QSlider(Qt::Horizontal), "tbAudioVolume");
    m_tbAudioVolume->setRange(0, 300);
    m_tbAudioVolume->setSingleStep(1);
    m_tbAudioVolume->setPageStep(10);
    m_tbAudioVolume->setTickInterval(10);
    m_tbAudioVolume->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected, so volumeChanged() does not run for it. The label was
    // therefore created with the matching text "100 %".
    m_tbAudioVolume->setValue(100);
    grid->addWidget(m_tbAudioVolume, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    m_panels[AudioPanel]->bodyLayout()->addLayout(grid);

    // The sampling rates on offer depend on the format, so the list is refilled before the change
    // is announced; whoever then reads settings() gets a rate from the new list. During an update
    // from code nothing happens here, as setSettings() does the refill itself.
    connect(m_cbOutputFormat, &QComboBox::currentIndexChanged, this, [this](int format) {
        if (IsUpdatingControls())
            return;
        // With no format selected the index is -1, and the rates of format 0 are used.
        fillSampling(qMax(0, format));
        ruleInputChanged();
    });
    connect(m_cbBitrateMode, &QComboBox::currentIndexChanged, this,
            &EncoderPanel::ruleInputChanged);
    connect(m_tbAudioVolume, &QSlider::valueChanged, this, &EncoderPanel::volumeChanged);
    connect(m_btnInfoAudioBitrates, &QToolButton::clicked, this, [this] {
        // Without the file a click does nothing, instead of asking the desktop to open something
        // that is not there.
        if (FileExists(m_params.AudioBitratesFile))
            OpenOrSay(this, QUrl::fromLocalFile(m_params.AudioBitratesFile), panelStrings());
    });
}

// Makes a label, a spin box and, for settings in kbit/s, a unit label for each format that has a
// setting of its own. Range, step and start value come from the format table and from a default
// EncoderSettings, so a further format with such a setting needs no code here.
void EncoderPanel::buildFormatRows(QGridLayout *grid, int &row)
{
    const QList<OutputFormat> &formats = OutputFormats();
    // One entry per format keeps the row index equal to the format index. A format without a
    // setting leaves its entry with null pointers, and the other methods test `spin` before they
    // use a row.
    m_formatRows.resize(formats.size());
    const EncoderSettings defaults;
    for (int i = 0; i < formats.size(); ++i) {
        const std::optional<FormatSetting> &setting = formats.at(i).setting;
        if (!setting)
            continue;
        FormatRow &r = m_formatRows[i];
        r.label = new QLabel;
        // The key from the table makes the object names: a key K gives lblK, udK and, with a unit,
        // lblKbitsK.
        r.label->setObjectName(QStringLiteral("lbl") + setting->profileKey);
        r.spin = new QSpinBox;
        r.spin->setObjectName(QStringLiteral("ud") + setting->profileKey);
        r.spin->setRange(setting->minimum, setting->maximum);
        r.spin->setSingleStep(setting->step);
        r.spin->setValue(defaults.*(setting->field));
        r.spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        r.label->setBuddy(r.spin);
        if (setting->kbits) {
            r.unit = new QLabel(QStringLiteral("kbit/s"));
            r.unit->setObjectName(QStringLiteral("lblKbits") + setting->profileKey);
        }
        addRow(grid, row, r.label, r.spin, r.unit);
        // Shown by the rules while its format is chosen.
        setShown(false, {r.label, r.spin, r.unit});
    }
}

// Fills the caller's two arrays, which must have room for four pointers each, and returns a widget
// without a parent that the caller's layout takes over. Any prefix other than "Start" gets the End
// names.
QWidget *EncoderPanel::timeRow(const QString &prefix, QSpinBox **fields, QLabel **labels)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(18, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const char *const *names = prefix == QLatin1String("Start") ? StartNames : EndNames;
    for (int i = 0; i < 4; ++i) {
        labels[i] = new QLabel;
        // `+ 2` skips the "ud" of the name: "udTimeStartMs" becomes "ledTimeStartMsLabel".
        labels[i]->setObjectName(QStringLiteral("led") + QLatin1String(names[i] + 2) +
                                 QStringLiteral("Label"));
        fields[i] = named(new QSpinBox, names[i]);
        fields[i]->setRange(0, FieldMax[i]);
        fields[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        labels[i]->setBuddy(fields[i]);
        // Two pairs to a line, with labels in columns 0 and 2 and fields in 1 and 3. For i = 3 the
        // label goes to row 1, column 2 and the field to row 1, column 3.
        grid->addWidget(labels[i], i / 2, (i % 2) * 2);
        grid->addWidget(fields[i], i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return w;
}

void EncoderPanel::buildAdditional()
{
    QVBoxLayout *body = m_panels[AdditionalPanel]->bodyLayout();
    m_gbTimeRange = named(new QGroupBox, "gbTimeRange");
    auto *range = new QVBoxLayout(m_gbTimeRange);
    range->setSpacing(3);
    m_chTimeStart = named(new QCheckBox, "chTimeStart");
    m_chTimeEnd = named(new QCheckBox, "chTimeEnd");
    range->addWidget(m_chTimeStart);
    range->addWidget(timeRow(QStringLiteral("Start"), m_startFields, m_startLabels));
    range->addWidget(m_chTimeEnd);
    range->addWidget(timeRow(QStringLiteral("End"), m_endFields, m_endLabels));
    body->addWidget(m_gbTimeRange);
    buildReplayGain(body);
    buildTagChoices(body);
    m_chVerifySource = named(new QCheckBox, "chVerifySource");
    body->addWidget(m_chVerifySource);
    m_lblAfterConversion = named(new QLabel, "lblAfterConversion");
    m_cbAfterConversion = pickList("cbAfterConversion");
    body->addWidget(m_lblAfterConversion);
    body->addWidget(m_cbAfterConversion);

    // Just the two check boxes are connected. A changed time value announces nothing and is read
    // when settings() is next called.
    for (QCheckBox *box : {m_chTimeStart, m_chTimeEnd})
        connect(box, &QCheckBox::toggled, this, &EncoderPanel::ruleInputChanged);
}

void EncoderPanel::buildReplayGain(QVBoxLayout *body)
{
    m_gbReplayGain = named(new QGroupBox, "gbReplayGain");
    auto *box = new QVBoxLayout(m_gbReplayGain);
    box->setSpacing(3);
    m_chReplayGainTrack = named(new QCheckBox, "chReplayGainTrack");
    m_chReplayGainAlbum = named(new QCheckBox, "chReplayGainAlbum");
    box->addWidget(m_chReplayGainTrack);
    box->addWidget(m_chReplayGainAlbum);
    m_lblReplayGainPeak = named(new QLabel, "lblReplayGainPeak");
    m_cbReplayGainPeak = pickList("cbReplayGainPeak");
    // Two empty entries hold the places: setLangAdditional() sets their texts with setItemText(),
    // which needs the entries to exist. Their indices 0 and 1 are the stored values.
    m_cbReplayGainPeak->addItems({QString(), QString()});
    m_lblReplayGainPeak->setBuddy(m_cbReplayGainPeak);
    m_lblReplayGainDisc = named(new QLabel, "lblReplayGainDisc");
    m_cbReplayGainDisc = pickList("cbReplayGainDisc");
    m_cbReplayGainDisc->addItems({QString(), QString()});
    m_lblReplayGainDisc->setBuddy(m_cbReplayGainDisc);
    auto *choices = new QGridLayout;
    choices->addWidget(m_lblReplayGainPeak, 0, 0);
    choices->addWidget(m_cbReplayGainPeak, 0, 1);
    choices->addWidget(m_lblReplayGainDisc, 1, 0);
    choices->addWidget(m_cbReplayGainDisc, 1, 1);
    choices->setColumnStretch(1, 1);
    box->addLayout(choices);
    body->addWidget(m_gbReplayGain);
    connect(m_chReplayGainAlbum, &QCheckBox::toggled, this, &EncoderPanel::ruleInputChanged);
    // The album's gain comes on top of the tracks' gains.
    connect(m_chReplayGainTrack, &QCheckBox::toggled, this, &EncoderPanel::ruleInputChanged);
}

void EncoderPanel::buildTagChoices(QVBoxLayout *body)
{
    m_chTagAll = named(new QCheckBox, "chTagAll");
    m_chTagAll->setChecked(true);
    body->addWidget(m_chTagAll);
    auto *row = new QHBoxLayout;
    m_lblCoverMaxSize = named(new QLabel, "lblCoverMaxSize");
    m_sbCoverMaxSize = named(new QSpinBox, "sbCoverMaxSize");
    m_sbCoverMaxSize->setRange(0, 100000);
    m_sbCoverMaxSize->setSingleStep(100);
    m_lblCoverMaxSize->setBuddy(m_sbCoverMaxSize);
    // A long translation wraps onto more lines here instead of widening the side panel.
    m_lblCoverMaxSize->setWordWrap(true);
    row->addWidget(m_lblCoverMaxSize, 1);
    row->addWidget(m_sbCoverMaxSize);
    body->addLayout(row);
}

// The tag choices, like keepFolders(), copyExtras() and splitImages(), are not part of
// EncoderSettings. They have accessors of their own, so setSettings() leaves them as they are.
bool EncoderPanel::tagAll() const
{
    return m_chTagAll->isChecked();
}

void EncoderPanel::setTagAll(bool on)
{
    m_chTagAll->setChecked(on);
}

int EncoderPanel::coverMaxSize() const
{
    return m_sbCoverMaxSize->value();
}

void EncoderPanel::setCoverMaxSize(int pixels)
{
    m_sbCoverMaxSize->setValue(pixels);
}

// The common way out for several controls: the signals' arguments are dropped, because a receiver
// reads the whole state from settings(). During an update from code it stays silent.
void EncoderPanel::ruleInputChanged()
{
    if (!IsUpdatingControls())
        Q_EMIT rulesInputChanged();
}

// Refills the rates for a format and keeps the one shown if the new list has it, otherwise selects
// Auto. With 96000 shown and a new format that does not offer it, the box ends on entry 0. The
// text has to be read first, since filling the list replaces it.
void EncoderPanel::fillSampling(int format)
{
    const QString shown = m_cbAudioSampling->currentText();
    fill(m_cbAudioSampling, EncoderLists::samplingRates(m_autoText, format), 0);
    selectText(m_cbAudioSampling, shown);
    // Remembers which format the list belongs to, so setSettings() can tell whether it needs
    // another one.
    m_samplingFormat = format;
}

// A button takes its text, tool tip and enabled state from its default action. That is why
// applyRules() enables the action and not the button: every other place that shows the action then
// follows too.
void EncoderPanel::setOutputActions(QAction *browse, QAction *explore)
{
    m_btnBrowseOutDir->setDefaultAction(browse);
    m_btnExploreOutDir->setDefaultAction(explore);
    for (QToolButton *b : {m_btnBrowseOutDir, m_btnExploreOutDir})
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Fills each list once, with the first entry selected except for the presets, which start at index
// 3, the fourth entry. It has to run before setSettings(), as selecting in an empty box selects
// nothing.
void EncoderPanel::PrepareControls(const TAppStrings &strings)
{
    m_edOutDir->setText(DesktopDir());
    UpdatingControlsGuard guard;
    const QString &autoText = strings.Main.Auto;
    fill(m_cbAudioChannels, EncoderLists::channels(autoText), 0);
    fill(m_cbBitrateMode, EncoderLists::bitrateModes(), 0);
    fill(m_cbPresets, EncoderLists::presets(), 3);
    fill(m_cbOutputFormat, EncoderLists::outputFormats(), 0);
    // fillSampling() needs the word for Auto later, when it has no strings at hand. The guard
    // keeps the format box's handler from filling the rates, so that is done here for format 0.
    m_autoText = autoText;
    fill(m_cbAudioSampling, EncoderLists::samplingRates(autoText, 0), 0);
    m_samplingFormat = 0;
    fill(m_cbAfterConversion, afterConversionTexts(strings.Main), 0);
    fill(m_cbOutputExists, outputExistsTexts(strings.Main), 0);
    // The bitrate list is fixed; only its first entry follows the language.
    fill(m_cbAudioBitrate, EncoderLists::bitrates(autoText), 0);
}

// A snapshot of what the controls show. Most choices are stored as list positions, which may be -1
// when nothing is selected. Bitrate and sampling go as text, because a rate can stand at another
// position in another format's list.
EncoderSettings EncoderPanel::settings() const
{
    EncoderSettings s;
    s.OutDirIsInDir = m_rbOutDirIsInDir->isChecked();
    s.OutDir = m_edOutDir->text();
    s.OutputExists = m_cbOutputExists->currentIndex();
    s.OutputFormat = m_cbOutputFormat->currentIndex();
    s.BitrateMode = m_cbBitrateMode->currentIndex();
    s.Preset = m_cbPresets->currentIndex();
    s.AudioBitrate = m_cbAudioBitrate->currentText();
    s.AudioSampling = m_cbAudioSampling->currentText();
    s.AudioChannelsIndex = m_cbAudioChannels->currentIndex();
    s.AudioChannels = m_cbAudioChannels->currentText();
    s.Volume = m_tbAudioVolume->value();
    const QList<OutputFormat> &formats = OutputFormats();
    for (int i = 0; i < formats.size(); ++i)
        if (m_formatRows.at(i).spin)
            s.*(formats.at(i).setting->field) = m_formatRows.at(i).spin->value();
    s.TimeStart = m_chTimeStart->isChecked();
    s.TimeStartH = m_startFields[0]->value();
    s.TimeStartM = m_startFields[1]->value();
    s.TimeStartS = m_startFields[2]->value();
    s.TimeStartMs = m_startFields[3]->value();
    s.TimeEnd = m_chTimeEnd->isChecked();
    s.TimeEndH = m_endFields[0]->value();
    s.TimeEndM = m_endFields[1]->value();
    s.TimeEndS = m_endFields[2]->value();
    s.TimeEndMs = m_endFields[3]->value();
    s.AfterConversion = m_cbAfterConversion->currentIndex();
    // 0 is off, 1 the track gain, 2 track and album gain. An album tick without the track tick
    // counts as 0.
    s.ReplayGain =
        m_chReplayGainTrack->isChecked() ? (m_chReplayGainAlbum->isChecked() ? 2 : 1) : 0;
    s.VerifySource = m_chVerifySource->isChecked();
    // An unselected box gives -1, which is stored as 0, the first choice.
    s.ReplayGainPeak = qMax(0, m_cbReplayGainPeak->currentIndex());
    s.ReplayGainAlbum = qMax(0, m_cbReplayGainDisc->currentIndex());
    return s;
}

// The reverse of settings(). The guard holds back rulesInputChanged(), so which controls are
// enabled or shown stays as it was until applyRules() is called. The format has to be selected
// before the sampling rate, because it decides which rates the list holds.
void EncoderPanel::setSettings(const EncoderSettings &s)
{
    UpdatingControlsGuard guard;
    (s.OutDirIsInDir ? m_rbOutDirIsInDir : m_rbOutDir)->setChecked(true);
    m_edOutDir->setText(s.OutDir);
    selectIndex(m_cbOutputExists, s.OutputExists);
    selectIndex(m_cbOutputFormat, s.OutputFormat);
    selectIndex(m_cbBitrateMode, s.BitrateMode);
    selectIndex(m_cbPresets, s.Preset);
    selectText(m_cbAudioBitrate, s.AudioBitrate);
    const int format = qMax(0, m_cbOutputFormat->currentIndex());
    // The format box's handler returned early under the guard, so the refill happens here, and
    // only when the list was made for another format.
    if (format != m_samplingFormat)
        fillSampling(format);
    selectText(m_cbAudioSampling, s.AudioSampling);
    selectIndex(m_cbAudioChannels, s.AudioChannelsIndex);
    m_tbAudioVolume->setValue(s.Volume);
    // Takes the value back from the slider, which limits it to 0 to 300: a stored 400 is shown as
    // "300 %".
    volumeChanged(m_tbAudioVolume->value());
    const QList<OutputFormat> &formats = OutputFormats();
    for (int i = 0; i < formats.size(); ++i)
        if (m_formatRows.at(i).spin)
            m_formatRows.at(i).spin->setValue(s.*(formats.at(i).setting->field));
    m_chTimeStart->setChecked(s.TimeStart);
    const int start[] = {s.TimeStartH, s.TimeStartM, s.TimeStartS, s.TimeStartMs};
    const int end[] = {s.TimeEndH, s.TimeEndM, s.TimeEndS, s.TimeEndMs};
    for (int i = 0; i < 4; ++i) {
        m_startFields[i]->setValue(start[i]);
        m_endFields[i]->setValue(end[i]);
    }
    m_chTimeEnd->setChecked(s.TimeEnd);
    selectIndex(m_cbAfterConversion, s.AfterConversion);
    // Mirrors the encoding in settings(): 1 ticks the track box, 2 ticks both, and any other value
    // above 2 ticks the track box alone.
    m_chReplayGainTrack->setChecked(s.ReplayGain >= 1);
    m_chReplayGainAlbum->setChecked(s.ReplayGain == 2);
    m_chVerifySource->setChecked(s.VerifySource);
    // Any value other than 1 selects the first entry, so the box is not left empty by an
    // unexpected stored number.
    m_cbReplayGainPeak->setCurrentIndex(s.ReplayGainPeak == 1 ? 1 : 0);
    m_cbReplayGainDisc->setCurrentIndex(s.ReplayGainAlbum == 1 ? 1 : 0);
}

// Enabling and showing leave the values alone: a disabled box keeps its tick and settings() still
// reports it, so a choice comes back when its controls are enabled again. Whether a CUE sheet is
// in use has to be passed in, as the panel does not know it.
void EncoderPanel::applyRules(bool isCue)
{
    const TPanelEnableState st = PanelEnableRules(settings(), isCue);
    const auto enable = [](bool on, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->setEnabled(on);
    };
    // A format with a setting of its own shows it in place of MP3's boxes.
    setShown(st.LameVisible,
             {m_lblBitrateMode, m_cbBitrateMode, m_lblLamePreset, m_cbPresets, m_lblAudioBitrate,
              m_cbAudioBitrate, m_lblKbits, m_btnInfoAudioBitrates});
    // At most one row is shown, the one whose index equals FormatSetting. A value that matches no
    // index hides them all, and the null widgets of formats without a setting are skipped by
    // setShown().
    for (int i = 0; i < m_formatRows.size(); ++i) {
        const FormatRow &r = m_formatRows.at(i);
        setShown(i == st.FormatSetting, {r.label, r.spin, r.unit});
    }
    enable(st.BitrateMode, {m_cbBitrateMode, m_lblBitrateMode});
    enable(st.AudioBitrate, {m_cbAudioBitrate, m_lblAudioBitrate, m_lblKbits});
    enable(st.Presets, {m_cbPresets, m_lblLamePreset});
    enable(st.AudioSampling, {m_cbAudioSampling, m_lblAudioSampling, m_lblHz});
    enable(st.AudioChannels, {m_cbAudioChannels, m_lblAudioChannels});
    enable(st.Volume, {m_tbAudioVolume, m_lblAudioVolumeInfo, m_lblAudioVolume});
    m_btnInfoAudioBitrates->setEnabled(st.InfoButton);
    m_edOutDir->setEnabled(st.OutDir);
    // The buttons have no default action until setOutputActions() has been called, so the rules
    // may be applied before that.
    if (m_btnBrowseOutDir->defaultAction())
        m_btnBrowseOutDir->defaultAction()->setEnabled(st.OutDir);
    if (m_btnExploreOutDir->defaultAction())
        m_btnExploreOutDir->defaultAction()->setEnabled(st.OutDir);
    m_chReplayGainTrack->setEnabled(st.ReplayGain);
    m_chReplayGainAlbum->setEnabled(st.ReplayGainAlbum);
    // The tag choices matter only to a format that takes tags, as ReplayGain does.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_chTagAll, m_lblCoverMaxSize, m_sbCoverMaxSize})
        w->setEnabled(st.ReplayGain);
    m_lblReplayGainPeak->setEnabled(st.ReplayGainPeak);
    m_cbReplayGainPeak->setEnabled(st.ReplayGainPeak);
    m_lblReplayGainDisc->setEnabled(st.ReplayGainDisc);
    m_cbReplayGainDisc->setEnabled(st.ReplayGainDisc);
    m_chTimeStart->setEnabled(st.TimeStartCheck);
    m_chTimeEnd->setEnabled(st.TimeEndCheck);
    for (int i = 0; i < 4; ++i) {
        m_startFields[i]->setEnabled(st.TimeStartFields);
        m_startLabels[i]->setEnabled(st.TimeStartFields);
        m_endFields[i]->setEnabled(st.TimeEndFields);
        m_endLabels[i]->setEnabled(st.TimeEndFields);
    }
}

void EncoderPanel::volumeChanged(int value)
{
    m_lblAudioVolume->setText(QString::number(value) + QStringLiteral(" %"));
}

// Entry 0 is the Auto entry, and its text follows the language. With keepTypedNumber a shown "192"
// is a number and is selected again by its text, while the old language's word for Auto, or an
// empty text, is not a number and leads to the new Auto entry. Without it the position alone is
// kept.
void EncoderPanel::relabelAuto(QComboBox *box, const QString &autoText, bool keepTypedNumber)
{
    const QString shown = box->currentText();
    const int selected = box->currentIndex();
    if (box->count() > 0)
        box->setItemText(0, autoText);
    box->setCurrentIndex(selected);
    if (!keepTypedNumber)
        return;
    bool number = false;
    shown.toInt(&number);
    selectText(box, number ? shown : autoText);
}

// Until SetLang() has run, messages use a default-constructed TAppStrings, made once on first use.
const TAppStrings &EncoderPanel::panelStrings() const
{
    static const TAppStrings english;
    return m_strings ? *m_strings : english;
}

// The panel keeps a pointer to the strings for later messages, so the object passed in must
// outlive it. The guard is held because renaming entries and setting the index again could
// otherwise be announced as a user's choice.
void EncoderPanel::SetLang(const TAppStrings &strings)
{
    UpdatingControlsGuard guard;
    m_strings = &strings;
    const TMainModuleStrings &m = strings.Main;
    m_panels[OutputPanel]->setCaption(m.cpOutput);
    m_panels[ProfilePanel]->setCaption(m.cpProfile);
    m_panels[AudioPanel]->setCaption(m.cpAudio);
    m_panels[AdditionalPanel]->setCaption(m.cpAdditional);
    m_gbOutputDir->setTitle(m.gbOutputDir);
    m_rbOutDirIsInDir->setText(m.rbOutDirIsInDir);
    m_chKeepFolders->setText(m.chKeepFolders);
    m_chKeepFolders->setToolTip(m.hintKeepFolders);
    m_chKeepFolders->setStatusTip(m.hintKeepFolders);
    m_edCopyExtras->setPlaceholderText(m.edCopyExtras);
    m_edCopyExtras->setToolTip(m.hintCopyExtras);
    m_edCopyExtras->setStatusTip(m.hintCopyExtras);
    m_chSplitImages->setText(m.chSplitImages);
    m_chSplitImages->setToolTip(m.hintSplitImages);
    m_chSplitImages->setStatusTip(m.hintSplitImages);
    m_lblIfOutputExists->setText(m.lblIfOutputExists);
    m_lblOutputFormat->setText(m.lblOutputFormat);
    m_lblBitrateMode->setText(m.lblBitrateMode);
    m_lblLamePreset->setText(m.lblLamePreset);
    m_lblAudioBitrate->setText(m.lblAudioBitrate);
    m_lblAudioSampling->setText(m.lblAudioSampling);
    m_lblAudioChannels->setText(m.lblAudioChannels);
    m_lblAudioVolumeInfo->setText(m.lblAudioVolume);
    m_btnInfoAudioBitrates->setText(m.btnInfoAudioBitrates);
    m_gbTimeRange->setTitle(m.gbTimeRange);
    m_chTimeStart->setText(m.chTimeStart);
    m_chTimeEnd->setText(m.chTimeEnd);
    const QString timeTexts[] = {m.lblTimeH, m.lblTimeM, m.lblTimeS, m.lblTimeMs};
    for (int i = 0; i < 4; ++i) {
        m_startLabels[i]->setText(timeTexts[i]);
        m_endLabels[i]->setText(timeTexts[i]);
    }
    const QList<OutputFormat> &formats = OutputFormats();
    for (int i = 0; i < formats.size(); ++i) {
        if (!m_formatRows.at(i).spin)
            continue;
        // `caption` and `hint` are pointers to members of the string table, so a format's setting
        // names its texts once and gets them in whichever language is passed in.
        const FormatSetting &setting = *formats.at(i).setting;
        m_formatRows.at(i).label->setText(m.*(setting.caption));
        m_formatRows.at(i).spin->setToolTip(m.*(setting.hint));
    }
    setLangAdditional(m);
    m_lblAfterConversion->setText(m.lblAfterConversion);
    relabel(m_cbAfterConversion, afterConversionTexts(m));
    relabel(m_cbOutputExists, outputExistsTexts(m));
    m_profilePicker->setFixedTexts(m.cbProfile_TheLastSessionSettings, m.cbProfile_DefaultSettings);
    relabelAuto(m_cbAudioChannels, m.Auto, false);
    relabelAuto(m_cbAudioBitrate, m.Auto, true);
    relabelAuto(m_cbAudioSampling, m.Auto, true);
    // Lists that fillSampling() builds from now on must start with the same word as the relabelled
    // ones.
    m_autoText = m.Auto;
    // The minimum width follows the widths of the texts, so the parent layout has to ask for the
    // size hints again.
    updateGeometry();
}

// ReplayGain and the tag and checksum choices of the additional panel.
void EncoderPanel::setLangAdditional(const TMainModuleStrings &m)
{
    // The two choice boxes need their two entries by now; buildReplayGain() puts them in.
    m_gbReplayGain->setTitle(m.gbReplayGain);
    m_chReplayGainTrack->setText(m.chReplayGainTrack);
    m_chReplayGainTrack->setToolTip(m.hintReplayGainTrack);
    m_chVerifySource->setText(m.chVerifySource);
    m_chVerifySource->setToolTip(m.hintVerifySource);
    m_chReplayGainAlbum->setText(m.chReplayGainAlbum);
    m_chReplayGainAlbum->setToolTip(m.hintReplayGainAlbum);
    m_chTagAll->setText(m.chTagAll);
    m_chTagAll->setToolTip(m.hintTagAll);
    m_lblCoverMaxSize->setText(m.lblCoverMaxSize);
    m_sbCoverMaxSize->setToolTip(m.hintCoverMaxSize);
    m_lblReplayGainPeak->setText(m.lblReplayGainPeak);
    m_cbReplayGainPeak->setItemText(0, m.cbReplayGainPeak_Sample);
    m_cbReplayGainPeak->setItemText(1, m.cbReplayGainPeak_True);
    m_cbReplayGainPeak->setToolTip(m.hintReplayGainPeak);
    m_lblReplayGainDisc->setText(m.lblReplayGainDisc);
    m_cbReplayGainDisc->setItemText(0, m.cbReplayGainDisc_Album);
    m_cbReplayGainDisc->setItemText(1, m.cbReplayGainDisc_Disc);
    m_cbReplayGainDisc->setToolTip(m.hintReplayGainDisc);
}

// Room for the panels, a vertical scroll bar, both frame edges and 2 pixels, so the bar takes
// nothing from the contents when it appears. Contents of 240, a bar of 16 and a frame of 1 give
// 240 + 16 + 2 + 2 = 260.
QSize EncoderPanel::minimumSizeHint() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QWidget *inner = m_group->widget();
    return QSize(inner->minimumSizeHint().width() + bar + 2 * m_group->frameWidth() + 2, 120);
}

QSize EncoderPanel::sizeHint() const
{
    // A minimum width of 260 gives 270 here; a wider translation with a minimum of 320 gives 330.
    return QSize(qMax(270, minimumSizeHint().width() + 10), 500);
}

// The output folder may be typed by hand and need not exist, so browsing and exploring start at
// the program's folder when it does not.
QString EncoderPanel::outDirStartFolder() const
{
    const QString dir = m_edOutDir->text();
    return DirExists(dir) ? dir : m_appDir;
}

void EncoderPanel::browseOutDir()
{
    const QString chosen = Dialogs().browseForFolder(nullptr, QString(), outDirStartFolder());
    // An empty answer means that no folder was chosen, and the field keeps its text.
    if (!chosen.isEmpty())
        m_edOutDir->setText(chosen);
}

void EncoderPanel::exploreOutDir()
{
    OpenOrSay(this, QUrl::fromLocalFile(outDirStartFolder()), panelStrings());
}

bool EncoderPanel::keepFolders() const
{
    return m_chKeepFolders->isChecked();
}

void EncoderPanel::setKeepFolders(bool on)
{
    // Through the toggled connection this also shows or hides the pattern field. It is no input to
    // the rules, so no guard is needed.
    m_chKeepFolders->setChecked(on);
}

QString EncoderPanel::copyExtras() const
{
    // The field keeps its text while it is hidden, so patterns can come back here even when
    // keepFolders() is false.
    return m_edCopyExtras->text().trimmed();
}

void EncoderPanel::setCopyExtras(const QString &patterns)
{
    m_edCopyExtras->setText(patterns);
}

bool EncoderPanel::splitImages() const
{
    return m_chSplitImages->isChecked();
}

void EncoderPanel::setSplitImages(bool on)
{
    m_chSplitImages->setChecked(on);
}
