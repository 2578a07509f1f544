// The probe end to end: this machine's ffmpeg on generated files, and the MediaInfo pass.
#include "TestSupport.h"
#include "engine/ConRun.h"
#include "mediainfo/FileInfoReport.h"
#include "mediainfo/MediaInfoLib.h"
#include "mediainfo/Probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the probe on media files made on the spot and checks the record it fills in. initTestCase
// builds the files in one temporary directory and the later slots share them, so a slot must not
// alter or remove them. Two paths lead to a record: parseCaptured runs ffmpeg and hands its text
// straight to the parser, while probe goes through GetVideoFileInfo; comparing the two tells
// runner trouble from parser trouble. AddMediaInfoData is tested apart, on records that are empty
// or already filled.
class TestProbe : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_ffmpeg;
    QString m_noLibrary; // an existing file that is no library: the library pass is skipped

    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool ffmpegMake(const QStringList &args)
    {
        QStringList all{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")};
        all << args;
        return TestSupport::run(m_ffmpeg, all) == 0;
    }

    // Passes m_noLibrary so that only the ffmpeg pass fills the record, as in parseCaptured, which
    // does not touch the library.
    TVideoFileInfo probe(const QString &name)
    {
        return GetVideoFileInfo(path(name), m_ffmpeg, m_noLibrary);
    }

    // What this machine's ffmpeg prints for the file, parsed without the runner.
    TVideoFileInfo parseCaptured(const QString &name)
    {
        QByteArray output;
        // ffmpeg with an input but no output prints the stream details and then ends with an error
        // code, so the exit code is left unchecked here.
        TestSupport::run(m_ffmpeg, {QStringLiteral("-i"), path(name)}, &output);
        TVideoFileInfo info;
        ParseFFmpegProbeOutput(QString::fromLocal8Bit(output).split(QLatin1Char('\n')), info);
        return info;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_ffmpeg = TestSupport::ffmpeg();
        m_noLibrary = path(QStringLiteral("not-a-library.so"));
        QVERIFY(TestSupport::writeAll(m_noLibrary, QByteArray("plain text, no code")));
        // Without ffmpeg none of the media files below exist. Returning keeps slots such as
        // fileSizeOver4GiB running; a new slot that reads these files needs KELVARN_REQUIRE_FFMPEG
        // first.
        if (m_ffmpeg.isEmpty())
            return;
        QVERIFY(TestSupport::makeFlac(path("stereo.flac"), 2.0));
        QVERIFY(TestSupport::makeFlac(path("six.flac"), 1.0, {}, 6));
        QVERIFY(ffmpegMake(
            {"-f", "lavfi", "-i", "color=c=red:s=16x16:d=1", "-frames:v", "1", path("pic.png")}));
        // Mapping input 0 before input 1 makes the audio stream 0 and the picture stream 1, which
        // ffmpegPass checks. The audio is copied, so its stream line equals that of stereo.flac.
        QVERIFY(ffmpegMake({"-i", path("stereo.flac"), "-i", path("pic.png"), "-map", "0", "-map",
                            "1", "-c:a", "copy", "-c:v", "png", "-disposition:v", "attached_pic",
                            path("cover.flac")}));
        // A mono WAV makes FFmpeg print its "Guessed Channel Layout ... Stream #0.0" notice.
        QVERIFY(ffmpegMake({"-f", "lavfi", "-i", "sine=duration=1", "-ac", "1", path("mono.wav")}));
        QByteArray noise(5000, '\0');
        // A fixed formula gives the same bytes on each run: i = 0 gives 13, i = 1 gives 7932 % 251
        // = 151. ffmpeg must find neither a duration nor a stream in them.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QVERIFY(TestSupport::writeAll(path("noise.bin"), noise));
    }

    void ffmpegPass_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("durationStr");
        QTest::addColumn<uint>("seconds");
        QTest::addColumn<QStringList>("streamLines");
        QTest::addColumn<int>("audio");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("bitrate");
        const QString flacLine = QStringLiteral("Stream #0:0: Audio: flac, 44100 Hz, stereo, s16");
        QTest::newRow("stereo FLAC")
            << "stereo.flac"
            << "00:00:02.00" << 2u << QStringList{flacLine} << 1 << 0 << 2 << 16 << 0;
        QTest::newRow("FLAC with a picture")
            << "cover.flac"
            << "00:00:02.00" << 2u
            << QStringList{flacLine, "Stream #0:1: Video: png, rgb24(pc), 16x16 [SAR 1:1 DAR 1:1], "
                                     "90k tbr, 90k tbn (attached pic)"}
            << 1 << 1 << 2 << 16 << 0;
        // The layout is printed as "5.1" and not as a word like stereo, so the parser leaves the
        // channel count 0. libraryPass shows the library filling in 6.
        QTest::newRow("5.1 FLAC") << "six.flac"
                                  << "00:00:01.00" << 1u
                                  << QStringList{"Stream #0:0: Audio: flac, 44100 Hz, 5.1, s16"}
                                  << 1 << 0 << 0 << 16 << 0;
        // 705 is the PCM rate cut to whole kilobits: 44100 Hz * 16 bits * 1 channel = 705600
        // bit/s.
        QTest::newRow("mono WAV with a guess notice")
            << "mono.wav"
            << "00:00:01.00" << 1u
            << QStringList{"Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, "
                           "mono, s16, 705 kb/s"}
            << 1 << 0 << 1 << 16 << 705;
        QTest::newRow("not a media file") << "noise.bin"
                                          << "" << 0u << QStringList{} << 0 << 0 << 0 << 0 << 0;
    }
    void ffmpegPass()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, file);
        QFETCH(QStringList, streamLines);
        const TVideoFileInfo info = parseCaptured(file);
        QTEST(info.DurationStr, "durationStr");
        QTEST(uint(info.Seconds), "seconds");
        QCOMPARE(info.Start, 0u);
        // Runs over all slots, not just the filled ones: value(i) gives an empty string past the
        // end of the list, so slots without an expected line must be unset.
        for (int i = 0; i < TVideoFileInfo::StreamSlots; ++i) {
            QCOMPARE(info.StreamsStr[i].StreamExists, i < streamLines.size());
            QCOMPARE(info.StreamsStr[i].Str1, streamLines.value(i));
        }
        QTEST(int(info.NumberOfAudioStreams), "audio");
        QTEST(int(info.NumberOfVideoStreams), "video");
        QTEST(int(info.AudioStreams[0].Channels), "channels");
        QTEST(int(info.AudioStreams[0].BitsPerSample), "bits");
        QTEST(int(info.AudioStreams[0].Bitrate), "bitrate");
        // Library-only fields stay empty without the library.
        QCOMPARE(info.AudioStreams[0].SamplingRate, 0);
        QCOMPARE(info.OverallBitrate, 0);
        QVERIFY(info.Format.isEmpty());
        // The ffmpeg pass leaves this at 0, whereas libraryPass gets 1 for a plain FLAC, so the
        // field tells whether the library pass ran.
        QCOMPARE(info.NumberOfDataStreams, uint16_t(0));
        if (info.NumberOfAudioStreams > 0) {
            QCOMPARE(info.AudioStreams[0].StreamIndex, uint8_t(0));
            QVERIFY(info.AudioStreams[0].CodecFF.startsWith(QLatin1String("flac")) ||
                    info.AudioStreams[0].CodecFF == QLatin1String("pcm_s16le"));
        }
        if (info.NumberOfVideoStreams > 0) {
            QCOMPARE(info.VideoStreams[0].Codec, QStringLiteral("png"));
            QCOMPARE(int(info.VideoStreams[0].Width), 16);
            QCOMPARE(info.VideoStreams[0].StreamIndex, uint8_t(1));
        }
    }

    // The probe itself (runner, parser, record) gives what parsing the captured text gives.
    void probeRunsFFmpeg_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("stereo FLAC") << "stereo.flac";
        QTest::newRow("FLAC with a picture") << "cover.flac";
        QTest::newRow("not a media file") << "noise.bin";
    }
    void probeRunsFFmpeg()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, file);
        const TVideoFileInfo expected = parseCaptured(file);
        const TVideoFileInfo info = probe(file);
        QCOMPARE(info.FileName, path(file));
        QCOMPARE(qint64(info.FileSize), QFileInfo(path(file)).size());
        QCOMPARE(info.DurationStr, expected.DurationStr);
        QCOMPARE(info.Seconds, expected.Seconds);
        // The Duration line sets this estimate even when there is no video stream, so it matters
        // for the FLAC without a picture as well.
        QCOMPARE(info.VideoStreams[0].Bitrate, expected.VideoStreams[0].Bitrate);
        for (int i = 0; i < TVideoFileInfo::StreamSlots; ++i)
            QCOMPARE(info.StreamsStr[i].Str1, expected.StreamsStr[i].Str1);
        QCOMPARE(info.NumberOfAudioStreams, expected.NumberOfAudioStreams);
        QCOMPARE(info.NumberOfVideoStreams, expected.NumberOfVideoStreams);
        QCOMPARE(info.AudioStreams[0].Codec, expected.AudioStreams[0].Codec);
        QCOMPARE(info.AudioStreams[0].Channels, expected.AudioStreams[0].Channels);
    }

    // A stand-in ffmpeg that records its arguments and prints the real ffmpeg's text with the
    // CR LF line ends of the Windows build.
    void argumentsAndWindowsLineEnds()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString script = path(QStringLiteral("ffmpeg-crlf.sh"));
        const QString argsFile = path(QStringLiteral("args.txt"));
        // The script writes one argument per line, then runs the real ffmpeg with the same
        // arguments. ffmpeg reports on stderr, hence 2>&1 before the pipe; sed then puts a CR
        // before each LF. The paths stand in single quotes, so a temporary directory with a single
        // quote in its name would break the script.
        const QByteArray body = "#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                argsFile.toLocal8Bit() + "'\n'" + m_ffmpeg.toLocal8Bit() +
                                "' \"$@\" 2>&1 | sed 's/$/\\r/'\n";
        QVERIFY(TestSupport::writeAll(script, body));
        QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));

        const TVideoFileInfo info = GetVideoFileInfo(path("cover.flac"), script, m_noLibrary);
        // The whole list has to match: just -i and the path, in that order. An extra option in the
        // probe would fail here.
        QCOMPARE(TestSupport::readAll(argsFile),
                 QByteArray("-i\n") + path("cover.flac").toLocal8Bit() + "\n");
        // This text has plain LF ends, so equal stream lines below show that the probe dropped the
        // CR.
        const TVideoFileInfo expected = parseCaptured(QStringLiteral("cover.flac"));
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.00"));
        QCOMPARE(info.Seconds, 2u);
        for (int i = 0; i < TVideoFileInfo::StreamSlots; ++i)
            QCOMPARE(info.StreamsStr[i].Str1, expected.StreamsStr[i].Str1);
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
        QCOMPARE(info.NumberOfVideoStreams, uint8_t(1));
        QCOMPARE(info.AudioStreams[0].CodecFF, QStringLiteral("flac"));
        QCOMPARE(info.VideoStreams[0].Codec, QStringLiteral("png"));
    }

    // The test turns "ffmpeg" and "not-a-library.so" into real paths and uses the other values as
    // they are. Only a program that exists but fails to start counts as an error; a missing input
    // or ffmpeg does not.
    void nameAndSizeOnly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ffmpeg");
        QTest::addColumn<bool>("startFails");
        QTest::newRow("missing input") << "missing.flac"
                                       << "ffmpeg" << false;
        QTest::newRow("missing ffmpeg") << "stereo.flac"
                                        << "/nonexistent/ffmpeg" << false;
        QTest::newRow("empty ffmpeg path") << "stereo.flac"
                                           << "" << false;
        QTest::newRow("ffmpeg cannot start") << "stereo.flac"
                                             << "not-a-library.so" << true;
    }
    void nameAndSizeOnly()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(QString, file);
        QFETCH(QString, ffmpeg);
        QFETCH(bool, startFails);
        if (ffmpeg == QLatin1String("ffmpeg"))
            ffmpeg = m_ffmpeg;
        else if (ffmpeg == QLatin1String("not-a-library.so"))
            ffmpeg = m_noLibrary; // exists, but is no program
        RunError error;
        error.failed = !startFails; // must be reset by the probe
        // The library argument is the one libraryPass uses to load an installed library, not
        // m_noLibrary. The empty Format below therefore shows that the library pass is left out in
        // these cases, even where the library could be loaded.
        const TVideoFileInfo info = GetVideoFileInfo(path(file), ffmpeg, QString(), &error);
        QCOMPARE(error.failed, startFails);
        if (startFails)
            QVERIFY(!error.message.isEmpty());
        QCOMPARE(info.FileName, path(file));
        QCOMPARE(qint64(info.FileSize), QFileInfo(path(file)).size());
        QVERIFY(info.DurationStr.isEmpty());
        QCOMPARE(info.Duration, 0.0);
        QVERIFY(!info.StreamsStr[0].StreamExists);
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(0));
        QCOMPARE(info.NumberOfDataStreams, uint16_t(0)); // the library pass did not run
        QVERIFY(info.Format.isEmpty());
    }

    void awkwardFileNameStaysOneArgument()
    {
        KELVARN_REQUIRE_FFMPEG();
        // Quotes, blanks and characters special to sh or cmd. Passed through a shell, the name
        // would be split or expanded, ffmpeg would miss the file and the duration would stay
        // empty.
        const QString name = QStringLiteral("it's \"a\" $HOME %PATH% & x;y.flac");
        QVERIFY(QFile::copy(path("stereo.flac"), path(name)));
        const TVideoFileInfo info = probe(name);
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.00"));
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
    }

    void longPathKeeps511Characters()
    {
        KELVARN_REQUIRE_FFMPEG();
        QString dir = m_dir.path();
        // Each turn adds 61 characters, a slash and a short directory name. From a base of 20
        // characters, ten turns give 630, well past the 511 that FileName keeps.
        while (dir.size() < 600)
            dir += QLatin1Char('/') + QString(60, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/long.flac");
        QVERIFY(QFile::copy(path("stereo.flac"), file));
        const TVideoFileInfo info = GetVideoFileInfo(file, m_ffmpeg, m_noLibrary);
        // The stored name is cut and no longer leads to the file, so code that has to open the
        // file needs the path it was given.
        QCOMPARE(info.FileName, file.left(511));
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.00")); // probed by its full path
    }

    // Album images pass 4 GiB: the size is held whole, not modulo 4 GiB.
    void fileSizeOver4GiB()
    {
        QFile big(path("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Growing the file writes no data, so it takes little disk space where sparse files are
        // supported. The cast comes before the shift because 5 << 30 does not fit an int.
        if (!big.resize(qint64(5) << 30))
            QSKIP("no sparse file of 5 GiB possible here");
        big.close();
        const TVideoFileInfo info = GetVideoFileInfo(big.fileName(), QString());
        // Held in 32 bits, 5368709120 would become 1073741824, and the label would read 1.00 GB.
        QCOMPARE(info.FileSize, qint64(5) << 30);
        QCOMPARE(FileInfoLabelTexts(info, 1).lblFileSize, QStringLiteral("5.00 GB"));
        QFile::remove(big.fileName());
    }

    void libraryPass()
    {
        KELVARN_REQUIRE_FFMPEG();
        if (!MediaInfoLibraryAvailable(QString()))
            QSKIP("libmediainfo is not installed");
        // The library pass adds to a record that ffmpeg has already filled. So the audio count
        // must stay 1 and not become 2, and CodecFF keeps ffmpeg's name while Codec takes the
        // library's.
        TVideoFileInfo info = parseCaptured(QStringLiteral("stereo.flac"));
        AddMediaInfoData(path("stereo.flac"), QString(), info);
        QCOMPARE(info.Format, QStringLiteral("FLAC"));
        QCOMPARE(info.FormatInfo, QStringLiteral("Free Lossless Audio Codec"));
        QVERIFY(info.OverallBitrate > 0);
        QCOMPARE(info.NumberOfDataStreams, uint16_t(1));
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.00")); // FFmpeg's text stays
        const TAudioStreamInfo &a = info.AudioStreams[0];
        QCOMPARE(a.SamplingRate, 44100);
        QCOMPARE(a.Channels, uint8_t(2));
        QCOMPARE(a.BitsPerSample, uint8_t(16));
        // 2.0 s * 44100 Hz = 88200 samples per channel.
        QCOMPARE(a.Frames, 88200u);
        QCOMPARE(a.CodecFF, QStringLiteral("flac"));
        QVERIFY(a.Codec.startsWith(QLatin1String("FLAC")));
        QVERIFY(!a.StreamSizeStr.isEmpty());

        // The 5.1 file: the channel count FFmpeg's text does not give comes from the library.
        TVideoFileInfo six = parseCaptured(QStringLiteral("six.flac"));
        QCOMPARE(six.AudioStreams[0].Channels, uint8_t(0));
        AddMediaInfoData(path("six.flac"), QString(), six);
        QCOMPARE(six.AudioStreams[0].Channels, uint8_t(6));

        // A non-ASCII name reaches the library intact.
        const QString name = QStringLiteral("K\u00f8benhavn \u6771\u4eac.flac");
        QVERIFY(QFile::copy(path("stereo.flac"), path(name)));
        TVideoFileInfo wide;
        AddMediaInfoData(path(name), QString(), wide);
        QCOMPARE(wide.AudioStreams[0].SamplingRate, 44100);
    }

    void libraryPassSkipped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("library");
        QTest::newRow("file the library cannot open") << "missing.flac"
                                                      << "";
        QTest::newRow("not a library") << "stereo.flac"
                                       << "not-a-library.so";
        // KELVARN_PLAIN_LIBRARY must expand to a string literal. Here the file is a real library,
        // so the pass has to stop at the missing functions and not at the load.
        QTest::newRow("library without the functions")
            << "stereo.flac" << QStringLiteral(KELVARN_PLAIN_LIBRARY);
    }
    void libraryPassSkipped()
    {
        QFETCH(QString, file);
        QFETCH(QString, library);
        if (library == QLatin1String("not-a-library.so"))
            library = m_noLibrary;
        // Only the row with an empty library path needs the real library; the other two run
        // whether or not it is installed.
        if (library.isEmpty() && !MediaInfoLibraryAvailable(library))
            QSKIP("libmediainfo is not installed");
        TVideoFileInfo info;
        // Values such as an earlier ffmpeg pass would leave. A library pass that gives up must
        // neither change them nor set fields of its own.
        info.NumberOfAudioStreams = 1;
        info.AudioStreams[0].Channels = 2;
        const TVideoFileInfo before = info;
        AddMediaInfoData(path(file), library, info);
        QCOMPARE(info.NumberOfAudioStreams, before.NumberOfAudioStreams);
        QCOMPARE(info.AudioStreams[0].Channels, uint8_t(2));
        QCOMPARE(info.AudioStreams[0].SamplingRate, 0);
        QCOMPARE(info.NumberOfDataStreams, uint16_t(0));
        QVERIFY(info.Format.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProbe)
#include "tst_probe.moc"
