// The desktop program by keyboard: menus by their Alt keys in every language, the lists' keys,
// the track editor's Enter and Escape, the progress window's Escape.
#include "UiFixture.h"

#include "ui/CuePage.h"
#include "ui/FormCueTracks.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"
#include "ui/Mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the main window and its helper windows with synthetic key events, then reads the result
// back from the models, the selection and the windows' visibility. The window tests build their
// own UiFixture, prepare files or settings in it, and only then call start(), so they share no
// state through this class. Menu keys are checked in two steps: first that captions give unique
// keys, then that pressing those keys opens menus and runs an entry. The caption test needs no
// window and calls the mnemonic functions directly.
const QString SourceDir = QStringLiteral(KELVARN_SOURCE_DIR);

// Presses Alt+key (or the key alone) as a keyboard of that script would send it.
void pressMnemonic(QWidget *target, QChar c, Qt::KeyboardModifiers modifiers)
{
    // The key code is the upper-case letter's Unicode value while the event's text is the
    // lower-case letter: for "ф" the code is 0x0424 and the text "ф". This lets letters outside
    // Latin be sent, although Qt has no named key constants for them.
    const QChar upper = c.toUpper();
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key(upper.unicode()), QString(c.toLower()),
                        modifiers);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key(upper.unicode()), QString(c.toLower()),
                        modifiers);
}

// Every entry of the menu has an Alt key of its own; returns the failures.
QStringList clashes(const QMenu *menu)
{
    QStringList failures;
    // Maps a key to the caption that took it, so that a clash can name both entries.
    QHash<QChar, QString> seen;
    for (const QAction *a : menu->actions()) {
        // A separator has no caption to choose a key from and would otherwise be reported as an
        // entry without one.
        if (a->isSeparator())
            continue;
        const QChar m = MnemonicOf(a->text());
        const QString shown = WithoutMnemonic(a->text());
        if (m.isNull())
            failures << menu->objectName() + QStringLiteral(": no key for ") + shown;
        else if (seen.contains(m))
            failures << menu->objectName() + QStringLiteral(": ") + m + QStringLiteral(" for ") +
                            seen.value(m) + QStringLiteral(" and ") + shown;
        // Runs after a failure too, and replaces the earlier holder: with three entries on one
        // key, the second is reported against the first and the third against the second.
        seen.insert(m, shown);
    }
    return failures;
}

