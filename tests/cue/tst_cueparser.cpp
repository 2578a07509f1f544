/*
 * Checks how CUE sheets become disc and track data, from the arguments of single lines up to whole
 * sheets compared with stored dumps. The argument and file-name tests call free functions
 * directly; the sheet tests set up a TCUE, point CueFileName at a file, call GetInfo and then read
 * the results. Where a lambda stands in for the media probe, the test decides the audio durations
 * and can count or list the files asked for, so the audio files may be empty. A slot ending in
 * _data supplies the rows for the slot of the same name. Each test makes the temporary folder and
 * the TCUE it needs, so no parse result passes from one test to another.
 */
#include "common/TextFile.h"
#include "cue/CUEFiles.h"
#include "cue/CueAudioNames.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

// Golden files: tests/cue/golden/<name>.cue beside <name>.dump. Corpus sheets are listed in
// golden/corpus/corpus.list (path below the corpus, expected dump, audio durations) and
// their dumps lie beside the list. Each sheet is parsed from a temporary folder that also
// holds empty audio files for the listed durations; the fake probe answers from the list.
// In the dumps the temporary folder is written as <DIR>.

namespace {

// Must match the spelling in the stored .dump files, since compareDumps compares whole lines.
const QString DirToken = QStringLiteral("<DIR>");

// "a.flac=1000.4;b.wav=2000" -> {a.flac: 1000.4, b.wav: 2000}
QHash<QString, double> parseDurations(const QString &text)
{
    // Empty entries are skipped, so an empty text gives an empty hash. An entry without "=" makes
    // eq -1, and left(-1) returns the whole entry: "a.flac" alone is stored with duration 0.
    QHash<QString, double> out;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splitting at the last "=" keeps names that contain one: "a=b.wav=2000" gives the name
        // "a=b.wav" and 2000 ms. A name cannot contain ";", which separates the entries.
        const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
        out.insert(entry.left(eq), entry.mid(eq + 1).toDouble());
    }
    return out;
}

// Stands in for the media probe: it logs the path it is given and answers from a table. A file
// missing from the table gets duration 0, the default that QHash::value returns.
struct FakeProbe
{
    QHash<QString, double> Durations; // by file name without directory
    // Full paths in call order with repeats kept, so a test can check both the number of probes
    // and whether a file was probed twice.
    QStringList Calls;

    TVideoFileInfo operator()(const QString &file)
    {
        Calls << file;
        TVideoFileInfo info;
        info.FileName = file;
        info.Duration = Durations.value(QFileInfo(file).fileName());
        // The prefix marks the text as coming from the probe and not from the parser's own time
        // formatting: 600000.4 becomes "probed:600000.4".
        info.DurationStr = QStringLiteral("probed:") + QString::number(info.Duration, 'f', 1);
        return info;
    }
};

// Copies the sheet into `dir`, creates the audio files and parses it with the fake probe.
QStringList parseInDir(const QString &sheet, const QTemporaryDir &dir,
                       const QHash<QString, double> &durations, QStringList *probeCalls)
{
    const QString copy = dir.filePath(QFileInfo(sheet).fileName());
    // A failed copy is returned as a one-line dump, so a caller that compares it shows this
    // message as the first differing line.
    if (!TestSupport::writeAll(copy, TestSupport::readAll(sheet)))
        return {QStringLiteral("cannot copy ") + sheet};
    for (auto it = durations.cbegin(); it != durations.cend(); ++it)
        TestSupport::writeAll(dir.filePath(it.key()), QByteArray());
    FakeProbe fake{durations, {}};
    TCUE cue;
    // The lambda refers to the local object, so the calls are logged here and not in a copy. The
    // object is declared before the TCUE and therefore outlives it.
    cue.setProbe([&fake](const QString &f) { return fake(f); });
    // The probe and the path have to be in place before GetInfo, which does the parsing.
    cue.CueFileName = copy;
    cue.GetInfo();
    if (probeCalls)
        *probeCalls = fake.Calls;
    QStringList lines = cue.dumpLines();
    // The temporary folder has a new name on each run; without this replacement no stored dump
    // holding a path could match.
    for (QString &l : lines)
        l.replace(dir.path(), DirToken);
    return lines;
}

// The QtTest macros return from the function they stand in. A mismatch therefore ends this helper
// and marks the test as failed, but the caller carries on with its next statement.
void compareDumps(const QStringList &actual, const QString &expectedFile)
{
    bool ok = false;
    const QStringList expected = TextFile::readLines(expectedFile, &ok);
    QVERIFY2(ok, qPrintable(expectedFile));
    // The common lines are compared before the sizes, so a missing or extra line in the middle is
    // reported by its content. The size check then catches a dump that is merely cut short or has
    // lines added at its end.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

QString goldenDir()
{
    return TestSupport::testSourceDir() + QStringLiteral("/golden");
}

} // namespace

// QtTest runs the private slots in the order of declaration. A new data-driven test needs both
// slots, with the _data name spelled exactly like the test's, or QFETCH finds no data.
class TestCueParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textArgument_data();
    void textArgument();
    void fileArgument_data();
    void fileArgument();
    void indexArgument_data();
    void indexArgument();
    void golden_data();
    void golden();
    void manyTracks();
    void missingSheet();
    void secondParseStartsClean();
    void dumpFile();
    void corpusGolden_data();
    void corpusGolden();
    void everyCorpusSheet();
    void trackBoundaries_data();
    void trackBoundaries();
    void discAndTrackExtras();
    void findAudio_data();
    void findAudio();
    void audioNames_data();
    void audioNames();
    void titlesAndForeignPaths();
    void hiddenTrack_data();
    void hiddenTrack();
    void embeddedSheet();
    void chosenEncoding();
};

