// The input is never the output: with the overwrite policy an output path that leads to the
// input itself (through a linked folder or another spelling of its folder) gets a new name,
// and the input stays byte for byte as it was.
#include "FaultFixture.h"

#include "cue/CUEFiles.h"

#include <QtTest>

class TestSameFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    int m_rowNo = 0;

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
    }

    void inputNeverOverwritten_data()
    {
        QTest::addColumn<QString>("alias"); // how the output folder reaches the input's folder
        QTest::addColumn<bool>("cue");
        QTest::addColumn<int>("jobs");
        for (const char *alias : {"link", "dot-dot"})
            for (bool cue : {false, true})
                for (int jobs : {1, 2})
                    QTest::addRow("%s, %s, %d job%s", alias, cue ? "CUE track" : "file", jobs,
                                  jobs == 1 ? "" : "s")
                        << QString::fromLatin1(alias) << cue << jobs;
    }

    void inputNeverOverwritten()
    {
        QFETCH(QString, alias);
        QFETCH(bool, cue);
        QFETCH(int, jobs);
        const QString dir = m_tmp.filePath(QStringLiteral("run%1/music").arg(++m_rowNo));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
        const QString input = dir + QStringLiteral("/Song.wav");
        // 24-bit samples and a title: an output written over it could not look the same.
        QVERIFY(TestSupport::run(TestSupport::ffmpeg(),
                                 {"-v", "error", "-f", "lavfi", "-i", "sine=duration=2", "-c:a",
                                  "pcm_s24le", "-metadata", "title=Original", input}) == 0);
        QString outDir = dir + QStringLiteral("/sub/..");
        if (alias == QLatin1String("link")) {
            outDir = m_tmp.filePath(QStringLiteral("run%1/link").arg(m_rowNo));
            QVERIFY(QFile::link(dir, outDir));
        }
        const auto before = snapshot(dir);

        DriverFixture fx;
        fx.request.jobLimit = jobs;
        fx.request.settings.OutputFormat = 1; // WAV, so the output takes the input's name
        fx.request.settings.OutputExists = 1; // overwrite
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = outDir;
        if (cue) {
            // A one-track sheet whose track is named like its image.
            QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/sheet.cue"),
                                          "FILE \"Song.wav\" WAVE\r\nTRACK 01 AUDIO\r\n"
                                          "TITLE \"Song\"\r\nINDEX 01 00:00:00\r\n"));
            fx.openSheet(dir + QStringLiteral("/sheet.cue"));
            fx.request.cueMask = QStringLiteral("<TITLE>");
            fx.request.cueSaveM3u = false;
        } else {
            fx.files.setAcceptAllMediaFiles(true);
            QVERIFY(fx.files.AddToList(input));
        }
        QString result;
        connect(&fx.driver, &BatchDriver::itemFinished, &fx.driver,
                [&](int, const QString &, const QString &, const QString &r, bool) { result = r; });
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(out.errorCount, 0);
        QCOMPARE(result, QStringLiteral("OK - Overwritten"));
        const auto after = snapshot(dir);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY(after.value(QStringLiteral("Song_001.wav")).size() > 1000);
        QCOMPARE(leftovers(dir), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSameFile)
#include "tst_samefile.moc"
