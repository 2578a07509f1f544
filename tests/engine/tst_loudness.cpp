// ReplayGain figures from FFmpeg's ebur128 summary, their texts, and the album's own pass
// run with the real FFmpeg against an independent measurement of the same audio.
#include "engine/EncodingParams.h"
#include "engine/Loudness.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The closing lines of an FFmpeg run with ebur128 (what follows "Summary:").
QStringList summary(const QString &integrated, const QString &peak)
{
    QStringList lines{QStringLiteral("size=N/A time=00:00:20.00 bitrate=N/A speed=19.8x"),
                      QStringLiteral("[Parsed_ebur128_1 @ 0x5597] Summary:"),
                      QString(),
                      QStringLiteral("  Integrated loudness:"),
                      QStringLiteral("    I:         %1 LUFS").arg(integrated),
                      QStringLiteral("    Threshold: -37.3 LUFS"),
                      QString(),
                      QStringLiteral("  Loudness range:"),
                      QStringLiteral("    LRA:         0.0 LU"),
                      QStringLiteral("    Threshold: -47.3 LUFS"),
                      QStringLiteral("    LRA low:   -27.3 LUFS"),
                      QStringLiteral("    LRA high:  -27.3 LUFS")};
    // A null peak leaves the block out, as when ebur128 runs without true peak; an empty but
    // non-null string would still print it.
    if (!peak.isNull())
        lines << QString() << QStringLiteral("  True peak:")
              << QStringLiteral("    Peak:      %1 dBFS").arg(peak);
    return lines;
}

// What an FFmpeg run of its own prints for `args` (ebur128's summary among it).
std::optional<Loudness> independentMeasure(const QStringList &args, bool withPeak)
{
    QByteArray output;
    if (TestSupport::run(TestSupport::ffmpeg(), args, &output) != 0)
        return std::nullopt;
    return ParseLoudnessSummary(QString::fromUtf8(output).split(QLatin1Char('\n')), withPeak);
}

} // namespace

