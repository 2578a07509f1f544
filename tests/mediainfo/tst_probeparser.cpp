// The line and stream rules of the FFmpeg pass, on fixed texts (no process is run).
#include "mediainfo/Probe.h"

#include <QtTest>

namespace {

// Feeds fixed lines to the parser and checks the record that comes out, so each rule can be tested
// without running ffmpeg. parse starts from a fresh record on each call, and the test slots other
// than timeStrToSeconds go through it. Slots ending in _data fill the table for the slot of the
// same name, which runs once per row. The Duration line and the stream lines are linked: the
// duration gives the seconds and a bitrate estimate, which a video line then uses for its frame
// count and for a missing rate.
TVideoFileInfo parse(const QStringList &lines)
{
    TVideoFileInfo info;
    ParseFFmpegProbeOutput(lines, info);
    return info;
}

QString streamLine(int n)
{
    return QStringLiteral("  Stream #0:%1: Data: bin_data").arg(n);
}

} // namespace

class TestProbeParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeStrToSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("ffmpeg duration") << "00:03:25.13" << 205.13;
        QTest::newRow("comma as decimal sign") << "00:00:02,5" << 2.5;
        QTest::newRow("progress time") << "01:02:03.50" << 3723.5;
        QTest::newRow("blanks removed") << " 0 : 1 : 2.25 " << 62.25;
        // With a single colon the first part still counts as hours: 2 * 3600 = 7200, and the 30 is
        // lost. Text with no colon gives 0 instead of being read as seconds.
        QTest::newRow("one colon counts hours only") << "2:30" << 7200.0;
        QTest::newRow("no colon") << "125.5" << 0.0;
        QTest::newRow("N/A") << "N/A" << 0.0;
        // A part that is no number counts 0 while the others still count: here 0 + 1 * 60 + 0 =
        // 60, and in the next row 3600 + 60 + 0 = 3660.
        QTest::newRow("bad hours count 0") << "x:01:00" << 60.0;
        QTest::newRow("bad seconds count 0") << "01:01:zz" << 3660.0;
    }
    void timeStrToSeconds()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(TimeStrToSeconds(text), seconds);
    }

    void durationLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("durationStr");
        QTest::addColumn<double>("durationMs");
        QTest::addColumn<uint>("seconds");
        QTest::addColumn<uint>("start");
        QTest::addColumn<int>("videoBitrate");
        // The printed bitrate is for the whole file, and the video estimate takes 60 off it: 1004
        // - 60 = 944. Low rates are kept: 90 and 100 stay, while 132 becomes 72.
        QTest::newRow("typical") << "  Duration: 00:03:25.13, start: 0.000000, bitrate: 1004 kb/s"
                                 << "00:03:25.13" << 205130.0 << 205u << 0u << 944;
        // Seconds is the length less the start, and both results are rounded half to even: 10.0 -
        // 2.5 = 7.5 gives 8, and the start 2.5 gives 2.
        QTest::newRow("start 2.5 of 10.0, rounded to even")
            << "  Duration: 00:00:10.00, start: 2.500000, bitrate: 90 kb/s"
            << "00:00:10.00" << 10000.0 << 8u << 2u << 90;
        // 10 - 12 = -2 is held at 0, because Seconds is unsigned and would otherwise wrap to a
        // huge value.
        QTest::newRow("start beyond the end")
            << "  Duration: 00:00:10.00, start: 12.000000, bitrate: 50 kb/s"
            << "00:00:10.00" << 10000.0 << 0u << 12u << 50;
        // The start counts with its sign for Seconds, 10 + 0.7 = 10.7 giving 11, while the
        // unsigned Start is held at 0.
        QTest::newRow("negative start never wraps")
            << "  Duration: 00:00:10.00, start: -0.700000, bitrate: 50 kb/s"
            << "00:00:10.00" << 10000.0 << 11u << 0u << 50;
        QTest::newRow("seconds half to even (down)")
            << "  Duration: 00:00:02.50, start: 0.000000, bitrate: 132 kb/s"
            << "00:00:02.50" << 2500.0 << 2u << 0u << 72;
        QTest::newRow("seconds half to even (up)") << "  Duration: 00:00:03.50, bitrate: 132 kb/s"
                                                   << "00:00:03.50" << 3500.0 << 4u << 0u << 72;
        QTest::newRow("N/A") << "  Duration: N/A, start: 0.000000, bitrate: N/A"
                             << "N/A" << 0.0 << 0u << 0u << 0;
        QTest::newRow("no start (raw PCM)") << "  Duration: 00:00:01.00, bitrate: 705 kb/s"
                                            << "00:00:01.00" << 1000.0 << 1u << 0u << 645;
        QTest::newRow("bitrate of 100 is kept") << "  Duration: 00:00:01.00, bitrate: 100 kb/s"
                                                << "00:00:01.00" << 1000.0 << 1u << 0u << 100;
        // A value is read only if a comma follows it. Here the start has none and is ignored, so
        // Seconds is 10 and not 8; the next row loses the duration the same way.
        QTest::newRow("start without a comma after it")
            << "  Duration: 00:00:10.00, start: 2.000000"
            << "00:00:10.00" << 10000.0 << 10u << 0u << 0;
        QTest::newRow("no comma: nothing") << "  Duration: 00:00:10.00"
                                           << "" << 0.0 << 0u << 0u << 0;
    }
    void durationLine()
    {
        QFETCH(QString, line);
        const TVideoFileInfo info = parse({line});
        QTEST(info.DurationStr, "durationStr");
        QTEST(info.Duration, "durationMs");
        QTEST(uint(info.Seconds), "seconds");
        QTEST(uint(info.Start), "start");
        // The estimate sits in VideoStreams[0] before a video line is read. A non-zero Bitrate
        // therefore does not mean that there is a video stream; NumberOfVideoStreams and Exists
        // tell that.
        QTEST(int(info.VideoStreams[0].Bitrate), "videoBitrate");
        QCOMPARE(info.OverallBitrate, 0);
        QCOMPARE(info.NumberOfVideoStreams, uint8_t(0));
        QVERIFY(!info.VideoStreams[0].Exists);
    }

    // Codec is the text up to the first comma and CodecFF its first word, so "aac (LC) (mp4a /
    // 0x6134)" gives "aac".
    void audioLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("codecFF");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("index");
        QTest::newRow("flac stereo") << "  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"
                                     << "flac"
                                     << "flac" << 2 << 16 << 0 << 0;
        // The bits come from the sample format name, so s32 gives 32 although the note says 24.
        // The formats fltp and s16p give 0.
        QTest::newRow("5.1 leaves channels 0")
            << "  Stream #0:0: Audio: flac, 48000 Hz, 5.1, s32 (24 bit)"
            << "flac"
            << "flac" << 0 << 32 << 0 << 0;
        QTest::newRow("wav mono with bitrate") << "  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / "
                                                  "0x0001), 44100 Hz, mono, s16, 705 kb/s"
                                               << "pcm_s16le ([1][0][0][0] / 0x0001)"
                                               << "pcm_s16le" << 1 << 16 << 705 << 0;
        QTest::newRow("mp3 fltp")
            << "    Stream #0:1(eng): Audio: mp3, 44100 Hz, stereo, fltp, 320 kb/s"
            << "mp3"
            << "mp3" << 2 << 0 << 320 << 1;
        // The index is a single digit, the one just after the colon: "0:12" gives 1. Without a
        // colon, as in "0.3", or with a two-digit input number, as in "10:3", it is 0.
        QTest::newRow("two-digit index keeps its first digit")
            << "  Stream #0:12: Audio: aac (LC) (mp4a / 0x6134), 48000 Hz, stereo, fltp, 128 kb/s "
               "(default)"
            << "aac (LC) (mp4a / 0x6134)"
            << "aac" << 2 << 0 << 128 << 1;
        QTest::newRow("old dot notation")
            << "  Stream #0.3: Audio: mp2, 48000 Hz, mono, s16p, 64 kb/s"
            << "mp2"
            << "mp2" << 1 << 0 << 64 << 0;
        QTest::newRow("colon at the end of three chars")
            << "  Stream #10:3: Audio: flac, 44100 Hz, stereo, s16"
            << "flac"
            << "flac" << 2 << 16 << 0 << 0;
    }
    void audioLine()
    {
        QFETCH(QString, line);
        const TVideoFileInfo info = parse({line});
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
        const TAudioStreamInfo &a = info.AudioStreams[0];
        QVERIFY(a.Exists);
        QTEST(a.Codec, "codec");
        QTEST(a.CodecFF, "codecFF");
        QTEST(int(a.Channels), "channels");
        QTEST(int(a.BitsPerSample), "bits");
        QTEST(int(a.Bitrate), "bitrate");
        QTEST(int(a.StreamIndex), "index");
        QCOMPARE(a.SamplingRate, 0);
        QCOMPARE(info.StreamsStr[0].Str1, line.trimmed());
    }

    void videoLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<double>("fps");
        QTest::addColumn<uint>("frames");
        QTest::addColumn<int>("index");
        // The line has no fps, so FPS and Frames stay 0; the 90k tbr is not taken for a frame
        // rate.
        QTest::newRow("attached picture") << "  Stream #0:1: Video: png, rgb24(pc), 16x16 [SAR 1:1 "
                                             "DAR 1:1], 90k tbr, 90k tbn (attached pic)"
                                          << "png"
                                          << "rgb24(pc)" << 16 << 16 << 0 << 0.0 << 0u << 1;
        // Frames is Seconds times the frame rate, rounded: 10 * 25 = 250 here, and 10 * 29.97 =
        // 299.7 gives 300 in the next row.
        QTest::newRow("rate and fps")
            << "  Stream #0:0: Video: mpeg4 (Simple Profile), yuv420p, 640x480 [SAR 1:1 DAR 4:3], "
               "800 kb/s, 25 fps, 25 tbr, 12800 tbn"
            << "mpeg4 (Simple Profile)"
            << "yuv420p" << 640 << 480 << 800 << 25.0 << 250u << 0;
        // Parts are split at commas and counted from 0. With no bitrate printed, the fps moves
        // from part 4 to part 3 and must be found there too.
        QTest::newRow("fps in part 3")
            << "  Stream #0:0: Video: h264, yuv420p, 320x240, 29.97 fps, 29.97 tbr, 90k tbn"
            << "h264"
            << "yuv420p" << 320 << 240 << 0 << 29.97 << 300u << 0;
        // The printed rate is not used for this codec; the estimate from the Duration line, 400,
        // stays in place.
        QTest::newRow("mpeg1video buffer rate ignored")
            << "  Stream #0:0: Video: mpeg1video, yuv420p, 352x288, 104857 kb/s, 25 fps, 25 tbr"
            << "mpeg1video"
            << "yuv420p" << 352 << 288 << 400 << 25.0 << 250u << 0;
    }
    void videoLine()
    {
        QFETCH(QString, line);
        // The duration line supplies Seconds (10) and the bitrate estimate (460 - 60 = 400).
        const TVideoFileInfo info = parse(
            {QStringLiteral("  Duration: 00:00:10.00, start: 0.000000, bitrate: 460 kb/s"), line});
        QCOMPARE(info.NumberOfVideoStreams, uint8_t(1));
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(0));
        const TVideoStreamInfo &v = info.VideoStreams[0];
        QVERIFY(v.Exists);
        QTEST(v.Codec, "codec");
        QTEST(v.PixelFormat, "pixelFormat");
        QTEST(int(v.Width), "width");
        QTEST(int(v.Height), "height");
        QFETCH(int, bitrate);
        QCOMPARE(v.Bitrate, bitrate == 0 ? 400 : bitrate);
        QTEST(v.FPS, "fps");
        QTEST(uint(v.Frames), "frames");
        QTEST(int(v.StreamIndex), "index");
        // Example: 800 * 1000 / (640 * 480 * 25) is about 0.104. The picture row is left out, as
        // its FPS of 0 would make the divisor 0.
        if (v.FPS > 0)
            QCOMPARE(v.BitsPerPixel, v.Bitrate * 1000.0 / (v.Width * v.Height * v.FPS));
    }

    // Audio and video are stored in separate arrays, each filled from 0, so the picture is
    // VideoStreams[0] although ffmpeg calls it stream 1; StreamIndex keeps that number. The Input
    // and Metadata lines must add no stream.
    void pictureGivesOneAudioAndOneVideo()
    {
        const TVideoFileInfo info = parse({
            QStringLiteral("Input #0, flac, from 'cov.flac':"),
            QStringLiteral("  Duration: 00:00:02.00, start: 0.000000, bitrate: 133 kb/s"),
            QStringLiteral("  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"),
            QStringLiteral("  Stream #0:1: Video: png, rgb24(pc), 16x16 [SAR 1:1 DAR 1:1], 90k "
                           "tbr, 90k tbn (attached pic)"),
            QStringLiteral("    Metadata:"),
            QStringLiteral("      comment         : Other"),
        });
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
        QCOMPARE(info.NumberOfVideoStreams, uint8_t(1));
        QCOMPARE(info.AudioStreams[0].StreamIndex, uint8_t(0));
        QCOMPARE(info.VideoStreams[0].StreamIndex, uint8_t(1));
        QVERIFY(!info.AudioStreams[1].Exists);
        QVERIFY(!info.VideoStreams[1].Exists);
    }

    // The notice holds "Stream #0.0" in the middle of the line. Taken as a stream, it would fill
    // slot 0 and push the real line to slot 1.
    void guessNoticeIsNoStreamLine()
    {
        const TVideoFileInfo info = parse({
            QStringLiteral("Guessed Channel Layout for Input Stream #0.0 : mono"),
            QStringLiteral("  Stream #0:0: Audio: pcm_s16le, 44100 Hz, mono, s16, 705 kb/s"),
        });
        QVERIFY(info.StreamsStr[0].Str1.startsWith(QLatin1String("Stream #0:0")));
        QVERIFY(!info.StreamsStr[1].StreamExists);
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
    }

    // Slots 0 to 62 take the first 63 lines, and the other seven of the 70 are dropped. Slot 63
    // exists but must stay empty.
    void streamLinesCappedAt63()
    {
        QStringList lines;
        for (int i = 0; i < 70; ++i)
            lines << streamLine(i);
        const TVideoFileInfo info = parse(lines);
        QVERIFY(info.StreamsStr[62].StreamExists);
        QCOMPARE(info.StreamsStr[62].Str1, streamLine(62).trimmed());
        QVERIFY(!info.StreamsStr[63].StreamExists);
        QVERIFY(info.StreamsStr[63].Str1.isEmpty());
    }

    // The counters run on past the streams checked as stored: 12 video lines count as 12 with 10
    // checked, 60 audio lines as 60 with 48. A loop over the streams must not take the counter
    // alone as its limit.
    void streamCapsKeepCounting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("stored");
        QTest::newRow("12 video") << "Video: mjpeg, yuvj420p, 8x8" << 12 << 10;
        QTest::newRow("60 audio") << "Audio: flac, 44100 Hz, stereo, s16" << 60 << 48;
    }
    void streamCapsKeepCounting()
    {
        QFETCH(QString, kind);
        QFETCH(int, lines);
        QFETCH(int, stored);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("  Stream #0:%1: %2").arg(i).arg(kind);
        const TVideoFileInfo info = parse(text);
        const bool video = kind.startsWith(QLatin1String("Video"));
        QCOMPARE(int(video ? info.NumberOfVideoStreams : info.NumberOfAudioStreams), lines);
        QCOMPARE(int(video ? info.NumberOfAudioStreams : info.NumberOfVideoStreams), 0);
        for (int i = 0; i < stored; ++i)
            QVERIFY(video ? info.VideoStreams[i].Exists : info.AudioStreams[i].Exists);
        if (!video)
            QCOMPARE(info.AudioStreams[47].Codec, QStringLiteral("flac"));
    }

    void clearResetsEverything()
    {
        TVideoFileInfo info = parse({
            QStringLiteral("  Duration: 00:00:02.00, start: 0.000000, bitrate: 133 kb/s"),
            QStringLiteral("  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"),
        });
        info.FileName = QStringLiteral("/x/a.flac");
        info.NumberOfDataStreams = 3;
        ClearVideoFileInfo(info);
        QVERIFY(info.FileName.isEmpty());
        QVERIFY(info.DurationStr.isEmpty());
        QCOMPARE(info.Duration, 0.0);
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(0));
        QCOMPARE(info.NumberOfDataStreams, uint16_t(0));
        QVERIFY(!info.StreamsStr[0].StreamExists);
        QVERIFY(!info.AudioStreams[0].Exists);
        QVERIFY(info.AudioStreams[0].Codec.isEmpty());
        // This was 133 - 60 = 73 before the reset, though the text had no video line.
        QCOMPARE(info.VideoStreams[0].Bitrate, 0);
    }
};

QTEST_GUILESS_MAIN(TestProbeParser)
#include "tst_probeparser.moc"
