/*
 * Collects failures as one flat list of text lines beside a counter that numbers them. Both
 * failure paths raise the counter first, then go through AddErrorRecord, which frames the text and
 * appends it. A new record is announced with its own lines, while clearing or replacing the text
 * sends a signal that carries none.
 */
#include "engine/ErrorLog.h"

#include "common/TextFile.h"
#include "engine/OutputInterpreter.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {
const QString LineBreak = QStringLiteral("\r\n");

// Every line break starts a line; a text ending in one ends with an empty line.
QStringList splitKeepingLast(const QString &text)
{
    // CR LF has to be tried first, or "a\r\nb" would split into three lines instead of two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}
} // namespace

ErrorLog::ErrorLog(QObject *parent) : QObject(parent) {}

void ErrorLog::ClearErrorLog()
{
    m_errorCount = 0;
    m_lines.clear();
    Q_EMIT changed();
}

void ErrorLog::clearText()
{
    m_lines.clear();
    Q_EMIT changed();
}

void ErrorLog::AddErrorRecord(const QString &text, int number)
{
    QStringList record;
    if (number > 0) {
        record << QStringLiteral("Error # ") + QString::number(number);
        record << QString(10, QLatin1Char('-'));
    }
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    record << QStringLiteral("Date & Time: ") + locale.toString(now.date(), QLocale::ShortFormat) +
                  QStringLiteral(" / ") + locale.toString(now.time(), QLocale::LongFormat);
    record << splitKeepingLast(text);
    record << QString(69, QLatin1Char('-'));
    // Built apart from m_lines so that the signal can carry exactly the lines added.
    m_lines << record;
    Q_EMIT appended(record);
}

void ErrorLog::addFailedJob(uint32_t exitCode, const QStringList &outputLines,
                            const QStringList &reasons)
{
    ++m_errorCount;
    // Filtered as a copy, because RemoveIgnoredLines edits its list in place; the reasons never
    // pass through it.
    QStringList output = outputLines;
    RemoveIgnoredLines(output);
    QString text = QStringLiteral("ExitCode: ") + QString::number(exitCode) + LineBreak;
    for (const QString &line : output)
        text += line + LineBreak;
    for (const QString &line : reasons)
        text += line + LineBreak;
    // The text ends in a line break, so an empty line precedes the closing dashes.
    AddErrorRecord(text, m_errorCount);
}

void ErrorLog::addFailure(const QString &text)
{
    ++m_errorCount;
    AddErrorRecord(text, m_errorCount);
}

QString ErrorLog::text() const
{
    return m_lines.join(LineBreak);
}

void ErrorLog::setText(const QString &text)
{
    // The counter is untouched, so numbering continues whatever the edited text says.
    m_lines = text.isEmpty() ? QStringList() : TextFile::splitLines(text);
    Q_EMIT changed();
}

bool ErrorLog::save(const QString &fileName) const
{
    return TextFile::writeAnsiLines(fileName, m_lines);
}
