#pragma once

#include "../run/DriverFixture.h"

#include "engine/ChildRegistry.h"
#include "engine/ConRun.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTimer>

// Every file below `dir` (hidden ones included) with its bytes, keyed by relative path, so a
// run can be checked for files it created, changed or removed.
inline QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(dir).relativeFilePath(path), TestSupport::readAll(path));
    }
    return out;
}

inline QStringList names(const QMap<QString, QByteArray> &snap)
{
    return snap.keys();
}

// A stand-in for ffmpeg that converts every input with the real ffmpeg except the one whose
// file name ends in `victim`, for which it runs `body` (a shell fragment; $in is the input,
// $out the file the driver asked for). It answers the probe ("-i file") without touching the
// file, and appends every input it was asked to convert to `<dir>/calls.log`.
inline QString writeFakeFFmpeg(const QString &dir, const QString &victim, const QString &body)
{
    const QString path = dir + QStringLiteral("/fake-ffmpeg.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "[ \"$#\" -le 2 ] && exit 1\n"
                       "in=; prev=\n"
                       "for a; do [ \"$prev\" = \"-i\" ] && in=$a; prev=$a; done\n"
                       "for out; do :; done\n"
                       "printf '%s\\n' \"$in\" >> '%1/calls.log'\n"
                       "case \"$in\" in\n"
                       "  *%2) ;;\n"
                       "  *) exec '%3' \"$@\" ;;\n"
                       "esac\n")
            .arg(dir, victim, TestSupport::ffmpeg()) +
        body + QLatin1Char('\n');
    f.write(script.toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Ends a run that would otherwise never return: after `ms` the children of `program` are
// killed and `*hung` is set, so the test fails instead of blocking.
class HangGuard
{
public:
    HangGuard(const QString &program, int ms)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, program] {
            m_hung = true;
            TerminateApp(program);
        });
        m_timer.start(ms);
    }
    bool hung() const { return m_hung; }

private:
    QTimer m_timer;
    bool m_hung = false;
};

// The error records of a log: the lines of each record between its heading and separator.
inline QList<QStringList> errorRecords(const QStringList &lines)
{
    QList<QStringList> records;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Error # ")))
            records.append(QStringList());
        if (!records.isEmpty())
            records.last() << line;
    }
    return records;
}
