#include "app/AppParams.h"

#include "common/QX_FileSystem.h"
#include "lang/AppStrings.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAppParams : public QObject
{
    Q_OBJECT

private:
    QByteArray m_savedPath;
    QString m_savedCwd;

    static void makeExecutable(const QString &path)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(TestSupport::writeAll(path, "#!/bin/sh\nexit 0\n"));
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private Q_SLOTS:
    void init()
    {
        m_savedPath = qgetenv("PATH");
        m_savedCwd = QDir::currentPath();
    }

    void cleanup()
    {
        qputenv("PATH", m_savedPath);
        QDir::setCurrent(m_savedCwd);
    }

    void defaults_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        TAppParams p;
        p.LanguageIni = QStringLiteral("left over");
        p.RunParams.bAutoClose = true;
        InitAppParams(p, QStringLiteral("/opt/Conv/"));
        const QString exe = FFmpegExeName();
        QTest::newRow("ToolsDir") << p.ToolsDir << "/opt/Conv/tools";
        QTest::newRow("LangDir") << p.LangDir << "/opt/Conv/lang";
        QTest::newRow("DataDir") << p.DataDir << "/opt/Conv/data";
        QTest::newRow("StylesDir") << p.StylesDir << "/opt/Conv/styles";
        QTest::newRow("ffmpeg") << p.ffmpeg << QString("/opt/Conv/tools/FFmpeg/" + exe);
        QTest::newRow("ffplay") << p.ffplay << "";
        QTest::newRow("MediaInfoDll")
            << p.MediaInfoDll << QString("/opt/Conv/tools/MediaInfo/" + MediaInfoLibName());
        QTest::newRow("LanguageIni") << p.LanguageIni << "";
        QTest::newRow("IniName") << p.IniName << "/opt/Conv/Kelvarn.ini";
        QTest::newRow("AudioBitratesFile")
            << p.AudioBitratesFile << "/opt/Conv/data/audio_bitrates.txt";
        QTest::newRow("CueFileMaskFile") << p.CueFileMaskFile << "/opt/Conv/data/cue_file_mask.txt";
        QTest::newRow("ProfilesDir") << p.ProfilesDir << "/opt/Conv/profiles";
        QTest::newRow("LastProfileFile") << p.LastProfileFile << "/opt/Conv/profiles/__Last.ini";
        QTest::newRow("BatPreview") << p.BatPreview << GetPreviewBatName();
        QTest::newRow("colours") << QStringLiteral("%1 %2 %3")
                                        .arg(p.ColorProgressDark, 6, 16, QLatin1Char('0'))
                                        .arg(p.ColorOK, 6, 16, QLatin1Char('0'))
                                        .arg(p.ColorError, 6, 16, QLatin1Char('0'))
                                 << "683f2d ff0000 0000ff";
        QTest::newRow("flags") << QStringLiteral("%1 %2 %3 %4 %5")
                                      .arg(p.DragAcceptDirectories)
                                      .arg(p.AcceptAllMediaFiles)
                                      .arg(p.RunParams.bAutoClose)
                                      .arg(p.RunParams.Overwrite)
                                      .arg(p.PanelProfile.ColorFont)
                               << "1 0 0 0 0";
    }

    void defaults()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void defaultAppDirIsExecutableDir()
    {
        TAppParams p;
        InitAppParams(p);
        QCOMPARE(p.IniName, AppDir() + QStringLiteral("/Kelvarn.ini"));
    }

    // Where the read-only files and the user's files are, in either layout.
    void folders_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("shareDir");
        QTest::addColumn<QString>("configDir");
        QTest::newRow("portable, a folder that can be written")
            << QDir::tempPath() << true << QDir::tempPath() << QDir::tempPath();
        QTest::newRow("installed") << "/usr/bin" << false << "/usr/share/kelvarn"
                                   << "/home/u/.config/Kelvarn";
        QTest::newRow("installed below a prefix")
            << "/opt/k/bin/" << false << "/opt/k/share/kelvarn"
            << "/home/u/.config/Kelvarn";
    }

    void folders()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, portable);
        QFETCH(QString, shareDir);
        QFETCH(QString, configDir);
        const AppLayout layout{portable, portable ? QString() : QStringLiteral("../share/kelvarn")};
        const AppFolders f =
            DecideAppFolders(programDir, layout, QStringLiteral("/home/u/.config/Kelvarn/"));
        QCOMPARE(f.ProgramDir, NormalizeDir(programDir));
        QCOMPARE(f.ShareDir, shareDir);
        QCOMPARE(f.ConfigDir, configDir);

        TAppParams p;
        InitAppParams(p, f);
        QCOMPARE(p.LangDir, shareDir + QStringLiteral("/lang"));
        QCOMPARE(p.CueFileMaskFile, shareDir + QStringLiteral("/data/cue_file_mask.txt"));
        QCOMPARE(p.StylesDir, shareDir + QStringLiteral("/styles"));
        QCOMPARE(p.ShippedProfilesDir, shareDir + QStringLiteral("/profiles"));
        QCOMPARE(p.IniName, configDir + QStringLiteral("/Kelvarn.ini"));
        QCOMPARE(p.ProfilesDir, configDir + QStringLiteral("/profiles"));
        QCOMPARE(p.LastProfileFile, configDir + QStringLiteral("/profiles/__Last.ini"));
    }

    // A portable copy in a folder its user cannot write keeps the user's files in the
    // config folder; what it reads stays beside it.
    void readOnlyProgramFolder()
    {
        KELVARN_REQUIRE_UNPRIVILEGED();
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString app = tmp.filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkpath(app));
        QVERIFY(QFile::setPermissions(app, QFile::ReadOwner | QFile::ExeOwner));
        const AppFolders f =
            DecideAppFolders(app, AppLayout{}, QStringLiteral("/home/u/.config/K"));
        QVERIFY(QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(f.ShareDir, app);
        QCOMPARE(f.ConfigDir, QStringLiteral("/home/u/.config/K"));
    }

    void toolNames()
    {
#ifdef Q_OS_WIN
        QCOMPARE(FFmpegExeName(), QStringLiteral("ffmpeg.exe"));
        QCOMPARE(FFplayExeName(), QStringLiteral("ffplay.exe"));
        QCOMPARE(MediaInfoLibName(), QStringLiteral("MediaInfo.dll"));
#else
        QCOMPARE(FFmpegExeName(), QStringLiteral("ffmpeg"));
        QCOMPARE(FFplayExeName(), QStringLiteral("ffplay"));
        QCOMPARE(MediaInfoLibName(), QStringLiteral("libmediainfo.so.0"));
#endif
    }

    // Which candidates exist, and which one the resolution picks.
    void toolResolution_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("bundled");
        QTest::addColumn<bool>("onPath");
        QTest::addColumn<QString>("expected");

        QTest::newRow("configured absolute") << "$T/own/ff" << true << true << "$T/own/ff";
        QTest::newRow("configured relative to the current directory")
            << "own/ff" << true << true << "$T/cwd/own/ff";
        QTest::newRow("configured missing, bundled")
            << "$T/nothing/ff" << true << true << "$T/app/tools/FFmpeg/$EXE";
        QTest::newRow("configured is a directory")
            << "$T/own" << true << false << "$T/app/tools/FFmpeg/$EXE";
        QTest::newRow("configured empty, bundled")
            << "" << true << false << "$T/app/tools/FFmpeg/$EXE";
        QTest::newRow("search path") << "$T/nothing/ff" << false << true << "$T/path/$EXE";
        QTest::newRow("nothing found") << "$T/nothing/ff" << false << false << "";
    }

    void toolResolution()
    {
        QFETCH(QString, configured);
        QFETCH(bool, bundled);
        QFETCH(bool, onPath);
        QFETCH(QString, expected);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString t = QDir(tmp.path()).canonicalPath();
        const auto expand = [&t](QString s) {
            return s.replace(QStringLiteral("$T"), t)
                .replace(QStringLiteral("$EXE"), FFmpegExeName());
        };
        makeExecutable(t + QStringLiteral("/own/ff"));
        makeExecutable(t + QStringLiteral("/cwd/own/ff"));
        // The same relative name below the program's directory must not be picked.
        makeExecutable(t + QStringLiteral("/app/own/ff"));
        if (bundled)
            makeExecutable(expand(QStringLiteral("$T/app/tools/FFmpeg/$EXE")));
        QVERIFY(QDir().mkpath(t + QStringLiteral("/path")));
        if (onPath)
            makeExecutable(expand(QStringLiteral("$T/path/$EXE")));
        qputenv("PATH", QFile::encodeName(t + QStringLiteral("/path")));
        QVERIFY(QDir::setCurrent(t + QStringLiteral("/cwd")));

        TAppParams p;
        InitAppParams(p, t + QStringLiteral("/app"));
        p.ffmpeg = expand(configured);
        QCOMPARE(GetFFmpegPath(p), expand(expected));
    }

    void ffplayResolution()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString t = QDir(tmp.path()).canonicalPath();
        const QString bundled = t + QStringLiteral("/app/tools/FFmpeg/") + FFplayExeName();
        const QString onPath = t + QStringLiteral("/path/") + FFplayExeName();
        makeExecutable(onPath);
        qputenv("PATH", QFile::encodeName(t + QStringLiteral("/path")));

        TAppParams p;
        InitAppParams(p, t + QStringLiteral("/app"));
        QCOMPARE(GetFFplayPath(p), onPath); // nothing configured, nothing bundled
        makeExecutable(bundled);
        QCOMPARE(GetFFplayPath(p), bundled);
        p.ffplay = onPath;
        QCOMPARE(GetFFplayPath(p), onPath);
    }

    void previewScriptName()
    {
        const QString name = GetPreviewBatName();
        QCOMPARE(name, NormalizeDir(TempDir()) + QStringLiteral("/ternwick_flac_to_mp3_preview") +
#ifdef Q_OS_WIN
                           QStringLiteral(".bat"));
#else
                           QStringLiteral(".sh"));
#endif
        QVERIFY(!name.contains(QStringLiteral("//")));
    }

    void ffmpegNotFoundText()
    {
        const TAppStrings strings;
        QCOMPARE(FFmpegNotFoundText(strings),
                 QStringLiteral("Could not find FFmpeg encoder!\r\n\r\nRemember to extract ALL "
                                "files from the original ZIP archive "
                                "(Ternwick_FLAC_to_MP3_Converter_PORTABLE.zip). Especially tools "
                                "directory and all EXE and DLL files.\r\n\r\nYou can download the "
                                "latest version of Ternwick FLAC to MP3 Converter from "
                                "www.ternwick.com."));
    }
};

QTEST_GUILESS_MAIN(TestAppParams)
#include "tst_appparams.moc"
