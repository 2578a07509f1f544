/*
 * Feeds FFmpeg output lines to InterpretOutput, ProgressField and RemoveIgnoredLines and checks
 * the results. InterpretOutput takes the lines, the duration with the file's number and count, and
 * the text table, and returns a ProgressView whose flags tell which displays have a new value.
 * ProgressField picks one field out of a report line, and RemoveIgnoredLines strips noise from a
 * list in place. The tests share no state, so their order does not matter. The filter also drops
 * the multiple-frames warning that makes InterpretOutput stop the display, so a stop can only be
 * seen in lines not yet filtered.
 */
#include "engine/OutputInterpreter.h"
#include "lang/AppStrings.h"

#include <QTest>

// FFmpeg's progress report turned into the progress window's texts, and the noise filter.
class TestOutputInterpreter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A _data slot fills the rows and the slot of the same name then runs once for each row; the
    // two tests without one run once.
    void progress_data();
    void progress();
    void statusTexts_data();
    void statusTexts();
    void multipleFramesStopsTheDisplay();
    void fieldValues_data();
    void fieldValues();
    void ignoredLines_data();
    void ignoredLines();
    void ignoredLinesKeepOrder();
};

void TestOutputInterpreter::progress_data()
{
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("durationSec");
    QTest::addColumn<int>("percent");
    // -1 means no usable time was found, which is not the same as position 0 at the start.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("timeLabel");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("bitrate");

    const QString example =
        QStringLiteral("size=    1234kB time=00:01:23.45 bitrate= 121.8kbits/s");
    // The percentage comes from the rounded position: 83.45 s becomes 83, and 83/205 is 40.49 %,
    // so 40. The unrounded time would give 40.7 % and so 41. Sizes divide by 1024: 1234/1024 =
    // 1.2051, shown as 1.21.
    QTest::newRow("classic report")
        << QStringList{example} << 205 << 40 << 83 << "00:01:23.45 / 00:03:25"
        << "1.21 MB"
        << "121.8 kbits/s";
    // A duration of 0 must not be divided by, and the label then ends after the slash with nothing
    // behind it.
    QTest::newRow("unknown duration: no percentage, values still shown")
        << QStringList{example} << 0 << 0 << 83 << "00:01:23.45 / "
        << "1.21 MB"
        << "121.8 kbits/s";
    QTest::newRow("beyond the duration shows 100")
        << QStringList{"size=    1234kB time=00:04:00.00 bitrate= 121.8kbits/s"} << 205 << 100
        << 240 << "00:04:00.00 / 00:03:25"
        << "1.21 MB"
        << "121.8 kbits/s";

    // The seconds exceed a 32-bit int, so the position stops at 2147483647 instead of wrapping to
    // a negative number, while the label keeps the text as printed.
    QTest::newRow("a time too large for a position is held at the limit")
        << QStringList{"size=1kB time=00:00:99999999999.00"} << 5 << 100 << 2147483647
        << "00:00:99999999999.00 / 00:00:05"
        << "1.00 KB"
        << "";

    // Captured from this machine's ffmpeg 5.1 (libmp3lame, then the null muxer).
    QTest::newRow("ffmpeg 5.1 mp3 report")
        << QStringList{"Stream mapping:", "size=    1280kB time=00:01:24.69 bitrate= 123.8kbits/s "
                                          "speed= 169x    "}
        << 300 << 28 << 85 << "00:01:24.69 / 00:05:00"
        << "1.25 MB"
        << "123.8 kbits/s";
    // Position 0 is a real reading here. The size text begins with a blank and is not empty, so it
    // still counts as a new value, unlike the N/A bitrate.
    QTest::newRow("ffmpeg 5.1 first report")
        << QStringList{"size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    "} << 300 << 0
        << 0 << "00:00:00.00 / 00:05:00"
        << " 0 bytes"
        << "";
    // Size and bitrate are N/A and no later line supplies them, so both stay empty while the time
    // alone still gives 3/6 = 50 %.
    QTest::newRow("ffmpeg 5.1 null muxer")
        << QStringList{"size=N/A time=00:00:03.00 bitrate=N/A speed=2.98e+03x    "} << 6 << 50 << 3
        << "00:00:03.00 / 00:00:06"
        << ""
        << "";
    // KiB is read just like kB, in steps of 1024: 2422/1024 = 2.3652, shown as 2.37.
    QTest::newRow("newer ffmpeg KiB sizes")
        << QStringList{"size=    2422KiB time=00:03:20.00 bitrate=  99.2kbits/s speed= 427x"} << 400
        << 50 << 200 << "00:03:20.00 / 00:06:40"
        << "2.37 MB"
        << "99.2 kbits/s";

    // Rounding up to 83 would show twice, since 83/164 is 50.6 % and the percentage would become
    // 51.
    QTest::newRow("position rounds halves to even (82.5 -> 82)")
        << QStringList{"size= 1kB time=00:01:22.50 bitrate= 1.0kbits/s"} << 164 << 50 << 82
        << "00:01:22.50 / 00:02:44"
        << "1.00 KB"
        << "1.0 kbits/s";
    // 1/8 is 12.5 %; rounding halves up would give 13.
    QTest::newRow("percentage rounds halves to even (12.5 -> 12)")
        << QStringList{"size= 1kB time=00:00:01.00 bitrate= 1.0kbits/s"} << 8 << 12 << 1
        << "00:00:01.00 / 00:00:08"
        << "1.00 KB"
        << "1.0 kbits/s";
    // 3/8 is 37.5 %; cutting off the fraction would pass the row before with 12 but fail here with
    // 37.
    QTest::newRow("percentage rounds halves to even (37.5 -> 38)")
        << QStringList{"size= 1kB time=00:00:03.00 bitrate= 1.0kbits/s"} << 8 << 38 << 3
        << "00:00:03.00 / 00:00:08"
        << "1.00 KB"
        << "1.0 kbits/s";
    QTest::newRow("time at the end of the line") << QStringList{"size=      10kB time=00:00:05.00"}
                                                 << 10 << 50 << 5 << "00:00:05.00 / 00:00:10"
                                                 << "10.00 KB"
                                                 << "";
    QTest::newRow("size that is not a number is shown as it is")
        << QStringList{"size=  12MB time=00:00:05.00 bitrate= 1.0kbits/s"} << 10 << 50 << 5
        << "00:00:05.00 / 00:00:10"
        << "12MB"
        << "1.0 kbits/s";
    // The unreadable text still reaches the label; only the position and the percentage do without
    // it.
    QTest::newRow("malformed time gives no position")
        << QStringList{"size= 1kB time=garbage bitrate= 1.0kbits/s"} << 10 << 0 << -1
        << "garbage / 00:00:10"
        << "1.00 KB"
        << "1.0 kbits/s";
    // -0.04 s is a valid time and therefore 0, not the -1 of an unreadable one; the label keeps
    // the minus sign.
    QTest::newRow("ffmpeg's negative time at the start reads as 0")
        << QStringList{"size=       0kB time=-00:00:00.04 bitrate=N/A speed=N/A"} << 10 << 0 << 0
        << "-00:00:00.04 / 00:00:10"
        << " 0 bytes"
        << "";
    QTest::newRow("a negative time is never a position below 0")
        << QStringList{"size= 12kB time=-5:01:23.45 bitrate= 1.0kbits/s"} << 300 << 0 << 0
        << "-5:01:23.45 / 00:05:00"
        << "12.00 KB"
        << "1.0 kbits/s";
    // Near misses of h:m:s that must be refused whole instead of read in part: an empty field, a
    // sign inside, only two fields, a point with no digits after it, trailing text. The position
    // -1 separates them from the valid negative times above.
    for (const char *time : {"-3::0", "00:-1:23.45", "-0:-1:23.45", "1:2", "00:00:01.", "1:2:3x"}) {
        const QString t = QString::fromLatin1(time);
        QTest::newRow(qPrintable(QStringLiteral("not a time: ") + t))
            << QStringList{QStringLiteral("size=    12kB time=") + t +
                           QStringLiteral(" bitrate= 1.0kbits/s")}
            << 300 << 0 << -1 << t + QStringLiteral(" / 00:05:00") << "12.00 KB"
            << "1.0 kbits/s";
    }
    // 1 s of 10 s gives 10 %; taking the last report would give 20.
    QTest::newRow("earliest report decides")
        << QStringList{"size= 1kB time=00:00:01.00 bitrate= 1.0kbits/s", "other line",
                       "size= 2kB time=00:00:02.00 bitrate= 2.0kbits/s"}
        << 10 << 10 << 1 << "00:00:01.00 / 00:00:10"
        << "1.00 KB"
        << "1.0 kbits/s";
    // Each field is looked up on its own. The time comes from the first line, but size and bitrate
    // are N/A there and so come from the second, and the view mixes two reports.
    QTest::newRow("N/A keeps a value from a later report")
        << QStringList{"size=N/A time=00:00:01.00 bitrate=N/A",
                       "size= 2kB time=00:00:02.00 bitrate= 2.0kbits/s"}
        << 10 << 10 << 1 << "00:00:01.00 / 00:00:10"
        << "2.00 KB"
        << "2.0 kbits/s";
    // The bitrate is spelled correctly and still stays empty, so one matching field does not make
    // a line a report.
    QTest::newRow("letter case of the field names matters")
        << QStringList{"SIZE= 1kB TIME=00:00:05.00 bitrate= 1.0kbits/s"} << 10 << 0 << -1 << ""
        << ""
        << "";
    QTest::newRow("no report at all")
        << QStringList{"Input #0, flac, from 'a.flac':", ""} << 10 << 0 << -1 << ""
        << ""
        << "";
}