void TestCueParser::textArgument_data()
{
    // QtTest stores a plain string literal streamed into a row as a QString, so the literals below
    // fit these columns.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quoted") << "\"Title\""
                            << "Title";
    QTest::newRow("quoted, remark") << "\"Title\" ; remark"
                                    << "Title";
    // Outside quotes the first semicolon starts a remark, so the result is "Live"; the quoted form
    // in the next row keeps the whole "Live; 1972".
    QTest::newRow("unquoted semicolon") << "Live; 1972"
                                        << "Live";
    QTest::newRow("quoted semicolon") << "\"Live; 1972\""
                                      << "Live; 1972";
    QTest::newRow("unquoted two semicolons") << "a;b;c"
                                             << "a";
    QTest::newRow("opening quote only") << "\""
                                        << "";
    // The first quote after the opening one ends the text, even if another follows later in the
    // line.
    QTest::newRow("inner quote") << "\"Quoted\" Trailing\""
                                 << "Quoted";
    // Without a closing quote the text runs to the end of the argument instead of being rejected.
    QTest::newRow("unclosed quote") << "\"Open ended"
                                    << "Open ended";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCueParser::textArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    QCOMPARE(CueArguments::textArgument(argument), expected);
}

void TestCueParser::fileArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("quoted with type") << "\"My Album.flac\" WAVE"
                                      << "My Album.flac"
                                      << "WAVE";
    // Without quotes the last blank separates the type, so a name may contain blanks itself: "My
    // Album.flac WAVE" splits after ".flac".
    QTest::newRow("unquoted with type") << "My Album.flac WAVE"
                                        << "My Album.flac"
                                        << "WAVE";
    QTest::newRow("quoted without type") << "\"My Album.flac\""
                                         << "My Album.flac"
                                         << "";
    // A single word is the file name and never the type, which stays empty.
    QTest::newRow("unquoted single word") << "album.flac"
                                          << "album.flac"
                                          << "";
    QTest::newRow("remarks after type") << "\"a.wav\" WAVE ; x ; y"
                                        << "a.wav"
                                        << "WAVE";
    QTest::newRow("semicolon in quoted name") << "\"a;b.wav\" WAVE"
                                              << "a;b.wav"
                                              << "WAVE";
    // The type has to be set off by a blank. Glued to the closing quote it is dropped, while the
    // name is still read.
    QTest::newRow("type glued to quote") << "\"a.wav\"WAVE"
                                         << "a.wav"
                                         << "";
    QTest::newRow("directory kept") << "\"sub/a b.flac\" FLAC"
                                    << "sub/a b.flac"
                                    << "FLAC";
}

void TestCueParser::fileArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, name);
    QFETCH(QString, type);
    // Both results come back through pointers. They start out empty here, so the rows without a
    // type check that the function leaves or makes it empty.
    QString n, t;
    CueArguments::splitFileArgument(argument, &n, &t);
    QCOMPARE(n, name);
    QCOMPARE(t, type);
}

void TestCueParser::indexArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("f");
    QTest::addColumn<int>("ms");
    // A second has 75 frames, so 37 frames are 493.33 ms: 3 * 60000 + 25 * 1000 + 493 = 205493.
    QTest::newRow("usual") << "01 03:25:37" << 1 << 3 << 25 << 37 << 205493;
    QTest::newRow("one frame") << "00 00:00:01" << 0 << 0 << 0 << 1 << 13;
    // Frames are rounded to the nearest millisecond: two frames are 26.67 ms and give 27, where
    // cutting off would give 26. One frame, 13.33 ms, gives 13.
    QTest::newRow("two frames") << "00 00:00:02" << 0 << 0 << 0 << 2 << 27;
    QTest::newRow("74 frames") << "00 00:00:74" << 0 << 0 << 0 << 74 << 987;
    // The blank separates the number from the time. Without it even the number stays 0, although
    // "01" could be read.
    QTest::newRow("no blank") << "01" << 0 << 0 << 0 << 0 << 0;
    // A part that is not a number counts as 0 and the rest is still used, here 10 seconds.
    QTest::newRow("bad number") << "x1 00:10:00" << 0 << 0 << 10 << 0 << 10000;
    // With one colon the minutes count but the "30" after them does not: 60000 ms, not 90000.
    QTest::newRow("one colon") << "01 01:30" << 1 << 1 << 0 << 0 << 60000;
    QTest::newRow("no colon") << "01 0130" << 1 << 0 << 0 << 0 << 0;
    // Everything after the second colon is one part. "03:04" is not a number, so the frames are 0
    // and the time is 62 seconds.
    QTest::newRow("junk frames") << "01 01:02:03:04" << 1 << 1 << 2 << 0 << 62000;
    QTest::newRow("minutes above 255") << "01 300:00:00" << 1 << 300 << 0 << 0 << 18000000;
    // This many minutes in milliseconds do not fit an int. Ms stops at the limit of the int range,
    // INT_MAX here and INT_MIN in the next row, while M keeps the minutes as written.
    QTest::newRow("saturated") << "01 2147483647:00:00" << 1 << INT_MAX << 0 << 0 << INT_MAX;
    QTest::newRow("saturated negative")
        << "01 -2147483647:00:00" << 1 << -INT_MAX << 0 << 0 << INT_MIN;
}

void TestCueParser::indexArgument()
{
    QFETCH(QString, argument);
    QFETCH(int, number);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(int, f);
    QFETCH(int, ms);
    const TIndexInfo x = CueArguments::indexArgument(argument);
    QCOMPARE(x.Number, number);
    QCOMPARE(x.MSF.M, m);
    QCOMPARE(x.MSF.S, s);
    QCOMPARE(x.MSF.F, f);
    QCOMPARE(x.Ms, ms);
}

