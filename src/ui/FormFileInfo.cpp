/*
 * Shows the facts of one probed media file in labels and a stream table, and saves them as a text
 * report. UpdateList turns the probe's result into a record of texts, m_labels, and copies each
 * text into the label of the same name. Those names tie the parts together: they are the object
 * names, the keys of m_desc and m_values and the keys of the description texts. Clicks on the name
 * or directory and the report work from m_labels, so the record and the labels must change
 * together, as they do in ClearAll and UpdateList. The constructor builds all parts before SetLang
 * and ClearAll, which write to them.
 */
#include "ui/FormFileInfo.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"
#include "common/TextFile.h"
#include "lang/AppStrings.h"
#include "mediainfo/Probe.h"
#include "ui/ElidedLabel.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/OpenLink.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// The value labels in the order of the window, with the record field each one shows.
struct LabelDef
{
    // Used as the key in m_values and m_desc and as the value label's object name, so it must be
    // unique across the four tables below.
    const char *name;
    QString TFileInfoLabels::*text;
};

// The lengths of these tables are written out as numbers in the loops of the build methods and
// again in UpdateList (2, 5, 2 and 11). An entry added here needs both places changed, or it gets
// no row or no text.
const LabelDef GeneralLeft[] = {{"lblFileSize", &TFileInfoLabels::lblFileSize},
                                {"lblDuration", &TFileInfoLabels::lblDuration},
                                {"lblOverallBitrate", &TFileInfoLabels::lblOverallBitrate},
                                {"lblFormat", &TFileInfoLabels::lblFormat},
                                {"lblEncodedApplication", &TFileInfoLabels::lblEncodedApplication}};
// These two share grid rows 0 and 1 with the file size and the duration.
const LabelDef GeneralRight[] = {
    {"lblNumberOfDataStreams", &TFileInfoLabels::lblNumberOfDataStreams},
    {"lblNumberOfAudioStreams", &TFileInfoLabels::lblNumberOfAudioStreams}};
const LabelDef Audio[] = {{"lblAudioCodec", &TFileInfoLabels::lblAudioCodec},
                          {"lblAudioProfile", &TFileInfoLabels::lblAudioProfile},
                          {"lblAudioBitrate", &TFileInfoLabels::lblAudioBitrate},
                          {"lblChannels", &TFileInfoLabels::lblChannels},
                          {"lblSamplingRate", &TFileInfoLabels::lblSamplingRate},
                          {"lblBitsPerSample", &TFileInfoLabels::lblBitsPerSample},
                          {"lblAudioFrames", &TFileInfoLabels::lblAudioFrames},
                          {"lblAudioLanguage", &TFileInfoLabels::lblAudioLanguage},
                          {"lblAudioStreamSize", &TFileInfoLabels::lblAudioStreamSize},
                          {"lblAudioEncodedLibrary", &TFileInfoLabels::lblAudioEncodedLibrary},
                          {"lblAudioStreamIndex", &TFileInfoLabels::lblAudioStreamIndex}};
const LabelDef Top[] = {{"lblFileName", &TFileInfoLabels::lblFileName},
                        {"lblDirectory", &TFileInfoLabels::lblDirectory}};

