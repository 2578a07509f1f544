#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// The error log of a run: numbered, time-stamped records of the failed jobs. Held in memory
// (the error window shows and edits it); written to a file only when the user saves it.
class ErrorLog : public QObject
{
    Q_OBJECT
public:
    explicit ErrorLog(QObject *parent = nullptr);

    int ErrorCount() const { return m_errorCount; }
    // Start of a run: no failures, empty text.
    void ClearErrorLog();
    // The window's "Clear log": the text only; numbering goes on from the current count.
    void clearText();
    // Appends one record; Number > 0 gives it an "Error # Number" heading.
    void AddErrorRecord(const QString &text, int number);
    // A failure that ran no job (a sheet that does not read, a name refused): counted, and
    // recorded with its text.
    void addFailure(const QString &text);
    // A failed job: the count grows, then a record of the exit code and the job's output
    // without FFmpeg's noise lines, then the reasons the job is no success (kept whole).
    void addFailedJob(uint32_t exitCode, const QStringList &outputLines,
                      const QStringList &reasons = {});

    QStringList lines() const { return m_lines; }
    QString text() const;
    // The user may edit the text before saving it.
    void setText(const QString &text);
    // ANSI code page, CR LF after every line; false when the file cannot be written.
    bool save(const QString &fileName) const;

Q_SIGNALS:
    // A record was added: these lines came at the end.
    void appended(const QStringList &lines);
    // Anything else (cleared, or the text set anew).
    void changed();

private:
    QStringList m_lines;
    int m_errorCount = 0;
};
