// Languages, visual styles, the options window, the desktop shortcut and the about window.
#include "UiFixture.h"
#include "ui/Mnemonics.h"

#include "common/Product.h"
#include "common/QX_Strings.h"
#include "lang/LangIniList.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"
#include "ui/Shortcuts.h"
#include "ui/VisualStyles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

namespace {

// Starts the program against copies of the shipped language, style and profile folders and checks
// what the user would see after a language, style or option changes. The language tests compare
// captions or statuses with string tables loaded separately or with a built-in default table,
// which holds the English texts. Layout tests process pending events before measuring, since Qt
// lays widgets out through posted events. The remaining tests follow settings through closing and
// restarting, and check the shortcut, the links and the profile list. The default locale and the
// shortcut service belong to the whole process, so tests that set them also set them back.
const QString SourceDir = QStringLiteral(KELVARN_SOURCE_DIR);

// Every visible caption of the program's windows: labels, buttons, group titles, tabs,
// actions, menus and window titles, each with where it was found.
QMap<QString, QString> captions(FormMain &main)
{
    QMap<QString, QString> found;
    QList<QWidget *> windows{&main};
    // The dialogs are children of the main window, so the recursive searches below meet their
    // widgets twice, once through the main window and once through the dialog. The running number
    // keeps both entries.
    for (QWidget *w : main.findChildren<QDialog *>())
        windows << w;
    int n = 0;
    // The number grows only for texts that are not empty. Keys of two calls therefore match only
    // while the same widgets carry text in the same order; a caption turning empty would shift
    // every later key.
    const auto add = [&](const QString &where, const QString &text) {
        if (!text.trimmed().isEmpty())
            found.insert(where + QLatin1Char('#') + QString::number(n++), text.trimmed());
    };
    for (QWidget *window : std::as_const(windows)) {
        add(window->objectName() + QStringLiteral(".title"), window->windowTitle());
        for (QLabel *l : window->findChildren<QLabel *>())
            add(l->objectName(), l->text());
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            add(b->objectName(), b->text());
        for (QGroupBox *g : window->findChildren<QGroupBox *>())
            add(g->objectName(), g->title());
        // The marked letter is chosen from the translated captions, so it is removed here;
        // otherwise a moved marker alone would count as a changed caption.
        for (QAction *a : window->findChildren<QAction *>())
            add(a->objectName(), WithoutMnemonic(a->text()));
    }
    for (QMenu *m : main.menuBar()->findChildren<QMenu *>())
        add(m->objectName(), WithoutMnemonic(m->title()));
    // Tab captions belong to the tab widget and are not labels or buttons of their own, so the
    // searches above do not find them.
    for (int i = 0; i < main.pages()->count(); ++i)
        add(QStringLiteral("tab"), main.pages()->tabText(i));
    return found;
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

    UiFixture *m_fx = nullptr;

    // Called before fx.start() in every test here that opens a window, because languages, styles
    // and profiles are looked up in the application folder of the fixture.
    void shipFolders(UiFixture &fx)
    {
        for (const char *sub : {"lang", "styles", "profiles"})
            TestSupport::copyFolder(SourceDir + QLatin1Char('/') + QLatin1String(sub),
                                    fx.appDir + QLatin1Char('/') + QLatin1String(sub));
    }

private Q_SLOTS:
    void everyWindowFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // English is left out: the test starts in it, so switching to it would change nothing.
        for (const char *l : {"German", "Russian", "Polish", "Spanish", "Japanese"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }

    void everyWindowFollowsTheLanguage()
    {
        QFETCH(QString, language);
        UiFixture fx;
        shipFolders(fx);
        fx.writeIni("[MAIN]\r\nLeft=0\r\n"); // no language named: English
        auto w = fx.start();
        w->show();
        // Every window open, so every caption pass is seen.
        for (QWidget *window :
             {static_cast<QWidget *>(w->errorsWindow()), static_cast<QWidget *>(w->cmdLineWindow()),
              static_cast<QWidget *>(w->fileInfoWindow()),
              static_cast<QWidget *>(w->cueTracksWindow()),
              static_cast<QWidget *>(w->optionsWindow()), static_cast<QWidget *>(w->aboutWindow())})
            window->show();
        // The baseline for both comparisons: what must differ after the switch, and what must be
        // back at the end.
        const QMap<QString, QString> english = captions(*w);

        // Texts of the table whose translation differs from English must change.
        TAppStrings translated;
        translated.LoadFromFile(fx.appDir + QStringLiteral("/lang/") + language +
                                QStringLiteral(".ini"));
        const TAppStrings en;
        // A caption on screen cannot be traced to its field, only to its English text. If two
        // fields share a text and just one of them is translated differently, that text lands in
        // both sets and is skipped below.
        QSet<QString> mustChange;
        QSet<QString> mayStay;
        for (const TAppStrings::StringField &f : TAppStrings::fields()) {
            // Expanded and trimmed in the same way as the captions shown, since the two are
            // matched as plain text.
            const QString text = ExpandMessage(f.of(en)).trimmed();
            (f.of(translated) != f.of(en) ? mustChange : mayStay).insert(text);
        }
        // Goes through the box in the options window, as a user's choice would, and takes effect
        // without a confirming button.
        w->optionsWindow()->languageBox()->setCurrentText(language);
        QCOMPARE(w->strings().LanguageName, language);
        const QMap<QString, QString> after = captions(*w);
        // Equal sizes are needed before comparing by key, as an added or lost caption would pair
        // unrelated texts.
        QCOMPARE(after.size(), english.size());
        int checked = 0;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (!mustChange.contains(it.value()) || mayStay.contains(it.value()))
                continue;
            ++checked;
            QVERIFY2(
                after.value(it.key()) != it.value(),
                qPrintable(it.key() + QStringLiteral(" stays \"") + it.value() + QLatin1Char('"')));
        }
        // Guards against a loop that passes because hardly anything matched; exactly 150 checked
        // captions would still fail.
        QVERIFY2(checked > 150, qPrintable(QString::number(checked)));

        // Back to English restores every caption.
        w->optionsWindow()->languageBox()->setCurrentText(QStringLiteral("English"));
        QCOMPARE(captions(*w), english);
        QCOMPARE(w->params().LanguageIni, QStringLiteral("English.ini"));
    }

    // Switching to longer labels widens the side panel at once, not at the next resize.
    void sidePanelMakesRoomForLongerLabels()
    {
        UiFixture fx;
        shipFolders(fx);
        fx.writeIni("[MAIN]\r\nLeft=0\r\nLanguageIni=German.ini\r\n");
        auto w = fx.start();
        w->resize(918, 615);
        w->show();
        // Runs the posted layout requests at once, so the width read next is the laid-out one.
        QCoreApplication::sendPostedEvents();
        const int german = w->panel()->width();
        w->cbLanguageChange(QStringLiteral("Russian"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(w->panel()->minimumSizeHint().width() > german); // else nothing is shown here
        // The panel must have grown to exactly the width its new labels need, with the window's
        // own size left alone.
        QCOMPARE(w->panel()->width(), w->panel()->minimumSizeHint().width());
    }

    // The CUE page's disc fields take the height a language needs (no scroll bar of their
    // own at the default size); a split the user placed stays where it is.
    void cueDiscFieldsMakeRoomForTheLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        auto w = fx.start();
        w->resize(918, 615);
        w->show();
        // The page has to be the current one, since a hidden page does not get its final geometry.
        w->pages()->setCurrentWidget(w->cuePage());
        QCoreApplication::processEvents();
        auto *disc = w->cuePage()->findChild<QScrollArea *>(QStringLiteral("discScroll"));
        const int english = disc->height();
        QVERIFY(!disc->verticalScrollBar()->isVisible());
        w->cbLanguageChange(QStringLiteral("Japanese"));
        QCoreApplication::processEvents();
        QVERIFY(disc->height() > english); // else nothing is shown here
        QVERIFY(!disc->verticalScrollBar()->isVisible());
        auto *split = w->cuePage()->findChild<QSplitter *>(QStringLiteral("cueSplit"));
        split->setSizes({100, split->height() - 100});
        // setSizes does not emit splitterMoved, which Qt sends when the handle is moved. Emitting
        // it by hand makes the new split look like one the user placed.
        Q_EMIT split->splitterMoved(100, 1);
        w->cbLanguageChange(QStringLiteral("English"));
        QCoreApplication::processEvents();
        // Without the user's split, returning to English would have given the fields the height
        // that language needs; instead the 100 pixels remain.
        QCOMPARE(disc->height(), 100);
    }

    void cueNamingRowKeepsItsTexts_data()
    {
        QTest::addColumn<QString>("language");
        // All six languages are tried, English included, because the row has to fit in whichever
        // one is set.
        for (const char *name : {"English", "German", "Japanese", "Polish", "Russian", "Spanish"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // In the smallest window the playlist box keeps its whole text and stays clear of the
    // preview button.
    void cueNamingRowKeepsItsTexts()
    {
        QFETCH(QString, language);
        UiFixture fx;
        shipFolders(fx);
        auto w = fx.start();
        w->cbLanguageChange(language);
        w->resize(600, 400);
        w->show();
        w->pages()->setCurrentWidget(w->cuePage());
        QCoreApplication::processEvents();
        auto *m3u = w->cuePage()->findChild<QCheckBox *>(QStringLiteral("chCueSaveM3u"));
        auto *preview =
            w->cuePage()->findChild<QAbstractButton *>(QStringLiteral("btnCueFileNamesPreview"));
        // findChild gives null for an unknown name, so both pointers are checked before their
        // sizes are read.
        QVERIFY(m3u && preview);
        // The size hint is the width at which the check box shows its whole text; a failure prints
        // both numbers, such as "120 < 135".
        QVERIFY2(
            m3u->width() >= m3u->sizeHint().width(),
            qPrintable(QStringLiteral("%1 < %2").arg(m3u->width()).arg(m3u->sizeHint().width())));
        QVERIFY(!m3u->geometry().intersects(preview->geometry()));
    }

    // A first start in another language shows no English word the table has a translation
    // for (names, units and numbers aside), and no heading of the two lists is cut.
    void nothingEnglishAndNoHeadingCut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("locale");
        QTest::newRow("German") << "German" << int(QLocale::German);
        QTest::newRow("Russian") << "Russian" << int(QLocale::Russian);
        QTest::newRow("Polish") << "Polish" << int(QLocale::Polish);
        QTest::newRow("Spanish") << "Spanish" << int(QLocale::Spanish);
        QTest::newRow("Japanese") << "Japanese" << int(QLocale::Japanese);
    }
    void nothingEnglishAndNoHeadingCut()
    {
        QFETCH(QString, language);
        QFETCH(int, locale);
        UiFixture fx;
        shipFolders(fx);
        // Only the start reads the system's language here, as no settings file names one. The
        // default goes back to the C locale right afterwards, so later tests do not inherit it.
        QLocale::setDefault(QLocale(QLocale::Language(locale)));
        auto w = fx.start();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(w->strings().LanguageName, language);
        const QString flac = fx.flac(QStringLiteral("album.flac"), 3);
        QVERIFY(!flac.isEmpty());
        const QString sheet = fx.music + QStringLiteral("/album.cue");
        // CUE times are minutes, seconds and frames, with 75 frames to a second: 00:01:30 is 1
        // second and 30 frames, or 1.4 seconds.
        TestSupport::writeAll(sheet, "FILE \"album.flac\" WAVE\r\n  TRACK 00 AUDIO\r\n"
                                     "    INDEX 01 00:00:00\r\n  TRACK 01 AUDIO\r\n"
                                     "    INDEX 00 00:01:00\r\n    INDEX 01 00:01:30\r\n");
        w->params().ffmpeg = TestSupport::ffmpeg();
        w->files().AddToList(flac);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Set before the sheet is opened, so that row 0 is the hidden track whose title is
        // examined further down.
        w->cuePage()->setHiddenTrack(true);
        w->OpenCue(sheet);
        for (QWidget *window :
             {static_cast<QWidget *>(w->errorsWindow()), static_cast<QWidget *>(w->cmdLineWindow()),
              static_cast<QWidget *>(w->cueTracksWindow()),
              static_cast<QWidget *>(w->progressWindow()),
              static_cast<QWidget *>(w->optionsWindow()), static_cast<QWidget *>(w->aboutWindow())})
            window->show();

        // Gives the lower-case runs of at least three ASCII letters. "Check all" yields "check"
        // and "all"; "44100 Hz" yields nothing; "kbit/s" is passed over because of its slash.
        // Cyrillic and Japanese text contributes no words.
        const auto words = [](const QString &text) {
            QSet<QString> found;
            static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
            for (const QString &token : text.split(QRegularExpression(QStringLiteral("\\s+")))) {
                if (token.contains(QLatin1Char('/')) && token.size() > 1)
                    continue; // a path
                auto it = word.globalMatch(token);
                while (it.hasNext())
                    found.insert(it.next().captured().toLower());
            }
            return found;
        };
        const TAppStrings en;
        // A shown word counts as untranslated when it occurs in the English table but not in the
        // local one. Words that both languages use are thus accepted.
        QSet<QString> english;
        QSet<QString> local;
        for (const TAppStrings::StringField &f : TAppStrings::fields()) {
            english += words(ExpandMessage(f.of(en)));
            local += words(ExpandMessage(f.of(w->strings())));
        }
        // Names, not words: the product, the formats, the tools and the services.
        for (int i = 0; i + 1 < Product::OtherProducts.size(); ++i)
            local += words(Product::OtherProducts.at(i).first); // the other products' names
        // Added to the local words, which exempts these names even where the English table
        // contains them.
        for (const QString &text : {Product::NameAndVersion, Product::Maker, Product::HomePage,
                                    QStringLiteral("Facebook Twitter FFmpeg FFplay LAME VBR CBR "
                                                   "ABR MP3 WAV FLAC Opus AAC Ogg Vorbis CUE "
                                                   "ReplayGain EBU kbit Hz Lavf libFLAC TXT "
                                                   "INI LST BAT windows UTF Shift JIS EUC GB")})
            local += words(text);
        QStringList failures;
        QMap<QString, QString> shown = captions(*w);
        // Column headings come from the model and are not widgets, so captions() cannot see them.
        for (ListView *list : {w->filesView(), w->cuePage()->list()})
            for (int c = 0; c < list->model()->columnCount(); ++c)
                shown.insert(list->objectName() + QStringLiteral(".header") + QString::number(c),
                             list->model()->headerData(c, Qt::Horizontal).toString());
        shown.insert(QStringLiteral("hidden track"), w->cueModel().item(0).subItem(0));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            for (const QString &word : words(it.value()))
                if (english.contains(word) && !local.contains(word))
                    failures << it.key() + QStringLiteral(": ") + it.value();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

        // Every heading whole at the first start's size.
        for (ListView *list : {w->filesView(), w->cuePage()->list()}) {
            w->pages()->setCurrentWidget(list == w->filesView() ? w->pages()->widget(0)
                                                                : w->cuePage());
            QCoreApplication::processEvents();
            QHeaderView *h = list->header();
            // The style's header margin applies on both sides of the text. With a margin of 4 and
            // a text 60 pixels wide, the section needs 68, and 67 would fail.
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            // The lists fit their columns after a delay, so measuring at once would see the old
            // widths; twice the delay leaves room for the timer.
            QTest::qWait(ListView::FitDelayMs * 2); // the fitted columns measured
            // The headings together must also fit the visible width, otherwise they could be whole
            // only by scrolling sideways.
            QVERIFY(h->length() <= list->viewport()->width());
            for (int c = 0; c < h->count(); ++c) {
                const QString text = list->model()->headerData(c, Qt::Horizontal).toString();
                const int need = h->fontMetrics().horizontalAdvance(text) + margin;
                QVERIFY2(
                    h->sectionSize(c) >= need,
                    qPrintable(
                        QStringLiteral("%1: %2 < %3").arg(text).arg(h->sectionSize(c)).arg(need)));
            }
        }
    }

    // Statuses written before a language switch read in the new language, error codes kept.
    void statusesFollowTheLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        fx.writeIni("[MAIN]\r\nLeft=0\r\n");
        auto w = fx.start();
        for (const char *f : {"a.flac", "b.flac", "c.flac"}) {
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(f), "fLaC");
            QVERIFY(w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(f)));
        }
        // Row 1 gets a table word followed by a code, row 2 a text from no table, and row 0 keeps
        // the status it received when added. These are the three cases the switch has to tell
        // apart.
        w->files().setStatus(1, w->strings().Main.Error + QStringLiteral(" (1)"));
        w->files().setStatus(2, QStringLiteral("my own words"));
        FormProgress *progress = w->progressWindow();
        progress->runStarted(1, 1, {});
        progress->itemStarted(1, fx.music + QStringLiteral("/b.flac"));
        progress->statusChanged(1, w->strings().Main.Error + QStringLiteral(" (1)"),
                                StatusColor::Error);
        w->show();
        w->optionsWindow()->languageBox()->setCurrentText(QStringLiteral("German"));
        QCOMPARE(w->strings().LanguageName, QStringLiteral("German"));
        TAppStrings german;
        german.LoadFromFile(fx.appDir + QStringLiteral("/lang/German.ini"));
        // If both languages had the same word here, the next comparison would hold even without
        // any translation.
        QVERIFY(german.Main.Ready != TAppStrings().Main.Ready);
        QCOMPARE(w->files().rec(0).Status, german.Main.Ready);
        // Only the word in front is exchanged; the " (1)" behind it has to survive.
        QCOMPARE(w->files().rec(1).Status, german.Main.Error + QStringLiteral(" (1)"));
        QCOMPARE(w->files().rec(2).Status, QStringLiteral("my own words"));
        QCOMPARE(progress->statusText(), german.Main.Error + QStringLiteral(" (1)"));
    }

    // The title the sheet's reading gave a hidden track follows the language; a typed one stays.
    void hiddenTrackTitleFollowsTheLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        fx.writeIni("[MAIN]\r\nLeft=0\r\nCueHiddenTrack=1\r\n");
        auto w = fx.start();
        // Track 1 has INDEX 00 at 0 and INDEX 01 at 2 seconds, so audio lies before the first
        // track and becomes a row of its own. Track 2's one-second gap adds none, which gives 3
        // rows for two tracks.
        const QString sheet = fx.sheet("  TRACK 01 AUDIO\r\n"
                                       "    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n"
                                       "  TRACK 02 AUDIO\r\n    INDEX 00 00:10:00\r\n"
                                       "    INDEX 01 00:11:00\r\n");
        w->OpenCue(sheet);
        QCOMPARE(w->cueModel().rowCount(), 3);
        QCOMPARE(w->cueModel().item(0).subItem(0), TAppStrings().Main.CueHiddenTrackTitle);
        w->optionsWindow()->languageBox()->setCurrentText(QStringLiteral("German"));
        QCOMPARE(w->cueModel().item(0).subItem(0), w->strings().Main.CueHiddenTrackTitle);
        // Shows that the two titles really differ, without which the comparison above would prove
        // nothing.
        QVERIFY(w->strings().Main.CueHiddenTrackTitle != TAppStrings().Main.CueHiddenTrackTitle);
        // A changed copy is put back through setRow, standing in for a title the user typed.
        TListItem typed = w->cueModel().item(0);
        typed.SubItems[0] = QStringLiteral("Intro");
        w->cueModel().setRow(0, typed);
        // A third language is used, so a title that was still being translated would change once
        // more.
        w->optionsWindow()->languageBox()->setCurrentText(QStringLiteral("Russian"));
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Intro"));
    }

