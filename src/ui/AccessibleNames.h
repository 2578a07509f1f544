#pragma once

#include <QObject>

class QWidget;

// Screen readers name a control by its label: every input below `root` that has no name of
// its own takes the text of the label beside it (its buddy, else the label just before it in
// its layout), else its tool tip. Run again after a language switch: the names follow.
void NameInputsByTheirLabels(QWidget *root);

// Names the inputs of every window when it is shown (windows made later are named too).
class AccessibleNamer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