// The description text of each label from the string table's FileInfo record.
const QString &descText(const TFileInfoModuleStrings &f, const QString &name)
{
    // Built once, at the first call. It holds member pointers and not texts, so it stays valid
    // when the language changes.
    static const QHash<QString, QString TFileInfoModuleStrings::*> keys = {
        {QStringLiteral("lblFileName"), &TFileInfoModuleStrings::lblFileName},
        {QStringLiteral("lblDirectory"), &TFileInfoModuleStrings::lblDirectory},
        {QStringLiteral("lblFileSize"), &TFileInfoModuleStrings::lblFileSize},
        {QStringLiteral("lblDuration"), &TFileInfoModuleStrings::lblDuration},
        {QStringLiteral("lblOverallBitrate"), &TFileInfoModuleStrings::lblOverallBitrate},
        {QStringLiteral("lblFormat"), &TFileInfoModuleStrings::lblFormat},
        {QStringLiteral("lblEncodedApplication"), &TFileInfoModuleStrings::lblEncodedApplication},
        {QStringLiteral("lblNumberOfDataStreams"), &TFileInfoModuleStrings::lblNumberOfDataStreams},
        {QStringLiteral("lblNumberOfAudioStreams"),
         &TFileInfoModuleStrings::lblNumberOfAudioStreams},
        {QStringLiteral("lblAudioCodec"), &TFileInfoModuleStrings::lblAudioCodec},
        {QStringLiteral("lblAudioProfile"), &TFileInfoModuleStrings::lblAudioProfile},
        {QStringLiteral("lblAudioBitrate"), &TFileInfoModuleStrings::lblAudioBitrate},
        {QStringLiteral("lblChannels"), &TFileInfoModuleStrings::lblChannels},
        {QStringLiteral("lblSamplingRate"), &TFileInfoModuleStrings::lblSamplingRate},
        {QStringLiteral("lblBitsPerSample"), &TFileInfoModuleStrings::lblBitsPerSample},
        {QStringLiteral("lblAudioFrames"), &TFileInfoModuleStrings::lblAudioFrames},
        {QStringLiteral("lblAudioLanguage"), &TFileInfoModuleStrings::lblAudioLanguage},
        {QStringLiteral("lblAudioStreamSize"), &TFileInfoModuleStrings::lblAudioStreamSize},
        {QStringLiteral("lblAudioEncodedLibrary"), &TFileInfoModuleStrings::lblAudioEncodedLibrary},
        {QStringLiteral("lblAudioStreamIndex"), &TFileInfoModuleStrings::lblAudioStreamIndex}};
    // The member pointer found is used at once, so a name must have an entry above; a label added
    // to one of the tables needs one here too.
    return f.*keys.value(name);
}

// Sets the font now but only notes the colour; recolour applies it later against the current
// background. An invalid colour means that the label keeps the colour its palette gives it.
// sizeDelta is in points, so 2 turns a 9 point font into 11.
void styleValue(QLabel *label, const QColor &color, bool bold, int sizeDelta = 0)
{
    QFont f = label->font();
    f.setBold(bold);
    if (sizeDelta)
        f.setPointSize(f.pointSize() + sizeDelta);
    label->setFont(f);
    if (color.isValid())
        label->setProperty("wantedColour", color);
}

// Coloured values stay readable on the style's window colour (the application's: a child's
// palette may not have followed a change yet when the window hears of it).
void recolour(QLabel *label)
{
    // A label without the property yields an invalid colour and is left alone. The wish is read
    // afresh each time, not the colour shown now, so repeated style changes do not move it further
    // and further from the original.
    const QColor wanted = label->property("wantedColour").value<QColor>();
    if (!wanted.isValid())
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               ReadableColor(wanted, QApplication::palette(label).color(QPalette::Window)));
    label->setPalette(p);
}

} // namespace

// Opens as a tool window that stays on top without blocking its parent. It keeps references to
// params and strings, so both must outlive it.
FormFileInfo::FormFileInfo(const TAppParams &params, const TAppStrings &strings, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_params(params), m_strings(strings)
{
    setObjectName(QStringLiteral("FormFileInfo"));
    setWindowIcon(AppIcon());
    setModal(false);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildNamePanel());
    layout->addWidget(buildGeneralGroup());
    layout->addWidget(buildAudioGroup());
    buildStreamTable();
    layout->addWidget(m_lblDataStreams);
    layout->addWidget(m_val, 1);
    layout->addLayout(buildButtons());
    // Texts come before the size below, because the size hint depends on them.
    SetLang();
    ClearAll();
    // styleValue has only noted the colours so far; this applies them for the first time.
    for (QLabel *l : std::as_const(m_values))
        recolour(l);
    // Never smaller than its first size, which holds every row.
    const QSize first = QSize(533, 568).expandedTo(sizeHint());
    // The larger value counts in each direction: a hint of 560 by 540 gives 560 by 568.
    resize(first);
    setMinimumSize(first);
}

