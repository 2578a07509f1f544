// End-to-end runs of the headless program on album images as they come from ripping
// programs: sheets whose audio lies elsewhere than they say, legacy encodings, pregaps,
// INDEX quirks, the fuller tags, and an output folder that is the input's folder in disguise.
// Each test runs a copy of the built binary in its own folder with the real ffmpeg.
#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One MP3 frame of 1152 samples at 44.1 kHz, in seconds.
constexpr double MP3Frame = 1152.0 / 44100.0;

// The order is part of the expectation, because the lists are compared whole with what frameIds
// returns. Tests append the optional frames after these in the order the tag must hold them, so
// FileFrames + APIC also states that the picture comes last.
const QStringList FileFrames{"TPE1", "TALB", "TIT2", "TCON", "TYER",
                             "TRCK", "COMM", "TENC", "TSSE"};
// Differs from FileFrames by TEXT between COMM and TENC, so a track cut from a sheet and a
// converted file need different lists.
const QStringList CueFrames{"TPE1", "TALB", "TIT2", "TCON", "TYER",
                            "TRCK", "COMM", "TEXT", "TENC", "TSSE"};

// A sheet of three tracks over a 6-second image: pregaps of 1/3 s before tracks 2 and 3.
QByteArray threeTracks(const QByteArray &fileLine)
{
    // fileLine is the whole FILE line without its line end, which is added here. The times are
    // minutes, seconds and frames of 1/75 s: track 2 has INDEX 00 at 00:01:50, which is 1 + 50/75
    // = 1.667 s, and INDEX 01 at 2 s, so its pregap is 25 frames or 1/3 s.
    return "PERFORMER \"Band\"\r\nTITLE \"Live\"\r\n" + fileLine +
           "\r\n"
           "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:01:50\r\n"
           "    INDEX 01 00:02:00\r\n"
           "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 00 00:03:50\r\n"
           "    INDEX 01 00:04:00\r\n";
}

// A sheet of `files.size()` FILE lines with `perFile` tracks each, half a second apart,
// titled "Title One", "Title Two" ...
QByteArray sheetOf(const QStringList &files, int perFile)
{
    // Six words bound the size of a sheet: files.size() * perFile must not exceed 6, or
    // numbers[no] reads past the array. A larger case needs more words here first.
    static const char *const numbers[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    QByteArray sheet = "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\n";
    int no = 0;
    for (const QString &file : files) {
        sheet += "FILE \"" + file.toUtf8() + "\" WAVE\r\n";
        // no runs on over all FILE lines while k starts again at 0 for each of them. Two files
        // with perFile 2 give tracks 01 to 04, where 01 and 03 start at 00:00:00 and 02 and 04 at
        // 00:01:00 of their own file.
        for (int k = 0; k < perFile; ++k, ++no)
            sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"Title %2\"\r\n"
                                    "    INDEX 01 00:%3:00\r\n")
                         .arg(no + 1, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(numbers[no]))
                         .arg(k, 2, 10, QLatin1Char('0'))
                         .toUtf8();
    }
    return sheet;
}

// The input of every command -PRINT wrote, in order.
QStringList printedInputs(const QString &out)
{
    QStringList inputs;
    // The class [^"]* ends a match at the next quote, so several commands in one text give
    // separate matches and paths with spaces stay whole.
    static const QRegularExpression input(QStringLiteral("-i \"([^\"]*)\""));
    // Matches come in the order of the text, so the list can be compared with the tracks of a
    // sheet one by one. Its size also serves as the number of jobs, which hiddenTrack relies on.
    for (auto it = input.globalMatch(out); it.hasNext();)
        inputs << it.next().captured(1);
    return inputs;
}

// The frames of an output's tag but the one that says what the output was made from, which
// every output carries (without it, a frame "<no mark>" makes the comparisons fail).
QList<TestSupport::Id3Frame> framesWithoutMark(const QByteArray &file)
{
    QList<TestSupport::Id3Frame> frames = TestSupport::id3v2Frames(file);
    // The name is searched for as raw UTF-16 bytes, since that is how it stands in the frame: 14
    // characters of 2 bytes are 28. The length has to be given, because the bytes contain zeros
    // and would otherwise end the array after the first letter.
    const QByteArray name(reinterpret_cast<const char *>(u"KELVARN_SOURCE"), 28);
    // Both the frame id and the name must match, so other TXXX frames stay in the list and still
    // take part in the comparisons. removeIf returns how many frames it took out.
    const qsizetype marks = frames.removeIf([&name](const TestSupport::Id3Frame &f) {
        return f.id == QLatin1String("TXXX") && f.data.contains(name);
    });
    if (marks != 1)
        frames.append({QStringLiteral("<no mark>"), {}});
    return frames;
}

QStringList frameIds(const QList<TestSupport::Id3Frame> &frames)
{
    // Order and repeats are kept, so comparing the result with an expected list also catches a
    // frame written twice or in the wrong place.
    QStringList ids;
    for (const auto &f : frames)
        ids << f.id;
    return ids;
}

// The text of the first frame `id`, checked for encoding 1, mark and terminator.
QString frameText(const QList<TestSupport::Id3Frame> &frames, const char *id)
{
    // A missing frame gives "<no frame>" and not an empty string, so a test can tell a frame with
    // empty text from no frame at all. fullerTagsFromFiles needs this for its empty title.
    for (const auto &f : frames)
        if (f.id == QLatin1String(id))
            return TestSupport::id3FrameText(f);
    return QStringLiteral("<no frame>");
}

} // namespace

// Qt Test calls init before each test and before each row of a data-driven one, so no test sees
// the files, settings or outputs of another. A method ending in _data fills the table from which
// the test of the same name fetches its values. Inside a test the order of runs does matter where
// settings files are written or outputs overwritten.
class TestCliImages : public QObject
{
    Q_OBJECT

private:
    // Assigning a new folder in init destroys the old QTemporaryDir, which removes its folder and
    // everything the previous test left there.
    std::unique_ptr<QTemporaryDir> m_work;
    // The copy lies in the bin folder of the work folder, so a test can put a Kelvarn.ini beside
    // it without touching the build folder or other tests.
    QString m_bin;

    // Builds the name only: nothing is created and nothing is checked. Expected messages, dumps
    // and playlists are compared with these absolute paths.
    QString path(const QString &name) const { return m_work->filePath(name); }

