#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

// Keyboard mnemonics for menus: a caption that carries one ("&File") keeps it; the others get
// the first free character of their own text, word starts and ASCII first, so no two entries
// of one menu share an Alt key. The visible text is never changed.
QStringList WithMnemonics(const QStringList &captions);

// The caption without its mnemonic marker ("&&" stays a literal "&").
QString WithoutMnemonic(const QString &text);

// A caption holding arbitrary text (a path) as literal text of a menu entry.
QString EscapeMnemonics(const QString &text);

// The character of the mnemonic in `text`, upper-cased; a null character when there is none.
QChar MnemonicOf(const QString &text);

// Gives every entry of the menu (or every menu of the bar) its mnemonic. An entry's caption
// is its "caption" property when set (the text as its owner gave it), else its text.
void AssignMnemonics(QMenu *menu);
void AssignMnemonics(QMenuBar *bar);

// Sets the caption an entry shows, as the string table has it (an "&" marks a mnemonic the
// language file chose; literal text inside it goes through EscapeMnemonics); AssignMnemonics
// then places the mnemonic.
void SetPlainCaption(QAction *action, const QString &caption);
QString PlainCaption(const QAction *action);
