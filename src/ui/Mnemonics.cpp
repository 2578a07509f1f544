/*
 * Gives menu entries and menu titles their "&" keyboard letters, distinct within one menu or bar
 * as far as free letters allow. Actions can keep their unmarked caption in a property, and the
 * assignment starts from that. WithMnemonics() does the choosing on plain string lists, and the
 * two AssignMnemonics() functions collect the captions and write the results back in the same
 * order.
 */
#include "ui/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

const char *const CaptionProperty = "caption";

// Index of the marker "&" of a mnemonic in `text`, or -1.
int markerAt(const QString &text)
{
    // The loop stops one short of the end, so a trailing "&" is no marker. A doubled "&&" is a
    // literal and is skipped as a pair.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

bool usable(QChar c)
{
    return c.isLetterOrNumber();
}

// Candidate positions in the plain caption, best first: ASCII word starts, other ASCII,
// then the same for any letter (a Cyrillic layout types Cyrillic keys).
QList<int> candidates(const QString &plain)
{
    QList<int> order;
    // Passes 0 and 1 take ASCII only, 2 and 3 any letter or digit; even passes take word starts,
    // odd ones the rest. For "Add file" the order begins with A, f, d, d.
    for (int pass = 0; pass < 4; ++pass) {
        const bool asciiOnly = pass < 2;
        const bool wordStarts = pass % 2 == 0;
        for (int i = 0; i < plain.size(); ++i) {
            const QChar c = plain.at(i);
            if (!usable(c) || (asciiOnly && c.unicode() > 127))
                continue;
            const bool start = i == 0 || !plain.at(i - 1).isLetterOrNumber();
            if (wordStarts != start || order.contains(i))
                continue;
            order << i;
        }
    }
    return order;
}

} // namespace

QString WithoutMnemonic(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            out += text.at(++i); // "&&" gives "&", "&x" gives "x"
            continue;
        }
        out += text.at(i);
    }
    return out;
}

QString EscapeMnemonics(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QChar MnemonicOf(const QString &text)
{
    const int at = markerAt(text);
    return at < 0 ? QChar() : text.at(at + 1).toUpper();
}

QStringList WithMnemonics(const QStringList &captions)
{
    // Letters already marked are collected from the whole list first, so an earlier caption cannot
    // take one that a later caption brings along.
    QSet<QChar> taken;
    for (const QString &c : captions)
        if (const QChar m = MnemonicOf(c); !m.isNull())
            taken.insert(m);
    QStringList out;
    out.reserve(captions.size());
    for (const QString &caption : captions) {
        if (markerAt(caption) >= 0) {
            out << caption;
            continue;
        }
        const QString plain = WithoutMnemonic(caption);
        // Stays -1 when every usable letter is taken; the caption then goes out escaped but
        // without a mark.
        int chosen = -1;
        for (int i : candidates(plain)) {
            if (!taken.contains(plain.at(i).toUpper())) {
                chosen = i;
                break;
            }
        }
        QString text = EscapeMnemonics(plain);
        if (chosen >= 0) {
            taken.insert(plain.at(chosen).toUpper());
            // Literal "&"s before the chosen character were doubled.
            const int shift = int(plain.left(chosen).count(QLatin1Char('&')));
            // "A && B" is "A & B" in plain form. If A is taken, B at 4 is chosen, one "&" stands
            // before it, and the mark goes in at 5: "A && &B".
            text.insert(chosen + shift, QLatin1Char('&'));
        }
        out << text;
    }
    return out;
}

void SetPlainCaption(QAction *action, const QString &caption)
{
    // The text gets a marker later, so the caption is kept apart; the next assignment can then
    // choose afresh instead of finding the old mark.
    action->setProperty(CaptionProperty, caption);
    action->setText(caption);
}

QString PlainCaption(const QAction *action)
{
    const QVariant v = action->property(CaptionProperty);
    return v.isValid() ? v.toString() : action->text();
}

void AssignMnemonics(QMenu *menu)
{
    QList<QAction *> entries;
    QStringList captions;
    for (QAction *a : menu->actions()) {
        // Separators are left out of both lists, which keeps entries and texts matched by index.
        if (a->isSeparator())
            continue;
        entries << a;
        captions << PlainCaption(a);
    }
    const QStringList texts = WithMnemonics(captions);
    for (int i = 0; i < entries.size(); ++i)
        entries.at(i)->setText(texts.at(i));
}

void AssignMnemonics(QMenuBar *bar)
{
    QList<QMenu *> menus;
    QStringList titles;
    for (QAction *a : bar->actions()) {
        if (QMenu *m = a->menu()) {
            menus << m;
            titles << m->title();
            // Each menu is assigned on its own, so its entries may use the same letters as the
            // bar's titles.
            AssignMnemonics(m);
        }
    }
    const QStringList texts = WithMnemonics(titles);
    for (int i = 0; i < menus.size(); ++i)
        menus.at(i)->setTitle(texts.at(i));
}
