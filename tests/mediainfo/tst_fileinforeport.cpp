// The information window's label texts, its stream table and the saved report.
#include "lang/AppStrings.h"
#include "mediainfo/FileInfoReport.h"

#include <QtTest>

namespace {

// The rule is exactly 71 dashes. fullReport compares the report line by line, so a rule of another
// length fails there.
const QString kRule(71, QLatin1Char('-'));

// Fills the slots from index 0 upwards without gaps and leaves later slots as they were. The list
// length is not checked here, so it must not exceed the number of slots in StreamsStr.
void setStreamLines(TVideoFileInfo &info, const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        // The flag marks the slot as used. StreamTableRows leaves out slots without it, as
        // streamTableSkipsUnusedSlots shows.
        info.StreamsStr[i].StreamExists = true;
        info.StreamsStr[i].Str1 = lines.at(i);
    }
}

// A Matroska file with a FLAC and an AC-3 stream, as both passes describe it.
TVideoFileInfo twoAudioStreams()
{
    TVideoFileInfo info;
    info.FileName = QStringLiteral("/music/album/two.mka");
    // 1572864 is 1.5 x 1024 x 1024, which the report prints as "1.50 MB".
    info.FileSize = 1572864;
    info.DurationStr = QStringLiteral("00:03:25.13");
    info.OverallBitrate = 1004;
    info.Format = QStringLiteral("Matroska");
    info.EncodedApplication = QStringLiteral("Lavf59.27.100");
    // This count is printed as it stands. It is not derived from the stream lines set below, so
    // the two have to be kept in step by hand.
    info.NumberOfDataStreams = 2;
    info.NumberOfAudioStreams = 2;
    TAudioStreamInfo &a = info.AudioStreams[0];
    a.Exists = true;
    a.Codec = QStringLiteral("FLAC");
    a.Bitrate = 1411;
    a.BitrateMode = QStringLiteral("VBR");
    a.Channels = 2;
    a.SamplingRate = 44100;
    a.BitsPerSample = 16;
    // 205.13 seconds at 44100 Hz make 9046233 samples, so the value agrees with the duration and
    // the sampling rate above.
    a.Frames = 9046233;
    a.Language = QStringLiteral("English");
    a.StreamSizeStr = QStringLiteral("35.2 MB");
    a.StreamSizeInPercent = 97;
    a.EncodedLibrary = QStringLiteral("libFLAC 1.4.2");
    // The second stream leaves bit depth, sample count, language, size and library unset. That
    // gives fullReport its lines with a name and no value, and "~ 0" for the samples.
    TAudioStreamInfo &b = info.AudioStreams[1];
    b.Exists = true;
    b.Codec = QStringLiteral("AC-3");
    b.Bitrate = 448;
    b.BitrateMode = QStringLiteral("CBR");
    b.Channels = 6;
    b.SamplingRate = 48000;
    b.StreamIndex = 1;
    // The first line carries a language tag, the second does not. The tag stands before the second
    // colon, so it ends up in the name part, "Stream #0:0(eng)".
    setStreamLines(
        info, {QStringLiteral("Stream #0:0(eng): Audio: flac, 44100 Hz, stereo, s16"),
               QStringLiteral("Stream #0:1: Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s")});
    // The record is returned by value, so a test can change its copy, as audioStreamChoice does
    // with the stream count, without affecting the others.
    return info;
}

} // namespace

