/*
 * Builds the CUE page and keeps its widgets and the CueModel in step. The constructor makes the
 * parts from top to bottom, joins them in a splitter, connects the model and sets the texts last.
 * Typing in a disc field goes straight to the model, and the model's change and reset signals come
 * back through refreshField(), which writes just what differs. The sheet-reading choices do not
 * touch the model here: they leave as signals, and setters that move those controls from code hold
 * an UpdatingControlsGuard so that no signal answers them.
 */
#include "ui/CuePage.h"

#include "lang/AppStrings.h"
#include "ui/ListView.h"
#include "ui/Look.h"
#include "ui/UpdatingControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// The names serve as both display text and value: encodingChosen() sends the entry's text and
// showReading() finds an entry by it. They must therefore stay untranslated and spelled as the
// reader expects them. Their order is the drop-down's order below Auto, so UTF-8 is entry 1 and
// GBK entry 11.
QStringList CueEncodingChoices()
{
    return {QStringLiteral("UTF-8"),        QStringLiteral("windows-1250"),
            QStringLiteral("windows-1251"), QStringLiteral("windows-1252"),
            QStringLiteral("ISO-8859-1"),   QStringLiteral("ISO-8859-2"),
            QStringLiteral("ISO-8859-5"),   QStringLiteral("KOI8-R"),
            QStringLiteral("Shift_JIS"),    QStringLiteral("EUC-JP"),
            QStringLiteral("GBK"),          QStringLiteral("GB18030"),
            QStringLiteral("Big5"),         QStringLiteral("EUC-KR")};
}

namespace {

const QColor PerformerColor(204, 0, 0);
const QColor TitleColor(0, 0, 217);

// Starts from the application's palette for the widget, not from the edit's present one, so
// calling it again after a theme change picks up the new colours instead of the ones set last
// time. The colour is adjusted against Base, the ground a line edit paints behind its text.
void colourText(QLineEdit *edit, const QColor &color)
{
    QPalette p = QApplication::palette(edit);
    p.setColor(QPalette::Text, ReadableColor(color, p.color(QPalette::Base)));
    edit->setPalette(p);
}

// A line that says less than the fields: the style's dimmer text, still readable on its
// ground (the style's own contrast where it is higher).
void colourSecondary(QLabel *label)
{
    QPalette p = QApplication::palette(label);
    const QColor ground = p.color(QPalette::Window);
    // The placeholder colour may be translucent, so it is first mixed with the ground into the
    // opaque colour the eye sees. Black at alpha 0.5 on white gives 0 * 0.5 + 1 * 0.5 = 0.5 for
    // each channel, a middle grey, and that grey is what gets compared with the ground.
    QColor dim = p.color(QPalette::PlaceholderText);
    const double a = dim.alphaF();
    dim = QColor::fromRgbF(float(dim.redF() * a + ground.redF() * (1 - a)),
                           float(dim.greenF() * a + ground.greenF() * (1 - a)),
                           float(dim.blueF() * a + ground.blueF() * (1 - a)));
    p.setColor(QPalette::WindowText, ReadableColor(dim, ground));
    label->setPalette(p);
}

} // namespace

