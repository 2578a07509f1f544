// Runs over a library: album rows of the Files page beside plain files, their summed status,
// their tags and album loudness as the CUE page gives them, the folders found by a folder
// search, and the end-of-run summary.
#include "DriverFixture.h"

#include "cue/CUEFiles.h"
#include "cue/FolderAlbums.h"
#include "input/DroppedPaths.h"


namespace {

QByteArray sheetText(const QByteArray &title, const QByteArray &file)
{
    return "PERFORMER \"Band\"\r\nTITLE \"" + title + "\"\r\nFILE \"" + file +
           "\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:02:00\r\n";
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // image.flac with its sheet, and a plain file, in `dir`.
    QString makeAlbum(const QString &dir)
    {
        if (!QDir().mkpath(dir) || !TestSupport::makeFlac(dir + QStringLiteral("/image.flac"), 4) ||
            !TestSupport::makeFlac(dir + QStringLiteral("/plain.flac"), 1) ||
            !TestSupport::writeAll(dir + QStringLiteral("/image.cue"),
                                   sheetText("Record", "image.flac")))
            return {};
        return dir + QStringLiteral("/image.cue");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // A folder search with images cut: the sheet is one album row of its two tracks, its
    // image is no plain row, the other file is.
    void folderSearchFindsAlbums()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString dir = m_tmp.filePath(QStringLiteral("search"));
        QVERIFY(!makeAlbum(dir).isEmpty());
        FileListModel files;
        QCOMPARE(AddFolderWithAlbums(files, dir, {}, [] {}), 2);
        QCOMPARE(files.rowCount(), 2);
        QVERIFY(files.isAlbum(0));
        QCOMPARE(files.rec(0).FileName, QStringLiteral("image.cue"));
        QCOMPARE(files.albumTracks(0), 2);
        QCOMPARE(files.rec(0).Size, QStringLiteral("Album, 2 tracks"));
        QCOMPARE(files.baseDir(0), dir);
        QVERIFY(!files.isAlbum(1));
        QCOMPARE(files.rec(1).FileName, QStringLiteral("plain.flac"));
        // A row moved takes what it is along.
        files.ReplaceLvItems(0, 1);
        QVERIFY(!files.isAlbum(0) && files.isAlbum(1));
        QCOMPARE(files.albumTracks(1), 2);
        // Without the cut, the same folder is two files, as before.
        FileListModel plain;
        QCOMPARE(plain.addFolder(dir, [] {}), 2);
        QVERIFY(!plain.isAlbum(0) && !plain.isAlbum(1));
    }

    // An album row's status sums its tracks up: done when all are done, else the first
    // failure; the run's summary counts tracks.
    void albumRowStatus_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("status");
        QTest::newRow("all done") << false << 0 << QStringLiteral("Done");
        QTest::newRow("all skipped") << false << 2 << QStringLiteral("Skipped");
        QTest::newRow("tracks fail") << true << 0 << QStringLiteral("Error (1)");
    }

    void albumRowStatus()
    {
        KELVARN_REQUIRE_FFMPEG();
        QFETCH(bool, failing);
        QFETCH(int, policy);
        QFETCH(QString, status);
        const QString dir =
            m_tmp.filePath(QStringLiteral("status-%1").arg(QTest::currentDataTag()));
        const QString sheet = makeAlbum(dir);
        QVERIFY(!sheet.isEmpty());
        DriverFixture fx;
        if (failing)
            fx.params.ffmpeg = writeFailingFFmpeg(dir, 1);
        if (policy == 2) {
            QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/01. One.mp3"), "old"));
            QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/02. Two.mp3"), "old"));
        }
        fx.request.settings.OutputExists = policy;
        fx.request.splitImages = true;
        fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
        fx.files.addAlbum(sheet, 2, QString());
        QVERIFY(fx.files.AddToList(dir + QStringLiteral("/plain.flac")));
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(fx.status(0), status);
        QCOMPARE(out.failed, failing ? 3 : 0);
        QCOMPARE(out.skipped, policy == 2 ? 2 : 0);
        QCOMPARE(out.converted + out.skipped + out.failed, 3);
        QVERIFY(out.summary.startsWith(QStringLiteral("Converted: %1, skipped: %2, failed: %3")
                                           .arg(out.converted)
                                           .arg(out.skipped)
                                           .arg(out.failed)));
        QCOMPARE(out.playlist, dir + QStringLiteral("/Record.m3u"));
        QVERIFY(fx.log.text().contains(out.summary.section(QLatin1Char('\n'), 0, 0)));
    }

