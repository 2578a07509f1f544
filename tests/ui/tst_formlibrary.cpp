// The desktop program over a library: the Output panel's two boxes, kept in the settings
// file, and the album rows that an added folder or several dropped sheets give.
#include "ScriptedDialogs.h"
#include "UiFixture.h"

#include "ui/EncoderPanel.h"
#include "ui/FormMain.h"

#include "tags/OutputMark.h"

#include <QAction>
#include <QCheckBox>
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