// The order matters: layOut() puts the disc group and the track list into the splitter, so both
// must exist by then, and SetLang() writes to widgets from every build step, so it comes last. The
// model and the strings are held by reference and must outlive the page.
CuePage::CuePage(CueModel &model, const TAppStrings &strings, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(strings)
{
    setObjectName(QStringLiteral("tsCUE"));
    buildDiscInfo();
    buildTrackList();
    layOut(buildNamingRow());
    connectModel();
    SetLang();
}

void CuePage::buildDiscInfo()
{
    m_gbCueDiscInfo = new QGroupBox;
    m_gbCueDiscInfo->setObjectName(QStringLiteral("gbCueDiscInfo"));
    auto *grid = new QGridLayout(m_gbCueDiscInfo);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    m_lblCueFileDesc = new QLabel;
    m_lblCueFileDesc->setObjectName(QStringLiteral("lblCueFileDesc"));
    m_lblCueFile = new QLabel;
    m_lblCueFile->setObjectName(QStringLiteral("lblCueFile"));
    m_lblCueFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the Ignored policy the label's text does not count in the layout's width, so a long
    // path cannot widen the page. The tool tip set in refreshField() still gives the whole path.
    m_lblCueFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_lblCueFile->font();
    bold.setBold(true);
    m_lblCueFile->setFont(bold);
    grid->addWidget(m_lblCueFileDesc, 0, 0);
    grid->addWidget(m_lblCueFile, 0, 1, 1, 3);

    buildDiscFields(grid);
    buildSheetFacts(grid);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CuePage::buildDiscFields(QGridLayout *grid)
{
    // Places one label and its edit: the label goes to `col`, the edit to `col + 1`, and `span` is
    // the number of columns the edit covers. Title (row 2, col 2, span 1) has its label in column
    // 2 and its edit in column 3; AudioFile (col 0, span 3) has its edit over columns 1 to 3.
    struct Place
    {
        CueModel::DiscField field;
        const char *name;
        int row, col, span;
    };
    const Place places[] = {{CueModel::AudioFile, "edCueDiscInfo_AudioFile", 1, 0, 3},
                            {CueModel::Performer, "edCueDiscInfo_Performer", 2, 0, 1},
                            {CueModel::Title, "edCueDiscInfo_Title", 2, 2, 1},
                            {CueModel::Songwriter, "edCueDiscInfo_Songwriter", 3, 0, 1},
                            {CueModel::Genre, "edCueDiscInfo_Genre", 3, 2, 1},
                            {CueModel::Date, "edCueDiscInfo_Date", 4, 0, 1},
                            {CueModel::DiscID, "edCueDiscInfo_DiscID", 4, 2, 1},
                            {CueModel::Comment, "edCueDiscInfo_Comment", 5, 0, 3}};
    for (const Place &p : places) {
        auto *label = new QLabel;
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(p.name));
        label->setBuddy(edit);
        grid->addWidget(label, p.row, p.col);
        grid->addWidget(edit, p.row, p.col + 1, 1, p.span);
        // Fields without a row in the table keep a null entry in m_edits. refreshField() and
        // discLabel() test for that null to tell an editable field from one shown in a label.
        m_edits[p.field] = edit;
        m_editLabels[p.field] = label;
        // Copied so that the lambda holds the value: `p` refers into a local array that is gone
        // when the user types.
        const CueModel::DiscField field = p.field;
        // textEdited comes from the user's typing and not from setText(), so a text that
        // refreshField() writes is not sent back to the model.
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { m_model.setDiscField(field, text); });
    }
    colourText(m_edits[CueModel::Performer], PerformerColor);
    colourText(m_edits[CueModel::Title], TitleColor);
}