void TestCueParser::golden_data()
{
    // The name picks the .cue and .dump pair, the durations also say which audio files are
    // created, and the last column is the exact number of probe calls.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("durations");
    QTest::addColumn<int>("probes");
    QTest::newRow("single file") << "basic"
                                 << "Album Image.flac=600000.4" << 1;
    QTest::newRow("first line is TRACK") << "no_header"
                                         << "" << 0;
    QTest::newRow("lower case, no audio file") << "lower_case"
                                               << "" << 0;
    // The sheet's sub/dir/disc.flac is missing; the one audio file beside the sheet serves.
    QTest::newRow("text and file quirks") << "quirks"
                                          << "disc.flac=100000" << 1;
    // Three audio files lie beside the sheet but two probes are expected: being present is not
    // enough for a file to be probed.
    QTest::newRow("file per track") << "per_track"
                                    << "01 One.flac=100000;02 Two.flac=200500.6;04.flac=5000" << 2;
    QTest::newRow("file per side") << "per_side"
                                   << "Side A.flac=612000.4;Side B.flac=540000" << 2;
    QTest::newRow("EAC gaps appended")
        << "eac_gaps"
        << "Track01.wav=240000;Track02.wav=132000;Track03.wav=90000" << 3;
    QTest::newRow("tracks without INDEX") << "no_index"
                                          << "image.flac=150000" << 1;
    QTest::newRow("minutes above 255") << "long_minutes"
                                       << "" << 0;
}

void TestCueParser::golden()
{
    QFETCH(QString, name);
    QFETCH(QString, durations);
    QFETCH(int, probes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList calls;
    const QStringList lines =
        parseInDir(goldenDir() + QLatin1Char('/') + name + QStringLiteral(".cue"), dir,
                   parseDurations(durations), &calls);
    compareDumps(lines, goldenDir() + QLatin1Char('/') + name + QStringLiteral(".dump"));
    // Each existing audio file is probed once at most, and only when a time needs it.
    QCOMPARE(calls.size(), probes);
    // A set drops repeated paths, so equal sizes mean that no file was probed twice. The count
    // alone would miss one file probed twice in place of another.
    QCOMPARE(QSet<QString>(calls.cbegin(), calls.cend()).size(), calls.size());
}

void TestCueParser::manyTracks()
{
    // 300 tracks, one minute each; minutes pass 255 on the way.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The field widths are minimums: tracks run from 001 to 300 and minutes from 00 to 299, so the
    // last line reads INDEX 01 299:00:00.
    QByteArray sheet = "FILE \"long.flac\" WAVE\r\n";
    for (int k = 0; k < 300; ++k)
        sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    INDEX 01 %2:00:00\r\n")
                     .arg(k + 1, 3, 10, QLatin1Char('0'))
                     .arg(k, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    QVERIFY(TestSupport::writeAll(dir.filePath("long.cue"), sheet));
    QVERIFY(TestSupport::writeAll(dir.filePath("long.flac"), QByteArray()));
    TCUE cue;
    cue.setProbe([](const QString &) {
        TVideoFileInfo info;
        // Nothing follows the last track to end it, so its end comes from the file's length. At
        // exactly 300 minutes that track lasts one minute like the others.
        info.Duration = 300 * 60000.0;
        return info;
    });
    cue.CueFileName = dir.filePath("long.cue");
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.TrackCount, 300);
    QCOMPARE(cue.DiscInfo.Tracks.size(), 300);
    for (int k = 0; k < 300; ++k) {
        const TTrackInfo &t = cue.DiscInfo.Tracks[k];
        QCOMPARE(t.No, k + 1);
        // Each track starts at minute k and ends where the next one starts; for k = 299 that is
        // 17940000 to 18000000 ms.
        QCOMPARE(t.TrackStartMs, k * 60000);
        QCOMPARE(t.TrackEndMs, (k + 1) * 60000);
        QCOMPARE(t.DurationMsSec, 60000);
    }
    // 256 is the first minute value that an unsigned byte could not hold; it would wrap round to
    // 0.
    QCOMPARE(cue.DiscInfo.Tracks[256].Indexes[0].MSF.M, 256);
    // 299 minutes are written as 4 hours 59 minutes, while the other form counts whole seconds:
    // 300 * 60 = 18000.
    QCOMPARE(cue.DiscInfo.Tracks[299].TrackStartTimeStr, QStringLiteral("04:59:00.000"));
    QCOMPARE(cue.DiscInfo.Tracks[299].TrackEndSecMs, QStringLiteral("18000.000"));
    // The index counts eleven lines ahead of the first track and eleven for each track: 11 + 299 *
    // 11 = 3300. A line added to either part of the dump changes this sum.
    QCOMPARE(cue.dumpLines().at(11 + 299 * 11), QStringLiteral("TRACK 300"));
}

void TestCueParser::missingSheet()
{
    QTemporaryDir dir;
    TCUE cue;
    int probes = 0;
    cue.setProbe([&probes](const QString &) {
        ++probes;
        return TVideoFileInfo();
    });
    // The file is never written. GetInfo has to leave the object empty and must not ask the probe
    // for anything.
    cue.CueFileName = dir.filePath("absent.cue");
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.TrackCount, 0);
    QVERIFY(cue.Src.isEmpty());
    QVERIFY(cue.slText.isEmpty());
    QCOMPARE(probes, 0);
}

void TestCueParser::secondParseStartsClean()
{
    // Reading a sheet again must not add its tracks a second time or keep an old probe.
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("a.cue"),
                                  "FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("a.flac"), QByteArray()));
    TCUE cue;
    cue.setProbe([](const QString &f) {
        TVideoFileInfo info;
        info.FileName = f;
        info.Duration = 1000;
        return info;
    });
    cue.CueFileName = dir.filePath("a.cue");
    cue.GetInfo();
    // The sheet was written with bare LF, but Src holds CRLF after each line, the last one
    // included.
    QCOMPARE(cue.Src,
             QStringLiteral("FILE \"a.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"));
    // The same object parses the same file again; a track list that was not cleared first would
    // now hold two entries.
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.Tracks.size(), 1);
    QCOMPARE(cue.DiscInfo.TrackCount, 1);
    // With the audio gone, the third parse must not fall back on the answer of an earlier probe:
    // the file name is empty and the duration 0 instead of 1000.
    QVERIFY(QFile::remove(dir.filePath("a.flac")));
    cue.GetInfo();
    QVERIFY(cue.FileInfo.FileName.isEmpty());
    QCOMPARE(cue.DiscInfo.DurationMs, 0);
}

