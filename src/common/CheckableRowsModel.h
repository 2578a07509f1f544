#pragma once

#include <QAbstractTableModel>

#include <functional>

// A table whose rows carry a check mark in column 0: the Files page and the CUE page.
// Subclasses store the marks with their rows; this class handles them the same way for both.
class CheckableRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    int GetCheckedCount() const;
    // Each of these changes every row and notifies once (one dataChanged, one checksChanged).
    void checkAll();
    void invertChecks();
    // The marks of `rows` (rows of this model) all become `checked`.
    void setRowsChecked(const QList<int> &rows, bool checked);

    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void checksChanged();

protected:
    virtual bool rowChecked(int row) const = 0; // row is valid
    virtual void storeRowChecked(int row, bool checked) = 0;
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    // Every row's mark becomes newState(row, its mark); one notification when any changed.
    void setAllChecks(const std::function<bool(int, bool)> &newState);
    // setData's part for the check mark; false when the index or role is not a check mark.
    bool setCheckData(const QModelIndex &index, const QVariant &value, int role);
};
