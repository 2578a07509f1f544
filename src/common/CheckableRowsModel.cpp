/*
 * Changes check marks by two routes that both compare first, store through the subclass and only
 * then signal, so listeners read the new marks. Single rows go through setChecked, which
 * setCheckData also uses; bulk commands hand a rule to setAllChecks. A call that alters no mark
 * emits nothing.
 */
#include "common/CheckableRowsModel.h"

#include <QSet>

bool CheckableRowsModel::isChecked(int row) const
{
    return validRow(row) && rowChecked(row);
}

void CheckableRowsModel::setChecked(int row, bool checked)
{
    if (!validRow(row) || rowChecked(row) == checked)
        return;
    storeRowChecked(row, checked);
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
    Q_EMIT checksChanged();
}

int CheckableRowsModel::GetCheckedCount() const
{
    int count = 0;
    for (int i = 0; i < rowCount(); ++i)
        count += rowChecked(i) ? 1 : 0;
    return count;
}

void CheckableRowsModel::setAllChecks(const std::function<bool(int, bool)> &newState)
{
    // One notification for the whole command: a view and the command rules then do their
    // work once, however long the list is.
    int first = -1;
    int last = -1;
    for (int i = 0; i < rowCount(); ++i) {
        const bool was = rowChecked(i);
        const bool now = newState(i, was);
        if (now == was)
            continue;
        storeRowChecked(i, now);
        if (first < 0)
            first = i;
        last = i;
    }
    // The reported span may cover unchanged rows: when only rows 1 and 4 change, first is 1, last
    // is 4 and rows 1 to 4 are announced.
    if (first < 0)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
    Q_EMIT checksChanged();
}

void CheckableRowsModel::checkAll()
{
    setAllChecks([](int, bool) { return true; });
}

void CheckableRowsModel::invertChecks()
{
    setAllChecks([](int, bool was) { return !was; });
}

void CheckableRowsModel::setRowsChecked(const QList<int> &rows, bool checked)
{
    const QSet<int> wanted(rows.cbegin(), rows.cend());
    // Row numbers outside the model have no effect, since only existing rows are looked up in the
    // set.
    setAllChecks([&](int row, bool was) { return wanted.contains(row) ? checked : was; });
}

Qt::ItemFlags CheckableRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool CheckableRowsModel::setCheckData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 ||
        !validRow(index.row()))
        return false;
    // Partially checked counts as unchecked here. The result is true even when the mark already
    // had this value.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}