void TestCueParser::dumpFile()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("d.cue"),
                                  "\n  CATALOG 1\t\nTITLE \"T\"\n\nTRACK 01 AUDIO\n"));
    TCUE cue;
    cue.CueFileName = dir.filePath("d.cue");
    cue.GetInfo();
    // The disc text holds the lines ahead of the first TRACK, trimmed of blanks and TABs and
    // without the empty ones. CRLF stands between the lines but not after the last.
    QCOMPARE(cue.DiscInfo.Text, QStringLiteral("CATALOG 1\r\nTITLE \"T\""));
    QVERIFY(cue.SaveToTextFile(dir.filePath("dump.txt")));
    const QByteArray bytes = TestSupport::readAll(dir.filePath("dump.txt"));
    // The sheet has no FILE or PERFORMER line, yet their labels are still written, with nothing
    // after the blank.
    QVERIFY(bytes.startsWith("FILE: \r\nFILE TYPE: \r\nPERFORMER: \r\nTITLE: T\r\n"));
    // The track has no INDEX, so its time texts are empty and its milliseconds are 0, which leaves
    // two blanks before the bar. Comparing bytes also fixes the CRLF endings and the closing row
    // of 53 dashes.
    const QByteArray tail = "    DURATION:  |  s | 0 ms\r\n" + QByteArray(53, '-') + "\r\n";
    QVERIFY(bytes.endsWith(tail));
}

void TestCueParser::corpusGolden_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("durations");
    // The list lies in the golden folder and not in the corpus, so the rows can be built without
    // the corpus; the test slot itself asks for that.
    const QString list = goldenDir() + QStringLiteral("/corpus/corpus.list");
    bool ok = false;
    const QStringList lines = TextFile::readLines(list, &ok);
    QVERIFY2(ok, qPrintable(list));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty fields are kept, so a sheet without audio still gives three fields as long as the
        // second TAB is there.
        const QStringList f = line.split(QLatin1Char('\t'));
        QCOMPARE(f.size(), 3);
        // The row is named after the dump, so a failure points straight at the expected file.
        QTest::newRow(qPrintable(f[1])) << f[0] << f[1] << f[2];
    }
}

void TestCueParser::corpusGolden()
{
    QFETCH(QString, sheet);
    QFETCH(QString, dump);
    QFETCH(QString, durations);
    KELVARN_REQUIRE_CORPUS();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList lines = parseInDir(TestSupport::corpusDir() + QStringLiteral("/cue/") + sheet,
                                         dir, parseDurations(durations), nullptr);
    compareDumps(lines, goldenDir() + QStringLiteral("/corpus/") + dump);
}

