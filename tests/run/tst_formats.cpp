// The output formats end to end with the real ffmpeg: every format from a file and from a CUE
// track, read back with TagLib and ffprobe; the exact lossless cut of an album image; and
// ReplayGain against independent ebur128 measurements of the same audio.
#include "DriverFixture.h"
#include "ReferenceLoudness.h"

#include "app/SettingsFile.h"
#include "cue/CUEFiles.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"

#include <QStandardPaths>
#include <QtTest>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/oggfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>

namespace {

QString ffprobe()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

// "codec=flac rate=44100 channels=2 bitrate=123456" of the first audio stream and the file.
QMap<QString, QString> probeStream(const QString &path)
{
    QByteArray out;
    TestSupport::run(ffprobe(),
                     {"-v", "error", "-select_streams", "a:0", "-show_entries",
                      "stream=codec_name,sample_rate,channels,bits_per_raw_sample:format=bit_rate",
                      "-of", "default=noprint_wrappers=1", path},
                     &out);
    QMap<QString, QString> values;
    for (const QByteArray &line : out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

// Whether the file's tag holds a front cover, in its format's own place.
bool hasFrontCover(const QString &path)
{
    const TagLib::FileRef ref(QFile::encodeName(path).constData());
    TagLib::File *file = ref.file();
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        return mpeg->ID3v2Tag() && !mpeg->ID3v2Tag()->frameListMap()["APIC"].isEmpty();
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        return !flac->pictureList().isEmpty();
    if (auto *ogg = dynamic_cast<TagLib::Ogg::File *>(file)) {
        auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(ogg->tag());
        return comment && !comment->pictureList().isEmpty();
    }
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file))
        return mp4->tag()->contains("covr");
    return false;
}

// The number of a gain text ("-7.52 dB").
double gainOf(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0).toDouble();
}

// What FFmpeg's own meter measures of `args`' input: the loudness and the sample peak.
Loudness measure(const QStringList &inputArgs)
{
    const auto r = TestSupport::referenceLoudness(inputArgs);
    return r ? Loudness{r->integratedLufs, r->samplePeakDbfs} : Loudness{99, 99};
}

// The peak text is the one of this peak, as the reference prints it (to 0.1 dB).
bool samePeak(const QString &text, double dbfs)
{
    const auto p = PeakDbfsFromText(text);
    return p && std::abs(*p - dbfs) <= 0.06;
}

bool run(const QStringList &args)
{
    return TestSupport::run(TestSupport::ffmpeg(), QStringList{"-v", "error", "-y"} + args) == 0;
}

// The PCM of a file as signed 32-bit samples (16-bit sources shifted up, as FFmpeg does).
QByteArray pcm(const QString &path)
{
    QByteArray out;
    QProcess p;
    p.start(TestSupport::ffmpeg(), {"-v", "error", "-i", path, "-f", "s32le", "-"});
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// A sheet of `tracks` ("01 Title mm:ss:ff [pregap mm:ss:ff]") for album.flac.
QByteArray sheet(const QStringList &tracks)
{
    QByteArray s = "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\nREM GENRE Jazz\r\nREM DATE 2001\r\n"
                   "FILE \"album.flac\" WAVE\r\n";
    for (const QString &t : tracks) {
        const QStringList p = t.split(QLatin1Char(' '));
        s += "  TRACK " + p.at(0).toLatin1() + " AUDIO\r\n    TITLE \"" + p.at(1).toLatin1() +
             "\"\r\n    ISRC USRC1760783" + p.at(0).right(1).toLatin1() + "\r\n";
        if (p.size() > 3)
            s += "    INDEX 00 " + p.at(3).toLatin1() + "\r\n";
        s += "    INDEX 01 " + p.at(2).toLatin1() + "\r\n";
    }
    return s;
}

void openSheet(DriverFixture &fx, const QString &path)
{
    fx.openSheet(path);
    fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
}

} // namespace