// The slots ending in _data fill the rows for the slot of the same name. The parser rows matter to
// the album test too: both of its measurements pass through ParseLoudnessSummary, so a misread
// figure could cancel out there and would show up here instead.
class TstLoudness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseSummary_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("withPeak");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("integrated");
        QTest::addColumn<double>("peak");

        QTest::newRow("loudness and true peak")
            << summary("-27.3", "-20.6") << true << true << -27.3 << -20.6;
        QTest::newRow("silence") << summary("-70.0", "-inf") << true << true << -70.0 << -qInf();
        QTest::newRow("loud") << summary("  1.5", "  0.9") << true << true << 1.5 << 0.9;
        // Without a wanted peak the summary is complete on its loudness alone, and the peak comes
        // back as minus infinity.
        QTest::newRow("no peak wanted")
            << summary("-9.8", QString()) << false << true << -9.8 << -qInf();
        // A wanted but absent peak voids the whole result, although the loudness of -9.8 could be
        // read. The zeros here are fillers, since parseSummary returns before comparing them.
        QTest::newRow("peak wanted, none printed")
            << summary("-9.8", QString()) << true << false << 0.0 << 0.0;
        QStringList two = summary("-30.0", "-1.0") + summary("-12.5", "-0.5");
        QTest::newRow("the last summary counts") << two << true << true << -12.5 << -0.5;
        // mid(0, 3) keeps the status line, the heading and the blank line, so the block starts but
        // its I: line never comes.
        QStringList cut = summary("-20.0", "-1.0").mid(0, 3);
        QTest::newRow("cut short") << cut << true << false << 0.0 << 0.0;
        // An I: line counts only after a Summary heading; ebur128's running per-frame lines carry
        // an I: figure too.
        QTest::newRow("no summary")
            << QStringList{QStringLiteral("    I:  -20.0 LUFS")} << false << false << 0.0 << 0.0;
        QTest::newRow("not a number") << summary("nan", "-1.0") << true << false << 0.0 << 0.0;
    }

    void parseSummary()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, withPeak);
        QFETCH(bool, found);
        QFETCH(double, integrated);
        QFETCH(double, peak);
        const std::optional<Loudness> l = ParseLoudnessSummary(lines, withPeak);
        QCOMPARE(l.has_value(), found);
        if (!found)
            return;
        QCOMPARE(l->integratedLufs, integrated);
        QCOMPARE(l->truePeakDbfs, peak);
    }

    void texts_data()
    {
        QTest::addColumn<double>("integrated");
        QTest::addColumn<double>("peak");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("peakText");
        // The gain is -18 minus the loudness, so -20 gives 2.00 dB. The peak is 10^(dB/20): -20
        // dBFS gives 0.1.
        QTest::newRow("quieter than the reference") << -20.0 << -20.0 << "2.00 dB"
                                                    << "0.100000";
        QTest::newRow("louder") << -9.48 << 0.0 << "-8.52 dB"
                                << "1.000000";
        QTest::newRow("the reference") << -18.0 << -6.0 << "0.00 dB"
                                       << "0.501187";
        // -18 + 17.999 is -0.001, which would print as -0.00 when rounded to two decimals; the
        // sign has to go.
        QTest::newRow("no minus zero") << -17.999 << -1.0 << "0.00 dB"
                                       << "0.891251";
        QTest::newRow("above full scale") << 0.0 << 1.2 << "-18.00 dB"
                                          << "1.148154";
        QTest::newRow("silence") << -70.0 << -qInf() << "52.00 dB"
                                 << "0.000000";
    }

    void texts()
    {
        QFETCH(double, integrated);
        QFETCH(double, peak);
        QFETCH(QString, gain);
        QFETCH(QString, peakText);
        QCOMPARE(ReplayGainText(integrated), gain);
        QCOMPARE(ReplayPeakText(peak), peakText);
    }

    void branchFilter_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("filter");
        // The measuring branch [m] ends in anullsink, so only [e] leaves the graph as audio.
        // framelog=verbose keeps the per-frame lines out of a log at the default level while the
        // summary still prints.
        const QString tail =
            QStringLiteral("ebur128=peak=true:framelog=verbose,anullsink;[e]anull");
        QTest::newRow("as the source") << -1 << -1 << "asplit[e][m];[m]" + tail;
        QTest::newRow("mono") << -1 << 1 << "asplit[e][m];[m]aformat=channel_layouts=mono," + tail;
        QTest::newRow("rate and stereo")
            << 48000 << 2
            << "asplit[e][m];[m]aformat=sample_rates=48000:channel_layouts=stereo," + tail;
    }

    void branchFilter()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, filter);
        QCOMPARE(LoudnessBranchFilter(rate, channels), filter);
    }

    // The album pass over two stretches of one image measures what one run over the same
    // audio measures; the volume and the channels reach it, and one decoder thread changes
    // nothing.
    void albumPassMeasuresTheAudioGiven_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("oneThread");
        QTest::newRow("as it is") << 100 << -1 << false;
        QTest::newRow("louder, mono") << 150 << 1 << false;
        QTest::newRow("one decoder thread") << 100 << -1 << true;
    }

    void albumPassMeasuresTheAudioGiven()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(int, volume);
        QFETCH(int, channels);
        QFETCH(bool, oneThread);
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("image.flac"));
        // The right channel is 0.3 of the left, so the two differ and a lost mono mixdown would
        // show in the reading.
        QCOMPARE(TestSupport::run(TestSupport::ffmpeg(),
                                  {"-v", "error", "-f", "lavfi", "-i",
                                   "anoisesrc=d=12:c=pink:a=0.2:r=44100,pan=stereo|c0=c0|c1=0.3*c0",
                                   "-c:a", "flac", image}),
                 0);
        // The third field is a length: 1 s plus 4 s meets the second start at 5 s, and the empty
        // one runs to the end. Together they cover 1 s to 12 s without a gap.
        const QList<AudioSegment> segments{
            {image, QStringLiteral("00:00:01.000000"), QStringLiteral("00:00:04.000000")},
            {image, QStringLiteral("00:00:05.000000"), QString()}};
        const QStringList args = AlbumLoudnessArguments(segments, volume, -1, channels, oneThread);
        // One -threads option for each of the two segments, or none at all.
        QCOMPARE(args.count(QStringLiteral("-threads")), oneThread ? 2 : 0);
        // Read without the peak, because the plain ebur128 of the reference prints none and a
        // wanted peak would make the parse fail.
        const std::optional<Loudness> album = independentMeasure(args, false);
        QVERIFY(album);

        QStringList direct{"-hide_banner", "-ss", "1", "-i", image, "-af"};
        QString chain;
        // The volume is a percentage turned into 256ths: 150 * 2.56 = 384, and 384/256 is a factor
        // of 1.5. At 100 no filter is needed, since the factor would be 1.
        if (volume != 100)
            chain += QStringLiteral("volume=%1/256,").arg(std::lround(volume * 2.56));
        if (channels == 1)
            chain += QStringLiteral("aformat=channel_layouts=mono,");
        direct << chain + QStringLiteral("ebur128") << "-f"
               << "null"
               << "-";
        const std::optional<Loudness> reference = independentMeasure(direct, false);
        QVERIFY(reference);
        // The summary prints one decimal, so equal here means equal to 0.1 LUFS, not sample for
        // sample.
        QCOMPARE(album->integratedLufs, reference->integratedLufs);
    }
};

QTEST_GUILESS_MAIN(TstLoudness)
#include "tst_loudness.moc"
