/*
 * Tests the splitting of a command line into arguments and the parsing of those arguments into run
 * settings. Most tests are tables: a row holds the arguments and the outcome, folded into plain
 * strings so that one comparison covers everything. ParseRunParams has three outputs, and the
 * tests look at each: the fields of TAppParams, the calls made on the host, and the returned list
 * of unrecognised arguments. The file and tool tests depend on a small folder tree, which is built
 * once before the first test together with a change of current directory.
 */
#include "app/RunParams.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records what the command line asked of the host, in order.
class RecordingHost : public TRunParamsHost
{
public:
    // An entry is a prefix plus the path exactly as received, so comparing the whole list checks
    // the kind, the path and the order of the calls together.
    QStringList log;
    void addFile(const QString &path) override { log << QStringLiteral("file:") + path; }
    void loadFileList(const QString &path) override { log << QStringLiteral("list:") + path; }
    void loadDefaultProfile() override { log << QStringLiteral("default"); }
    void loadProfile(const QString &path) override { log << QStringLiteral("profile:") + path; }
};

// Overwrite counts only while bOverwriteParams is set; -1 stands for "not given", which keeps it
// apart from a given 0. The two folder strings go in through a single arg() call, so a "%6" inside
// OutDir would not be taken for a placeholder.
QString describe(const TRunParams &r)
{
    return QStringLiteral("convert=%1 close=%2 overwrite=%3 silent=%4 outdir=[%5] outfile=[%6]")
        .arg(r.bAutoConvert)
        .arg(r.bAutoClose)
        .arg(r.bOverwriteParams ? int(r.Overwrite) : -1)
        .arg(r.Silent)
        .arg(r.OutDir, r.OutFile);
}

// Built from a default-constructed object, so a row that expects this text states that the
// arguments left the defaults as they were.
QString initial()
{
    return describe(TRunParams());
}

// "@" in a table cell stands for the test's temporary folder.
QStringList expand(const QStringList &list, const QString &root)
{
    // replace() works in place and the list is const, hence the copy of each string. Every "@" is
    // replaced, so a cell cannot hold a literal one.
    QStringList out;
    for (const QString &s : list)
        out << QString(s).replace(QLatin1Char('@'), root);
    return out;
}

// Returns void because QVERIFY leaves the function with a plain return. The parent folders are
// made first, so callers can name nested files directly.
void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(TestSupport::writeAll(path, "x"));
}

} // namespace

