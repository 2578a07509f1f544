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
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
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

namespace {

QByteArray blockHeader(int type, qsizetype length, bool last)
{
    QByteArray h(4, '\0');
    h[0] = char((last ? 0x80 : 0) | type);
    h[1] = char((length >> 16) & 0xFF);
    h[2] = char((length >> 8) & 0xFF);
    h[3] = char(length & 0xFF);
    return h;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[3 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

bool setRawFlacMetadata(const QString &path, const QList<QByteArray> &entries,
                        const QByteArray &picture, const QByteArray &mime)
{
    const QByteArray file = readAll(path);
    if (!file.startsWith("fLaC"))
        return false;
    qsizetype pos = 4;
    QByteArray streamInfo;
    bool last = false;
    while (!last && pos + 4 <= file.size()) {
        last = quint8(file[pos]) & 0x80;
        const int type = quint8(file[pos]) & 0x7F;
        const qsizetype length = (qsizetype(quint8(file[pos + 1])) << 16) |
                                 (quint8(file[pos + 2]) << 8) | quint8(file[pos + 3]);
        if (type == 0)
            streamInfo = file.mid(pos + 4, length);
        pos += 4 + length;
    }
    if (!last || streamInfo.isEmpty())
        return false;
    QByteArray comments = le32(6) + "tester" + le32(quint32(entries.size()));
    for (const QByteArray &e : entries)
        comments += le32(quint32(e.size())) + e;
    QByteArray out = "fLaC" + blockHeader(0, streamInfo.size(), false) + streamInfo +
                     blockHeader(4, comments.size(), picture.isEmpty()) + comments;
    if (!picture.isEmpty()) {
        const QByteArray body = be32(3) + be32(quint32(mime.size())) + mime + be32(0) + be32(0) +
                                be32(0) + be32(0) + be32(0) + be32(quint32(picture.size())) +
                                picture;
        out += blockHeader(6, body.size(), true) + body;
    }
    return writeAll(path, out + file.mid(pos));
}

bool makePicture(const QString &path, const QString &colour)
{
    return run(ffmpeg(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=%1:s=16x16").arg(colour),
                          QStringLiteral("-frames:v"), QStringLiteral("1"), path}) == 0;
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
