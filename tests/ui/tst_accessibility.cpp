// A screen reader names every control that takes input, in every language, and reads the
// lists' column headings.
#include "UiFixture.h"

#include "ui/CuePage.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace {

// The casts also match subclasses, so a check box counts through QAbstractButton and a table
// through QAbstractItemView. Scroll bars (sliders) and headers (item views) match as well, which
// is why the caller filters them out.
bool takesInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w);
}

// Walks up the parents and puts each name in front, so the path reads from the outermost object
// inwards. Objects without a name are skipped: an unnamed QLineEdit in "page" in "win" gives
// "win/page QLineEdit".
QString where(const QWidget *w)
{
    QStringList path;
    for (const QObject *o = w; o; o = o->parent())
        if (!o->objectName().isEmpty())
            path.prepend(o->objectName());
    return path.join(QLatin1Char('/')) + QLatin1Char(' ') +
           QLatin1String(w->metaObject()->className());
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyInputHasAName_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *l : {"English", "German", "Russian", "Japanese"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void everyInputHasAName()
    {
        QFETCH(QString, language);
        UiFixture fx;
        // The fixture copies only data/, so the translations have to be in the program folder
        // before the window is built.
        TestSupport::copyFolder(QStringLiteral(KELVARN_SOURCE_DIR "/lang"),
                                fx.appDir + QStringLiteral("/lang"));
        fx.writeIni(
            QStringLiteral("[MAIN]\r\nLeft=0\r\nLanguageIni=%1.ini\r\n").arg(language).toUtf8());
        auto w = fx.start();
        // Without this check a fallback to another language would let the row pass without testing
        // its own translation.
        QCOMPARE(w->strings().LanguageName, language);
        w->show();
        QList<QWidget *> windows{w.get()};
        // The casts give the braced list one element type; with differing pointer types the loop
        // would not compile.
        for (QWidget *window :
             {static_cast<QWidget *>(w->errorsWindow()), static_cast<QWidget *>(w->cmdLineWindow()),
              static_cast<QWidget *>(w->fileInfoWindow()),
              static_cast<QWidget *>(w->cueTracksWindow()),
              static_cast<QWidget *>(w->progressWindow()),
              static_cast<QWidget *>(w->optionsWindow()),
              static_cast<QWidget *>(w->aboutWindow())}) {
            window->show();
            windows << window;
        }
        QStringList unnamed;
        int walked = 0;
        for (QWidget *window : std::as_const(windows)) {
            // The search is recursive, so controls nested in panels and pages are found too, but
            // the window itself is not in the result.
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            for (QWidget *c : std::as_const(widgets)) {
                // The tab bar's and the combo boxes' own inner parts, the scroll bars and the
                // header are read through their owners.
                if (!takesInput(c) || qobject_cast<QTabBar *>(c->parentWidget()) ||
                    qobject_cast<QComboBox *>(c->parentWidget()) ||
                    qobject_cast<QAbstractSpinBox *>(c->parentWidget()) ||
                    c->inherits("QScrollBar") || c->inherits("QHeaderView") ||
                    c->inherits("QComboBoxListView") || c->inherits("QTableCornerButton") ||
                    c->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                ++walked;
                // Qt's accessibility cache owns the interface, so it must not be deleted here.
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c);
                QVERIFY(iface);
                // A name of blanks only counts as missing. Failures are collected instead of
                // stopping at the first, so one run lists them all.
                if (iface->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << where(c);
            }
        }
        // An empty walk would leave the unnamed list empty and pass, so at least 41 controls must
        // have been checked.
        QVERIFY(walked > 40);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));

        // The lists' columns are read by their headings.
        for (ListView *list : {w->filesView(), w->cuePage()->list()}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
            QAccessibleTableInterface *table = iface->tableInterface();
            QVERIFY(table);
            // The heading loop below runs over the table's own count, so a column missing from the
            // interface would otherwise go unnoticed.
            QCOMPARE(table->columnCount(), list->model()->columnCount());
            for (int c = 0; c < table->columnCount(); ++c)
                QVERIFY2(!table->columnDescription(c).trimmed().isEmpty(),
                         qPrintable(list->objectName() + QString::number(c)));
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
