// Start-up over damaged files: a truncated, binary or enormous settings file, profile or
// language file is read without a message and without stopping; what can be read is read,
// everything else keeps its default.
#include "TestSupport.h"

#include "app/AppParams.h"
#include "app/SettingsFile.h"
#include "lang/AppStrings.h"
#include "profiles/ProfileList.h"
#include "profiles/Profiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray randomBytes(int size)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(20240509);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    // One NUL is certain this way, whatever the generator yields; size must be at least 1 for the
    // index to exist.
    bytes[size / 2] = '\0';
    return bytes;
}

// One damaged file around one readable entry `key=value` of `section` (except "binary").
QByteArray damaged(const QString &kind, const QString &section, const QString &key,
                   const QString &value)
{
    const QByteArray head = "[" + section.toUtf8() + "]\r\n";
    const QByteArray entry = key.toUtf8() + "=" + value.toUtf8() + "\r\n";
    if (kind == QLatin1String("truncated"))
        return head + entry + "Anoth"; // cut in the middle of the next key
    // Section, key and value are not used here, so a binary file holds no planned entry and the
    // tests expect defaults.
    if (kind == QLatin1String("binary"))
        return randomBytes(64 * 1024);
    if (kind == QLatin1String("4 MB of lines")) {
        // Junk=1 with its line end is 8 bytes, so 4 MB / 8 = 524288 lines. The entry follows them
        // and is found only if the reader gets through it all.
        QByteArray junk = QByteArray("Junk=1\r\n").repeated(4 * 1024 * 1024 / 8);
        return head + junk + entry;
    }
    // One 5 MB line, then the entry.
    return head + "Junk=" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n" + entry;
}

QString languageSection(const QString &key)
{
    // The first field with this key decides, and an unknown key gives an empty text that the
    // caller checks for.
    for (const auto &f : TAppStrings::fields())
        if (f.key == key)
            return f.section;
    return {};
}
} // namespace

// The tests plant one readable entry in a damaged file, load it and compare the rest with the
// defaults. init runs before each row, so the ban on warnings is renewed for each of them.
class TestBadSettings : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes.
    QTemporaryDir m_tmp;
    int m_no = 0;

    // Not a slot, so QTest does not run it as a test; the three _data slots share its rows.
    void kinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable"); // the entry around the damage can be read
        QTest::newRow("truncated") << "truncated" << true;
        QTest::newRow("binary") << "binary" << false;
        QTest::newRow("4 MB of lines") << "4 MB of lines" << true;
        QTest::newRow("one 5 MB line") << "one 5 MB line" << true;
    }

    QString freshDir()
    {
        // The counter rises before use, so each call gets its own directory (1, 2, ...) and no row
        // sees the files of another.
        const QString dir = m_tmp.filePath(QString::number(++m_no));
        QDir().mkpath(dir);
        return dir;
    }