void CuePage::buildSheetFacts(QGridLayout *grid)
{
    m_lblTracksDesc = new QLabel;
    m_lblTracks = new QLabel;
    m_lblTracks->setObjectName(QStringLiteral("lblCueDiscInfo_Tracks"));
    m_lblDurationDesc = new QLabel;
    m_lblDuration = new QLabel;
    m_lblDuration->setObjectName(QStringLiteral("lblCueDiscInfo_Duration"));
    auto *facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(m_lblTracksDesc);
    facts->addWidget(m_lblTracks);
    facts->addSpacing(12);
    facts->addWidget(m_lblDurationDesc);
    facts->addWidget(m_lblDuration);
    facts->addStretch(1);
    grid->addLayout(facts, 6, 0, 1, 4);

    // How the sheet is read: its encoding and where pregaps go.
    m_lblEncoding = new QLabel;
    m_lblEncoding->setObjectName(QStringLiteral("lblCueEncoding"));
    m_cbEncoding = new QComboBox;
    m_cbEncoding->setObjectName(QStringLiteral("cbCueEncoding"));
    m_cbEncoding->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbEncoding->setMinimumContentsLength(22);
    // Entry 0 is the Auto entry. It must exist before setDetectedEncoding() runs, which gives it
    // its text; the fixed names follow from index 1.
    m_cbEncoding->addItem(QString());
    m_cbEncoding->addItems(CueEncodingChoices());
    m_lblEncoding->setBuddy(m_cbEncoding);
    // The activated signal comes from a user's choice, not from setCurrentIndex(). Auto goes out
    // as an empty string because its visible text is translated and may carry the detected name.
    connect(m_cbEncoding, &QComboBox::activated, this, [this](int index) {
        if (!IsUpdatingControls())
            Q_EMIT encodingChosen(index <= 0 ? QString() : m_cbEncoding->itemText(index));
    });
    m_chCuePregapAppend = new QCheckBox;
    m_chCuePregapAppend->setObjectName(QStringLiteral("chCuePregapAppend"));
    m_chCuePregapAppend->setChecked(true);
    // toggled also fires when code changes the box, so the guard check is what separates a user's
    // click from setPregapAppended() or showReading(). The initial tick is set before this
    // connection and announces nothing.
    connect(m_chCuePregapAppend, &QCheckBox::toggled, this, [this](bool on) {
        if (!IsUpdatingControls())
            Q_EMIT pregapChosen(on);
    });
    m_chCueHiddenTrack = new QCheckBox;
    m_chCueHiddenTrack->setObjectName(QStringLiteral("chCueHiddenTrack"));
    connect(m_chCueHiddenTrack, &QCheckBox::toggled, this, [this](bool on) {
        if (!IsUpdatingControls())
            Q_EMIT hiddenTrackChosen(on);
    });
    auto *encoding = new QHBoxLayout;
    encoding->setSpacing(6);
    encoding->addWidget(m_lblEncoding);
    encoding->addWidget(m_cbEncoding);
    encoding->addStretch(1);
    grid->addLayout(encoding, 7, 0, 1, 4);
    // What becomes of the audio between and before the tracks.
    auto *gaps = new QHBoxLayout;
    gaps->setSpacing(18);
    gaps->addWidget(m_chCuePregapAppend);
    gaps->addWidget(m_chCueHiddenTrack);
    gaps->addStretch(1);
    grid->addLayout(gaps, 8, 0, 1, 4);

    m_lblAudioInfo = new QLabel;
    m_lblAudioInfo->setObjectName(QStringLiteral("lblCueAudioFileInfo"));
    m_lblAudioInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    colourSecondary(m_lblAudioInfo);
    grid->addWidget(m_lblAudioInfo, 9, 0, 1, 4);
}

void CuePage::buildTrackList()
{
    // The list shows the model through a ListPresentation, which adds the bold titles, colours and
    // alignment. The title and performer colours are the ones the disc fields use, so the same
    // kind of text looks alike in both places.
    m_lvCue = new ListView;
    m_lvCue->setObjectName(QStringLiteral("lvCue"));
    m_presentation = new ListPresentation(this);
    m_presentation->setSourceModel(&m_model);
    m_presentation->setBold(CueModel::ColTitle);
    m_presentation->setColor(CueModel::ColTitle, TitleColor);
    m_presentation->setColor(CueModel::ColPerformer, PerformerColor);
    for (int c : {int(CueModel::ColStart), int(CueModel::ColEnd), int(CueModel::ColDuration)})
        m_presentation->setAlignment(c, Qt::AlignHCenter);
    // A track whose audio file is missing is drawn in the error colour.
    m_presentation->setRowColor([this](int row) { return m_model.audioFileMissing(row); },
                                QColor(204, 0, 0));
    m_lvCue->setModel(m_presentation);
    m_lvCue->setColumnFit({CueModel::ColNo, CueModel::ColStart, CueModel::ColEnd,
                           CueModel::ColDuration, CueModel::ColStatus},
                          {CueModel::ColTitle, CueModel::ColPerformer, CueModel::ColAudioFile});
    m_lvCue->setMiddleElided({CueModel::ColAudioFile});
    // A short window shrinks the disc fields (they scroll) before the tracks go below a
    // few rows.
    m_lvCue->setMinimumHeight(6 * (m_lvCue->fontMetrics().height() + 4));
}

