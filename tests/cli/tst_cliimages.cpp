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
#include <QTemporaryDir>
#include <QTest>

namespace {

// One MP3 frame of 1152 samples at 44.1 kHz, in seconds.
constexpr double MP3Frame = 1152.0 / 44100.0;

const QStringList FileFrames{"TPE1", "TALB", "TIT2", "TCON", "TYER",
                             "TRCK", "COMM", "TENC", "TSSE"};
const QStringList CueFrames{"TPE1", "TALB", "TIT2", "TCON", "TYER",
                            "TRCK", "COMM", "TEXT", "TENC", "TSSE"};

// A sheet of three tracks over a 6-second image: pregaps of 1/3 s before tracks 2 and 3.
QByteArray threeTracks(const QByteArray &fileLine)
{
    return "PERFORMER \"Band\"\r\nTITLE \"Live\"\r\n" + fileLine +
           "\r\n"
           "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:01:50\r\n"
           "    INDEX 01 00:02:00\r\n"
           "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 00 00:03:50\r\n"
           "    INDEX 01 00:04:00\r\n";
}

QStringList frameIds(const QList<TestSupport::Id3Frame> &frames)
{
    QStringList ids;
    for (const auto &f : frames)
        ids << f.id;
    return ids;
}

// The text of the first frame `id`, checked for encoding 1, mark and terminator.
QString frameText(const QList<TestSupport::Id3Frame> &frames, const char *id)
{
    for (const auto &f : frames)
        if (f.id == QLatin1String(id))
            return TestSupport::id3FrameText(f);
    return QStringLiteral("<no frame>");
}

} // namespace

