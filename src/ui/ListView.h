#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QTimer>
#include <QTreeView>

// How a list shows the core's rows: headings with one leading blank (as the language pass
// writes them), bold columns, column colours and alignment. Rows map one to one.
class ListPresentation : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setBold(int column) { m_bold.insert(column, true); }
    void setColor(int column, const QColor &color) { m_color.insert(column, color); }
    void setAlignment(int column, Qt::Alignment alignment) { m_align.insert(column, alignment); }
    // Rows the core marks get this colour (for example a track whose audio is missing).
    void setRowColor(std::function<bool(int row)> marked, const QColor &color);
    // Locked check marks are shown but cannot be changed from the view.
    void setChecksLocked(bool locked) { m_checksLocked = locked; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QHash<int, bool> m_bold;
    QHash<int, QColor> m_color;
    QHash<int, Qt::Alignment> m_align;
    std::function<bool(int)> m_rowMarked;
    QColor m_rowColor;
    bool m_checksLocked = false;
};

// The report-style list of the two pages: check boxes, whole-row selection, no editing, no
// sorting, selection kept visible, optional grid lines.
class ListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);
    void setGridLines(bool on);
    // The columns' share of the width: `fitted` ones (numbers, sizes, times, statuses) are as
    // wide as their texts, `stretched` ones share what is left; the others keep the user's
    // width.
    void setColumnFit(const QList<int> &fitted, const QList<int> &stretched);
    // Measures the fitted columns now (it happens by itself shortly after a change).
    void fitColumns();
    static constexpr int FitDelayMs = 150;
    // Columns of paths: a text too long is cut in its middle.
    void setMiddleElided(const QList<int> &columns) { m_middleElided = columns; }
    const QList<int> &middleElided() const { return m_middleElided; }
    bool gridLines() const { return m_gridLines; }
    // The first selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // Selects the first row when the list has rows and none is selected; true when it did.
    bool selectFirstWhenNone();

    // Space: the check mark of the current row, or of every selected row when several are,
    // takes the opposite of the current row's (rows whose marks are locked stay).
    void toggleChecks();
    // The selected rows, ascending.
    QList<int> selectedRows() const;

Q_SIGNALS:
    // Clicks and key releases: the main window refreshes its commands.
    void userActed();
    // Delete was pressed with rows selected.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_gridLines = false;
    QList<int> m_middleElided;
    QList<int> m_fitted;
    QTimer m_fitTimer;
};
