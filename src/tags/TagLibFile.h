#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <taglib/tiostream.h>

// What the program reads from audio files through TagLib.

// The playing time from the stream header, without decoding; 0 when it cannot be read.
double StreamHeaderSeconds(const QString &path);

// A file name as TagLib opens it. On Windows it must be the wide name: the ANSI code page
// cannot spell every name a user's files carry.
class NativeName
{
public:
    explicit NativeName(const QString &path)
#ifdef Q_OS_WIN
        : m_name(path)
#else
        : m_name(QFile::encodeName(path))
#endif
    {
    }
    operator TagLib::FileName() const
    {
#ifdef Q_OS_WIN
        return reinterpret_cast<const wchar_t *>(m_name.utf16());
#else
        return m_name.constData();
#endif
    }

private:
#ifdef Q_OS_WIN
    QString m_name;
#else
    QByteArray m_name;
#endif
};