// Checks the text side of the information window on records built in memory; no media file is
// opened. A TVideoFileInfo goes through FileInfoLabelTexts for the labels and StreamTableRows for
// the table, and BuildFileInfoReport joins both results with the record into the lines of the
// report. Functions ending in _data supply the rows for the test of the same name, which Qt Test
// runs once per row.
class TestFileInfoReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first five columns are input, the last five the expected labels. Values are streamed in
    // column order and must have the column's type, hence the u suffix on the sizes.
    void generalLabels_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<uint>("fileSize");
        QTest::addColumn<int>("overall");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("formatInfo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("overallText");
        QTest::addColumn<QString>("formatText");
        // 1536 / 1024 gives "1.50 KB". The format info follows the format in parentheses, and
        // thousands are separated by a space.
        QTest::newRow("with the library") << "/music/a b/song.flac" << 1536u << 1411 << "FLAC"
                                          << "Free Lossless Audio Codec"
                                          << "song.flac"
                                          << "/music/a b"
                                          << "1.50 KB"
                                          << "1 411 kb/s"
                                          << "FLAC (Free Lossless Audio Codec)";
        // Sizes given in bytes start with a space. An overall bitrate of 0 is still printed,
        // whereas the audio bitrate label turns empty at 0 (see audioLabels_data).
        QTest::newRow("without the library: 0 kb/s") << "/music/song.flac" << 5u << 0 << ""
                                                     << ""
                                                     << "song.flac"
                                                     << "/music"
                                                     << " 5 bytes"
                                                     << "0 kb/s"
                                                     << "";
        // With no format info the parentheses are dropped as well. Grouping repeats every three
        // digits: 1234567 becomes "1 234 567".
        QTest::newRow("format without info") << "/m/x.mka" << 0u << 1234567 << "Matroska"
                                             << ""
                                             << "x.mka"
                                             << "/m"
                                             << " 0 bytes"
                                             << "1 234 567 kb/s"
                                             << "Matroska";
        // Only the repeated slash is reduced; the space in "disc 1" stays part of the directory.
        QTest::newRow("doubled delimiter shown once") << "/music//disc 1/t.flac" << 2048u << 0 << ""
                                                      << ""
                                                      << "t.flac"
                                                      << "/music/disc 1"
                                                      << "2.00 KB"
                                                      << "0 kb/s"
                                                      << "";
    }
    void generalLabels()
    {
        TVideoFileInfo info;
        QFETCH(QString, fileName);
        QFETCH(uint, fileSize);
        QFETCH(int, overall);
        QFETCH(QString, format);
        QFETCH(QString, formatInfo);
        info.FileName = fileName;
        info.FileSize = fileSize;
        info.OverallBitrate = overall;
        info.Format = format;
        info.FormatInfo = formatInfo;
        info.DurationStr = QStringLiteral("00:00:02.00");
        info.NumberOfDataStreams = 3;
        info.EncodedApplication = QStringLiteral("Lavf");
        // The record has no audio stream, so this call covers the general labels and the case of
        // empty audio labels.
        const TFileInfoLabels t = FileInfoLabelTexts(info);
        // QTEST compares with the named column of the current row. The labels below that are the
        // same for each row use QCOMPARE with a fixed text.
        QTEST(t.lblFileName, "name");
        QTEST(t.lblDirectory, "directory");
        QTEST(t.lblFileSize, "sizeText");
        QTEST(t.lblOverallBitrate, "overallText");
        QTEST(t.lblFormat, "formatText");
        QCOMPARE(t.lblDuration, QStringLiteral("00:00:02.00"));
        QCOMPARE(t.lblEncodedApplication, QStringLiteral("Lavf"));
        // The number comes from the field alone: no stream line is set in this record, yet the
        // label reads "3".
        QCOMPARE(t.lblNumberOfDataStreams, QStringLiteral("3"));
        QCOMPARE(t.lblNumberOfAudioStreams, QStringLiteral("0"));
        // No audio stream: every audio label stays empty, "0" channels included.
        QVERIFY(t.lblChannels.isEmpty());
        // An existing stream with no samples would show "~ 0" here, so an empty text proves that
        // the label was not filled at all. The same holds for the stream index, where a real
        // stream can show "0".
        QVERIFY(t.lblAudioFrames.isEmpty());
        QVERIFY(t.lblAudioStreamIndex.isEmpty());
    }

    // Seven input columns are followed by five expected texts. The percentage is not a column:
    // audioLabels sets it to 95 for each row.
    void audioLabels_data()
    {
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("sampling");
        QTest::addColumn<int>("bits");
        QTest::addColumn<uint>("frames");
        QTest::addColumn<QString>("sizeStr");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("bitrateText");
        QTest::addColumn<QString>("samplingText");
        QTest::addColumn<QString>("bitsText");
        QTest::addColumn<QString>("framesText");
        QTest::addColumn<QString>("sizeText");
        // Two spaces separate the rate from its mode. The size text and the fixed percentage
        // combine to "1.23 MB (95%)".
        QTest::newRow("everything known")
            << 1411 << "VBR" << 44100 << 16 << 88200u << "1.23 MB" << 2 << "1 411 kb/s  VBR"
            << "44 100 Hz"
            << "16"
            << "~ 88 200"
            << "1.23 MB (95%)";
        // Bitrate, sampling rate and bit depth turn empty at 0, but the sample count keeps its "~
        // 0". An empty size text also suppresses the percentage, although that is still 95.
        QTest::newRow("FFmpeg only: zeros shown empty") << 0 << "" << 0 << 0 << 0u << "" << 0 << ""
                                                        << ""
                                                        << ""
                                                        << "~ 0"
                                                        << "";
        // The two separating spaces remain when the mode is empty. A size text of "0" counts as no
        // size, so its label is empty.
        QTest::newRow("rate without mode")
            << 320 << "" << 8000 << 24 << 999u << "0" << 1 << "320 kb/s  "
            << "8 000 Hz"
            << "24"
            << "~ 999"
            << "";
    }
    void audioLabels()
    {
        TVideoFileInfo info;
        // The count makes the stream visible to FileInfoLabelTexts. With a count of 0 the audio
        // labels stay empty, as generalLabels checks; the Exists flag is not set here and is not
        // needed.
        info.NumberOfAudioStreams = 1;
        TAudioStreamInfo &a = info.AudioStreams[0];
        QFETCH(int, bitrate);
        QFETCH(QString, mode);
        QFETCH(int, sampling);
        QFETCH(int, bits);
        QFETCH(uint, frames);
        QFETCH(QString, sizeStr);
        QFETCH(int, channels);
        a.Codec = QStringLiteral("flac");
        a.Bitrate = bitrate;
        a.BitrateMode = mode;
        a.SamplingRate = sampling;
        // The table holds int and the record 8 bits, so values in the bits and channels columns
        // must stay below 256.
        a.BitsPerSample = uint8_t(bits);
        a.Frames = frames;
        a.StreamSizeStr = sizeStr;
        a.StreamSizeInPercent = 95;
        a.Channels = uint8_t(channels);
        a.StreamIndex = 3;
        // Stream numbers count from 1, so 1 selects AudioStreams[0].
        const TFileInfoLabels t = FileInfoLabelTexts(info, 1);
        QCOMPARE(t.lblAudioCodec, QStringLiteral("flac"));
        QTEST(t.lblAudioBitrate, "bitrateText");
        QTEST(t.lblSamplingRate, "samplingText");
        QTEST(t.lblBitsPerSample, "bitsText");
        QTEST(t.lblAudioFrames, "framesText");
        QTEST(t.lblAudioStreamSize, "sizeText");
        QCOMPARE(t.lblChannels, QString::number(channels));
        QCOMPARE(t.lblAudioStreamIndex, QStringLiteral("3"));
    }

    // The number is 1-based, and values below 1 select the first stream. A number without a stored
    // stream gives empty texts instead of reading past the array.
    void audioStreamChoice_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("codec");
        QTest::newRow("first") << 2 << 1 << "FLAC";
        QTest::newRow("below 1 counts as 1") << 2 << 0 << "FLAC";
        QTest::newRow("second") << 2 << 2 << "AC-3";
        QTest::newRow("more than there are") << 2 << 3 << "";
        // 50 lies within the count of 60 but beyond the 48 entries that
        // reportStopsAfter48AudioStreams relies on. Checking the number against the count alone
        // would not be enough.
        QTest::newRow("past the stored entries") << 60 << 50 << "";
    }
    void audioStreamChoice()
    {
        QFETCH(int, count);
        QFETCH(int, number);
        TVideoFileInfo info = twoAudioStreams();
        // Only the count changes; the two filled entries stay as twoAudioStreams left them.
        info.NumberOfAudioStreams = uint8_t(count);
        QTEST(FileInfoLabelTexts(info, number).lblAudioCodec, "codec");
    }

    // The line is split at its second colon. In "Stream #0:0: Audio: flac" the first colon belongs
    // to the stream number and the second ends the name.
    void splitStreamLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("current notation") << "Stream #0:0: Audio: flac, 44100 Hz, stereo, s16"
                                          << "Stream #0:0"
                                          << "Audio: flac, 44100 Hz, stereo, s16";
        // The dot takes away the colon inside the number, so the second colon is the one after
        // "Audio" and that word moves into the name.
        QTest::newRow("old dot notation") << "Stream #0.0: Audio: mp3, 44100 Hz"
                                          << "Stream #0.0: Audio"
                                          << "mp3, 44100 Hz";
        // With fewer than two colons there is no name, and the whole line becomes the value, so no
        // text is lost.
        QTest::newRow("one colon") << "Stream #0.0 Audio: mp3"
                                   << ""
                                   << "Stream #0.0 Audio: mp3";
        QTest::newRow("no colon") << "Stream"
                                  << ""
                                  << "Stream";
    }
    void splitStreamLine()
    {
        QFETCH(QString, line);
        const TStreamRow row = SplitStreamLine(line);
        QTEST(row.Name, "name");
        QTEST(row.Value, "value");
    }

    void streamTableSkipsUnusedSlots()
    {
        TVideoFileInfo info;
        // Slot 1 is left unused between two used ones. A table that stopped at the first gap would
        // return one row instead of two.
        info.StreamsStr[0] = {true, QStringLiteral("Stream #0:0: Audio: flac")};
        info.StreamsStr[2] = {true, QStringLiteral("Stream #0:1: Video: png")};
        const QList<TStreamRow> rows = StreamTableRows(info);
        QCOMPARE(rows.size(), 2);
        // The extra parentheses keep the comma inside the braces from being read as a macro
        // argument separator. Row 1 comes from slot 2.
        QCOMPARE(rows.at(1),
                 (TStreamRow{QStringLiteral("Stream #0:1"), QStringLiteral("Video: png")}));
    }

    // The directory may end in a slash or in "/.", and both must lead to the same source path and
    // so to the same proposal.
    void reportFileName_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("plain") << "/Music"
                               << "/Music/a.flac_info.txt";
        QTest::newRow("trailing delimiter") << "/Music/"
                                            << "/Music/a.flac_info.txt";
        QTest::newRow("trailing dot") << "/Music/."
                                      << "/Music/a.flac_info.txt";
    }
    void reportFileName()
    {
        QFETCH(QString, directory);
        // The path is joined first and the proposal made from it. "_info.txt" is added after the
        // full name, so the ".flac" extension stays in it.
        const QString source = ReportSourcePath(directory, QStringLiteral("a.flac"));
        QCOMPARE(source, QStringLiteral("/Music/a.flac"));
        QTEST(ReportFileNameProposal(source), "proposal");
    }

    void fullReport()
    {
        const TAppStrings strings;
        const TVideoFileInfo info = twoAudioStreams();
        // The label set describes one audio stream at most. The report has a section for each of
        // the two streams, so the record has to be passed along with the labels.
        const QStringList lines =
            BuildFileInfoReport(strings, QStringLiteral("/music/album/two.mka"),
                                FileInfoLabelTexts(info), info, StreamTableRows(info));
        // Lines without a value keep the space after the colon. "Samples:" has no space of its own
        // because the label text begins with "~ ". Blank line and rule stand before a section, not
        // after it, so the report ends with the last stream line.
        const QStringList expected = {
            "Ternwick FLAC to MP3 Converter 1.1 - Video file information report",
            "",
            "File: /music/album/two.mka",
            "",
            kRule,
            "GENERAL INFO",
            "",
            "File size: 1.50 MB",
            "Duration: 00:03:25.13",
            "Overall bitrate: 1 004 kb/s",
            "Format: Matroska",
            "Encoded application: Lavf59.27.100",
            "Number of all data streams: 2",
            "Number of audio streams: 2",
            "",
            kRule,
            "AUDIO STREAM 1",
            "Audio codec: FLAC",
            "Profile: ",
            "Bitrate: 1 411 kb/s  VBR",
            "Channels: 2",
            "Sampling rate: 44 100 Hz",
            "Bits per sample: 16",
            "Samples:~ 9 046 233",
            "Language: English",
            "Stream size: 35.2 MB (97%)",
            "Encoded library: libFLAC 1.4.2",
            "Stream index: 0",
            "",
            kRule,
            "AUDIO STREAM 2",
            "Audio codec: AC-3",
            "Profile: ",
            "Bitrate: 448 kb/s  CBR",
            "Channels: 6",
            "Sampling rate: 48 000 Hz",
            "Bits per sample: ",
            "Samples:~ 0",
            "Language: ",
            "Stream size: ",
            "Encoded library: ",
            "Stream index: 1",
            "",
            kRule,
            "DATA STREAMS:",
            "   1: Stream #0:0(eng) - Audio: flac, 44100 Hz, stereo, s16",
            "   2: Stream #0:1 - Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s",
        };
        // The lines are compared before the lengths, so a missing or extra line is reported at the
        // first place where the texts differ. The qMin bound keeps at() within both lists.
        for (int i = 0; i < qMin(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        // Catches surplus or missing lines at the end, which the loop cannot see.
        QCOMPARE(lines.size(), expected.size());
    }

    // With no audio streams and no table rows, both kinds of section are left out together with
    // their headings, blank lines and rules. What remains is five lines down to the rule, the
    // heading, a blank line and seven values: 14 lines.
    void notMediaReportHasGeneralSectionOnly()
    {
        TVideoFileInfo info;
        info.FileName = QStringLiteral("/tmp/noise.bin");
        info.FileSize = 5000;
        const QStringList lines =
            BuildFileInfoReport(TAppStrings(), info.FileName, FileInfoLabelTexts(info), info, {});
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines.at(9), QStringLiteral("Overall bitrate: 0 kb/s"));
        QCOMPARE(lines.last(), QStringLiteral("Number of audio streams: 0"));
    }

    // Row numbers count from 1 and are right-aligned to four characters, so 9 has three spaces in
    // front and 10 has two.
    void twelveStreamLinesNumbered()
    {
        TVideoFileInfo info;
        QStringList streams;
        for (int i = 0; i < 12; ++i)
            streams << QStringLiteral("Stream #0:%1: Data: bin_data").arg(i);
        setStreamLines(info, streams);
        const QStringList lines =
            BuildFileInfoReport(TAppStrings(), QStringLiteral("/x/y"), FileInfoLabelTexts(info),
                                info, StreamTableRows(info));
        // If the heading were missing, indexOf would return -1 and mid(0) the whole report, which
        // the size check below then rejects.
        const QStringList data = lines.mid(lines.indexOf(QStringLiteral("DATA STREAMS:")) + 1);
        QCOMPARE(data.size(), 12);
        QCOMPARE(data.first(), QStringLiteral("   1: Stream #0:0 - Data: bin_data"));
        QCOMPARE(data.at(8), QStringLiteral("   9: Stream #0:8 - Data: bin_data"));
        QCOMPARE(data.at(9), QStringLiteral("  10: Stream #0:9 - Data: bin_data"));
        QCOMPARE(data.last(), QStringLiteral("  12: Stream #0:11 - Data: bin_data"));
    }

    // The count may exceed the stored entries. The report must then stop at the end of the array,
    // here after 48 sections, and not run on to 60.
    void reportStopsAfter48AudioStreams()
    {
        TVideoFileInfo info;
        info.NumberOfAudioStreams = 60;
        for (TAudioStreamInfo &a : info.AudioStreams)
            a.Exists = true;
        // An empty table leaves out the data stream section, so the last audio section ends the
        // report and its final line can be checked with last().
        const QStringList lines = BuildFileInfoReport(TAppStrings(), QStringLiteral("/x/y"),
                                                      FileInfoLabelTexts(info), info, {});
        // The anchors restrict the match to the section headings, so each hit stands for one
        // section.
        const QStringList sections = lines.filter(QRegularExpression("^AUDIO STREAM \\d+$"));
        QCOMPARE(sections.size(), 48);
        QCOMPARE(sections.last(), QStringLiteral("AUDIO STREAM 48"));
        QCOMPARE(lines.last(), QStringLiteral("Stream index: 0"));
    }
};

// Provides a main() with a QCoreApplication and no GUI, so the test needs no display. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFileInfoReport)
#include "tst_fileinforeport.moc"
