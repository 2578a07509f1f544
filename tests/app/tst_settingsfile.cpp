/*
 * Checks how the main settings travel between the INI file, a MainSettings object and TAppParams:
 * the range rules and fallbacks of loading, the order and survival of keys when saving, first-run
 * detection and the choice of language. Each test, and each row of a data table, runs between
 * init() and cleanup(), which give it a temporary tree with an "app" folder for the program and a
 * "cwd" folder as current directory. Tests write an INI text with writeIni(), start from current()
 * and compare what the load made of it. The "$T" in texts stands for the root of that tree.
 */
#include "app/SettingsFile.h"

#include "app/AppParams.h"
#include "common/IniFile.h"
#include "lang/AppStrings.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The screen size handed to the loads; the position rows test against it, for example Left=1920 is
// kept and Top=1081 is not.
const QSize Screen(1920, 1080);

// The loaded value of one key, as text, so that one table covers every kind of key.
QString valueOf(const MainSettings &s, const QString &name)
{
    // Booleans become "1" or "0", the same form the expected column uses.
    const auto b = [](bool v) { return QString::number(v ? 1 : 0); };
    if (name == QLatin1String("Left"))
        return QString::number(s.Left);
    if (name == QLatin1String("Top"))
        return QString::number(s.Top);
    if (name == QLatin1String("Width"))
        return QString::number(s.Width);
    if (name == QLatin1String("Maximized"))
        return b(s.Maximized);
    // The prefix is 8 characters long and keys count from 1: "lvColumn2" leaves "2", which is list
    // index 1.
    if (name.startsWith(QLatin1String("lvColumn")))
        return QString::number(s.lvColumn.at(name.mid(8).toInt() - 1));
    // The prefix is 11 characters here: "lvCueColumn3" reads index 2. Such a name does not begin
    // with "lvColumn", so the test above does not catch it.
    if (name.startsWith(QLatin1String("lvCueColumn")))
        return QString::number(s.lvCueColumn.at(name.mid(11).toInt() - 1));
    if (name == QLatin1String("cbOutputExists"))
        return QString::number(s.cbOutputExists);
    if (name == QLatin1String("cbAfterConversion"))
        return QString::number(s.cbAfterConversion);
    if (name == QLatin1String("CueFileMask"))
        return s.CueFileMask;
    if (name == QLatin1String("CueSaveM3u"))
        return b(s.CueSaveM3u);
    if (name == QLatin1String("CuePregap"))
        return QString::number(s.CuePregap);
    if (name == QLatin1String("CueHiddenTrack"))
        return b(s.CueHiddenTrack);
    if (name == QLatin1String("TagAlbumArtist"))
        return b(s.TagAlbumArtist);
    if (name == QLatin1String("TagCover"))
        return b(s.TagCover);
    if (name == QLatin1String("ReplayGain"))
        return QString::number(s.ReplayGain);
    if (name == QLatin1String("VerifySource"))
        return b(s.VerifySource);
    if (name == QLatin1String("ReplayGainPeak"))
        return QString::number(s.ReplayGainPeak);
    if (name == QLatin1String("ReplayGainAlbum"))
        return QString::number(s.ReplayGainAlbum);
    if (name == QLatin1String("AcceptAllMediaFiles"))
        return b(s.AcceptAllMediaFiles);
    if (name == QLatin1String("OutIn"))
        return b(s.OutIn);
    if (name == QLatin1String("GridLines"))
        return b(s.GridLines);
    if (name == QLatin1String("Jobs"))
        return QString::number(s.Jobs);
    if (name == QLatin1String("ffmpeg"))
        return s.ffmpeg;
    if (name == QLatin1String("MediaInfoDll"))
        return s.MediaInfoDll;
    if (name == QLatin1String("ToolsDir"))
        return s.ToolsDir;
    if (name == QLatin1String("StylesDir"))
        return s.StylesDir;
    if (name == QLatin1String("LastDir"))
        return s.LastDir;
    // Ends the test program, so a misspelled name in the table cannot pass as an empty value. A
    // new key in loadRules_data needs its branch above.
    qFatal("unknown settings name %s", qPrintable(name));
    return {};
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private:
    // Created in init() and deleted in cleanup(), so no files carry over from one test or data row
    // to the next.
    QTemporaryDir *m_tmp = nullptr;
    QString m_root; // canonical path of the temporary directory
    QString m_savedCwd;
    // Filled again by init() before each test, so a test may change it, as saveFailureIsSilent
    // does with IniName.
    TAppParams m_params;

    // Data functions run before init() has set m_root, so their rows can only name the folder by a
    // placeholder; it is replaced once the test itself runs. The argument is a copy, the caller's
    // text stays as it was.
    QString expand(QString s) const { return s.replace(QStringLiteral("$T"), m_root); }

    void writeIni(const QString &text)
    {
        QVERIFY(TestSupport::writeAll(m_params.IniName, expand(text).toUtf8()));
    }

    // Settings as a window would hand them over before a load.
    MainSettings current() const
    {
        // Starts from the program's parameters and adds values that serve as fallbacks in
        // loadRules: a blank CueFileMask must leave "%N - %T", and a missing LastDir must leave
        // "$T/app".
        MainSettings s;
        s.takeFrom(m_params);
        s.CueFileMask = QStringLiteral("%N - %T");
        s.OutDir = QStringLiteral("/desktop");
        s.LastDir = m_root + QStringLiteral("/app");
        return s;
    }

private Q_SLOTS:
    void init()
    {
        m_tmp = new QTemporaryDir;
        QVERIFY(m_tmp->isValid());
        // Canonical, so that expected paths still match when the temporary folder is reached
        // through a symbolic link and the loader returns a resolved path.
        m_root = QDir(m_tmp->path()).canonicalPath();
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/app/lang")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/cwd")));
        m_savedCwd = QDir::currentPath();
        // With "$T/cwd" as the current directory, a relative "../bin/ff" must resolve to
        // "$T/bin/ff"; resolved against the program folder's parent instead, a plain relative path
        // would give itself away by a different result.
        QVERIFY(QDir::setCurrent(m_root + QStringLiteral("/cwd")));
        // Comes after m_root is known, as the INI path and the language, tools and styles folders
        // are all derived from "$T/app".
        InitAppParams(m_params, m_root + QStringLiteral("/app"));
    }

    void cleanup()
    {
        // Leaves the temporary tree before it is deleted, since some systems refuse to remove a
        // process's current directory.
        QDir::setCurrent(m_savedCwd);
        delete m_tmp;
        m_tmp = nullptr;
    }

    // A row holds one INI line, the key to look at and its value after loading. An empty line
    // stands for an absent key. Limits are tested in pairs, with the last accepted value beside
    // the first refused one.
    void loadRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Jobs 4") << "Jobs=4"
                                << "Jobs"
                                << "4";
        QTest::newRow("Jobs 64") << "Jobs=64"
                                 << "Jobs"
                                 << "64";
        // 64 is the highest count kept; anything beyond it, like a negative one, becomes 0, which
        // means Auto.
        QTest::newRow("Jobs 65 is Auto") << "Jobs=65"
                                         << "Jobs"
                                         << "0";
        QTest::newRow("Jobs -1 is Auto") << "Jobs=-1"
                                         << "Jobs"
                                         << "0";
        QTest::newRow("Left 5000") << "Left=5000"
                                   << "Left"
                                   << "0";
        // The screen's width itself is still accepted, while 5000 falls back to 0.
        QTest::newRow("Left 1920") << "Left=1920"
                                   << "Left"
                                   << "1920";
        // Negative positions are valid within a limit, as for a window on a screen to the left:
        // -1000 is kept, -2000 becomes 0.
        QTest::newRow("Left -1000") << "Left=-1000"
                                    << "Left"
                                    << "-1000";
        QTest::newRow("Left -2000") << "Left=-2000"
                                    << "Left"
                                    << "0";
        // The number reader takes the "0x" form as well, so 0x10 is 16.
        QTest::newRow("Left hexadecimal") << "Left=0x10"
                                          << "Left"
                                          << "16";
        // Unlike Left, Top may not be negative: even -5 becomes 0.
        QTest::newRow("Top -5") << "Top=-5"
                                << "Top"
                                << "0";
        QTest::newRow("Top 1081") << "Top=1081"
                                  << "Top"
                                  << "0";
        QTest::newRow("Top 1080") << "Top=1080"
                                  << "Top"
                                  << "1080";
        // Width has no range check against the screen or a minimum; 100 comes back unchanged.
        QTest::newRow("Width unchecked") << "Width=100"
                                         << "Width"
                                         << "100";
        QTest::newRow("Maximized") << "Maximized=1"
                                   << "Maximized"
                                   << "1";
        // Column widths from 1 to 800 are kept. Outside that range the column gets its own
        // fallback, 120 for the second and 60 for the fifth.
        QTest::newRow("lvColumn2 0") << "lvColumn2=0"
                                     << "lvColumn2"
                                     << "120";
        QTest::newRow("lvColumn2 801") << "lvColumn2=801"
                                       << "lvColumn2"
                                       << "120";
        QTest::newRow("lvColumn2 800") << "lvColumn2=800"
                                       << "lvColumn2"
                                       << "800";
        QTest::newRow("lvColumn1 1") << "lvColumn1=1"
                                     << "lvColumn1"
                                     << "1";
        QTest::newRow("lvColumn5 -3") << "lvColumn5=-3"
                                      << "lvColumn5"
                                      << "60";
        QTest::newRow("lvColumn4 missing") << ""
                                           << "lvColumn4"
                                           << "61";
        // Cue columns have two fallbacks: a width of 10 or less is raised to 20 here, and one that
        // is too large becomes 40. 11 is the first width kept.
        QTest::newRow("lvCueColumn3 10") << "lvCueColumn3=10"
                                         << "lvCueColumn3"
                                         << "20";
        QTest::newRow("lvCueColumn3 11") << "lvCueColumn3=11"
                                         << "lvCueColumn3"
                                         << "11";
        QTest::newRow("lvCueColumn3 900") << "lvCueColumn3=900"
                                          << "lvCueColumn3"
                                          << "40";
        QTest::newRow("lvCueColumn7 missing") << ""
                                              << "lvCueColumn7"
                                              << "300";
        // The stored choice is not checked against a list of valid ones, so 7 survives loading.
        QTest::newRow("cbOutputExists 7 kept") << "cbOutputExists=7"
                                               << "cbOutputExists"
                                               << "7";
        QTest::newRow("cbAfterConversion 2") << "cbAfterConversion=2"
                                             << "cbAfterConversion"
                                             << "2";
        // A mask of blanks counts as no mask, and the value from current() stays.
        QTest::newRow("CueFileMask blanks") << "CueFileMask=   "
                                            << "CueFileMask"
                                            << "%N - %T";
        QTest::newRow("CueFileMask trimmed") << "CueFileMask= %N. %T \t"
                                             << "CueFileMask"
                                             << "%N. %T";
        QTest::newRow("Boolean any non-zero") << "AcceptAllMediaFiles=5"
                                              << "AcceptAllMediaFiles"
                                              << "1";
        QTest::newRow("Boolean 0") << "OutIn=0"
                                   << "OutIn"
                                   << "0";
        // Text that is no number does not switch the option off; it is still on after loading.
        QTest::newRow("Boolean not a number") << "CueSaveM3u=yes"
                                              << "CueSaveM3u"
                                              << "1";
        QTest::newRow("CuePregap drop") << "CuePregap=1"
                                        << "CuePregap"
                                        << "1";
        // Only 0 and 1 are choices here, so 2 falls back to 0 instead of being clamped to 1.
        QTest::newRow("CuePregap out of range") << "CuePregap=2"
                                                << "CuePregap"
                                                << "0";
        QTest::newRow("CuePregap absent") << ""
                                          << "CuePregap"
                                          << "0";
        QTest::newRow("CueHiddenTrack on") << "CueHiddenTrack=1"
                                           << "CueHiddenTrack"
                                           << "1";
        QTest::newRow("CueHiddenTrack absent: off") << ""
                                                    << "CueHiddenTrack"
                                                    << "0";
        QTest::newRow("TagAlbumArtist off") << "TagAlbumArtist=0"
                                            << "TagAlbumArtist"
                                            << "0";
        QTest::newRow("TagCover absent: on") << ""
                                             << "TagCover"
                                             << "1";
        QTest::newRow("ReplayGain album") << "ReplayGain=2"
                                          << "ReplayGain"
                                          << "2";
        // 2 is the highest mode; a larger number gives 0, not the nearest valid mode.
        QTest::newRow("ReplayGain 3 is ignored") << "ReplayGain=3"
                                                 << "ReplayGain"
                                                 << "0";
        QTest::newRow("VerifySource on") << "VerifySource=1"
                                         << "VerifySource"
                                         << "1";
        QTest::newRow("VerifySource absent: off") << ""
                                                  << "VerifySource"
                                                  << "0";
        QTest::newRow("true peak") << "ReplayGainPeak=1"
                                   << "ReplayGainPeak"
                                   << "1";
        QTest::newRow("peak 2 is ignored") << "ReplayGainPeak=2"
                                           << "ReplayGainPeak"
                                           << "0";
        QTest::newRow("album by disc") << "ReplayGainAlbum=1"
                                       << "ReplayGainAlbum"
                                       << "1";
        QTest::newRow("album -1 is ignored") << "ReplayGainAlbum=-1"
                                             << "ReplayGainAlbum"
                                             << "0";
        QTest::newRow("GridLines") << "GridLines=1"
                                   << "GridLines"
                                   << "1";
        // A configured file that does not exist is replaced by the relative default
        // "tools/FFmpeg/..." and not by a path below "$T/app", because no bundled copy was created
        // there.
        QTest::newRow("ffmpeg missing file")
            << "ffmpeg=$T/none/ffmpeg"
            << "ffmpeg" << QString("tools/FFmpeg/" + FFmpegExeName());
        QTest::newRow("ffmpeg key absent, no bundled copy")
            << ""
            << "ffmpeg" << QString("tools/FFmpeg/" + FFmpegExeName());
        QTest::newRow("ffmpeg existing") << "ffmpeg=$T/bin/ff"
                                         << "ffmpeg"
                                         << "$T/bin/ff";
        // Relative tool paths are resolved against the current directory, "$T/cwd", and come back
        // absolute.
        QTest::newRow("ffmpeg relative to the current directory") << "ffmpeg=../bin/ff"
                                                                  << "ffmpeg"
                                                                  << "$T/bin/ff";
        QTest::newRow("MediaInfoDll missing file")
            << "MediaInfoDll=nothere.so"
            << "MediaInfoDll" << QString("tools/MediaInfo/" + MediaInfoLibName());
        // The folder is normalised: neither the trailing "/." nor a trailing slash, as in the next
        // row, remains.
        QTest::newRow("ToolsDir trailing dot") << "ToolsDir=$T/bin/."
                                               << "ToolsDir"
                                               << "$T/bin";
        QTest::newRow("ToolsDir relative") << "ToolsDir=../bin/"
                                           << "ToolsDir"
                                           << "$T/bin";
        // For folders the fallback is the absolute one below the program folder, unlike the
        // relative default of the tool files.
        QTest::newRow("ToolsDir missing") << "ToolsDir=$T/none"
                                          << "ToolsDir"
                                          << "$T/app/tools";
        QTest::newRow("StylesDir existing") << "StylesDir=$T/bin"
                                            << "StylesDir"
                                            << "$T/bin";
        QTest::newRow("StylesDir missing") << "StylesDir=$T/none"
                                           << "StylesDir"
                                           << "$T/app/styles";
        QTest::newRow("LastDir existing") << "LastDir=$T/bin"
                                          << "LastDir"
                                          << "$T/bin";
        // The missing folder is ignored and LastDir keeps what current() put there.
        QTest::newRow("LastDir missing") << "LastDir=$T/none"
                                         << "LastDir"
                                         << "$T/app";
    }

    void loadRules()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The rows that name "$T/bin" or "$T/bin/ff" need these to exist, or the loader would take
        // its fallback. The file's content does not matter.
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/bin")));
        QVERIFY(TestSupport::writeAll(m_root + QStringLiteral("/bin/ff"), "x"));
        // The StyleName line keeps the section present in rows with an empty line, so these test
        // an absent key and not an absent file.
        writeIni(QStringLiteral("[MAIN]\r\nStyleName=Windows\r\n") + line + QStringLiteral("\r\n"));

        MainSettings s = current();
        TAppStrings strings;
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, s));
        QCOMPARE(valueOf(s, name), expand(expected));
    }

    void missingFileChangesNothing()
    {
        MainSettings s = current();
        // Out of range on purpose: a load would turn 5000 into 0, so finding it again shows that
        // no rule was applied.
        s.Left = 5000;
        TAppStrings strings;
        strings.Main.Done = QStringLiteral("kept");
        QVERIFY(!LoadSettingsFromIni(m_params, Screen, strings, s));
        QCOMPARE(s.Left, 5000);
        QCOMPARE(s.ffmpeg, m_params.ffmpeg);
        QCOMPARE(strings.Main.Done, QStringLiteral("kept"));
    }

    void applyToAppParams()
    {
        // Both switches are the opposite of what InitAppParams sets, so the checks below fail
        // unless the values really reach m_params.
        writeIni(QStringLiteral("[MAIN]\nAcceptAllMediaFiles=1\nDragAcceptDirectories=0\n"
                                "ToolsDir=$T/cwd\nLanguageIni=x.ini\n"));
        MainSettings s = current();
        TAppStrings strings;
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, s));
        s.applyTo(m_params);
        QVERIFY(m_params.AcceptAllMediaFiles);
        QVERIFY(!m_params.DragAcceptDirectories);
        QCOMPARE(m_params.ToolsDir, m_root + QStringLiteral("/cwd"));
        // There is no x.ini in the language folder; the configured name is kept all the same.
        QCOMPARE(m_params.LanguageIni, QStringLiteral("x.ini"));
        // ToolsDir does not move the FFmpeg path.
        QCOMPARE(m_params.ffmpeg, QStringLiteral("tools/FFmpeg/") + FFmpegExeName());
    }

    // The run counts as a later one only if [MAIN] holds Left with the value 0. Section and key
    // names match in any letter case; another number, text, or a Left in [PROGRESS] still means a
    // first run.
    void firstRun_data()
    {
        QTest::addColumn<QString>("file"); // "-" for no file
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("no file") << "-" << true;
        QTest::newRow("Left 0") << "[MAIN]\nLeft=0\n" << false;
        QTest::newRow("Left 0, other case") << "[main]\nleft=0\n" << false;
        QTest::newRow("no Left") << "[MAIN]\nTop=0\n" << true;
        QTest::newRow("Left 5") << "[MAIN]\nLeft=5\n" << true;
        QTest::newRow("Left not a number") << "[MAIN]\nLeft=abc\n" << true;
        QTest::newRow("Left in another section") << "[PROGRESS]\nLeft=0\n" << true;
    }

    void firstRun()
    {
        QFETCH(QString, file);
        QFETCH(bool, firstRun);
        // For "-" nothing is written, and as the folder is new for each row, the file is truly
        // absent.
        if (file != QLatin1String("-"))
            writeIni(file);
        QCOMPARE(CheckIniFile(m_params), firstRun);
    }

    void languageReload()
    {
        const QString lang = m_params.LangDir + QLatin1Char('/');
        QVERIFY(TestSupport::writeAll(lang + QStringLiteral("German.ini"),
                                      "[INFO]\nLangName_InEnglish=German\n[MAIN]\nDone=Fertig\n"));
        // French translates Ready and German does not. That gap shows below whether a language
        // change starts from English or leaves old texts behind.
        QVERIFY(TestSupport::writeAll(lang + QStringLiteral("French.ini"),
                                      "[MAIN]\nDone=Fini\nReady=Pret\n"));
        TAppStrings strings;
        strings.LoadFromFile(lang + QStringLiteral("French.ini")); // the detected language

        writeIni(QStringLiteral("[MAIN]\nLanguageIni=German.ini\n"));
        MainSettings s = current();
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, s));
        QCOMPARE(s.LanguageIni, QStringLiteral("German.ini"));
        QCOMPARE(strings.Main.Done, QStringLiteral("Fertig"));
        // Would read "Pret" if German were laid over the French texts; the table is reset to
        // English before the new file is read.
        QCOMPARE(strings.Main.Ready, QStringLiteral("Ready"));
        QCOMPARE(strings.LanguageName, QStringLiteral("German"));

        // No key: the language chosen at start-up is reloaded over English.
        writeIni(QStringLiteral("[MAIN]\nTop=1\n"));
        // An absent key and an empty one differ. Without the key, the name already in the settings
        // is loaded, French here; with "LanguageIni=" the name is cleared and the English texts
        // return.
        s.LanguageIni = QStringLiteral("French.ini");
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, s));
        QCOMPARE(strings.Main.Done, QStringLiteral("Fini"));

        writeIni(QStringLiteral("[MAIN]\nLanguageIni=\n"));
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, s));
        QCOMPARE(s.LanguageIni, QString());
        QCOMPARE(strings.Main.Done, QStringLiteral("Done"));
        QCOMPARE(strings.LanguageName, QStringLiteral("English"));
    }

    // The two rows cover both optional parts in both states: the window geometry, left out when
    // maximized, and the progress section.
    void saveOrder_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("progress");
        QTest::newRow("normal, with progress window") << false << true;
        QTest::newRow("maximized, without progress window") << true << false;
    }

    // Pins the complete list of keys and their order in a newly written file. A key that is added,
    // dropped or moved in the saving code must be changed here too.
    void saveOrder()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, progress);
        MainSettings s = current();
        s.Maximized = maximized;
        QVERIFY(SaveSettingsToIni(m_params, s, progress));

        QStringList keys;
        // Reduces the file to its names. The byte order mark is removed first, or it would stick
        // to "[MAIN]"; then runs of line breaks are split and the text before "=" is kept.
        // "Left=10" gives "Left", and a section line without "=" stays whole.
        for (const QString &line :
             QString::fromUtf8(TestSupport::readAll(m_params.IniName))
                 .remove(QChar(0xFEFF))
                 .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            keys << line.section(QLatin1Char('='), 0, 0).trimmed();
        QStringList expected{QStringLiteral("[MAIN]"), QStringLiteral("LanguageIni"),
                             QStringLiteral("Maximized")};
        // A maximized window's size is not its normal one, so the four geometry keys are not
        // written.
        if (!maximized)
            expected << QStringLiteral("Left") << QStringLiteral("Top") << QStringLiteral("Width")
                     << QStringLiteral("Height");
        expected << QStringLiteral("cbOutputExists") << QStringLiteral("cbAfterConversion")
                 << QStringLiteral("OutIn") << QStringLiteral("OutDir")
                 << QStringLiteral("CueFileMask") << QStringLiteral("CueSaveM3u")
                 << QStringLiteral("CuePregap") << QStringLiteral("CueHiddenTrack")
                 << QStringLiteral("TagAlbumArtist") << QStringLiteral("TagDiscNumber")
                 << QStringLiteral("TagComposer") << QStringLiteral("TagIsrc")
                 << QStringLiteral("TagCover") << QStringLiteral("TagAll")
                 << QStringLiteral("CoverMaxSize") << QStringLiteral("ReplayGain")
                 << QStringLiteral("VerifySource") << QStringLiteral("ReplayGainPeak")
                 << QStringLiteral("ReplayGainAlbum");
        // Keys are numbered from 1, while the lists in MainSettings are indexed from 0.
        for (int i = 1; i <= 5; ++i)
            expected << QStringLiteral("lvColumn%1").arg(i);
        for (int i = 1; i <= 8; ++i)
            expected << QStringLiteral("lvCueColumn%1").arg(i);
        expected << QStringLiteral("GridLines") << QStringLiteral("LastDir")
                 << QStringLiteral("DragAcceptDirectories") << QStringLiteral("StylesDir")
                 << QStringLiteral("StyleName") << QStringLiteral("cpOutputCollapsed")
                 << QStringLiteral("cpProfileCollapsed") << QStringLiteral("cpAudioCollapsed")
                 << QStringLiteral("cpAdditionalCollapsed") << QStringLiteral("Jobs")
                 << QStringLiteral("KeepFolders") << QStringLiteral("SplitImages")
                 << QStringLiteral("CopyExtras");
        // The progress keys repeat names such as Left, so they need a section of their own, after
        // all of [MAIN].
        if (progress)
            expected << QStringLiteral("[PROGRESS]") << QStringLiteral("CloseAfterConversion")
                     << QStringLiteral("Left") << QStringLiteral("Top") << QStringLiteral("Width")
                     << QStringLiteral("Height");
        // Comparing the lists as a whole also catches surplus keys, which single lookups would
        // miss.
        QCOMPARE(keys, expected);
    }

    void maximizedKeepsGeometry()
    {
        // The file mixes geometry, tool keys, an unknown key and a foreign section, to show that
        // saving updates the file in place instead of writing a new one.
        writeIni(QStringLiteral("; hand-made\r\n[MAIN]\r\nLeft=10\r\nTop=20\r\nWidth=700\r\n"
                                "Height=500\r\nffmpeg=/opt/ff\r\nToolsDir=/opt\r\nCustom=kept\r\n"
                                "[Other]\r\nA=1\r\n"));
        MainSettings s = current();
        s.Maximized = true;
        // Left and Width differ from the file's 10 and 700, so the checks would notice if a
        // maximized save wrote them.
        s.Left = 99;
        s.Width = 1900;
        QVERIFY(SaveSettingsToIni(m_params, s, false));

        const IniFile ini(m_params.IniName);
        const QString main = QStringLiteral("MAIN");
        // The default of -1 is none of the expected values, so a missing key cannot pass as a
        // match.
        QCOMPARE(ini.readInteger(main, QStringLiteral("Maximized"), -1), 1);
        QCOMPARE(ini.readInteger(main, QStringLiteral("Left"), -1), 10);
        QCOMPARE(ini.readInteger(main, QStringLiteral("Top"), -1), 20);
        QCOMPARE(ini.readInteger(main, QStringLiteral("Width"), -1), 700);
        QCOMPARE(ini.readInteger(main, QStringLiteral("Height"), -1), 500);
        // Hand-written keys and foreign sections survive; the tool keys are never rewritten.
        QCOMPARE(ini.readString(main, QStringLiteral("ffmpeg"), {}), QStringLiteral("/opt/ff"));
        QCOMPARE(ini.readString(main, QStringLiteral("ToolsDir"), {}), QStringLiteral("/opt"));
        QCOMPARE(ini.readString(main, QStringLiteral("Custom"), {}), QStringLiteral("kept"));
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("A"), {}),
                 QStringLiteral("1"));
        // Saved without progress settings, the file gains no such section; nor does saving add the
        // keys below, which the file did not have.
        QVERIFY(!ini.sectionExists(QStringLiteral("PROGRESS")));
        QVERIFY(!ini.valueExists(main, QStringLiteral("AcceptAllMediaFiles")));
        QVERIFY(!ini.valueExists(main, QStringLiteral("MediaInfoDll")));
    }

    // Saves values that mostly differ from those of current(), loads them into a new object and
    // compares the two. Each value must lie within the loading rules, or the load would replace it
    // and the comparison would fail.
    void roundTrip()
    {
        const QString lastDir = m_root + QStringLiteral("/Müsik ñ 日本");
        // The folder has to exist, since loading ignores a LastDir that does not.
        QVERIFY(QDir().mkpath(lastDir));
        MainSettings saved = current();
        // The tool paths are never written; existing, they stay what the program found.
        for (const QString &tool : {saved.ffmpeg, saved.MediaInfoDll}) {
            // The tools are created at the paths InitAppParams gave; were they missing, loading
            // would put the relative defaults in their place and the objects would differ.
            QVERIFY(QDir().mkpath(QFileInfo(tool).path()));
            QVERIFY(TestSupport::writeAll(tool, "tool"));
        }
        saved.OutDir = QStringLiteral("/home/ü/Загрузки/音楽");
        saved.LastDir = lastDir;
        saved.CueFileMask = QStringLiteral("%N. %P — %T");
        saved.StyleName = QStringLiteral("Glow");
        saved.LanguageIni = QStringLiteral("Русский.ini");
        saved.StylesDir = m_root;
        // Negative but within the limit for Left, so the sign has to survive as well.
        saved.Left = -300;
        saved.Top = 40;
        saved.Width = 1000;
        saved.Height = 700;
        saved.cbOutputExists = 2;
        saved.cbAfterConversion = 1;
        saved.OutIn = false;
        saved.GridLines = true;
        saved.CueSaveM3u = false;
        saved.CuePregap = 1;
        saved.TagAlbumArtist = false;
        saved.TagDiscNumber = false;
        saved.TagComposer = false;
        saved.TagIsrc = false;
        saved.TagCover = false;
        saved.DragAcceptDirectories = false;
        saved.cpOutputCollapsed = true;
        saved.cpAdditionalCollapsed = false;
        saved.lvColumn = {10, 20, 30, 40, 50};
        // Cue widths start above 10, as 10 itself would come back as 20.
        saved.lvCueColumn = {11, 21, 31, 41, 51, 61, 800, 90};
        // In order: close after conversion, left, top, width, height. The checks at the end read
        // 640 back as the width.
        saved.Progress = {false, 5, 6, 640, 200};
        QVERIFY(SaveSettingsToIni(m_params, saved, true));

        // Begins with the values of current() and not with a copy of the saved ones, so equality
        // must come from the file.
        MainSettings loaded = current();
        TAppStrings strings;
        QVERIFY(LoadSettingsFromIni(m_params, Screen, strings, loaded));
        // The progress window's keys are read on their own (below).
        loaded.Progress = saved.Progress;
        QVERIFY(loaded == saved);
        // The counter-check: one changed field has to make the objects unequal, or the equality
        // above would prove little about CuePregap.
        loaded.CuePregap = 0;
        QVERIFY(!(loaded == saved));

        ProgressSettings progress;
        QVERIFY(LoadProgressSettingsFromIni(m_params, progress));
        QCOMPARE(progress.Width, 640);
        QCOMPARE(progress.CloseAfterConversion, false);
        QCOMPARE(progress.Left, 0); // the progress window centres itself; Left is not read
    }

    // The folder of the INI file does not exist. Saving reports this by its return value alone and
    // does not create the folder or the file.
    void saveFailureIsSilent()
    {
        m_params.IniName = m_root + QStringLiteral("/no such dir/Kelvarn.ini");
        QVERIFY(!SaveSettingsToIni(m_params, current(), true));
        QVERIFY(!QFileInfo::exists(m_params.IniName));
    }
};

// Runs on a core application without a GUI, which is enough because the screen size is passed in
// as a value.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
