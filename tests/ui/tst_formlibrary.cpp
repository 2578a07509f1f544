// The desktop program over a library: the Output panel's two boxes, kept in the settings
// file, the album rows that an added folder or several dropped sheets give, the update of an
// earlier run's outputs and the removal of orphans.
#include "ScriptedDialogs.h"
#include "UiFixture.h"

#include "ui/EncoderPanel.h"
#include "ui/FormMain.h"

#include "tags/OutputMark.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace {

QByteArray sheetFor(const QByteArray &audio)
{
    return "TITLE \"T\"\r\nFILE \"" + audio +
           "\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n";
}

// A WAV file (a header alone is enough here) with the mark of an output of `source`.
bool markedWav(const QString &path, const QString &source)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray riff("RIFF\4\0\0\0WAVE", 12);
    OutputMark mark{QStringLiteral("md5:00"), QStringLiteral("s"), QStringLiteral("-"), source};
    return TestSupport::writeAll(path, riff) &&
           (source.isEmpty() || WriteWavMark(path, mark.text()));
}

} // namespace

class TestFormLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choicesSurviveARestart()
    {
        UiFixture fx;
        {
            auto w = fx.start();
            w->show();
            QCheckBox *keep = w->panel()->findChild<QCheckBox *>(QStringLiteral("chKeepFolders"));
            QCheckBox *split = w->panel()->findChild<QCheckBox *>(QStringLiteral("chSplitImages"));
            QVERIFY(keep && split);
            QVERIFY(!keep->isChecked() && !split->isChecked()); // off by default
            QCOMPARE(keep->text(), QStringLiteral("Keep the folder tree"));
            QVERIFY(!split->toolTip().isEmpty());
            keep->setChecked(true);
            split->setChecked(true);
            w->close();
        }
        const QByteArray ini = TestSupport::readAll(fx.iniPath());
        QVERIFY(ini.contains("KeepFolders=1\r\n") && ini.contains("SplitImages=1\r\n"));
        auto w = fx.start();
        QVERIFY(w->panel()->keepFolders() && w->panel()->splitImages());
    }

    // Images cut: a folder on the command line gives an album row for its sheet and none
    // for the image; several sheets dropped together give one album row each.
    void albumRows()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        fx.writeIni("[MAIN]\r\nLeft=0\r\nSplitImages=1\r\n");
        QStringList sheets;
        for (const char *album : {"a", "b"}) {
            const QString name = QLatin1String(album);
            QVERIFY(!fx.flac(name + QStringLiteral("/image.flac"), 2).isEmpty());
            sheets << fx.music + QLatin1Char('/') + name + QStringLiteral("/image.cue");
            QVERIFY(TestSupport::writeAll(sheets.last(), sheetFor("image.flac")));
        }
        QVERIFY(!fx.flac(QStringLiteral("a/plain.flac"), 1).isEmpty());
        {
            auto w = fx.start({fx.music + QStringLiteral("/a")});
            QCOMPARE(w->files().rowCount(), 2);
            QVERIFY(w->files().isAlbum(0));
            QCOMPARE(w->files().albumTracks(0), 2);
            QCOMPARE(w->files().rec(1).FileName, QStringLiteral("plain.flac"));
        }
        auto w = fx.start();
        w->show();
        QVERIFY(dropOnWindow(w.get(), sheets).dropTaken);
        QCOMPARE(w->files().rowCount(), 2);
        QVERIFY(w->files().isAlbum(0) && w->files().isAlbum(1));
        QCOMPARE(w->files().fullPath(1), sheets.at(1));
        QCOMPARE(w->files().rec(0).Size, QStringLiteral("Album, 2 tracks"));
        QVERIFY(!w->isCue()); // the CUE page stays the editor of the sheet it shows
    }

    // "Update changed files" on the Output panel: a second run leaves the output as it was and
    // says so; a tag changed in the source is rewritten into the output without a new encode.
    void updateChoice()
    {
        KELVARN_REQUIRE_FFMPEG();
        if (TestSupport::metaflac().isEmpty())
            QSKIP("metaflac is not installed");
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("out"));
        fx.writeIni(
            QStringLiteral("[MAIN]\r\nJobs=1\r\nOutIn=0\r\nOutDir=%1\r\n").arg(out).toUtf8());
        const QString flac = fx.flac(QStringLiteral("song.flac"), 1);
        QVERIFY(!flac.isEmpty());
        auto w = fx.start({flac});
        w->show();
        QComboBox *exists = w->panel()->findChild<QComboBox *>(QStringLiteral("cbOutputExists"));
        QVERIFY(exists);
        QCOMPARE(exists->count(), 4);
        QCOMPARE(exists->itemText(3), QStringLiteral("Update changed files"));
        exists->setCurrentIndex(3);
        QCOMPARE(w->panel()->settings().OutputExists, 3);

        int encodes = 0; // FFmpeg jobs started
        connect(&w->driver(), &BatchDriver::jobStarted, w.get(), [&encodes] { ++encodes; });
        const auto convert = [&]() -> QString {
            QString status;
            encodes = 0;
            connect(&w->driver(), &BatchDriver::itemFinished, w.get(),
                    [&status](int, const QString &, const QString &, const QString &result) {
                        status = result;
                    });
            w->action(QStringLiteral("actConvert"))->trigger();
            disconnect(&w->driver(), &BatchDriver::itemFinished, w.get(), nullptr);
            return status + QStringLiteral(", jobs: %1").arg(encodes);
        };
        QCOMPARE(convert(), QStringLiteral("Done, jobs: 1"));
        const QString output = out + QStringLiteral("/song.mp3");
        const QByteArray first = TestSupport::readAll(output);
        QVERIFY(!first.isEmpty());
        const QDateTime written = QFileInfo(output).lastModified();

        QCOMPARE(convert(), QStringLiteral("Up to date, jobs: 0"));
        QCOMPARE(TestSupport::readAll(output), first);
        QCOMPARE(QFileInfo(output).lastModified(), written);
        QCOMPARE(w->files().rec(0).Status, QStringLiteral("Up to date"));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("song.mp3")});

        QCOMPARE(TestSupport::run(TestSupport::metaflac(), {"--set-tag=TITLE=Retitled", flac}), 0);
        QCOMPARE(convert(), QStringLiteral("Tags updated, jobs: 0"));
        const QByteArray retagged = TestSupport::readAll(output);
        QCOMPARE(retagged.mid(TestSupport::id3v2TagSize(retagged)),
                 first.mid(TestSupport::id3v2TagSize(first)));
        bool titled = false;
        for (const TestSupport::Id3Frame &f : TestSupport::id3v2Frames(retagged))
            titled = titled || (f.id == QLatin1String("TIT2") &&
                                TestSupport::id3FrameText(f) == QLatin1String("Retitled"));
        QVERIFY(titled);
    }

    // File > "Remove outputs whose source is gone...": the list is shown and nothing goes
    // until the user says yes; then exactly the orphans go, and the folder they leave empty.
    void removeOrphans()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        QVERIFY(!fx.flac(QStringLiteral("A/kept.flac"), 1).isEmpty());
        const QString out = fx.dir.filePath(QStringLiteral("out"));
        const QString kept = out + QStringLiteral("/A/kept.wav");
        const QString gone = out + QStringLiteral("/A/gone.wav");
        const QString goneB = out + QStringLiteral("/B/x.wav");
        const QString foreign = out + QStringLiteral("/A/other.wav");
        QVERIFY(markedWav(kept, QStringLiteral("music/A/kept.flac")));
        QVERIFY(markedWav(gone, QStringLiteral("music/A/gone.flac")));
        QVERIFY(markedWav(goneB, QStringLiteral("music/B/x.flac")));
        QVERIFY(markedWav(foreign, QString()));

        auto w = fx.start();
        QAction *remove = w->findChild<QAction *>(QStringLiteral("actRemoveOrphans"));
        QVERIFY(remove);
        QCOMPARE(remove->text().remove(QLatin1Char('&')),
                 QStringLiteral("Remove outputs whose source is gone..."));
        w->files().addFolder(fx.music);
        EncoderSettings s = w->panel()->settings();
        s.OutDirIsInDir = false;
        s.OutDir = out;
        w->panel()->setSettings(s);

        fx.dialogs->confirmAnswers = {false};
        remove->trigger();
        QCOMPARE(fx.dialogs->questions.size(), 1);
        const QString asked = fx.dialogs->questions.first();
        QVERIFY2(asked.contains(QLatin1String("gone.wav")) &&
                     asked.contains(QLatin1String("x.wav")) &&
                     !asked.contains(QLatin1String("kept.wav")) &&
                     !asked.contains(QLatin1String("other.wav")),
                 qPrintable(asked));
        QVERIFY(QFileInfo::exists(gone) && QFileInfo::exists(goneB));

        fx.dialogs->confirmAnswers = {true};
        remove->trigger();
        QVERIFY(!QFileInfo::exists(gone) && !QFileInfo::exists(goneB));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/B")));
        QVERIFY(QFileInfo::exists(kept) && QFileInfo::exists(foreign));
        QVERIFY(fx.dialogs->warnings.isEmpty());
    }
};

QTEST_MAIN(TestFormLibrary)
#include "tst_formlibrary.moc"
