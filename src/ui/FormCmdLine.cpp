/*
 * Builds a small floating window around one read-only text box; its owner puts the text in with
 * setCommandText and reads it back with commandText. The string table is held by reference, so it
 * must outlive the window, and a change of language shows only after another SetLang.
 */
#include "ui/FormCmdLine.h"

#include "lang/AppStrings.h"
#include "ui/Icons.h"
#include "ui/Look.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FormCmdLine::FormCmdLine(const TAppStrings &strings, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_strings(strings),
      m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FormCmdLine"));
    setWindowIcon(AppIcon());
    setModal(false);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFont(MemoFont());
    QPalette p = m_memo->palette();
    p.setColor(QPalette::Base, ColorFromBgr(0xD1F9FC));
    // The background is fixed, so the text colour is fixed with it: a dark style's light text
    // would be hard to read here.
    p.setColor(QPalette::Text, Qt::black);
    m_memo->setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
    auto *esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QDialog::hide);
    addAction(esc);
    resize(640, 180);
    SetLang();
}

void FormCmdLine::SetLang()
{
    setWindowTitle(m_strings.Main.CommandLineInfo);
}

void FormCmdLine::setCommandText(const QString &text)
{
    m_memo->setPlainText(text);
}

QString FormCmdLine::commandText() const
{
    return m_memo->toPlainText();
}
