// The job list of the headless program and the track selection its lines use. A list is
// written by one copy of the program and its lines are run by another whose settings file
// and last-session profile differ in every choice; the outputs must be those of the first
// copy converting the same inputs itself.
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The machine that writes the list: CBR 128, mono, 80 %, a start without an end, no
// composer frame, pregaps dropped, existing outputs overwritten.
const QByteArray HereIni = "[MAIN]\r\nTagComposer=0\r\nCuePregap=1\r\ncbOutputExists=1\r\n";
// The two profiles are built to disagree. This one has no end time while the other has one, so a
// job line that fails to say there is no end could pick up the end of the machine that runs it,
// and the comparison of the outputs would show it.
const QByteArray HereProfile =
    "[AUDIO]\r\nAudioBitrateMode=0\r\nAudioBitrate=128\r\nVolume=80\r\n"
    "AudioChannels=1\r\n[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartMs=500\r\n";
// The machine that runs the lines: every one of those choices otherwise, and an end.
const QByteArray ThereIni = "[MAIN]\r\nTagComposer=1\r\nCuePregap=0\r\ncbOutputExists=2\r\n"
                            "CueSaveM3u=1\r\nCueFileMask=<TITLE>\r\nAcceptAllMediaFiles=0\r\n";
// A setting that slips through from here is meant to be noticed: WAV would change the kind of
// file, 300 % the samples, and a start of 1 s with an end of 1.7 s would leave 0.7 s of a
// two-second input.
const QByteArray ThereProfile =
    "[AUDIO]\r\nOutputFormat=WAV\r\nVolume=300\r\nAudioSampling=8000\r\n"
    "[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartS=1\r\nTimeEnd=1\r\n"
    "TimeEndS=1\r\nTimeEndMs=700\r\n";

// Three tracks of two seconds, the third with a pregap of one second.
const QByteArray Sheet = "PERFORMER \"Band\"\r\nTITLE \"It's $5\"\r\nSONGWRITER \"Writer\"\r\n"
                         "FILE \"album.flac\" WAVE\r\n"
                         "  TRACK 01 AUDIO\r\n    TITLE \"One 'a'\"\r\n    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 AUDIO\r\n    TITLE \"Two `b`\"\r\n    INDEX 01 00:02:00\r\n"
                         "  TRACK 03 AUDIO\r\n    TITLE \"Three $c\"\r\n"
                         "    INDEX 00 00:03:00\r\n    INDEX 01 00:04:00\r\n";

