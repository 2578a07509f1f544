// The lists and the window use their room: names take the free width, numbers, sizes, times
// and statuses are as wide as their texts, a long path is cut in its middle, and the first
// window shows the side panel's Output and Audio settings whole on a small laptop screen.
#include "UiFixture.h"

#include "ui/CollapsiblePanel.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/ListView.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

// The width a cell's text needs in the view (its font, the margins of the style).
int needed(const ListView *view, int row, int column)
{
    const QModelIndex i = view->model()->index(row, column);
    return view->sizeHintForIndex(i).width();
}

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesColumnsUseTheirRoom()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString deep =
            fx.music + QStringLiteral("/A very long artist name/An even longer album title "
                                      "of the year/CD 1");
        QDir().mkpath(deep);
        TestSupport::writeAll(deep + QStringLiteral("/01 - Opening.flac"),
                              QByteArray(107'150'000 / 1000, 'x'));
        QVERIFY(w->files().AddToList(deep + QStringLiteral("/01 - Opening.flac")));
        w->files().setStatus(0, w->strings().Main.OK_Renamed);
        w->resize(1500, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ListView *lv = w->filesView();
        QHeaderView *h = lv->header();
        // Nothing is left empty at the right, and the fitted columns hold their texts.
        QTRY_COMPARE(h->length(), lv->viewport()->width());
        for (int c : {int(FileListModel::ColNo), int(FileListModel::ColSize),
                      int(FileListModel::ColStatus)})
            QTRY_VERIFY2(h->sectionSize(c) >= needed(lv, 0, c), qPrintable(QString::number(c)));
        QVERIFY(h->sectionSize(FileListModel::ColDirectory) >
                h->sectionSize(FileListModel::ColStatus));
        QCOMPARE(lv->middleElided(), QList<int>{FileListModel::ColDirectory});

        // In the smallest window the status is still whole; the names give way.
        w->resize(600, 400);
        QTRY_VERIFY(lv->viewport()->width() < 400);
        QTRY_VERIFY(h->sectionSize(FileListModel::ColStatus) >=
                    needed(lv, 0, FileListModel::ColStatus));
    }

    // A wide status far down the list is whole once it is scrolled to.
    void statusBelowTheVisibleRowsIsWholeWhenShown()
    {
        UiFixture fx;
        auto w = fx.start();
        QStringList paths;
        for (int i = 0; i < 300; ++i) {
            paths << fx.music + QStringLiteral("/%1.flac").arg(i, 3, 10, QLatin1Char('0'));
            TestSupport::writeAll(paths.last(), "fLaC");
        }
        QCOMPARE(w->files().addFiles(paths), 300);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ListView *lv = w->filesView();
        const QString wide = w->strings().Main.OK_Overwritten + QStringLiteral(" (2)");
        w->files().setStatus(299, wide);
        lv->scrollToBottom();
        QCoreApplication::processEvents();
        QTRY_VERIFY(lv->header()->sectionSize(FileListModel::ColStatus) >=
                    needed(lv, 299, FileListModel::ColStatus));
    }

    void cueColumnsUseTheirRoom()
    {
        UiFixture fx;
        auto w = fx.start();
        const QString sheet = fx.sheet("  TRACK 01 AUDIO\r\n"
                                       "    TITLE \"Opening\"\r\n    INDEX 01 00:00:00\r\n"
                                       "  TRACK 02 AUDIO\r\n    TITLE \"Closing\"\r\n"
                                       "    INDEX 01 00:10:00\r\n");
        w->OpenCue(sheet);
        w->cueModel().setStatus(0, w->strings().Main.OK_Overwritten);
        w->resize(1500, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ListView *lv = w->cuePage()->list();
        QHeaderView *h = lv->header();
        QTRY_COMPARE(h->length(), lv->viewport()->width());
        for (int c : {int(CueModel::ColNo), int(CueModel::ColStart), int(CueModel::ColEnd),
                      int(CueModel::ColDuration), int(CueModel::ColStatus)})
            for (int row = 0; row < 2; ++row)
                QTRY_VERIFY2(h->sectionSize(c) >= needed(lv, row, c),
                             qPrintable(QString::number(c)));
    }

    // 1366 x 768 less a panel and a title bar: the first window fits, and the side panel shows
    // its open Output and Audio panels without scrolling.
    void firstWindowShowsOutputAndAudioWhole_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *l : {"English", "German", "Russian", "Japanese"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void firstWindowShowsOutputAndAudioWhole()
    {
        QFETCH(QString, language);
        UiFixture fx;
        TestSupport::copyFolder(QStringLiteral(KELVARN_SOURCE_DIR "/lang"),
                                fx.appDir + QStringLiteral("/lang"));
        // The language as the system's, so the window starts as a first start does.
        QLocale::setDefault(QLocale(language == QLatin1String("German")     ? QLocale::German
                                    : language == QLatin1String("Russian")  ? QLocale::Russian
                                    : language == QLatin1String("Japanese") ? QLocale::Japanese
                                                                            : QLocale::English));
        auto w = fx.start();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(w->strings().LanguageName, language);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->frameGeometry().width() <= 1366);
        QVERIFY2(w->frameGeometry().height() <= 768 - 40,
                 qPrintable(QString::number(w->frameGeometry().height())));
        EncoderPanel *panel = w->panel();
        QVERIFY(!panel->panel(EncoderPanel::OutputPanel)->isCollapsed());
        QVERIFY(!panel->panel(EncoderPanel::AudioPanel)->isCollapsed());
        PanelGroup *group = panel->group();
        QCoreApplication::processEvents();
        const QWidget *audio = panel->panel(EncoderPanel::AudioPanel);
        const int bottom = audio->mapTo(group->viewport(), QPoint(0, audio->height())).y();
        QVERIFY2(
            bottom <= group->viewport()->height(),
            qPrintable(QStringLiteral("%1 > %2").arg(bottom).arg(group->viewport()->height())));
        QCOMPARE(group->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
