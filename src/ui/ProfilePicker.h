#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

// Paints one entry of the profile picker: two lines tall, the profile's own colours (markup
// "[clb=R,G,B]" / "[clf=R,G,B]"), a soft vertical gradient, entry 1 in bold.
class ProfileItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text with its line break and tabs, as drawn in the list.
    static constexpr int FullTextRole = Qt::UserRole + 1;
    static constexpr int BackgroundRole = Qt::UserRole + 2; // QColor, when the markup sets it
    static constexpr int TextColorRole = Qt::UserRole + 3;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Every entry is as tall as two lines of the font, plus 4 pixels.
    static int entryHeight(const QFont &font);
};

// The profile drop-down of the "Profile" panel.
class ProfilePicker : public QComboBox
{
    Q_OBJECT
public:
    explicit ProfilePicker(QWidget *parent = nullptr);
    // Replaces the entries with the picker texts (markup kept in them) and selects entry 0.
    void setEntries(const QStringList &texts);
    // Entries 0 and 1 get new texts (a language change), the selection stays.
    void setFixedTexts(const QString &lastSession, const QString &defaults);
    QString entryText(int index) const; // the visible text, markup removed
};