    // The about window's date as the language writes dates.
    void releaseDateInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // English expects the product's date text unchanged, and so does the unknown language at
        // the end of the table, which has no form of its own to use.
        QTest::newRow("English") << "English" << Product::ReleaseDate;
        QTest::newRow("German") << "German"
                                << "10. Mai 2014";
        QTest::newRow("Russian") << "Russian"
                                 << "10 мая 2014 г.";
        QTest::newRow("Japanese") << "Japanese"
                                  << "2014年5月10日";
        QTest::newRow("Spanish") << "Spanish"
                                 << "10 de mayo de 2014";
        QTest::newRow("unknown") << "Klingon" << Product::ReleaseDate;
    }
    void releaseDateInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(ReleaseDateIn(language), expected);
    }

    void startUpFollowsTheSystemLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        auto first = fx.start();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(first->strings().LanguageName, QStringLiteral("Russian"));
        // The language found at the start is also recorded in the settings, which is what the
        // second start relies on.
        QCOMPARE(first->params().LanguageIni, QStringLiteral("Russian.ini"));
        QCOMPARE(WithoutMnemonic(first->action(QStringLiteral("actExit"))->text()),
                 first->strings().Main.actExit);
        QVERIFY(first->strings().Main.actExit != QLatin1String("Exit"));
        // A language named by the settings file wins over the system's.
        first->close();
        QLocale::setDefault(QLocale(QLocale::German));
        auto second = fx.start();
        QLocale::setDefault(QLocale::c());
        // The system now reports German, but closing the first window saved Russian.ini, and the
        // saved name is used.
        QCOMPARE(second->strings().LanguageName, QStringLiteral("Russian"));
    }

    void stylesKeepThePlaceAndSurviveARestart()
    {
        UiFixture fx;
        shipFolders(fx);
        {
            auto w = fx.start();
            w->show();
            w->move(120, 80);
            // Read back after the move instead of assuming 120 and 80, since a window manager may
            // place the window slightly differently.
            const QPoint place = w->pos();
            w->optionsWindow()->styleBox()->setCurrentText(QStringLiteral("Graphite Dark"));
            QCOMPARE(w->visualStyles().ActiveStyle().Name, QStringLiteral("Graphite Dark"));
            // Checks that the style reached the application's palette and not just the stored
            // name.
            QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x2d, 0x30, 0x36));
            QCOMPARE(w->pos(), place);
            w->close();
        }
        auto w = fx.start();
        // The first window is closed and destroyed by the end of its block, so this name can come
        // only from the saved settings.
        QCOMPARE(w->visualStyles().ActiveStyle().Name, QStringLiteral("Graphite Dark"));
        QCOMPARE(w->optionsWindow()->styleBox()->currentText(), QStringLiteral("Graphite Dark"));
        // The lower-case name is accepted, and the active style then reports its own spelling.
        w->visualStyles().SetStyle(QStringLiteral("windows"));
        QCOMPARE(w->visualStyles().ActiveStyle().Name, QStringLiteral("Windows"));
    }

    void optionsActAtOnce()
    {
        UiFixture fx;
        shipFolders(fx);
        const QString desktop = fx.dir.filePath(QStringLiteral("Desktop"));
        // The shortcut is written to a folder inside the fixture, not to the real desktop. The
        // service is set before the start, so the options window works with it from the beginning.
        SetDesktopShortcutService(PlatformDesktopShortcut(desktop));
        auto w = fx.start();
        w->action(QStringLiteral("actShowOptions"))->trigger();
        FormOptions *o = w->optionsWindow();
        QVERIFY(o->isVisible());
        QVERIFY(!o->shortcutBox()->isChecked());

        // Ticking the box writes the launcher immediately and clearing it removes the file, with
        // no closing or confirming in between.
        o->shortcutBox()->setChecked(true);
        const QString launcher =
            desktop + QStringLiteral("/Ternwick FLAC to MP3 Converter.desktop");
        QVERIFY(QFile::exists(launcher));
        QVERIFY(QFileInfo(launcher).isExecutable());
        const QString entry = QString::fromUtf8(TestSupport::readAll(launcher));
        QVERIFY(entry.contains(QLatin1String("Exec=\"") + QCoreApplication::applicationFilePath()));
        QVERIFY(entry.contains(QLatin1String("Icon=")));
        o->shortcutBox()->setChecked(false);
        QVERIFY(!QFile::exists(launcher));

        o->gridLinesBox()->setChecked(true);
        QVERIFY(w->filesView()->gridLines());
        QVERIFY(w->cuePage()->list()->gridLines());

        o->jobsBox()->setValue(3);
        QCOMPARE(o->jobsBox()->text(), QStringLiteral("3"));
        // 0 is shown as the word "Auto", while other values such as 3 appear as numbers.
        o->jobsBox()->setValue(0);
        QCOMPARE(o->jobsBox()->text(), QStringLiteral("Auto"));
        // Left at 5 so that the settings file read at the end can be told from one holding 0 or 3.
        o->jobsBox()->setValue(5);

        o->styleBox()->setCurrentText(QStringLiteral("High Contrast"));
        QCOMPARE(w->visualStyles().ActiveStyle().Name, QStringLiteral("High Contrast"));
        // The style list is sorted whatever order the engine has.
        QStringList styles;
        for (int i = 0; i < o->styleBox()->count(); ++i)
            styles << o->styleBox()->itemText(i);
        QCOMPARE(styles, (QStringList{"Graphite Dark", "High Contrast", "Paper Light", "Windows"}));
        w->visualStyles().SetStyle(QStringLiteral("Windows"));

        // F12 closes the window it opened; the choices are in the settings file at exit.
        o->actClose()->trigger();
        QVERIFY(!o->isVisible());
        // Closing the main window writes the settings, so the file is read only after this.
        w->close();
        const QString ini = QString::fromUtf8(TestSupport::readAll(fx.iniPath()));
        QVERIFY(ini.contains(QLatin1String("GridLines=1")));
        QVERIFY(ini.contains(QLatin1String("Jobs=5")));
        // The service refers to this fixture's folder, so it is withdrawn before the tests that
        // follow.
        SetDesktopShortcutService(nullptr);
    }

    // The button that closes the window after a run keeps doing so in another language.
    void progressButtonAfterARunInAnotherLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        auto w = fx.start();
        FormProgress *progress = w->progressWindow();
        progress->runStarted(1, 1, {});
        progress->runEnded();
        w->cbLanguageChange(QStringLiteral("German"));
        // An ordinary caption pass would put the abort text back on the button; after a finished
        // run it has to show the translated Close.
        QCOMPARE(progress->abortButton()->text(), w->strings().Main.Close);
        QVERIFY(w->strings().Main.Close != QLatin1String("Close")); // else this shows nothing
        progress->runStarted(1, 1, {});
        QCOMPARE(progress->abortButton()->text(), w->strings().Main.Abort);
        w->cbLanguageChange(QStringLiteral("Japanese"));
        // During a run the button shows the caption from the progress window's own table section,
        // set by the language pass, whereas runStarted took it from the main section.
        QCOMPARE(progress->abortButton()->text(), w->strings().Progress.btnAbort);
    }

    void aboutLinksCarryTheLanguage()
    {
        UiFixture fx;
        shipFolders(fx);
        fx.writeIni("[MAIN]\r\nLeft=0\r\nLanguageIni=Polish.ini\r\n");
        auto w = fx.start();
        w->action(QStringLiteral("actAbout"))->trigger();
        QVERIFY(w->aboutWindow()->isVisible());
        QTest::mouseClick(w->aboutWindow()->webLabel(), Qt::LeftButton);
        QTest::mouseClick(w->aboutWindow()->donationLabel(), Qt::LeftButton);
        // The fixture's dialogs object records the links, in the order of the clicks, so they can
        // be compared one by one.
        QCOMPARE(fx.dialogs->opened.size(), 2);
        QCOMPARE(fx.dialogs->opened.at(0).toString(),
                 QStringLiteral("https://www.ternwick.com/flac-to-mp3-converter?Lang=Polish"));
        QCOMPARE(fx.dialogs->opened.at(1).toString(),
                 QStringLiteral("https://www.ternwick.com/donate?Lang=Polish"));
        QCOMPARE(w->aboutWindow()->donationLabel()->text(), w->strings().About.Donation);
        QCOMPARE(w->aboutWindow()->donationLabel()->font().pixelSize(), 12);
        QVERIFY(w->aboutWindow()->donationLabel()->font().bold());
    }

    void shippedProfilesAreListed()
    {
        UiFixture fx;
        shipFolders(fx);
        auto w = fx.start();
        QComboBox *picker = w->findChild<QComboBox *>(QStringLiteral("cbProfile"));
        QCOMPARE(picker->count(), 6);
        QCOMPARE(picker->itemText(2),
                 QStringLiteral("MP3 320 kbit/s CBR constant, for every player"));
        picker->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, the signal for a user's choice, so it is
        // emitted by hand to apply the profile.
        Q_EMIT picker->activated(3); // "MP3 V0 - best VBR"
        QCOMPARE(w->panel()->settings().Preset, 1);
        picker->setCurrentIndex(5);
        Q_EMIT picker->activated(5); // WAV
        // Row 5 must replace what row 3 set: the output format becomes 1, and the sampling rate is
        // kept as text, hence the comparison with a string.
        QCOMPARE(w->panel()->settings().OutputFormat, 1);
        QCOMPARE(w->panel()->settings().AudioSampling, QStringLiteral("44100"));
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
