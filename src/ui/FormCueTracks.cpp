/*
 * Fills six line edits from one row of the CUE list and writes them back to the model on Save. The
 * Fields table drives this: its order gives the indices of m_fields and m_labels, and subItem
 * tells which text of the row a field stands for. The row number is not kept here; save, cancel
 * and move ask the list for its selected row, so the list's selection is the shared state.
 * GetInfoFromItem loads a row, save stores it, and InitControls then decides what may be used. The
 * constructor creates fields and actions first, because SetLang and ClearTrackInfo write to them.
 */
#include "ui/FormCueTracks.h"

#include "cue/CueModel.h"
#include "lang/AppStrings.h"
#include "ui/Icons.h"
#include "ui/ListView.h"
#include "ui/Look.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The fields in their order, the row text each edits (-1: the row's number) and its label's
// key in the editor's strings.
struct FieldDef
{
    // Becomes the line edit's object name, by which field() finds it.
    const char *name;
    int subItem;
    // A pointer to member rather than a text, so SetLang reads the string table's present content
    // on each call.
    QString TCueTracksModuleStrings::*label;
};

// The order here is the index used throughout the class and differs from the row's own order:
// m_fields[3] edits text 5 and m_fields[5] edits text 4. Text 3 has no field, so this window
// leaves it as it is.
const FieldDef Fields[] = {{"edTrackNo", -1, &TCueTracksModuleStrings::edTrackNo},
                           {"edTitle", 0, &TCueTracksModuleStrings::edTitle},
                           {"edPerformer", 1, &TCueTracksModuleStrings::edPerformer},
                           {"edAudioFile", 5, &TCueTracksModuleStrings::edAudioFile},
                           {"edStartPos", 2, &TCueTracksModuleStrings::edStartPos},
                           {"edDuration", 4, &TCueTracksModuleStrings::edDuration}};

} // namespace

FormCueTracks::FormCueTracks(CueModel &model, ListView &list, const TAppStrings &strings,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_model(model), m_list(list), m_strings(strings)
{
    setObjectName(QStringLiteral("FormCueTracks"));
    setWindowIcon(AppIcon());
    setModal(false);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel;
        m_fields[i] = new QLineEdit;
        m_fields[i]->setObjectName(QLatin1String(Fields[i].name));
        m_labels[i]->setBuddy(m_fields[i]);
    }
    // Number, start and duration are short; title, performer and audio file take the width.
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_fields[0], 0, 1);
    grid->addWidget(m_labels[4], 0, 2);
    grid->addWidget(m_fields[4], 0, 3);
    grid->addWidget(m_labels[5], 0, 4);
    grid->addWidget(m_fields[5], 0, 5);
    grid->addWidget(m_labels[1], 1, 0);
    grid->addWidget(m_fields[1], 1, 1, 1, 5);
    grid->addWidget(m_labels[2], 2, 0);
    grid->addWidget(m_fields[2], 2, 1, 1, 5);
    grid->addWidget(m_labels[3], 3, 0);
    grid->addWidget(m_fields[3], 3, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    // Needs the fields created above, since it sets a palette on two of them.
    recolour();
    QFont bold = m_fields[1]->font();
    bold.setBold(true);
    m_fields[1]->setFont(bold);

    m_actPrev = new QAction(QStringLiteral("<"), this);
    m_actPrev->setObjectName(QStringLiteral("actPrev"));
    m_actSave = new QAction(this);
    m_actSave->setObjectName(QStringLiteral("actSave"));
    m_actNext = new QAction(QStringLiteral(">"), this);
    m_actNext->setObjectName(QStringLiteral("actNext"));
    m_actCancel = new QAction(this);
    m_actCancel->setObjectName(QStringLiteral("actCancel"));
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QAction *a : {m_actPrev, m_actSave, m_actCancel, m_actNext}) {
        auto *b = new QToolButton;
        // The button takes text, tool tip and enabled state from its action, so SetLang and
        // InitControls only have to touch the actions.
        b->setDefaultAction(a);
        b->setMinimumWidth(40);
        bar->addWidget(b);
    }
    connect(m_actPrev, &QAction::triggered, this, [this] { move(-1); });
    connect(m_actNext, &QAction::triggered, this, [this] { move(1); });
    connect(m_actSave, &QAction::triggered, this, &FormCueTracks::save);
    connect(m_actCancel, &QAction::triggered, this, &FormCueTracks::cancel);
    for (QLineEdit *f : m_fields)
        connect(f, &QLineEdit::returnPressed, m_actSave, &QAction::trigger);
    // Escape goes through cancel, which also restores the fields; the dialog's own Escape handling
    // would only close it.
    auto *esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    connect(esc, &QAction::triggered, this, &FormCueTracks::cancel);
    addAction(esc);
    // F6 only hides the window, so text typed and not saved is still in the fields until a row is
    // loaded again.
    auto *f6 = new QAction(this);
    f6->setShortcut(Qt::Key_F6);
    connect(f6, &QAction::triggered, this, &QDialog::hide);
    addAction(f6);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bar);
    // The texts must be in place before the size is taken, because the size hint depends on them.
    // The height is then fixed and only the width can be changed, down to 472.
    SetLang();
    ClearTrackInfo();
    resize(631, sizeHint().height());
    setMinimumWidth(472);
    setFixedHeight(sizeHint().height());
}

