// The style list: loading our style files, switching by name, the order and the dump.
#include "TestSupport.h"

#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/VisualStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QMetaEnum>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Checks the style list and the style files from the folder down to the pixels. Small files
// written to a temporary folder test which ones TVisualStyles lists, in what order, and how
// switching moves through them. The shipped files are read with ReadStyleFile and judged by the
// contrast of their palettes, without being applied. The last test applies a style and looks at
// buttons drawn with it. Switching changes the palette of the whole application, which the test
// functions share, so those that switch end on Windows again.
class TestVisualStyles : public QObject
{
    Q_OBJECT

    static void styleFile(const QString &path, const QString &name, const QString &window = {},
                          const QString &base = QStringLiteral("Fusion"))
    {
        // Writes a minimal style file with CRLF line ends. The Window colour is left out when
        // `window` is empty, so a file can be made whose only oddity is its name or its base.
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
        // Bravo is written before Alpha, and the file names differ in case, so the expected order
        // cannot come from the order of writing, nor from a sort that puts capitals last.
        styleFile(dir.filePath(QStringLiteral("b.vsf")), QStringLiteral("Bravo"),
                  QStringLiteral("#102030"));
        styleFile(dir.filePath(QStringLiteral("A.vsf")), QStringLiteral("Alpha"),
                  QStringLiteral("#405060"));
        // The same name again: the first file in sorted order wins.
        styleFile(dir.filePath(QStringLiteral("c.vsf")), QStringLiteral("alpha"),
                  QStringLiteral("#ffffff"));
        // Not style files: no name, an unknown base style, a colour that is none.
        TestSupport::writeAll(dir.filePath(QStringLiteral("d.vsf")), "\x89PNG\r\n\x1a\n binary");
        // The colour is left empty here, so the unknown base alone must keep Echo out of the list.
        styleFile(dir.filePath(QStringLiteral("e.vsf")), QStringLiteral("Echo"), {},
                  QStringLiteral("NoSuchStyle"));
        styleFile(dir.filePath(QStringLiteral("f.vsf")), QStringLiteral("Foxtrot"),
                  QStringLiteral("notacolour"));
        // The content is a valid style; only the ending .txt keeps Golf out.
        styleFile(dir.filePath(QStringLiteral("sub.txt")), QStringLiteral("Golf"));

        // No separate load call follows, so the files have to be in the folder by now.
        TVisualStyles styles(dir.path());
        // Seven files give two entries: A.vsf and b.vsf. Windows comes from no file and stands
        // first, at index 0.
        QCOMPARE(styles.StyleNames(), (QStringList{"Windows", "Alpha", "Bravo"}));
        QCOMPARE(styles.Count(), 3);
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Windows"));
        // Names are found whatever their case, and a name that is not listed gives -1.
        QCOMPARE(styles.GetStyleIndex(QStringLiteral("BRAVO")), 2);
        QCOMPARE(styles.GetStyleIndex(QStringLiteral("Echo")), -1);

        QWidget main;
        main.move(77, 55);
        // The lower-case name picks Alpha. The palette must then hold #405060 from A.vsf, not the
        // #ffffff of c.vsf, which proves which of the two files was kept.
        styles.SetStyle(QStringLiteral("alpha"), &main);
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Alpha"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x40, 0x50, 0x60));
        // Changing the style must leave the window passed along where it was.
        QCOMPARE(main.pos(), QPoint(77, 55));
        styles.SetStyle(QStringLiteral("Gone"));
        QCOMPARE(styles.ActiveStyle().Name,
                 QStringLiteral("Alpha")); // an unknown name changes nothing

        // Steps from index 1 to 2, then from 2 back to 0.
        styles.SetNextStyle();
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Bravo"));
        styles.SetNextStyle(); // the last wraps to the first
        QCOMPARE(styles.ActiveStyle().Name, QStringLiteral("Windows"));
        // Leaves index 0 first, so that SetWindowsStyle has something to change.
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
        // A wrong path or an empty folder would give no rows and so check nothing; this makes it a
        // failure.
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
        // Only equal colours fail here; how far apart they must be is measured in
        // shippedStylesRead.
        QVERIFY(p.color(QPalette::Window) != p.color(QPalette::WindowText));
        QVERIFY(p.color(QPalette::Base) != p.color(QPalette::Text));
        QVERIFY(p.color(QPalette::Highlight) != p.color(QPalette::HighlightedText));
    }

    // Our pictures, made when first drawn, look like the files they come from.
    void ownPicturesDrawLikeTheirFiles()
    {
        // QIcon has no comparison of its own, so both icons are rendered at one size and compared
        // as images.
        const auto image = [](const QIcon &icon) { return icon.pixmap(32, 32).toImage(); };
        const QIcon save = ThemeIcon(QString(), QStringLiteral("save"));
        QVERIFY(!save.isNull());
        QCOMPARE(image(save), image(QIcon(QStringLiteral(":/icons/save.svg"))));
        // actualSize may return less than was asked for; equality shows that the icon fills the
        // request.
        QCOMPARE(save.actualSize(QSize(24, 24)), QSize(24, 24));
        QVERIFY(!image(AppIcon()).isNull());
    }

    void missingDirectoryLeavesWindows()
    {
        TVisualStyles styles(QStringLiteral("/nonexistent/styles"));
        QCOMPARE(styles.StyleNames(), QStringList{QStringLiteral("Windows")});
    }

