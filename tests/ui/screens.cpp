// Renders the desktop program's windows to PNG files so a person can look at them:
//   kelvarn-screens <output folder>
// The windows run over generated FLAC files and a generated Cyrillic CUE sheet in a temporary
// program folder; a real conversion runs while the progress window is taken. Every window is
// taken in English, the main window and the CUE page in every shipped style, the windows and
// the side panel in each output format again in the translations, and last a start with a
// saved look and language. First of all the main window of a first start (no settings file)
// in English, German, Russian and Japanese, in every style, at its first size and at the
// smallest (600 x 400).
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include "cue/FolderAlbums.h"
#include "run/BatchDriver.h"
#include "ui/CollapsiblePanel.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormMain.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"
#include "ui/ProfilePicker.h"
#include "ui/VisualStyles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The output folder, set once at the start of main() before any window is taken.
QString g_out;
// The picture name for the next modal window. It must be set before the step that opens one,
// because execModal is handed only the dialog.
QString g_modalName;

void save(QWidget *w, const QString &name)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // The lists measure their columns a moment after a change; a picture is taken at once.
    for (ListView *list : w->findChildren<ListView *>())
        list->fitColumns();
    QApplication::processEvents();
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w->grab().save(file))
        std::printf("%s\n", qPrintable(file));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

// Modal windows are taken instead of being run.
class ScreenDialogs : public ScriptedDialogs
{
public:
    // The dialog has to be visible while it is taken, and Accepted lets the caller go on as if the
    // user had confirmed. The base version is not called, so modalRuns does not count these
    // windows.
    int execModal(QDialog *dialog) override
    {
        dialog->show();
        save(dialog, g_modalName);
        dialog->hide();
        return QDialog::Accepted;
    }
};

// Makes a style or format name fit for a file name: "High Contrast" becomes "high-contrast". The
// copy is needed because replace() changes the string it is called on.
QString fileName(const QString &s)
{
    QString n = s;
    return n.replace(QLatin1Char(' '), QLatin1Char('-')).toLower();
}

// A four-track album image with a sheet in Windows-1251, as Russian ripping programs write it.
QString makeCyrillicAlbum(const QString &dir)
{
    QDir().mkpath(dir);
    TestSupport::makeFlac(dir + QStringLiteral("/Кино - Группа крови.flac"), 60);
    // The times are minutes, seconds and frames, 75 to the second, so 00:14:20 is about 14.27 s.
    // The last track starts at about 44.67 s and must stay inside the 60 s of audio made above.
    // Track 3 has a one-second gap before it, track 4 its own performer, and FILE names a .wav
    // although the audio beside the sheet is a .flac.
    const QString sheet = QStringLiteral(
        "REM GENRE \"Rock\"\r\nREM DATE 1988\r\nREM DISCID 4A0B2C05\r\nREM COMMENT "
        "\"ExactAudioCopy v1.6\"\r\n"
        "PERFORMER \"Кино\"\r\nTITLE \"Группа крови\"\r\nFILE \"Кино - Группа крови.wav\" WAVE\r\n"
        "  TRACK 01 AUDIO\r\n    TITLE \"Группа крови\"\r\n    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n    TITLE \"Закрой за мной дверь, я ухожу\"\r\n    INDEX 01 "
        "00:14:20\r\n"
        "  TRACK 03 AUDIO\r\n    TITLE \"Война\"\r\n    INDEX 00 00:29:00\r\n    INDEX 01 "
        "00:30:00\r\n"
        "  TRACK 04 AUDIO\r\n    TITLE \"Спокойная ночь\"\r\n    PERFORMER \"Виктор Цой\"\r\n    "
        "INDEX 01 00:44:50\r\n");
    const QString path = dir + QStringLiteral("/Кино - Группа крови.cue");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Written as bytes, since the sheet has to be in Windows-1251 on disk and not in UTF-8.
    f.write(TestSupport::toCp1251(sheet));
    return path;
}