// Checks rules that must hold for any sheet, without stored results. The sheets are parsed where
// they lie, and the probe gives one hour for any file.
void TestCueParser::everyCorpusSheet()
{
    KELVARN_REQUIRE_CORPUS();
    int sheets = 0;
    QDirIterator it(TestSupport::corpusDir(), {QStringLiteral("*.cue")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        TCUE cue;
        int probes = 0;
        cue.setProbe([&probes](const QString &) {
            ++probes;
            TVideoFileInfo info;
            info.Duration = 3600000;
            return info;
        });
        cue.CueFileName = path;
        cue.GetInfo();
        const TDiscInfo &d = cue.DiscInfo;
        QVERIFY2(d.TrackCount == d.Tracks.size(), qPrintable(path));
        // Parsed lines without source text would be a contradiction; a sheet with neither is
        // accepted.
        QVERIFY2(!cue.Src.isEmpty() || cue.slText.isEmpty(), qPrintable(path));
        // The bound ties the probes to the tracks: 12 tracks allow at most 13 calls, and a sheet
        // without tracks allows one.
        QVERIFY2(probes <= d.TrackCount + 1, qPrintable(path));
        for (int k = 0; k < d.Tracks.size(); ++k) {
            const TTrackInfo &t = d.Tracks[k];
            // Tracks are numbered by position without gaps, whatever the sheet itself says. This
            // holds with HiddenTrack left off; a hidden track would put number 0 in front.
            QVERIFY2(t.No == k + 1, qPrintable(path));
            QVERIFY2(t.HasAudio == !t.Indexes.isEmpty(), qPrintable(path));
            // A track without any INDEX has no start, and its text must be empty and not a zero
            // time. The next check ties the end and the duration together: both are given or
            // neither is.
            QVERIFY2(t.HasAudio || t.TrackStartTimeStr.isEmpty(), qPrintable(path));
            QVERIFY2(t.TrackEndTimeStr.isEmpty() == t.DurationTimeStr.isEmpty(), qPrintable(path));
        }
        QVERIFY(!cue.dumpLines().isEmpty());
        ++sheets;
    }
    // Without this the test would pass when the folder holds no sheets and the loop never runs.
    QVERIFY(sheets > 0);
}

namespace {

// Parses `sheet` (with a 60-second image.flac beside it) and gives each track's start and end
// in ms as "start-end".
QStringList boundaries(const QByteArray &sheet, CuePregap pregap)
{
    QTemporaryDir dir;
    TestSupport::writeAll(dir.filePath("s.cue"), sheet);
    TestSupport::writeAll(dir.filePath("image.flac"), QByteArray());
    TCUE cue;
    cue.setProbe([](const QString &) {
        TVideoFileInfo info;
        info.Duration = 60000;
        return info;
    });
    // The pregap rule shapes the track ends during parsing, so it has to be set before GetInfo.
    cue.Pregap = pregap;
    cue.CueFileName = dir.filePath("s.cue");
    cue.GetInfo();
    QStringList out;
    for (const TTrackInfo &t : std::as_const(cue.DiscInfo.Tracks))
        out << QStringLiteral("%1-%2").arg(t.TrackStartMs).arg(t.TrackEndMs);
    return out;
}

} // namespace

void TestCueParser::trackBoundaries_data()
{
    // Each row gives one sheet and the expected "start-end" texts for both pregap rules. Rows
    // without an INDEX 00 list the same times twice, which checks that the rule changes nothing
    // there. In the last row two.flac is never created, so its track has no length and reads 0-0.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("append");
    QTest::addColumn<QStringList>("drop");
    // Ends right after TRACK 02, so that a row just adds the INDEX lines of the second track.
    const QByteArray head =
        "FILE \"image.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n";
    // INDEX 00 at 20 s and INDEX 01 at 22 s leave two seconds of pregap. Append lets track 1 run
    // to 22000, Drop ends it at 20000, and track 2 starts at 22000 either way.
    QTest::newRow("pregap") << head + "    INDEX 00 00:20:00\r\n    INDEX 01 00:22:00\r\n"
                            << QStringList{"0-22000", "22000-60000"}
                            << QStringList{"0-20000", "22000-60000"};
    // Before the mend the last INDEX won: the audio between 01 and 02 belonged to no track.
    QTest::newRow("INDEX 02") << head + "    INDEX 01 00:22:00\r\n    INDEX 02 00:30:00\r\n"
                              << QStringList{"0-22000", "22000-60000"}
                              << QStringList{"0-22000", "22000-60000"};
    QTest::newRow("TABs") << head + "    INDEX\t00\t00:20:00\r\n    INDEX\t01\t00:22:00\r\n"
                          << QStringList{"0-22000", "22000-60000"}
                          << QStringList{"0-20000", "22000-60000"};
    // Any run of blanks and TABs counts as one separator, before the number as well as before the
    // time.
    QTest::newRow("several blanks and a TAB")
        << head + "    INDEX   01 \t 00:22:00\r\n"
        << QStringList{"0-22000", "22000-60000"} << QStringList{"0-22000", "22000-60000"};
    // The first track's own pregap has no track before it.
    QTest::newRow("first track's pregap")
        << QByteArray("FILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 00 00:00:00\r\n"
                      "INDEX 01 00:02:00\r\nTRACK 02 AUDIO\r\nINDEX 00 00:30:00\r\n"
                      "INDEX 01 00:31:00\r\n")
        << QStringList{"2000-31000", "31000-60000"} << QStringList{"2000-30000", "31000-60000"};
    // A pregap at the end of the previous file (EAC's non-compliant sheets) goes to the end
    // of that file.
    QTest::newRow("pregap in the previous file")
        << QByteArray("FILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                      "TRACK 02 AUDIO\r\nINDEX 00 00:50:00\r\nFILE \"two.flac\" WAVE\r\n"
                      "INDEX 01 00:00:00\r\n")
        << QStringList{"0-60000", "0-0"} << QStringList{"0-50000", "0-0"};
}

void TestCueParser::trackBoundaries()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, append);
    QFETCH(QStringList, drop);
    // The sheet is parsed anew for each rule, in its own folder and with a new TCUE, so the first
    // result cannot affect the second.
    QCOMPARE(boundaries(sheet, CuePregap::Append), append);
    QCOMPARE(boundaries(sheet, CuePregap::Drop), drop);
}

void TestCueParser::discAndTrackExtras()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("x.cue"),
                                  "REM DISCNUMBER 2\r\nREM TOTALDISCS 3\r\nFILE \"a.flac\" WAVE\r\n"
                                  "TRACK 01 AUDIO\r\n  ISRC USRC17607839\r\n  INDEX 01 00:00:00\r\n"
                                  "TRACK 02 AUDIO\r\n  INDEX 01 01:00:00\r\n"));
    TCUE cue;
    cue.CueFileName = dir.filePath("x.cue");
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.Rem_DiscNumber, QStringLiteral("2"));
    QCOMPARE(cue.DiscInfo.Rem_TotalDiscs, QStringLiteral("3"));
    QCOMPARE(cue.DiscInfo.Tracks.size(), 2);
    QCOMPARE(cue.DiscInfo.Tracks[0].Isrc, QStringLiteral("USRC17607839"));
    // An ISRC belongs to the track it stands under; the second track must not inherit the first
    // one's.
    QCOMPARE(cue.DiscInfo.Tracks[1].Isrc, QString());
    // No encoding was requested, so this is the one the parser settled on for a plain ASCII sheet.
    QCOMPARE(cue.UsedEncoding, QStringLiteral("UTF-8"));
}