void TestOutputInterpreter::progress()
{
    QFETCH(QStringList, output);
    QFETCH(int, durationSec);
    QFETCH(int, percent);
    QFETCH(int, position);
    QFETCH(QString, timeLabel);
    QFETCH(QString, size);
    QFETCH(QString, bitrate);

    const TAppStrings strings;
    const ProgressView v = InterpretOutput(output, {durationSec, 1, 1}, strings);
    QVERIFY(!v.stop);
    QCOMPARE(v.percent, percent);
    QCOMPARE(v.position, position);
    QCOMPARE(v.timeLabel, timeLabel);
    QCOMPARE(v.sizeText, size);
    QCOMPARE(v.bitrateText, bitrate);
    // The flags follow from the values: 0 % means no update, and an empty text means leave the
    // display alone.
    QCOMPARE(v.updatesPercent(), percent > 0);
    QCOMPARE(v.updatesTime(), !timeLabel.isEmpty());
    QCOMPARE(v.updatesSize(), !size.isEmpty());
    QCOMPARE(v.updatesBitrate(), !bitrate.isEmpty());
}

void TestOutputInterpreter::statusTexts_data()
{
    QTest::addColumn<QString>("convertingFile"); // empty: the English table
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << QString() << "Converting file: 2 / 5  ::::  Complete: 42 %"
                             << "2 / 5  ::::  42% Ternwick FLAC to MP3 Converter 1.1"
                             << "Progress: 42% (2 / 5)";
    // Only this one entry is replaced, so Complete and Progress stay English in the same texts.
    QTest::newRow("translated entry") << "Datei:"
                                      << "Datei: 2 / 5  ::::  Complete: 42 %"
                                      << "2 / 5  ::::  42% Ternwick FLAC to MP3 Converter 1.1"
                                      << "Progress: 42% (2 / 5)";
}

