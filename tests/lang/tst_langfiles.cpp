// The language files we ship, against the string table; the language list and the choice of
// a language from the locale.
#include "TestSupport.h"

#include "common/IniFile.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build has to define the macro as a quoted string, since QStringLiteral accepts only a
// literal.
const QString LangDir = QStringLiteral(KELVARN_LANG_DIR);

// Returns bare file names sorted by name, without the directory. A directory that does not exist
// gives an empty list, not an error.
QStringList languageFiles()
{
    return QDir(LangDir).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

int placeholders(const QString &text)
{
    return int(text.count(QStringLiteral("%s")));
}

// Lists each \n, \t and \" written as two characters, in order of appearance. "a\nb\"c" gives \n
// and then \", so comparing two lists checks number and order together.
QStringList escapes(const QString &text)
{
    QStringList found;
    static const QRegularExpression re(QStringLiteral("\\\\[nt\"]"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

} // namespace

class TestLangFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void englishFileIsTheBuiltInTable()
    {
        TAppStrings loaded;
        // Overwrites the built-in English first. Otherwise a key missing from English.ini would
        // keep its default and the comparison would pass unnoticed.
        for (const TAppStrings::StringField &f : TAppStrings::fields())
            f.of(loaded) = QStringLiteral("<unset>");
        QVERIFY(loaded.LoadFromFile(LangDir + QStringLiteral("/English.ini")));
        const TAppStrings english;
        // The message names the entry and shows the loaded text; "<unset>" there means the file
        // lacks that key.
        for (const TAppStrings::StringField &f : TAppStrings::fields())
            QVERIFY2(f.of(loaded) == f.of(english),
                     qPrintable(f.section + QLatin1Char('/') + f.key + QStringLiteral(": ") +
                                f.of(loaded)));
        QCOMPARE(loaded.LanguageName, QStringLiteral("English"));
    }

    void shippedFiles_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : languageFiles())
            QTest::newRow(qPrintable(f)) << f;
        // A wrong directory would produce no rows at all, and this keeps that from passing as
        // success.
        QVERIFY(languageFiles().size() >= 6);
    }

    // Reads through IniFile and not TAppStrings, because the latter would cover a missing key with
    // its English text.
    void shippedFiles()
    {
        QFETCH(QString, file);
        IniFile ini;
        QVERIFY(ini.load(LangDir + QLatin1Char('/') + file));
        QVERIFY(
            !ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString())
                 .isEmpty());
        QVERIFY(
            !ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString())
                 .isEmpty());
        // Every key of the table, with the English text's placeholders and escapes.
        QSet<QString> known;
        for (const TAppStrings::StringField &f : TAppStrings::fields()) {
            known.insert(f.section.toLower() + QLatin1Char('/') + f.key.toLower());
            // The default begins with a control character, so it is not mistaken for a real
            // translation. That separates an absent key from an empty one, which is tested next.
            const QString text = ini.readString(f.section, f.key, QStringLiteral("\x01missing"));
            QVERIFY2(text != QLatin1String("\x01missing"),
                     qPrintable(f.section + QLatin1Char('/') + f.key));
            QVERIFY2(!text.isEmpty(), qPrintable(f.section + QLatin1Char('/') + f.key));
            // The number of %s must equal that of the English text: a text with two of them needs
            // a translation with exactly two.
            QVERIFY2(placeholders(text) == placeholders(f.english),
                     qPrintable(f.key + QStringLiteral(": ") + text));
            QVERIFY2(escapes(text) == escapes(f.english),
                     qPrintable(f.key + QStringLiteral(": ") + text));
        }
        // No key the table does not know (INFO aside).
        for (const QString &section : ini.sections()) {
            // INFO describes the language itself and has no entries in the table, so its keys
            // would all be reported as unknown.
            if (section.compare(QLatin1String("INFO"), Qt::CaseInsensitive) == 0)
                continue;
            for (const QString &key : ini.keys(section))
                QVERIFY2(known.contains(section.toLower() + QLatin1Char('/') + key.toLower()),
                         qPrintable(file + QStringLiteral(": [") + section + QStringLiteral("] ") +
                                    key));
        }
    }

    void theListShowsFilesWithADisplayName()
    {
        QTemporaryDir dir;
        TestSupport::writeAll(dir.filePath(QStringLiteral("German.ini")),
                              "[INFO]\r\nLangName_InEnglish=German\r\nLangName_Native=Deutsch\r\n");
        TestSupport::writeAll(dir.filePath(QStringLiteral("Nameless.ini")), "[MAIN]\r\nDone=x\r\n");
        TestSupport::writeAll(dir.filePath(QStringLiteral("Other.ini")),
                              "[INFO]\r\nLangName_InEnglish=  german \r\n");
        TLangIniList list;
        list.AddIniFilesFromDir(dir.path(), QStringLiteral(".ini"));
        // Nameless.ini has no LangName_InEnglish and is left out, so three files give two items.
        QCOMPARE(list.Count(), 2);
        // Display names compare trimmed and without case; the first in list order wins.
        QCOMPARE(list.GetItemByDisplayName(QStringLiteral(" GERMAN"))->FileName,
                 list.Items(0).FileName);
        // Looking up by file name ignores case too. The display name comes back trimmed but with
        // its case kept: "  german " becomes "german".
        QCOMPARE(list.GetItemByShortFileName(QStringLiteral("other.ini"))->DisplayName,
                 QStringLiteral("german"));
        QCOMPARE(list.GetItemByShortFileName(QStringLiteral("German.ini"))->LangName_Native,
                 QStringLiteral("Deutsch"));
        // An unknown name gives a null pointer, so callers have to test the result before using
        // it.
        QVERIFY(!list.GetItemByDisplayName(QStringLiteral("French")));
        TLangIniList none;
        none.AddIniFilesFromDir(dir.filePath(QStringLiteral("missing")), QStringLiteral("ini"));
        QCOMPARE(none.Count(), 0);
    }

    void languageFromTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("file");
        // The country plays no part here: German as used in Austria still selects German.ini.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Austria) << "German.ini";
        QTest::newRow("Russian") << QLocale(QLocale::Russian) << "Russian.ini";
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese) << "Japanese.ini";
        // European Portuguese gets the Brazilian file, as a related variant is preferred to
        // falling back to English.
        QTest::newRow("Portuguese")
            << QLocale(QLocale::Portuguese, QLocale::Portugal) << "Portuguese_BR.ini";
        QTest::newRow("Chinese") << QLocale(QLocale::Chinese) << "Chinese_Simplified.ini";
        QTest::newRow("English") << QLocale(QLocale::English) << "English.ini";
        // A language without a file ends at English.ini, so the function still names a file to
        // load.
        QTest::newRow("no file of its own") << QLocale(QLocale::Swahili) << "English.ini";
    }

    void languageFromTheLocale()
    {
        QFETCH(QLocale, locale);
        QTEST(LanguageFileForLocale(locale), "file");
    }
};

QTEST_GUILESS_MAIN(TestLangFiles)
#include "tst_langfiles.moc"