// Takes the main window in its various states plus the options window, adding the suffix to each
// file name. It sets the size and page it needs and ends with the files page at 918 x 615 and the
// additional panel as it was, so calls can follow one another with different languages.
void takeWindows(FormMain &main, const QString &suffix)
{
    main.pages()->setCurrentIndex(0);
    main.resize(918, 615);
    save(&main, QStringLiteral("main") + suffix);
    CollapsiblePanel *additional = main.panel()->panel(EncoderPanel::AdditionalPanel);
    const bool collapsed = additional->isCollapsed();
    additional->setCollapsed(false);
    QCoreApplication::processEvents(); // lays the opened panel out before scrolling to it
    main.panel()->group()->ensureWidgetVisible(additional->body());
    save(&main, QStringLiteral("main-additional") + suffix);
    additional->setCollapsed(collapsed);
    // The scroll position would otherwise stay where the opened panel put it and show in the later
    // pictures.
    main.panel()->group()->scrollToTop();
    ProfilePicker *picker = main.panel()->profilePicker();
    picker->showPopup();
    // The opened list is a top-level window of its own, so a grab of the picker would not contain
    // it.
    save(picker->view()->window(), QStringLiteral("profile-list") + suffix);
    picker->hidePopup();
    QMenu *file = main.menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    // popup() returns at once, whereas exec() would wait for a choice that nobody makes.
    file->popup(main.mapToGlobal(QPoint(0, 0)));
    save(file, QStringLiteral("file-menu") + suffix);
    file->hide();
    main.resize(600, 400);
    save(&main, QStringLiteral("main-minimum") + suffix);
    main.resize(918, 615);
    main.pages()->setCurrentWidget(main.cuePage());
    save(&main, QStringLiteral("cue-page") + suffix);
    main.resize(600, 400);
    save(&main, QStringLiteral("cue-page-minimum") + suffix);
    main.resize(918, 615);
    main.action(QStringLiteral("actShowOptions"))->trigger();
    save(main.optionsWindow(), QStringLiteral("options") + suffix);
    main.optionsWindow()->hide();
    main.pages()->setCurrentIndex(0);
}

// The options window's style box chooses the look, as the user does.
void chooseStyle(FormMain &main, const QString &style)
{
    // In a box that cannot be edited, a text that matches no entry leaves the choice as it was, so
    // the style has to be spelled as in the list.
    main.optionsWindow()->styleBox()->setCurrentText(style);
}

// The options window's style box chooses the look, as the user does.
void chooseStyle(FormMain &main, const QString &style);

// A first start: no settings file yet, so the columns have their first widths and the window
// its first size. Four languages, every style, the first size and the smallest.
void takeFirstStart(const QString &appDir, const QStringList &files, const QString &sheet)
{
    FormMain first(appDir, {});
    first.params().ffmpeg = TestSupport::ffmpeg();
    for (const QString &f : files)
        first.files().AddToList(f);
    first.files().setStatus(0, first.strings().Main.OK_Renamed);
    first.show();
    first.OpenCue(sheet);
    const QSize firstSize = first.size();
    std::printf("first-start size: %dx%d\n", firstSize.width(), firstSize.height());
    for (const char *language : {"English", "German", "Russian", "Japanese"}) {
        first.cbLanguageChange(QLatin1String(language));
        const QString lang = language == QLatin1String("English")
                                 ? QString()
                                 : QStringLiteral("-") + QString::fromLatin1(language).toLower();
        for (const QString &style : first.visualStyles().StyleNames()) {
            chooseStyle(first, style);
            const QString look = style == QLatin1String("Windows")
                                     ? QString()
                                     : QStringLiteral("-") + fileName(style);
            for (const QSize &size : {firstSize, QSize(600, 400)}) {
                first.resize(size);
                const QString at = size == firstSize ? QString() : QStringLiteral("-minimum");
                first.pages()->setCurrentIndex(0);
                save(&first, QStringLiteral("first-start-files") + lang + look + at);
                first.pages()->setCurrentWidget(first.cuePage());
                save(&first, QStringLiteral("first-start-cue") + lang + look + at);
            }
        }
        chooseStyle(first, QStringLiteral("Windows"));
        first.resize(firstSize);
    }
    first.hide();
}