    // The program is given the work folder to run in, so relative arguments such as -OUTDIR=out or
    // -CUEDUMP=dump.txt end up where path("out") and path("dump.txt") look for them.
    CliResult runCli(const QStringList &args) { return RunCli(m_bin, m_work->path(), args); }

    // Returns the full path for use as an argument, or an empty string when writing failed.
    // Callers that need the file check that the result is not empty, which also works for a file
    // of zero bytes, as it is the path that is tested and not the content.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        return TestSupport::writeAll(file, bytes) ? file : QString();
    }

    // A generated FLAC at `name` below the work folder, its folder made first.
    bool flacAt(const QString &name, double seconds)
    {
        // The && keeps the generator from running when the folder could not be made, and the
        // caller gets one false for either failure.
        return QDir().mkpath(QFileInfo(path(name)).path()) &&
               TestSupport::makeFlac(path(name), seconds);
    }

    // Playing time of an output, by decoding it (LAME's gapless header honoured).
    static double decodedSeconds(const QString &file)
    {
        // A failed decode stays -1 and is not divided, so it can never come close to an expected
        // length and the tolerance checks fail. 66150 samples give 1.5 s.
        const qint64 samples = decodedSamples(file);
        return samples < 0 ? -1 : samples / 44100.0;
    }

    // Sorted by name, so expected lists must be sorted too: "01. One.mp3" stands before
    // "Live.m3u". Subfolders are left out, and a folder that does not exist gives an empty list,
    // so isEmpty() also holds when the program never made it.
    QStringList outputs(const QString &dir = QStringLiteral("out")) const
    {
        return QDir(path(dir)).entryList(QDir::Files, QDir::Name);
    }

    // A generated audio file of any format ffmpeg writes by its extension (FLAC, WAV ...).
    bool audioAt(const QString &name, double seconds)
    {
        // FLAC goes through the shared generator. The comparison is case sensitive, so a name
        // ending in ".FLAC" would take the general way below.
        if (name.endsWith(QLatin1String(".flac")))
            return flacAt(name, seconds);
        // ffmpeg makes a sine tone and picks the format from the extension in the name. An exit
        // code other than 0, for instance for an extension it can't write, makes the result false.
        return QDir().mkpath(QFileInfo(path(name)).path()) &&
               TestSupport::run(TestSupport::ffmpeg(),
                                {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 QStringLiteral("sine=duration=%1").arg(seconds), path(name)}) == 0;
    }

    // Samples of an output, by decoding it to mono 44.1 kHz.
    static qint64 decodedSamples(const QString &file)
    {
        // The decoder sends bare 16-bit mono samples to standard output, so two bytes are one
        // sample. One second is 88200 bytes or 44100 samples, whatever rate or channel count the
        // output file has.
        QByteArray pcm;
        if (TestSupport::run(
                TestSupport::ffmpeg(),
                {"-v", "error", "-i", file, "-f", "s16le", "-ac", "1", "-ar", "44100", "-"},
                &pcm) != 0)
            return -1;
        return pcm.size() / 2;
    }

