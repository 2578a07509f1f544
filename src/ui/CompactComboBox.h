#pragma once

#include <QComboBox>

// A drop-down as wide as its minimum contents length plus an icon, whatever its entries, so
// long translations do not widen the panels. QComboBox's own policy for this builds the popup
// list at once; this one leaves it to the first opening.
class CompactComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CompactComboBox(QWidget *parent = nullptr) : QComboBox(parent) {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
