/*
 * Each raw text is parsed once, in setEntries, into a one-line item text for the closed box and
 * into custom roles holding the full text and optional colours. The delegate paints the open list
 * from these roles and supplies defaults for absent colours. Changing an entry therefore means
 * updating both the item text and the full-text role, or the closed box and the list would differ.
 */
#include "ui/ProfilePicker.h"

#include "profiles/ProfileList.h"
#include "ui/Look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QTextOption>

namespace {

// The inverse of ColorFromBgr, needed because LightenColor works on the packed form: (1, 2, 3)
// becomes 0x030201.
uint32_t toBgr(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

const QColor DefaultBackground(232, 232, 232);

} // namespace

int ProfileItemDelegate::entryHeight(const QFont &font)
{
    return QFontMetrics(font).lineSpacing() * 2 + 4;
}

QSize ProfileItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The width still comes from the base class; only the height is replaced, so one-line entries
    // are as tall as two-line ones.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(entryHeight(option.font));
    return size;
}

void ProfileItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    QFont font = option.font;
    if (index.row() == DefaultSettingsEntry)
        font.setBold(true);
    painter->setFont(font);

    // An entry without colour markup has no data in these roles, which yields an invalid QColor
    // and so the defaults below.
    QColor background = index.data(BackgroundRole).value<QColor>();
    QColor text = index.data(TextColorRole).value<QColor>();
    if (!background.isValid())
        background = DefaultBackground;
    if (!text.isValid())
        text = Qt::black;

    const QRect r = option.rect;
    // The highlight replaces both of the entry's own colours, since its text colour may not suit
    // the palette's highlight background.
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        painter->fillRect(r, option.palette.brush(QPalette::Highlight));
        text = option.palette.color(QPalette::HighlightedText);
    } else {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, ColorFromBgr(LightenColor(toBgr(background), 15)));
        gradient.setColorAt(1, background);
        painter->fillRect(r, gradient);
    }

    const QString full = index.data(FullTextRole).toString();
    const QRect textRect = r.adjusted(4, 2, 0, 0);
    painter->setPen(text);
    QTextOption to;
    // Tab stops are three "x" widths apart, measured with the font actually used, which is bold
    // for the default-settings entry.
    to.setTabStopDistance(QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) * 3);
    // Two-line texts start at the top so that both lines fit; a single line is centred vertically
    // and never wrapped.
    if (full.contains(QLatin1Char('\n'))) {
        to.setWrapMode(QTextOption::WordWrap);
        to.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        to.setWrapMode(QTextOption::NoWrap);
        to.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter->drawText(textRect, full, to);
    painter->restore();
}

ProfilePicker::ProfilePicker(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cbProfile"));
    setItemDelegate(new ProfileItemDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
}

void ProfilePicker::setEntries(const QStringList &texts)
{
    clear();
    for (const QString &raw : texts) {
        const TProfileMarkup markup = ParseProfileMarkup(raw);
        QString full = markup.Text;
        // Without this, "A\r\nB" would keep a stray carriage return. It is stored as "A\nB" and
        // shown as "A B" in the closed box.
        full.remove(QLatin1Char('\r'));
        // The closed box shows one line; the open list draws both.
        addItem(QString(full).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const int i = count() - 1;
        setItemData(i, full, ProfileItemDelegate::FullTextRole);
        if (markup.Background)
            setItemData(i, ColorFromBgr(*markup.Background), ProfileItemDelegate::BackgroundRole);
        if (markup.TextColor)
            setItemData(i, ColorFromBgr(*markup.TextColor), ProfileItemDelegate::TextColorRole);
    }
    // An empty list is given -1, meaning no selection.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void ProfilePicker::setFixedTexts(const QString &lastSession, const QString &defaults)
{
    // Both fixed entries must already exist; with fewer than two entries nothing is changed.
    if (count() <= 1)
        return;
    const int selected = currentIndex();
    setItemText(LastSessionEntry, lastSession);
    setItemData(LastSessionEntry, lastSession, ProfileItemDelegate::FullTextRole);
    setItemText(DefaultSettingsEntry, defaults);
    setItemData(DefaultSettingsEntry, defaults, ProfileItemDelegate::FullTextRole);
    // The former selection is put back, and a missing one becomes entry 0.
    setCurrentIndex(selected < 0 ? 0 : selected);
}

QString ProfilePicker::entryText(int index) const
{
    // An index out of range gives an empty string.
    return itemData(index, ProfileItemDelegate::FullTextRole).toString();
}