// Names without their folder, sorted, so the lists of two folders can be compared directly. Hidden
// files are included so that a leftover with a leading dot counts as a difference. A folder that
// does not exist gives an empty list.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Most tests follow one path: the copy in m_here writes jobs.txt with outputs aimed at "out", the
// same copy converts the same inputs into "ref", runJobLines() has the copy in m_there carry out
// the lines, and the two folders are compared. The -TRACKS tests further down need no list and use
// m_here alone. Slots ending in _data supply the rows for the slot of the same name.
class TestCliJobs : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each test function and each data row; the folder it held is
    // deleted with its contents, so no output of one row is seen by the next.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_here;  // the copy that writes the list and converts for reference
    QString m_there; // the copy that runs the lines

    // Builds a name below the work folder and creates nothing; callers make the folders they need.
    QString path(const QString &name) const { return m_work->filePath(name); }

    // The work folder goes along with the call, which is why tests can pass relative names such as
    // "jobs.txt" or "-OUTDIR=out" and then look for the results under path().
    CliResult here(const QStringList &args) { return RunCli(m_here, m_work->path(), args); }

    // Sets up one copy of the program with its own settings and last-session profile, and returns
    // the path of its executable. The steps are chained so that the first failure ends them and
    // gives an empty string, which init() checks. The profiles folder has to exist before
    // __Last.ini is written into it.
    QString installCopy(const QString &dir, const QByteArray &ini, const QByteArray &profile)
    {
        const QString bin = InstallCliCopy(path(dir));
        if (bin.isEmpty() || !QDir().mkpath(path(dir + QStringLiteral("/profiles"))) ||
            !TestSupport::writeAll(path(dir + QStringLiteral("/Kelvarn.ini")), ini) ||
            !TestSupport::writeAll(path(dir + QStringLiteral("/profiles/__Last.ini")), profile))
            return {};
        return bin;
    }

    // Runs every line of the list with a POSIX shell that finds the other copy first; returns
    // the standard output of each.
    // `firstOnPath` comes before it (an ffmpeg of the test's, say).
    QStringList runJobLines(const QString &list, const QString &firstOnPath = QString())
    {
        QStringList outputs;
        const QList<QByteArray> lines = TestSupport::readAll(list).split('\n');
        // The folders to search, separated by a colon. With a spy folder this becomes
        // "<work>/spy:<work>/there", so an ffmpeg in the first wins over one found later, while
        // the program itself still comes from the second.
        const QString first =
            (firstOnPath.isEmpty() ? QString() : firstOnPath + QLatin1Char(':')) +
            ExtractDir(m_there);
        // The first line of a list is its header and is dropped by position, not by its content; a
        // list made by hand needs a first line of its own to give up.
        for (const QByteArray &line : lines.mid(1)) {
            // A list that ends in a newline leaves an empty last piece after the split.
            if (line.isEmpty())
                continue;
            // The line is one argument to "sh -c", so the shell itself undoes the quoting, as it
            // would for a user. The root folder is passed where here() passes the work folder, so
            // a line cannot rely on names relative to the place where the list was written.
            const CliResult r =
                RunSh({QStringLiteral("-c"), QString::fromUtf8(line)}, first, QDir::rootPath());
            // One failing line discards the outputs gathered so far. Callers compare the number of
            // outputs with the number of lines they expect, so the empty list makes them fail, and
            // the warning tells which line it was.
            if (r.code != 0) {
                qWarning() << line << r.err;
                return {};
            }
            // Added even when the line printed nothing, so the size of the result is the number of
            // lines run.
            outputs << r.out;
        }
        return outputs;
    }

    static QString ExtractDir(const QString &file) { return QFileInfo(file).absolutePath(); }

    // The REPLAYGAIN_ALBUM_GAIN tag of a file ("-7.52 dB"), as ffprobe reads it.
    static QString albumGainOf(const QString &file)
    {
        QByteArray out;
        // nw=1 and nk=1 drop the section lines and the key, leaving the bare value and a newline
        // that trimmed() removes. A file without the tag gives an empty string.
        TestSupport::run(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                         {"-v", "error", "-show_entries", "format_tags=REPLAYGAIN_ALBUM_GAIN",
                          "-of", "default=nw=1:nk=1", file},
                         &out);
        return QString::fromUtf8(out).trimmed();
    }

    // The files of both folders, byte for byte.
    static void compareFolders(const QString &got, const QString &expected)
    {
        // The names come first, so a missing or extra output is reported as such before contents
        // are read. A failed check here marks the test as failed but returns from this helper
        // alone; the calling test goes on with its next statement.
        QCOMPARE(filesIn(got), filesIn(expected));
        for (const QString &name : filesIn(expected)) {
            // A playlist holds the full paths of its folder's files, so those of two folders
            // differ by design; trackJobsConvertAsHere() compares them after swapping the folder.
            if (name.endsWith(QLatin1String(".m3u")))
                continue;
            QVERIFY2(TestSupport::readAll(got + QLatin1Char('/') + name) ==
                         TestSupport::readAll(expected + QLatin1Char('/') + name),
                     qPrintable(name));
        }
    }

    // Five tracks of one second.
    QString writeFiveTracks()
    {
        QByteArray sheet = "FILE \"album.flac\" WAVE\r\n";
        // Track t starts at t-1 seconds: track 3 gets INDEX 01 00:02:00, in minutes, seconds and
        // frames. tracksAccepted() relies on this to tell tracks apart by their seek. The zeros
        // written before the digits limit the loop to numbers of one digit.
        for (int t = 1; t <= 5; ++t)
            sheet += "  TRACK 0" + QByteArray::number(t) + " AUDIO\r\n    INDEX 01 00:0" +
                     QByteArray::number(t - 1) + ":00\r\n";
        return writeSheet(QStringLiteral("five.cue"), sheet, 5);
    }

    // Writes the sheet beside a fresh music/album.flac, the name its FILE line must use. The
    // length has to reach past the last INDEX: Sheet starts its third track at 4 s, so 6 s give it
    // two seconds. Returns the path of the sheet, or an empty string if a step failed.
    QString writeSheet(const QString &name, const QByteArray &sheet, double seconds)
    {
        if (!QDir().mkpath(path(QStringLiteral("music"))) ||
            !TestSupport::makeFlac(path(QStringLiteral("music/album.flac")), seconds))
            return {};
        const QString cue = path(QStringLiteral("music/") + name);
        return TestSupport::writeAll(cue, sheet) ? cue : QString();
    }