// Qt Test runs the slots by name: a slot ending in _data fills the table for the slot without that
// ending, which then runs once per row. Rename both together.
class TestRunParams : public QObject
{
    Q_OBJECT

private:
    // Removed when the test object is destroyed, which comes after cleanupTestCase has moved the
    // process out of the folder.
    QTemporaryDir m_tmp;
    QString m_root;
    QString m_savedCwd;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_root = m_tmp.path();
        // The tree is chosen for the rows below. Phone.ini exists in two places to show which one
        // wins, Only.ini exists in one, tools holds ffmpeg but no ffplay, and in/dir exists as a
        // folder because c.flac lies in it.
        for (const char *f :
             {"in/a.flac", "in/b.wav", "in/list.LST", "in/dir/c.flac", "cwd/Phone.ini",
              "profiles/Phone.ini", "profiles/Only.ini", "profiles/Upper.INI",
              "tools/FFmpeg/ffmpeg", "bin/myffmpeg", "bin/myffplay", "bin/libmi.so"})
            touch(m_root + QLatin1Char('/') + QLatin1String(f));
        m_savedCwd = QDir::currentPath();
        // Rows with relative names, such as "../in/a.flac" and "-PROFILE=Phone", are resolved from
        // here.
        QVERIFY(QDir::setCurrent(m_root + QStringLiteral("/cwd")));
    }
    void cleanupTestCase() { QDir::setCurrent(m_savedCwd); }

    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("blanks") << "a  b\tc\r\nd" << QStringList{"a", "b", "c", "d"};
        // The backslash before the closing quote does not escape it. If it did, the argument would
        // run on and swallow -AUTOCONVERT.
        QTest::newRow("quoted whole")
            << "prog.exe \"-OUTDIR=C:\\My Music\\\" -AUTOCONVERT"
            << QStringList{"prog.exe", "-OUTDIR=C:\\My Music\\", "-AUTOCONVERT"};
        // Quotes may open in the middle of an argument: they protect the blank inside and are then
        // removed.
        QTest::newRow("quoted value")
            << "-OUTFILE=\"my out.mp3\" x" << QStringList{"-OUTFILE=my out.mp3", "x"};
        // An empty pair of quotes yields no argument at all, not an empty string.
        QTest::newRow("empty quotes skipped") << "a \"\" b \"\"" << QStringList{"a", "b"};
        // The input is a\"b c" d. The backslash stays, the quote after it still opens a quoted
        // part, and so "b c" holds together.
        QTest::newRow("backslash before quote is literal")
            << "a\\\"b c\" d" << QStringList{"a\\b c", "d"};
        // Quoting protects inner blanks only; those at either end are trimmed even inside quotes.
        QTest::newRow("quoted blanks trimmed") << "\" x \" y" << QStringList{"x", "y"};
        QTest::newRow("unterminated quote") << "\"a b" << QStringList{"a b"};
        QTest::newRow("nothing") << "  \t " << QStringList{};
    }
    void splitCommandLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitCommandLine(line), expected);
    }

    void switches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("unrecognised");
        // The typed parameters turn braced lists and literals into the exact column types that
        // newRow's << requires. Leaving out the last one means that every argument was recognised.
        const auto row = [](const char *name, const QStringList &args, const QString &expected,
                            const QStringList &unrecognised = {}) {
            QTest::newRow(name) << args << expected << unrecognised;
        };
        const QString base = initial();
        row("none", {}, base);
        row("lower-case switches", {"-autoconvert", "-AutoClose", "-silent"},
            "convert=1 close=1 overwrite=-1 silent=1 outdir=[] outfile=[]");
        // These switches match as a whole, not by prefix. "-SILENT=" with nothing after the sign
        // is no valid value either and does not fall back to plain -SILENT.
        row("exact switch with extra text", {"-AUTOCONVERTX", "-SILENT="}, base,
            {"-AUTOCONVERTX", "-SILENT="});
        row("outdir keeps case, loses delimiter", {"-OutDir=/Data/Music/MP3/"},
            "convert=0 close=0 overwrite=-1 silent=0 outdir=[/Data/Music/MP3] outfile=[]");
        // The quotes here are part of the argument itself. They must go before the final delimiter
        // is cut, since the slash is not the last character until then.
        row("outdir quotes removed", {"-OUTDIR=\"/My Music/\""},
            "convert=0 close=0 overwrite=-1 silent=0 outdir=[/My Music] outfile=[]");
        row("outfile unchecked", {"-outfile=Out.MP3"},
            "convert=0 close=0 overwrite=-1 silent=0 outdir=[] outfile=[Out.MP3]");
        // Three spellings lead to 0. The result shows overwrite=0 and not -1, so the flag is set
        // even though the value is zero.
        row("overwrite rename", {"-OVERWRITE=rename"},
            "convert=0 close=0 overwrite=0 silent=0 outdir=[] outfile=[]");
        row("overwrite 0", {"-OVERWRITE=0"},
            "convert=0 close=0 overwrite=0 silent=0 outdir=[] outfile=[]");
        row("overwrite false", {"-overwrite=False"},
            "convert=0 close=0 overwrite=0 silent=0 outdir=[] outfile=[]");
        row("overwrite 1", {"-OVERWRITE=1"},
            "convert=0 close=0 overwrite=1 silent=0 outdir=[] outfile=[]");
        row("overwrite true", {"-OVERWRITE=TRUE"},
            "convert=0 close=0 overwrite=1 silent=0 outdir=[] outfile=[]");
        row("overwrite overwrite", {"-Overwrite=Overwrite"},
            "convert=0 close=0 overwrite=1 silent=0 outdir=[] outfile=[]");
        row("overwrite 2", {"-OVERWRITE=2"},
            "convert=0 close=0 overwrite=2 silent=0 outdir=[] outfile=[]");
        row("overwrite skip", {"-overwrite=skip"},
            "convert=0 close=0 overwrite=2 silent=0 outdir=[] outfile=[]");
        // An unknown value leaves bOverwriteParams unset, and the argument comes back to the
        // caller.
        row("overwrite yes ignored", {"-OVERWRITE=YES"}, base, {"-OVERWRITE=YES"});
        row("silent 1", {"-SILENT=1"},
            "convert=0 close=0 overwrite=-1 silent=1 outdir=[] outfile=[]");
        row("silent true", {"-Silent=True"},
            "convert=0 close=0 overwrite=-1 silent=1 outdir=[] outfile=[]");
        row("silent 2", {"-SILENT=2"},
            "convert=0 close=0 overwrite=-1 silent=2 outdir=[] outfile=[]");
        row("silent noerrors", {"-silent=noerrors"},
            "convert=0 close=0 overwrite=-1 silent=2 outdir=[] outfile=[]");
        // The zero values are real settings: they undo an earlier -SILENT and are not reported as
        // unrecognised.
        row("silent 0 after 2", {"-SILENT=2", "-SILENT=0"}, base);
        row("silent false after 1", {"-SILENT", "-SILENT=FALSE"}, base);
        // A bad value does not reset what an earlier switch set: silent stays 2.
        row("silent 3 ignored", {"-SILENT=2", "-SILENT=3"},
            "convert=0 close=0 overwrite=-1 silent=2 outdir=[] outfile=[]", {"-SILENT=3"});
        // The last occurrence wins for each switch separately, even when other switches stand
        // between.
        row("later switch overrides",
            {"-OVERWRITE=SKIP", "-OUTDIR=/a", "-OVERWRITE=1", "-OUTDIR=/b"},
            "convert=0 close=0 overwrite=1 silent=0 outdir=[/b] outfile=[]");
        row("arguments trimmed", {"  -AUTOCONVERT\t", " -OUTFILE=x.mp3 "},
            "convert=1 close=0 overwrite=-1 silent=0 outdir=[] outfile=[x.mp3]");
    }
    // Parsing happens inside the first comparison, so the settings can be described only after it.
    // The log must stay empty, because none of these switches involves the host.
    void switches()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QFETCH(QStringList, unrecognised);
        TAppParams params;
        RecordingHost host;
        QCOMPARE(ParseRunParams(args, params, host), unrecognised);
        QCOMPARE(describe(params.RunParams), expected);
        QVERIFY(host.log.isEmpty());
    }

    // A quote left in a value is dropped after splitting a command string, where it can only
    // have been a quoting mistake; in arguments handed over one by one it is part of a name.
    void quotesInValues_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dropped") << false
                                 << "convert=0 close=0 overwrite=-1 silent=0 "
                                    "outdir=[/out/say hi] outfile=[/out/its a.mp3]";
        // Keep affects quotes alone; the trailing delimiter of OutDir is still removed.
        QTest::newRow("kept") << true
                              << "convert=0 close=0 overwrite=-1 silent=0 "
                                 "outdir=[/out/say \"hi\"] outfile=[/out/it\"s \"a\".mp3]";
    }
    void quotesInValues()
    {
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        TAppParams params;
        RecordingHost host;
        const QStringList args{"-OUTDIR=/out/say \"hi\"/", "-OUTFILE=/out/it\"s \"a\".mp3"};
        QVERIFY(
            ParseRunParams(args, params, host, keep ? ArgumentQuotes::Keep : ArgumentQuotes::Drop)
                .isEmpty());
        QCOMPARE(describe(params.RunParams), expected);
    }

    void hostCalls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("unrecognised");
        // The list file is told by its extension in any case, here ".LST". The switch in between
        // takes effect in the settings and leaves no trace in the log.
        QTest::newRow("files and lists in argument order")
            << QStringList{"@/in/a.flac", "@/in/list.LST", "-AUTOCONVERT", "@/in/b.wav"}
            << QStringList{"file:@/in/a.flac", "list:@/in/list.LST", "file:@/in/b.wav"}
            << QStringList{};
        // The host gets the path as typed apart from the trimming; it is not made absolute.
        QTest::newRow("relative file, trimmed")
            << QStringList{" ../in/a.flac "} << QStringList{"file:../in/a.flac"} << QStringList{};
        // Four of the five arguments lead to no call, but only three are returned: the empty one
        // is dropped silently.
        QTest::newRow("folders, missing files and unknown switches ignored")
            << QStringList{"@/in/dir", "@/in/missing.flac", "-UNKNOWN", "", "@/in/a.flac"}
            << QStringList{"file:@/in/a.flac"}
            << QStringList{"@/in/dir", "@/in/missing.flac", "-UNKNOWN"};
        QTest::newRow("profile default")
            << QStringList{"-PROFILE=default"} << QStringList{"default"} << QStringList{};
        // Both folders hold Phone.ini. The bare name without a folder shows that the current
        // directory was used.
        QTest::newRow("profile from the current directory first")
            << QStringList{"-PROFILE=Phone"} << QStringList{"profile:Phone.ini"} << QStringList{};
        QTest::newRow("profile from the profiles directory")
            << QStringList{"-profile=Only"} << QStringList{"profile:@/profiles/Only.ini"}
            << QStringList{};
        // An extension already present is recognised in any case, so no second ".ini" is added.
        QTest::newRow("profile extension in any case")
            << QStringList{"-PROFILE=Upper.INI"} << QStringList{"profile:@/profiles/Upper.INI"}
            << QStringList{};
        QTest::newRow("profile quoted with directory part")
            << QStringList{"-PROFILE=\"@/profiles/Only\""}
            << QStringList{"profile:@/profiles/Only.ini"} << QStringList{};
        // With a directory part there is no fallback to the profiles directory, although Only.ini
        // exists there. A profile that is not found still counts as a recognised argument.
        QTest::newRow("profile with directory part not found")
            << QStringList{"-PROFILE=@/in/Only"} << QStringList{} << QStringList{};
        QTest::newRow("profile missing")
            << QStringList{"-PROFILE=Nope"} << QStringList{} << QStringList{};
    }
    void hostCalls()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, log);
        QFETCH(QStringList, unrecognised);
        TAppParams params;
        params.ProfilesDir = m_root + QStringLiteral("/profiles");
        RecordingHost host;
        QCOMPARE(ParseRunParams(expand(args, m_root), params, host), expand(unrecognised, m_root));
        QCOMPARE(host.log, expand(log, m_root));
    }

    void toolPaths_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected"); // ToolsDir, ffmpeg, ffplay, MediaInfoDll
        const QStringList unchanged{"T", "F", "P", "M"};
        // ToolsDir and the tools found beneath it change together. There is no ffplay in the tree,
        // so that path keeps its earlier value.
        QTest::newRow("tools dir with only ffmpeg")
            << QStringList{"-TOOLS=@/tools/"}
            << QStringList{"@/tools", "@/tools/FFmpeg/ffmpeg", "P", "M"};
        QTest::newRow("tools dir missing") << QStringList{"-tools=@/none"} << unchanged;
        QTest::newRow("tool files that exist")
            << QStringList{"-FFMPEG=@/bin/myffmpeg", "-ffplay=\"@/bin/myffplay\"",
                           "-MediaInfo=@/bin/libmi.so"}
            << QStringList{"T", "@/bin/myffmpeg", "@/bin/myffplay", "@/bin/libmi.so"};
        // A folder, a missing file and an empty value are all refused without being reported as
        // unrecognised.
        QTest::newRow("tool files missing or folders")
            << QStringList{"-FFMPEG=@/bin/none", "-FFPLAY=@/bin", "-MEDIAINFO="} << unchanged;
    }
    // The one-letter values are markers that no lookup could produce, so a field still holding its
    // marker was not touched.
    void toolPaths()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        TAppParams params;
        params.ToolsDir = "T";
        params.ffmpeg = "F";
        params.ffplay = "P";
        params.MediaInfoDll = "M";
        RecordingHost host;
        QVERIFY(ParseRunParams(expand(args, m_root), params, host).isEmpty());
        const QStringList actual{params.ToolsDir, params.ffmpeg, params.ffplay,
                                 params.MediaInfoDll};
        QCOMPARE(actual, expand(expected, m_root));
    }
};

// Creates an application object without a GUI. The .moc include must follow the class, because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_GUILESS_MAIN(TestRunParams)
#include "tst_runparams.moc"