void TestOutputInterpreter::statusTexts()
{
    QFETCH(QString, convertingFile);
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    TAppStrings strings;
    if (!convertingFile.isEmpty())
        strings.Progress.ConvertingFile = convertingFile;
    const ProgressView v = InterpretOutput(
        {"size=    1234kB time=00:00:42.00 bitrate= 121.8kbits/s"}, {100, 2, 5}, strings);
    QCOMPARE(v.percent, 42);
    QCOMPARE(v.statusText, status);
    QCOMPARE(v.appTitle, title);
    QCOMPARE(v.windowCaption, caption);
}

void TestOutputInterpreter::multipleFramesStopsTheDisplay()
{
    const TAppStrings strings;
    QStringList output{"size=    1234kB time=00:01:23.45 bitrate= 121.8kbits/s"};
    // The same report must not stop without the warning; otherwise the check further down would
    // prove nothing.
    QVERIFY(!InterpretOutput(output, {205, 1, 1}, strings).stop);
    // The odd capitals check that letter case is ignored, and the reports after the warning check
    // that stop wins over values that could be read.
    output.prepend(QStringLiteral("multiple FRAMES in a packet from stream 0"));
    output.append(QStringLiteral("size=    2000kB time=00:02:00.00 bitrate= 121.8kbits/s"));
    const ProgressView v = InterpretOutput(output, {205, 1, 1}, strings);
    QVERIFY(v.stop);
    QVERIFY(!v.updatesPercent());
    QVERIFY(!v.updatesTime());
    QVERIFY(!v.updatesSize());
    QVERIFY(!v.updatesBitrate());
}

