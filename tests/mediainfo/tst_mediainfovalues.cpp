// The value rules of the MediaInfo pass, driven by tables of library answers.
#include "mediainfo/MediaInfoLib.h"

#include <QtTest>

namespace {

// Library answers keyed "kind/stream/parameter"; anything else is "" as the library says.
class Answers
{
public:
    // Stores one answer; a second call for the same kind, stream and name replaces the first.
    // Returning the object allows the calls to be chained on a temporary.
    Answers &set(TMediaInfoStreamKind kind, int stream, const QString &name, const QString &value)
    {
        m_values.insert(key(kind, stream, name), value);
        return *this;
    }
    // Stores the stream count of each kind under stream 0. The general count is stored even when
    // it is 0. The others are left out at 0, so the lookup yields "" for them, which is a missing
    // value and not a count of zero.
    Answers &counts(int general, int video, int audio, int image = 0)
    {
        set(miGeneral, 0, QStringLiteral("StreamCount"), QString::number(general));
        // counts(1, 0, 2, 1) therefore stores nothing for video, and the video count from FFmpeg
        // has to survive.
        if (video)
            set(miVideo, 0, QStringLiteral("StreamCount"), QString::number(video));
        if (audio)
            set(miAudio, 0, QStringLiteral("StreamCount"), QString::number(audio));
        if (image)
            set(miImage, 0, QStringLiteral("StreamCount"), QString::number(image));
        return *this;
    }
    // Runs the value rules with this table in place of the library, so the tests need no MediaInfo
    // installed. The record is changed in place.
    void applyTo(TVideoFileInfo &info) const
    {
        // The lambda captures this and is valid only as long as the object. A temporary Answers
        // lives until the end of the full statement, which covers the call.
        ApplyMediaInfoValues(
            [this](TMediaInfoStreamKind kind, int stream, const QString &name) {
                // QHash::value returns an empty string for a key that was not set.
                return m_values.value(key(kind, stream, name));
            },
            info);
    }

private:
    // Kind and stream are numbers and come first, so a slash inside a name such as
    // "Channel(s)/String" cannot make two keys collide. Storing and looking up both go through
    // this function and so always agree.
    static QString key(int kind, int stream, const QString &name)
    {
        return QStringLiteral("%1/%2/%3").arg(kind).arg(stream).arg(name);
    }
    QHash<QString, QString> m_values;
};

// A record as the FFmpeg pass leaves it for one FLAC stream.
TVideoFileInfo ffmpegFlac(int bitrate = 0, int channels = 2)
{
    TVideoFileInfo info;
    // Count and Exists flag are set together, so the record describes one complete audio stream
    // even before the library values arrive.
    info.NumberOfAudioStreams = 1;
    info.AudioStreams[0].Exists = true;
    info.AudioStreams[0].Codec = QStringLiteral("flac");
    // Codec may be replaced by the library's description, while CodecFF keeps the FFmpeg name.
    // streamCountsAndGeneral checks that it is still there afterwards.
    info.AudioStreams[0].CodecFF = QStringLiteral("flac");
    info.AudioStreams[0].Bitrate = bitrate;
    info.AudioStreams[0].Channels = uint8_t(channels);
    return info;
}

} // namespace