private Q_SLOTS:
    // The order counts: the folder must exist before the program can be copied into it, and m_bin
    // must be set before any runCli. A QVERIFY that fails here keeps Qt Test from running the test
    // body, so the tests need not check either member again.
    void init()
    {
        KELVARN_REQUIRE_FFMPEG();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_bin = InstallCliCopy(path(QStringLiteral("bin")));
        QVERIFY(!m_bin.isEmpty());
    }

    // The sheet names a file that is not there; the audio beside it is found, shown in the
    // dump and cut into tracks.
    void findsTheAudio_data()
    {
        // The rows differ in how the FILE line misses the real file: by extension, by a backslash
        // as folder separator, and by letter case. In the second row the image lies one folder
        // below the sheet.
        QTest::addColumn<QString>("fileLine");
        QTest::addColumn<QString>("image"); // where the image lies, below the sheet's folder
        QTest::newRow("album.wav beside album.flac") << "FILE \"album.wav\" WAVE"
                                                     << "album.flac";
        QTest::newRow("Windows folders") << "FILE \"CD1\\album.flac\" WAVE"
                                         << "CD1/album.flac";
        QTest::newRow("another letter case") << "FILE \"ALBUM.FLAC\" WAVE"
                                             << "Album.flac";
    }
    void findsTheAudio()
    {
        QFETCH(QString, fileLine);
        QFETCH(QString, image);
        // image can hold a subfolder, as "CD1/album.flac" does, so the parent of the full path is
        // created and not just rip.
        const QString flac = path(QStringLiteral("rip/") + image);
        QVERIFY(QDir().mkpath(QFileInfo(flac).path()));
        QVERIFY(TestSupport::makeFlac(flac, 6));
        // A second audio file keeps the one-file-in-the-folder rule out of it.
        QVERIFY(TestSupport::makeFlac(path(QStringLiteral("rip/other.flac")), 1));
        const QString sheet =
            write(QStringLiteral("rip/album.cue"), threeTracks(fileLine.toUtf8()));
        const CliResult r = runCli({QStringLiteral("-CUEDUMP=dump.txt"), sheet});
        QCOMPARE(r.code, 0);
        const QString dump = QString::fromUtf8(TestSupport::readAll(path("dump.txt")));
        // The dump must show the file that was found, with its full path right up to the line end,
        // and not the name written in the sheet.
        QVERIFY2(dump.contains(QStringLiteral("FILE: ") + flac + QStringLiteral("\r\n")),
                 qPrintable(dump));
        // With the two leading spaces the line belongs to a track, and the sheet has three of
        // them, so each must carry the path that was found.
        QCOMPARE(dump.count(QStringLiteral("  FILE: ") + flac), 3);

        // The dump run wrote only text. This one converts, which shows that the path in the dump
        // is also the one the tracks are cut from. The playlist takes its name from the sheet's
        // title "Live".
        const CliResult run = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(run.code, 0);
        QCOMPARE(outputs(),
                 (QStringList{"01. One.mp3", "02. Two.mp3", "03. Three.mp3", "Live.m3u"}));
    }

    // The audio is nowhere: one error naming the file looked for, no job, exit 1.
    void missingAudioStopsTheRun()
    {
        // The text file written next to the sheet makes sure that a file which is no audio is not
        // taken just because it is alone there.
        const QString sheet =
            write(QStringLiteral("rip/album.cue"), threeTracks("FILE \"gone.wav\" WAVE"));
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("rip/notes.txt")), "no audio here"));
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(r.code, 1);
        const QString looked = path(QStringLiteral("rip/gone.wav"));
        // The closing quote is left out of the expected text, so this checks the path but not what
        // follows it. audioOfTheSheet compares the whole message.
        QVERIFY2(r.err.contains(
                     QStringLiteral("The audio file of the CUE sheet was not found: \"") + looked),
                 qPrintable(r.err));
        // All three tracks lack the same file, yet the message must come once and not once per
        // track.
        QCOMPARE(r.err.count(QStringLiteral("not found")), 1);
        QVERIFY2(!r.err.contains(QStringLiteral("ExitCode")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(outputs().isEmpty());
    }

    // Album folders as people keep them: the files each track is cut from, read from the
    // commands -PRINT writes; where no single file fits, the one message names the files
    // not found and the candidates, and nothing is printed.
    void audioOfTheSheet_data()
    {
        // A row is either a success or a refusal. For a success, chosen has one entry for each
        // track, so its length is the number of FILE lines times perFile, and the last two columns
        // are empty. For a refusal, chosen is empty and missing holds the FILE names that found no
        // file. The files column is often out of order on purpose, so a match can't come from the
        // order of creation.
        QTest::addColumn<QStringList>("files"); // generated beside the sheet (and elsewhere)
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QStringList>("fileLines");
        QTest::addColumn<int>("perFile");         // tracks a FILE line
        QTest::addColumn<QStringList>("chosen");  // per track; empty: refused
        QTest::addColumn<QStringList>("missing"); // the FILE lines the refusal names
        QTest::addColumn<QStringList>("candidates");
        const QStringList none;
        QTest::newRow("another extension")
            << QStringList{"album.flac", "other.flac"} << "album.cue" << QStringList{"album.wav"}
            << 2 << QStringList{"album.flac", "album.flac"} << none << none;
        // Only the last part of the Windows path can help here, and its extension differs as well:
        // D:\Rips\Band\Album.wav has to lead to Album.flac beside the sheet.
        QTest::newRow("drive letter") << QStringList{"Album.flac", "other.flac"} << "x.cue"
                                      << QStringList{"D:\\Rips\\Band\\Album.wav"} << 2
                                      << QStringList{"Album.flac", "Album.flac"} << none << none;
        QTest::newRow("UNC path") << QStringList{"Album.flac", "other.flac"} << "x.cue"
                                  << QStringList{"\\\\server\\share\\Album.flac"} << 1
                                  << QStringList{"Album.flac"} << none << none;
        // CD.wav resembles neither file, so the name of the sheet has to decide: source.cue goes
        // with source.flac. Without other.flac the file would be taken for being the only one.
        QTest::newRow("the sheet's own name")
            << QStringList{"source.flac", "other.flac"} << "source.cue" << QStringList{"CD.wav"}
            << 2 << QStringList{"source.flac", "source.flac"} << none << none;
        QTest::newRow("starts with the sheet's name")
            << QStringList{"source.ape.flac", "other.flac"} << "source.cue" << QStringList{"CD.wav"}
            << 1 << QStringList{"source.ape.flac"} << none << none;
        // Both names begin with the sheet's name, so that rule no longer gives a single answer.
        // The run must refuse and list both instead of taking the first.
        QTest::newRow("two start with the sheet's name")
            << QStringList{"source.ape.flac", "source_remaster.flac"} << "source.cue"
            << QStringList{"CD.wav"} << 1 << none << QStringList{"CD.wav"}
            << QStringList{"source.ape.flac", "source_remaster.flac"};
        // Side A and Side B have no number to compare with, so the files are put in the order of
        // their own numbers and dealt out to the FILE lines. cover.flac.txt has "flac" in its name
        // but is text, and must not count as a third file.
        QTest::newRow("sides") << QStringList{"Album_Side2.flac", "Album_Side1.flac",
                                              "cover.flac.txt"}
                               << "x.cue" << QStringList{"Side A.wav", "Side B.wav"} << 2
                               << QStringList{"Album_Side1.flac", "Album_Side1.flac",
                                              "Album_Side2.flac", "Album_Side2.flac"}
                               << none << none;
        QTest::newRow("[Disk 1] WAV")
            << QStringList{"Album [Disk 1].wav", "Album [Disk 2].wav"} << "x.cue"
            << QStringList{"a.wav", "b.wav"} << 1
            << QStringList{"Album [Disk 1].wav", "Album [Disk 2].wav"} << none << none;
        // Three digits with leading zeros still count as 1, 2 and 3, and the files are created in
        // another order than the result expects.
        QTest::newRow("Disk 001 to 003")
            << QStringList{"Disk 003.flac", "Disk 001.flac", "Disk 002.flac"} << "x.cue"
            << QStringList{"1.wav", "2.wav", "3.wav"} << 1
            << QStringList{"Disk 001.flac", "Disk 002.flac", "Disk 003.flac"} << none << none;
        QTest::newRow("CD1 and CD2")
            << QStringList{"Band - Album CD2.flac", "Band - Album CD1.flac"} << "x.cue"
            << QStringList{"a.wav", "b.wav"} << 2
            << QStringList{"Band - Album CD1.flac", "Band - Album CD1.flac",
                           "Band - Album CD2.flac", "Band - Album CD2.flac"}
            << none << none;
        // Two files for two FILE lines is not enough: the numbers 11 and 2 do not form the run 1,
        // 2. Matching just the last digit of "_11" would wrongly make a pair of them.
        QTest::newRow("_11 and _2 are not 1 and 2")
            << QStringList{"Album_11.flac", "Album_2.flac"} << "x.cue"
            << QStringList{"a.wav", "b.wav"} << 2 << none << QStringList{"a.wav", "b.wav"}
            << QStringList{"Album_11.flac", "Album_2.flac"};
        // The numbers 1 and 3 leave out 2, so a file is probably absent and neither FILE line may
        // be given one. Both names appear in the refusal.
        QTest::newRow("a number gap")
            << QStringList{"Album_1.flac", "Album_3.flac"} << "x.cue"
            << QStringList{"a.wav", "b.wav"} << 2 << none << QStringList{"a.wav", "b.wav"}
            << QStringList{"Album_1.flac", "Album_3.flac"};
        // There are four files for three FILE lines, and two of them start with 02. The track
        // title settles it: "Title Two" is in one name and not in "Bonus".
        QTest::newRow("one track a file")
            << QStringList{"01 - Band - Title One.flac", "02 - Band - Title Two.flac",
                           "02 - Band - Bonus.flac", "03 - Band - Title Three.flac"}
            << "x.cue" << QStringList{"file-01.wav", "file-02.wav", "file-03.wav"} << 1
            << QStringList{"01 - Band - Title One.flac", "02 - Band - Title Two.flac",
                           "03 - Band - Title Three.flac"}
            << none << none;
        // Only the first FILE line is ambiguous, so only it is named, with its two candidates.
        // file-02.wav has found its file and appears in neither list. The candidates are sorted,
        // and the blank before "(Live)" sorts ahead of the dot of ".flac".
        QTest::newRow("one track a file, two fit")
            << QStringList{"01 - Title One.flac", "01 - Title One (Live).flac",
                           "02 - Title Two.flac"}
            << "x.cue" << QStringList{"file-01.wav", "file-02.wav"} << 1 << none
            << QStringList{"file-01.wav"}
            << QStringList{"01 - Title One (Live).flac", "01 - Title One.flac"};
        QTest::newRow("one file, two unrelated")
            << QStringList{"a.flac", "b.flac"} << "x.cue" << QStringList{"CD.wav"} << 1 << none
            << QStringList{"CD.wav"} << QStringList{"a.flac", "b.flac"};
        // With no audio in the folder there is nothing to suggest, so candidates is empty and the
        // message must end after its first line.
        QTest::newRow("nothing at all")
            << QStringList{"notes.txt"} << "x.cue" << QStringList{"CD.wav"} << 1 << none
            << QStringList{"CD.wav"} << none;
    }
    void audioOfTheSheet()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, sheetName);
        QFETCH(QStringList, fileLines);
        QFETCH(int, perFile);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, candidates);
        const QString dir = QStringLiteral("album/");
        // Names ending in .txt get plain text and all others real audio of one second, so the
        // files are what their extensions promise.
        for (const QString &file : std::as_const(files)) {
            if (file.endsWith(QLatin1String(".txt")))
                QVERIFY(write(dir + file, "not audio").size() > 0);
            else
                QVERIFY2(audioAt(dir + file, 1), qPrintable(file));
        }
        const QString sheet = write(dir + sheetName, sheetOf(fileLines, perFile));
        const CliResult r = runCli({QStringLiteral("-PRINT"), sheet});
        // An empty chosen list marks a refusal. A success returns after comparing the inputs, so
        // everything below concerns refused sheets alone.
        if (!chosen.isEmpty()) {
            QVERIFY2(r.code == 0, qPrintable(r.err));
            // One path for each track is expected, in track order. With two tracks a file the same
            // path stands twice in a row, as in Side1, Side1, Side2, Side2.
            QStringList expected;
            for (const QString &file : std::as_const(chosen))
                expected << path(dir + file);
            QCOMPARE(printedInputs(r.out), expected);
            return;
        }
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        // The message gives the files looked for with their full path in the sheet's folder, but
        // the candidates by bare name, so only the missing names are extended. QFETCH made local
        // copies, which may be changed here.
        for (QString &line : missing)
            line = path(dir + line);
        QString message = QStringLiteral("kelvarn-cli: The audio file of the CUE sheet was not "
                                         "found: \"") +
                          missing.join(QStringLiteral("\", \"")) + QLatin1Char('"');
        if (!candidates.isEmpty())
            message += QStringLiteral("\nFiles that could be meant: \"") +
                       candidates.join(QStringLiteral("\", \"")) + QLatin1Char('"');
        // The whole error output is compared after trimming, so a further warning or a second
        // message fails the test too.
        QCOMPARE(r.err.trimmed(), message);
    }

    // One of the cases converted for real: each track cut from the file it was matched with.
    void resolvedAudioConverts()
    {
        const QStringList names{"01 - Band - Title One.flac", "02 - Band - Title Two.flac",
                                "03 - Band - Title Three.flac"};
        // The lengths lie half a second apart, far more than the tolerance of one frame (about
        // 0.026 s). A track cut from the wrong file would therefore show in its playing time.
        const QList<double> seconds{1, 1.5, 2};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(flacAt(QStringLiteral("album/") + names[i], seconds[i]));
        const QString sheet = write(QStringLiteral("album/x.cue"),
                                    sheetOf({"file-01.wav", "file-02.wav", "file-03.wav"}, 1));
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList mp3{"01. Title One.mp3", "02. Title Two.mp3", "03. Title Three.mp3"};
        QCOMPARE(outputs(), mp3 + QStringList{"Album.m3u"});
        for (int i = 0; i < mp3.size(); ++i) {
            const double s = decodedSeconds(path(QStringLiteral("out/") + mp3[i]));
            QVERIFY2(qAbs(s - seconds[i]) <= MP3Frame, qPrintable(QString::number(s)));
        }
    }

    // A sheet in the image's CUESHEET comment converts as the same sheet beside the image
    // does: the same files, bytes for bytes (tags and the folder's cover included), and the
    // same playlist. A text file named cover.jpg is passed over for folder.png.
    void embeddedSheetAsTheSheetFile()
    {
        // The FILE line names a path that exists in neither folder, so both runs also have to find
        // the image themselves. Track 2 has its own performer, which shows that data of single
        // tracks survives the way through the comment.
        const QByteArray sheet = "PERFORMER \"Band\"\r\nTITLE \"Inside\"\r\nREM DATE 1999\r\n"
                                 "FILE \"C:\\rip\\image.wav\" WAVE\r\n"
                                 "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                                 "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                                 "    TITLE \"Two\"\r\n    PERFORMER \"Guest\"\r\n"
                                 "    INDEX 00 00:01:50\r\n    INDEX 01 00:02:00\r\n";
        // Both folders get the same audio and pictures. Afterwards they differ only in where the
        // sheet is, a file in one and a comment in the other, so any difference in the outputs
        // comes from that.
        for (const QString &dir : {QStringLiteral("file/"), QStringLiteral("inside/")}) {
            QVERIFY(flacAt(dir + QStringLiteral("image.flac"), 3));
            QVERIFY(write(dir + QStringLiteral("cover.jpg"), "not a picture").size() > 0);
            QVERIFY(TestSupport::makePicture(path(dir + QStringLiteral("folder.png"))));
        }
        const QString asFile = write(QStringLiteral("file/image.cue"), sheet);
        const QString image = path(QStringLiteral("inside/image.flac"));
        QVERIFY(TestSupport::setRawFlacMetadata(image, {"CUESHEET=" + sheet}));

        const CliResult a = runCli({QStringLiteral("-OUTDIR=outA"), asFile});
        QVERIFY2(a.code == 0, qPrintable(a.err));
        const CliResult b =
            runCli({QStringLiteral("-OUTDIR=outB"), QStringLiteral("-SHEET=") + image});
        QVERIFY2(b.code == 0, qPrintable(b.err));
        const QStringList names{"01. One.mp3", "02. Two.mp3", "Inside.m3u"};
        QCOMPARE(outputs(QStringLiteral("outA")), names);
        QCOMPARE(outputs(QStringLiteral("outB")), names);
        // The first two names are the MP3 files. The playlist is left out, because it contains the
        // output folder and is compared separately below.
        for (const QString &name : names.first(2)) {
            const QByteArray mp3 = TestSupport::readAll(path(QStringLiteral("outB/") + name));
            const QByteArray mp3A = TestSupport::readAll(path(QStringLiteral("outA/") + name));
            // The same but for the source each names in its mark.
            QCOMPARE(mp3.mid(TestSupport::id3v2TagSize(mp3)),
                     mp3A.mid(TestSupport::id3v2TagSize(mp3A)));
            const auto frames = framesWithoutMark(mp3);
            const auto framesA = framesWithoutMark(mp3A);
            // The sizes are compared first, because the loop uses one index for both lists and
            // would run past the end of a shorter framesA.
            QCOMPARE(frames.size(), framesA.size());
            for (qsizetype i = 0; i < frames.size(); ++i)
                QVERIFY(frames.at(i).id == framesA.at(i).id &&
                        frames.at(i).data == framesA.at(i).data);
            // Checking one run is enough, as its frames were just found equal to those of the
            // other. An empty string means that the picture has the expected type and bytes.
            QCOMPARE(TestSupport::id3PictureProblem(
                         frames.last(), "image/png",
                         TestSupport::readAll(path(QStringLiteral("inside/folder.png")))),
                     QString());
        }
        // Equal outputs could both be wrong in the same way, so one value is checked against the
        // sheet itself: the performer of track 2 and not that of the disc.
        QCOMPARE(frameText(framesWithoutMark(
                               TestSupport::readAll(path(QStringLiteral("outB/02. Two.mp3")))),
                           "TPE1"),
                 QStringLiteral("Guest"));
        const QString listA = QString::fromUtf8(TestSupport::readAll(path("outA/Inside.m3u")));
        const QString listB = QString::fromUtf8(TestSupport::readAll(path("outB/Inside.m3u")));
        QCOMPARE(listB.count(QStringLiteral("\r\n")), 2);
        // The playlists hold full paths, which differ in the output folder. Exchanging it in a
        // copy must make them equal. The slashes keep the replacement to whole folder names.
        QCOMPARE(QString(listA).replace(QStringLiteral("/outA/"), QStringLiteral("/outB/")), listB);

        // A FLAC file without a sheet, or no file at all, is a usage error.
        const CliResult plain =
            runCli({QStringLiteral("-SHEET=") + path(QStringLiteral("file/image.flac")), "-PRINT"});
        // The folder of this image has an image.cue, but -SHEET asks for the sheet inside the file
        // and must not fall back to the one beside it.
        QCOMPARE(plain.code, 2);
        QVERIFY2(plain.err.contains(QStringLiteral("holds no CUE sheet")), qPrintable(plain.err));
        QCOMPARE(runCli({QStringLiteral("-SHEET=nowhere.flac")}).code, 2);
    }

    // The audio before track 1's INDEX 01 as track 0: its exact length, its tags, first in
    // the playlist; by the switch or the settings file, off by default.
    void hiddenTrack()
    {
        QVERIFY(flacAt(QStringLiteral("htoa/image.flac"), 4));
        // An empty cover.jpg is no picture, so Front.jpeg has to be used in its place. The check
        // concerns the path that write returns, which is not empty although the file is.
        QVERIFY(!write(QStringLiteral("htoa/cover.jpg"), QByteArray()).isEmpty());
        QVERIFY(TestSupport::makePicture(path(QStringLiteral("htoa/Front.jpeg"))));
        const QString sheet =
            write(QStringLiteral("htoa/image.cue"),
                  "PERFORMER \"Band\"\r\nTITLE \"Secret\"\r\nFILE \"image.flac\" WAVE\r\n"
                  "TRACK 01 AUDIO\r\n  TITLE \"One\"\r\n  INDEX 00 00:00:00\r\n"
                  "  INDEX 01 00:01:00\r\nTRACK 02 AUDIO\r\n  TITLE \"Two\"\r\n"
                  "  INDEX 01 00:02:00\r\n");
        // WAV output allows exact sample counts, while the MP3 checks elsewhere need a tolerance
        // of one frame.
        QVERIFY(write(QStringLiteral("wav.ini"), "[AUDIO]\r\nOutputFormat=wav\r\n").size() > 0);
        const CliResult wav =
            runCli({QStringLiteral("-PROFILE=") + path(QStringLiteral("wav.ini")),
                    QStringLiteral("-HIDDENTRACK=1"), QStringLiteral("-OUTDIR=wav"), sheet});
        QVERIFY2(wav.code == 0, qPrintable(wav.err));
        QCOMPARE(outputs(QStringLiteral("wav")),
                 (QStringList{"00. Hidden track.wav", "01. One.wav", "02. Two.wav", "Secret.m3u"}));
        // INDEX 01 of track 1 is at 1 s and that of track 2 at 2 s, in an image of 4 s. That makes
        // 1 s hidden, 1 s for track 1 and 2 s for track 2: 44100, 44100 and 88200 samples.
        QCOMPARE(decodedSamples(path(QStringLiteral("wav/00. Hidden track.wav"))), 44100);
        QCOMPARE(decodedSamples(path(QStringLiteral("wav/01. One.wav"))), 44100);
        QCOMPARE(decodedSamples(path(QStringLiteral("wav/02. Two.wav"))), 88200);

        const CliResult mp3 =
            runCli({sheet, QStringLiteral("-HIDDENTRACK=1"), QStringLiteral("-OUTDIR=out")});
        QVERIFY2(mp3.code == 0, qPrintable(mp3.err));
        const auto frames = framesWithoutMark(
            TestSupport::readAll(path(QStringLiteral("out/00. Hidden track.mp3"))));
        // The hidden track gets number 0, and the total still counts the two tracks of the sheet
        // and not three.
        QCOMPARE(frameText(frames, "TRCK"), QStringLiteral("0/2"));
        QCOMPARE(frameText(frames, "TIT2"), QStringLiteral("Hidden track"));
        QCOMPARE(frameText(frames, "TPE1"), QStringLiteral("Band"));
        QCOMPARE(frameText(frames, "TALB"), QStringLiteral("Secret"));
        QCOMPARE(TestSupport::id3PictureProblem(
                     frames.last(), "image/jpeg",
                     TestSupport::readAll(path(QStringLiteral("htoa/Front.jpeg")))),
                 QString());
        const QStringList playlist =
            QString::fromUtf8(TestSupport::readAll(path(QStringLiteral("out/Secret.m3u"))))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(playlist.size(), 3);
        QCOMPARE(playlist.first(), path(QStringLiteral("out/00. Hidden track.mp3")));

        // This must run before Kelvarn.ini is written, as it shows the default: two tracks give
        // two commands.
        QCOMPARE(printedInputs(runCli({QStringLiteral("-PRINT"), sheet}).out).size(), 2);
        QVERIFY(write(QStringLiteral("bin/Kelvarn.ini"), "[MAIN]\r\nCueHiddenTrack=1\r\n").size() >
                0);
        // The settings file beside the program now turns the hidden track on without any switch,
        // which adds a third command.
        QCOMPARE(printedInputs(runCli({QStringLiteral("-PRINT"), sheet}).out).size(), 3);
        // The settings file still says 1, so getting two commands shows that the switch on the
        // command line wins over it.
        QCOMPARE(
            printedInputs(
                runCli({QStringLiteral("-PRINT"), sheet, QStringLiteral("-HIDDENTRACK=0")}).out)
                .size(),
            2);
    }

    // The titles end up in file names, in the playlist's name and in the tags, so a wrong reading
    // of the bytes shows in all three places. The letter Ё lies outside the main block of Cyrillic
    // letters in windows-1251 and is easily lost by a shifted table.
    void sheetEncoding()
    {
        QVERIFY(flacAt(QStringLiteral("ru/image.flac"), 4));
        const QString title = QString::fromUtf8("Ёлка");
        const QByteArray sheet = TestSupport::toCp1251(QString::fromUtf8(
            "TITLE \"Альбом\"\r\nFILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\n"
            "TITLE \"Ёлка\"\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\nTITLE \"Ёж\"\r\n"
            "INDEX 01 00:02:00\r\n"));
        const QString cue = write(QStringLiteral("ru/sheet.cue"), sheet);
        const CliResult r = runCli(
            {cue, QStringLiteral("-CUECHARSET=windows-1251"), QStringLiteral("-OUTDIR=out")});
        QCOMPARE(r.code, 0);
        QCOMPARE(outputs(),
                 (QStringList{QString::fromUtf8("01. Ёлка.mp3"), QString::fromUtf8("02. Ёж.mp3"),
                              QString::fromUtf8("Альбом.m3u")}));
        const auto frames = framesWithoutMark(TestSupport::readAll(
            path(QStringLiteral("out/01. ") + title + QStringLiteral(".mp3"))));
        QCOMPARE(frameText(frames, "TIT2"), title);

        // Another choice reads the same bytes otherwise; an unknown name is a usage error.
        const CliResult koi =
            runCli({QStringLiteral("-CUECHARSET=KOI8-R"), QStringLiteral("-CUEDUMP=koi.txt"), cue});
        QCOMPARE(koi.code, 0);
        // The wrong encoding is no error, since KOI8-R gives some character for these bytes as
        // well. The exit code stays 0 and only the letters differ.
        QVERIFY(!QString::fromUtf8(TestSupport::readAll(path("koi.txt"))).contains(title));
        const CliResult bad = runCli({QStringLiteral("-CUECHARSET=klingon"), cue});
        QCOMPARE(bad.code, 2);
        // The message must repeat the whole argument, so that the user sees which switch was
        // refused.
        QVERIFY2(bad.err.contains(QStringLiteral("-CUECHARSET=klingon")), qPrintable(bad.err));
    }

    // The GBK sheet that no detector names reads as GB18030.
    void corpusGbkSheet()
    {
        KELVARN_REQUIRE_CORPUS();
        // The sheet is read where it lies, outside the work folder, but the dump has a relative
        // name and is written into the work folder.
        const QString sheet =
            TestSupport::corpusDir() + QString::fromUtf8("/cue/atldotnet/歌声伴随你 - 第24集.cue");
        const CliResult r = runCli({QStringLiteral("-CUEDUMP=gbk.txt"), sheet});
        QCOMPARE(r.code, 0);
        const QString dump = QString::fromUtf8(TestSupport::readAll(path("gbk.txt")));
        // The line end in front of TITLE ties the match to an unindented line, the title of the
        // disc. The titles of tracks are indented by two spaces, as the last check of this test
        // expects.
        QVERIFY2(dump.contains(QString::fromUtf8("\r\nTITLE: 第24集\r\n")), qPrintable(dump));
        QVERIFY(dump.contains(QString::fromUtf8("PERFORMER: 歌声伴随你\r\n")));
        QVERIFY(dump.contains(QString::fromUtf8("  TITLE: 音轨序号01\r\n")));
    }

    // Pregaps appended give back the whole image; dropped, today's cut. INDEX 02 and TABs
    // do not move a track's start.
    void trackBoundaries_data()
    {
        QTest::addColumn<QString>("pregap");
        QTest::addColumn<QList<double>>("seconds");
        QTest::newRow("APPEND") << "-PREGAP=APPEND" << QList<double>{2, 2, 2};
        // When dropped, tracks 1 and 2 end at the INDEX 00 of the next one, at 1 + 50/75 s and 3 +
        // 50/75 s, so each is 1/3 s shorter than 2 s. Track 3 has no follower and keeps its 2 s.
        // The value is in small letters here to show that case does not matter.
        QTest::newRow("DROP") << "-PREGAP=drop" << QList<double>{1 + 2 / 3.0, 1 + 2 / 3.0, 2};
    }
    void trackBoundaries()
    {
        QFETCH(QString, pregap);
        QFETCH(QList<double>, seconds);
        QVERIFY(flacAt(QStringLiteral("gap/image.flac"), 6));
        // The separators are mixed on purpose: single TABs, several blanks, and a blank followed
        // by a TAB. Taking INDEX 02 for the start would move track 1 to 1 s and track 2 to 3 s,
        // and the lengths below would not fit.
        const QString sheet =
            write(QStringLiteral("gap/image.cue"),
                  "FILE \"image.flac\" WAVE\r\n"
                  "TRACK 01 AUDIO\r\n\tTITLE \"One\"\r\n\tINDEX\t01\t00:00:00\r\n"
                  "\tINDEX\t02\t00:01:00\r\n"
                  "TRACK 02 AUDIO\r\n\tTITLE \"Two\"\r\n\tINDEX\t00\t00:01:50\r\n"
                  "\tINDEX\t01\t00:02:00\r\n\tINDEX 02   00:03:00\r\n"
                  "TRACK 03 AUDIO\r\n\tTITLE \"Three\"\r\n\tINDEX 00 \t00:03:50\r\n"
                  "\tINDEX  01\t00:04:00\r\n");
        const CliResult r = runCli({pregap, QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(r.code, 0);
        double sum = 0;
        const QStringList names{"01. One.mp3", "02. Two.mp3", "03. Three.mp3"};
        for (int i = 0; i < 3; ++i) {
            const double s = decodedSeconds(path(QStringLiteral("out/") + names[i]));
            QVERIFY2(qAbs(s - seconds[i]) <= MP3Frame, qPrintable(QString::number(s)));
            sum += s;
        }
        double expected = 0;
        for (double s : std::as_const(seconds))
            expected += s;
        // Each of the three tracks may be off by one frame, so their sum gets three. The expected
        // total is 6 s with the pregaps and 5.33 s without.
        QVERIFY2(qAbs(sum - expected) <= 3 * MP3Frame, qPrintable(QString::number(sum)));
    }

    // Each row has a known switch with a value it does not take. The empty encoding is among them:
    // a switch with nothing after the equals sign is refused and not treated as absent.
    void usageErrors_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::newRow("pregap") << "-PREGAP=KEEP";
        QTest::newRow("tag switch") << "-TAGCOVER=yes";
        QTest::newRow("empty encoding") << "-CUECHARSET=";
        QTest::newRow("hidden track") << "-HIDDENTRACK=yes";
    }
    void usageErrors()
    {
        QFETCH(QString, arg);
        const CliResult r = runCli({arg});
        QCOMPARE(r.code, 2);
        // No input is given either, so the exit code alone would not tell what was wrong. Finding
        // the argument in the message shows that its value was the reason.
        QVERIFY2(r.err.contains(arg), qPrintable(r.err));
    }

    // A FLAC with the fuller comments and its own picture, and one beside a cover file.
    void fullerTagsFromFiles()
    {
        const QString flac = path(QStringLiteral("in/full.flac"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("in"))));
        QVERIFY(TestSupport::makeFlac(flac, 1));
        QVERIFY(TestSupport::makePicture(path(QStringLiteral("own.png"))));
        const QByteArray own = TestSupport::readAll(path(QStringLiteral("own.png")));
        // The byte F6 is ö in Latin-1 and is not valid UTF-8 here, so the raw comment must be read
        // in the older encoding. TITLE comes twice, first empty and then "Later", to see which one
        // counts. The picture is taken from own.png, which lies outside the folder of the FLAC and
        // so can't be found as a cover file.
        QVERIFY(TestSupport::setRawFlacMetadata(
            flac,
            {"ARTIST=Mot\xF6rhead", "TITLE=", "TITLE=Later", "ALBUMARTIST=Various", "DISCNUMBER=1",
             "DISCTOTAL=2", "COMPOSER=Lemmy", "ISRC=GBAYE0000351"},
            own, "image/png"));
        const QString plain = path(QStringLiteral("beside/plain.flac"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("beside"))));
        QVERIFY(TestSupport::makeFlac(plain, 1, {QStringLiteral("ARTIST=Plain")}));
        QVERIFY(TestSupport::makePicture(path(QStringLiteral("beside/Folder.JPG")), "green"));
        const QByteArray folderJpg =
            TestSupport::readAll(path(QStringLiteral("beside/Folder.JPG")));

        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), flac, plain});
        QCOMPARE(r.code, 0);
        const auto full = framesWithoutMark(TestSupport::readAll(path("out/full.mp3")));
        QCOMPARE(frameIds(full),
                 (FileFrames + QStringList{"TPE2", "TPOS", "TCOM", "TSRC", "APIC"}));
        QCOMPARE(frameText(full, "TPE1"), QString::fromUtf8("Motörhead"));
        // The first TITLE wins even though it is empty. The frame must exist with empty text: a
        // missing frame would give "<no frame>", and taking the second comment would give "Later".
        QCOMPARE(frameText(full, "TIT2"), QString());
        QCOMPARE(frameText(full, "TPE2"), QStringLiteral("Various"));
        QCOMPARE(frameText(full, "TPOS"), QStringLiteral("1/2"));
        QCOMPARE(frameText(full, "TCOM"), QStringLiteral("Lemmy"));
        QCOMPARE(frameText(full, "TSRC"), QStringLiteral("GBAYE0000351"));
        QCOMPARE(TestSupport::id3PictureProblem(full.last(), "image/png", own), QString());

        const auto withFile = framesWithoutMark(TestSupport::readAll(path("out/plain.mp3")));
        // No picture was put into this file, so the APIC frame has to come from Folder.JPG, whose
        // name also tests other letter case. None of the other optional frames may appear, as
        // there are no comments for them.
        QCOMPARE(frameIds(withFile), (FileFrames + QStringList{"APIC"}));
        QCOMPARE(TestSupport::id3PictureProblem(withFile.last(), "image/jpeg", folderJpg),
                 QString());

        // Switched off, a frame is left out and the others stay.
        const CliResult off =
            runCli({QStringLiteral("-TAGCOVER=0"), QStringLiteral("-TAGISRC=0"),
                    QStringLiteral("-OVERWRITE=1"), QStringLiteral("-OUTDIR=out"), flac});
        QCOMPARE(off.code, 0);
        QCOMPARE(frameIds(framesWithoutMark(TestSupport::readAll(path("out/full.mp3")))),
                 (FileFrames + QStringList{"TPE2", "TPOS", "TCOM"}));
    }

    // Every track of an image gets the image's cover, the sheet's disc number, the disc
    // performer as album artist (the tracks have their own) and its ISRC.
    void fullerTagsFromSheet()
    {
        QVERIFY(flacAt(QStringLiteral("img/image.flac"), 4));
        QVERIFY(TestSupport::makePicture(path(QStringLiteral("img/cover.jpg"))));
        const QByteArray cover = TestSupport::readAll(path(QStringLiteral("img/cover.jpg")));
        const QString sheet =
            write(QStringLiteral("img/image.cue"),
                  "REM DISCNUMBER 2\r\nREM TOTALDISCS 2\r\nPERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
                  "FILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\n  TITLE \"A\"\r\n"
                  "  PERFORMER \"Guest\"\r\n  ISRC USRC17607839\r\n  INDEX 01 00:00:00\r\n"
                  "TRACK 02 AUDIO\r\n  TITLE \"B\"\r\n  INDEX 01 00:02:00\r\n");
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(r.code, 0);
        const auto a = framesWithoutMark(TestSupport::readAll(path("out/01. A.mp3")));
        const auto b = framesWithoutMark(TestSupport::readAll(path("out/02. B.mp3")));
        // The two tracks differ by TSRC, because only track 1 has an ISRC line. Track 2 must not
        // inherit it, but gets TPE2, TPOS and the cover like track 1.
        QCOMPARE(frameIds(a), (CueFrames + QStringList{"TPE2", "TPOS", "TSRC", "APIC"}));
        QCOMPARE(frameIds(b), (CueFrames + QStringList{"TPE2", "TPOS", "APIC"}));
        QCOMPARE(frameText(a, "TPE1"), QStringLiteral("Guest"));
        // Track 1 names its own performer, so "Guest" is the artist and the performer of the disc
        // moves to the album artist. Track 2 has TPE2 too, although its own performer is not given
        // in the sheet.
        QCOMPARE(frameText(a, "TPE2"), QStringLiteral("Band"));
        QCOMPARE(frameText(b, "TPOS"), QStringLiteral("2/2"));
        QCOMPARE(frameText(a, "TSRC"), QStringLiteral("USRC17607839"));
        QCOMPARE(TestSupport::id3PictureProblem(a.last(), "image/jpeg", cover), QString());
        QCOMPARE(TestSupport::id3PictureProblem(b.last(), "image/jpeg", cover), QString());
    }

    // Overwriting through a link to the input's own folder must not write over the input.
    void outputFolderIsTheInputsFolder()
    {
        const QString dir = path(QStringLiteral("wav"));
        QVERIFY(QDir().mkpath(dir));
        const QString wav = dir + QStringLiteral("/song.wav");
        // 24-bit samples and a title: a new file written over it could not look the same.
        QVERIFY(TestSupport::run(TestSupport::ffmpeg(),
                                 {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a",
                                  "pcm_s24le", "-metadata", "title=Original", wav}) == 0);
        // The bytes are kept before the run, so that afterwards the whole input can be compared
        // and not just its size or date.
        const QByteArray before = TestSupport::readAll(wav);
        // The link gives the same folder a second path. Comparing the two paths as text would not
        // reveal that the output would land on the input.
        QVERIFY(QFile::link(dir, path(QStringLiteral("link"))));
        // WAV inputs are taken with all media files allowed.
        QVERIFY(
            write(QStringLiteral("bin/Kelvarn.ini"), "[MAIN]\r\nAcceptAllMediaFiles=1\r\n").size() >
            0);
        // The output has to be WAV as well, or its name would end differently and never meet that
        // of the input.
        QVERIFY(write(QStringLiteral("wav.ini"), "[AUDIO]\r\nOutputFormat=wav\r\n").size() > 0);
        const CliResult r =
            runCli({QStringLiteral("-PROFILE=") + path(QStringLiteral("wav.ini")),
                    QStringLiteral("-OVERWRITE=1"),
                    QStringLiteral("-OUTDIR=") + path(QStringLiteral("link")), wav});
        QCOMPARE(r.code, 0);
        QCOMPARE(TestSupport::readAll(wav), before);
        QVERIFY2(r.out.contains(QStringLiteral("OK - Overwritten")), qPrintable(r.out));
        // The result goes to the next free name, song_001.wav, although overwriting is on and the
        // report says "Overwritten". The size check rules out a file that holds little more than a
        // header.
        QVERIFY(QFileInfo(dir + QStringLiteral("/song_001.wav")).size() > 1000);
    }

    // -TAGALL=0 leaves a field outside the usual frames out; on, it is a TXXX frame. The
    // cover's size needs a number.
    void allTagsSwitch()
    {
        const QString flac = path(QStringLiteral("all/in.flac"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("all"))));
        QVERIFY(TestSupport::makeFlac(flac, 1,
                                      {QStringLiteral("ARTIST=A"), QStringLiteral("LABEL=Lbl"),
                                       QStringLiteral("DATE=2020-12-31")}));
        const QString mp3 = path(QStringLiteral("all/in.mp3"));
        // Without -OUTDIR the output is written beside the input, so it is read from all/in.mp3.
        QCOMPARE(runCli({QStringLiteral("-TAGALL=0"), flac}).code, 0);
        auto frames = framesWithoutMark(TestSupport::readAll(mp3));
        // LABEL is the field that depends on the switch, and TPUB is the frame looked for. The
        // date frames must be there all the same.
        QVERIFY(!frameIds(frames).contains(QStringLiteral("TPUB")));
        QCOMPARE(frameText(frames, "TYER"), QStringLiteral("2020"));
        // The date is split over two frames: 2020-12-31 gives the year 2020 and then day and month
        // as 3112.
        QCOMPARE(frameText(frames, "TDAT"), QStringLiteral("3112"));
        // -TAGALL is not given this time, so finding TPUB below also shows that it is on by
        // default. Overwriting is needed to replace the output of the first run.
        QCOMPARE(
            runCli({QStringLiteral("-OVERWRITE=1"), QStringLiteral("-COVERSIZE=300"), flac}).code,
            0);
        frames = framesWithoutMark(TestSupport::readAll(mp3));
        QCOMPARE(frameText(frames, "TPUB"), QStringLiteral("Lbl"));
        // A word and a negative number are both refused as a cover size. As in usageErrors, the
        // message has to repeat the argument.
        for (const char *bad : {"-TAGALL=yes", "-COVERSIZE=-1", "-COVERSIZE=big"}) {
            const CliResult r = runCli({QLatin1String(bad)});
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains(QLatin1String(bad)), qPrintable(r.err));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, which is why the generated moc code must be included after it.
QTEST_GUILESS_MAIN(TestCliImages)
#include "tst_cliimages.moc"