void TestCueParser::findAudio_data()
{
    QTest::addColumn<QString>("fileLine"); // the FILE line's argument
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found"); // below the sheet's folder; "" when none is found
    QTest::newRow("as written") << "\"album.wav\" WAVE" << QStringList{"album.wav", "album.flac"}
                                << "album.wav";
    // The sheet still names the .wav, but the audio has since been compressed. Among files with
    // the same base name FLAC is preferred to APE.
    QTest::newRow("compressed after ripping")
        << "\"album.wav\" WAVE" << QStringList{"album.flac", "album.ape"} << "album.flac";
    QTest::newRow("other extension, not FLAC")
        << "\"album.wav\" WAVE" << QStringList{"album.ape", "cover.jpg"} << "album.ape";
    // The C++ literal puts two backslashes into the sheet, and the path found still has a single
    // separator.
    QTest::newRow("backslash folders")
        << "\"CD1\\\\album.flac\" WAVE" << QStringList{"CD1/album.flac"} << "CD1/album.flac";
    QTest::newRow("backslash and other extension")
        << "\"CD1\\\\album.wav\" WAVE" << QStringList{"CD1/album.flac", "CD1/b.flac"}
        << "CD1/album.flac";
    // The second file in the folder keeps the rule of the one audio file from hiding a failed
    // match by letter case.
    QTest::newRow("letter case") << "\"Disc 1/ALBUM.FLAC\" WAVE"
                                 << QStringList{"disc 1/Album.flac", "disc 1/other.flac"}
                                 << "disc 1/Album.flac";
    QTest::newRow("relative folders from the sheet")
        << "\"../audio/x.flac\" WAVE" << QStringList{"../audio/x.flac"} << "../audio/x.flac";
    // No name matches, but image.wv is the one audio file there; notes.txt does not count as
    // audio.
    QTest::newRow("the one audio file of the folder")
        << "\"Some Name.wav\" WAVE" << QStringList{"image.wv", "notes.txt"} << "image.wv";
    // With two candidates and no name to decide between them, no file is better than a wrong one.
    QTest::newRow("two audio files: none chosen")
        << "\"Some Name.wav\" WAVE" << QStringList{"a.flac", "b.flac"} << "";
    QTest::newRow("nothing there") << "\"album.wav\" WAVE" << QStringList{"readme.txt"} << "";
    // The folders of a Windows path mean nothing here, so just its last part, Album.wav, is looked
    // for beside the sheet, with other extensions allowed.
    QTest::newRow("drive letter") << "\"D:\\Rips\\Band\\Album.wav\" WAVE"
                                  << QStringList{"Album.flac", "other.flac"} << "Album.flac";
    QTest::newRow("UNC path") << "\"\\\\nas\\music\\album.flac\" WAVE"
                              << QStringList{"ALBUM.flac", "other.flac"} << "ALBUM.flac";
    QTest::newRow("absolute path of another machine")
        << "\"/home/ripper/CD/album.wav\" WAVE" << QStringList{"album.ape", "b.flac"}
        << "album.ape";
    // The test saves its sheet as s.cue, so S.flac matches the sheet's name although the FILE line
    // says CD.wav.
    QTest::newRow("the sheet's own name")
        << "\"CD.wav\" WAVE" << QStringList{"S.flac", "other.flac"} << "S.flac";
    QTest::newRow("starts with the sheet's name")
        << "\"CD.wav\" WAVE" << QStringList{"s_remaster.flac", "other.flac"} << "s_remaster.flac";
    // Two files begin with "s", so neither is chosen. "s.ape.flac" does not count as an exact
    // match for "s".
    QTest::newRow("two start with the sheet's name")
        << "\"CD.wav\" WAVE" << QStringList{"s.ape.flac", "s_remaster.flac", "other.flac"} << "";
}

void TestCueParser::findAudio()
{
    QFETCH(QString, fileLine);
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir root;
    // The sheet lies one level down so that a row with "../audio" still stays inside the temporary
    // folder.
    const QString sheetDir = root.filePath("sheet");
    QVERIFY(QDir().mkpath(sheetDir));
    for (const QString &f : std::as_const(present)) {
        // Resolves ".." so that the folder to create and the path compared later have their plain
        // form.
        const QString path = QDir::cleanPath(sheetDir + QLatin1Char('/') + f);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(TestSupport::writeAll(path, "audio"));
    }
    QVERIFY(TestSupport::writeAll(sheetDir + "/s.cue",
                                  "FILE " + fileLine.toUtf8() +
                                      "\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"));
    TCUE cue;
    QStringList probed;
    cue.setProbe([&probed](const QString &f) {
        probed << f;
        return TVideoFileInfo();
    });
    cue.CueFileName = sheetDir + "/s.cue";
    cue.GetInfo();
    if (found.isEmpty()) {
        // The disc may still carry a name from the sheet, so the check is that no such file exists
        // and not that the name is empty. Nothing may be probed either.
        QVERIFY(!QFileInfo::exists(cue.DiscInfo.FileName));
        QVERIFY(probed.isEmpty());
        return;
    }
    const QString expected = QDir::cleanPath(sheetDir + QLatin1Char('/') + found);
    QCOMPARE(cue.DiscInfo.FileName, expected);
    // value(0) gives an empty track if the list is empty, so a failed parse shows up as a mismatch
    // and not as an access out of range.
    QCOMPARE(cue.DiscInfo.Tracks.value(0).FileName, expected);
    // Comparing the whole list checks three things at once: the right file, a single probe, and no
    // attempts on other candidates.
    QCOMPARE(probed, QStringList{expected});
    QVERIFY(cue.dumpLines().contains(QStringLiteral("FILE: ") + expected));
}

