/*
 * Shows rows as a flat table on a QTreeView, with a proxy model supplying the look and a delegate
 * painting the cells. The proxy answers some font, colour, alignment and flag requests itself and
 * passes the rest to its source. Model changes, scrolling and resizing all start one single-shot
 * timer, which ends in a new measurement of the fitted columns. Space and Delete become check-mark
 * changes or a signal, and check marks go past the proxy to the source model when that can take
 * many rows at once. The model has to be set before the column fit is set up.
 */
#include "ui/ListView.h"

#include "common/CheckableRowsModel.h"
#include "ui/Look.h"

#include <QAbstractProxyModel>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Thin lines at the bottom and right of every cell when grid lines are on.
class GridDelegate : public QStyledItemDelegate
{
public:
    // The view is also the delegate's parent, so m_view stays valid as long as the delegate lives.
    GridDelegate(const ListView *view)
        : QStyledItemDelegate(const_cast<ListView *>(view)), m_view(view)
    {
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first: it puts the model's ForegroundRole into the palette's Text
        // colour, which the contrast step below reads and replaces.
        QStyledItemDelegate::initStyleOption(option, index);
        // A path keeps its start and its end, which tell two files of one name apart; the
        // other texts keep their start.
        option->textElideMode =
            m_view->middleElided().contains(index.column()) ? Qt::ElideMiddle : Qt::ElideRight;
        // A row's own colour stays readable on the style's background.
        if (index.data(Qt::ForegroundRole).isValid() && !(option->state & QStyle::State_Selected)) {
            // Selected rows are left out, since they are drawn on the highlight colour and a
            // contrast measured against Base would not fit them.
            const QColor base = option->palette.color(QPalette::Base);
            option->palette.setColor(QPalette::Text,
                                     ReadableColor(option->palette.color(QPalette::Text), base));
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_view->gridLines())
            return;
        // The lines follow the cell's own painting, which would otherwise cover them. The pen is
        // changed for them, so the painter's state is restored for the next cell.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    const ListView *m_view;
};

} // namespace

void ListPresentation::setRowColor(std::function<bool(int)> marked, const QColor &color)
{
    m_rowMarked = std::move(marked);
    m_rowColor = color;
}

// A marked row's colour wins over its column's colour: in a marked row even a column given its own
// colour shows m_rowColor. Requests that no setting answers fall through to the source model.
QVariant ListPresentation::data(const QModelIndex &index, int role) const
{
    if (role == Qt::FontRole && m_bold.contains(index.column())) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::ForegroundRole) {
        if (m_rowMarked && m_rowMarked(index.row()))
            return m_rowColor;
        if (m_color.contains(index.column()))
            return m_color.value(index.column());
    }
    if (role == Qt::TextAlignmentRole && m_align.contains(index.column()))
        return QVariant::fromValue(m_align.value(index.column()) | Qt::AlignVCenter);
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ListPresentation::flags(const QModelIndex &index) const
{
    // Only the flag is dropped. CheckStateRole still comes from the source, so a locked mark stays
    // visible, and toggleChecks() skips the row because it looks at this flag.
    const Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    return m_checksLocked ? f & ~Qt::ItemIsUserCheckable : f;
}

QVariant ListPresentation::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant v = QIdentityProxyModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString(QLatin1Char(' ') + v.toString());
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && m_align.contains(section))
        return QVariant::fromValue(m_align.value(section) | Qt::AlignVCenter);
    return v;
}

ListView::ListView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAcceptDrops(false); // drops go to the main window
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new GridDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
}

