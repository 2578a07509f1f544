/*
 * Gives the input widgets below a root their accessible names in two passes. First the buddy of
 * each label takes that label's text; then the remaining inputs fall back to a neighbouring label
 * in their layout, their tool tip or, for views and plain text editors, the window title. Both
 * passes set names through one helper, which marks what it named with a dynamic property, so a
 * later run can refresh those names. An event filter starts the passes when a window gets its Show
 * event.
 */
#include "ui/AccessibleNames.h"

#include "ui/Mnemonics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextDocument>

namespace {

// Names this code gave, so that a name a window set itself is never replaced.
const char *const NamedByLabel = "kelvarnNamedByLabel";

bool takesInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w);
}

QString labelText(const QLabel *label)
{
    QString text = label->text();
    // A label left on automatic format can hold markup too, so only a fixed plain text label skips
    // this test; tags would otherwise end up in the name.
    if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    // Whitespace goes first so that the colon is the last character when tested: "Output  folder:
    // " becomes "Output folder:", then "Output folder".
    text = WithoutMnemonic(text).simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The label just before the widget in the layout that holds it.
const QLabel *labelBefore(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    // indexOf() finds only a layout's direct items, so nested layouts have to be searched one by
    // one.
    const QList<QLayout *> layouts = parent->findChildren<QLayout *>();
    QList<QLayout *> all = layouts;
    if (parent->layout())
        all.prepend(parent->layout());
    for (QLayout *layout : std::as_const(all)) {
        const int at = layout->indexOf(w);
        if (at < 0)
            continue;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            // Empty cells are skipped, but the nearest widget decides: if it is no label, the cast
            // gives null and a label further left is not used.
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem *item = grid->itemAtPosition(row, c);
                if (item && item->widget())
                    return qobject_cast<const QLabel *>(item->widget());
            }
            // A label that starts the row above (a caption over a wide field).
            if (row > 0 && column == 0) {
                QLayoutItem *above = grid->itemAtPosition(row - 1, 0);
                if (above && above->widget())
                    return qobject_cast<const QLabel *>(above->widget());
            }
            return nullptr;
        }
        for (int i = at - 1; i >= 0; --i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item && item->widget())
                return qobject_cast<const QLabel *>(item->widget());
        }
        return nullptr;
    }
    return nullptr;
}

// An empty text changes nothing, so a name from an earlier run stays.
void name(QWidget *w, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!w->accessibleName().isEmpty() && !w->property(NamedByLabel).toBool())
        return;
    w->setAccessibleName(text);
    w->setProperty(NamedByLabel, true);
}

} // namespace

void NameInputsByTheirLabels(QWidget *root)
{
    QSet<QWidget *> buddies;
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (QWidget *buddy = label->buddy()) {
            name(buddy, labelText(label));
            // Recorded even when the label's text was empty, which keeps the second pass away from
            // this widget.
            buddies.insert(buddy);
        }
    }
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!takesInput(w) || buddies.contains(w))
            continue;
        // Buttons and boxes with a caption are named by it already.
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
            continue;
        // A label that is found ends the search, even one without text; the tool tip is then not
        // tried.
        if (const QLabel *label = labelBefore(w))
            name(w, labelText(label));
        else if (!w->toolTip().isEmpty())
            name(w, w->toolTip());
        else if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w))
            name(w, w->window()->windowTitle()); // the window's one big field
    }
}

bool AccessibleNamer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow())
            NameInputsByTheirLabels(w);
    }
    return QObject::eventFilter(watched, event);
}
