#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace TestSupport {

QString ffmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString metaflac()
{
    return QStandardPaths::findExecutable(QStringLiteral("metaflac"));
}

QString corpusDir()
{
    const QString dir = qEnvironmentVariable("KELVARN_CORPUS");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return {};
    return QDir(dir).absolutePath();
}

QString testSourceDir()
{
    return qEnvironmentVariable("KELVARN_TEST_SRC");
}

int run(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool makeFlac(const QString &path, double seconds, const QStringList &tags, int channels,
              int sampleRate)
{
    const QString ff = ffmpeg();
    if (ff.isEmpty())
        return false;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                         .arg(sampleRate)
                         .arg(seconds)};
    args << QStringLiteral("-ac") << QString::number(channels);
    for (const QString &t : tags)
        args << QStringLiteral("-metadata") << t;
    args << QStringLiteral("-c:a") << QStringLiteral("flac") << path;
    if (run(ff, args) != 0) {
        QFile::remove(path);
        return false;
    }
    return QFileInfo::exists(path);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

} // namespace TestSupport
