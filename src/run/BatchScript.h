#pragma once

#include <QString>
#include <QStringList>

// The job of a conversion run written as a script instead of being run: a Windows batch
// file (OEM code page, CR LF) or a POSIX shell script (UTF-8, LF, executable).
class BatchScript
{
public:
    enum Dialect { Bat, Sh };

    explicit BatchScript(Dialect dialect) : m_dialect(dialect) {}

    // ".bat" (any case) selects the batch dialect, anything else the shell dialect.
    static Dialect dialectForFileName(const QString &fileName);
    static Dialect platformDefault();
    Dialect dialect() const { return m_dialect; }

    // The first line ("@echo off" / the shell's interpreter line).
    void begin();
    // The line that names FFmpeg.
    void setFFmpeg(const QString &ffmpegPath);
    // The comment line of item `number`.
    void addComment(int number);
    // The command of one item: `paramsOnePass` for the batch dialect, `args` (the argument
    // list that is really run, without the program) for the shell dialect.
    void addCommand(const QString &paramsOnePass, const QStringList &args);
    // The closing lines.
    void finish();

    const QStringList &lines() const { return m_lines; }
    QByteArray toBytes() const;
    // Atomic write; the shell script gets the executable bits.
    bool save(const QString &fileName) const;

    // A text as a batch file holds it: "%" doubled, so that cmd leaves it as it is.
    static QString batchText(const QString &text);
    // Single-quotes one argument for a POSIX shell.
    static QString shellQuote(const QString &arg);

private:
    static void appendShellQuoted(QString &to, const QString &arg);

    Dialect m_dialect;
    QStringList m_lines;
};
