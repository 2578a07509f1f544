// The preview player: ffplay gets an argument list, one preview at a time, and a preview
// prepared for a file carries the file's own playing time.
#include "TestSupport.h"

#include "app/AppParams.h"
#include "engine/ChildRegistry.h"
#include "engine/EncoderSettings.h"
#include "preview/Preview.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call writes the same path, and LiveChildren looks children up by that path. A test must
    // therefore wait until its own player is gone, or the next test's count could include it.
    QString fakePlayer(const QString &record)
    {
        return TestSupport::writeRecordingProgram(m_dir.filePath(QStringLiteral("ffplay.sh")),
                                                  record);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void playRunsTheArgumentListAndClosePreviewEndsIt()
    {
        const QString record = m_dir.filePath(QStringLiteral("args1.txt"));
        const QString player = fakePlayer(record);
        const QStringList args{QStringLiteral("-i"), QStringLiteral("/music/it's \"$x\" a.flac"),
                               QStringLiteral("-sn"), QStringLiteral("-window_title"),
                               QStringLiteral("T - Press Q to exit!")};
        PreviewPlayer player1;
        QSignalSpy finished(&player1, &PreviewPlayer::finished);
        QVERIFY(player1.play(player, args));
        QVERIFY(player1.isPlaying());
        QCOMPARE(TestSupport::recordedArguments(record), args);

        player1.ClosePreview();
        // ClosePreview has to be done when it returns: the state and the single finished signal
        // are checked with no event loop run in between. The process itself may take longer to
        // vanish, hence the wait below.
        QVERIFY(!player1.isPlaying());
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(LiveChildren(player).isEmpty(), 5000);
    }

    void aSecondPlayEndsTheFirst()
    {
        const QString player = fakePlayer(m_dir.filePath(QStringLiteral("args2.txt")));
        PreviewPlayer preview;
        QVERIFY(preview.play(player, {QStringLiteral("first")}));
        QVERIFY(preview.play(player, {QStringLiteral("second")}));
        // One live child means that the first was ended, and its end must not mark the second as
        // stopped.
        QTRY_COMPARE_WITH_TIMEOUT(LiveChildren(player).size(), 1, 5000);
        QVERIFY(preview.isPlaying());
        preview.ClosePreview();
        QTRY_VERIFY_WITH_TIMEOUT(LiveChildren(player).isEmpty(), 5000);
    }

    void aPlayerThatEndsByItselfIsNoLongerPlaying()
    {
        PreviewPlayer preview;
        QSignalSpy finished(&preview, &PreviewPlayer::finished);
        // The program exits at once, yet play still has to report a successful start.
        QVERIFY(preview.play(QStringLiteral("/bin/true"), {}));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QVERIFY(!preview.isPlaying());
    }

    void aMissingPlayerIsAnErrorResult_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("empty path") << QString();
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/ffplay");
    }

    void aMissingPlayerIsAnErrorResult()
    {
        QFETCH(QString, program);
        PreviewPlayer preview;
        RunError error;
        QVERIFY(!preview.play(program, {}, &error));
        QVERIFY(error.failed);
        QVERIFY(!preview.isPlaying());
    }

    void aPreparedFilePlaysItsWholeLength()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString flac = m_dir.filePath(QStringLiteral("three.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 3.0));
        TAppParams app;
        InitAppParams(app, m_dir.path());
        app.ffmpeg = TestSupport::ffmpeg();
        const EncoderSettings settings = DefaultEncoderSettings(QStringLiteral("Auto"));
        const TEncodingParams ep =
            PreparePreview(settings, app, false, QStringLiteral("Auto"), flac, std::nullopt);
        QCOMPARE(ep.fIn, flac);
        QCOMPARE(ep.DurationMs, 3000);
        QCOMPARE(
            FFplayArguments(ep, false),
            (QStringList{
                QStringLiteral("-i"), flac, QStringLiteral("-t"), QStringLiteral("0003.000"),
                QStringLiteral("-sn"), QStringLiteral("-autoexit"), QStringLiteral("-window_title"),
                QStringLiteral("Ternwick FLAC to MP3 Converter - three.flac - Press Q to exit!")}));
    }
};

QTEST_GUILESS_MAIN(TestPreview)
#include "tst_preview.moc"