// Returns a layout that has no owner yet. layOut() adds it to the page's layout, which takes it
// over and makes its widgets children of the page.
QGridLayout *CuePage::buildNamingRow()
{
    m_lblCueFileMask = new QLabel;
    m_lblCueFileMask->setObjectName(QStringLiteral("lblCueFileMask"));
    m_cbCueFileMask = new QComboBox;
    m_cbCueFileMask->setObjectName(QStringLiteral("cbCueFileMask"));
    m_cbCueFileMask->setEditable(true);
    // A typed mask stays in the edit line and is not added to the list when the user presses
    // Enter.
    m_cbCueFileMask->setInsertPolicy(QComboBox::NoInsert);
    m_cbCueFileMask->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbCueFileMask->setMinimumContentsLength(14);
    m_cbCueFileMask->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_lblCueFileMask->setBuddy(m_cbCueFileMask);
    m_btnPreview = new QToolButton;
    m_btnPreview->setObjectName(QStringLiteral("btnCueFileNamesPreview"));
    connect(m_btnPreview, &QToolButton::clicked, this, &CuePage::previewNamesClicked);
    m_chCueSaveM3u = new QCheckBox;
    m_chCueSaveM3u->setObjectName(QStringLiteral("chCueSaveM3u"));
    m_chCueSaveM3u->setChecked(true);
    // The mask takes the whole width; the preview button goes under it, beside the
    // playlist box, so a narrow page still shows a mask. The box starts at the page's edge:
    // under the mask alone its text was cut wherever the label is long.
    auto *row = new QGridLayout;
    row->addWidget(m_lblCueFileMask, 0, 0);
    row->addWidget(m_cbCueFileMask, 0, 1, 1, 2);
    row->addWidget(m_chCueSaveM3u, 1, 0, 1, 2);
    row->addWidget(m_btnPreview, 1, 2);
    row->setColumnStretch(1, 1);
    return row;
}

void CuePage::layOut(QGridLayout *namingRow)
{
    // The disc fields scroll when the window is short; the split moves between them and the
    // tracks.
    auto *discScroll = new QScrollArea;
    discScroll->setObjectName(QStringLiteral("discScroll"));
    discScroll->setWidget(m_gbCueDiscInfo);
    discScroll->setWidgetResizable(true);
    discScroll->setFrameShape(QFrame::NoFrame);
    discScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    discScroll->setMinimumHeight(60);
    m_discTracksSplit = new QSplitter(Qt::Vertical);
    m_discTracksSplit->setObjectName(QStringLiteral("cueSplit"));
    m_discTracksSplit->addWidget(discScroll);
    m_discTracksSplit->addWidget(m_lvCue);
    // Neither part can be dragged shut, and the stretch factors 0 and 1 hand additional window
    // height to the tracks rather than to the disc fields.
    m_discTracksSplit->setCollapsible(0, false);
    m_discTracksSplit->setCollapsible(1, false);
    m_discTracksSplit->setStretchFactor(0, 0);
    m_discTracksSplit->setStretchFactor(1, 1);
    // splitterMoved marks a drag by the user. From then on placeSplit() returns at once and leaves
    // the chosen division alone.
    connect(m_discTracksSplit, &QSplitter::splitterMoved, this, [this] { m_splitChosen = true; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_discTracksSplit, 1);
    layout->addLayout(namingRow);
}

void CuePage::connectModel()
{
    connect(&m_model, &CueModel::discFieldChanged, this, &CuePage::refreshField);
    // A reset says nothing about single fields, so each one is read again from the model. Fields
    // that have no widget fall through refreshField() without effect.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int f = 0; f < CueModel::DiscFieldCount; ++f)
            refreshField(CueModel::DiscField(f), m_model.discField(CueModel::DiscField(f)));
    });
}

// The coloured texts were computed from the old palette, so a style or palette change has to
// compute them anew. Setting the palettes of these child widgets does not send the page itself
// another palette change, so this does not call itself again.
void CuePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange) {
        colourText(m_edits[CueModel::Performer], PerformerColor);
        colourText(m_edits[CueModel::Title], TitleColor);
        colourSecondary(m_lblAudioInfo);
    }
    // Queued, so that the child widgets have handled the new font or style and report their new
    // size hints before the split is measured.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &CuePage::placeSplit, Qt::QueuedConnection);
}

void CuePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeSplit();
}

