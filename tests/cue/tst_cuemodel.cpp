/*
 * Exercises the path from a CUE sheet on disk to the names and lists made from it, mostly with
 * real temporary files but with the audio probe replaced by a fixed answer. A TCUE parses the
 * sheet, CueModel turns the result into disc fields and checkable rows, and free functions then
 * read the model to build output names, previews, playlist paths and messages about missing audio.
 * The probe and any parsing option must be set on the TCUE before the model opens or reopens a
 * sheet with it. Tests share no state: each builds its own model or list, and those that touch
 * files use their own temporary directory.
 */
#include "TestSupport.h"
#include "cue/CUEFiles.h"
#include "cue/CueAudioFile.h"
#include "cue/CueModel.h"
#include "cue/CueNaming.h"
#include "cue/M3U.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a row by hand, so naming and editing can be tested without parsing a sheet. The number
// goes into Caption and the other columns into SubItems, so column c is SubItems[c - 1]. The three
// empty strings hold the places of the time columns; dropping one would shift the audio file out
// of its column.
TListItem track(const QString &no, const QString &title, const QString &performer,
                const QString &audioFile = QStringLiteral("/music/album/image.flac"))
{
    TListItem item;
    item.Caption = no;
    item.SubItems = {title, performer, QString(), QString(), QString(), audioFile};
    // Rows start ticked, which the check mark tests rely on when they count or invert marks.
    item.Checked = true;
    return item;
}

// Answers for whatever path it is given without opening the file, so a few bytes on disk are
// enough to stand for a FLAC image. The values reappear in the expected texts: 2048 bytes become
// "2.00 KB", and DurationStr is shown as it is.
TVideoFileInfo fakeProbe(const QString &file)
{
    TVideoFileInfo info;
    info.FileName = file;
    info.FileSize = 2048;
    info.Duration = 300000;
    info.DurationStr = QStringLiteral("00:05:00.00");
    // A reference, so the assignments below land in the stream array of the returned info and not
    // in a copy.
    TAudioStreamInfo &a = info.AudioStreams[0];
    a.Exists = true;
    a.Codec = QStringLiteral("flac");
    a.Channels = 2;
    a.SamplingRate = 44100;
    a.EncodedLibrary = QStringLiteral("libFLAC 1.4.2");
    info.NumberOfAudioStreams = 1;
    return info;
}

// Writes `text` as the sheet `name` in `dir` and opens it with the fake probe.
bool openSheet(CueModel &model, TCUE &cue, const QTemporaryDir &dir, const QString &name,
               const QByteArray &text)
{
    // A failed write is returned rather than verified here, because QVERIFY in a helper would
    // leave only the helper and let the test run on. Callers wrap the call in QVERIFY.
    if (!TestSupport::writeAll(dir.filePath(name), text))
        return false;
    // The probe has to be in place before openCue, which fills the audio facts while opening. The
    // "/app" directory plays no part here, since the sheet path already has a directory.
    cue.setProbe(fakeProbe);
    model.openCue(cue, dir.filePath(name), QStringLiteral("/app"));
    return true;
}

