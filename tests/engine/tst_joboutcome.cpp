// How FFmpeg's output lines are judged beyond its exit code: damage of the source, failed
// writes, the length it decoded, the checksum of the decoded audio.
#include "engine/JobOutcome.h"

#include <QtTest>

// Feeds captured output lines to the functions that judge an FFmpeg run and compares the verdicts
// with fixed expectations. The single-line verdicts, the reported length and the length text are
// table driven: Qt runs the slot with the _data suffix first, then calls its partner once per row.
// The other two slots build their input inline, one passing a whole run's output through stream
// detection and judgement, the other checking the checksum arguments and parsing. No state is
// shared between slots, so they can run alone or in any order.
class TestJobOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("audioStreams");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason"); // WriteFailed: the system's reason
        // The kinds are held as int because the column is declared as int, and QFETCH needs
        // exactly the type its column was declared with.
        const int none = OutputTrouble::None, damaged = OutputTrouble::SourceDamaged,
                  write = OutputTrouble::WriteFailed;
        const QStringList audio0{QStringLiteral("0:0")};

        QTest::newRow("decode error")
            << "Error while decoding stream #0:0: Invalid data found when processing input"
            << audio0 << damaged << "";
        // With no stream list there is nothing to rule the failing stream out by, so the error
        // counts as damage.
        QTest::newRow("decode error, streams unknown")
            << "Error while decoding stream #0:0: Invalid data found when processing input"
            << QStringList() << damaged << "";
        // The same message names stream 0:1, which is not in the audio list, so a broken cover
        // leaves the audio's verdict alone.
        QTest::newRow("decode error of the cover picture")
            << "Error while decoding stream #0:1: Invalid data found when processing input"
            << audio0 << none << "";
        QTest::newRow("frame checksum")
            << "[flac @ 0x55748ccaa900] CRC error at PTS 419328" << audio0 << damaged << "";
        QTest::newRow("header checksum")
            << "[flac @ 0x55748ccaa900] header crc mismatch" << audio0 << damaged << "";
        QTest::newRow("frame given up")
            << "[flac @ 0x55fcef427a40] decode_frame() failed" << audio0 << damaged << "";
        // The progress report and the decoder's message arrive as one line here. The message must
        // still be found behind the report.
        QTest::newRow("after a progress report")
            << "size=       2kB time=00:00:00.02 bitrate= 566.1kbits/s speed=  31x    "
               "[flac @ 0x55fcef427a40] decode_frame() failed"
            << audio0 << damaged << "";
        QTest::newRow("picture decoder")
            << "[mjpeg @ 0x5555] CRC error in the picture" << audio0 << none << "";
        // The words match the frame checksum row, but no decoder prefix in brackets precedes them,
        // so metadata echoed by FFmpeg cannot pass for damage.
        QTest::newRow("a tag that reads like damage")
            << "    title           : CRC error at PTS 1" << audio0 << none << "";
        // The phrase for a full disk sits inside a quoted path. Searching for it anywhere in a
        // line would turn this harmless input into a failed write.
        QTest::newRow("a file named like a full disk")
            << "Input #0, flac, from '/music/No space left on device.flac':" << audio0 << none
            << "";
        // A flac prefix alone is not enough: this notice comes from the same component as real
        // damage but says nothing about the audio.
        QTest::newRow("unknown tag, skipped picture")
            << "[flac @ 0x5555] Unknown attached picture mimetype: image/x-foo, skipping." << audio0
            << none << "";
        QTest::newRow("noise") << "Press [q] to stop, [?] for help" << audio0 << none << "";
        QTest::newRow("trailer") << "Error writing trailer of /out/.~a.mp3.1.part.mp3: No space "
                                    "left on device"
                                 << audio0 << write << "No space left on device";
        QTest::newRow("closing") << "Error closing file /out/a.wav: Input/output error" << audio0
                                 << write << "Input/output error";
        QTest::newRow("packet") << "av_interleaved_write_frame(): No space left on device" << audio0
                                << write << "No space left on device";
        // The reason ends before the error number, so "(28)" is dropped and the text equals that
        // of the trailer and packet rows.
        QTest::newRow("full disk, other wording")
            << "[mp3 @ 0x5555] failed to write: No space left on device (28)" << audio0 << write
            << "No space left on device";
    }
    void classify()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, audioStreams);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const OutputTrouble t = ClassifyOutputLine(line, audioStreams);
        QCOMPARE(int(t.kind), kind);
        // Only failed writes have their reason compared; the empty reason in the other rows is a
        // filler, not an expectation.
        if (kind == OutputTrouble::WriteFailed)
            QCOMPARE(t.reason, reason);
        // A quoted line must begin with the message itself, with any progress report in front of
        // it cut off.
        if (kind != OutputTrouble::None)
            QVERIFY(!t.line.startsWith(QLatin1String("size=")));
    }

    // The whole output: the input's audio streams from its description, the decoder's own
    // words quoted, and a failed write first whatever came before it.
    void judge()
    {
        const QStringList damaged{
            "Input #0, flac, from 'a.flac':",
            "  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16",
            "  Stream #0:1: Video: mjpeg (Baseline), yuvj420p, 500x500, 90k tbr, 90k tbn (attached "
            "pic)",
            "Output #0, mp3, to 'a.mp3':",
            "  Stream #0:0: Audio: mp3 (libmp3lame), 44100 Hz, stereo, fltp",
            "Error while decoding stream #0:1: Invalid data found when processing input",
            "[flac @ 0x55fcef427a40] invalid coding type",
            "[flac @ 0x55fcef427a40] decode_frame() failed",
            "Error while decoding stream #0:0: Invalid data found when processing input",
            "size=     697kB time=00:00:30.01 bitrate= 190.3kbits/s speed= 188x"};
        // The output section also lists an audio stream 0:0. The result holds one entry, so
        // streams described after the "Output" line must not be added.
        QCOMPARE(InputAudioStreams(damaged), QStringList{"0:0"});
        OutputTrouble t = JudgeOutput(damaged);
        QCOMPARE(int(t.kind), int(OutputTrouble::SourceDamaged));
        // Of the four lines that report trouble, the first concerns the picture and is passed
        // over. The next one names the cause, and it is quoted rather than the more general
        // messages after it.
        QCOMPARE(t.line, QStringLiteral("[flac @ 0x55fcef427a40] invalid coding type"));

        QStringList full = damaged;
        full << "Error writing trailer of a.mp3: No space left on device";
        t = JudgeOutput(full);
        QCOMPARE(int(t.kind), int(OutputTrouble::WriteFailed));
        QCOMPARE(t.reason, QStringLiteral("No space left on device"));

        // The first six lines end with the picture's decode error, so nothing in them touches the
        // audio.
        QCOMPARE(int(JudgeOutput(damaged.mid(0, 6)).kind), int(OutputTrouble::None));

        // A track's job decodes a little past its end: damage placed there is not its own.
        const QStringList ahead{"[flac @ 0x563c4e57c5c0] CRC error at PTS 64512"}; // 1.46 s
        // The braces give start and end in seconds, then the sample rate. The damage at 64512 /
        // 44100 = 1.46 s lies beyond the end at 1.0.
        QCOMPARE(int(JudgeOutput(ahead, {0, 1.0, 44100}).kind), int(OutputTrouble::None));
        QCOMPARE(int(JudgeOutput(ahead, {1.0, 2.0, 44100}).kind),
                 int(OutputTrouble::SourceDamaged));
        // ... and from the seek point before its start: the frame holding the start counts.
        QCOMPARE(int(JudgeOutput(ahead, {10.0, 12.0, 44100}).kind), int(OutputTrouble::None));
        // The damage is stamped 1.46 s, about 0.04 s or 1638 samples before the start at 1.5, near
        // enough for its frame to reach into the track. Comparing the stamp strictly with the
        // start would miss it.
        QCOMPARE(int(JudgeOutput(ahead, {1.5, 2.0, 44100}).kind),
                 int(OutputTrouble::SourceDamaged));
        // Without a sample rate the PTS cannot be turned into seconds, so the damage counts even
        // though the same span with a rate excluded it.
        QCOMPARE(int(JudgeOutput(ahead, {10.0, 12.0, 0}).kind), int(OutputTrouble::SourceDamaged));
        QCOMPARE(int(JudgeOutput(ahead).kind), int(OutputTrouble::SourceDamaged));
        QCOMPARE(PlacedSeconds(ahead.first(), 44100).value_or(-1), 64512.0 / 44100);
        QVERIFY(!PlacedSeconds(ahead.first(), 0));
        QVERIFY(!PlacedSeconds(QStringLiteral("[flac @ 0x1] invalid residual"), 44100));
    }

    void reportedSeconds_data()
    {
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<double>("seconds"); // -1: none
        // The last report wins: 14.62, not the earlier 0.02, and the summary line after it does
        // not disturb the result.
        QTest::newRow("final report")
            << QStringList{"size=       2kB time=00:00:00.02 bitrate= 566.1kbits/s speed=31x",
                           "size=     344kB time=00:00:14.62 bitrate= 192.7kbits/s speed= 178x",
                           "video:0kB audio:343kB subtitle:0kB other streams:0kB"}
            << 14.62;
        // 1 * 3600 + 2 * 60 + 3.4 = 3723.4.
        QTest::newRow("hours") << QStringList{"size=N/A time=01:02:03.40 bitrate=N/A speed=2x"}
                               << 3723.4;
        // A report whose time is N/A means zero seconds, which is kept apart from having no report
        // at all.
        QTest::newRow("nothing written")
            << QStringList{"size=       0kB time=N/A bitrate=N/A speed=N/A"} << 0.0;
        QTest::newRow("no report") << QStringList{"Press [q] to stop, [?] for help"} << -1.0;
    }
    void reportedSeconds()
    {
        QFETCH(QStringList, output);
        QFETCH(double, seconds);
        const std::optional<double> got = ReportedSeconds(output);
        // Presence is checked first, since QCOMPARE leaves the slot on a mismatch and the value
        // may only be read when there is one.
        QCOMPARE(got.has_value(), seconds >= 0);
        if (got)
            QVERIFY2(qAbs(*got - seconds) < 1e-9, qPrintable(QString::number(*got)));
    }

    void lengthText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Tenths are rounded, not cut: 14.96 becomes 15.0.
        QTest::newRow("half a song") << 14.96 << "0:15.0";
        QTest::newRow("whole song") << 30.0 << "0:30.0";
        QTest::newRow("minutes") << 125.04 << "2:05.0";
        // The hour appears only when needed, and minutes are then padded to two digits: 3723.44 is
        // 1 h, 2 min and 3.44 s.
        QTest::newRow("hours") << 3723.44 << "1:02:03.4";
        // A length slightly below zero is shown as zero, without a minus sign.
        QTest::newRow("negative") << -0.02 << "0:00.0";
    }
    void lengthText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(LengthText(seconds), text);
    }

    void md5()
    {
        QCOMPARE(DecodedMd5Arguments(16),
                 (QStringList{"-map", "0:a:0", "-c:a", "pcm_s16le", "-f", "md5", "pipe:2"}));
        // Index 3 is the codec, the one argument checked for 24 bits; value() yields an empty
        // string instead of asserting if the list is too short.
        QCOMPARE(DecodedMd5Arguments(24).value(3), QStringLiteral("pcm_s24le"));
        // An unsupported depth gives an empty list, which callers have to tell apart from usable
        // arguments.
        QVERIFY(DecodedMd5Arguments(20).isEmpty());
        const QStringList output{"MD5=95aaa19bd3488ffbff3e7fc88ce1480f",
                                 "size=     470kB time=00:00:30.01 bitrate= 128.2kbits/s"};
        // The 32 hex digits are decoded to 16 bytes, hence toHex() for the comparison.
        QCOMPARE(DecodedMd5(output).toHex(), QByteArray("95aaa19bd3488ffbff3e7fc88ce1480f"));
        QVERIFY(DecodedMd5({"    title : MD5=95aaa19bd3488ffbff3e7fc88ce1480fxx"}).isEmpty());
    }
};

// The GUI-less main creates a QCoreApplication, so the test runs without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestJobOutcome)
#include "tst_joboutcome.moc"
