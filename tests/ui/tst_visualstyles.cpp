// The style list: loading our style files, switching by name, the order and the dump.
#include "TestSupport.h"

#include "ui/Icons.h"
#include "ui/VisualStyles.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Checks the style list against style files written to a temporary folder, then checks the styles
// and pictures that come with the program. The switching test fills its folder before building a
// TVisualStyles on it, then walks one object through lookups, switches and the text dump, so each
// step starts from the style the previous one left active. Switching also changes the palette of
// the whole QApplication, which outlives the test function. The shipped files bypass the list and
// go straight through ReadStyleFile, one data row per file.
class TestVisualStyles : public QObject
{
    Q_OBJECT

    static void styleFile(const QString &path, const QString &name, const QString &window = {},
                          const QString &base = QStringLiteral("Fusion"))
    {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the name would
        // stay as it is.
        QString text =
            QStringLiteral("[Style]\r\nName=%1\r\nBase=%2\r\n[Palette]\r\n").arg(name, base);
        if (!window.isEmpty())
            text += QStringLiteral("Window=") + window + QStringLiteral("\r\n");
        TestSupport::writeAll(path, text.toUtf8());
    }

private Q_SLOTS:
    void loadingAndSwitching()
    {
        QTemporaryDir dir;
        // Written with Bravo before Alpha, so the expected order cannot simply be the order of
        // creation.
        styleFile(dir.filePath(QStringLiteral("b.vsf")), QStringLiteral("Bravo"),
                  QStringLiteral("#102030"));
        styleFile(dir.filePath(QStringLiteral("A.vsf")), QStringLiteral("Alpha"),
                  QStringLiteral("#405060"));
        // The same name again: the first file in sorted order wins.
        styleFile(dir.filePath(QStringLiteral("c.vsf")), QStringLiteral("alpha"),
                  QStringLiteral("#ffffff"));
        // Not style files: no name, an unknown base style, a colour that is none.
        TestSupport::writeAll(dir.filePath(QStringLiteral("d.vsf")), "\x89PNG\r\n\x1a\n binary");
        // No window colour is given here, which leaves the base style as the only reason to reject
        // Echo.
        styleFile(dir.filePath(QStringLiteral("e.vsf")), QStringLiteral("Echo"), {},
                  QStringLiteral("NoSuchStyle"));
        styleFile(dir.filePath(QStringLiteral("f.vsf")), QStringLiteral("Foxtrot"),
                  QStringLiteral("notacolour"));
        // The content is as valid as Alpha's; only the extension differs, and Golf must still stay
        // out of the list.
        styleFile(dir.filePath(QStringLiteral("sub.txt")), QStringLiteral("Golf"));

        TVisualStyles styles(dir.path());
        // Of the seven files only A.vsf and b.vsf add an entry; with the built-in Windows in front
        // that makes three.
        QCOMPARE(styles.StyleNames(), (QStringList{"Windows", "Alpha", "Bravo"}));
        QCOMPARE(styles.Count(), 3);
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Windows"));
        // Lookup ignores case, and a rejected file's name gives -1 like any unknown one.
        QCOMPARE(styles.GetStyleIndex(QStringLiteral("BRAVO")), 2);
        QCOMPARE(styles.GetStyleIndex(QStringLiteral("Echo")), -1);

        QWidget main;
        // A position set beforehand shows whether switching the style moves the window handed to
        // SetStyle.
        main.move(77, 55);
        styles.SetStyle(QStringLiteral("alpha"), &main);
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Alpha"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x40, 0x50, 0x60));
        QCOMPARE(main.pos(), QPoint(77, 55));
        styles.SetStyle(QStringLiteral("Gone"));
        QCOMPARE(styles.ActiveStyle().Name,
                 QStringLiteral("Alpha")); // an unknown name changes nothing

        // From Alpha at index 1 this goes to 2, and the next call wraps to 0.
        styles.SetNextStyle();
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Bravo"));
        styles.SetNextStyle(); // the last wraps to the first
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Windows"));
        // Leaves index 0 first, otherwise SetWindowsStyle would have nothing to change.
        styles.SetStyle(QStringLiteral("Bravo"));
        styles.SetWindowsStyle();
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Windows"));
        QCOMPARE(styles.AsText(),
                 QStringLiteral("Windows\r\nAlpha\r\nBravo\r\n\r\n"
                                "Index: 0 / Name: Windows\r\nIndex: 1 / Name: Alpha\r\n"
                                "Index: 2 / Name: Bravo\r\n\r\nActive style index: 0"));
    }

    void shippedStylesAreValid_data()
    {
        QTest::addColumn<QString>("file");
        const QString dir = QStringLiteral(KELVARN_SOURCE_DIR "/styles");
        const QStringList files = QDir(dir).entryList({QStringLiteral("*.vsf")});
        // entryList gives an empty list for a folder that does not exist, so a wrong path fails
        // here.
        QVERIFY(files.size() >= 3);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir + QLatin1Char('/') + f;
    }

    void shippedStylesAreValid()
    {
        QFETCH(QString, file);
        TStyleFile style;
        QVERIFY(ReadStyleFile(file, style));
        QVERIFY(!style.Name.isEmpty());
        // Text must stand out from its background.
        const QPalette &p = style.Palette;
        QVERIFY(p.color(QPalette::Window) != p.color(QPalette::WindowText));
        QVERIFY(p.color(QPalette::Base) != p.color(QPalette::Text));
        QVERIFY(p.color(QPalette::Highlight) != p.color(QPalette::HighlightedText));
    }

    // Our pictures, made when first drawn, look like the files they come from.
    void ownPicturesDrawLikeTheirFiles()
    {
        // QIcon has no equality operator, so both icons are rendered at one size and compared as
        // pixels.
        const auto image = [](const QIcon &icon) { return icon.pixmap(32, 32).toImage(); };
        const QIcon save = ThemeIcon(QString(), QStringLiteral("save"));
        QVERIFY(!save.isNull());
        QCOMPARE(image(save), image(QIcon(QStringLiteral(":/icons/save.svg"))));
        QCOMPARE(save.actualSize(QSize(24, 24)), QSize(24, 24));
        QVERIFY(!image(AppIcon()).isNull());
    }

    void missingDirectoryLeavesWindows()
    {
        TVisualStyles styles(QStringLiteral("/nonexistent/styles"));
        QCOMPARE(styles.StyleNames(), QStringList{QStringLiteral("Windows")});
    }
};

// The QApplication made here is needed by the widget, palette and pixmap calls above.
QTEST_MAIN(TestVisualStyles)
#include "tst_visualstyles.moc"
