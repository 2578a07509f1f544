// The loudness meter against FFmpeg's own ebur128 meter on the same audio, fed as FFmpeg writes
// it on a pipe; the exact sample peak, the true peak between samples, the album of several
// tracks; and the ReplayGain texts.
#include "engine/EncodingParams.h"
#include "engine/Loudness.h"

#include "ReferenceLoudness.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The audio of `inputArgs` (and its filter) as the 32-bit float WAV an encode hands over.
QByteArray floatWave(const QStringList &inputArgs, const QString &filter = QString())
{
    QProcess p;
    QStringList args = QStringList{"-v", "error"} + inputArgs;
    if (!filter.isEmpty())
        args << "-filter_complex" << filter;
    args << "-c:a"
         << "pcm_f32le"
         << "-f"
         << "wav"
         << "pipe:1";
    p.start(TestSupport::ffmpeg(), args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// Fed in uneven pieces, as a pipe delivers them: frames and the header are cut anywhere.
std::optional<Loudness> measure(LoudnessMeter &meter, const QByteArray &wave)
{
    const qsizetype sizes[] = {3, 41, 7, 4096, 1, 65537, 13};
    qsizetype at = 0;
    for (int n = 0; at < wave.size(); ++n) {
        const qsizetype size = sizes[n % 7];
        meter.feed(wave.mid(at, size));
        at += size;
    }
    return meter.finish();
}

} // namespace

class TstLoudness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Track loudness and peaks within 0.01 dB (loudness) and 0.1 dB (peaks, as the reference
    // prints them) of FFmpeg's meter: stereo noise, a mono tone, 5.1 with its LFE left out,
    // audio at 48 kHz.
    void agreesWithFFmpeg_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("truePeak");
        const QString noise =
            "anoisesrc=d=8:c=pink:a=0.3:r=44100:s=7,aformat=channel_layouts=stereo";
        QTest::newRow("stereo noise, sample peak") << noise << false;
        QTest::newRow("stereo noise, true peak") << noise << true;
        QTest::newRow("mono tone") << "sine=f=440:d=6:r=44100,volume=0.5" << false;
        QTest::newRow("5.1, true peak")
            << "anoisesrc=d=6:c=white:a=0.2:r=48000:s=5,aformat=channel_layouts=mono,"
               "asplit=6[a][b][c][d][e][f];[a][b][c][d][e][f]join=inputs=6:channel_layout=5.1"
            << true;
    }
    void agreesWithFFmpeg()
    {
        QFETCH(QString, source);
        QFETCH(bool, truePeak);
        KELVARN_REQUIRE_FFMPEG();
        // The source is the filter graph itself: one lavfi input.
        const QStringList in{"-f", "lavfi", "-i", source};
        const auto reference = TestSupport::referenceLoudness(in);
        QVERIFY(reference);
        LoudnessMeter meter(truePeak);
        const auto measured = measure(meter, floatWave(in));
        QVERIFY(measured);
        QVERIFY2(std::abs(measured->integratedLufs - reference->integratedLufs) < 0.01,
                 qPrintable(QString::number(measured->integratedLufs) + " / " +
                            QString::number(reference->integratedLufs)));
        // FFmpeg's true-peak meter runs high on broadband noise: the true peak lies between the
        // largest sample and it.
        const double sample = reference->samplePeakDbfs;
        if (truePeak)
            QVERIFY2(measured->peakDbfs >= sample - 0.05 &&
                         measured->peakDbfs <= reference->truePeakDbfs + 0.1,
                     qPrintable(QString::number(measured->peakDbfs)));
        else
            QVERIFY2(std::abs(measured->peakDbfs - sample) <= 0.05,
                     qPrintable(QString::number(measured->peakDbfs)));
    }

    // A 997 Hz sine at -20 dBFS in both channels is -20 LUFS: 2.00 dB of ReplayGain.
    void sineAtMinus20()
    {
        KELVARN_REQUIRE_FFMPEG();
        LoudnessMeter meter(false);
        const auto l = measure(
            meter, floatWave({"-f", "lavfi", "-i",
                              "aevalsrc=0.1*sin(2*PI*997*t)|0.1*sin(2*PI*997*t):s=48000:d=10"}));
        QVERIFY(l);
        QCOMPARE(ReplayGainText(l->integratedLufs), QStringLiteral("2.00 dB"));
    }

    // The sample peak is the largest sample exactly; the true peak of a wave whose crests fall
    // between samples is found (a twelfth of the rate, shifted by a 24th of a period: the
    // samples nearest a crest are at cos(pi/12) of it), as FFmpeg's true-peak meter finds it.
    void peaks()
    {
        KELVARN_REQUIRE_FFMPEG();
        QTemporaryDir dir;
        const QString file = dir.path() + "/peak.wav";
        // 16-bit samples, one of them 23170 (the rest lower).
        QVERIFY(TestSupport::run(
                    TestSupport::ffmpeg(),
                    {"-v", "error", "-f", "lavfi", "-i",
                     "aevalsrc='if(eq(n,4410),23170/32768,0.2*sin(2*PI*440*t))':s=44100:d=1",
                     "-c:a", "pcm_s16le", file}) == 0);
        LoudnessMeter sample(false);
        const auto s = measure(sample, floatWave({"-i", file}));
        QVERIFY(s);
        QCOMPARE(ReplayPeakText(s->peakDbfs), QString::number(23170 / 32768.0, 'f', 6));

        const QStringList between{"-f", "lavfi", "-i",
                                  "aevalsrc=0.5*sin(2*PI*3675*t+PI/12)|0.5*sin(2*PI*3675*t+PI/12)"
                                  ":s=44100:d=3"};
        const auto reference = TestSupport::referenceLoudness(between);
        QVERIFY(reference);
        LoudnessMeter truePeak(true);
        const auto t = measure(truePeak, floatWave(between));
        QVERIFY(t);
        QVERIFY2(std::abs(t->peakDbfs - reference->truePeakDbfs) <= 0.1,
                 qPrintable(QString::number(t->peakDbfs)));
        QVERIFY(std::abs(t->peakDbfs - 20 * std::log10(0.5)) < 0.2);
        LoudnessMeter samplesOnly(false);
        const auto p = measure(samplesOnly, floatWave(between));
        QVERIFY(p);
        QVERIFY(std::abs(p->peakDbfs - 20 * std::log10(0.5 * std::cos(M_PI / 12))) < 0.001);
    }

    // The album of a quiet and a louder track is the gating over both tracks' blocks, as FFmpeg
    // measures the two one after the other; not the mean of the two. The tracks are long, so
    // that the few blocks FFmpeg's meter sees across their boundary weigh less than 0.01 dB.
    void albumOfTracks()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QStringList quiet{"-f", "lavfi", "-i", "anoisesrc=d=60:c=pink:a=0.1:r=44100:s=1"};
        const QStringList loud{"-f", "lavfi", "-i", "anoisesrc=d=20:c=pink:a=0.2:r=44100:s=2"};
        LoudnessMeter a(false);
        LoudnessMeter b(true);
        const auto la = measure(a, floatWave(quiet));
        const auto lb = measure(b, floatWave(loud));
        QVERIFY(la && lb);
        const auto album = LoudnessMeter::combinedLufs({&a, &b});
        QVERIFY(album);
        const auto reference =
            TestSupport::referenceLoudness(quiet + loud, "[0:a][1:a]concat=n=2:v=0:a=1");
        QVERIFY(reference);
        QVERIFY2(std::abs(*album - reference->integratedLufs) < 0.01,
                 qPrintable(QString::number(*album) + " / " +
                            QString::number(reference->integratedLufs)));
        QVERIFY(std::abs(*album - (la->integratedLufs + lb->integratedLufs) / 2) > 0.3);
    }

    // Far more than the worker holds at once, fed faster than it measures: the feeder waits,
    // nothing is lost. A WAV written here: 200 s of a 1 kHz sine at half scale, stereo.
    void feederWaitsForTheWorker()
    {
        const quint32 rate = 48000;
        const quint32 frames = rate * 200;
        QByteArray wave("RIFF\xff\xff\xff\xffWAVEfmt ", 16);
        const auto le = [&wave](quint32 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                wave += char((v >> (8 * i)) & 0xff);
        };
        le(16, 4);
        le(3, 2); // IEEE float
        le(2, 2);
        le(rate, 4);
        le(rate * 8, 4);
        le(8, 2);
        le(32, 2);
        wave += "data";
        le(frames * 8, 4);
        const qsizetype headerSize = wave.size();
        wave.resize(headerSize + qsizetype(frames) * 8);
        auto *samples = reinterpret_cast<float *>(wave.data() + headerSize);
        for (quint32 n = 0; n < frames; ++n)
            samples[2 * n] = samples[2 * n + 1] = float(0.5 * std::sin(2 * M_PI * 1000.0 * n / rate));
        LoudnessMeter meter(true);
        for (qsizetype at = 0; at < wave.size(); at += 1 << 20)
            meter.feed(wave.mid(at, 1 << 20));
        const auto l = meter.finish();
        QVERIFY(l);
        QVERIFY(std::abs(l->peakDbfs - 20 * std::log10(0.5)) < 0.05);
        QVERIFY(std::abs(l->integratedLufs - 20 * std::log10(0.5)) < 0.1);
    }

    // A stream that is no float WAV, or holds no audio, gives no figures.
    void nothingMeasured()
    {
        LoudnessMeter garbage(false);
        garbage.feed("not a wave at all, but long enough to be looked at");
        QVERIFY(!garbage.finish());
        LoudnessMeter empty(false);
        QVERIFY(!empty.finish());
        QVERIFY(!LoudnessMeter::combinedLufs({&garbage, &empty}));
    }

    void texts_data()
    {
        QTest::addColumn<double>("integrated");
        QTest::addColumn<double>("peak");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("peakText");
        QTest::newRow("quieter than the reference") << -20.0 << -20.0 << "2.00 dB"
                                                    << "0.100000";
        QTest::newRow("louder") << -9.48 << 0.0 << "-8.52 dB"
                                << "1.000000";
        QTest::newRow("the reference") << -18.0 << -6.0 << "0.00 dB"
                                       << "0.501187";
        QTest::newRow("no minus zero") << -17.999 << -1.0 << "0.00 dB"
                                       << "0.891251";
        QTest::newRow("above full scale") << 0.0 << 1.2 << "-18.00 dB"
                                          << "1.148154";
        QTest::newRow("silence, as the meter gives it") << -qInf() << -qInf() << "52.00 dB"
                                                        << "0.000000";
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

    // The figures a job list's line carries come back from their texts.
    void textsBack()
    {
        QCOMPARE(ReplayGainText(*LoudnessFromGainText(QStringLiteral("-7.52"))),
                 QStringLiteral("-7.52 dB"));
        QCOMPARE(ReplayGainText(*LoudnessFromGainText(QStringLiteral("33.80 dB"))),
                 QStringLiteral("33.80 dB"));
        QCOMPARE(ReplayPeakText(*PeakDbfsFromText(QStringLiteral("0.988553"))),
                 QStringLiteral("0.988553"));
        QVERIFY(!LoudnessFromGainText(QStringLiteral("loud")));
        QVERIFY(!PeakDbfsFromText(QStringLiteral("-1")));
    }
};

QTEST_GUILESS_MAIN(TstLoudness)
#include "tst_loudness.moc"