    // Every shipped style: text reads on its ground (7 : 1 in High Contrast, 4.5 : 1 in the
    // others), and a disabled text is dimmer than an enabled one yet still legible.
    void shippedStylesRead_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(KELVARN_SOURCE_DIR "/styles"));
        const QStringList files = dir.entryList({QStringLiteral("*.vsf")}, QDir::Files);
        QVERIFY(files.size() >= 3);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    void shippedStylesRead()
    {
        QFETCH(QString, file);
        TStyleFile style;
        QVERIFY(ReadStyleFile(file, style));
        const QPalette &p = style.Palette;
        // The limit follows the Name inside the file, not the file's name: a renamed High Contrast
        // would be held to 4.5 only.
        const double least = style.Name == QLatin1String("High Contrast") ? 7.0 : 4.5;
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},
            {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase},
            {QPalette::PlaceholderText, QPalette::Base},
            {QPalette::Link, QPalette::Base},
            {QPalette::BrightText, QPalette::Window}};
        // Failures are collected rather than checked one by one, so a single run names every weak
        // pair of the style.
        QStringList failures;
        const auto name = [](QPalette::ColorRole r) {
            return QString::fromLatin1(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(r));
        };
        for (const auto &[text, ground] : pairs) {
            const double c =
                ContrastRatio(p.color(QPalette::Active, text), p.color(QPalette::Active, ground));
            if (c < least)
                failures << QStringLiteral("%1 on %2: %3").arg(name(text), name(ground)).arg(c);
        }
        for (const auto &[text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                           {QPalette::Text, QPalette::Base},
                                           {QPalette::ButtonText, QPalette::Button}}) {
            const double on =
                ContrastRatio(p.color(QPalette::Active, text), p.color(QPalette::Active, ground));
            const double off = ContrastRatio(p.color(QPalette::Disabled, text),
                                             p.color(QPalette::Disabled, ground));
            // With 12 enabled, a disabled ratio of 3.5 passes, 2.9 is too faint, and 12 fails
            // because it is not dimmer. The floor of 3.0 holds for High Contrast too.
            if (!(off < on) || off < 3.0)
                failures << QStringLiteral("disabled %1 on %2: %3 (enabled %4)")
                                .arg(name(text), name(ground))
                                .arg(off)
                                .arg(on);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // In every style a check box and a radio button show their state by a mark, not by a
    // colour alone: checked, the indicator holds a mark that stands out from its own ground.
    void checkMarksAreMarks_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("radio");
        for (const char *s : {"Windows", "Graphite Dark", "High Contrast", "Paper Light"})
            for (const bool radio : {false, true})
                QTest::addRow("%s %s", s, radio ? "radio" : "check")
                    << QString::fromLatin1(s) << radio;
    }
    void checkMarksAreMarks()
    {
        QFETCH(QString, style);
        QFETCH(bool, radio);
        TVisualStyles styles(QStringLiteral(KELVARN_SOURCE_DIR "/styles"));
        styles.SetStyle(style);
        // SetStyle ignores an unknown name, so without this check a misspelt row would test the
        // style that was active before.
        QCOMPARE(styles.ActiveStyle().Name, style);
        // Builds a fresh button in the current style, draws it without showing it, and cuts out
        // the indicator alone, so the label cannot count as a mark.
        const auto indicator = [&](bool checked) {
            std::unique_ptr<QAbstractButton> b;
            if (radio)
                b = std::make_unique<QRadioButton>(QStringLiteral("Option"));
            else
                b = std::make_unique<QCheckBox>(QStringLiteral("Option"));
            // Radio buttons are auto-exclusive by default; with that off, setChecked alone decides
            // the state.
            b->setAutoExclusive(false);
            b->setChecked(checked);
            // The button is never shown, so it is polished by hand before its size is asked for.
            b->ensurePolished();
            b->resize(b->sizeHint());
            QStyleOptionButton opt;
            // Takes over the button's rectangle, from which the style works out the indicator's
            // place, so it must come after the resize.
            opt.initFrom(b.get());
            const QRect r = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                             : QStyle::SE_CheckBoxIndicator,
                                                       &opt, b.get());
            return b->grab().toImage().copy(r);
        };
        const QImage on = indicator(true);
        const QImage off = indicator(false);
        QVERIFY(!on.isNull() && on.size() == off.size());
        // The inner half of the indicator: a mark there is lighter or darker than the ground
        // around it in the same image.
        const QRect inner(on.width() / 4, on.height() / 4, on.width() / 2, on.height() / 2);
        // 1 is the ratio of a colour to itself, the lowest there is.
        double markContrast = 1;
        // For a 16 x 16 indicator the inner part starts at (4, 4) and is 8 wide, so it ends at 11.
        // QRect's bottom() and right() are that last pixel, hence the <= in the loops.
        const QColor ground = on.pixelColor(inner.topLeft());
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                markContrast = std::max(markContrast, ContrastRatio(on.pixelColor(x, y), ground));
        QVERIFY2(markContrast >= 3.0, qPrintable(QString::number(markContrast)));
        // A pattern drawn in both states would pass the contrast check, so the two images must
        // differ as well.
        QVERIFY(on != off);
        styles.SetStyle(QStringLiteral("Windows"));
    }
};

// QTEST_MAIN creates the QApplication that the palettes, icons and widgets need. The moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestVisualStyles)
#include "tst_visualstyles.moc"