void TestCueParser::audioNames_data()
{
    // The disc column is the number after a disc marker and the first column the first number
    // anywhere in the name; -1 means there is none.
    QTest::addColumn<QString>("name"); // a base name
    QTest::addColumn<int>("disc");
    QTest::addColumn<int>("first");
    QTest::newRow("_1") << "Album_1" << 1 << 1;
    QTest::newRow("blank 1") << "Album 2" << 2 << 2;
    QTest::newRow("Side1") << "Album_Side1" << 1 << 1;
    QTest::newRow("Side 2") << "Album Side 2" << 2 << 2;
    QTest::newRow("Disk 001") << "Album Disk 001" << 1 << 1;
    QTest::newRow("[Disk #2]") << "Album [Disk #2]" << 2 << 2;
    QTest::newRow("[Disk №3]") << QString::fromUtf8("Album [Disk №3]") << 3 << 3;
    QTest::newRow("CD1") << "Album CD1" << 1 << 1;
    // The disc number comes from the marker and not from the year, and the leading zero is
    // dropped: "02" gives 2.
    QTest::newRow("cd in any case, before a year") << "cd02 (1999)" << 2 << 2;
    // Shows why the two functions differ: the first number is the year 2001, while the marker says
    // disc 1.
    QTest::newRow("Disc 1") << "2001 - Album (Disc 1)" << 1 << 2001;
    QTest::newRow("11 is not 1") << "Album_11" << 11 << 11;
    // With 1 and 2 both claimed there is no way to choose, so the disc is unknown; the first
    // number is still 1.
    QTest::newRow("two markers that disagree") << "Disc 1 Side 2" << -1 << 1;
    // "cd" inside "Abcd1" is part of a word and not a marker, so just the plain number is found.
    QTest::newRow("marker glued to a word") << "Abcd1" << -1 << 1;
    QTest::newRow("number glued to a word") << "Album1" << -1 << 1;
    QTest::newRow("Side A") << "Album Side A" << -1 << -1;
    // A leading track number must not be taken for a disc number.
    QTest::newRow("track file") << "01 - Band - Title One" << -1 << 1;
    // 1234567890 would still fit an int, yet so long a run of digits is not accepted as a number
    // by either function.
    QTest::newRow("ten digits") << "Album_1234567890" << -1 << -1;
}

void TestCueParser::audioNames()
{
    QFETCH(QString, name);
    QFETCH(int, disc);
    QFETCH(int, first);
    QCOMPARE(CueAudioNames::discNumber(name), disc);
    QCOMPARE(CueAudioNames::firstNumber(name), first);
}

void TestCueParser::titlesAndForeignPaths()
{
    using namespace CueAudioNames;
    // Punctuation is ignored on both sides, so "What's Up?" is found in a file name that had to
    // leave out the apostrophe and the question mark.
    QVERIFY(carriesTitle(QStringLiteral("03 - Band - Whats Up"), QStringLiteral("What's Up?")));
    // Letter case is ignored beyond ASCII too: capital Ё matches the small ё.
    QVERIFY(carriesTitle(QString::fromUtf8("02 - Ёлка"), QString::fromUtf8("ёлка")));
    QVERIFY(!carriesTitle(QStringLiteral("03 - Band - Title One"), QStringLiteral("Title Two")));
    // A track without a title matches no file by its number alone.
    QVERIFY(!carriesTitle(QStringLiteral("Album_2"), QString()));
    // Nothing is left of "?" once punctuation is ignored, and an empty title must not match every
    // file.
    QVERIFY(!carriesTitle(QStringLiteral("Album_2"), QStringLiteral("?")));
    QVERIFY(isWindowsAbsolute(QStringLiteral("D:\\Rips\\a.wav")));
    QVERIFY(isWindowsAbsolute(QStringLiteral("d:/a.wav")));
    QVERIFY(isWindowsAbsolute(QStringLiteral("\\\\nas\\share\\a.wav")));
    QVERIFY(!isWindowsAbsolute(QStringLiteral("CD1\\a.wav")));
    QVERIFY(!isWindowsAbsolute(QStringLiteral("/home/a.wav")));
    // Both kinds of slash separate folders, even when mixed in one path.
    QCOMPARE(lastPathPart(QStringLiteral("D:\\Rips/Band\\Album.wav")), QStringLiteral("Album.wav"));
    QVERIFY(isAudioFileName(QStringLiteral("x.AIFF")));
    QVERIFY(isAudioFileName(QStringLiteral("x.tta")));
    QVERIFY(!isAudioFileName(QStringLiteral("x.cue")));
}

void TestCueParser::hiddenTrack_data()
{
    // The rows are wrapped in QByteArray because a bare literal would be stored as a QString and
    // not fit the column.
    QTest::addColumn<QByteArray>("firstTrack"); // its INDEX lines
    QTest::addColumn<QStringList>("times");     // "No:start-end" of every track
    QTest::newRow("INDEX 01 after the start")
        << QByteArray("INDEX 01 00:02:00\r\n") << QStringList{"0:0-2000", "1:2000-29000"};
    // The pregap of track 1 is all of the hidden track, whatever becomes of other pregaps.
    QTest::newRow("INDEX 00 at the start")
        << QByteArray("INDEX 00 00:00:00\r\nINDEX 01 00:01:30\r\n")
        << QStringList{"0:0-1400", "1:1400-29000"};
    // INDEX 01 at zero leaves no audio in front, so no track 0 appears even though the option is
    // on.
    QTest::newRow("no audio before track 1")
        << QByteArray("INDEX 01 00:00:00\r\n") << QStringList{"1:0-29000"};
}