// Each track covers a different case. Track 1 has no performer and takes the disc's, track 2 has
// its own performer and a pregap, and track 3 has no INDEX and so no start time. Several expected
// values in fillFromParsedSheet depend on these differences.
const char sheet[] = "REM GENRE Rock\r\n"
                     "REM DATE 1980\r\n"
                     "REM DISCID 7A0B1C0D\r\n"
                     "REM COMMENT \"Remaster\"\r\n"
                     "PERFORMER \"AC/DC\"\r\n"
                     "TITLE \"Back In Black\"\r\n"
                     "FILE \"image.flac\" WAVE\r\n"
                     "  TRACK 01 AUDIO\r\n"
                     "    TITLE \"Hells Bells\"\r\n"
                     "    INDEX 01 00:00:00\r\n"
                     "  TRACK 02 AUDIO\r\n"
                     "    TITLE \"Shoot to Thrill\"\r\n"
                     "    PERFORMER \"Bon\"\r\n"
                     "    INDEX 00 01:59:00\r\n"
                     "    INDEX 01 02:00:00\r\n"
                     "  TRACK 03 AUDIO\r\n"
                     "    TITLE \"Hidden\"\r\n";

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data is not a test itself but
// fills the table for the slot of the same name, which then runs once per row.
class TestCueModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The values streamed into a row must follow the order of the addColumn calls, and outFileName
    // fetches them by these names. Plain literals are accepted for the QString columns because
    // QTestData converts them.
    void outFileName_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("audioFile");
        QTest::addColumn<QString>("expected");
        const QString img = QStringLiteral("/music/album/image.flac");
        // The slash in the mask is replaced just like the one in the artist, so a mask cannot
        // create a subdirectory. The number "3" is padded to "03".
        QTest::newRow("slashes become underscores")
            << "<NO> - <ARTIST>/<TITLE>"
            << "3"
            << "Disc"
            << "Back In Black"
            << "AC/DC"
            << "" << img << "/music/album/03 - AC_DC_Back In Black.mp3";
        // A mask of blanks counts as no mask and falls back to number, dot and title.
        QTest::newRow("blank mask") << "   "
                                    << "3"
                                    << "Disc"
                                    << "Back In Black"
                                    << "AC/DC"
                                    << "" << img << "/music/album/03. Back In Black.mp3";
        QTest::newRow("empty mask") << ""
                                    << "12"
                                    << "Disc"
                                    << "T"
                                    << "A"
                                    << "" << img << "/music/album/12. T.mp3";
        // Tokens are replaced one after another in the growing text, not in a single pass. The
        // album goes in first, giving "Best of <TITLE> - <TITLE>", and the title step then fills
        // both places.
        QTest::newRow("album holding <TITLE>")
            << "<ALBUM> - <TITLE>"
            << "1"
            << "Best of <TITLE>"
            << "Song"
            << "A"
            << "" << img << "/music/album/Best of Song - Song.mp3";
        // Two digits are a minimum width, so longer numbers pass through whole.
        QTest::newRow("track 100 is not cut") << "<NO>. <TITLE>"
                                              << "100"
                                              << "D"
                                              << "T"
                                              << "A"
                                              << "" << img << "/music/album/100. T.mp3";
        QTest::newRow("lower-case tokens") << "<no>. <Artist> - <title>"
                                           << "3"
                                           << "D"
                                           << "T"
                                           << "A"
                                           << "" << img << "/music/album/03. A - T.mp3";
        // <TRACKS> gives the disc's track count, 12, and not the number of rows, which is one
        // here. <ALBUM_ARTIST> reads the disc performer while <ARTIST> reads the row's. The pipe
        // characters stay as they are.
        QTest::newRow("every token")
            << "<NO>|<TRACKS>|<ALBUM>|<TITLE>|<ALBUM_ARTIST>|<ARTIST>|<GENRE>|<YEAR>|<COMMENT>"
            << "7"
            << "Alb"
            << "Tit"
            << "Art"
            << "" << img << "/music/album/07|12|Alb|Tit|DiscArtist|Art|Rock|1980|Note.mp3";
        // Shows the same step-by-step replacement for a value from the row: the artist "<genre>"
        // is inserted, then matched without regard to case by the later genre step and becomes
        // "Rock".
        QTest::newRow("a value holding a later token") << "<ARTIST>"
                                                       << "1"
                                                       << "D"
                                                       << "T"
                                                       << "<genre>"
                                                       << "" << img << "/music/album/Rock.mp3";
        // Double quotes turn into single quotes, whereas the question mark and the asterisks turn
        // into underscores.
        QTest::newRow("quotes and reserved characters")
            << "<TITLE>"
            << "1"
            << "D"
            << "Say \"Hi\"? *now*"
            << "A"
            << "" << img << "/music/album/Say 'Hi'_ _now_.mp3";
        QTest::newRow("text around tokens kept") << "Disc <ALBUM> (<NO>)"
                                                 << "2"
                                                 << "X"
                                                 << "T"
                                                 << "A"
                                                 << "" << img << "/music/album/Disc X (02).mp3";
        // The trailing slash must not be doubled when the name is appended.
        QTest::newRow("given directory") << "<NO>"
                                         << "2"
                                         << "D"
                                         << "T"
                                         << "A"
                                         << "/out/dir/" << img << "/out/dir/02.mp3";
        // The directory is normalised before use, so the "/." at its end disappears from the
        // result.
        QTest::newRow("given directory with /.") << "<NO>"
                                                 << "2"
                                                 << "D"
                                                 << "T"
                                                 << "A"
                                                 << "/out/dir/." << img << "/out/dir/02.mp3";
        // With no directory given, the audio file's own is used. For the root that is already "/",
        // and adding another separator would give "//02.mp3".
        QTest::newRow("audio file in the root") << "<NO>"
                                                << "2"
                                                << "D"
                                                << "T"
                                                << "A"
                                                << ""
                                                << "/image.flac"
                                                << "/02.mp3";
    }
    void outFileName()
    {
        QFETCH(QString, mask);
        QFETCH(QString, no);
        QFETCH(QString, album);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, dir);
        QFETCH(QString, audioFile);
        QFETCH(QString, expected);
        CueModel model;
        // The disc values are the same for all table rows; just the row's own values and the album
        // vary. The track count is set by hand, which keeps it independent of the single appended
        // row.
        model.setDiscField(CueModel::Tracks, QStringLiteral("12"));
        model.setTitle(album);
        model.setPerformer(QStringLiteral("DiscArtist"));
        model.setDiscField(CueModel::Genre, QStringLiteral("Rock"));
        model.setDiscField(CueModel::Date, QStringLiteral("1980"));
        model.setDiscField(CueModel::Comment, QStringLiteral("Note"));
        model.appendRow(track(no, title, artist, audioFile));
        QCOMPARE(GetCueOutFileName(model, 0, QStringLiteral(".mp3"), dir, mask), expected);
    }

    // A row index outside the model gives an empty name instead of a failure. The three cases are
    // index 0 in an empty model, an index equal to the row count, and a negative one.
    void outFileNameWithoutRow()
    {
        CueModel model;
        QCOMPARE(GetCueOutFileName(model, 0, QStringLiteral(".mp3"), QString(), QString()),
                 QString());
        model.appendRow(track(QStringLiteral("1"), QStringLiteral("T"), QStringLiteral("A")));
        QCOMPARE(GetCueOutFileName(model, 1, QStringLiteral(".mp3"), QString(), QString()),
                 QString());
        QCOMPARE(GetCueOutFileName(model, -1, QStringLiteral(".mp3"), QString(), QString()),
                 QString());
    }

    void previewListsEveryRow()
    {
        CueModel model;
        model.appendRow(track(QStringLiteral("1"), QStringLiteral("One"), QStringLiteral("A")));
        model.appendRow(track(QStringLiteral("2"), QStringLiteral("Two"), QStringLiteral("A")));
        // Row 2 is unticked and still expected below: the preview goes by rows and ignores the
        // check marks.
        model.setChecked(1, false);
        QCOMPARE(CueFileNamesPreview(model, QStringLiteral(".wav"), QString(), QString()),
                 QStringLiteral("/music/album/01. One.wav\r\n/music/album/02. Two.wav\r\n"));
        // The directory "/o" has no trailing slash here, so the separator has to be added. Each
        // name ends with CR LF, the last one included.
        QCOMPARE(CueFileNamesPreview(model, QStringLiteral(".mp3"), QStringLiteral("/o"),
                                     QStringLiteral("<TITLE>")),
                 QStringLiteral("/o/One.mp3\r\n/o/Two.mp3\r\n"));
        QCOMPARE(CueFileNamesPreview(CueModel(), QStringLiteral(".mp3"), QString(), QString()),
                 QString());
    }

    void playlist()
    {
        QTemporaryDir tmp;
        const QString a = tmp.filePath(QStringLiteral("01. A.mp3"));
        const QString b = tmp.filePath(QStringLiteral("02. B.mp3"));
        QVERIFY(TestSupport::writeAll(a, "x"));
        QVERIFY(TestSupport::writeAll(b, "x"));
        TM3UList list;
        list.trackConverted(a, true);
        // This file was never written. It is reported as converted all the same, and the saved
        // playlist must leave it out.
        list.trackConverted(tmp.filePath(QStringLiteral("failed.mp3")), true);
        list.trackConverted(b, true);
        // The slash and the colon each become an underscore, so "AC/DC: Live" gives "AC_DC_ Live".
        // The playlist lands in the directory of the converted files.
        const QString expectedPath = tmp.filePath(QStringLiteral("AC_DC_ Live.m3u"));
        // An older playlist at the same path must be overwritten. Appending, or writing without
        // truncating, would leave this text in the result.
        QVERIFY(TestSupport::writeAll(expectedPath, "stale content that is replaced\r\n"));
        QCOMPARE(list.save(QStringLiteral("AC/DC: Live")), expectedPath);
        QCOMPARE(TestSupport::readAll(expectedPath), (a + "\r\n" + b + "\r\n").toUtf8());
    }

    // The second column is the path of an output file, from which just the directory is taken; its
    // name has no influence on the playlist's name.
    void playlistName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << "Live <1979>"
                               << "/o/x/01.mp3"
                               << "/o/x/Live _1979_.m3u";
        // Without a title the name falls back to "playlist".
        QTest::newRow("empty title") << ""
                                     << "/o/x/01.mp3"
                                     << "/o/x/playlist.m3u";
        QTest::newRow("root") << "T"
                              << "/01.mp3"
                              << "/T.m3u";
    }
    void playlistName()
    {
        QFETCH(QString, title);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        QCOMPARE(M3UPlaylistPath(title, last), expected);
    }

    void playlistForWavIsEmpty()
    {
        QTemporaryDir tmp;
        const QString w = tmp.filePath(QStringLiteral("01.wav"));
        QVERIFY(TestSupport::writeAll(w, "x"));
        TM3UList list;
        // With false as second argument the file is not listed, but its directory is still
        // remembered. That is why save below can write an empty playlist next to it.
        list.trackConverted(w, false);
        QVERIFY(list.lines().isEmpty());
        const QString path = list.save(QString());
        QCOMPARE(path, tmp.filePath(QStringLiteral("playlist.m3u")));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(TestSupport::readAll(path), QByteArray());

        // Nothing handled: there is no directory to write to.
        TM3UList none;
        QCOMPARE(none.save(QStringLiteral("T")), QString());
    }

    void maskList_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        // Lines are judged after leading blanks are skipped: the indented semicolon still marks a
        // comment, and a lone tab counts as blank. The remaining masks keep their order.
        QTest::newRow("blank and comment lines")
            << QByteArray("\r\n<NO> <TITLE>\r\n; comment\r\n   \r\n  ;indented\r\n"
                          "(<NO>) <ARTIST>\r\n\t\r\n")
            << QStringList{"<NO> <TITLE>", "(<NO>) <ARTIST>"};
        // An existing but empty file means an empty list. The built-in masks are used only when
        // the file is absent, as maskListWithoutFile checks.
        QTest::newRow("empty file") << QByteArray() << QStringList();
        // The length is given because the text holds zero bytes. Without it QByteArray would stop
        // at the first one and keep 3 bytes of the 18: the two of the mark and the "<".
        QTest::newRow("utf-16 with mark")
            << QByteArray("\xFF\xFE<\0N\0O\0>\0\r\0\n\0;\0x\0", 18) << QStringList{"<NO>"};
    }
    void maskList()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("cue_file_mask.txt"));
        QVERIFY(TestSupport::writeAll(file, content));
        QCOMPARE(LoadCueFileMasks(file), expected);
    }

    void maskListWithoutFile()
    {
        QTemporaryDir tmp;
        const QStringList masks = LoadCueFileMasks(tmp.filePath(QStringLiteral("none.txt")));
        // A missing file yields the same list that DefaultCueFileMasks returns. Its size and both
        // ends are pinned below, so a change to the defaults must be made here as well.
        QCOMPARE(masks, DefaultCueFileMasks());
        QCOMPARE(masks.size(), 6);
        QCOMPARE(masks.at(0), QStringLiteral("<NO>. <TITLE>"));
        QCOMPARE(masks.at(5), QStringLiteral("(<NO>) <ARTIST> - <ALBUM> - <TITLE>"));
    }

    void fillFromParsedSheet()
    {
        QTemporaryDir tmp;
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("album.cue")), sheet));
        // The audio file has to exist, since its facts are filled only then; its content does not
        // matter to the fake probe.
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("image.flac")), "fLaC"));
        TCUE cue;
        cue.setProbe(fakeProbe);
        CueModel model;
        // A bare sheet name is taken from the application directory.
        model.openCue(cue, QStringLiteral("album.cue"), tmp.path() + QLatin1Char('/'));

        const QString image = tmp.filePath(QStringLiteral("image.flac"));
        QCOMPARE(model.cueFile(), tmp.filePath(QStringLiteral("album.cue")));
        QCOMPARE(model.audioFile(), image);
        QCOMPARE(model.performer(), QStringLiteral("AC/DC"));
        QCOMPARE(model.title(), QStringLiteral("Back In Black"));
        QCOMPARE(model.genre(), QStringLiteral("Rock"));
        QCOMPARE(model.date(), QStringLiteral("1980"));
        QCOMPARE(model.discId(), QStringLiteral("7A0B1C0D"));
        QCOMPARE(model.comment(), QStringLiteral("Remaster"));
        QCOMPARE(model.tracksText(), QStringLiteral("3"));
        QCOMPARE(model.durationText(), QStringLiteral("00:05:00.00"));
        // The text is assembled from the probe's values alone: 2048 / 1024 gives the size of 2.00
        // KB.
        QCOMPARE(model.audioInfo(),
                 QStringLiteral("flac / Channels: 2 / 44100 Hz / Size: 2.00 KB / libFLAC 1.4.2"));

        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 8); // the status column shows missing audio
        // Reads the display text of a cell through the model interface, as a view would.
        auto text = [&](int r, int c) { return model.data(model.index(r, c)).toString(); };
        QCOMPARE(text(1, CueModel::ColNo), QStringLiteral("2"));
        QCOMPARE(text(1, CueModel::ColTitle), QStringLiteral("Shoot to Thrill"));
        QCOMPARE(text(1, CueModel::ColPerformer), QStringLiteral("Bon"));
        // Track 1 names no performer, so the row shows the disc's.
        QCOMPARE(text(0, CueModel::ColPerformer), QStringLiteral("AC/DC"));
        // Sheet times are minutes, seconds and frames, so 02:00:00 is two minutes and reads
        // 00:02:00.000 in the row.
        QCOMPARE(text(1, CueModel::ColStart), QStringLiteral("00:02:00.000"));
        // Track 2's pregap (01:59 to 02:00) ends track 1.
        QCOMPARE(text(0, CueModel::ColEnd), QStringLiteral("00:02:00.000"));
        QCOMPARE(text(0, CueModel::ColDuration), QStringLiteral("00:02:00.000"));
        QCOMPARE(text(2, CueModel::ColAudioFile), image);
        QCOMPARE(model.headerData(CueModel::ColAudioFile, Qt::Horizontal).toString(),
                 QStringLiteral("Audio file"));

        // The track without any INDEX is listed but not checked.
        QVERIFY(model.isChecked(0));
        QVERIFY(model.isChecked(1));
        QVERIFY(!model.isChecked(2));
        QCOMPARE(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Three rows less the one without an INDEX.
        QCOMPARE(model.GetCheckedCount(), 2);

        const TListItem item = model.item(1);
        QCOMPARE(item.Caption, QStringLiteral("2"));
        QCOMPARE(item.SubItems.size(), 6);
        // item() and data() must agree on each cell. The offset of one comes from the number being
        // in Caption and not in SubItems.
        for (int c = CueModel::ColTitle; c <= CueModel::ColAudioFile; ++c)
            QCOMPARE(item.subItem(c - 1), text(1, c));
        QCOMPARE(model.item(0).subItem(4), QStringLiteral("00:02:00.000"));

        // Edits made after opening are what naming reads.
        model.setTitle(QStringLiteral("Edited"));
        QCOMPARE(GetCueOutFileName(model, 1, QStringLiteral(".mp3"), QStringLiteral("/o"),
                                   QStringLiteral("<ALBUM> <NO>")),
                 QStringLiteral("/o/Edited 02.mp3"));
        QCOMPARE(M3UPlaylistPath(model.title(), QStringLiteral("/o/x.mp3")),
                 QStringLiteral("/o/Edited.m3u"));
    }

    void audioInfoOver4GiB()
    {
        TVideoFileInfo info = fakeProbe(QStringLiteral("/x/image.flac"));
        // The cast must come before the shift: 5 << 30 is 5368709120, which does not fit a 32-bit
        // int. The size therefore also shows whether the formatting keeps 64 bits.
        info.FileSize = qint64(5) << 30;
        QVERIFY2(CueAudioFileInfoText(info).contains(QStringLiteral("Size: 5.00 GB /")),
                 qPrintable(CueAudioFileInfoText(info)));
    }

    // The sheet is written without its image.flac. The rows are still listed, but audio info and
    // duration stay empty, even though the fake probe would have answered for the absent path.
    void missingAudioFileLeavesInfoEmpty()
    {
        QTemporaryDir tmp;
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("album.cue")), sheet));
        TCUE cue;
        cue.setProbe(fakeProbe);
        CueModel model;
        model.openCue(cue, tmp.filePath(QStringLiteral("album.cue")), QStringLiteral("/unused"));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.audioInfo(), QString());
        QCOMPARE(model.durationText(), QString());
    }

    void unreadableSheetLeavesPathAndZero()
    {
        CueModel model;
        // Old content is put in first, so the checks below can tell a cleared model from one that
        // was empty all along. After the failed opening the new path is kept, while the old title
        // and row are gone.
        model.appendRow(track(QStringLiteral("1"), QStringLiteral("Old"), QStringLiteral("A")));
        model.setTitle(QStringLiteral("Old disc"));
        TCUE cue;
        cue.setProbe(fakeProbe);
        model.openCue(cue, QStringLiteral("/nonexistent/x.cue"), QStringLiteral("/app"));
        QCOMPARE(model.cueFile(), QStringLiteral("/nonexistent/x.cue"));
        QCOMPARE(model.tracksText(), QStringLiteral("0"));
        QCOMPARE(model.title(), QString());
        QCOMPARE(model.rowCount(), 0);
    }

    // Only a bare file name is joined to the application directory, with a separator added if
    // needed. A relative path that has a directory part is returned unchanged.
    void sheetPath()
    {
        QCOMPARE(CueSheetPath(QStringLiteral("x.cue"), QStringLiteral("/app")),
                 QStringLiteral("/app/x.cue"));
        QCOMPARE(CueSheetPath(QStringLiteral("sub/x.cue"), QStringLiteral("/app")),
                 QStringLiteral("sub/x.cue"));
    }

    void editingAndSignals()
    {
        CueModel model;
        QSignalSpy disc(&model, &CueModel::discFieldChanged);
        model.setTitle(QStringLiteral("T"));
        // Setting the value a field already has sends no signal, so the count stays at one.
        model.setTitle(QStringLiteral("T"));
        QCOMPARE(disc.count(), 1);
        QCOMPARE(disc.at(0).at(0).value<CueModel::DiscField>(), CueModel::Title);

        model.appendRow(track(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b")));
        model.appendRow(track(QStringLiteral("2"), QStringLiteral("c"), QStringLiteral("d")));
        QVERIFY(model.setData(model.index(0, CueModel::ColTitle), QStringLiteral("New")));
        QCOMPARE(model.item(0).subItem(0), QStringLiteral("New"));
        // This is a local copy, and changing it does not touch the model until setRow writes it
        // back. SubItems[2] is the start column.
        TListItem edited = model.item(1);
        edited.SubItems[2] = QStringLiteral("00:00:01.000");
        model.setRow(1, edited);
        QCOMPARE(model.data(model.index(1, CueModel::ColStart)).toString(),
                 QStringLiteral("00:00:01.000"));

        // The check mark belongs to column 0 and is reached through its own role. After this the
        // rows are off and on; inverting makes them on and off, which the next two checks expect.
        QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        model.invertChecks();
        QVERIFY(model.isChecked(0));
        QVERIFY(!model.isChecked(1));
        model.checkAll();
        QCOMPARE(model.GetCheckedCount(), 2);
        model.ClearCueInfo();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.title(), QString());
    }

    // The desktop's encoding choice: the same sheet read again, check marks kept.
    void reopenInAnotherEncoding()
    {
        QTemporaryDir tmp;
        // Windows-1251 "Ёлка" as the disc title; the second track has no INDEX.
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("r.cue")),
                                      "TITLE \"\xA8\xEB\xEA\xE0\"\r\nFILE \"image.flac\" WAVE\r\n"
                                      "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\n"
                                      "TRACK 03 AUDIO\r\nINDEX 01 01:00:00\r\n"));
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("image.flac")), "fLaC"));
        TCUE cue;
        cue.setProbe(fakeProbe);
        CueModel model;
        // The encoding is an input to parsing, so it must be set before the sheet is opened.
        cue.Encoding = QStringLiteral("KOI8-R");
        model.openCue(cue, tmp.filePath(QStringLiteral("r.cue")), QStringLiteral("/app"));
        QCOMPARE(model.usedEncoding(), QStringLiteral("KOI8-R"));
        // The same four title bytes stand for other characters in KOI8-R, so a wrong choice gives
        // a wrong title and not an error.
        QVERIFY(model.title() != QString::fromUtf8("Ёлка"));
        QCOMPARE(model.GetCheckedCount(), 2);
        // Both marks are set against what parsing chose: row 0 was ticked, and row 1 was not
        // because it lacks an INDEX. If reopening merely applied the defaults again, the checks
        // below would fail.
        model.setChecked(0, false);
        model.setChecked(1, true);
        // Created after the two edits above, so it counts only signals sent by the reopening.
        QSignalSpy checks(&model, &CheckableRowsModel::checksChanged);

        // No path is passed, since the model still knows which sheet it opened.
        model.reopenCue(cue, QStringLiteral("windows-1251"));
        QCOMPARE(model.title(), QString::fromUtf8("Ёлка"));
        QCOMPARE(model.usedEncoding(), QStringLiteral("windows-1251"));
        QCOMPARE(model.chosenEncoding(), QStringLiteral("windows-1251"));
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.isChecked(0));
        QVERIFY(model.isChecked(1));
        QVERIFY(model.isChecked(2));
        QVERIFY(checks.count() > 0);

        // An empty name means no choice. chosenEncoding then stays empty, while usedEncoding
        // reports what detection settled on.
        model.reopenCue(cue, QString()); // back to detection
        QCOMPARE(model.chosenEncoding(), QString());
        QCOMPARE(model.usedEncoding(), QStringLiteral("windows-1251"));
        QVERIFY(!model.isChecked(0));
    }

    void missingAudioAndTagFacts()
    {
        QTemporaryDir tmp;
        // Of the three files named in the sheet just this one exists, so row 0 has its audio and
        // rows 1 and 2 do not.
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("one.flac")), "fLaC"));
        TCUE cue;
        CueModel model;
        QVERIFY(openSheet(model, cue, tmp, QStringLiteral("m.cue"),
                          "REM DISCNUMBER 1\r\nREM TOTALDISCS 2\r\nPERFORMER \"Disc\"\r\n"
                          "FILE \"one.flac\" WAVE\r\nTRACK 01 AUDIO\r\n"
                          "ISRC GBAYE0000351\r\nINDEX 01 00:00:00\r\n"
                          "FILE \"two.flac\" WAVE\r\nTRACK 02 AUDIO\r\n"
                          "PERFORMER \"Guest\"\r\nINDEX 01 00:00:00\r\n"
                          "FILE \"three.flac\" WAVE\r\nTRACK 03 AUDIO\r\n"
                          "INDEX 01 00:00:00\r\n"));
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.discAudioFileMissing());
        QVERIFY(!model.audioFileMissing(0));
        QVERIFY(model.audioFileMissing(1));
        QVERIFY(model.audioFileMissing(2));
        // A row outside the model is reported as not missing.
        QVERIFY(!model.audioFileMissing(7));
        const QString two = tmp.filePath(QStringLiteral("two.flac"));
        const QString three = tmp.filePath(QStringLiteral("three.flac"));
        QCOMPARE(CueMissingAudioFiles(model), (QStringList{two, three}));
        // Unticked rows are left out of the list, because their audio is not needed.
        model.setChecked(1, false);
        QCOMPARE(CueMissingAudioFiles(model), QStringList{three});
        QVERIFY(TestSupport::writeAll(three, "fLaC")); // found once it is there
        QCOMPARE(CueMissingAudioFiles(model), QStringList());

        QCOMPARE(model.discNumber(), QStringLiteral("1"));
        QCOMPARE(model.totalDiscs(), QStringLiteral("2"));
        QCOMPARE(model.isrc(0), QStringLiteral("GBAYE0000351"));
        QCOMPARE(model.isrc(1), QString());
        // Compares names rather than looking for a PERFORMER line: "Guest" differs from "Disc".
        // Once the row is edited to "Disc" below, the answer turns to false.
        QVERIFY(model.tracksHaveOwnPerformers());
        TListItem row = model.item(1);
        row.SubItems[1] = QStringLiteral("Disc");
        model.setRow(1, row);
        QVERIFY(!model.tracksHaveOwnPerformers());
    }

    // Files that could be meant reach the one message, by name, after every file not found.
    // (Tracks without titles: "Album_2" is no match for track 2 by its number alone.)
    void candidatesInTheMessage()
    {
        QTemporaryDir tmp;
        // The text file has audio bytes but no audio extension, and it must not be offered as a
        // candidate.
        for (const char *name : {"Album_2.flac", "Album_11.flac", "notes.txt"})
            QVERIFY(TestSupport::writeAll(tmp.filePath(QLatin1String(name)), "fLaC"));
        TCUE cue;
        CueModel model;
        QVERIFY(openSheet(model, cue, tmp, QStringLiteral("c.cue"),
                          "FILE \"Side A.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                          "FILE \"Side B.wav\" WAVE\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n"));
        const QString a = tmp.filePath(QStringLiteral("Side A.wav"));
        const QString b = tmp.filePath(QStringLiteral("Side B.wav"));
        const QStringList missing = CueMissingAudioFiles(model);
        QCOMPARE(missing, (QStringList{a, b}));
        const QStringList candidates = CueAudioCandidates(model, missing);
        // Candidates come sorted as plain text, where "11" precedes "2", and not by numeric value.
        QCOMPARE(candidates, (QStringList{tmp.filePath(QStringLiteral("Album_11.flac")),
                                          tmp.filePath(QStringLiteral("Album_2.flac"))}));
        // Missing files appear with their full native path, candidates with the bare name. Both
        // paths are passed to one arg call, so a percent sign in the first cannot be taken for the
        // second place marker.
        QCOMPARE(CueAudioNotFoundText(TAppStrings(), missing, candidates),
                 QStringLiteral("The audio file of the CUE sheet was not found: \"%1\", \"%2\"\r\n"
                                "Files that could be meant: \"Album_11.flac\", \"Album_2.flac\"")
                     .arg(QDir::toNativeSeparators(a), QDir::toNativeSeparators(b)));
        model.setChecked(0, false);
        // With no candidates the second line is dropped together with its line break.
        QCOMPARE(CueAudioNotFoundText(TAppStrings(), CueMissingAudioFiles(model), {}),
                 QStringLiteral("The audio file of the CUE sheet was not found: \"%1\"")
                     .arg(QDir::toNativeSeparators(b)));
    }

    // The hidden track is row "0"; switching it on or off keeps the marks of the other rows.
    void hiddenTrackRow()
    {
        QTemporaryDir tmp;
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("image.flac")), "fLaC"));
        TCUE cue;
        CueModel model;
        QVERIFY(openSheet(model, cue, tmp, QStringLiteral("h.cue"),
                          "FILE \"image.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:10:00\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 01 01:00:00\r\n"));
        QCOMPARE(model.rowCount(), 2);
        // Unticks track 1 so that its mark can be followed when the rows shift.
        model.setChecked(0, false);
        // The flag takes effect when the sheet is read again, so reopenCue has to follow it.
        cue.HiddenTrack = true;
        model.reopenCue(cue, QString());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.item(0).Caption, QStringLiteral("0"));
        QCOMPARE(model.item(0).subItem(0), QStringLiteral("Hidden track"));
        // The hidden track runs from the start of the file to INDEX 01 of track 1, which is ten
        // seconds.
        QCOMPARE(model.item(0).subItem(4), QStringLiteral("00:00:10.000"));
        // The track count leaves the hidden track out: there are three rows, but the disc still
        // has two tracks.
        QCOMPARE(model.tracksText(), QStringLiteral("2"));
        // Marks follow the track and not the row position. The new row starts ticked, and the
        // cleared mark of track 1 moves from row 0 to row 1. Removing the hidden row below moves
        // it back.
        QVERIFY(model.isChecked(0));
        QVERIFY(!model.isChecked(1));
        QVERIFY(model.isChecked(2));
        // The number "0" is padded like any other single digit.
        QCOMPARE(GetCueOutFileName(model, 0, QStringLiteral(".mp3"), QStringLiteral("/o"),
                                   QStringLiteral("<NO>. <TITLE>")),
                 QStringLiteral("/o/00. Hidden track.mp3"));
        cue.HiddenTrack = false;
        model.reopenCue(cue, QString());
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!model.isChecked(0));
        QVERIFY(model.isChecked(1));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc output has to be included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCueModel)
#include "tst_cuemodel.moc"
