/*
 * Shows the error log in an editable text box and keeps the two in step both ways. The log's
 * changed signal replaces the text through refresh, its appended signal adds lines at the end
 * through append, and the user's typing goes back to the log with setText. m_refreshing is set
 * while the window itself writes to the box, so that such writes are not sent back as edits.
 */
#include "ui/FormErrors.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/ErrorLog.h"
#include "lang/AppStrings.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

FormErrors::FormErrors(ErrorLog &log, const TAppStrings &strings, const QString &appDir,
                       QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_log(log), m_strings(strings),
      m_saveDir(appDir)
{
    setObjectName(QStringLiteral("FormErrors"));
    setWindowIcon(AppIcon());
    setModal(false);
    setSizeGripEnabled(true);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setFont(MemoFont());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_actClearLog = new QAction(this);
    m_actClearLog->setObjectName(QStringLiteral("actClearLog"));
    m_actSaveLog = new QAction(ThemeIcon(QStringLiteral("document-save"), QStringLiteral("save")),
                               QString(), this);
    m_actSaveLog->setObjectName(QStringLiteral("actSaveLog"));
    m_actClose = new QAction(this);
    m_actClose->setObjectName(QStringLiteral("actClose"));
    m_actClose->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(m_actClose);
    connect(m_actClearLog, &QAction::triggered, this, [this] { m_log.clearText(); });
    connect(m_actSaveLog, &QAction::triggered, this, [this] { saveLog(); });
    connect(m_actClose, &QAction::triggered, this, &QDialog::hide);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (QAction *a : {m_actClearLog, m_actSaveLog, m_actClose}) {
        auto *b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The first three letters of the action's name are replaced: actSaveLog gives btnSaveLog.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        bar->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_memo, 1);
    layout->addLayout(bar);
    resize(673, 328 + 40);

    connect(&m_log, &ErrorLog::changed, this, &FormErrors::refresh);
    connect(&m_log, &ErrorLog::appended, this, &FormErrors::append);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_log.setText(m_memo->toPlainText());
    });
    SetLang();
    // Picks up records that were logged before the signals were connected.
    refresh();
}

void FormErrors::SetLang()
{
    const TErrorsModuleStrings &e = m_strings.Errors;
    setWindowTitle(e.Caption);
    m_actClose->setText(e.actClose);
    m_actClose->setToolTip(e.actClose);
    m_actSaveLog->setText(e.actSaveLog);
    m_actSaveLog->setToolTip(e.actSaveLog);
    m_actClearLog->setText(e.actClearLog);
    m_actClearLog->setToolTip(e.actClearLog);
}

QString FormErrors::text() const
{
    return m_memo->toPlainText();
}

// Equal texts are left alone because setPlainText drops the caret position and the undo history,
// which would disturb a user whose own typing led here.
void FormErrors::refresh()
{
    const QString text = m_log.lines().join(QLatin1Char('\n'));
    if (text == m_memo->toPlainText())
        return;
    m_refreshing = true;
    m_memo->setPlainText(text);
    m_refreshing = false;
}

void FormErrors::append(const QStringList &lines)
{
    // Only the new record goes in: rebuilding the whole text for each one would cost more
    // with every failure of a long run.
    m_refreshing = true;
    // A cursor of its own inserts at the end without replacing what the user has selected in the
    // box.
    QTextCursor end(m_memo->document());
    end.movePosition(QTextCursor::End);
    // The log must already hold the new lines here. Five lines in the log with two new ones means
    // older text comes first and needs a line break; two and two means the box starts with this
    // record.
    if (m_log.lines().size() > lines.size())
        end.insertText(QStringLiteral("\n"));
    end.insertText(lines.join(QLatin1Char('\n')));
    m_refreshing = false;
}

bool FormErrors::saveLog()
{
    UserDialogs::FileDialog d =
        UserDialogs::ofType(m_saveDir, m_strings.Errors.dlgSaveLogFilter, QStringLiteral("log"));
    d.fileName = m_saveDir + PathDelim + QStringLiteral("Kelvarn_Errors.log");
    const QString file = AskSaveFileName(this, d);
    if (file.isEmpty())
        return false;
    // The folder is kept for the next save, even if the writing below fails.
    m_saveDir = ExtractFileDir(file);
    // Cleared so that a failure which sets no error number is not explained by one left over from
    // an earlier call.
    errno = 0;
    if (m_log.save(file))
        return true;
    // The system's own words for the failure, as its standard error box would show them.
    Dialogs().warning(this, WriteFailureText(file, errno));
    return false;
}