void TestCueParser::hiddenTrack()
{
    QFETCH(QByteArray, firstTrack);
    QFETCH(QStringList, times);
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("image.flac"), QByteArray()));
    QVERIFY(TestSupport::writeAll(dir.filePath("s.cue"),
                                  "PERFORMER \"Band\"\r\nFILE \"image.flac\" WAVE\r\n"
                                  "TRACK 01 AUDIO\r\nTITLE \"One\"\r\n" +
                                      firstTrack +
                                      "TRACK 02 AUDIO\r\nINDEX 00 00:29:00\r\n"
                                      "INDEX 01 00:30:00\r\n"));
    TCUE cue;
    cue.setProbe([](const QString &) {
        TVideoFileInfo info;
        info.Duration = 60000;
        return info;
    });
    cue.CueFileName = dir.filePath("s.cue");
    // Dropping pregaps ends track 1 at 29000, the INDEX 00 of track 2. The hidden track has to
    // keep its audio all the same.
    cue.Pregap = CuePregap::Drop;
    cue.HiddenTrack = true;
    cue.GetInfo();
    QStringList got;
    // Track 2 is in each sheet but not in the expected lists, so just the first one or two tracks
    // are compared.
    for (const TTrackInfo &t : std::as_const(cue.DiscInfo.Tracks).first(times.size() == 1 ? 1 : 2))
        got << QStringLiteral("%1:%2-%3").arg(t.No).arg(t.TrackStartMs).arg(t.TrackEndMs);
    QCOMPARE(got, times);
    // TrackCount stays at 2 in each row, even when Tracks also holds the hidden track. Code that
    // walks the list must use its size and not this count.
    QCOMPARE(cue.DiscInfo.TrackCount, 2);
    if (times.size() == 1)
        return;
    // The reference points into the track list, so it must not be used after the next GetInfo,
    // which builds the list again.
    const TTrackInfo &hidden = cue.DiscInfo.Tracks.first();
    QCOMPARE(hidden.Title, QStringLiteral("Hidden track"));
    // The sheet names a performer for the disc alone, so the hidden track takes it from there.
    QCOMPARE(hidden.Performer, QStringLiteral("Band"));
    QCOMPARE(hidden.FileName, cue.DiscInfo.Tracks.at(1).FileName);
    // The hidden track starts at 0, so its duration equals its end.
    QCOMPARE(hidden.DurationTimeStr, MsToTimeText(hidden.TrackEndMs));
    QVERIFY(cue.dumpLines().contains(QStringLiteral("TRACK 00")));

    // Off (the default), or titled by the caller's string table.
    cue.HiddenTrack = false;
    // Options are read at each parse, so switching one off takes effect only after another
    // GetInfo.
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.Tracks.size(), 2);
    QCOMPARE(cue.DiscInfo.Tracks.first().No, 1);
    cue.HiddenTrack = true;
    cue.HiddenTrackTitle = QStringLiteral("Verborgen");
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.Tracks.first().Title, QStringLiteral("Verborgen"));
}

// A sheet in a FLAC file's CUESHEET comment: read like a sheet file (legacy bytes too),
// every FILE line meaning the FLAC file itself, and opened by itself only without a sheet
// beside it.
void TestCueParser::embeddedSheet()
{
    KELVARN_REQUIRE_FFMPEG();
    QTemporaryDir dir;
    const QString flac = dir.filePath("image.flac");
    QVERIFY(TestSupport::makeFlac(flac, 1));
    // The two FILE lines name different files, one of them with a drive letter, and neither
    // exists; both tracks must still end up with the FLAC file.
    const QByteArray sheet = TestSupport::toCp1251(
        QString::fromUtf8("TITLE \"Альбом\"\r\nFILE \"Альбом.wav\" WAVE\r\nTRACK 01 AUDIO\r\n"
                          "TITLE \"Ёлка\"\r\nINDEX 01 00:00:00\r\nFILE \"D:\\two.wav\" WAVE\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n"));
    // The lower-case field name must be recognised as well. The separate TITLE differs from the
    // sheet's title, so the title check below shows which one was used.
    QVERIFY(TestSupport::setRawFlacMetadata(flac, {"TITLE=x", "cuesheet=" + sheet}));
    QVERIFY(OpensAsEmbeddedSheet(flac));
    TCUE cue;
    cue.setProbe([](const QString &) { return TVideoFileInfo(); });
    cue.CueFileName = flac;
    // The sheet was stored as Windows-1251 bytes, so it has to be decoded with the chosen encoding
    // just like a sheet file.
    cue.Encoding = QStringLiteral("windows-1251");
    cue.GetInfo();
    QVERIFY(cue.Embedded);
    QCOMPARE(cue.DiscInfo.Title, QString::fromUtf8("Альбом"));
    QCOMPARE(cue.DiscInfo.FileName, flac);
    QCOMPARE(cue.DiscInfo.Tracks.size(), 2);
    for (const TTrackInfo &t : std::as_const(cue.DiscInfo.Tracks))
        QCOMPARE(t.FileName, flac);

    // A sheet file beside the image wins when the image is dropped; a FLAC without a sheet
    // is no sheet.
    QVERIFY(TestSupport::writeAll(dir.filePath("Other.CUE"), "REM\r\n"));
    // The sheet beside it has another base name and an upper-case extension, and it still takes
    // precedence.
    QVERIFY(!OpensAsEmbeddedSheet(flac));
    const QString plain = dir.filePath("plain.flac");
    QVERIFY(TestSupport::makeFlac(plain, 1));
    // A null result tells a file without a sheet from one whose sheet is empty.
    QVERIFY(EmbeddedCueSheet(plain).isNull());
    // The same object has just held two tracks, so this also checks that a file without a sheet
    // clears the old result.
    cue.CueFileName = plain;
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.TrackCount, 0);
    QVERIFY(cue.slText.isEmpty());
}

void TestCueParser::chosenEncoding()
{
    // "Ёлка" in Windows-1251; read as KOI8-R it is something else, and the choice is kept
    // across parses.
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("r.cue"), "TITLE \"\xA8\xEB\xEA\xE0\"\r\n"));
    TCUE cue;
    cue.CueFileName = dir.filePath("r.cue");
    cue.Encoding = QStringLiteral("windows-1251");
    cue.GetInfo();
    QCOMPARE(cue.DiscInfo.Title, QString::fromUtf8("Ёлка"));
    // UsedEncoding reports what the parse decoded with, while Encoding is the caller's request;
    // with a request set the two agree.
    QCOMPARE(cue.UsedEncoding, QStringLiteral("windows-1251"));
    // The same bytes decode without error in KOI8-R but to other letters, so the title shows
    // whether the new choice was really applied.
    cue.Encoding = QStringLiteral("KOI8-R");
    cue.GetInfo();
    QCOMPARE(cue.Encoding, QStringLiteral("KOI8-R"));
    QCOMPARE(cue.UsedEncoding, QStringLiteral("KOI8-R"));
    QVERIFY(cue.DiscInfo.Title != QString::fromUtf8("Ёлка"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestCueParser)
#include "tst_cueparser.moc"
