// A music library given as one folder: the folder tree kept in the output directory, album
// images cut by their sheets where they lie, several sheets in one run, a broken album that
// fails alone, and the job lists and scripts of such a run.
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray twoTrackSheet(const QByteArray &title, const QByteArray &file, const QByteArray &t1,
                         const QByteArray &t2)
{
    return "PERFORMER \"Band\"\r\nTITLE \"" + title + "\"\r\nFILE \"" + file +
           "\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"" + t1 +
           "\"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"" + t2 +
           "\"\r\n    INDEX 01 00:02:00\r\n";
}

// Two artists whose albums hold the same track names, an image with its sheet, an image
// holding its sheet, a set of two discs in two files, and a sheet whose audio is missing.
bool makeLibrary(const QString &root)
{
    for (const char *album : {"Artist A/Album 1", "Artist B/Album 2"}) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(album);
        if (!QDir().mkpath(dir) ||
            !TestSupport::makeFlac(dir + QStringLiteral("/01 - Intro.flac"), 1) ||
            !TestSupport::makeFlac(dir + QStringLiteral("/02 - Song.flac"), 1))
            return false;
    }
    const QString image = root + QStringLiteral("/Artist B/Image");
    const QString embedded = root + QStringLiteral("/Embedded");
    const QString set = root + QStringLiteral("/Set");
    const QString broken = root + QStringLiteral("/Broken");
    const QByteArray embeddedSheet = twoTrackSheet("Inside", "emb.flac", "E1", "E2");
    QByteArray setSheet =
        "TITLE \"Two Discs\"\r\nFILE \"disc 1.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n"
        "    TITLE \"S1\"\r\n    INDEX 01 00:00:00\r\nFILE \"disc 2.flac\" WAVE\r\n"
        "  TRACK 02 AUDIO\r\n    TITLE \"S2\"\r\n    INDEX 01 00:00:00\r\n";
    return QDir().mkpath(image) && QDir().mkpath(embedded) && QDir().mkpath(set) &&
           QDir().mkpath(broken) &&
           TestSupport::makeFlac(image + QStringLiteral("/image.flac"), 4) &&
           TestSupport::writeAll(image + QStringLiteral("/image.cue"),
                                 twoTrackSheet("Pictures", "image.flac", "One", "Two")) &&
           TestSupport::makeFlac(
               embedded + QStringLiteral("/emb.flac"), 4,
               {QStringLiteral("CUESHEET=") + QString::fromUtf8(embeddedSheet)}) &&
           TestSupport::makeFlac(set + QStringLiteral("/disc 1.flac"), 1) &&
           TestSupport::makeFlac(set + QStringLiteral("/disc 2.flac"), 1) &&
           TestSupport::writeAll(set + QStringLiteral("/set.cue"), setSheet) &&
           TestSupport::writeAll(broken + QStringLiteral("/gone.cue"),
                                 twoTrackSheet("Gone", "missing.flac", "G1", "G2"));
}