void TestOutputInterpreter::fieldValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // Padding after the equals sign, as in the bitrate and speed here, is not part of the value.
    const QString real =
        QStringLiteral("size=    2422kB time=00:03:20.00 bitrate=  99.2kbits/s speed= 427x");
    QTest::newRow("bitrate stops before speed") << real << "bitrate"
                                                << "99.2kbits/s";
    QTest::newRow("last field to the end") << real << "speed"
                                           << "427x";
    // An absent field and an N/A field give the same empty text, so a caller cannot tell them
    // apart.
    QTest::newRow("missing field") << real << "frame"
                                   << "";
    QTest::newRow("N/A is no value") << "size=N/A time=00:00:01.00"
                                     << "size"
                                     << "";
    QTest::newRow("video report fields")
        << "frame=  100 fps=0.0 q=-1.0 size=     256kB time=00:00:04.00 bitrate= 524.3kbits/s"
        << "q"
        << "-1.0";
}

void TestOutputInterpreter::fieldValues()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(ProgressField(line, name), value);
}

void TestOutputInterpreter::ignoredLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("removed");

    // Begins-with entries, letter case ignored.
    QTest::newRow("FFmpeg version") << "ffmpeg version 5.1.9-0+deb12u1 Copyright" << true;
    QTest::newRow("configuration") << "  configuration: --prefix=/usr" << true;
    // The leading blanks matter: the same text without them has to stay, as the row on missing
    // indentation shows.
    QTest::newRow("libavutil") << "  libavutil      57. 28.100 / 57. 28.100" << true;
    QTest::newRow("libavcodec") << "  libavcodec     59. 37.100" << true;
    QTest::newRow("libavformat") << "  libavformat    59. 27.100" << true;
    QTest::newRow("libavdevice") << "  libavdevice    59.  7.100" << true;
    QTest::newRow("libswscale") << "  libswscale      6.  7.100" << true;
    QTest::newRow("libpostproc") << "  LIBPOSTPROC    56.  6.100" << true;
    QTest::newRow("built on") << "  built on Jan  1 2014" << true;
    QTest::newRow("built with") << "  built with gcc 12 (Debian 12.2.0-14)" << true;
    QTest::newRow("libavcore") << "  libavcore 0.9" << true;
    QTest::newRow("libavfilter") << "  libavfilter     8. 44.100" << true;
    QTest::newRow("libswresample") << "  libswresample   4.  7.100" << true;
    QTest::newRow("Unable to parse") << "Unable to parse option value \"x\"" << true;
    QTest::newRow("Multiple frames") << "Multiple frames in a packet from stream 1" << true;
    QTest::newRow("mpeg4 address") << "[mpeg4 @ 01478bd0] warning" << true;
    QTest::newRow("async") << "-async is forwarded to lavfi similarly to -af aresample" << true;
    QTest::newRow("Press q") << "press [q] to stop, [?] for help" << true;
    // Contains entries, letter case respected.
    QTest::newRow("amrnb dtx") << "x Note: libopencore_amrnb supports dtx y" << true;
    // Needs both the h263 tag and the clipping text; a row near the end holds the tag alone, which
    // stays.
    QTest::newRow("h263 clipping") << "[h263 @ 0x1] warning, clipping 1 dct coefficients" << true;
    QTest::newRow("thread algorithm")
        << "x The requested thread algorithm is not supported with this thread library." << true;
    QTest::newRow("buffering frames")
        << "Buffering several frames is not supported. Please consume all available frames" << true;
    QTest::newRow("extension") << "Warning, extension is not supported" << true;
    // The same pairing as for h263: the underflow text without the vcd tag stays.
    QTest::newRow("vcd underflow") << "[vcd @ 0x1] buffer underflow i=0" << true;
    QTest::newRow("mpeg4 Error at MB") << "[mpeg4 @ 0x1] Error at MB: 12" << true;
    QTest::newRow("mpeg4 concealing") << "[mpeg4 @ 0x1] concealing 10 errors" << true;
    QTest::newRow("asf skip") << "ff asf skip 12" << true;
    QTest::newRow("asf bad header") << "ff asf bad header 1" << true;
    QTest::newRow("incomplete packet") << "x freeing incomplete packet size 7" << true;
    QTest::newRow("repeated") << "    Last message repeated 3 times" << true;
    QTest::newRow("vfw-avi")
        << "[avi @ 0x1] Invalid and inefficient vfw-avi packed B frames detected" << true;
    QTest::newRow("mpeg timestamps") << "[mpeg @ 0x1] Invalid timestamps stream=0" << true;
    QTest::newRow("100 buffers") << "100 buffers queued in output stream 0:0" << true;
    QTest::newRow("invalid data") << "a.flac: Invalid data found when processing input" << true;
    // Capital H as in the entry; a line with a small h stays.
    QTest::newRow("header missing") << "[mp3 @ 0x1] Header missing" << true;
    QTest::newRow("start time") << "[mpeg @ 0x1] start time is not set in estimate_timings_from_pts"
                                << true;
    QTest::newRow("consider increasing")
        << "Consider increasing the value for the 'analyzeduration' option" << true;
    QTest::newRow("mpegts pgs") << "[mpegts @ 0x1] Stream 2: hdmv_pgs_subtitle" << true;
    QTest::newRow("non monotonically")
        << "Application provided invalid, non monotonically increasing dts" << true;
    QTest::newRow("non-monotonous DTS") << "Non-monotonous DTS in output stream 0:0" << true;
    QTest::newRow("queue backward") << "Queue input is backward in time" << true;
    // Blank lines.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks and tabs") << "  \t " << true;

    // Lines that must stay.
    QTest::newRow("keep: library line without indentation")
        << "libavutil      57. 28.100 / 57. 28.100" << false;
    QTest::newRow("keep: contains entry in other case") << "[mp3 @ 0x1] header missing" << false;
    QTest::newRow("keep: h263 alone") << "[h263 @ 0x1] something else" << false;
    QTest::newRow("keep: only the second part") << "buffer underflow i=0" << false;
    QTest::newRow("keep: mpegts alone") << "[mpegts @ 0x1] Stream 2: dvb_subtitle" << false;
    QTest::newRow("keep: the reason of a failure")
        << "missing.flac: No such file or directory" << false;
    QTest::newRow("keep: begins-with text not at the start") << "x FFmpeg version 5" << false;
}

