#pragma once

#include "TestSupport.h"

#include "app/AppParams.h"
#include "cue/CUEFiles.h"
#include "cue/CueModel.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "profiles/Profiles.h"
#include "run/BatchDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

// One conversion run's world: the two models, the error log and a driver over them,
// with the real ffmpeg and the encoder defaults (MP3, LAME preset -V 2).
struct DriverFixture
{
    TAppParams params;
    TAppStrings strings;
    FileListModel files;
    CueModel cue;
    ErrorLog log;
    BatchDriver driver{params, strings, &files, &cue, &log};
    ConversionRequest request;

    DriverFixture()
    {
        InitAppParams(params, QDir::tempPath());
        params.ffmpeg = TestSupport::ffmpeg();
        params.MediaInfoDll = QStringLiteral("/nonexistent/libmediainfo.so");
        files.setStrings(&strings);
        cue.setStrings(&strings);
        SetDefaultParams(request.settings, strings.Main.Auto);
        request.settings.OutDirIsInDir = true;
        driver.setSerialWaitMs(0);
    }

    RunOutcome run() { return driver.run(request); }

    // Reads `sheet` into the CUE model, as the CUE page does, for a run of its tracks.
    void openSheet(const QString &sheet)
    {
        TCUE reader;
        reader.setFfmpegPath(TestSupport::ffmpeg());
        cue.openCue(reader, sheet, QDir::tempPath());
        request.isCue = true;
    }

    QString status(int row) const { return files.rec(row).Status; }
};

// Files of a directory that a failed or aborted job could have left behind.
inline QStringList leftovers(const QString &dir)
{
    QStringList out;
    const auto entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.contains(QLatin1String(".part")))
            out << e;
    return out;
}

// The tags as TagLib's unified names give them (first value of each); an MP4 file's
// "----:com.apple.iTunes:" items, which TagLib leaves out of them, by their own names.
inline QMap<QString, QString> tagsOf(const QString &path)
{
    QMap<QString, QString> tags;
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    if (ref.isNull() || !ref.file())
        return tags;
    const TagLib::PropertyMap map = ref.file()->properties();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it->second.isEmpty())
            tags.insert(QString::fromStdString(it->first.to8Bit(true)),
                        QString::fromStdString(it->second.front().to8Bit(true)));
    if (const auto *mp4 = dynamic_cast<TagLib::MP4::File *>(ref.file())) {
        const QString apple = QStringLiteral("----:com.apple.iTunes:");
        const TagLib::MP4::ItemMap items = mp4->tag()->itemMap();
        for (auto it = items.begin(); it != items.end(); ++it) {
            const QString key = QString::fromStdString(it->first.to8Bit(true));
            if (key.startsWith(apple) && !it->second.toStringList().isEmpty())
                tags.insert(key.mid(apple.size()),
                            QString::fromStdString(it->second.toStringList().front().to8Bit(true)));
        }
    }
    return tags;
}

inline QString id3Frame(const QString &mp3, const char *id)
{
    TagLib::MPEG::File f(QFile::encodeName(mp3).constData());
    if (!f.isValid() || !f.ID3v2Tag())
        return QStringLiteral("<no tag>");
    const auto &list = f.ID3v2Tag()->frameListMap()[id];
    return list.isEmpty() ? QStringLiteral("<no frame>")
                          : QString::fromStdString(list.front()->toString().to8Bit(true));
}

// A stand-in for ffmpeg: answers the probe ("-i file") harmlessly, and for a job prints an
// error, writes half a file to its output and exits with `code`.
inline QString writeFailingFFmpeg(const QString &dir, int code, const QString &extra = {})
{
    const QString path = dir + QStringLiteral("/fake-ffmpeg.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QStringLiteral("#!/bin/sh\n"
                           "[ \"$#\" -le 2 ] && exit 1\n"
                           "for last; do :; done\n"
                           "echo 'Press [q] to stop, [?] for help'\n"
                           "echo \"$last: Invalid argument\" >&2\n"
                           "printf 'partial output' > \"$last\"\n"
                           "%1\n"
                           "exit %2\n")
                .arg(extra)
                .arg(code)
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Compares what a run wrote with the committed file golden/<name>;
// KELVARN_UPDATE_GOLDEN=1 writes the committed file anew instead.
inline void compareWithGolden(const QByteArray &written, const QString &name)
{
    const QString golden = TestSupport::testSourceDir() + QStringLiteral("/golden/") + name;
    if (qEnvironmentVariableIntValue("KELVARN_UPDATE_GOLDEN") == 1) {
        QVERIFY(TestSupport::writeAll(golden, written));
        return;
    }
    const QByteArray expected = TestSupport::readAll(golden);
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    QCOMPARE(written, expected);
}