// Checks which source wins when library values are laid over a record from the FFmpeg pass. A test
// prepares the record, often with ffmpegFlac, collects library answers in an Answers object,
// applies them and compares the fields. Starting values mostly differ from the answers, so a value
// taken from the wrong source shows up. No library is loaded and no media file is read.
class TestMediaInfoValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamCountsAndGeneral()
    {
        TVideoFileInfo info = ffmpegFlac();
        info.NumberOfVideoStreams = 1; // FFmpeg saw the cover as a video stream
        // The general count of 1 is what allows the general values to be read;
        // noGeneralStreamReadsNoGeneralValues covers the opposite case.
        Answers()
            .counts(1, 0, 2, 1)
            .set(miGeneral, 0, "Format", "FLAC")
            .set(miGeneral, 0, "Format/Info", "Free Lossless Audio Codec")
            .set(miGeneral, 0, "OverallBitRate", "1004999")
            .set(miGeneral, 0, "Encoded_Library", "Lavf59.27.100")
            .applyTo(info);
        QCOMPARE(info.NumberOfDataStreams, uint16_t(3)); // 1 + 2 + 1, less the general one
        // FFmpeg had counted one audio stream. The library gives a count here, so it replaces that
        // one.
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(2));
        QCOMPARE(info.NumberOfVideoStreams, uint8_t(1)); // no library value: FFmpeg's stays
        QCOMPARE(info.Format, QStringLiteral("FLAC"));
        QCOMPARE(info.FormatInfo, QStringLiteral("Free Lossless Audio Codec"));
        // 1004999 bit/s divided by 1000 is cut to 1004. Rounding would give 1005.
        QCOMPARE(info.OverallBitrate, 1004);
        QCOMPARE(info.EncodedApplication, QStringLiteral("Lavf59.27.100"));
        QCOMPARE(info.AudioStreams[0].CodecFF, QStringLiteral("flac"));
    }

    // The format is in the table, but no general stream count is. The value must then not be read,
    // however the lookup would answer.
    void noGeneralStreamReadsNoGeneralValues()
    {
        TVideoFileInfo info = ffmpegFlac();
        Answers().set(miGeneral, 0, "Format", "FLAC").applyTo(info);
        QVERIFY(info.Format.isEmpty());
        // The general stream is subtracted from the total only if there is one. Taking 1 from 0
        // would wrap to 65535 in this unsigned 16-bit field.
        QCOMPARE(info.NumberOfDataStreams, uint16_t(0));
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(1));
        QCOMPARE(info.AudioStreams[0].Codec, QStringLiteral("flac"));
    }

    // The library gives bit/s and the record holds kb/s, cut down by whole division. For CBR an
    // odd result is then raised by one to the next even number. FFmpeg's rate stays when the
    // library text yields no usable number.
    void audioBitrate_data()
    {
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("ffmpeg");
        QTest::addColumn<int>("expected");
        QTest::newRow("CBR odd goes up") << "127000"
                                         << "CBR" << 0 << 128;
        QTest::newRow("CBR truncates then goes up") << "127999"
                                                    << "CBR" << 0 << 128;
        // 1411200 becomes 1411 and, being odd, 1412. The lower-case "cbr" must have the same
        // effect as "CBR".
        QTest::newRow("mode case ignored") << "1411200"
                                           << "cbr" << 0 << 1412;
        QTest::newRow("VBR odd stays") << "127000"
                                       << "VBR" << 0 << 127;
        // (320000 + 256000) / 2 is 288000, which gives 288 kb/s.
        QTest::newRow("two rates give the mean") << "320000 / 256000"
                                                 << "" << 0 << 288;
        // One unreadable half discards the whole pair; the 320000 is not used by itself. With no
        // mode given, the odd 99 stays odd.
        QTest::newRow("broken pair keeps FFmpeg's") << "320000 / x"
                                                    << "" << 99 << 99;
        QTest::newRow("no value keeps FFmpeg's") << ""
                                                 << "" << 705 << 705;
        QTest::newRow("negative keeps FFmpeg's") << "-5000"
                                                 << "" << 705 << 705;
        // Evening out comes after the choice of source, so it also turns FFmpeg's 705 into 706.
        QTest::newRow("CBR evens FFmpeg's rate too") << ""
                                                     << "CBR" << 705 << 706;
    }
    void audioBitrate()
    {
        QFETCH(QString, bitRate);
        QFETCH(QString, mode);
        QFETCH(int, ffmpeg);
        TVideoFileInfo info = ffmpegFlac(ffmpeg);
        Answers()
            .counts(1, 0, 1)
            .set(miAudio, 0, "BitRate", bitRate)
            .set(miAudio, 0, "BitRate_Mode", mode)
            .applyTo(info);
        QTEST(info.AudioStreams[0].Bitrate, "expected");
        // The mode is stored as the library spells it, so the row with "cbr" keeps its lower case
        // even though the comparison ignores it.
        QCOMPARE(info.AudioStreams[0].BitrateMode, mode);
    }

    // The text is built as format, then " - " and the version, then the hint in parentheses. Empty
    // parts are dropped together with their separators.
    void audioCodec_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("codec");
        QTest::newRow("format only") << "FLAC"
                                     << ""
                                     << ""
                                     << ""
                                     << "FLAC";
        QTest::newRow("version and hint") << "MPEG Audio"
                                          << "Version 1"
                                          << "MP3"
                                          << ""
                                          << "MPEG Audio - Version 1 (MP3)";
        // A hint that is only a number says nothing to a reader, so the codec info takes its place
        // in the parentheses.
        QTest::newRow("numeric hint takes the info") << "AAC"
                                                     << ""
                                                     << "40"
                                                     << "Advanced Audio Coding"
                                                     << "AAC (Advanced Audio Coding)";
        QTest::newRow("empty hint takes the info") << "AC-3"
                                                   << ""
                                                   << ""
                                                   << "Audio Coding 3"
                                                   << "AC-3 (Audio Coding 3)";
        // The info does not step in here: a hint equal to the format is dropped after it has been
        // chosen, so "x" does not appear.
        QTest::newRow("hint equal to format dropped") << "PCM"
                                                      << ""
                                                      << "PCM"
                                                      << "x"
                                                      << "PCM";
    }
    void audioCodec()
    {
        QFETCH(QString, format);
        QFETCH(QString, version);
        QFETCH(QString, hint);
        QFETCH(QString, info);
        // QFETCH declares a local variable with the name of its column, so info is already taken
        // by the codec info text.
        TVideoFileInfo record = ffmpegFlac();
        Answers()
            .counts(1, 0, 1)
            .set(miAudio, 0, "Format", format)
            .set(miAudio, 0, "Format_Version", version)
            .set(miAudio, 0, "CodecID/Hint", hint)
            .set(miAudio, 0, "CodecID/Info", info)
            .applyTo(record);
        QTEST(record.AudioStreams[0].Codec, "codec");
    }

    // The library's single text is split into a size and a percentage. Only the unit's spelling
    // changes, from MiB to MB; the number is not converted.
    void audioStreamSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sizeStr");
        QTest::addColumn<int>("percent");
        QTest::newRow("MiB") << "1.23 MiB (95%)"
                             << "1.23 MB" << 95;
        QTest::newRow("KiB") << "870 KiB (99%)"
                             << "870 KB" << 99;
        // The unit is matched without regard to case but written in capitals.
        QTest::newRow("case ignored") << "5 mib (3%)"
                                      << "5 MB" << 3;
        QTest::newRow("GiB without percent") << "2.0 GiB"
                                             << "2.0 GB" << 0;
        // A percentage that is not a number becomes 0, and the size in front of it is still kept.
        QTest::newRow("odd percent text") << "12 MiB (n/a)"
                                          << "12 MB" << 0;
    }
    void audioStreamSize()
    {
        QFETCH(QString, text);
        TVideoFileInfo info = ffmpegFlac();
        Answers().counts(1, 0, 1).set(miAudio, 0, "StreamSize/String", text).applyTo(info);
        QTEST(info.AudioStreams[0].StreamSizeStr, "sizeStr");
        // QTEST requires the type of the column, which is int, so the narrower field is converted
        // first.
        QTEST(int(info.AudioStreams[0].StreamSizeInPercent), "percent");
    }

    void audioFields()
    {
        TVideoFileInfo info = ffmpegFlac(0, 0); // 5.1: FFmpeg left the channels at 0
        Answers()
            .counts(1, 0, 1)
            .set(miAudio, 0, "Channel(s)", "6")
            .set(miAudio, 0, "Channel(s)/String", "6 channels")
            .set(miAudio, 0, "SamplingRate", "44100")
            .set(miAudio, 0, "BitDepth", "24")
            .set(miAudio, 0, "SamplingCount", "88200")
            .set(miAudio, 0, "Video_Delay", "-20")
            .set(miAudio, 0, "StreamSize", "350000")
            .set(miAudio, 0, "Language/String", "English")
            .set(miAudio, 0, "Format_Profile", "Layer 3")
            .set(miAudio, 0, "Encoded_Library/String", "libFLAC 1.4.2 (2022-10-22)")
            .set(miAudio, 0, "Duration", "2000")
            .applyTo(info);
        // The rules change the record in place, so this reference reads the finished values.
        const TAudioStreamInfo &a = info.AudioStreams[0];
        QCOMPARE(a.Channels, uint8_t(6));
        QCOMPARE(a.ChannelsStr, QStringLiteral("6 channels"));
        QCOMPARE(a.SamplingRate, 44100);
        QCOMPARE(a.BitsPerSample, uint8_t(24));
        QCOMPARE(a.Frames, 88200u);
        // The delay can be negative, so it has to be read as a signed number.
        QCOMPARE(a.VideoDelay, -20);
        QCOMPARE(a.StreamSize, qint64(350000));
        QCOMPARE(a.Language, QStringLiteral("English"));
        QCOMPARE(a.Profile, QStringLiteral("Layer 3"));
        QCOMPARE(a.EncodedLibrary, QStringLiteral("libFLAC 1.4.2 (2022-10-22)"));
        // FFmpeg printed no duration: the library's fills it, Seconds stays.
        QCOMPARE(info.Duration, 2000.0);
        // The library's duration is written with three decimals, FFmpeg's with two, so the text
        // also shows which source it came from.
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.000"));
        QCOMPARE(info.Seconds, 0u);
    }

    // 5368709120 is 5 x 2^30 and does not fit in 32 bits, so the size must be parsed and stored as
    // 64 bits. The record starts without an FFmpeg stream, and entry 0 is filled all the same.
    void streamSizeOver4GiB()
    {
        TVideoFileInfo info;
        Answers().counts(1, 0, 1).set(miAudio, 0, "StreamSize", "5368709120").applyTo(info);
        // Without the qint64 the shift would be done in int and overflow.
        QCOMPARE(info.AudioStreams[0].StreamSize, qint64(5) << 30);
    }

    // The original channel count comes first, then FFmpeg's count if it is not 0, and the
    // library's plain count last.
    void audioChannels_data()
    {
        QTest::addColumn<int>("ffmpeg");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<int>("expected");
        QTest::newRow("original wins") << 2 << "6"
                                       << "2" << 6;
        // The library's 1 must not replace FFmpeg's 2; the plain count is only a fallback.
        QTest::newRow("FFmpeg's kept when set") << 2 << ""
                                                << "1" << 2;
        QTest::newRow("count fills a zero") << 0 << ""
                                            << "6" << 6;
        // "x" is not a number and there is no plain count, so the field stays at 0.
        QTest::newRow("nothing usable") << 0 << "x"
                                        << "" << 0;
    }
    void audioChannels()
    {
        QFETCH(int, ffmpeg);
        QFETCH(QString, original);
        QFETCH(QString, channels);
        TVideoFileInfo info = ffmpegFlac(0, ffmpeg);
        Answers()
            .counts(1, 0, 1)
            .set(miAudio, 0, "Channel(s)_Original", original)
            .set(miAudio, 0, "Channel(s)", channels)
            .applyTo(info);
        QTEST(int(info.AudioStreams[0].Channels), "expected");
    }

    // The library's duration only fills a gap. 1999 differs from 2000, so replacing either the
    // number or the text would be noticed.
    void ffmpegDurationStays()
    {
        TVideoFileInfo info = ffmpegFlac();
        info.Duration = 2000;
        info.DurationStr = QStringLiteral("00:00:02.00");
        Answers().counts(1, 0, 1).set(miAudio, 0, "Duration", "1999").applyTo(info);
        QCOMPARE(info.Duration, 2000.0);
        QCOMPARE(info.DurationStr, QStringLiteral("00:00:02.00"));
    }

    void audioEntriesCappedAt48()
    {
        TVideoFileInfo info;
        Answers answers;
        answers.counts(1, 0, 50);
        // Answers exist for entries 48 and 49 too, so it is the cap and not a lack of values that
        // ends the filling. The differing rates show that each entry gets its own stream's values.
        for (int i = 0; i < 50; ++i)
            answers.set(miAudio, i, "SamplingRate", QString::number(8000 + i));
        answers.applyTo(info);
        // The cap applies to the stored entries, not to the count, which still reports all 50
        // streams.
        QCOMPARE(info.NumberOfAudioStreams, uint8_t(50));
        QCOMPARE(info.NumberOfDataStreams, uint16_t(50));
        // Index 47 is the last stored entry and holds 8000 + 47.
        QCOMPARE(info.AudioStreams[47].SamplingRate, 8047);
    }

    void videoFields()
    {
        TVideoFileInfo info;
        info.Duration = 10000;
        info.NumberOfVideoStreams = 1;
        // The reference points into the record, so the checks after applyTo see the new values.
        TVideoStreamInfo &v = info.VideoStreams[0];
        v.Exists = true;
        // With this size and rate, 800 kb/s give 800000 / (100 x 50 x 20) = 8 bits per pixel. With
        // the library's 1920 x 1080 at 25 it would be about 0.015, so the order of the steps shows
        // in the result.
        v.Width = 100;
        v.Height = 50;
        v.FPS = 20;
        Answers()
            .counts(1, 1, 0)
            .set(miVideo, 0, "Format", "AVC")
            .set(miVideo, 0, "CodecID", "avc1")
            .set(miVideo, 0, "Format_Profile", "High@L4")
            .set(miVideo, 0, "BitRate", "800000")
            .set(miVideo, 0, "Width", "1920")
            .set(miVideo, 0, "Height", "1080")
            .set(miVideo, 0, "DisplayAspectRatio", "1.778")
            .set(miVideo, 0, "DisplayAspectRatio/String", "16:9")
            .set(miVideo, 0, "FrameRate", "25.000")
            .set(miVideo, 0, "FrameCount", "-1")
            .set(miVideo, 0, "ScanType/String", "Progressive")
            .set(miVideo, 0, "StreamSize/String", "976 KiB (91%)")
            .set(miVideo, 0, "Encoded_Library/String", "x264 core 164")
            .applyTo(info);
        // For video the codec ID goes in parentheses after the format.
        QCOMPARE(v.Codec, QStringLiteral("AVC (avc1)"));
        QCOMPARE(v.Profile, QStringLiteral("High@L4"));
        QCOMPARE(v.Bitrate, 800);
        // Recomputed with FFmpeg's size and rate before the library's replace them.
        QCOMPARE(v.BitsPerPixel, 800 * 1000.0 / (100 * 50 * 20));
        QCOMPARE(int(v.Width), 1920);
        QCOMPARE(int(v.Height), 1080);
        QCOMPARE(v.DAR, 1.778);
        QCOMPARE(v.DARStr, QStringLiteral("16:9"));
        QCOMPARE(v.FPS, 25.0);
        // The duration is in milliseconds: 10 seconds x 25 gives 250. FFmpeg's rate of 20 would
        // give 200, so the library's rate must already be in place at this step.
        QCOMPARE(v.Frames, 250u); // unknown count: duration x rate
        QCOMPARE(v.ScanType, QStringLiteral("Progressive"));
        // Video uses the same split into size and percentage as audioStreamSize checks for audio.
        QCOMPARE(v.StreamSizeStr, QStringLiteral("976 KB"));
        QCOMPARE(int(v.StreamSizeInPercent), 91);
        QCOMPARE(v.EncodedLibrary, QStringLiteral("x264 core 164"));
    }

    void ffmpegVideoEntryUntouchedWithoutLibraryVideo()
    {
        TVideoFileInfo info = ffmpegFlac();
        info.NumberOfVideoStreams = 1;
        info.VideoStreams[0].Exists = true;
        info.VideoStreams[0].Codec = QStringLiteral("png");
        // A video format is on offer, but counts stores no video count. Without one the entry is
        // not touched, and the codec FFmpeg found for it stays.
        Answers().counts(1, 0, 1).set(miVideo, 0, "Format", "PNG").applyTo(info);
        QCOMPARE(info.VideoStreams[0].Codec, QStringLiteral("png"));
    }
};

// Runs without a GUI like the report test; the moc include below is needed for the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(TestMediaInfoValues)
#include "tst_mediainfovalues.moc"