void TestOutputInterpreter::ignoredLines()
{
    QFETCH(QString, line);
    QFETCH(bool, removed);
    // RemoveIgnoredLines edits the list it is given, so with a single line an empty list means the
    // line was dropped.
    QStringList lines{line};
    RemoveIgnoredLines(lines);
    QCOMPARE(lines.isEmpty(), removed);
}

void TestOutputInterpreter::ignoredLinesKeepOrder()
{
    // Noise sits at the start, between and next to the lines to keep, so a removal that skips the
    // neighbour of a dropped line would show: the first two entries are both noise.
    QStringList lines{"ffmpeg version 5.1.9",
                      "  libavutil      57. 28.100",
                      "Input #0, flac, from 'a.flac':",
                      "",
                      "  Duration: 00:00:03.00",
                      "Press [q] to stop, [?] for help",
                      "Error while decoding",
                      "   ",
                      "Conversion failed!"};
    RemoveIgnoredLines(lines);
    // The inner parentheses keep the commas in the braces from splitting the macro's arguments.
    // The Duration line must also keep its indentation.
    QCOMPARE(lines, (QStringList{"Input #0, flac, from 'a.flac':", "  Duration: 00:00:03.00",
                                 "Error while decoding", "Conversion failed!"}));
}

QTEST_GUILESS_MAIN(TestOutputInterpreter)
#include "tst_outputinterpreter.moc"
