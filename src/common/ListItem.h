#pragma once

#include <QString>
#include <QStringList>

// The texts of one list row as the conversion code reads them: the caption (column 0) and
// the sub-items (columns 1..n). CUE track rows: sub-items 0 title, 1 performer, 2 start,
// 3 end, 4 duration, 5 audio file.
struct TListItem
{
    QString Caption;
    QStringList SubItems;
    bool Checked = false;
    // A CUE track whose end is the end of its audio file (not a position the sheet names).
    bool EndsAtFileEnd = false;

    QString subItem(int i) const
    {
        return i >= 0 && i < SubItems.size() ? SubItems.at(i) : QString();
    }
};
