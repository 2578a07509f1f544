// The CUE page, the track editor, the file information window, the preview and the list-file
// commands, driven through the main window on the offscreen platform.
#include "UiFixture.h"
#include "ui/Mnemonics.h"

#include "common/QX_FileSystem.h"
#include "engine/ChildRegistry.h"
#include "mediainfo/FileInfoReport.h"
#include "preview/Preview.h"
#include "ui/CuePage.h"
#include "ui/FormCueTracks.h"
#include "ui/FormFileInfo.h"
#include "ui/ListView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

// Reads one ID3v2 text back from a converted file. A file that TagLib cannot read, or that hands
// out no ID3v2 tag, gives the text "<no tag>", so the caller's comparison fails with a readable
// value instead of a null pointer being followed.
QString id3Title(const QString &mp3, bool album = false)
{
    TagLib::MPEG::File f(QFile::encodeName(mp3).constData());
    if (!f.isValid() || !f.ID3v2Tag())
        return QStringLiteral("<no tag>");
    const TagLib::String text = album ? f.ID3v2Tag()->album() : f.ID3v2Tag()->title();
    // to8Bit(true) asks TagLib for UTF-8, which is what fromStdString expects. Without the
    // argument the text would come as Latin-1 and titles beyond it would be damaged.
    return QString::fromStdString(text.to8Bit(true));
}

// A sheet in the music folder over an audio file whose content does not matter (it is only
// probed), two tracks of one minute.
QString writeSheet(UiFixture &fx, const QString &name, const QByteArray &album,
                   const QByteArray &first, const QByteArray &second)
{
    const QString audio = name + QStringLiteral(".flac");
    // Four bytes are enough here because the tests that use this sheet look at its tracks and
    // never convert them.
    TestSupport::writeAll(fx.music + QLatin1Char('/') + audio, "fLaC");
    const QString sheet = fx.music + QLatin1Char('/') + name + QStringLiteral(".cue");
    // The titles go in as the bytes given and between quotes, so a caller must not pass a quote.
    // FILE holds the bare name, which resolves because sheet and audio share one folder. An index
    // counts minutes, seconds and frames, so 01:00:00 puts the second track at one minute.
    TestSupport::writeAll(sheet, "TITLE \"" + album + "\"\r\nFILE \"" + audio.toUtf8() +
                                     "\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"" + first +
                                     "\"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                                     "    TITLE \"" +
                                     second + "\"\r\n    INDEX 01 01:00:00\r\n");
    return sheet;
}

// Collects the first subitem of each row, the title, in row order. Comparing the whole list checks
// the number of tracks, their order and their names at once; an empty model gives an empty list.
QStringList titles(const CueModel &model)
{
    QStringList t;
    for (int row = 0; row < model.rowCount(); ++row)
        t << model.item(row).subItem(0);
    return t;
}

} // namespace

// Each slot builds its own UiFixture and window, so no test depends on the files, settings or
// dialog answers of another. Answers for a file dialog are queued in fx.dialogs before the action
// is triggered, and what the program asked or warned about is read from the same object
// afterwards.
class TestCuePage : public QObject
{
    Q_OBJECT

    // An image of two tracks (2 s and 3 s) and its sheet in the music folder.
    static QString makeAlbum(UiFixture &fx, const QByteArray &audioName = "album.flac")
    {
        // The image is written as album.flac whatever audioName says; the argument changes just
        // the FILE line of the sheet.
        fx.flac(QStringLiteral("album.flac"), 5);
        const QString sheet = fx.music + QStringLiteral("/album.cue");
        // The second index, 00:02:00, is two seconds. In the image of 5 s the first track
        // therefore lasts 2 s and the second gets the remaining 3 s. The second track has a
        // performer of its own, the first has none and leaves that to the disc.
        TestSupport::writeAll(
            sheet, "PERFORMER \"The Band\"\r\nTITLE \"First Album\"\r\nREM GENRE Jazz\r\n"
                   "REM DATE 2001\r\nFILE \"" +
                       audioName +
                       "\" WAVE\r\n"
                       "  TRACK 01 AUDIO\r\n    TITLE \"Opening\"\r\n    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n    TITLE \"Closing\"\r\n    PERFORMER \"Guest\"\r\n"
                       "    INDEX 01 00:02:00\r\n");
        return sheet;
    }

private Q_SLOTS:
    void openingASheetFillsThePage()
    {
        // A real probe is needed: a sheet says where the last track starts but not where it ends,
        // so its length comes from the audio file.
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        const QString sheet = makeAlbum(fx);
        // The answer must be waiting before the action is triggered, since the dialog is asked for
        // during the trigger.
        fx.dialogs->openAnswers << QStringList{sheet};
        w->action(QStringLiteral("actOpenCue"))->trigger();
        QCOMPARE(w->pages()->currentWidget(), static_cast<QWidget *>(w->cuePage()));
        CuePage *page = w->cuePage();
        QCOMPARE(page->discEdit(CueModel::Performer)->text(), QStringLiteral("The Band"));
        QCOMPARE(page->discEdit(CueModel::Title)->text(), QStringLiteral("First Album"));
        QCOMPARE(page->discEdit(CueModel::Genre)->text(), QStringLiteral("Jazz"));
        QCOMPARE(page->discLabel(CueModel::Tracks), QStringLiteral("2"));
        QCOMPARE(page->discLabel(CueModel::CueFile), sheet);
        QVERIFY(page->discLabel(CueModel::AudioInfo).startsWith(QLatin1String("FLAC")));
        QCOMPARE(titles(w->cueModel()), (QStringList{"Opening", "Closing"}));
        // The last track runs from its index to the end of the image: 5 s less 2 s is 3 s.
        QCOMPARE(w->cueModel().item(1).subItem(4), QStringLiteral("00:00:03.000"));
        // The CUE mode of the commands.
        QCOMPARE(WithoutMnemonic(w->action(QStringLiteral("actConvert"))->text()),
                 QStringLiteral("Convert selected tracks..."));
        QVERIFY(w->action(QStringLiteral("actEditCueTrack"))->isEnabled());
        // Removing checked entries belongs to the Files page, so the command is off while the CUE
        // page is in front.
        QVERIFY(!w->action(QStringLiteral("actRemoveChecked"))->isEnabled());
        // An edited disc field is what naming and tags read.
        page->discEdit(CueModel::Title)->setText(QString());
        // Key clicks make the field emit textEdited, as typing does; setText does not. The field
        // was emptied first, so the result is exactly the typed word.
        QTest::keyClicks(page->discEdit(CueModel::Title), QStringLiteral("Edited"));
        QCOMPARE(w->cueModel().title(), QStringLiteral("Edited"));
    }