// Puts the description in column col and the value in the column after it, spanning valueColumns.
// With col 0 and a span of 3 the value covers columns 1 to 3.
void FormFileInfo::addValueRow(QGridLayout *grid, const char *label, int row, int col,
                               int valueColumns)
{
    const QString name = QLatin1String(label);
    auto *desc = new QLabel;
    desc->setObjectName(name + QStringLiteral("Desc"));
    // Long values end in an ellipsis (the whole text is the tool tip) instead of widening the
    // window.
    QLabel *value = new ElidedLabel;
    value->setObjectName(name);
    grid->addWidget(desc, row, col);
    grid->addWidget(value, row, col + 1, 1, valueColumns);
    m_desc.insert(name, desc);
    // ClearAll, UpdateList and valueText cast these labels to ElidedLabel without a check, so
    // nothing else may be put into m_values.
    m_values.insert(name, value);
}

QWidget *FormFileInfo::buildNamePanel()
{
    // The name and the directory, on a cream panel, open the file and the folder.
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("pnTop"));
    // A plain child widget does not paint its own background unless told to; without this the
    // cream colour would not show.
    top->setAutoFillBackground(true);
    QPalette cream = top->palette();
    cream.setColor(QPalette::Window, QColor(255, 250, 235));
    cream.setColor(QPalette::WindowText, Qt::black);
    top->setPalette(cream);
    auto *topGrid = new QGridLayout(top);
    for (int i = 0; i < 2; ++i)
        addValueRow(topGrid, Top[i].name, i, 0);
    topGrid->setColumnStretch(1, 1);
    QLabel *name = m_values.value(QStringLiteral("lblFileName"));
    QLabel *dir = m_values.value(QStringLiteral("lblDirectory"));
    // The cream panel keeps its colours in every style, so its blue links do too.
    styleValue(name, QColor(), true, 2);
    styleValue(dir, QColor(), false);
    // No wanted colour was noted for these two, so recolour skips them and the palette set here
    // lasts through a style change.
    for (QLabel *link : {name, dir}) {
        QPalette p = cream;
        p.setColor(QPalette::WindowText, QColor(0, 0, 200));
        link->setPalette(p);
    }
    // Set on each label: a style sheet of a style would otherwise give them its own colours.
    for (const QString &key : {QStringLiteral("lblFileName"), QStringLiteral("lblDirectory")})
        m_desc.value(key)->setPalette(cream);
    // A QLabel has no clicked signal, so this window watches the events of both labels in
    // eventFilter.
    for (QLabel *link : {name, dir}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    return top;
}

// A grid of four columns: description and value on the left, and a second pair on the right in the
// first two rows.
QWidget *FormFileInfo::buildGeneralGroup()
{
    auto *general = new QGroupBox;
    general->setObjectName(QStringLiteral("gbGeneralInfo"));
    m_gbGeneralInfo = general;
    auto *generalGrid = new QGridLayout(general);
    // The rows without a right-hand pair give their value the whole width.
    for (int i = 0; i < 5; ++i)
        addValueRow(generalGrid, GeneralLeft[i].name, i, 0, i < 2 ? 1 : 3);
    // Column 2 takes the description and column 3 the value, which is why the left values of rows
    // 0 and 1 span one column only.
    for (int i = 0; i < 2; ++i)
        addValueRow(generalGrid, GeneralRight[i].name, i, 2);
    generalGrid->setColumnStretch(1, 3);
    generalGrid->setColumnStretch(3, 1);
    styleValue(m_values.value(QStringLiteral("lblFormat")), QColor(), true);
    return general;
}

// Eleven rows of description and value. The codec and the language get colours of their own, which
// recolour adapts to the style.
QWidget *FormFileInfo::buildAudioGroup()
{
    auto *audio = new QGroupBox;
    audio->setObjectName(QStringLiteral("gbAudioStream"));
    m_gbAudioStream = audio;
    auto *audioGrid = new QGridLayout(audio);
    for (int i = 0; i < 11; ++i)
        addValueRow(audioGrid, Audio[i].name, i, 0);
    audioGrid->setColumnStretch(1, 1);
    styleValue(m_values.value(QStringLiteral("lblAudioCodec")), QColor(0, 128, 0), true, 1);
    styleValue(m_values.value(QStringLiteral("lblAudioBitrate")), QColor(), true);
    styleValue(m_values.value(QStringLiteral("lblAudioLanguage")), QColor(0, 0, 200), false);
    return audio;
}