// Gives the disc group its hint plus 2 pixels and the tracks the remainder, but at least 60. With
// a hint of 298 and a splitter 500 high the sizes are 300 and 200. At a height of 320 it asks for
// 300 and 60, and QSplitter fits that sum into the height it has. While the page is hidden nothing
// is done, as the height is not settled; showEvent() calls again.
void CuePage::placeSplit()
{
    // The disc fields get all the height they need, the tracks the rest, until the user
    // moves the split: another language or look may need more height for the fields.
    if (m_splitChosen || !isVisible())
        return;
    const int disc = m_gbCueDiscInfo->sizeHint().height() + 2;
    // Keeps this placement from being taken for the user's own move, which would set m_splitChosen
    // and end the automatic placing.
    const QSignalBlocker quiet(m_discTracksSplit);
    m_discTracksSplit->setSizes({disc, qMax(60, m_discTracksSplit->height() - disc)});
}

void CuePage::refreshField(CueModel::DiscField field, const QString &text)
{
    if (QLineEdit *edit = m_edits[field]) {
        // setText() moves the cursor to the end and clears the undo history. Skipping an equal
        // text lets the user go on typing in the middle of a field when the model reports back the
        // very edit just made.
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    switch (field) {
    case CueModel::CueFile:
        m_lblCueFile->setText(text);
        m_lblCueFile->setToolTip(text);
        break;
    case CueModel::Tracks:
        m_lblTracks->setText(text);
        break;
    case CueModel::Duration:
        m_lblDuration->setText(text);
        break;
    case CueModel::AudioInfo:
        m_lblAudioInfo->setText(text);
        break;
    default:
        break;
    }
}

// Can be called again at each language change: it sets texts on existing widgets and keeps their
// state. Texts typed into the disc fields and the mask are not touched.
void CuePage::SetLang()
{
    const TMainModuleStrings &m = m_strings.Main;
    m_gbCueDiscInfo->setTitle(m.gbCueDiscInfo);
    m_lvCue->setAccessibleName(m.tsCue);
    m_lblCueFileDesc->setText(m.lblCueFile);
    // Indexed by the DiscField value, so the order here has to follow that enum from AudioFile to
    // Comment. The loop below starts at AudioFile and skips the empty first entry.
    const QString texts[] = {QString(),
                             m.edCueDiscInfo_AudioFile,
                             m.edCueDiscInfo_Performer,
                             m.edCueDiscInfo_Title,
                             m.edCueDiscInfo_Songwriter,
                             m.edCueDiscInfo_Genre,
                             m.edCueDiscInfo_Date,
                             m.edCueDiscInfo_DiscID,
                             m.edCueDiscInfo_Comment};
    for (int f = CueModel::AudioFile; f <= CueModel::Comment; ++f)
        m_editLabels[f]->setText(texts[f]);
    m_lblTracksDesc->setText(m.lblCueDiscInfo_Tracks);
    m_lblDurationDesc->setText(m.lblCueDiscInfo_Duration);
    m_lblCueFileMask->setText(m.lblCueFileMask);
    m_btnPreview->setText(m.btnCueFileNamesPreview);
    m_chCueSaveM3u->setText(m.chCueSaveM3u);
    m_chCuePregapAppend->setText(m.chCuePregapAppend);
    m_chCueHiddenTrack->setText(m.chCueHiddenTrack);
    m_lblEncoding->setText(m.lblCueEncoding);
    // Passes the stored name again to rebuild entry 0 with the new word for Auto.
    setDetectedEncoding(m_detectedEncoding);
    // Once the new texts are laid out.
    QMetaObject::invokeMethod(this, &CuePage::placeSplit, Qt::QueuedConnection);
}

// Replaces the whole list, and selecting entry 0 also replaces a mask the user has typed. With no
// masks the index is -1, so nothing is selected.
void CuePage::setMasks(const QStringList &masks)
{
    UpdatingControlsGuard guard;
    m_cbCueFileMask->clear();
    m_cbCueFileMask->addItems(masks);
    m_cbCueFileMask->setCurrentIndex(masks.isEmpty() ? -1 : 0);
}

QString CuePage::mask() const
{
    return m_cbCueFileMask->currentText().trimmed();
}

// Writes the edit line alone, so the mask need not be one of the list's entries and the list stays
// as it is.
void CuePage::setMask(const QString &mask)
{
    m_cbCueFileMask->setEditText(mask);
}

bool CuePage::saveM3u() const
{
    return m_chCueSaveM3u->isChecked();
}

void CuePage::setSaveM3u(bool on)
{
    m_chCueSaveM3u->setChecked(on);
}

bool CuePage::pregapAppended() const
{
    return m_chCuePregapAppend->isChecked();
}

void CuePage::setPregapAppended(bool on)
{
    UpdatingControlsGuard guard;
    m_chCuePregapAppend->setChecked(on);
}

bool CuePage::hiddenTrack() const
{
    return m_chCueHiddenTrack->isChecked();
}

void CuePage::setHiddenTrack(bool on)
{
    UpdatingControlsGuard guard;
    m_chCueHiddenTrack->setChecked(on);
}

// Keeps the name so that SetLang() can rebuild the entry later. "windows-1251" gives "Auto
// (windows-1251)"; an empty name gives plain "Auto".
void CuePage::setDetectedEncoding(const QString &name)
{
    m_detectedEncoding = name;
    const QString autoText = m_strings.Main.Auto;
    m_cbEncoding->setItemText(
        0, name.isEmpty() ? autoText : autoText + QStringLiteral(" (") + name + QLatin1Char(')'));
}

QList<int> CuePage::columnWidths() const
{
    QList<int> widths;
    for (int i = 0; i < m_lvCue->header()->count(); ++i)
        widths << m_lvCue->header()->sectionSize(i);
    return widths;
}

void CuePage::setColumnWidths(const QList<int> &widths)
{
    // Stops at the shorter of the two, so widths stored for another number of columns do no harm:
    // three values set the first three columns and leave the others.
    for (int i = 0; i < widths.size() && i < m_lvCue->header()->count(); ++i)
        m_lvCue->header()->resizeSection(i, widths.at(i));
}

void CuePage::setGridLines(bool on)
{
    m_lvCue->setGridLines(on);
}

void CuePage::setPreviewEnabled(bool on)
{
    m_btnPreview->setEnabled(on);
}

// Disabling the group box disables all the fields, the encoding box and the gap choices inside it.
// The track list stays enabled, so it can still be scrolled and read, and only its check marks are
// locked. The preview button is left out because it has its own setPreviewEnabled().
void CuePage::setChangesAllowed(bool on)
{
    for (QWidget *w :
         {static_cast<QWidget *>(m_gbCueDiscInfo), static_cast<QWidget *>(m_cbCueFileMask),
          static_cast<QWidget *>(m_chCueSaveM3u)})
        w->setEnabled(on);
    m_presentation->setChecksLocked(!on);
}

// Brings the reading controls in line with how a sheet was read without announcing a choice. With
// an empty chosen encoding and "windows-1251" in use, entry 0 is selected and reads "Auto
// (windows-1251)"; with "GBK" chosen, entry 11 is selected and entry 0 goes back to plain "Auto".
void CuePage::showReading(const QString &chosenEncoding, const QString &usedEncoding,
                          bool pregapAppended, bool hiddenTrack)
{
    UpdatingControlsGuard guard;
    const int chosen = chosenEncoding.isEmpty() ? 0 : m_cbEncoding->findText(chosenEncoding);
    // findText() gives -1 for a name that is not in the list, and qMax() turns that into entry 0,
    // Auto.
    m_cbEncoding->setCurrentIndex(qMax(0, chosen));
    setDetectedEncoding(chosenEncoding.isEmpty() ? usedEncoding : QString());
    m_chCuePregapAppend->setChecked(pregapAppended);
    m_chCueHiddenTrack->setChecked(hiddenTrack);
}

// Reads the text from the widget and not from the model, so it gives what the page shows at this
// moment. A field without a widget gives an empty string.
QString CuePage::discLabel(CueModel::DiscField field) const
{
    if (m_edits[field])
        return m_edits[field]->text();
    switch (field) {
    case CueModel::CueFile:
        return m_lblCueFile->text();
    case CueModel::Tracks:
        return m_lblTracks->text();
    case CueModel::Duration:
        return m_lblDuration->text();
    case CueModel::AudioInfo:
        return m_lblAudioInfo->text();
    default:
        return QString();
    }
}
