/*
 * Collects a script as a list of lines and turns it into bytes in the end, with the dialect
 * deciding the wording, quoting, encoding and line ends. The calls follow the order of the script:
 * begin, setFFmpeg, a comment and a command per item, finish, then save. setFFmpeg has to come
 * before the commands, since they call the program through the variable it sets.
 */
#include "run/BatchScript.h"

#include "common/QX_FileSystem.h"
#include "common/QX_System.h"

#include <QFile>

BatchScript::Dialect BatchScript::dialectForFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive) ? Bat : Sh;
}

BatchScript::Dialect BatchScript::platformDefault()
{
#ifdef Q_OS_WIN
    return Bat;
#else
    return Sh;
#endif
}

void BatchScript::begin()
{
    m_lines << (m_dialect == Bat ? QStringLiteral("@echo off") : QStringLiteral("#!/bin/sh"));
}

void BatchScript::setFFmpeg(const QString &ffmpegPath)
{
    // In the batch dialect the quotes are part of the variable's value, so %ffmpeg% expands to a
    // quoted path. The shell drops its quotes on assignment, which is why addCommand writes
    // "$ffmpeg" in quotes again.
    if (m_dialect == Bat)
        m_lines << QStringLiteral("set ffmpeg=\"") + batchText(ffmpegPath) + QLatin1Char('"');
    else
        m_lines << QStringLiteral("ffmpeg=") + shellQuote(ffmpegPath);
}

void BatchScript::addComment(int number)
{
    const QString tail = QLatin1Char(' ') + QString(93, QLatin1Char('/'));
    if (m_dialect == Bat)
        m_lines << QStringLiteral("rem //////// file ") + QString::number(number) + tail;
    else
        m_lines << QStringLiteral("# //////// file ") + QString::number(number) + tail;
}

void BatchScript::addCommand(const QString &paramsOnePass, const QStringList &args)
{
    // The batch line takes the parameters as ready text and only doubles the percent signs, so
    // paramsOnePass must already be quoted. The shell line ignores that text and quotes each
    // argument itself.
    if (m_dialect == Bat) {
        m_lines << QStringLiteral("%ffmpeg% ") + batchText(paramsOnePass);
        return;
    }
    // One line per item of a long list: the arguments are quoted in place.
    QString line = QStringLiteral("\"$ffmpeg\"");
    for (const QString &a : args) {
        line += QLatin1Char(' ');
        appendShellQuoted(line, a);
    }
    m_lines << line;
}

void BatchScript::finish()
{
    m_lines << QString();
    if (m_dialect == Bat)
        m_lines << QStringLiteral("pause");
}

QString BatchScript::batchText(const QString &text)
{
    // cmd expands %name% even inside quotes; a file name must not change the command.
    QString t = text;
    // A file named 100%.flac is written as 100%%.flac.
    t.replace(QLatin1Char('%'), QLatin1String("%%"));
    return t;
}

QString BatchScript::shellQuote(const QString &arg)
{
    QString q;
    q.reserve(arg.size() + 2);
    appendShellQuoted(q, arg);
    return q;
}

void BatchScript::appendShellQuoted(QString &to, const QString &arg)
{
    to += QLatin1Char('\'');
    if (!arg.contains(QLatin1Char('\''))) {
        to += arg;
    } else {
        for (const QChar c : arg) {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: it's becomes 'it'\''s'.
            if (c == QLatin1Char('\''))
                to += QLatin1String("'\\''");
            else
                to += c;
        }
    }
    to += QLatin1Char('\'');
}

QByteArray BatchScript::toBytes() const
{
    QByteArray out;
    for (const QString &line : m_lines) {
        if (m_dialect == Bat)
            out += ToOem(line) + "\r\n";
        else
            out += line.toUtf8() + '\n';
    }
    return out;
}

bool BatchScript::save(const QString &fileName) const
{
    if (!WriteFileAtomic(fileName, toBytes()))
        return false;
    if (m_dialect == Sh) {
        QFile f(fileName);
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                         QFileDevice::ExeOther);
    }
    return true;
}