private Q_SLOTS:
    // Runs before each test function and each data row; a failed check here keeps that test from
    // running.
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_here = installCopy(QStringLiteral("here"), HereIni, HereProfile);
        m_there = installCopy(QStringLiteral("there"), ThereIni, ThereProfile);
        QVERIFY(!m_here.isEmpty() && !m_there.isEmpty());
    }

    void filesJobsConvertAsHere()
    {
        KELVARN_REQUIRE_FFMPEG();
        QStringList inputs;
        // Each stem carries characters that a shell or an option parser treats specially: both
        // kinds of quotes, a dollar sign, a line break, backticks and a leading dash. The stem is
        // also the TITLE tag, so it has to survive both as a file name and as text.
        for (const char *stem : {"it's \"q\" $x", "new\nline `y`", "-dash"}) {
            const QString in =
                path(QStringLiteral("music/") + QString::fromUtf8(stem) + QStringLiteral(".flac"));
            QVERIFY(QDir().mkpath(path(QStringLiteral("music"))));
            QVERIFY(TestSupport::makeFlac(in, 2,
                                          {QStringLiteral("TITLE=") + QString::fromUtf8(stem),
                                           QStringLiteral("ARTIST=Someone"),
                                           QStringLiteral("COMPOSER=Writer")}));
            inputs << in;
        }
        // Overwritten here; the other machine would skip it.
        QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
        // If its line left this file alone, "out" would keep the word "earlier" where "ref" has an
        // MP3, and compareFolders() would fail on it.
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("out/-dash.mp3")), "earlier"));

        const CliResult saved =
            here(QStringList{QStringLiteral("-SAVEJOBS=jobs.txt"), QStringLiteral("-PROGRESS=JSON"),
                             QStringLiteral("-OUTDIR=out")} +
                 inputs);
        QVERIFY2(saved.code == 0, qPrintable(saved.err));
        // The JSON progress asked for belongs to the lines that will convert, not to the run that
        // merely writes them down.
        QVERIFY(saved.out.isEmpty());
        // Saving converts nothing: the folder still holds just the file put there above.
        QCOMPARE(filesIn(path(QStringLiteral("out"))), QStringList{QStringLiteral("-dash.mp3")});
        const QByteArray list = TestSupport::readAll(path(QStringLiteral("jobs.txt")));
        QVERIFY2(list.startsWith("# Ternwick FLAC to MP3 Converter 1.1 "), list.constData());
        // The header and three jobs make four newlines. The line break in the second file name
        // must therefore be written in some other form; a raw one would make five and cut that job
        // in two when runJobLines() splits the list.
        QCOMPARE(list.count('\n'), 4);

        QVERIFY(here(QStringList{QStringLiteral("-OUTDIR=ref")} + inputs).code == 0);
        const QStringList outputs = runJobLines(path(QStringLiteral("jobs.txt")));
        QCOMPARE(outputs.size(), 3);
        for (const QString &out : outputs) {
            // Trimming comes first, since a newline at the end would make the last section empty.
            const QString last = out.trimmed().section(QLatin1Char('\n'), -1);
            const QJsonObject o = QJsonDocument::fromJson(last.toUtf8()).object();
            QCOMPARE(o.value(QStringLiteral("event")).toString(), QStringLiteral("finish"));
            // The default of -1 makes a missing exitCode fail; without it, toInt() would give 0
            // and pass for success.
            QCOMPARE(o.value(QStringLiteral("exitCode")).toInt(-1), 0);
        }
        compareFolders(path(QStringLiteral("out")), path(QStringLiteral("ref")));
    }

    // With album gain the list is written once the albums are measured, and every line
    // carries its album's figures: the lines through sh give the files the local run gives
    // (a folder album of a quiet and a loud file; a sheet, also as an album row), and each
    // line's FFmpeg decodes only its own item.
    void replayGainJobsTagAsHere_data()
    {
        // The two flags stand for three kinds of input. An album row is also a sheet, so albumRow
        // is set together with sheet, and the test asks for albumRow first.
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<bool>("albumRow"); // the sheet as an album row of a folder's
        QTest::newRow("folder album") << false << false;
        QTest::newRow("sheet") << true << false;
        QTest::newRow("album row") << true << true;
    }
    void replayGainJobsTagAsHere()
    {
        QFETCH(bool, sheet);
        QFETCH(bool, albumRow);
        KELVARN_REQUIRE_FFMPEG();
        QStringList inputs;
        if (albumRow) {
            QVERIFY(!writeSheet(QStringLiteral("album.cue"), Sheet, 6).isEmpty());
            // The folder is added here, not the sheet, so the program has to find the sheet and
            // its image by itself.
            inputs << QStringLiteral("-SPLITIMAGES=1") << path(QStringLiteral("music"));
        } else if (sheet) {
            inputs << writeSheet(QStringLiteral("album.cue"), Sheet, 6);
        } else {
            QVERIFY(QDir().mkpath(path(QStringLiteral("music"))));
            // The same pink noise (one seed) at two amplitudes, so the files differ in loudness,
            // while the shared ALBUM tag puts them in one album. The level is also the file name,
            // which yields the 0.01.mp3 and 0.6.mp3 read at the end.
            for (const char *level : {"0.01", "0.6"}) {
                const QString in =
                    path(QStringLiteral("music/") + QLatin1String(level) + QStringLiteral(".flac"));
                QCOMPARE(TestSupport::run(TestSupport::ffmpeg(),
                                          {"-v", "error", "-f", "lavfi", "-i",
                                           QStringLiteral("anoisesrc=d=3:c=pink:r=44100:s=1:a=") +
                                               QLatin1String(level),
                                           "-ac", "2", "-metadata", "ALBUM=Shared", in}),
                         0);
                inputs << in;
            }
        }
        const QStringList rg{QStringLiteral("-REPLAYGAIN=ALBUM"),
                             QStringLiteral("-OVERWRITE=SKIP")};
        const CliResult saved = here(
            rg + QStringList{QStringLiteral("-SAVEJOBS=jobs.txt"), QStringLiteral("-OUTDIR=out")} +
            inputs);
        QVERIFY2(saved.code == 0, qPrintable(saved.err));
        const QByteArray list = TestSupport::readAll(path(QStringLiteral("jobs.txt")));
        // One option a job: three tracks for the sheet, two files for the folder. The quote in the
        // search text is the one that opens the argument in the list.
        QCOMPARE(list.count("'-RGALBUMGAIN="), sheet ? 3 : 2);
        QVERIFY(here(rg + QStringList{QStringLiteral("-OUTDIR=ref")} + inputs).code == 0);

        // An ffmpeg that writes down every run's arguments.
        const QString bin = path(QStringLiteral("spy"));
        const QString log = path(QStringLiteral("ffmpeg.log"));
        QVERIFY(QDir().mkpath(bin));
        // The script appends a marker and then one argument a line, as printf repeats its format
        // for each. It then becomes the real ffmpeg through exec with the same arguments, so
        // output and exit code reach the program unchanged. Both paths stand between single quotes
        // and must not contain one.
        QVERIFY(TestSupport::writeAll(bin + QStringLiteral("/ffmpeg"),
                                      "#!/bin/sh\nprintf '%s\\n' '--run--' \"$@\" >> '" +
                                          log.toUtf8() + "'\nexec '" +
                                          TestSupport::ffmpeg().toUtf8() + "' \"$@\"\n"));
        // A file just written is not executable, and the search for ffmpeg would pass over it; the
        // owner's right to run it is added to the rights it has.
        QFile::setPermissions(bin + QStringLiteral("/ffmpeg"),
                              QFile::permissions(bin + QStringLiteral("/ffmpeg")) |
                                  QFile::ExeOwner);
        const QList<QByteArray> lines = list.split('\n').mid(1);
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            // The log is appended to, so it is removed before each line; what it holds afterwards
            // comes from this line alone.
            QFile::remove(log);
            // The "#" stands in for the header that runJobLines() drops.
            QVERIFY(TestSupport::writeAll(path(QStringLiteral("one.txt")), "#\n" + line + "\n"));
            QCOMPARE(runJobLines(path(QStringLiteral("one.txt")), bin).size(), 1);
            // The runs that decode: one a line, the encode that measures on the side.
            const QStringList runs = QString::fromUtf8(TestSupport::readAll(log))
                                         .split(QStringLiteral("--run--\n"), Qt::SkipEmptyParts);
            QStringList decoding;
            // The newlines around an argument make it match as a whole, so a path that merely
            // contains the text is not taken for it.
            for (const QString &run : runs)
                if (run.contains(QLatin1String("\npipe:1\n")))
                    decoding << run;
            QCOMPARE(decoding.size(), 1);
            // A track is cut out of the shared image, so its run must seek; a file of the folder
            // album must be the single input, without the other member of the album.
            if (sheet)
                QVERIFY(decoding.first().contains(QLatin1String("\n-ss\n")));
            else
                QCOMPARE(decoding.first().count(QLatin1String("\n-i\n")), 1);
        }
        if (albumRow) {
            // A line names its track by the sheet alone, so its mark holds the source's
            // whole path where the run's holds it below the added folder: the album's
            // figures are compared.
            const QStringList names = filesIn(path(QStringLiteral("ref")));
            // Checked before the loop, which then may take each name of "ref" to exist in "out" as
            // well.
            QCOMPARE(filesIn(path(QStringLiteral("out"))), names);
            for (const QString &name : names)
                if (name.endsWith(QLatin1String(".mp3")))
                    QCOMPARE(albumGainOf(path(QStringLiteral("out/") + name)),
                             albumGainOf(path(QStringLiteral("ref/") + name)));
        } else {
            compareFolders(path(QStringLiteral("out")), path(QStringLiteral("ref")));
        }
        if (!sheet) {
            // The album's gain, not each file's own.
            const QString a = path(QStringLiteral("ref/0.01.mp3"));
            const QString b = path(QStringLiteral("ref/0.6.mp3"));
            QCOMPARE(albumGainOf(a), albumGainOf(b));
            // Two files without the tag would also compare equal, as albumGainOf() gives empty
            // text for both.
            QVERIFY(!albumGainOf(a).isEmpty());
        }
    }

    void trackJobsConvertAsHere()
    {
        KELVARN_REQUIRE_FFMPEG();
        // Quotes and a dollar sign appear in the name of the sheet as well as in its titles, so
        // both the input path in a line and the output names are put to the test.
        const QString cue = writeSheet(QStringLiteral("it's \"live\" $1.cue"), Sheet, 6);
        QVERIFY(!cue.isEmpty());
        const CliResult saved =
            here({QStringLiteral("-SAVEJOBS=jobs.txt"), QStringLiteral("-OUTDIR=out"), cue});
        QVERIFY2(saved.code == 0, qPrintable(saved.err));
        // The playlist is there at once; the tracks are not.
        const QString m3u = QStringLiteral("It's $5.m3u");
        // The playlist is named after the sheet's TITLE, not after the .cue file.
        QCOMPARE(filesIn(path(QStringLiteral("out"))), QStringList{m3u});
        const QByteArray list = TestSupport::readAll(path(QStringLiteral("jobs.txt")));
        // A job is a single track of the sheet, so three tracks give three lines, each naming its
        // own number.
        for (const char *track : {"'-TRACKS=1'", "'-TRACKS=2'", "'-TRACKS=3'"})
            QVERIFY2(list.contains(track), list.constData());

        QVERIFY(here({QStringLiteral("-OUTDIR=ref"), cue}).code == 0);
        QCOMPARE(runJobLines(path(QStringLiteral("jobs.txt"))).size(), 3);
        compareFolders(path(QStringLiteral("out")), path(QStringLiteral("ref")));
        // Putting the path of "out" in place of that of "ref" in the reference leaves the entries
        // and their order to be compared, which compareFolders() passes over.
        QCOMPARE(TestSupport::readAll(path(QStringLiteral("out/")) + m3u),
                 TestSupport::readAll(path(QStringLiteral("ref/")) + m3u)
                     .replace(path(QStringLiteral("ref/")).toUtf8(),
                              path(QStringLiteral("out/")).toUtf8()));
        // One line ending in CRLF for each track.
        QCOMPARE(TestSupport::readAll(path(QStringLiteral("out/")) + m3u).count("\r\n"), 3);
    }

    // The hidden track is the sheet's track 0 in the job lines as in names and tags.
    void hiddenTrackJob()
    {
        KELVARN_REQUIRE_FFMPEG();
        // Track 1 starts at 1 s, which leaves the first second as the hidden track. The three
        // seconds of audio thus split into tracks 0, 1 and 2 of one second each.
        const QString cue = writeSheet(QStringLiteral("hidden.cue"),
                                       "FILE \"album.flac\" WAVE\r\nTRACK 01 AUDIO\r\n"
                                       "INDEX 01 00:01:00\r\nTRACK 02 AUDIO\r\n"
                                       "INDEX 01 00:02:00\r\n",
                                       3);
        QVERIFY(!cue.isEmpty());
        const QString hidden = QStringLiteral("-HIDDENTRACK=1");
        const CliResult saved =
            here({hidden, QStringLiteral("-SAVEJOBS=jobs.txt"), QStringLiteral("-OUTDIR=out"), cue});
        QVERIFY2(saved.code == 0, qPrintable(saved.err));
        const QByteArray list = TestSupport::readAll(path(QStringLiteral("jobs.txt")));
        // The lines must repeat -HIDDENTRACK=1 as well as the track number: without it, number 0
        // is refused, as tracksRefused() shows for a sheet of its own.
        for (const char *part : {"'-HIDDENTRACK=1'", "'-TRACKS=0'", "'-TRACKS=1'", "'-TRACKS=2'"})
            QVERIFY2(list.contains(part), list.constData());
        QVERIFY(here({hidden, QStringLiteral("-OUTDIR=ref"), cue}).code == 0);
        QCOMPARE(runJobLines(path(QStringLiteral("jobs.txt"))).size(), 3);
        compareFolders(path(QStringLiteral("out")), path(QStringLiteral("ref")));

        // Selecting track 0 alone prints a single command, whose length of one second runs from
        // the start of the file to INDEX 01 of track 1.
        const CliResult one = here({hidden, QStringLiteral("-TRACKS=0"), QStringLiteral("-PRINT"), cue});
        QVERIFY2(one.code == 0, qPrintable(one.err));
        QCOMPARE(one.out.count(QLatin1Char('\n')), 1);
        QVERIFY2(one.out.contains(QStringLiteral(" -t 00:00:01.000 ")), qPrintable(one.out));
    }

    // Some tracks of a sheet are named and tagged as in a whole run, their playlist lists them.
    void tracksAsInWholeRun()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString cue = writeSheet(QStringLiteral("album.cue"), Sheet, 6);
        QVERIFY(!cue.isEmpty());
        QVERIFY(here({QStringLiteral("-OUTDIR=whole"), cue}).code == 0);
        const CliResult part =
            here({QStringLiteral("-TRACKS=1,3"), QStringLiteral("-OUTDIR=part"), cue});
        QVERIFY2(part.code == 0, qPrintable(part.err));
        // The third track keeps its number 03 although it is the second one converted. Digits sort
        // before letters, so the playlist comes last in the list expected from filesIn().
        const QStringList names{QStringLiteral("01. One 'a'.mp3"),
                                QStringLiteral("03. Three $c.mp3")};
        QCOMPARE(filesIn(path(QStringLiteral("part"))),
                 names + QStringList{QStringLiteral("It's $5.m3u")});
        // Equal bytes cover the tags too, so whatever is written into a track may not depend on
        // how many were selected.
        for (const QString &name : names)
            QVERIFY(TestSupport::readAll(path(QStringLiteral("part/")) + name) ==
                    TestSupport::readAll(path(QStringLiteral("whole/")) + name));
        // The playlist lists the two tracks converted, not the three of the sheet.
        QCOMPARE(TestSupport::readAll(path(QStringLiteral("part/It's $5.m3u"))).count("\r\n"), 2);
    }

    // Which tracks a value selects: the seek of each command printed is its track's start.
    void tracksAccepted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("tracks");
        QTest::newRow("one") << "3" << QList<int>{3};
        QTest::newRow("list and range") << "1,4-5" << QList<int>{1, 4, 5};
        QTest::newRow("range of one") << "2-2" << QList<int>{2};
        // The order of the value has no effect: "5,1" gives track 1 before track 5.
        QTest::newRow("any order, sheet order") << "5,1" << QList<int>{1, 5};
        // The ranges cover 2 and 3 twice, and 3 is named once more, yet each track comes out a
        // single time.
        QTest::newRow("overlaps once") << "1-3,2-4,3" << QList<int>{1, 2, 3, 4};
        QTest::newRow("all") << "1-5" << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("leading zero") << "04" << QList<int>{4};
    }

    void tracksAccepted()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, value);
        QFETCH(QList<int>, tracks);
        const QString cue = writeFiveTracks();
        QVERIFY(!cue.isEmpty());
        const CliResult r =
            here({QStringLiteral("-PRINT"), QStringLiteral("-TRACKS=") + value, cue});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList expected;
        // Track 4 gives " -ss 00:00:03.000 ". The spaces on both sides tie the match to the whole
        // argument.
        for (const int t : tracks)
            expected << QStringLiteral(" -ss 00:00:0%1.000 ").arg(t - 1);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), expected.size());
        // Compared position by position, so the order of the commands is checked along with the
        // selection.
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).contains(expected.at(i)), qPrintable(lines.at(i)));
    }

    void tracksRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stderrHas");
        const QString forms =
            QStringLiteral("allowed: track numbers (0 is the hidden track) and ranges of them, "
                           "separated by commas, such as 3 or 1,4-6");
        // These fail on their form, whatever the sheet holds. That includes a range running
        // backwards ("3-1") and a number of five digits, which gets this message and not the one
        // about the sheet's tracks. The empty value needs a row name of its own.
        for (const char *v : {"", "a", "1,", ",1", "3-1", "1-", "-2", "1 2", "1;2", "+1", "1.5",
                              "12345", "1--2", "1,,2", "x-3"})
            QTest::newRow(*v ? v : "empty") << QString::fromLatin1(v) << forms;
        // From here on the form is right but a track does not exist. One such number is enough:
        // track 2 is there, yet "2,6" is refused as a whole.
        QTest::newRow("beyond the sheet") << "2,6"
                                          << "the sheet has tracks 1 to 5";
        // These calls do not pass -HIDDENTRACK=1, and the first track starts at zero, so the sheet
        // offers no track 0.
        QTest::newRow("no hidden track") << "0"
                                         << "the sheet has tracks 1 to 5";
        QTest::newRow("from the hidden track") << "0-2"
                                               << "the sheet has tracks 1 to 5";
    }

    void tracksRefused()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, value);
        QFETCH(QString, stderrHas);
        const QString cue = writeFiveTracks();
        QVERIFY(!cue.isEmpty());
        const CliResult r =
            here({QStringLiteral("-TRACKS=") + value, QStringLiteral("-OUTDIR=out"), cue});
        QCOMPARE(r.code, 2);
        // The message repeats the option as given, then a colon and the reason; for the empty
        // value that reads "-TRACKS=: allowed: ...".
        QVERIFY2(
            r.err.contains(QStringLiteral("-TRACKS=") + value + QStringLiteral(": ") + stderrHas),
            qPrintable(r.err));
        // The refusal comes before any output is prepared: not even the folder is made.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    }

    void tracksNeedASheet()
    {
        KELVARN_REQUIRE_FFMPEG();
        // A plain file with no sheet beside it, so the option has nothing to choose from even
        // though track 1 would be a valid number.
        const QString flac = path(QStringLiteral("a.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 1));
        const CliResult r =
            here({QStringLiteral("-TRACKS=1"), QStringLiteral("-OUTDIR=out"), flac});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("-TRACKS needs a CUE sheet")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    }
};

// The main function of a test without a GUI application, so it runs where there is no display. The
// .moc include after it is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCliJobs)
#include "tst_clijobs.moc"