void FormCueTracks::recolour()
{
    const std::pair<QLineEdit *, QColor> coloured[] = {{m_fields[2], QColor(204, 0, 0)},
                                                       {m_fields[1], QColor(0, 0, 217)}};
    for (const auto &[field, colour] : coloured) {
        // Starts from the application's palette, not the field's own, so the background compared
        // with is the current style's and not one left from the previous call.
        QPalette p = QApplication::palette(field);
        p.setColor(QPalette::Text, ReadableColor(colour, p.color(QPalette::Base)));
        field->setPalette(p);
    }
}

void FormCueTracks::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A new style or palette can change the background the two colours must be readable on, so
    // they are worked out again. The palettes are set on the fields, not on this dialog.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::PaletteChange)
        recolour();
}

void FormCueTracks::SetLang()
{
    const TCueTracksModuleStrings &c = m_strings.CueTracks;
    setWindowTitle(c.Caption);
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(c.*(Fields[i].label));
    m_actSave->setText(c.btnSave);
    m_actSave->setToolTip(c.btnSave);
    m_actCancel->setText(c.btnCancel);
    m_actCancel->setToolTip(c.btnCancel);
    m_actPrev->setToolTip(c.actPrev);
    m_actNext->setToolTip(c.actNext);
}

// Returns null when no field has this object name.
QLineEdit *FormCueTracks::field(const QString &name) const
{
    for (QLineEdit *f : m_fields)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

int FormCueTracks::SelectedItemIndex() const
{
    return m_list.selectedRow();
}

void FormCueTracks::ClearTrackInfo()
{
    for (QLineEdit *f : m_fields)
        f->clear();
    InitControls();
}

void FormCueTracks::GetInfoFromItem(int row)
{
    // Clearing first means that a row outside the model, such as -1, leaves six empty fields and
    // not the texts of the row before.
    ClearTrackInfo();
    if (row >= 0 && row < m_model.rowCount()) {
        const TListItem item = m_model.item(row);
        for (int i = 0; i < 6; ++i)
            m_fields[i]->setText(Fields[i].subItem < 0 ? item.Caption
                                                       : item.subItem(Fields[i].subItem));
    }
    InitControls();
}

// Follows the list's selection, not the row last passed to GetInfoFromItem. With five rows, row 0
// allows only Next, row 4 only Previous and rows 1 to 3 both; with no selection (-1) both are off,
// and so are Save and the fields.
void FormCueTracks::InitControls()
{
    const int row = SelectedItemIndex();
    const int last = m_model.rowCount() - 1;
    m_actNext->setEnabled(row >= 0 && row < last);
    m_actPrev->setEnabled(row > 0);
    m_actSave->setEnabled(row >= 0 && m_changesAllowed);
    for (QLineEdit *f : m_fields) {
        f->setEnabled(row >= 0);
        // Read-only rather than disabled, so the texts of a selected row can still be marked and
        // copied while changes are not allowed.
        f->setReadOnly(!m_changesAllowed);
    }
}

void FormCueTracks::setChangesAllowed(bool on)
{
    m_changesAllowed = on;
    InitControls();
}

void FormCueTracks::save()
{
    const int row = SelectedItemIndex();
    // Checked here as well as in InitControls, because Enter in a field also leads here.
    if (row < 0 || !m_changesAllowed)
        return;
    TListItem item = m_model.item(row);
    // The highest index in Fields is 5, so the row needs six texts before it can be written by
    // index. A row with three gets three empty ones.
    while (item.SubItems.size() < 6)
        item.SubItems << QString();
    for (int i = 0; i < 6; ++i) {
        if (Fields[i].subItem < 0)
            item.Caption = m_fields[i]->text();
        else
            item.SubItems[Fields[i].subItem] = m_fields[i]->text();
    }
    // The changed copy replaces the whole row; until this call the model still holds the old
    // texts.
    m_model.setRow(row, item);
    InitControls();
}

void FormCueTracks::cancel()
{
    // What was typed and not saved is dropped: the fields show the row again.
    GetInfoFromItem(SelectedItemIndex());
    hide();
}

void FormCueTracks::move(int delta)
{
    // With row 0 and delta -1 the target is -1, and on the last row delta 1 gives rowCount(); both
    // leave the selection alone. Row -1 is tested separately, since -1 + 1 would otherwise pass as
    // row 0.
    const int row = SelectedItemIndex();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= m_model.rowCount())
        return;
    // Selecting the row loads it through the list's selection handling.
    m_list.selectRow(target);
    InitControls();
}