private Q_SLOTS:
    // A failure here keeps the tests from running without a directory.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    // Nothing read from these files may produce a message, not even a log line.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void settingsFile_data() { kinds(); }
    void settingsFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        TAppParams params;
        // Must come first, since it sets the IniName that the damaged file is written to.
        InitAppParams(params, freshDir());
        QVERIFY(TestSupport::writeAll(params.IniName,
                                      damaged(kind, QStringLiteral("MAIN"), QStringLiteral("Width"),
                                              QStringLiteral("1000"))));
        QVERIFY(CheckIniFile(params)); // no readable Left = 0: still a first run

        TAppStrings strings;
        MainSettings settings;
        const MainSettings defaults;
        // Damage is no error: loading reports success for the binary file too.
        QVERIFY(LoadSettingsFromIni(params, QSize(1920, 1080), strings, settings));
        QCOMPARE(settings.Width, readable ? 1000 : defaults.Width);
        QCOMPARE(settings.Height, defaults.Height);
        QCOMPARE(settings.Left, defaults.Left);
        QCOMPARE(settings.cbOutputExists, defaults.cbOutputExists);
        QCOMPARE(settings.OutDir, defaults.OutDir);
        QCOMPARE(settings.lvColumn, defaults.lvColumn);
        QCOMPARE(settings.lvCueColumn, defaults.lvCueColumn);
        QCOMPARE(settings.StyleName, defaults.StyleName);
        QCOMPARE(settings.LanguageIni, defaults.LanguageIni);
        QCOMPARE(strings.Main.Done, TAppStrings().Main.Done);

        ProgressSettings progress;
        // The same file is read for the progress window, whose width must not take the 1000
        // planted under MAIN.
        QVERIFY(LoadProgressSettingsFromIni(params, progress));
        QCOMPARE(progress.Width, ProgressSettings().Width);
        QCOMPARE(progress.CloseAfterConversion, true);
    }

    void profileFile_data() { kinds(); }
    void profileFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        const QString path = freshDir() + QStringLiteral("/bad.ini");
        QVERIFY(TestSupport::writeAll(path, damaged(kind, QStringLiteral("AUDIO"),
                                                    QStringLiteral("AudioBitrateMode"),
                                                    QStringLiteral("1"))));
        const QString autoText = TAppStrings().Main.Auto;
        EncoderSettings defaults;
        SetDefaultParams(defaults, autoText);
        // Loading starts from the defaults, and comparing the whole structure afterwards rather
        // than the one field lets stray changes elsewhere show as well.
        EncoderSettings settings = defaults;
        QVERIFY(LoadProfile(path, settings, autoText));
        EncoderSettings expected = defaults;
        if (readable)
            expected.BitrateMode = 1;
        QVERIFY(settings == expected);
    }

    void languageFile_data() { kinds(); }
    void languageFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        // Looked up rather than written out, so the file stays right if the text moves to another
        // section.
        const QString section = languageSection(QStringLiteral("Done"));
        QVERIFY(!section.isEmpty());
        const QString path = freshDir() + QStringLiteral("/bad.ini");
        QVERIFY(TestSupport::writeAll(
            path, damaged(kind, section, QStringLiteral("Done"), QStringLiteral("Fertig"))));
        TAppStrings strings;
        const TAppStrings english;
        QVERIFY(strings.LoadFromFile(path));
        QCOMPARE(strings.Main.Done, readable ? QStringLiteral("Fertig") : english.Main.Done);
        // Every other text stays English.
        for (const auto &f : TAppStrings::fields())
            if (f.key != QLatin1String("Done") || f.section != section)
                QVERIFY2(f.of(strings) == f.of(english), qPrintable(f.section + "/" + f.key));
    }

    void profileListOverDamagedFiles()
    {
        const QString dir = freshDir();
        QStringList expected;
        for (const QString &kind :
             {QStringLiteral("truncated"), QStringLiteral("binary"),
              QStringLiteral("4 MB of lines"), QStringLiteral("one 5 MB line")}) {
            const QString name = QString(kind).replace(QLatin1Char(' '), QLatin1Char('_'));
            QVERIFY(TestSupport::writeAll(dir + QLatin1Char('/') + name + QStringLiteral(".ini"),
                                          damaged(kind, QStringLiteral("AUDIO"),
                                                  QStringLiteral("AudioBitrateMode"),
                                                  QStringLiteral("1"))));
            expected << name;
        }
        // The list comes sorted without regard to case: 4_MB_of_lines, binary, one_5_MB_line,
        // truncated. The damaged binary file is listed like the others.
        expected.sort(Qt::CaseInsensitive);
        // __Last.ini is passed but not created, and it must not add an entry to the four.
        const QVector<TProfileInfo> profiles =
            GetProfiles(dir, dir + QStringLiteral("/__Last.ini"));
        QStringList shown;
        for (const TProfileInfo &p : profiles)
            shown << p.DisplayName; // no DisplayName key: the file name without extension
        QCOMPARE(shown, expected);
    }
};

QTEST_GUILESS_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
