#pragma once

#include <QDialog>

class ErrorLog;
class QAction;
class QPlainTextEdit;
class QToolButton;
class TAppStrings;

// The error log of the last run: an editable text the user may save. It shows the core's
// ErrorLog and follows it as records arrive.
class FormErrors : public QDialog
{
    Q_OBJECT
public:
    FormErrors(ErrorLog &log, const TAppStrings &strings, const QString &appDir,
               QWidget *parent = nullptr);

    void SetLang();
    QString text() const;
    QAction *actClearLog() const { return m_actClearLog; }
    QAction *actSaveLog() const { return m_actSaveLog; }
    QAction *actClose() const { return m_actClose; }

    // The log's text as the user left it, saved as a text file; false when it cannot be
    // written (the window says so).
    bool saveLog();

private:
    void refresh();
    void append(const QStringList &lines);

    ErrorLog &m_log;
    const TAppStrings &m_strings;
    QString m_saveDir;
    QPlainTextEdit *m_memo;
    QAction *m_actClearLog;
    QAction *m_actSaveLog;
    QAction *m_actClose;
    bool m_refreshing = false;
};
