#pragma once

#include <QDialog>

class QPlainTextEdit;
class TAppStrings;

// The FFmpeg command a job of the selected item would run, as text to read and copy.
class FormCmdLine : public QDialog
{
    Q_OBJECT
public:
    explicit FormCmdLine(const TAppStrings &strings, QWidget *parent = nullptr);
    void SetLang();
    void setCommandText(const QString &text);
    QString commandText() const;

private:
    const TAppStrings &m_strings;
    QPlainTextEdit *m_memo;
};