    // A second sheet dropped while the first one's tracks convert is refused (no drop
    // cursor), and nothing on the CUE page that the run reads can change meanwhile.
    void dropDuringARunChangesNothing()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("tracks"));
        // The settings are written before start(), as the window takes them from the file. With
        // one job the tracks are converted one after the other, which leaves a moment between them
        // to look at the page. OutIn=0 sends the outputs to OutDir.
        fx.writeIni(
            QStringLiteral("[MAIN]\r\nJobs=1\r\nOutIn=0\r\nOutDir=%1\r\n").arg(out).toUtf8());
        auto w = fx.start();
        w->show();
        const QString first = makeAlbum(fx);
        const QString other =
            writeSheet(fx, QStringLiteral("other"), "Second Album", "Third", "Fourth");
        w->OpenCue(first);
        CuePage *page = w->cuePage();
        // Puts the state of six controls into one string, so that a single comparison covers them
        // and a failure names the one that differs. arg() fills the lowest number left, not the
        // next place in the text: hidden stands third but is %6, so its value is the last one
        // passed. A bool is printed as 1 or 0.
        const auto states = [&] {
            const QModelIndex row = page->list()->model()->index(0, 0);
            return QStringLiteral("encoding=%1 pregap=%2 hidden=%6 title=%3 mask=%4 check=%5")
                .arg(page->findChild<QComboBox *>(QStringLiteral("cbCueEncoding"))->isEnabled())
                .arg(page->findChild<QCheckBox *>(QStringLiteral("chCuePregapAppend"))->isEnabled())
                .arg(page->discEdit(CueModel::Title)->isEnabled())
                .arg(page->findChild<QComboBox *>(QStringLiteral("cbCueFileMask"))->isEnabled())
                .arg(bool(row.flags() & Qt::ItemIsUserCheckable))
                .arg(page->findChild<QCheckBox *>(QStringLiteral("chCueHiddenTrack"))->isEnabled());
        };
        QCOMPARE(states(), QStringLiteral("encoding=1 pregap=1 hidden=1 title=1 mask=1 check=1"));
        QString during;
        // Both members start as true, the opposite of what is expected, so the test also fails if
        // the handler below is never reached.
        DropAnswer answer{true, true};
        // The handler is called directly from the driver's signal, in the middle of the run. That
        // is the moment to read the controls and try the drop; results go to local variables
        // because a QCOMPARE in here would only leave the lambda, not the test.
        connect(&w->driver(), &BatchDriver::itemFinished, w.get(), [&](int no) {
            if (no != 1)
                return;
            during = states();
            answer = dropOnWindow(w.get(), {other});
        });
        // The trigger comes back when the run is over, which is why the outputs can be checked
        // right below and why the drop had to be made from the signal.
        w->action(QStringLiteral("actConvert"))->trigger();

        QCOMPARE(during, QStringLiteral("encoding=0 pregap=0 hidden=0 title=0 mask=0 check=0"));
        QVERIFY(!answer.dragTaken);
        QVERIFY(!answer.dropTaken);
        // The controls that were locked for the run are all released again.
        QCOMPARE(states(), QStringLiteral("encoding=1 pregap=1 hidden=1 title=1 mask=1 check=1"));
        QCOMPARE(w->cueModel().cueFile(), first);
        QCOMPARE(titles(w->cueModel()), (QStringList{"Opening", "Closing"}));
        // The outputs, their tags and the playlist are the first album's alone.
        const QString one = out + QStringLiteral("/01. Opening.mp3");
        const QString two = out + QStringLiteral("/02. Closing.mp3");
        // entryList sorts by name, so the digits come before the playlist. Comparing the whole
        // list also proves that nothing of the second album was written.
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 (QStringList{"01. Opening.mp3", "02. Closing.mp3", "First Album.m3u"}));
        QCOMPARE(id3Title(one), QStringLiteral("Opening"));
        QCOMPARE(id3Title(two), QStringLiteral("Closing"));
        QCOMPARE(id3Title(two, true), QStringLiteral("First Album"));
        // The playlist holds full paths, each ended by a carriage return and a line feed, in the
        // encoding of file names.
        QCOMPARE(TestSupport::readAll(out + QStringLiteral("/First Album.m3u")),
                 QFile::encodeName(one + QStringLiteral("\r\n") + two + QStringLiteral("\r\n")));
        // Once the run is over a drop is taken again.
        QVERIFY(dropOnWindow(w.get(), {other}).dropTaken);
        QCOMPARE(w->cueModel().cueFile(), other);
    }

    // Reading a sheet waits for its probe with the events flowing; a drop then is refused
    // and the sheet being read is the one shown.
    void dropWhileASheetIsReadIsRefused()
    {
        UiFixture fx;
        const QString slowProbe = fx.dir.filePath(QStringLiteral("ffmpeg"));
        TestSupport::writeAll(slowProbe, "#!/bin/sh\nsleep 1\nexit 1\n");
        // Without the execute permission the script could not be started, the probe would end at
        // once and the drop would come too late.
        QFile::setPermissions(slowProbe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto w = fx.start({QStringLiteral("-FFMPEG=") + slowProbe});
        const QString first = writeSheet(fx, QStringLiteral("first"), "First", "One", "Two");
        const QString second = writeSheet(fx, QStringLiteral("second"), "Second", "Three", "Four");
        bool dropped = false;
        DropAnswer answer{true, true};
        // The timer fires after 300 ms, well inside the one second of the probe, but only if
        // OpenCue lets events run while it waits. Were the wait to block the event loop, dropped
        // would still be false after the call.
        QTimer::singleShot(300, w.get(), [&] {
            dropped = true;
            answer = dropOnWindow(w.get(), {second});
        });
        w->OpenCue(first);
        QVERIFY(dropped); // during the reading
        QVERIFY(!answer.dragTaken);
        QVERIFY(!answer.dropTaken);
        QCOMPARE(w->cueModel().cueFile(), first);
        QCOMPARE(w->cueModel().title(), QStringLiteral("First"));
        // The probe ended with an error, yet the sheet's title and tracks are shown: they come
        // from the sheet's text and do not hang on the audio being readable.
        QCOMPARE(titles(w->cueModel()), (QStringList{"One", "Two"}));
    }

    // Another encoding or the other pregap choice reads the sheet again: what the user edited
    // stays, the rest is read anew, and the track editor stays on its track and saves.
    void rereadKeepsEditsAndTheEditor()
    {
        UiFixture fx;
        TestSupport::writeAll(fx.music + QStringLiteral("/image.flac"), "fLaC");
        const QString sheet = fx.music + QStringLiteral("/ru.cue");
        // The sheet is stored in windows-1251 on purpose. Its Cyrillic letters are single bytes
        // that also have a meaning in windows-1252, so the choice of encoding visibly changes
        // every text that is read again.
        TestSupport::writeAll(
            sheet, TestSupport::toCp1251(QStringLiteral(
                       "PERFORMER \"Кино\"\r\nTITLE \"Группа крови\"\r\n"
                       "FILE \"image.flac\" WAVE\r\n"
                       "  TRACK 01 AUDIO\r\n    TITLE \"Война\"\r\n    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n    TITLE \"Спокойная ночь\"\r\n"
                       "    INDEX 01 01:00:00\r\n"
                       "  TRACK 03 AUDIO\r\n    TITLE \"Звезда\"\r\n    INDEX 01 02:00:00\r\n")));
        auto w = fx.start();
        w->show();
        w->OpenCue(sheet);
        CuePage *page = w->cuePage();
        QLineEdit *album = page->discEdit(CueModel::Title);
        album->clear();
        // Typed rather than set, so that the page takes the change for the user's edit. Only an
        // edit has to outlive the next reading of the sheet.
        QTest::keyClicks(album, QStringLiteral("My album"));
        // The command opens the editor on the selected row, here the second track.
        page->list()->selectRow(1);
        w->action(QStringLiteral("actEditCueTrack"))->trigger();
        FormCueTracks *editor = w->cueTracksWindow();
        QCOMPARE(editor->field(QStringLiteral("edTitle"))->text(),
                 QStringLiteral("Спокойная ночь"));
        editor->field(QStringLiteral("edTitle"))->setText(QStringLiteral("Quiet night"));
        // Saving moves the editor's text into the model. From here on the title counts as edited,
        // like the album title above.
        editor->actSave()->trigger();

        auto *box = page->findChild<QComboBox *>(QStringLiteral("cbCueEncoding"));
        box->setCurrentIndex(box->findText(QStringLiteral("windows-1252")));
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice made by the
        // user, so the test emits it to start the second reading.
        Q_EMIT box->activated(box->currentIndex());
        QCOMPARE(w->cueModel().title(), QStringLiteral("My album"));
        QCOMPARE(album->text(), QStringLiteral("My album"));
        QCOMPARE(w->cueModel().item(1).subItem(0), QStringLiteral("Quiet night"));
        // The bytes C2 EE E9 ED E0 spell the Russian title in windows-1251 and these five letters
        // in windows-1252. Their appearance proves that the sheet was really decoded again and not
        // left as it was.
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Âîéíà")); // read anew
        QCOMPARE(page->discEdit(CueModel::Performer)->text(), QStringLiteral("Êèíî"));
        // The rows are filled again during the reading, so the selection has to be carried over;
        // the editor is on the same track.
        QCOMPARE(page->list()->selectedRow(), 1);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->field(QStringLiteral("edTitle"))->text(), QStringLiteral("Quiet night"));
        editor->field(QStringLiteral("edPerformer"))->setText(QStringLiteral("Someone"));
        editor->actSave()->trigger();
        // A save after the second reading must still reach the row of the model that the editor
        // shows.
        QCOMPARE(w->cueModel().item(1).subItem(1), QStringLiteral("Someone"));

        // click() toggles the box and emits clicked like a mouse would, whereas setChecked emits
        // no clicked signal.
        page->findChild<QCheckBox *>(QStringLiteral("chCuePregapAppend"))->click();
        QCOMPARE(box->currentText(), QStringLiteral("windows-1252")); // read as chosen
        QCOMPARE(w->cueModel().title(), QStringLiteral("My album"));
        QCOMPARE(w->cueModel().item(1).subItem(0), QStringLiteral("Quiet night"));
        // The performer was saved after the first rereading and the title before it; both survive
        // the second one, so edits add up.
        QCOMPARE(w->cueModel().item(1).subItem(1), QStringLiteral("Someone"));
        // The third track was never edited, so it shows what the sheet gives in the encoding
        // chosen earlier, not in the detected one.
        QCOMPARE(w->cueModel().item(2).subItem(0), QStringLiteral("Çâåçäà"));
        QCOMPARE(page->list()->selectedRow(), 1);
        QCOMPARE(editor->field(QStringLiteral("edPerformer"))->text(), QStringLiteral("Someone"));
    }

    // "Open with" from a file manager: a sheet and a folder as arguments act as their drop.
    void sheetAndFolderOnTheCommandLine()
    {
        UiFixture fx;
        const QString sheet = writeSheet(fx, QStringLiteral("album"), "Album", "One", "Two");
        const QString folder = fx.dir.filePath(QStringLiteral("more"));
        QVERIFY(QDir().mkpath(folder));
        for (const char *n : {"x.flac", "y.flac"})
            TestSupport::writeAll(folder + QLatin1Char('/') + QLatin1String(n), "fLaC");
        // The folder stands before the sheet, and both are taken: its files go to the Files page,
        // the sheet goes to the CUE page, and the CUE page ends up in front.
        auto w = fx.start({folder, sheet});
        QCOMPARE(w->pages()->currentWidget(), static_cast<QWidget *>(w->cuePage()));
        QCOMPARE(w->cueModel().cueFile(), sheet);
        QCOMPARE(titles(w->cueModel()), (QStringList{"One", "Two"}));
        // Just the two files of the folder are listed. The audio file of the sheet lies in the
        // music folder and does not become an entry of its own.
        QCOMPARE(w->files().rowCount(), 2);
        QCOMPARE(w->files().rec(1).FileName, QStringLiteral("y.flac"));
    }

    // Covers a run without a user: the sheet is named by a relative path, its tracks are converted
    // and the program ends by itself.
    void autoConvertOfASheetOnTheCommandLine()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        makeAlbum(fx);
        const QString cwd = QDir::currentPath();
        // The sheet is given as a bare name, so the working folder has to be the music folder
        // while the arguments are read.
        QDir::setCurrent(fx.music);
        auto w = fx.start({QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                           QStringLiteral("album.cue")});
        // The working folder goes back before the conversion starts. The name must have been
        // resolved during start(), or the run would look for the sheet in the wrong place.
        QDir::setCurrent(cwd);
        w->runAutoConvert();
        // The window ends itself because of -AUTOCLOSE; the test does not call close().
        QVERIFY(w->hasEnded());
        QCOMPARE(id3Title(fx.music + QStringLiteral("/01. Opening.mp3")),
                 QStringLiteral("Opening"));
        QCOMPARE(id3Title(fx.music + QStringLiteral("/02. Closing.mp3")),
                 QStringLiteral("Closing"));
        QVERIFY(QFile::exists(fx.music + QStringLiteral("/First Album.m3u")));
    }

    // An image holding its sheet: offered by "Open CUE sheet", opened when dropped alone in
    // its folder or named on the command line, a file of the list when a sheet lies beside it.
    // The hidden-track check box reads it again with track 0 and is kept in the settings.
    void imageWithItsSheet()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        // The image lies in a subfolder, where no sheet is beside it until the test writes one
        // near its end.
        const QString image = fx.flac(QStringLiteral("inside/image.flac"), 3);
        // The sheet travels in a CUESHEET tag. Its first index is at one second, which leaves a
        // gap before track 1 for the hidden track, and it names a CD.wav that does not exist.
        QVERIFY(TestSupport::setRawFlacMetadata(
            image, {"CUESHEET=TITLE \"Inside\"\r\nFILE \"CD.wav\" WAVE\r\nTRACK 01 AUDIO\r\n"
                    "TITLE \"One\"\r\nINDEX 01 00:01:00\r\nTRACK 02 AUDIO\r\nTITLE \"Two\"\r\n"
                    "INDEX 01 00:02:00\r\n"}));
        auto w = fx.start();
        fx.dialogs->openAnswers << QStringList{image};
        w->action(QStringLiteral("actOpenCue"))->trigger();
        QCOMPARE(QtFileFilters(fx.dialogs->asked.last().filter),
                 QStringList{QStringLiteral("CUE sheets (*.cue *.flac)")});
        QCOMPARE(titles(w->cueModel()), (QStringList{"One", "Two"}));
        // The tracks play from the image itself; the name in the embedded FILE line is not
        // followed.
        QCOMPARE(w->cueModel().item(0).subItem(5), image);

        QCheckBox *hidden =
            w->cuePage()->findChild<QCheckBox *>(QStringLiteral("chCueHiddenTrack"));
        QCOMPARE(hidden->text(), QStringLiteral("Hidden first track"));
        hidden->click();
        QCOMPARE(titles(w->cueModel()), (QStringList{"Hidden track", "One", "Two"}));
        QCOMPARE(w->cueModel().item(0).Caption, QStringLiteral("0"));
        // The hidden track covers the image from its start to the first index, 00:01:00, which is
        // one second.
        QCOMPARE(w->cueModel().item(0).subItem(4), QStringLiteral("00:00:01.000"));

        w->pages()->setCurrentIndex(0);
        // The model is emptied and the Files page put in front, so that rows and page seen after
        // the drop can come from the drop alone.
        w->cueModel().ClearCueInfo();
        w->dropPaths({image});
        QCOMPARE(w->pages()->currentWidget(), static_cast<QWidget *>(w->cuePage()));
        // Three rows, not two: the box is still checked, so the sheet read by the drop gets its
        // track 0 as well.
        QCOMPARE(w->cueModel().rowCount(), 3);
        QCOMPARE(w->files().rowCount(), 0);
        // Closing stores the settings; the next window starts from them and so shows the hidden
        // track without a click.
        w->close();

        auto again = fx.start({image});
        QCOMPARE(again->pages()->currentWidget(), static_cast<QWidget *>(again->cuePage()));
        QCOMPARE(titles(again->cueModel()), (QStringList{"Hidden track", "One", "Two"}));
        QCOMPARE(again->files().rowCount(), 0);
        again->close();
        // An unattended run converts the Files page: there the image stays a file.
        auto unattended = fx.start({image, QStringLiteral("-AUTOCONVERT")});
        QCOMPARE(unattended->files().rowCount(), 1);
        QCOMPARE(unattended->cueModel().rowCount(), 0);
        unattended->close();

        // One REM line is enough. A sheet of the same name beside the image makes it an ordinary
        // file of the list, even though its tag still holds a sheet.
        TestSupport::writeAll(fx.music + QStringLiteral("/inside/image.cue"), "REM\r\n");
        auto beside = fx.start({image});
        QCOMPARE(beside->files().rowCount(), 1);
        QCOMPARE(beside->cueModel().rowCount(), 0);
    }

    // Switches the encoding away from the detected one and back. Titles follow the choice each
    // time, while the check marks stay with their rows.
    void encodingChoiceRereadsTheSheet()
    {
        KELVARN_REQUIRE_CORPUS();
        UiFixture fx;
        auto w = fx.start();
        w->OpenCue(TestSupport::corpusDir() + QStringLiteral("/cue/flacon/ru_cp1251.cue"));
        const QStringList cyrillic{QStringLiteral("Трек 01"), QStringLiteral("Трек 02"),
                                   QStringLiteral("Трек 03"), QStringLiteral("Трек 04")};
        QCOMPARE(titles(w->cueModel()), cyrillic);
        QCOMPARE(w->cuePage()->discEdit(CueModel::Performer)->text(),
                 QStringLiteral("Супер группа"));
        auto *box = w->cuePage()->findChild<QComboBox *>(QStringLiteral("cbCueEncoding"));
        // The first entry shows what the detection found, so the user sees which encoding Auto
        // stands for at the moment.
        QCOMPARE(box->itemText(0), QStringLiteral("Auto (windows-1251)"));
        // One mark is cleared before the first switch; a reading that built the rows from nothing
        // would bring it back.
        w->cueModel().setChecked(1, false);

        box->setCurrentIndex(box->findText(QStringLiteral("windows-1252")));
        Q_EMIT box->activated(box->currentIndex());
        QVERIFY(titles(w->cueModel()) != cyrillic);
        // The letters come out as their windows-1252 neighbours while the digits stay the same, as
        // both encodings agree on ASCII.
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Òðåê 01"));
        QVERIFY(!w->cueModel().isChecked(1)); // check marks are kept

        box->setCurrentIndex(0);
        // Back to the first entry, which returns to the detected encoding; the signal is again
        // emitted by hand.
        Q_EMIT box->activated(0);
        QCOMPARE(titles(w->cueModel()), cyrillic);
        QVERIFY(!w->cueModel().isChecked(1));
        QVERIFY(w->cueModel().isChecked(0));
    }

    // A sheet whose audio file is absent is still listed. The fault shows in every row, but
    // starting a conversion tells of it in one message and starts nothing.
    void missingAudioIsShownAndReportedOnce()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString sheet = fx.music + QStringLiteral("/gone.cue");
        TestSupport::writeAll(
            sheet,
            "FILE \"nowhere.flac\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
            "TRACK 02 AUDIO\r\nINDEX 01 01:00:00\r\nTRACK 03 AUDIO\r\nINDEX 01 02:00:00\r\n");
        w->OpenCue(sheet);
        QCOMPARE(w->cueModel().rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            // The status is asked of the model, while the colour below is asked of the model the
            // list draws from.
            QCOMPARE(w->cueModel().data(w->cueModel().index(row, CueModel::ColStatus)).toString(),
                     QStringLiteral("Audio file missing"));
            // Drawn in the error colour.
            const QModelIndex shown = w->cuePage()->list()->model()->index(row, CueModel::ColTitle);
            QCOMPARE(shown.data(Qt::ForegroundRole).value<QColor>(), QColor(204, 0, 0));
        }
        // The spy has to be in place before the trigger, or a job started during it would go
        // unseen.
        QSignalSpy jobs(&w->driver(), &BatchDriver::jobStarted);
        w->InitControls();
        w->action(QStringLiteral("actConvert"))->trigger();
        // Three tracks share the one missing file, and it is named once, not once for every track.
        QCOMPARE(fx.dialogs->warnings.size(), 1);
        QVERIFY(fx.dialogs->warnings.first().contains(QLatin1String("nowhere.flac")));
        QCOMPARE(jobs.size(), 0);
    }

    // Follows one edit from the track editor to the file name, the tag and the playlist, each of
    // which writes the title in its own way.
    void trackEditsReachNamesTagsAndPlaylist()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        const QString out = fx.dir.filePath(QStringLiteral("tracks"));
        fx.writeIni(QStringLiteral("[MAIN]\r\nOutIn=0\r\nOutDir=%1\r\n").arg(out).toUtf8());
        auto w = fx.start();
        w->OpenCue(makeAlbum(fx));
        w->action(QStringLiteral("actEditCueTrack"))->trigger(); // F6: the first track
        FormCueTracks *editor = w->cueTracksWindow();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->field(QStringLiteral("edTitle"))->text(), QStringLiteral("Opening"));
        // Previous is off on the first track and Next, further down, on the last, so stepping
        // cannot leave the sheet.
        QVERIFY(!editor->actPrev()->isEnabled());
        QVERIFY(editor->actNext()->isEnabled());
        editor->actNext()->trigger();
        QCOMPARE(editor->field(QStringLiteral("edTitle"))->text(), QStringLiteral("Closing"));
        QVERIFY(!editor->actNext()->isEnabled());
        // The slash cannot be part of a file name, which makes the title differ between the name
        // and the tag.
        editor->field(QStringLiteral("edTitle"))->setText(QStringLiteral("Finale / Reprise"));
        // The track number is free text: 7a is accepted and appears in the file name as typed.
        editor->field(QStringLiteral("edTrackNo"))->setText(QStringLiteral("7a"));
        editor->actSave()->trigger();
        QCOMPARE(w->cueModel().item(1).subItem(0), QStringLiteral("Finale / Reprise"));

        w->action(QStringLiteral("actConvert"))->trigger();
        // The slash has become an underscore in the name, while the tag checked below keeps it.
        const QString second = out + QStringLiteral("/7a. Finale _ Reprise.mp3");
        // On failure the message lists what the folder does hold, which shows the name that was
        // really used.
        QVERIFY2(FileSizeOf(second) > 0, qPrintable(QDir(out).entryList().join(QLatin1Char(','))));
        QCOMPARE(id3Title(second), QStringLiteral("Finale / Reprise"));
        const QString playlist =
            QString::fromLocal8Bit(TestSupport::readAll(out + QStringLiteral("/First Album.m3u")));
        // The playlist must follow the edited name, since it lists the files as they were written.
        QCOMPARE(playlist,
                 out + QStringLiteral("/01. Opening.mp3\r\n") + second + QStringLiteral("\r\n"));
    }

    // Checks the window against the report of the command-line program, so that both keep giving
    // the same values for the same file.
    void fileInformationEqualsTheReport()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        const QString flac = fx.flac(QStringLiteral("pictured.flac"), 2);
        const QString cover = fx.dir.filePath(QStringLiteral("cover.png"));
        QVERIFY(TestSupport::makePicture(cover));
        QVERIFY(TestSupport::setRawFlacMetadata(flac, {"ARTIST=Someone"},
                                                TestSupport::readAll(cover), "image/png"));
        w->files().AddToList(flac);
        QCoreApplication::processEvents();
        w->action(QStringLiteral("actShowHideFileInfo"))->trigger();
        FormFileInfo *info = w->fileInfoWindow();
        QVERIFY(info->isVisible());
        QCOMPARE(info->valueText(QStringLiteral("lblFileName")), QStringLiteral("pictured.flac"));
        // An attached picture counts as a stream of its own, hence two rows for a file with one
        // audio stream.
        QCOMPARE(info->streamRows().size(), 2); // the audio and the picture

        // The headless program's report of the same file, line for line.
        const QString cliReport = fx.dir.filePath(QStringLiteral("cli.txt"));
        QCOMPARE(TestSupport::run(QStringLiteral(KELVARN_CLI_BINARY),
                                  {QStringLiteral("-INFO=") + cliReport, flac}),
                 0);
        const QStringList report =
            QString::fromLocal8Bit(TestSupport::readAll(cliReport)).split(QStringLiteral("\r\n"));
        const TFileInfoLabels labels = info->labels();
        // A default-made TAppStrings supplies the label texts of the report, so each line can be
        // rebuilt as label, space and value.
        const TAppStrings en;
        QVERIFY(report.contains(en.FileInfo.lblFileSize + QLatin1Char(' ') + labels.lblFileSize));
        QVERIFY(report.contains(en.FileInfo.lblDuration + QLatin1Char(' ') +
                                info->valueText(QStringLiteral("lblDuration"))));
        QVERIFY(report.contains(en.FileInfo.lblAudioCodec + QLatin1Char(' ') +
                                info->valueText(QStringLiteral("lblAudioCodec"))));
        for (int k = 0; k < info->streamRows().size(); ++k) {
            const TStreamRow row = info->streamRows().at(k);
            // The number is padded to two places: the first row begins with three spaces and "1:
            // ", then comes the name, a dash and the value.
            QVERIFY(report.contains(QStringLiteral("  %1: ").arg(k + 1, 2) + row.Name +
                                    QStringLiteral(" - ") + row.Value));
        }
        // Save writes the same report.
        fx.dialogs->saveAnswers << fx.dir.filePath(QStringLiteral("saved.txt"));
        QVERIFY(info->saveReport());
        // The suggested name adds the ending to the full name with its extension, as in
        // pictured.flac_info.txt.
        QCOMPARE(fx.dialogs->asked.last().fileName, flac + QStringLiteral("_info.txt"));
        QCOMPARE(TestSupport::readAll(fx.dir.filePath(QStringLiteral("saved.txt"))),
                 TestSupport::readAll(cliReport));
    }

    // Without FFmpeg the window says so once when it opens, not again for every row.
    void missingFFmpegToldOncePerOpening()
    {
        UiFixture fx;
        auto w = fx.start();
        w->params().ffmpeg = QStringLiteral("/nonexistent/ffmpeg");
        // PATH is emptied of useful folders too, so that an FFmpeg installed on the machine cannot
        // be found in place of the missing one.
        qputenv("PATH", "/nonexistent");
        for (const char *n : {"a.flac", "b.flac", "c.flac"}) {
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(n), "fLaC");
            w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(n));
        }
        QCoreApplication::processEvents();
        QAction *info = w->action(QStringLiteral("actShowHideFileInfo"));
        info->trigger();
        QVERIFY(w->fileInfoWindow()->isVisible());
        const qsizetype once = fx.dialogs->warnings.size();
        // Each selection makes the open window turn to another file, and each would be a new
        // occasion for the message.
        w->filesView()->selectRow(1);
        w->filesView()->selectRow(2);
        info->trigger(); // hidden: nothing is probed, nothing said
        const qsizetype afterHiding = fx.dialogs->warnings.size();
        info->trigger(); // opened again
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        // The counts were taken along the way and are compared only now, with PATH usable again: a
        // failed QCOMPARE leaves the function at once, and later tests need to find their
        // programs.
        QCOMPARE(once, 1);
        QCOMPARE(afterHiding, 1);
        QCOMPARE(fx.dialogs->warnings.size(), 2);
        QVERIFY(fx.dialogs->warnings.last().startsWith(QLatin1String("Could not find FFmpeg")));
    }

    // Checks the exact arguments given to the player for a plain file and for a CUE track, and
    // that a new preview takes the place of the running one.
    void playRunsFFplayOneAtATime()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        const QString record = fx.dir.filePath(QStringLiteral("args.txt"));
        // A recording program takes the part of FFplay and writes down the arguments it gets, so
        // nothing is played.
        const QString player = TestSupport::writeRecordingProgram(
            fx.dir.filePath(QStringLiteral("ffplay.sh")), record);
        w->params().ffplay = player;
        const QString a = fx.flac(QStringLiteral("a.flac"), 3);
        w->files().AddToList(a);
        QCoreApplication::processEvents();
        w->action(QStringLiteral("actPlay"))->trigger();
        // A file of the list is played from its start, without -ss. Its length is in seconds with
        // four places before the point, so 3 s is written as 0003.000.
        QCOMPARE(TestSupport::recordedArguments(record),
                 (QStringList{"-i", a, "-t", "0003.000", "-sn", "-autoexit", "-window_title",
                              "Ternwick FLAC to MP3 Converter - a.flac - Press Q to exit!"}));

        // A CUE track plays its own cut; the second preview ends the first.
        QFile::remove(record);
        w->OpenCue(makeAlbum(fx));
        w->cuePage()->list()->selectRow(1);
        w->action(QStringLiteral("actPlay"))->trigger();
        // The second track starts at 2 s and lasts 3 s. The old record was deleted before the
        // trigger, so these arguments cannot be those of the first preview.
        QCOMPARE(TestSupport::recordedArguments(record),
                 (QStringList{"-i", fx.music + QStringLiteral("/album.flac"), "-ss", "00:00:02.000",
                              "-t", "00:00:03.000", "-sn", "-autoexit", "-window_title",
                              "2. Closing - Press Q to exit!"}));
        // The first player may need a moment to go after it is told to end, so the number of live
        // children is polled for up to 5 s instead of being read once.
        QTRY_COMPARE_WITH_TIMEOUT(LiveChildren(player).size(), 1, 5000);
        w->preview().ClosePreview();
    }

    // With neither the set path nor PATH leading to a player, the play command gives one warning
    // that names FFplay.
    void missingPlayerIsReportedInTheTablesWords()
    {
        UiFixture fx;
        auto w = fx.start();
        w->params().ffplay = QStringLiteral("/nonexistent/ffplay");
        qputenv("PATH", "/nonexistent");
        TestSupport::writeAll(fx.music + QStringLiteral("/a.flac"), "fLaC");
        w->files().AddToList(fx.music + QStringLiteral("/a.flac"));
        QCoreApplication::processEvents();
        w->action(QStringLiteral("actPlay"))->trigger();
        // PATH comes back before the checks, because a failing one returns from the function
        // immediately.
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        QCOMPARE(fx.dialogs->warnings.size(), 1);
        QVERIFY(fx.dialogs->warnings.first().startsWith(
            QLatin1String("Could not find the FFplay player")));
    }

    // Closing has two steps: the preview ends during close(), and the program itself ends somewhat
    // later, once events have run.
    void closingDuringAPreviewEndsItThenCloses()
    {
        KELVARN_REQUIRE_FFMPEG();
        UiFixture fx;
        auto w = fx.start();
        w->show();
        const QString player = TestSupport::writeRecordingProgram(
            fx.dir.filePath(QStringLiteral("ffplay.sh")), fx.dir.filePath(QStringLiteral("r.txt")));
        w->params().ffplay = player;
        w->files().AddToList(fx.flac(QStringLiteral("a.flac"), 2));
        QCoreApplication::processEvents();
        w->action(QStringLiteral("actPlay"))->trigger();
        QVERIFY(w->preview().isPlaying());
        QSignalSpy ended(w.get(), &FormMain::programEnded);
        QElapsedTimer clock;
        clock.start();
        w->close();
        QVERIFY(!w->preview().isPlaying());
        // close() has returned but the end is not announced yet, so code that waits for the end
        // must listen to the signal.
        QCOMPARE(ended.size(), 0);
        QVERIFY(ended.wait(3000));
        // The time is counted from just before close(). The end must come no sooner than 150 ms
        // after it, and the wait above allows it up to 3 s.
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(QFile::exists(fx.iniPath())); // settings saved
        // The player's process may outlive the preview's own state for a moment, so its
        // disappearance is polled.
        QTRY_VERIFY_WITH_TIMEOUT(LiveChildren(player).isEmpty(), 5000);
    }

    // Saves the list and loads it into the same window, which shows both what the file keeps and
    // how loading treats the entries already there.
    void fileListsRoundTripThroughTheDialogs()
    {
        UiFixture fx;
        auto w = fx.start();
        for (const char *n : {"a.flac", "b.flac"}) {
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(n), "fLaC");
            w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(n));
        }
        w->files().setChecked(1, false);
        QCoreApplication::processEvents();
        const QString list = fx.dir.filePath(QStringLiteral("songs"));
        fx.dialogs->saveAnswers << list;
        w->action(QStringLiteral("actSaveFileList"))->trigger();
        // The name was answered without an extension; .lst is added to it.
        QVERIFY(QFile::exists(list + QStringLiteral(".lst")));
        fx.dialogs->openAnswers << QStringList{list + QStringLiteral(".lst")};
        w->action(QStringLiteral("actLoadFileList"))->trigger();
        // Loading adds to the list instead of replacing it: two entries were there and two come
        // in, duplicates included.
        QCOMPARE(w->files().rowCount(), 4);
        for (int row = 2; row < 4; ++row) {
            // The second file was unchecked when the list was saved, yet its loaded copy is
            // checked. The unchecked file is saved like the other, but its mark is not carried
            // over.
            QVERIFY(w->files().isChecked(row));
            QCOMPARE(w->files().rec(row).Status, QStringLiteral("Ready"));
            // Captions count from 1 over the whole list, so row 2 shows 3.
            QCOMPARE(w->files().caption(row), QString::number(row + 1));
        }
        QCOMPARE(w->files().rec(3).FileName, QStringLiteral("b.flac"));
        QCOMPARE(fx.dialogs->asked.last().filter, QStringLiteral("File list (*.LST)|*.lst"));
    }
};

// Supplies main() with a QApplication and runs the private slots. The class with Q_OBJECT is
// defined in a source file, so the moc output has to be included below it.
QTEST_MAIN(TestCuePage)
#include "tst_cuepage.moc"