// Only creates the caption and the table; the constructor places them in the layout and gives the
// table the spare height. The table starts without rows and cannot be edited, so its cells hold
// what UpdateList put there, and streamRows can read them back for the report.
void FormFileInfo::buildStreamTable()
{
    m_lblDataStreams = new QLabel;
    m_lblDataStreams->setObjectName(QStringLiteral("lblDataStreams"));
    m_val = new QTableWidget(0, 2);
    m_val->setObjectName(QStringLiteral("val"));
    m_val->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_val->verticalHeader()->hide();
    m_val->horizontalHeader()->setStretchLastSection(true);
    m_val->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_val->setColumnWidth(0, 110);
}

// Creates the actions together with their buttons; SetLang supplies the texts. The caller has to
// add the returned layout to the window.
QHBoxLayout *FormFileInfo::buildButtons()
{
    m_actSave = new QAction(ThemeIcon(QStringLiteral("document-save"), QStringLiteral("save")),
                            QString(), this);
    m_actSave->setObjectName(QStringLiteral("actSave"));
    m_actClose = new QAction(this);
    m_actClose->setObjectName(QStringLiteral("actClose"));
    auto *esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape has no button, so the action must be added to the window itself for its shortcut to
    // work.
    addAction(esc);
    // The result can be dropped here, because saveReport reports a failed write itself.
    connect(m_actSave, &QAction::triggered, this, [this] { saveReport(); });
    connect(m_actClose, &QAction::triggered, this, &QDialog::hide);
    connect(esc, &QAction::triggered, this, &QDialog::hide);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QAction *a : {m_actSave, m_actClose}) {
        auto *b = new QToolButton;
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
    }
    return bar;
}

void FormFileInfo::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The readable shade depends on the window colour, so it is worked out again for each label
    // after a change of style or palette. recolour sets the labels' palettes, not this window's.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange)
        for (QLabel *l : std::as_const(m_values))
            recolour(l);
}

// Renews titles, headers, descriptions and button texts. The values and the stream rows stay as
// the last UpdateList left them.
void FormFileInfo::SetLang()
{
    const TFileInfoModuleStrings &f = m_strings.FileInfo;
    setWindowTitle(f.Caption);
    m_val->setHorizontalHeaderLabels({f.ColumnTitle_Stream, f.ColumnTitle_Details});
    m_lblDataStreams->setText(f.lblDataStreams);
    // The member is declared as a plain QWidget, but buildGeneralGroup stores a QGroupBox in it,
    // which makes the cast valid; the same goes for the audio group.
    static_cast<QGroupBox *>(m_gbGeneralInfo)->setTitle(f.gbGeneralInfo);
    static_cast<QGroupBox *>(m_gbAudioStream)->setTitle(f.gbAudioStream);
    for (auto it = m_desc.cbegin(); it != m_desc.cend(); ++it)
        it.value()->setText(descText(f, it.key()));
    m_actClose->setText(f.actClose);
    m_actClose->setToolTip(f.actClose);
    m_actSave->setText(f.actSave);
    m_actSave->setToolTip(f.actSave);
    m_val->viewport()->update();
}

void FormFileInfo::ClearAll()
{
    // The record is emptied along with the labels, so that a click or a report does not go on
    // using the file shown before.
    m_labels = TFileInfoLabels();
    for (QLabel *l : std::as_const(m_values))
        static_cast<ElidedLabel *>(l)->setFullText(QString());
    m_val->setRowCount(0);
    update();
}