// Call this after setModel(): the connections below go to the model present now. Fixed keeps the
// user from dragging a fitted column, while resizeSection() in fitColumns() still works on it.
void ListView::setColumnFit(const QList<int> &fitted, const QList<int> &stretched)
{
    m_fitted = fitted;
    // The fitted columns are measured over the rows in view, at most every few tenths of a
    // second: a run changes a status many times a second in a long list.
    header()->setResizeContentsPrecision(0);
    for (int c : fitted)
        header()->setSectionResizeMode(c, QHeaderView::Fixed);
    for (int c : stretched)
        header()->setSectionResizeMode(c, QHeaderView::Stretch);
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(FitDelayMs);
    connect(&m_fitTimer, &QTimer::timeout, this, &ListView::fitColumns, Qt::UniqueConnection);
    // A running timer is left alone. Starting it again on each change would put the measurement
    // off for as long as changes keep coming; this way it happens about 150 ms after the first of
    // them.
    const auto later = [this] {
        if (!m_fitTimer.isActive())
            m_fitTimer.start();
    };
    QAbstractItemModel *m = model();
    connect(m, &QAbstractItemModel::dataChanged, this, later);
    connect(m, &QAbstractItemModel::rowsInserted, this, later);
    connect(m, &QAbstractItemModel::rowsRemoved, this, later);
    connect(m, &QAbstractItemModel::modelReset, this, later);
    connect(m, &QAbstractItemModel::layoutChanged, this, later);
    connect(m, &QAbstractItemModel::headerDataChanged, this, later);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    // The first fit is made at once, so the columns do not start at their default widths and jump
    // later.
    fitColumns();
}

void ListView::fitColumns()
{
    if (!model())
        return;
    for (int c : std::as_const(m_fitted)) {
        // The heading counts as well as the cells. In a list without rows sizeHintForColumn()
        // gives -1, so the heading alone sets the width.
        const int wanted = qMax(header()->sectionSizeHint(c), sizeHintForColumn(c));
        if (wanted != header()->sectionSize(c))
            header()->resizeSection(c, wanted);
    }
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Here the timer does start again with each event, so dragging the window's edge leads to one
    // measurement after it pauses. Without fitted columns there is nothing to measure.
    if (!m_fitted.isEmpty())
        m_fitTimer.start(); // rows come into view or go
}

void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

int ListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model does not promise row order, so the smallest row is searched for: rows 7
    // and 3 selected in that order give 3.
    int first = -1;
    for (const QModelIndex &i : rows)
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

void ListView::selectRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // The row becomes the current one too, so arrow keys and toggleChecks() continue from it. A
    // row out of range was turned away above and leaves the selection as it is.
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

bool ListView::selectFirstWhenNone()
{
    if (!model() || model()->rowCount() == 0 || selectedRow() >= 0)
        return false;
    selectRow(0);
    return true;
}

QList<int> ListView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // Sorted because the selection model may list the rows in the order they were selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListView::toggleChecks()
{
    if (!model())
        return;
    // With fewer than two rows selected the current row is used, even when the single selected row
    // is another one.
    QList<int> rows = selectedRows();
    const QModelIndex current = currentIndex();
    if (rows.size() < 2 && current.isValid())
        rows = {current.row()};
    if (rows.isEmpty())
        return;
    // One row decides for all, so mixed marks end up equal. With rows 2, 5 and 7 selected and 5
    // current and checked, all three are unchecked; if the current row is not among them, row 2
    // decides.
    const int lead =
        current.isValid() && rows.contains(current.row()) ? current.row() : rows.first();
    const bool checked = model()->index(lead, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QModelIndexList checkable;
    for (int row : std::as_const(rows))
        if (const QModelIndex i = model()->index(row, 0); i.flags() & Qt::ItemIsUserCheckable)
            checkable << i;
    // The lists' models take the rows at once: one notice, however many are selected.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model());
    if (auto *rowsModel =
            qobject_cast<CheckableRowsModel *>(proxy ? proxy->sourceModel() : model())) {
        // The source model knows nothing of the proxy's indexes, so each one is mapped back before
        // its row number is taken.
        QList<int> sourceRows;
        for (const QModelIndex &i : std::as_const(checkable))
            sourceRows << (proxy ? proxy->mapToSource(i) : i).row();
        rowsModel->setRowsChecked(sourceRows, !checked);
        return;
    }
    // Other models are set row by row through the view's model, each row with its own change
    // notice.
    for (const QModelIndex &i : std::as_const(checkable))
        model()->setData(i, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    // Keys of the number pad carry KeypadModifier, which is ignored here so that its Delete works
    // too. With Ctrl, Shift or Alt the key goes to the tree view.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Space) {
        toggleChecks();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Delete && !selectedRows().isEmpty()) {
        Q_EMIT deleteRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so that whoever receives userActed() finds the selection already
    // updated.
    QTreeView::mouseReleaseEvent(event);
    Q_EMIT userActed();
}

void ListView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    Q_EMIT userActed();
}