class TestFormats : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        if (ffprobe().isEmpty())
            QSKIP("ffprobe is not installed");
        QVERIFY(m_tmp.isValid());
    }

    void formatsAndInputKinds_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("cue");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("minKbits"); // the bitrate class
        QTest::addColumn<int>("maxKbits");
        for (const bool cue : {false, true}) {
            const char *kind = cue ? "CUE track" : "file";
            QTest::addRow("MP3, %s", kind) << "MP3" << cue << "mp3"
                                           << "44100" << 32 << 320;
            QTest::addRow("FLAC, %s", kind) << "FLAC" << cue << "flac"
                                            << "44100" << 100 << 1411;
            QTest::addRow("Opus, %s", kind) << "Opus" << cue << "opus"
                                            << "48000" << 40 << 300;
            QTest::addRow("AAC, %s", kind) << "AAC" << cue << "aac"
                                           << "44100" << 64 << 320;
            QTest::addRow("Ogg Vorbis, %s", kind) << "Ogg Vorbis" << cue << "vorbis"
                                                  << "44100" << 40 << 400;
            QTest::addRow("WAV, %s", kind) << "WAV" << cue << "pcm_s16le"
                                           << "44100" << 1411 << 1412;
        }
    }

    // Every tag of the same data in each format's own form, the cover included; the stream
    // is what the format promises.
    void formatsAndInputKinds()
    {
        QFETCH(QString, format);
        QFETCH(bool, cue);
        QFETCH(QString, codec);
        QFETCH(QString, rate);
        QFETCH(int, minKbits);
        QFETCH(int, maxKbits);
        const QString dir =
            m_tmp.filePath(format + (cue ? QStringLiteral("-cue") : QStringLiteral("-file")));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(TestSupport::makePicture(dir + QStringLiteral("/cover.jpg")));
        DriverFixture fx;
        fx.request.settings.OutputFormat = OutputFormatIndex(format);
        fx.request.settings.ReplayGain = 1;
        const QString image =
            dir + (cue ? QStringLiteral("/album.flac") : QStringLiteral("/in.flac"));
        QVERIFY(run({"-f",        "lavfi",
                     "-i",        "anoisesrc=d=6:c=pink:a=0.3:r=44100",
                     "-ac",       "2",
                     "-metadata", "TITLE=Song",
                     "-metadata", "ARTIST=Singer",
                     "-metadata", "ALBUM=Record",
                     "-metadata", "TRACKNUMBER=2",
                     "-metadata", "ALBUMARTIST=Various",
                     "-metadata", "DISCNUMBER=1",
                     "-metadata", "DISCTOTAL=2",
                     "-metadata", "COMPOSER=Maker",
                     "-metadata", "ISRC=USRC17607832",
                     "-metadata", "DATE=2001",
                     "-metadata", "GENRE=Jazz",
                     "-c:a",      "flac",
                     image}));
        QString output;
        if (cue) {
            const QString path = dir + QStringLiteral("/album.cue");
            QVERIFY(TestSupport::writeAll(
                path, sheet({"01 One 00:00:00", "02 Song 00:02:13", "03 Three 00:04:00"})));
            openSheet(fx, path);
            fx.cue.setChecked(0, false);
            fx.cue.setChecked(2, false);
            output =
                dir + QStringLiteral("/02. Song.") + OutputFormatAt(OutputFormatIndex(format)).ext;
        } else {
            QVERIFY(fx.files.AddToList(image));
            // A FLAC output beside its source takes a name of its own.
            const QString name =
                format == QLatin1String("FLAC") ? QStringLiteral("in_001") : QStringLiteral("in");
            output = dir + QLatin1Char('/') + name + QLatin1Char('.') +
                     OutputFormatAt(OutputFormatIndex(format)).ext;
        }
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);
        QVERIFY2(QFileInfo::exists(output), qPrintable(output));

        const QMap<QString, QString> stream = probeStream(output);
        QCOMPARE(stream.value("codec_name"), codec);
        QCOMPARE(stream.value("sample_rate"), rate);
        QCOMPARE(stream.value("channels"), QStringLiteral("2"));
        const int kbits = stream.value("bit_rate").toInt() / 1000;
        QVERIFY2(kbits >= minKbits && kbits <= maxKbits, qPrintable(QString::number(kbits)));

        const QMap<QString, QString> tags = tagsOf(output);
        if (format == QLatin1String("WAV")) {
            // FFmpeg's own INFO chunk, as ever; no tag of ours, no ReplayGain.
            const TagLib::RIFF::WAV::File wav(QFile::encodeName(output).constData());
            QVERIFY(wav.isValid());
            QVERIFY2(!wav.hasID3v2Tag(), "WAV output gets no tag of ours");
            QVERIFY(!tags.contains("REPLAYGAIN_TRACK_GAIN"));
            return;
        }
        QCOMPARE(tags.value("TITLE"), QStringLiteral("Song"));
        QCOMPARE(tags.value("ARTIST"), cue ? QStringLiteral("Band") : QStringLiteral("Singer"));
        QCOMPARE(tags.value("ALBUM"), cue ? QStringLiteral("Album") : QStringLiteral("Record"));
        QCOMPARE(tags.value("GENRE"), QStringLiteral("Jazz"));
        QCOMPARE(tags.value("DATE"), QStringLiteral("2001"));
        QCOMPARE(tags.value("TRACKNUMBER").section(QLatin1Char('/'), 0, 0), QStringLiteral("2"));
        QCOMPARE(tags.value("ISRC"), QStringLiteral("USRC17607832"));
        if (!cue) {
            QCOMPARE(tags.value("ALBUMARTIST"), QStringLiteral("Various"));
            QCOMPARE(tags.value("DISCNUMBER").section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));
            QCOMPARE(tags.value("COMPOSER"), QStringLiteral("Maker"));
        }
        if (format == QLatin1String("Opus")) {
            // Opus players read R128 gains: a Q7.8 integer, and no ReplayGain beside it.
            bool isInteger = false;
            tags.value("R128_TRACK_GAIN").toInt(&isInteger);
            QVERIFY2(isInteger, qPrintable(tags.value("R128_TRACK_GAIN")));
            QVERIFY(!tags.contains("REPLAYGAIN_TRACK_GAIN"));
            QVERIFY(!tags.contains("R128_ALBUM_GAIN"));
        } else {
            QVERIFY2(tags.value("REPLAYGAIN_TRACK_GAIN").endsWith(QLatin1String(" dB")),
                     qPrintable(tags.value("REPLAYGAIN_TRACK_GAIN")));
            QCOMPARE(tags.value("REPLAYGAIN_TRACK_PEAK").section(QLatin1Char('.'), 1).size(), 6);
        }
        QVERIFY(!tags.contains("REPLAYGAIN_ALBUM_GAIN"));
        QVERIFY(hasFrontCover(output));
    }

    // The tracks of an image cut to FLAC, one after the other, are the image from the first
    // track's start to its end, sample for sample: boundaries between CUE frames' odd
    // positions, pregaps kept with the track before, 16 and 24 bits kept, also while the
    // album's ReplayGain is measured.
    void exactLosslessCut_data()
    {
        QTest::addColumn<QString>("sampleFormat");
        QTest::addColumn<QString>("bits");
        QTest::addColumn<int>("replayGain");
        QTest::newRow("16 bit") << "s16"
                                << "16" << 0;
        QTest::newRow("24 bit") << "s32"
                                << "24" << 0;
        QTest::newRow("16 bit, album ReplayGain") << "s16"
                                                  << "16" << 2;
        QTest::newRow("24 bit, track ReplayGain, true peak") << "s32"
                                                             << "24" << 1;
    }

    void exactLosslessCut()
    {
        QFETCH(QString, sampleFormat);
        QFETCH(QString, bits);
        QFETCH(int, replayGain);
        const QString dir = m_tmp.filePath(QStringLiteral("exact%1-%2").arg(bits).arg(replayGain));
        QVERIFY(QDir().mkpath(dir));
        const QString image = dir + QStringLiteral("/album.flac");
        QVERIFY(run({"-f", "lavfi", "-i", "anoisesrc=d=20:c=white:a=0.4:r=44100", "-ac", "2",
                     "-c:a", "flac", "-sample_fmt", sampleFormat, image}));
        const QString path = dir + QStringLiteral("/album.cue");
        QVERIFY(
            TestSupport::writeAll(path, sheet({"01 One 00:00:37", "02 Two 00:04:74 00:03:11",
                                               "03 Three 00:09:58", "04 Four 00:15:01 00:13:70"})));
        DriverFixture fx;
        openSheet(fx, path);
        fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("FLAC"));
        fx.request.settings.ReplayGain = replayGain;
        fx.request.settings.ReplayGainPeak = replayGain == 1 ? 1 : 0;
        fx.request.jobLimit = 2;
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);

        QByteArray joined;
        QStringList names;
        for (const char *n : {"01. One", "02. Two", "03. Three", "04. Four"}) {
            const QString track =
                dir + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".flac");
            QCOMPARE(probeStream(track).value("bits_per_raw_sample"), bits);
            joined += pcm(track);
            names << track;
        }
        const QByteArray whole = pcm(image);
        const QByteArray expected = whole.mid(37 * 588 * 8); // 588 stereo samples a CUE frame
        QCOMPARE(joined.size(), expected.size());
        QVERIFY(joined == expected);
        QCOMPARE(tagsOf(names.first()).contains("REPLAYGAIN_TRACK_GAIN"), replayGain > 0);
        QCOMPARE(tagsOf(names.first()).contains("REPLAYGAIN_ALBUM_GAIN"), replayGain > 1);
        // The playlist lists the FLAC tracks.
        QCOMPARE(TestSupport::readAll(out.playlist),
                 (names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // Track and album figures of a sheet agree with ebur128 runs of their own on the same
    // audio, whatever the number of jobs.
    void replayGainOfASheet_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("serial") << 1;
        QTest::newRow("two jobs") << 2;
    }

    void replayGainOfASheet()
    {
        QFETCH(int, jobs);
        const QString dir = m_tmp.filePath(QStringLiteral("rg-sheet%1").arg(jobs));
        QVERIFY(QDir().mkpath(dir));
        const QString image = dir + QStringLiteral("/album.flac");
        // Three stretches of clearly different loudness.
        QVERIFY(
            run({"-f", "lavfi", "-i", "anoisesrc=d=30:c=pink:a=0.1:r=44100:s=3", "-f", "lavfi",
                 "-i", "anoisesrc=d=30:c=pink:a=0.3:r=44100:s=4", "-f", "lavfi", "-i",
                 "sine=f=300:d=30:r=44100", "-filter_complex",
                 "[0][1][2]concat=n=3:v=0:a=1,pan=stereo|c0=c0|c1=0.7*c0", "-c:a", "flac", image}));
        const QString path = dir + QStringLiteral("/album.cue");
        QVERIFY(TestSupport::writeAll(
            path, sheet({"01 One 00:00:00", "02 Two 00:30:00", "03 Three 01:00:00"})));
        DriverFixture fx;
        openSheet(fx, path);
        fx.request.settings.ReplayGain = 2;
        fx.request.jobLimit = jobs;
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);

        const QStringList starts{"0", "30", "60"};
        double albumPeak = -qInf();
        for (int i = 0; i < 3; ++i) {
            const QString track = dir + QStringLiteral("/0%1. %2.mp3")
                                            .arg(i + 1)
                                            .arg(QStringList{"One", "Two", "Three"}.at(i));
            const QMap<QString, QString> tags = tagsOf(track);
            QStringList input{"-ss", starts.at(i)};
            if (i < 2)
                input << "-t"
                      << "30";
            input << "-i" << image;
            const Loudness want = measure(input);
            QVERIFY(std::abs(gainOf(tags.value("REPLAYGAIN_TRACK_GAIN")) -
                             (ReplayGainReferenceLufs - want.integratedLufs)) < 0.01);
            QVERIFY(samePeak(tags.value("REPLAYGAIN_TRACK_PEAK"), want.peakDbfs));
            albumPeak = std::max(albumPeak, want.peakDbfs);
            const Loudness album = measure({"-i", image});
            // The album is gated over its tracks' own blocks; the image's meter also sees the
            // few blocks that straddle two of these very different stretches.
            QVERIFY2(std::abs(gainOf(tags.value("REPLAYGAIN_ALBUM_GAIN")) -
                              (ReplayGainReferenceLufs - album.integratedLufs)) < 0.03,
                     qPrintable(tags.value("REPLAYGAIN_ALBUM_GAIN") + " / " +
                                ReplayGainText(album.integratedLufs)));
            if (i == 2)
                QVERIFY(samePeak(tags.value("REPLAYGAIN_ALBUM_PEAK"), albumPeak));
        }
    }

    // An album of files: those of one folder that share an ALBUM tag. A file of another album
    // and one without an album stand apart; the figures do not depend on the jobs. The files
    // are long enough that the few blocks the reference meter sees across the boundary of two
    // of them weigh less than 0.01 dB.
    void replayGainOfFolders()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("rg-files"));
        QVERIFY(QDir().mkpath(dir));
        const struct
        {
            const char *name;
            const char *album;
            const char *level;
        } files[] = {
            {"a", "First", "0.1"}, {"b", "Second", "0.3"}, {"c", "First", "0.4"}, {"d", "", "0.2"}};
        for (const auto &f : files) {
            QStringList args{
                "-f",  "lavfi",
                "-i",  QStringLiteral("anoisesrc=d=20:c=pink:a=%1:r=44100:s=5").arg(f.level),
                "-ac", "2"};
            if (*f.album)
                args << "-metadata" << QStringLiteral("ALBUM=") + f.album;
            QVERIFY(run(args << "-c:a"
                             << "flac" << dir + QLatin1Char('/') + f.name + ".flac"));
        }
        QMap<QString, QString> first;
        for (const int jobs : {1, 2}) {
            DriverFixture fx;
            for (const auto &f : files)
                QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + f.name + ".flac"));
            fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("Ogg Vorbis"));
            fx.request.settings.ReplayGain = 2;
            fx.request.settings.OutputExists = 1;
            fx.request.jobLimit = jobs;
            const RunOutcome out = fx.run();
            QCOMPARE(out.errorCount, 0);
            QMap<QString, QString> figures;
            for (const auto &f : files) {
                const QMap<QString, QString> tags =
                    tagsOf(dir + QLatin1Char('/') + f.name + ".ogg");
                for (const char *key : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK",
                                        "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK"})
                    figures.insert(QLatin1String(f.name) + QLatin1Char(':') + key, tags.value(key));
            }
            if (jobs == 1)
                first = figures;
            else
                QCOMPARE(figures, first);
        }
        const auto in = [&dir](const char *name) -> QString {
            return dir + QLatin1Char('/') + name + ".flac";
        };
        // "First" is a and c joined.
        const auto firstAlbum = TestSupport::referenceLoudness({"-i", in("a"), "-i", in("c")},
                                                               "[0:a][1:a]concat=n=2:v=0:a=1");
        QVERIFY(firstAlbum);
        QVERIFY(std::abs(gainOf(first.value("a:REPLAYGAIN_ALBUM_GAIN")) -
                         (ReplayGainReferenceLufs - firstAlbum->integratedLufs)) < 0.01);
        QCOMPARE(first.value("c:REPLAYGAIN_ALBUM_GAIN"), first.value("a:REPLAYGAIN_ALBUM_GAIN"));
        const double peakA = measure({"-i", in("a")}).peakDbfs;
        const double peakC = measure({"-i", in("c")}).peakDbfs;
        QVERIFY(samePeak(first.value("a:REPLAYGAIN_ALBUM_PEAK"), std::max(peakA, peakC)));
        // "Second" alone: its album is the track.
        QCOMPARE(first.value("b:REPLAYGAIN_ALBUM_GAIN"), first.value("b:REPLAYGAIN_TRACK_GAIN"));
        // No album tag: no album figures.
        QCOMPARE(first.value("d:REPLAYGAIN_ALBUM_GAIN"), QString());
        QVERIFY(!first.value("d:REPLAYGAIN_TRACK_GAIN").isEmpty());
    }

    // The album is the whole sheet: a track left unchecked, or kept by the policy because its
    // output is there, is measured (not encoded) and counts for the album's figures.
    void replayGainAlbumIsTheWholeSheet()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("rg-whole"));
        QVERIFY(QDir().mkpath(dir));
        const QString image = dir + QStringLiteral("/album.flac");
        QVERIFY(run({"-f", "lavfi", "-i", "anoisesrc=d=6:c=pink:a=0.05:r=44100:s=3", "-f", "lavfi",
                     "-i", "anoisesrc=d=6:c=pink:a=0.4:r=44100:s=4", "-filter_complex",
                     "[0][1]concat=n=2:v=0:a=1,pan=stereo|c0=c0|c1=c0", "-c:a", "flac", image}));
        const QString path = dir + QStringLiteral("/album.cue");
        QVERIFY(TestSupport::writeAll(path, sheet({"01 One 00:00:00", "02 Two 00:06:00"})));
        const QString one = dir + QStringLiteral("/01. One.ogg");
        const QString two = dir + QStringLiteral("/02. Two.ogg");
        const auto albumGain = [&](bool checkTwo, int policy, int jobs) {
            DriverFixture fx;
            openSheet(fx, path);
            fx.cue.setChecked(1, checkTwo);
            fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("Ogg Vorbis"));
            fx.request.settings.ReplayGain = 2;
            fx.request.settings.OutputExists = policy;
            fx.request.jobLimit = jobs;
            QFile::remove(one);
            const RunOutcome out = fx.run();
            return out.errorCount == 0 ? tagsOf(one).value("REPLAYGAIN_ALBUM_GAIN") : QString();
        };
        const QString whole = albumGain(true, 1, 1);
        QVERIFY(!whole.isEmpty());
        QVERIFY(whole != tagsOf(one).value("REPLAYGAIN_TRACK_GAIN"));
        QCOMPARE(albumGain(false, 1, 1), whole);
        QCOMPARE(albumGain(false, 1, 2), whole);
        QVERIFY(QFile::exists(two));
        QCOMPARE(albumGain(true, 2, 2), whole); // two is there: skipped, still measured
    }

    // Figures of part of an album would be wrong for the rest: a track whose audio cannot be
    // decoded fails, and the album's other tracks get their own gains but no album gain.
    void replayGainAlbumNeedsEveryTrack()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("rg-broken"));
        QVERIFY(QDir().mkpath(dir));
        for (const char *name : {"good", "broken"})
            QVERIFY(run({"-f", "lavfi", "-i", "anoisesrc=d=3:c=pink:r=44100:s=1:a=0.3", "-ac", "2",
                         "-metadata", "ALBUM=Shared", "-c:a", "flac",
                         dir + QLatin1Char('/') + name + ".flac"}));
        // The tags stay readable; the audio frames are gone.
        QByteArray broken = TestSupport::readAll(dir + QStringLiteral("/broken.flac"));
        QVERIFY(broken.size() > 9000);
        broken.replace(9000, broken.size() - 9000, QByteArray(broken.size() - 9000, '\0'));
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/broken.flac"), broken));
        for (const int jobs : {1, 2}) {
            DriverFixture fx;
            for (const char *name : {"good", "broken"})
                QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + name + ".flac"));
            fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("Ogg Vorbis"));
            fx.request.settings.ReplayGain = 2;
            fx.request.settings.OutputExists = 1;
            fx.request.jobLimit = jobs;
            QVERIFY(fx.run().errorCount > 0);
            const QMap<QString, QString> tags = tagsOf(dir + QStringLiteral("/good.ogg"));
            QVERIFY(!tags.value("REPLAYGAIN_TRACK_GAIN").isEmpty());
            QVERIFY(!tags.contains("REPLAYGAIN_ALBUM_GAIN"));
        }
        // A job list's lines then take their items for no album either.
        DriverFixture fx;
        for (const char *name : {"good", "broken"})
            QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + name + ".flac"));
        EncoderSettings settings = fx.request.settings;
        settings.ReplayGain = 2;
        fx.request = MakeJobListRequest(settings, MainSettings(), false, dir + "/jobs.txt");
        QCOMPARE(fx.run().reason, RunOutcome::Finished);
        const QByteArray list = TestSupport::readAll(dir + "/jobs.txt");
        QCOMPARE(list.count("'-REPLAYGAIN=TRACK'"), 2);
        QVERIFY(!list.contains("-RGALBUMGAIN"));
    }

    // A two-disc set in one folder: by disc, each disc is an album of its own ("1/2" and "1"
    // are one disc); by album, the set is one.
    void replayGainByDisc()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("rg-discs"));
        QVERIFY(QDir().mkpath(dir));
        const struct
        {
            const char *name;
            const char *disc;
            const char *level;
        } files[] = {{"a", "1/2", "0.1"}, {"b", "1", "0.15"}, {"c", "2/2", "0.5"}};
        for (const auto &f : files)
            QVERIFY(run({"-f", "lavfi", "-i",
                         QStringLiteral("anoisesrc=d=3:c=pink:s=9:r=44100:a=%1").arg(f.level),
                         "-ac", "2", "-metadata", "ALBUM=Set", "-metadata",
                         QStringLiteral("DISCNUMBER=") + f.disc, "-c:a", "flac",
                         dir + QLatin1Char('/') + f.name + ".flac"}));
        QMap<QString, QString> gains[2];
        for (const int byDisc : {0, 1}) {
            DriverFixture fx;
            for (const auto &f : files)
                QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + f.name + ".flac"));
            fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("Ogg Vorbis"));
            fx.request.settings.ReplayGain = 2;
            fx.request.settings.ReplayGainAlbum = byDisc;
            fx.request.settings.OutputExists = 1;
            fx.request.jobLimit = 2;
            QCOMPARE(fx.run().errorCount, 0);
            for (const auto &f : files) {
                const QMap<QString, QString> tags =
                    tagsOf(dir + QLatin1Char('/') + f.name + ".ogg");
                gains[byDisc].insert(f.name, tags.value("REPLAYGAIN_ALBUM_GAIN"));
                gains[byDisc].insert(QLatin1String(f.name) + "-track",
                                     tags.value("REPLAYGAIN_TRACK_GAIN"));
            }
        }
        QVERIFY(!gains[0].value("a").isEmpty());
        QCOMPARE(gains[0].value("b"), gains[0].value("a"));
        QCOMPARE(gains[0].value("c"), gains[0].value("a"));
        QCOMPARE(gains[1].value("b"), gains[1].value("a"));
        QVERIFY(gains[1].value("c") != gains[1].value("a"));
        QCOMPARE(gains[1].value("c"), gains[1].value("c-track"));
        QVERIFY(gains[1].value("a") != gains[0].value("a"));
    }

    // A 997 Hz sine (the meters' reference tone) at -20 dBFS on both channels measures -20
    // LUFS: 2 dB to the reference, and its peak is 0.1.
    void sineAtMinus20Dbfs()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("sine"));
        QVERIFY(QDir().mkpath(dir));
        const QString in = dir + QStringLiteral("/sine.flac");
        QVERIFY(run({"-f", "lavfi", "-i",
                     "aevalsrc=0.1*sin(2*PI*997*t)|0.1*sin(2*PI*997*t):s=44100:d=10", "-c:a",
                     "flac", "-sample_fmt", "s32", in}));
        DriverFixture fx;
        QVERIFY(fx.files.AddToList(in));
        fx.request.settings.OutputFormat = OutputFormatIndex(QStringLiteral("FLAC"));
        fx.request.settings.ReplayGain = 1;
        QCOMPARE(fx.run().errorCount, 0);
        // Beside its source, under a name of its own.
        const QMap<QString, QString> tags = tagsOf(dir + QStringLiteral("/sine_001.flac"));
        QCOMPARE(tags.value("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("2.00 dB"));
        QCOMPARE(tags.value("REPLAYGAIN_TRACK_PEAK"), QStringLiteral("0.100000"));
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