QString name(int row, const FileListModel &files)
{
    return files.rec(row).FileName;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. useLanguage stands outside the slots section, so it is not run as a test.
class TestKeyboard : public QObject
{
    Q_OBJECT

    static void useLanguage(UiFixture &fx, const QString &language)
    {
        // Both the language files and the settings file have to be in place before fx.start(),
        // because the window picks its language while starting.
        TestSupport::copyFolder(SourceDir + QStringLiteral("/lang"),
                                fx.appDir + QStringLiteral("/lang"));
        fx.writeIni(
            QStringLiteral("[MAIN]\r\nLeft=0\r\nLanguageIni=%1.ini\r\n").arg(language).toUtf8());
    }

private Q_SLOTS:
    void menusByTheirKeysInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // One name serves three purposes: the row's label, the settings entry ("German" becomes
        // LanguageIni=German.ini) and the LanguageName expected after the start.
        for (const char *l : {"English", "German", "Russian", "Polish", "Spanish", "Japanese"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }

    void menusByTheirKeysInEveryLanguage()
    {
        QFETCH(QString, language);
        UiFixture fx;
        useLanguage(fx, language);
        auto w = fx.start();
        QCOMPARE(w->strings().LanguageName, language);
        for (const char *f : {"a.flac", "b.flac"}) {
            // Four bytes, the FLAC stream marker, are enough for AddToList to take the file;
            // nothing is decoded in this test.
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(f), "fLaC");
            QVERIFY(w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(f)));
        }
        w->filesView()->selectRow(0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        // Activation arrives asynchronously from the window system, and Qt matches Alt shortcuts
        // only in the active window, so keys sent earlier could be lost.
        QTRY_VERIFY(w->isActiveWindow());

        // In both modes: the captions change there (Convert, Open directory).
        for (QWidget *page : {w->pages()->widget(0), w->pages()->widget(1)}) {
            w->pages()->setCurrentWidget(page);
            w->InitControls();
            // Collected over the menu bar and both popups, so that one run lists every clash of a
            // page instead of stopping at the first.
            QStringList failures;
            QSet<QChar> titles;
            for (QAction *entry : w->menuBar()->actions()) {
                if (!entry->menu())
                    continue;
                const QChar m = MnemonicOf(entry->menu()->title());
                if (m.isNull() || titles.contains(m))
                    failures << QStringLiteral("menu bar: ") + entry->menu()->title();
                titles.insert(m);
                // Keys must be unique within one menu only; two different menus may use the same
                // letter.
                failures << clashes(entry->menu());
            }
            for (const char *popup : {"popLv", "popTi"})
                failures << clashes(w->findChild<QMenu *>(QLatin1String(popup)));
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        }
        // Files page, every menu title's key opens its menu, the captions unchanged.
        w->pages()->setCurrentIndex(0);
        w->InitControls();
        QMenu *fileList = nullptr;
        for (QAction *entry : w->menuBar()->actions()) {
            QMenu *menu = entry->menu();
            if (!menu)
                continue;
            // Recognised by object name, since its title differs from language to language.
            if (menu->objectName() == QLatin1String("mnuFileList"))
                fileList = menu;
            QCOMPARE(WithoutMnemonic(menu->title()).isEmpty(), false);
            pressMnemonic(w.get(), MnemonicOf(menu->title()), Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), menu);
            menu->close();
            // Waits until the popup is gone, so the next title's key is sent to a window with no
            // menu open.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(WithoutMnemonic(w->action(QStringLiteral("actCheckAll"))->text()),
                 w->strings().Main.actCheckAll);
        // An entry's key inside the open menu runs it.
        w->files().invertChecks();
        // Both files were checked when added, so the inversion leaves none. Starting from 0 is
        // what makes the later count of 2 prove that the entry ran.
        QCOMPARE(w->files().GetCheckedCount(), 0);
        pressMnemonic(w.get(), MnemonicOf(fileList->title()), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), fileList);
        // The letter goes to the menu itself and without Alt, which is how an open QMenu chooses
        // an entry.
        pressMnemonic(fileList, MnemonicOf(w->action(QStringLiteral("actCheckAll"))->text()),
                      Qt::NoModifier);
        QTRY_COMPARE(w->files().GetCheckedCount(), 2);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // A caption that carries its own key keeps it; a literal "&" is no key; the others take
    // free letters of their own text, word starts first.
    void mnemonicsFromTheCaptions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        // "Check all" takes C. "Convert" finds C taken and has no further word start, so it falls
        // back to its next free letter, o. "Invert selection" gets I.
        QTest::newRow("word starts") << QStringList{"Check all", "Convert", "Invert selection"}
                                     << QStringList{"&Check all", "C&onvert", "&Invert selection"};
        QTest::newRow("given key is kept")
            << QStringList{"Exit", "E&xport"} << QStringList{"&Exit", "E&xport"};
        // The doubled ampersand stays as it is and reserves nothing; O goes to the first caption,
        // so "Open" moves on to p.
        QTest::newRow("literal ampersand") << QStringList{"Open directory \"R&&B\"", "Open"}
                                           << QStringList{"&Open directory \"R&&B\"", "O&pen"};
        QTest::newRow("Cyrillic") << QStringList{"Файл", "Формат"}
                                  << QStringList{"&Файл", "Ф&ормат"};
        // In "Ü CUE" the later word start C is preferred to Ü, and "Ärger" takes r, its first
        // ASCII letter.
        QTest::newRow("ASCII before other letters")
            << QStringList{"Ü CUE", "Ärger"} << QStringList{"Ü &CUE", "Ä&rger"};
        // The second caption has no letter left and comes back without a marker.
        QTest::newRow("nothing free") << QStringList{"A", "A"} << QStringList{"&A", "A"};
    }
    void mnemonicsFromTheCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        // The captions are passed as one list because which letters are free depends on the
        // others.
        QCOMPARE(WithMnemonics(captions), expected);
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(WithoutMnemonic(expected.at(i)), WithoutMnemonic(captions.at(i)));
    }

    void spaceTogglesTheChecksOfTheCurrentOrSelectedRows()
    {
        UiFixture fx;
        auto w = fx.start();
        for (const char *f : {"a.flac", "b.flac", "c.flac"}) {
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(f), "fLaC");
            QVERIFY(w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(f)));
        }
        ListView *lv = w->filesView();
        w->show();
        lv->setFocus();
        lv->selectRow(1);
        QTest::keyClick(lv, Qt::Key_Space);
        QVERIFY(w->files().isChecked(0));
        QVERIFY(!w->files().isChecked(1));
        QTest::keyClick(lv, Qt::Key_Space);
        QVERIFY(w->files().isChecked(1));
        // Several rows: all take the opposite of the current row's mark.
        w->files().setChecked(0, false);
        // Adding rows through the selection model leaves the current index on row 1, the row whose
        // mark decides for the whole selection.
        lv->selectionModel()->select(lv->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        lv->selectionModel()->select(lv->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(lv->selectedRows(), (QList<int>{0, 1, 2}));
        QTest::keyClick(lv, Qt::Key_Space); // current: row 1, checked
        // Before the key, row 0 was unchecked and rows 1 and 2 checked. Toggling the rows one by
        // one would have left row 0 checked and a count of 1.
        QCOMPARE(w->files().GetCheckedCount(), 0);
        QTest::keyClick(lv, Qt::Key_Space);
        QCOMPARE(w->files().GetCheckedCount(), 3);
        QVERIFY(w->action(QStringLiteral("actConvert"))->isEnabled());
    }

    // The CUE list's marks answer Space too, but not while a run reads them.
    void spaceTogglesTheTracksChecks()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString sheet = fx.sheet("  TRACK 01 AUDIO\r\n"
                                       "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n"
                                       "    INDEX 01 00:10:00\r\n");
        w->OpenCue(sheet);
        w->show();
        ListView *lv = w->cuePage()->list();
        lv->setFocus();
        lv->selectRow(1);
        QTest::keyClick(lv, Qt::Key_Space);
        QVERIFY(w->cueModel().isChecked(0));
        QVERIFY(!w->cueModel().isChecked(1));
        w->DisableAll(); // as a run does
        w->cuePage()->setChangesAllowed(false);
        QTest::keyClick(lv, Qt::Key_Space);
        // The first Space unchecked this row, so a key that still worked would have checked it
        // again.
        QVERIFY(!w->cueModel().isChecked(1));
    }

    void deleteRemovesTheSelectedRows()
    {
        UiFixture fx;
        auto w = fx.start();
        for (const char *f : {"a.flac", "b.flac", "c.flac", "d.flac"}) {
            TestSupport::writeAll(fx.music + QLatin1Char('/') + QLatin1String(f), "fLaC");
            QVERIFY(w->files().AddToList(fx.music + QLatin1Char('/') + QLatin1String(f)));
        }
        w->files().setChecked(3, false); // checked or not, a selected row goes
        ListView *lv = w->filesView();
        w->show();
        lv->setFocus();
        lv->selectRow(1);
        lv->selectionModel()->select(lv->model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Rows 1 and 3 are selected with a gap between them, so b and d must go while c, lying
        // between, stays.
        QTest::keyClick(lv, Qt::Key_Delete);
        QCOMPARE(w->files().rowCount(), 2);
        QCOMPARE(name(0, w->files()), QStringLiteral("a.flac"));
        QCOMPARE(name(1, w->files()), QStringLiteral("c.flac"));
        QCOMPARE(w->files().caption(1), QStringLiteral("2")); // numbered anew
        QCOMPARE(lv->selectedRow(), 1);                       // the next row is selected
        QTest::keyClick(lv, Qt::Key_Delete);
        // Works only because the previous deletion selected a remaining row: the first press
        // removes c, the last row, and this one removes a.
        QTest::keyClick(lv, Qt::Key_Delete);
        QCOMPARE(w->files().rowCount(), 0);
        QVERIFY(!w->action(QStringLiteral("actCheckAll"))->isEnabled());
    }

    void trackEditorSavesOnEnterAndCancelsOnEscape()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString sheet = fx.sheet("  TRACK 01 AUDIO\r\n"
                                       "    TITLE \"Opening\"\r\n    INDEX 01 00:00:00\r\n");
        w->OpenCue(sheet);
        w->show();
        w->action(QStringLiteral("actEditCueTrack"))->trigger();
        FormCueTracks *editor = w->cueTracksWindow();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->actCancel()->isEnabled());
        QLineEdit *title = editor->field(QStringLiteral("edTitle"));
        title->setText(QStringLiteral("Overture"));
        // Typing alone is not what the test relies on: Return stores the text in the track's row,
        // and the editor stays open.
        QTest::keyClick(title, Qt::Key_Return);
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Overture"));
        QVERIFY(editor->isVisible());
        // Escape drops what was typed since and closes; opened again, the row shows.
        title->setText(QStringLiteral("Typo"));
        editor->activateWindow();
        QTest::keyClick(title, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Overture"));
        w->action(QStringLiteral("actEditCueTrack"))->trigger();
        // The same field pointer is still used after closing, since the editor is hidden and not
        // destroyed. Its text has to be read again from the track, replacing "Typo".
        QCOMPARE(title->text(), QStringLiteral("Overture"));
        // The Cancel button does the same.
        title->setText(QStringLiteral("Typo"));
        editor->actCancel()->trigger();
        QVERIFY(!editor->isVisible());
        QCOMPARE(w->cueModel().item(0).subItem(0), QStringLiteral("Overture"));
    }

    void escapeClosesTheProgressWindowOnceTheRunIsOver()
    {
        UiFixture fx;
        auto w = fx.start();
        FormProgress *p = w->progressWindow();
        // runStarted and runEnded are called by hand, so the window goes through both states
        // without any conversion.
        p->runStarted(2, 1, {});
        p->show();
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(p->isVisible()); // a run goes on: Escape means nothing
        p->runEnded();
        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(!p->isVisible());
    }
};

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