    // One album's failing tracks are that album's: the albums and the file around it convert,
    // its row says the first failure, and the summary names its tracks.
    void oneAlbumFailsAlone()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString root = m_tmp.filePath(QStringLiteral("alone"));
        QStringList sheets;
        for (const char *album : {"good1", "bad", "good2"}) {
            sheets << makeAlbum(root + QLatin1Char('/') + QLatin1String(album));
            QVERIFY(!sheets.last().isEmpty());
        }
        // FFmpeg itself, except for the audio of the bad album.
        const QString wrapper = root + QStringLiteral("/ffmpeg-but-bad.sh");
        QVERIFY(TestSupport::writeAll(
            wrapper, "#!/bin/sh\ncase \"$*\" in *\"/bad/\"*) echo 'bad: Invalid data' >&2; exit 1;; "
                     "esac\nexec '" +
                         QFile::encodeName(TestSupport::ffmpeg()) + "' \"$@\"\n"));
        QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
        DriverFixture fx;
        fx.params.ffmpeg = wrapper;
        fx.request.splitImages = true;
        fx.request.jobLimit = 2;
        fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
        for (const QString &sheet : std::as_const(sheets))
            fx.files.addAlbum(sheet, 2, QString());
        QVERIFY(fx.files.AddToList(root + QStringLiteral("/good2/plain.flac")));
        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QCOMPARE(fx.status(1), QStringLiteral("Error (1)"));
        QCOMPARE(fx.status(2), QStringLiteral("Done"));
        QCOMPARE(fx.status(3), QStringLiteral("Done"));
        QCOMPARE(out.converted, 5);
        QCOMPARE(out.failed, 2);
        QCOMPARE(out.failures.filter(QStringLiteral("/bad/")).size(), 2);
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/good2/02. Two.mp3")));
        QVERIFY(leftovers(root + QStringLiteral("/bad")).isEmpty());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/bad/01. One.mp3")));
    }

    // Aborted in its first track, an album row says so; an album not reached stays ready.
    void abortedAlbum()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString root = m_tmp.filePath(QStringLiteral("abort"));
        const QString first = makeAlbum(root + QStringLiteral("/first"));
        const QString second = makeAlbum(root + QStringLiteral("/second"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // A long image, so that the abort comes while its first track converts.
        QVERIFY(TestSupport::makeFlac(root + QStringLiteral("/first/image.flac"), 120));
        QVERIFY(TestSupport::writeAll(first, "TITLE \"Long\"\r\nFILE \"image.flac\" WAVE\r\n"
                                             "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                             "  TRACK 02 AUDIO\r\n    INDEX 01 01:50:00\r\n"));
        DriverFixture fx;
        fx.request.splitImages = true;
        fx.files.addAlbum(first, 2, QString());
        fx.files.addAlbum(second, 2, QString());
        connect(&fx.driver, &BatchDriver::jobProgress, &fx.driver,
                [&](int, const ProgressView &view, int) {
                    if (view.position > 0)
                        fx.driver.abort();
                });
        const RunOutcome out = fx.run();
        QVERIFY(out.aborted);
        QCOMPARE(fx.status(0), QStringLiteral("Aborted"));
        QCOMPARE(fx.status(1), QStringLiteral("Ready"));
        QVERIFY(leftovers(root + QStringLiteral("/first")).isEmpty());
    }

    // The tracks of an album row get the names, tags and album loudness that the CUE page
    // gives the same sheet.
    void albumRowAsTheCuePage()
    {
        KELVARN_REQUIRE_FFMPEG();
        QMap<QString, QString> viaPage[2];
        QMap<QString, QString> viaRow[2];
        for (const bool row : {false, true}) {
            const QString dir =
                m_tmp.filePath(row ? QStringLiteral("as-row") : QStringLiteral("as-page"));
            const QString sheet = makeAlbum(dir);
            QVERIFY(!sheet.isEmpty());
            DriverFixture fx;
            fx.request.settings.ReplayGain = 2;
            fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
            fx.request.jobLimit = 2;
            if (row) {
                fx.request.splitImages = true;
                fx.files.addAlbum(sheet, 2, QString());
            } else {
                fx.openSheet(sheet);
            }
            const RunOutcome out = fx.run();
            QCOMPARE(out.errorCount, 0);
            for (int t = 0; t < 2; ++t)
                (row ? viaRow : viaPage)[t] =
                    tagsOf(dir + (t == 0 ? QStringLiteral("/01. One.mp3")
                                         : QStringLiteral("/02. Two.mp3")));
        }
        for (int t = 0; t < 2; ++t) {
            QVERIFY(viaPage[t].contains(QStringLiteral("REPLAYGAIN_ALBUM_GAIN")));
            // Each names its own source in its mark.
            for (QMap<QString, QString> *tags : {&viaRow[t], &viaPage[t]}) {
                QString &mark = (*tags)[QStringLiteral("KELVARN_SOURCE")];
                QVERIFY(mark.count(QLatin1Char(' ')) == 4);
                mark = mark.section(QLatin1Char(' '), 0, 3);
            }
            QCOMPARE(viaRow[t], viaPage[t]);
        }
    }

    // A track of an album row whose output is kept still counts for the album as itself, not
    // as the whole image: the other track's album gain is the one a full run gives.
    void keptTrackOfAnAlbumRowIsMeasuredAsItself()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString dir = m_tmp.filePath(QStringLiteral("kept-track"));
        QVERIFY(QDir().mkpath(dir));
        // Loud for the first track, quiet for the second: the image's loudness is neither's.
        QCOMPARE(TestSupport::run(TestSupport::ffmpeg(),
                                  {"-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=4", "-af",
                                   "volume='if(lt(t,2),1,0.1)':eval=frame", "-c:a", "flac",
                                   dir + QStringLiteral("/image.flac")}),
                 0);
        const QString sheet = dir + QStringLiteral("/image.cue");
        QVERIFY(TestSupport::writeAll(sheet, sheetText("Record", "image.flac")));
        const QString second = dir + QStringLiteral("/02. Two.mp3");
        const auto albumGainOfSecond = [&](int outputExists) {
            DriverFixture fx;
            fx.request.settings.ReplayGain = 2;
            fx.request.settings.OutputExists = outputExists;
            fx.request.cueMask = QStringLiteral("<NO>. <TITLE>");
            fx.request.splitImages = true;
            fx.files.addAlbum(sheet, 2, QString());
            return fx.run().errorCount == 0 ? tagsOf(second).value("REPLAYGAIN_ALBUM_GAIN")
                                            : QStringLiteral("<failed>");
        };
        const QString whole = albumGainOfSecond(0);
        QVERIFY(!whole.isEmpty());
        QVERIFY(QFile::remove(second));
        QCOMPARE(albumGainOfSecond(2), whole); // the first track's output is skipped
    }

    // The two sheets of a disc set share their title and folder: each keeps its playlist.
    void playlistsOfOneTitle()
    {
        KELVARN_REQUIRE_FFMPEG();
        const QString dir = m_tmp.filePath(QStringLiteral("discs"));
        QVERIFY(QDir().mkpath(dir));
        DriverFixture fx;
        fx.request.splitImages = true;
        fx.request.cueMask = QStringLiteral("<NO>. <TITLE> (<ALBUM>)");
        for (const char *disc : {"cd1", "cd2"}) {
            const QString name = QLatin1String(disc);
            QVERIFY(
                TestSupport::makeFlac(dir + QLatin1Char('/') + name + QStringLiteral(".flac"), 4));
            const QString sheet = dir + QLatin1Char('/') + name + QStringLiteral(".cue");
            QVERIFY(TestSupport::writeAll(sheet, sheetText("Set", name.toUtf8() + ".flac")));
            fx.files.addAlbum(sheet, 2, QString());
        }
        const RunOutcome out = fx.run();
        QCOMPARE(out.errorCount, 0);
        QCOMPARE(out.playlists, (QStringList{dir + QStringLiteral("/Set.m3u"),
                                             dir + QStringLiteral("/Set (2).m3u")}));
        // The second disc's names are made unique too: its tracks do not replace the first's.
        QCOMPARE(out.converted, 4);
        QCOMPARE(TestSupport::readAll(dir + QStringLiteral("/Set (2).m3u")).count('\n'), 2);
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/01. One (Set)_001.mp3")));
    }

    // Several sheets dropped together are album rows when images are cut; otherwise the
    // first opens and the rest is left, as before.
    void droppedSheets_data()
    {
        QTest::addColumn<bool>("asAlbums");
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("as before")
            << false << QList<int>{TDropAction::AddFile, TDropAction::OpenCue};
        QTest::newRow("album rows") << true
                                    << QList<int>{TDropAction::AddFile, TDropAction::AddAlbum,
                                                  TDropAction::AddAlbum, TDropAction::AddFile};
    }

    void droppedSheets()
    {
        QFETCH(bool, asAlbums);
        QFETCH(QList<int>, kinds);
        const QList<TDropAction> plan = PlanDroppedPaths(
            {QStringLiteral("/m/b.cue"), QStringLiteral("/m/a.flac"), QStringLiteral("/m/c.cue"),
             QStringLiteral("/m/d.flac")},
            true, [](const QString &) { return false; }, {}, asAlbums);
        QList<int> got;
        for (const TDropAction &a : plan)
            got << a.kind;
        QCOMPARE(got, kinds);
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