// Every file below `dir`, relative to it, sorted.
QStringList treeOf(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

const QStringList Mirrored{QStringLiteral("Artist A/Album 1/01 - Intro.mp3"),
                           QStringLiteral("Artist A/Album 1/02 - Song.mp3"),
                           QStringLiteral("Artist B/Album 2/01 - Intro.mp3"),
                           QStringLiteral("Artist B/Album 2/02 - Song.mp3")};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestCliLibrary : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_bin;

    QString path(const QString &name) const { return m_work->filePath(name); }
    CliResult cli(const QStringList &args)
    {
        return RunCli(m_bin, m_work->path(), QStringList{QStringLiteral("-JOBS=2")} + args);
    }

private Q_SLOTS:
    void init()
    {
        KELVARN_REQUIRE_FFMPEG();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_bin = InstallCliCopy(path(QStringLiteral("bin")));
        QVERIFY(!m_bin.isEmpty());
        QVERIFY(makeLibrary(path(QStringLiteral("Music"))));
    }

    void library_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("code");
        QTest::newRow("both off: as before, one flat folder")
            << QStringList{}
            << sorted({QStringLiteral("01 - Intro.mp3"), QStringLiteral("01 - Intro_001.mp3"),
                       QStringLiteral("02 - Song.mp3"), QStringLiteral("02 - Song_001.mp3"),
                       QStringLiteral("image.mp3"), QStringLiteral("emb.mp3"),
                       QStringLiteral("disc 1.mp3"), QStringLiteral("disc 2.mp3")})
            << 0;
        QTest::newRow("tree kept")
            << QStringList{QStringLiteral("-KEEPFOLDERS=1")}
            << sorted(Mirrored + QStringList{QStringLiteral("Artist B/Image/image.mp3"),
                                             QStringLiteral("Embedded/emb.mp3"),
                                             QStringLiteral("Set/disc 1.mp3"),
                                             QStringLiteral("Set/disc 2.mp3")})
            << 0;
        QTest::newRow("tree kept, images cut")
            << QStringList{QStringLiteral("-KEEPFOLDERS=1"), QStringLiteral("-SPLITIMAGES=1")}
            << sorted(Mirrored + QStringList{QStringLiteral("Artist B/Image/01. One.mp3"),
                                             QStringLiteral("Artist B/Image/02. Two.mp3"),
                                             QStringLiteral("Artist B/Image/Pictures.m3u"),
                                             QStringLiteral("Embedded/01. E1.mp3"),
                                             QStringLiteral("Embedded/02. E2.mp3"),
                                             QStringLiteral("Embedded/Inside.m3u"),
                                             QStringLiteral("Set/01. S1.mp3"),
                                             QStringLiteral("Set/02. S2.mp3"),
                                             QStringLiteral("Set/Two Discs.m3u")})
            << 1;
    }

    // The outputs of a run over the library, and its job list and script run through sh
    // give the same files.
    void library()
    {
        QFETCH(QStringList, switches);
        QFETCH(QStringList, expected);
        QFETCH(int, code);
        const QStringList args =
            switches + QStringList{QStringLiteral("-OUTDIR=out"), path(QStringLiteral("Music"))};
        const CliResult r = cli(args);
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(treeOf(path(QStringLiteral("out"))), expected);
        // The broken album fails alone, and the summary names it.
        QCOMPARE(r.err.contains(QLatin1String("gone.cue")), code == 1);
        QVERIFY2(r.err.contains(QStringLiteral("Converted: %1, skipped: 0, failed: %2")
                                    .arg(expected.filter(QLatin1String(".mp3")).size())
                                    .arg(code)),
                 qPrintable(r.err));

        // The script: the same FFmpeg commands, the same names.
        // Before, the script and the job list of a flat run named one file twice.
        if (switches.isEmpty())
            return;
        const CliResult script =
            cli(QStringList{QStringLiteral("-SAVEBAT=run.sh"), QStringLiteral("-OUTDIR=script")} +
                args.mid(0, switches.size()) + args.mid(switches.size() + 1));
        QCOMPARE(script.code, code);
        QCOMPARE(TestSupport::run(QStringLiteral("sh"), {path(QStringLiteral("run.sh"))}), 0);
        QCOMPARE(treeOf(path(QStringLiteral("script"))), expected);

        // The job list: one kelvarn-cli run a line.
        const CliResult jobs =
            cli(QStringList{QStringLiteral("-SAVEJOBS=jobs.txt"), QStringLiteral("-OUTDIR=jobs")} +
                args.mid(0, switches.size()) + args.mid(switches.size() + 1));
        QCOMPARE(jobs.code, code);
        const QList<QByteArray> lines =
            TestSupport::readAll(path(QStringLiteral("jobs.txt"))).split('\n');
        for (const QByteArray &line : lines.mid(1)) {
            if (line.isEmpty())
                continue;
            const CliResult r = RunSh({QStringLiteral("-c"), QString::fromUtf8(line)},
                                      path(QStringLiteral("bin")), QString());
            QVERIFY2(r.code == 0, line.constData());
        }
        QCOMPARE(treeOf(path(QStringLiteral("jobs"))), expected);
    }

    // -PRINT shows the commands with the names the run would write, and makes nothing.
    void printShowsTheRunsNames()
    {
        const CliResult r = cli({QStringLiteral("-PRINT"), QStringLiteral("-KEEPFOLDERS=1"),
                                 QStringLiteral("-SPLITIMAGES=1"), QStringLiteral("-OUTDIR=out"),
                                 path(QStringLiteral("Music"))});
        QCOMPARE(r.code, 1); // the broken album
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 10);
        for (const char *name :
             {"out/Artist A/Album 1/01 - Intro.mp3", "out/Artist B/Album 2/01 - Intro.mp3",
              "out/Artist B/Image/02. Two.mp3", "out/Set/01. S1.mp3"})
            QVERIFY2(r.out.contains(path(QLatin1String(name))), name);
        QVERIFY(!r.out.contains(QLatin1String("_001")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    }

    // Several sheets on the command line: every album in turn, each with its playlist; a
    // sheet whose audio is missing fails alone and the run says so.
    void severalSheets()
    {
        // And one that does not read at all.
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("junk.cue")), "\x01\x02 no sheet\r\n"));
        const CliResult r = cli({QStringLiteral("-OUTDIR=out"), QStringLiteral("-PROGRESS=JSON"),
                                 path(QStringLiteral("Music/Artist B/Image/image.cue")),
                                 path(QStringLiteral("Music/Broken/gone.cue")),
                                 path(QStringLiteral("junk.cue")),
                                 path(QStringLiteral("Music/Set/set.cue"))});
        QCOMPARE(r.code, 1);
        QCOMPARE(treeOf(path(QStringLiteral("out"))),
                 sorted({QStringLiteral("01. One.mp3"), QStringLiteral("02. Two.mp3"),
                         QStringLiteral("Pictures.m3u"), QStringLiteral("01. S1.mp3"),
                         QStringLiteral("02. S2.mp3"), QStringLiteral("Two Discs.m3u")}));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QJsonObject last = QJsonDocument::fromJson(lines.last().toUtf8()).object();
        QCOMPARE(last.value(QStringLiteral("event")).toString(), QStringLiteral("summary"));
        QCOMPARE(last.value(QStringLiteral("converted")).toInt(), 4);
        QCOMPARE(last.value(QStringLiteral("failed")).toInt(), 2);
        QVERIFY(lines.last().contains(QLatin1String("gone.cue")));
        QVERIFY(lines.last().contains(QLatin1String("junk.cue")));
        QVERIFY2(r.err.contains(QLatin1String("could not be read")), qPrintable(r.err));
    }

    // Whatever the output tree holds, nothing lands outside the output directory: a folder
    // there that is a link leading out is refused, the rest converts.
    void linkLeadingOut()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
        QVERIFY(
            QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("out/Artist A"))));
        const CliResult r =
            cli({QStringLiteral("-KEEPFOLDERS=1"), QStringLiteral("-OUTDIR=out"),
                 path(QStringLiteral("Music/Artist A")), path(QStringLiteral("Music"))});
        QCOMPARE(r.code, 1);
        QVERIFY(treeOf(path(QStringLiteral("elsewhere"))).isEmpty());
        QVERIFY2(r.err.contains(QLatin1String("outside the output directory")), qPrintable(r.err));
        // The same files added through their artist's folder keep only what lies below it.
        QVERIFY(QFileInfo::exists(path(QStringLiteral("out/Album 1/01 - Intro.mp3"))));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("out/Artist B/Album 2/01 - Intro.mp3"))));
    }

    // Names that a sheet holds stay names: no folder of theirs, no way out.
    void hostileSheetTexts()
    {
        const QString dir = path(QStringLiteral("Music/Hostile"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(TestSupport::makeFlac(dir + QStringLiteral("/image.flac"), 4));
        QVERIFY(TestSupport::writeAll(
            dir + QStringLiteral("/image.cue"),
            twoTrackSheet("../../..", "image.flac", "../../escape", "/etc/passwd")));
        const CliResult r = cli({QStringLiteral("-KEEPFOLDERS=1"), QStringLiteral("-SPLITIMAGES=1"),
                                 QStringLiteral("-OUTDIR=out"), path(QStringLiteral("Music"))});
        QCOMPARE(r.code, 1); // the broken album
        for (const QString &file : treeOf(m_work->path()))
            if (file.endsWith(QLatin1String(".mp3")) || file.endsWith(QLatin1String(".m3u")))
                QVERIFY2(file.startsWith(QLatin1String("out/")), qPrintable(file));
        QCOMPARE(treeOf(path(QStringLiteral("out/Hostile"))),
                 sorted({QStringLiteral("01. .._.._escape.mp3"),
                         QStringLiteral("02. _etc_passwd.mp3"), QStringLiteral(".._.._...m3u")}));
    }

    // Two folders added with the same tree inside: no two items write one file.
    void neverOneFileTwice()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("Other/Album 1"))));
        QVERIFY(TestSupport::makeFlac(path(QStringLiteral("Other/Album 1/01 - Intro.flac")), 1));
        for (const char *policy : {"-OVERWRITE=OVERWRITE", "-OVERWRITE=SKIP"}) {
            QDir(path(QStringLiteral("out"))).removeRecursively();
            const CliResult r =
                cli({QStringLiteral("-KEEPFOLDERS=1"), QLatin1String(policy),
                     QStringLiteral("-OUTDIR=out"), path(QStringLiteral("Music/Artist A")),
                     path(QStringLiteral("Other"))});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(treeOf(path(QStringLiteral("out"))),
                     sorted({QStringLiteral("Album 1/01 - Intro.mp3"),
                             QStringLiteral("Album 1/02 - Song.mp3"),
                             QStringLiteral("Album 1/01 - Intro_001.mp3")}));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliLibrary)
#include "tst_clilibrary.moc"
