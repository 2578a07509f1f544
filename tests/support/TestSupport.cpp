/*
 * Makes small media files and raw FLAC metadata for the tests, and takes ID3 tags apart without a
 * tag library, so that a test can check what other code wrote. The media makers start ffmpeg
 * through run(), which blocks until the child ends or its time is up. id3v2Frames() cuts a tag
 * into frames, and id3FrameText() or id3PictureProblem() judges a single one. run() reports
 * failure as -1, the media makers as false, and the ID3 checks as a text naming the problem.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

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
    // The child sees end of file on its standard input, so a program that asks a question there
    // does not wait for an answer.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        // kill() does not wait; the second waitForFinished() lets the process end before p is
        // destroyed. *output stays untouched here.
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
    // The top bit marks the last block, the low seven bits hold the type, and the length follows
    // in 24 bits, high byte first. A last block of type 4 with 300 bytes gives 84 00 01 2C.
    h[0] = char((last ? 0x80 : 0) | type);
    h[1] = char((length >> 16) & 0xFF);
    h[2] = char((length >> 8) & 0xFF);
    h[3] = char(length & 0xFF);
    return h;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    // Lowest byte first, as the lengths inside a Vorbis comment are stored: 6 gives 06 00 00 00.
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
    // Walks the blocks up to the one marked last. Each step skips the 4 header bytes and the
    // block's length, so pos ends at the first audio frame, and the audio is copied from there
    // unchanged.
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
    // The 6 is the byte length of the vendor string "tester"; the number of entries follows, then
    // each entry behind its own length.
    QByteArray comments = le32(6) + "tester" + le32(quint32(entries.size()));
    for (const QByteArray &e : entries)
        comments += le32(quint32(e.size())) + e;
    // Exactly one block may carry the last flag: the comments when there is no picture, else the
    // picture block.
    QByteArray out = "fLaC" + blockHeader(0, streamInfo.size(), false) + streamInfo +
                     blockHeader(4, comments.size(), picture.isEmpty()) + comments;
    if (!picture.isEmpty()) {
        // Type 3 is the front cover. After the MIME type come an empty description and zeros for
        // width, height, depth and colours, then the picture's length and bytes.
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

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
}

QString writeRecordingProgram(const QString &path, const QString &record)
{
    // exec puts sleep in the shell's place under the same process id, so ending the started
    // process leaves no child behind.
    writeAll(path,
             QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                            "exec sleep 30\n")
                 .arg(record)
                 .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recordedArguments(const QString &record)
{
    QString text;
    for (int i = 0; i < 500 && !text.endsWith(QLatin1Char('\n')); ++i) {
        QThread::msleep(10);
        text = QString::fromUtf8(readAll(record));
    }
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QByteArray toCp1251(const QString &text)
{
    // Windows-1251 puts А..я (U+0410..U+044F) at 0xC0..0xFF and Ё/ё at 0xA8/0xB8.
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += char(u);
        else if (u >= 0x410 && u <= 0x44F)
            out += char(u - 0x410 + 0xC0);
        else if (u == 0x401)
            out += char(0xA8);
        else if (u == 0x451)
            out += char(0xB8);
        else
            qFatal("no Windows-1251 byte for U+%04X", unsigned(u));
    }
    return out;
}

qint64 id3v2TagSize(const QByteArray &file)
{
    if (!file.startsWith("ID3") || file.size() < 10)
        return 0;
    // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257. Header and footer are
    // not counted in it, so such a tag takes 267 bytes, or 277 with a footer.
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(file[i]) & 0x7F);
    const bool footer = quint8(file[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

QList<Id3Frame> id3v2Frames(const QByteArray &file)
{
    QList<Id3Frame> frames;
    const qint64 end = id3v2TagSize(file);
    for (qint64 pos = 10; pos + 10 <= end && file[pos] != '\0';) {
        // Frame sizes in ID3v2.3 use all eight bits of a byte, unlike the size in the tag header:
        // 00 00 02 01 is 513 here.
        quint32 size = 0;
        for (int i = 4; i < 8; ++i)
            size = (size << 8) | quint8(file[pos + i]);
        frames.append({QString::fromLatin1(file.mid(pos, 4)), file.mid(pos + 10, size)});
        pos += 10 + size;
    }
    return frames;
}

namespace {

// One UTF-16 string with byte-order mark and two-byte terminator; the rest goes to *rest.
QString takeUtf16(const QByteArray &data, QByteArray *rest)
{
    if (!data.startsWith("\xFF\xFE"))
        return QStringLiteral("<no BOM>");
    // Steps by whole code units, so zeros from two neighbours are not taken for the end: "aĀ" is
    // 61 00 00 01, its zeros at an odd offset. *rest changes only when a terminator is found.
    for (qsizetype i = 2; i + 1 < data.size(); i += 2) {
        if (data[i] == '\0' && data[i + 1] == '\0') {
            *rest = data.mid(i + 2);
            return QStringDecoder(QStringConverter::Utf16LE).decode(data.mid(2, i - 2));
        }
    }
    return QStringLiteral("<no terminator>");
}

} // namespace

QString id3FrameText(const Id3Frame &f)
{
    if (f.data.isEmpty() || f.data[0] != '\1')
        return QStringLiteral("<encoding not 1>");
    QByteArray rest;
    QByteArray body = f.data.mid(1);
    if (f.id == QLatin1String("COMM")) {
        if (!body.startsWith("eng"))
            return QStringLiteral("<language>");
        // mid(3) makes a separate array, so body can take the rest while the description is read.
        // An error text is not empty either and ends up here too.
        if (!takeUtf16(body.mid(3), &body).isEmpty())
            return QStringLiteral("<description>");
    }
    const QString text = takeUtf16(body, &rest);
    return rest.isEmpty() ? text : QStringLiteral("<trailing bytes>");
}

QString id3PictureProblem(const Id3Frame &f, const QByteArray &mime, const QByteArray &bytes)
{
    // In order: encoding 1, the MIME type and its zero byte, picture type 3, an empty UTF-16
    // description (mark and terminator), the picture. The length 6 keeps the zero bytes, at which
    // a plain C string would end.
    const QByteArray expected =
        QByteArray("\x01", 1) + mime + QByteArray("\0\x03\xFF\xFE\0\0", 6) + bytes;
    if (f.id != QLatin1String("APIC"))
        return QStringLiteral("not APIC: ") + f.id;
    if (f.data.size() != expected.size())
        return QStringLiteral("size %1, not %2").arg(f.data.size()).arg(expected.size());
    return f.data == expected ? QString() : QStringLiteral("bytes differ");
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

bool permissionsApply()
{
    // Tried once per process: a file without permission bits that still opens shows that they are
    // ignored. A failed set-up counts as false as well.
    static const bool apply = [] {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("locked"));
        if (!writeAll(file, "x") || !QFile::setPermissions(file, QFileDevice::Permissions()))
            return false;
        return !QFile(file).open(QIODevice::ReadOnly);
    }();
    return apply;
}

} // namespace TestSupport