void FormFileInfo::UpdateList(const TVideoFileInfo &vfi, int audioStreamNo, int videoStreamNo)
{
    Q_UNUSED(videoStreamNo);
    // Starts from an empty window, so nothing of the previous file is left, whatever the new one
    // lacks.
    ClearAll();
    m_labels = FileInfoLabelTexts(vfi, audioStreamNo);
    // Each entry names both ends of the copy: name finds the widget and text the field of
    // m_labels. For "lblDuration" the label of that name receives m_labels.lblDuration.
    const auto fill = [this](const LabelDef *defs, int n) {
        for (int i = 0; i < n; ++i)
            static_cast<ElidedLabel *>(m_values.value(QLatin1String(defs[i].name)))
                ->setFullText(m_labels.*(defs[i].text));
    };
    fill(Top, 2);
    fill(GeneralLeft, 5);
    fill(GeneralRight, 2);
    fill(Audio, 11);
    const QList<TStreamRow> rows = StreamTableRows(vfi);
    // The rows must exist before the cells are set, as QTableWidget does not take an item for a
    // row it lacks. The table owns the items from then on.
    m_val->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_val->setItem(i, 0, new QTableWidgetItem(rows.at(i).Name));
        m_val->setItem(i, 1, new QTableWidgetItem(rows.at(i).Value));
    }
}

// Returns the whole text even where the label shows it shortened, and an empty string for a name
// that is not known.
QString FormFileInfo::valueText(const QString &label) const
{
    const auto *l = static_cast<const ElidedLabel *>(m_values.value(label));
    return l ? l->fullText() : QString();
}

QList<TStreamRow> FormFileInfo::streamRows() const
{
    QList<TStreamRow> rows;
    // Reads both cells without a null check. That holds because UpdateList fills both columns of
    // every row it creates; code that adds rows must do the same.
    for (int i = 0; i < m_val->rowCount(); ++i)
        rows << TStreamRow{m_val->item(i, 0)->text(), m_val->item(i, 1)->text()};
    return rows;
}

// Put together from the record and not from the labels on screen, so shortening for display cannot
// affect the path.
QString FormFileInfo::shownPath() const
{
    return ReportSourcePath(m_labels.lblDirectory, m_labels.lblFileName);
}

// The directory or file is looked up at the time of the click, since it may have gone after the
// probe. When it does not exist, or nothing is shown, the click has no effect.
void FormFileInfo::openShown(bool directory)
{
    if (directory) {
        if (DirExists(m_labels.lblDirectory))
            OpenOrSay(this, QUrl::fromLocalFile(m_labels.lblDirectory), m_strings);
    } else if (FileExists(shownPath())) {
        OpenOrSay(this, QUrl::fromLocalFile(shownPath()), m_strings);
    }
}

// Gets the events of the name and directory labels before they do, and makes them act as links:
// underlined under the pointer, opened on a click.
bool FormFileInfo::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    // The filter is installed on two labels only, so a label that is not the directory is the file
    // name.
    const bool isDir = label->objectName() == QLatin1String("lblDirectory");
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont f = label->font();
        // True on Enter and false on Leave, so one branch both sets and removes the line. The
        // event still goes on to the label afterwards.
        f.setUnderline(event->type() == QEvent::Enter);
        label->setFont(f);
        break;
    }
    case QEvent::MouseButtonRelease:
        openShown(isDir);
        // The click is used up here and does not reach the label.
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for a target, probes the file again, builds the lines and writes them. The probe comes
// after the question, so cancelling costs no time.
bool FormFileInfo::saveReport()
{
    const QString source = shownPath();
    UserDialogs::FileDialog d = UserDialogs::ofType(
        m_labels.lblDirectory, m_strings.FileInfo.dlgSaveFilter, QStringLiteral("txt"));
    // Derived from the media file's path; the dialog opens in that file's directory, with txt as
    // the type.
    d.fileName = ReportFileNameProposal(source);
    const QString file = AskSaveFileName(this, d);
    // An empty name means the user cancelled; that returns false without a message.
    if (file.isEmpty())
        return false;
    // UpdateList keeps only texts, not the probe's full result, so that result has to be fetched
    // again for the report.
    const TVideoFileInfo fresh =
        GetVideoFileInfo(source, GetFFmpegPath(m_params), m_params.MediaInfoDll);
    const QStringList lines = BuildFileInfoReport(m_strings, source, m_labels, fresh, streamRows());
    // Cleared so that a code left by some earlier call cannot be given as the reason if this write
    // fails.
    errno = 0;
    if (TextFile::writeAnsiLines(file, lines))
        return true;
    // errno must be read before other calls can change it, so keep this directly after the failed
    // write.
    Dialogs().warning(this, WriteFailureText(file, errno));
    return false;
}