class TestCliImages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_bin;

    QString path(const QString &name) const { return m_work->filePath(name); }

    CliResult runCli(const QStringList &args) { return RunCli(m_bin, m_work->path(), args); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        return TestSupport::writeAll(file, bytes) ? file : QString();
    }

    // A generated FLAC at `name` below the work folder, its folder made first.
    bool flacAt(const QString &name, double seconds)
    {
        return QDir().mkpath(QFileInfo(path(name)).path()) &&
               TestSupport::makeFlac(path(name), seconds);
    }

    // Playing time of an output, by decoding it (LAME's gapless header honoured).
    static double decodedSeconds(const QString &file)
    {
        QByteArray pcm;
        if (TestSupport::run(
                TestSupport::ffmpeg(),
                {"-v", "error", "-i", file, "-f", "s16le", "-ac", "1", "-ar", "44100", "-"},
                &pcm) != 0)
            return -1;
        return pcm.size() / 2 / 44100.0;
    }

    QStringList outputs() const
    {
        return QDir(path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    }

private Q_SLOTS:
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
        QVERIFY2(dump.contains(QStringLiteral("FILE: ") + flac + QStringLiteral("\r\n")),
                 qPrintable(dump));
        QCOMPARE(dump.count(QStringLiteral("  FILE: ") + flac), 3);

        const CliResult run = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(run.code, 0);
        QCOMPARE(outputs(),
                 (QStringList{"01. One.mp3", "02. Two.mp3", "03. Three.mp3", "Live.m3u"}));
    }

    // The audio is nowhere: one error naming the file looked for, no job, exit 1.
    void missingAudioStopsTheRun()
    {
        const QString sheet =
            write(QStringLiteral("rip/album.cue"), threeTracks("FILE \"gone.wav\" WAVE"));
        QVERIFY(TestSupport::writeAll(path(QStringLiteral("rip/notes.txt")), "no audio here"));
        const CliResult r = runCli({QStringLiteral("-OUTDIR=out"), sheet});
        QCOMPARE(r.code, 1);
        const QString looked = path(QStringLiteral("rip/gone.wav"));
        QVERIFY2(r.err.contains(
                     QStringLiteral("The audio file of the CUE sheet was not found: \"") + looked),
                 qPrintable(r.err));
        QCOMPARE(r.err.count(QStringLiteral("not found")), 1);
        QVERIFY2(!r.err.contains(QStringLiteral("ExitCode")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(outputs().isEmpty());
    }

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
        const auto frames = TestSupport::id3v2Frames(TestSupport::readAll(
            path(QStringLiteral("out/01. ") + title + QStringLiteral(".mp3"))));
        QCOMPARE(frameText(frames, "TIT2"), title);

        // Another choice reads the same bytes otherwise; an unknown name is a usage error.
        const CliResult koi =
            runCli({QStringLiteral("-CUECHARSET=KOI8-R"), QStringLiteral("-CUEDUMP=koi.txt"), cue});
        QCOMPARE(koi.code, 0);
        QVERIFY(!QString::fromUtf8(TestSupport::readAll(path("koi.txt"))).contains(title));
        const CliResult bad = runCli({QStringLiteral("-CUECHARSET=klingon"), cue});
        QCOMPARE(bad.code, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("-CUECHARSET=klingon")), qPrintable(bad.err));
    }

    // The GBK sheet that no detector names reads as GB18030.
    void corpusGbkSheet()
    {
        KELVARN_REQUIRE_CORPUS();
        const QString sheet =
            TestSupport::corpusDir() + QString::fromUtf8("/cue/atldotnet/歌声伴随你 - 第24集.cue");
        const CliResult r = runCli({QStringLiteral("-CUEDUMP=gbk.txt"), sheet});
        QCOMPARE(r.code, 0);
        const QString dump = QString::fromUtf8(TestSupport::readAll(path("gbk.txt")));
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
        QTest::newRow("DROP") << "-PREGAP=drop" << QList<double>{1 + 2 / 3.0, 1 + 2 / 3.0, 2};
    }
    void trackBoundaries()
    {
        QFETCH(QString, pregap);
        QFETCH(QList<double>, seconds);
        QVERIFY(flacAt(QStringLiteral("gap/image.flac"), 6));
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
        QVERIFY2(qAbs(sum - expected) <= 3 * MP3Frame, qPrintable(QString::number(sum)));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::newRow("pregap") << "-PREGAP=KEEP";
        QTest::newRow("tag switch") << "-TAGCOVER=yes";
        QTest::newRow("empty encoding") << "-CUECHARSET=";
    }
    void usageErrors()
    {
        QFETCH(QString, arg);
        const CliResult r = runCli({arg});
        QCOMPARE(r.code, 2);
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
        const auto full = TestSupport::id3v2Frames(TestSupport::readAll(path("out/full.mp3")));
        QCOMPARE(frameIds(full),
                 (FileFrames + QStringList{"TPE2", "TPOS", "TCOM", "TSRC", "APIC"}));
        QCOMPARE(frameText(full, "TPE1"), QString::fromUtf8("Motörhead"));
        QCOMPARE(frameText(full, "TIT2"), QString());
        QCOMPARE(frameText(full, "TPE2"), QStringLiteral("Various"));
        QCOMPARE(frameText(full, "TPOS"), QStringLiteral("1/2"));
        QCOMPARE(frameText(full, "TCOM"), QStringLiteral("Lemmy"));
        QCOMPARE(frameText(full, "TSRC"), QStringLiteral("GBAYE0000351"));
        QCOMPARE(TestSupport::id3PictureProblem(full.last(), "image/png", own), QString());

        const auto withFile = TestSupport::id3v2Frames(TestSupport::readAll(path("out/plain.mp3")));
        QCOMPARE(frameIds(withFile), (FileFrames + QStringList{"APIC"}));
        QCOMPARE(TestSupport::id3PictureProblem(withFile.last(), "image/jpeg", folderJpg),
                 QString());

        // Switched off, a frame is left out and the others stay.
        const CliResult off =
            runCli({QStringLiteral("-TAGCOVER=0"), QStringLiteral("-TAGISRC=0"),
                    QStringLiteral("-OVERWRITE=1"), QStringLiteral("-OUTDIR=out"), flac});
        QCOMPARE(off.code, 0);
        QCOMPARE(frameIds(TestSupport::id3v2Frames(TestSupport::readAll(path("out/full.mp3")))),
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
        const auto a = TestSupport::id3v2Frames(TestSupport::readAll(path("out/01. A.mp3")));
        const auto b = TestSupport::id3v2Frames(TestSupport::readAll(path("out/02. B.mp3")));
        QCOMPARE(frameIds(a), (CueFrames + QStringList{"TPE2", "TPOS", "TSRC", "APIC"}));
        QCOMPARE(frameIds(b), (CueFrames + QStringList{"TPE2", "TPOS", "APIC"}));
        QCOMPARE(frameText(a, "TPE1"), QStringLiteral("Guest"));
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
        const QByteArray before = TestSupport::readAll(wav);
        QVERIFY(QFile::link(dir, path(QStringLiteral("link"))));
        // WAV inputs are taken with all media files allowed.
        QVERIFY(
            write(QStringLiteral("bin/Kelvarn.ini"), "[MAIN]\r\nAcceptAllMediaFiles=1\r\n").size() >
            0);
        QVERIFY(write(QStringLiteral("wav.ini"), "[AUDIO]\r\nOutputFormat=wav\r\n").size() > 0);
        const CliResult r =
            runCli({QStringLiteral("-PROFILE=") + path(QStringLiteral("wav.ini")),
                    QStringLiteral("-OVERWRITE=1"),
                    QStringLiteral("-OUTDIR=") + path(QStringLiteral("link")), wav});
        QCOMPARE(r.code, 0);
        QCOMPARE(TestSupport::readAll(wav), before);
        QVERIFY2(r.out.contains(QStringLiteral("OK - Overwritten")), qPrintable(r.out));
        QVERIFY(QFileInfo(dir + QStringLiteral("/song_001.wav")).size() > 1000);
    }
};

QTEST_GUILESS_MAIN(TestCliImages)
#include "tst_cliimages.moc"