// The side panel, every panel open, in each output format: each shows its own controls.
void takeFormats(FormMain &main, const QString &suffix)
{
    // Expects the panel in any state and gives it back the same way: the chosen format and the
    // collapsed state are kept first and restored after the loop, so the pictures that follow do
    // not depend on it.
    EncoderPanel *panel = main.panel();
    CollapsiblePanel *additional = panel->panel(EncoderPanel::AdditionalPanel);
    const bool collapsed = additional->isCollapsed();
    additional->setCollapsed(false);
    auto *formats = panel->findChild<QComboBox *>(QStringLiteral("cbOutputFormat"));
    const int chosen = formats->currentIndex();
    for (int i = 0; i < formats->count(); ++i) {
        formats->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // Grabs the widget inside the scroll area, not the area itself, so the whole panel is in
        // the picture however little of it fits the window.
        save(panel->group()->widget(),
             QStringLiteral("panel-") + fileName(formats->itemText(i)) + suffix);
    }
    formats->setCurrentIndex(chosen);
    additional->setCollapsed(collapsed);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    SetDialogs(std::make_unique<ScreenDialogs>());
    const QString source = QStringLiteral(KELVARN_SOURCE_DIR);

    QTemporaryDir dir;
    const QString appDir = dir.filePath(QStringLiteral("app"));
    for (const char *sub : {"lang", "data", "styles", "profiles"})
        TestSupport::copyFolder(source + QLatin1Char('/') + QLatin1String(sub),
                                appDir + QLatin1Char('/') + QLatin1String(sub));
    const QString music = dir.filePath(QStringLiteral("Music/Live at the Old Mill (2019)"));
    QDir().mkpath(music);
    const QStringList names{QStringLiteral("01 - Overture.flac"),
                            QStringLiteral("02 - Harbour Lights.flac"),
                            QStringLiteral("03 - The Long Road Home.flac"),
                            QStringLiteral("04 - Encore (acoustic).flac")};
    for (const QString &n : names)
        TestSupport::makeFlac(
            music + QLatin1Char('/') + n, 400,
            {QStringLiteral("ARTIST=The Old Mill Band"), QStringLiteral("TITLE=") + n});
    const QString cover = dir.filePath(QStringLiteral("cover.png"));
    TestSupport::makePicture(cover, QStringLiteral("orange"));
    TestSupport::setRawFlacMetadata(
        music + QLatin1Char('/') + names.at(1),
        {"ARTIST=The Old Mill Band", "TITLE=Harbour Lights", "ALBUM=Live at the Old Mill"},
        TestSupport::readAll(cover), "image/png");
    const QString sheet = makeCyrillicAlbum(dir.filePath(QStringLiteral("Music/Кино")));
    QStringList files;
    for (const QString &n : names)
        files << music + QLatin1Char('/') + n;
    takeFirstStart(appDir, files, sheet);
    QFile ini(appDir + QStringLiteral("/Kelvarn.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[MAIN]\r\nLeft=0\r\nJobs=2\r\nOutIn=0\r\nOutDir=" +
              QFile::encodeName(dir.filePath(QStringLiteral("out"))) + "\r\n");
    ini.close();

    FormMain main(appDir, {});
    main.params().ffmpeg = TestSupport::ffmpeg();
    for (const QString &n : names)
        main.files().AddToList(music + QLatin1Char('/') + n);
    main.files().setChecked(3, false);
    // An album image cut where it lies, one row for its tracks.
    main.files().addAlbum(sheet, SheetTrackCount(sheet, {}), dir.filePath(QStringLiteral("Music")));
    main.panel()->setKeepFolders(true);
    main.show();
    main.OpenCue(sheet);
    main.cuePage()->list()->selectRow(1);
    main.pages()->setCurrentIndex(0);
    main.filesView()->selectRow(1);
    main.InitControls();
    takeWindows(main, QString());
    takeFormats(main, QString());

    main.action(QStringLiteral("actShowCmdLine"))->trigger();
    save(main.cmdLineWindow(), QStringLiteral("cmdline"));
    main.cmdLineWindow()->hide();
    main.action(QStringLiteral("actShowHideFileInfo"))->trigger();
    save(main.fileInfoWindow(), QStringLiteral("fileinfo"));
    main.fileInfoWindow()->hide();
    main.action(QStringLiteral("actAbout"))->trigger();
    save(main.aboutWindow(), QStringLiteral("about"));
    main.aboutWindow()->hide();

    main.pages()->setCurrentWidget(main.cuePage());
    main.action(QStringLiteral("actEditCueTrack"))->trigger();
    save(main.cueTracksWindow(), QStringLiteral("cue-track-editor"));
    main.cueTracksWindow()->hide();
    g_modalName = QStringLiteral("cue-file-names");
    main.cuePage()
        ->findChild<QWidget *>(QStringLiteral("btnCueFileNamesPreview"))
        ->setEnabled(true);
    QMetaObject::invokeMethod(main.cuePage(), "previewNamesClicked");
    main.pages()->setCurrentIndex(0);

    // A real run, taken once both jobs report progress.
    bool taken = false;
    QObject::connect(
        &main.driver(), &BatchDriver::jobProgress, &main, [&](int, const ProgressView &view, int) {
            if (taken || view.percent < 15 || main.progressWindow()->jobLines().size() < 2)
                return;
            taken = true;
            save(main.progressWindow(), QStringLiteral("progress-running"));
            save(&main, QStringLiteral("main-converting"));
            main.progressWindow()->abortButton()->click();
        });
    main.action(QStringLiteral("actConvert"))->trigger();
    main.progressWindow()->show();
    save(main.progressWindow(), QStringLiteral("progress-aborted"));
    main.progressWindow()->hide();

    // A failing run opens the error log.
    const QString fake = dir.filePath(QStringLiteral("fake-ffmpeg.sh"));
    QFile f(fake);
    f.open(QIODevice::WriteOnly);
    f.write(
        "#!/bin/sh\n[ \"$#\" -le 2 ] && exit 1\necho \"Unknown encoder 'libmp3lame'\"\nexit 1\n");
    f.close();
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    main.params().ffmpeg = fake;
    main.action(QStringLiteral("actConvert"))->trigger();
    save(main.errorsWindow(), QStringLiteral("errors"));
    main.errorsWindow()->hide();
    main.progressWindow()->show();
    save(main.progressWindow(), QStringLiteral("progress-summary"));
    main.progressWindow()->hide();
    main.params().ffmpeg = TestSupport::ffmpeg();

    // Every style, on the Files page and the CUE page.
    for (const QString &style : main.visualStyles().StyleNames()) {
        chooseStyle(main, style);
        main.pages()->setCurrentIndex(0);
        save(&main, QStringLiteral("style-") + fileName(style) + QStringLiteral("-files"));
        main.pages()->setCurrentWidget(main.cuePage());
        save(&main, QStringLiteral("style-") + fileName(style) + QStringLiteral("-cue"));
        const QString prefix = QStringLiteral("style-") + fileName(style);
        main.action(QStringLiteral("actShowOptions"))->trigger();
        save(main.optionsWindow(), prefix + QStringLiteral("-options"));
        main.optionsWindow()->hide();
        // Every other window in the style, too.
        const std::pair<QWidget *, const char *> windows[] = {
            {main.progressWindow(), "-progress"}, {main.errorsWindow(), "-errors"},
            {main.fileInfoWindow(), "-fileinfo"}, {main.cueTracksWindow(), "-cue-track-editor"},
            {main.aboutWindow(), "-about"},       {main.cmdLineWindow(), "-cmdline"}};
        for (const auto &[window, name] : windows) {
            window->show();
            save(window, prefix + QLatin1String(name));
            window->hide();
        }
    }
    chooseStyle(main, QStringLiteral("Windows"));

    // The translations, the longest first.
    for (const char *language : {"German", "Russian", "Spanish", "Polish", "Japanese"}) {
        main.cbLanguageChange(QLatin1String(language));
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(language).toLower();
        takeWindows(main, suffix);
        takeFormats(main, suffix);
        main.progressWindow()->show();
        save(main.progressWindow(), QStringLiteral("progress") + suffix);
        main.progressWindow()->hide();
        main.action(QStringLiteral("actShowHideFileInfo"))->trigger();
        save(main.fileInfoWindow(), QStringLiteral("fileinfo") + suffix);
        main.fileInfoWindow()->hide();
        main.pages()->setCurrentWidget(main.cuePage());
        main.action(QStringLiteral("actEditCueTrack"))->trigger();
        save(main.cueTracksWindow(), QStringLiteral("cue-track-editor") + suffix);
        main.cueTracksWindow()->hide();
        main.pages()->setCurrentIndex(0);
        main.errorsWindow()->show();
        save(main.errorsWindow(), QStringLiteral("errors") + suffix);
        main.errorsWindow()->hide();
        main.action(QStringLiteral("actAbout"))->trigger();
        save(main.aboutWindow(), QStringLiteral("about") + suffix);
        main.aboutWindow()->hide();
        // The look with the largest texts.
        chooseStyle(main, QStringLiteral("High Contrast"));
        main.action(QStringLiteral("actShowOptions"))->trigger();
        save(main.optionsWindow(), QStringLiteral("style-high-contrast-options") + suffix);
        main.optionsWindow()->hide();
        chooseStyle(main, QStringLiteral("Windows"));
    }

    // A later start, with the look and the language that the settings file names.
    main.hide();
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write("[MAIN]\r\nLeft=0\r\nLanguageIni=German.ini\r\nStyleName=Graphite Dark\r\n");
    ini.close();
    FormMain later(appDir, {});
    later.show();
    save(&later, QStringLiteral("start-graphite-dark-german"));
    return 0;
}
