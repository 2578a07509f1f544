/*
 * Derives the width from the minimum contents length instead of the entries, then lets the style
 * add its frame and arrow around that contents size.
 */
#include "ui/CompactComboBox.h"

#include <QStyleOptionComboBox>
#include <QtMath>

QSize CompactComboBox::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QSize icon = iconSize();
    QSize contents(minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) + icon.width() +
                       4,
                   qMax(qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2, icon.height() + 2));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, this);
}
