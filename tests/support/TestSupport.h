#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Shared fixtures for the test executables: tools, generated media, corpus paths.
namespace TestSupport {

// Path of the system's ffmpeg / ffplay / metaflac, or empty when not installed.
QString ffmpeg();
QString metaflac();

// The shared corpus folder (../shared/corpus), or empty when it is absent.
QString corpusDir();

// Folder of the test's own sources (fixtures that are committed with the tests).
QString testSourceDir();

// Generates a FLAC file with ffmpeg's lavfi sources. `tags` are NAME=VALUE Vorbis comments.
// Returns false (and leaves no file) when ffmpeg fails.
bool makeFlac(const QString &path, double seconds, const QStringList &tags = {}, int channels = 2,
              int sampleRate = 44100);

// Replaces every metadata block of a FLAC file but STREAMINFO with one VORBIS_COMMENT block
// holding `entries` ("NAME=value", raw bytes: tools refuse to write invalid UTF-8) and, when
// `picture` is given, a front-cover PICTURE block with its bytes and MIME type.
bool setRawFlacMetadata(const QString &path, const QList<QByteArray> &entries,
                        const QByteArray &picture = {}, const QByteArray &mime = {});

// A small picture made by ffmpeg; the extension (.png, .jpg) picks the format.
bool makePicture(const QString &path, const QString &colour = QStringLiteral("red"));

// Windows-1251 bytes of ASCII, А..я, Ё and ё (a test fails on any other character).
QByteArray toCp1251(const QString &text);

// The frames of a leading ID3v2.3 tag, read raw, in file order.
struct Id3Frame
{
    QString id;
    QByteArray data;
};
QList<Id3Frame> id3v2Frames(const QByteArray &file);
// Size of a leading ID3v2 tag, read from its header; 0 without one.
qint64 id3v2TagSize(const QByteArray &file);
// The text of a text or COMM frame, checking the layout every such frame must have: encoding
// 1, UTF-16 with byte-order mark and a two-byte terminator (COMM: "eng" and an empty
// description first); "<...>" names what is wrong.
QString id3FrameText(const Id3Frame &f);
// The same check for a picture frame of `mime` holding `bytes` as the front cover; "" when
// it is right, else what is wrong.
QString id3PictureProblem(const Id3Frame &f, const QByteArray &mime, const QByteArray &bytes);

// Runs a program with arguments, returns its exit code (-1 when it could not start);
// merged stdout+stderr go to *output when given.
int run(const QString &program, const QStringList &args, QByteArray *output = nullptr,
        int timeoutMs = 120000);

// Copies the files (not the subfolders) of `from` into `to`, made when missing.
void copyFolder(const QString &from, const QString &to);

// A stand-in for a program (ffplay, say): records its arguments, one a line, into `record`,
// then runs until it is ended. Returns the script's path.
QString writeRecordingProgram(const QString &path, const QString &record);
// The arguments such a stand-in recorded, once it has written them all (empty on a time-out).
QStringList recordedArguments(const QString &record);

QByteArray readAll(const QString &path);
bool writeAll(const QString &path, const QByteArray &data);

} // namespace TestSupport

#define KELVARN_REQUIRE_FFMPEG()                                                                   \
    do {                                                                                           \
        if (TestSupport::ffmpeg().isEmpty())                                                       \
            QSKIP("ffmpeg is not installed");                                                      \
    } while (0)

#define KELVARN_REQUIRE_CORPUS()                                                                   \
    do {                                                                                           \
        if (TestSupport::corpusDir().isEmpty())                                                    \
            QSKIP("the shared corpus folder is absent");                                           \
    } while (0)

namespace TestSupport {
// Whether this process obeys file permissions (a user with root's rights does not).
bool permissionsApply();
} // namespace TestSupport

// For a test of a missing permission. As root it skips, except in its "_unprivileged" twin
// (tests/support/unprivileged.sh runs it as an unprivileged user), where it must not.
#define KELVARN_REQUIRE_UNPRIVILEGED()                                                             \
    do {                                                                                           \
        if (!TestSupport::permissionsApply()) {                                                    \
            if (qEnvironmentVariableIsSet("KELVARN_UNPRIVILEGED"))                                 \
                QFAIL("the unprivileged run still ignores file permissions");                      \
            QSKIP("runs in this test's _unprivileged twin");                                       \
        }                                                                                          \
    } while (0)
