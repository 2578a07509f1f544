/*
 * Checks how INI text is read, edited, encoded and saved. Qt Test runs each private slot, and a
 * slot with a twin named with _data runs once per row of that twin. Most tests fill an IniFile in
 * memory, call its readers or writers, then compare single values or the whole output of
 * toBytes(); others go through files in a temporary directory. The byte comparisons fix the output
 * form: a UTF-8 mark first, CR LF after each line, and unedited lines kept as they were.
 */
#include "common/IniFile.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// toBytes() puts the mark in front even when the loaded text had none, so expected output is built
// with this prefix while the inputs go without it.
QByteArray withMark(const QByteArray &utf8)
{
    return QByteArray("\xEF\xBB\xBF") + utf8;
}

// The bytes are loaded without a mark. The text ends at its first zero byte, so this suits only
// input without embedded zeros.
IniFile fromText(const char *text)
{
    IniFile ini;
    ini.loadFromBytes(QByteArray(text));
    return ini;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseInteger_data();
    void parseInteger();
    void reading();
    void readIntegerAndBool_data();
    void readIntegerAndBool();
    void sectionsAndKeys();
    void writeKeepsOtherLines();
    void writePlacement_data();
    void writePlacement();
    void deleteKey();
    void roundTripNonAscii();
    void utf16WithMark();
    void legacyAnsiFile();
    void loadMissingAndSaveFailure();
    void readOneSection_data();
    void readOneSection();
};

void TestIniFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "42" << true << 42;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("0x") << "0x1F" << true << 31;
    QTest::newRow("0X") << "0XfF" << true << 255;
    QTest::newRow("dollar") << "$10" << true << 16;
    // Eight hex digits fill 32 bits, and the pattern is taken as a signed number: FFFFFFFF gives
    // -1. The next row has a ninth digit and is refused, not cut.
    QTest::newRow("32-bit hex wraps") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex too long") << "$100000000" << false << 0;
    QTest::newRow("prefix only") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "0x1G" << false << 0;
    QTest::newRow("signed hex") << "0x-1" << false << 0;
    // Decimal does not wrap as hex does: 3000000000 is above 2147483647 and is refused.
    QTest::newRow("decimal overflow") << "3000000000" << false << 0;
    QTest::newRow("text") << "yes" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("float") << "1.5" << false << 0;
}

void TestIniFile::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> parsed = IniFile::parseInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    // An empty optional must not be dereferenced, so the 0 in the invalid rows is never compared.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestIniFile::reading()
{
    const IniFile ini = fromText("orphan=1\r\n"
                                 "[MAIN]\r\n"
                                 "; comment=1\r\n"
                                 "  OutDir  =  /music/out dir  \r\n"
                                 "Mask=%n=%t\r\n"
                                 "Empty=\r\n"
                                 "no equals sign\r\n"
                                 "=nokey\r\n"
                                 "OutDir=second\r\n"
                                 "[  Other  ]\r\n"
                                 "Key=x\r\n"
                                 "[Données]\r\n"
                                 "Clé=é\r\n"
                                 "\u212Aelvin=sign\r\n" // KELVIN SIGN folds to "k"
                                 "[main]\r\n"
                                 "OutDir=third\r\n"
                                 "Late=1\r\n");
    // OutDir occurs three times; the first one wins over "second" and "third". Blanks around key
    // and value are dropped, but the one inside the path stays.
    QCOMPARE(ini.readString("main", "outdir", "def"), QStringLiteral("/music/out dir"));
    QCOMPARE(ini.readString("MAIN", "Mask", "def"), QStringLiteral("%n=%t"));
    // A key that is present with nothing after the equals sign gives an empty string. The default
    // is for absent keys, such as Missing below.
    QCOMPARE(ini.readString("MAIN", "Empty", "def"), QString(""));
    QCOMPARE(ini.readString("MAIN", "; comment", "def"), QStringLiteral("def"));
    QCOMPARE(ini.readString("MAIN", "Missing", "def"), QStringLiteral("def"));
    QCOMPARE(ini.readString("other", "KEY", "def"), QStringLiteral("x"));
    QCOMPARE(ini.readString(QString::fromUtf8("DONNÉES"), QString::fromUtf8("CLÉ"), "def"),
             QString::fromUtf8("é"));
    // Names are compared by Unicode case folding. A comparison that folds only ASCII letters would
    // miss this key, and the accented section name too.
    QCOMPARE(ini.readString(QString::fromUtf8("données"), "KELVIN", "def"), QStringLiteral("sign"));
    // Only the first section of a name is read.
    QVERIFY(!ini.valueExists("MAIN", "Late"));
    QCOMPARE(ini.readString("Nowhere", "Key", "def"), QStringLiteral("def"));
    // A key before any section header belongs to no section.
    QCOMPARE(ini.readString("", "orphan", "def"), QStringLiteral("def"));
    // readString gives the default for a missing key, and valueExists confirms that even an empty
    // section name does not reach the orphan line.
    QVERIFY(!ini.valueExists("", "orphan"));
}

void TestIniFile::readIntegerAndBool_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    // Defaults used below: integer 99, Boolean true.
    QTest::newRow("one") << "1" << 1 << true;
    QTest::newRow("zero") << "0" << 0 << false;
    // Any number but 0 reads as true, negative ones included.
    QTest::newRow("other number is true") << "-3" << -3 << true;
    QTest::newRow("hex zero") << "$0" << 0 << false;
    // The word is no number, so both readers fall back to the defaults passed by the test: 99 and
    // true.
    QTest::newRow("text gives default") << "true" << 99 << true;
    QTest::newRow("empty gives default") << "" << 99 << true;
}

void TestIniFile::readIntegerAndBool()
{
    QFETCH(QString, value);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    IniFile ini;
    // The value is stored under "S" and "k" but read back as "s" and "K", so each row also depends
    // on matching without regard to case.
    ini.writeString("S", "k", value);
    QCOMPARE(ini.readInteger("s", "K", 99), integer);
    QCOMPARE(ini.readBool("s", "K", true), boolean);
    QCOMPARE(ini.readInteger("s", "missing", 99), 99);
    QCOMPARE(ini.readBool("s", "missing", false), false);
}

void TestIniFile::sectionsAndKeys()
{
    const IniFile ini = fromText("[A]\nx=1\ny=2\nX=3\n[b]\n[a]\nz=4\n");
    // "[a]" repeats "[A]" in another case, so the name is listed once, in its first spelling and
    // in file order.
    QCOMPARE(ini.sections(), (QStringList{"A", "b"}));
    // X repeats x, and z stands under the second section of that name, so neither is listed.
    QCOMPARE(ini.keys("a"), (QStringList{"x", "y"}));
    QVERIFY(ini.sectionExists("B"));
    QVERIFY(!ini.sectionExists("c"));
    QVERIFY(ini.valueExists("A", "Y"));
    QCOMPARE(ini.readInteger("a", "x", 0), 1);
}

void TestIniFile::writeKeepsOtherLines()
{
    IniFile ini = fromText("; settings\n[MAIN]\nUnknown = kept  \n; note\nLeft=5\ngarbage line\n"
                           "\n[PROGRESS]\nWidth=600\n");
    // Only the value changes: the line keeps the file's spelling "Left", not the caller's "LEFT".
    ini.writeInteger("main", "LEFT", 10);
    // PROGRESS exists but lacks this key, so a line is added there. True is stored as 1.
    ini.writeBool("Progress", "CloseAfterConversion", true);
    // A section that does not exist yet is appended at the end of the file.
    ini.writeString("NEW", "Name", "v");
    QCOMPARE(ini.toBytes(), withMark("; settings\r\n[MAIN]\r\nUnknown = kept  \r\n; note\r\n"
                                     "Left=10\r\ngarbage line\r\n\r\n[PROGRESS]\r\nWidth=600\r\n"
                                     "CloseAfterConversion=1\r\n[NEW]\r\nName=v\r\n"));
}

void TestIniFile::writePlacement_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The new key goes straight after the last key line, ahead of the comment and the blank lines
    // that follow it.
    QTest::newRow("after last key, before blank lines")
        << QByteArray("[S]\na=1\n; c\n\n\n[T]\n")
        << withMark("[S]\r\na=1\r\nk=v\r\n; c\r\n\r\n\r\n[T]\r\n");
    // With no key to follow, the new line goes after the last line that is not blank, so the gap
    // before [T] remains.
    QTest::newRow("section without keys")
        << QByteArray("[S]\n; only a comment\n\n[T]\n")
        << withMark("[S]\r\n; only a comment\r\nk=v\r\n\r\n[T]\r\n");
    // The first match is rewritten without blanks around the equals sign and keeps its spelling K.
    // The later duplicate stays; readers take the first one.
    QTest::newRow("updates first of duplicates")
        << QByteArray("[S]\nK = old\nk=older\n") << withMark("[S]\r\nK=v\r\nk=older\r\n");
    QTest::newRow("empty file") << QByteArray() << withMark("[s]\r\nk=v\r\n");
    QTest::newRow("orphan key does not count")
        << QByteArray("k=orphan\n") << withMark("k=orphan\r\n[s]\r\nk=v\r\n");
}

void TestIniFile::writePlacement()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniFile ini;
    ini.loadFromBytes(before);
    ini.writeString("s", "k", "v");
    QCOMPARE(ini.toBytes(), after);
}

void TestIniFile::deleteKey()
{
    IniFile ini = fromText("[S]\na=1\nA=2\nb=3\n");
    // Both a=1 and A=2 must go. If only the first were removed, the second would become the value
    // that readers find.
    ini.deleteKey("s", "a");
    // Deleting from a section that does not exist changes nothing; b=3 in [S] survives.
    ini.deleteKey("missing", "b");
    QVERIFY(!ini.valueExists("S", "a"));
    QCOMPARE(ini.toBytes(), withMark("[S]\r\nb=3\r\n"));
}

void TestIniFile::roundTripNonAscii()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QString::fromUtf8("Настройки 設定.ini"));
    const QString value = QString::fromUtf8("/home/zoë/Музыка/音楽 🎵/Beyoncé");
    IniFile ini(file);
    ini.writeString("MAIN", "OutDir", value);
    ini.writeString("MAIN", "LanguageIni", QString::fromUtf8("日本語.ini"));
    ini.writeInteger("MAIN", "Left", -1000);
    QVERIFY(ini.save());
    // The raw file is checked here, because reading it back through IniFile would not show whether
    // the mark was written.
    QVERIFY(TestSupport::readAll(file).startsWith("\xEF\xBB\xBF[MAIN]\r\n"));

    const IniFile back(file);
    QCOMPARE(back.readString("main", "outdir", ""), value);
    QCOMPARE(back.readString("main", "languageini", ""), QString::fromUtf8("日本語.ini"));
    QCOMPARE(back.readInteger("MAIN", "Left", 0), -1000);
    QCOMPARE(back.toBytes(), ini.toBytes());
}

void TestIniFile::utf16WithMark()
{
    const QString text = QString::fromUtf8("[Language]\r\nName=Español ✓\r\n");
    QByteArray bytes("\xFF\xFE");
    // Each UTF-16 unit is two bytes, hence the doubled size. The units are in the machine's own
    // byte order, which agrees with the FF FE mark on a little-endian machine.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    IniFile ini;
    ini.loadFromBytes(bytes);
    QCOMPARE(ini.readString("language", "name", ""), QString::fromUtf8("Español ✓"));
}

void TestIniFile::legacyAnsiFile()
{
    // A file written by hand in a Windows code page, without a mark.
    IniFile ini;
    // E9 followed by a blank is not valid UTF-8, so the text has to be read by a Windows code
    // page, where E9 is é.
    ini.loadFromBytes(QByteArray("[MAIN]\r\nStyleName=Caf\xE9 Noir\r\n"));
    QCOMPARE(ini.readString("MAIN", "StyleName", ""), QString::fromUtf8("Café Noir"));
}

void TestIniFile::loadMissingAndSaveFailure()
{
    QTemporaryDir tmp;
    IniFile ini;
    ini.loadFromBytes("[S]\nk=1\n");
    // A failed load still drops the old content and takes over the new file name.
    QVERIFY(!ini.load(tmp.filePath("missing.ini")));
    QVERIFY(!ini.sectionExists("S"));
    QCOMPARE(ini.fileName(), tmp.filePath("missing.ini"));

    ini.writeString("S", "k", "v");
    QVERIFY(!ini.saveAs(tmp.filePath("no/such/dir.ini")));
    QVERIFY(!IniFile().save());
    // The failed saveAs must not have changed the file name: save() still writes to missing.ini.
    QVERIFY(ini.save());
    QVERIFY(QFile::exists(tmp.filePath("missing.ini")));
}

// Supplies main() with a QCoreApplication, so no display is needed. The slots defined after it
// still run, since the class declares them.
QTEST_GUILESS_MAIN(TestIniFile)

void TestIniFile::readOneSection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name"); // of the language
    QTest::newRow("CRLF") << QByteArray("[INFO]\r\nLangName_InEnglish = German \r\n[MAIN]\r\n")
                          << "German";
    QTest::newRow("LF, after other sections")
        << QByteArray("; x\n[MAIN]\nLangName_InEnglish=No\n[info]\nLangName_InEnglish=Polish\n")
        << "Polish";
    QTest::newRow("CR only") << QByteArray("[INFO]\rlangname_inenglish=Spanish\r[MAIN]\r")
                             << "Spanish";
    // The first [INFO] has the key only in a comment, and the later [INFO] is ignored, so nothing
    // is found.
    QTest::newRow("first section of the name counts")
        << QByteArray("[INFO]\r\n;LangName_InEnglish=Comment\r\n[MAIN]\r\nA=1\r\n[INFO]\r\n"
                      "LangName_InEnglish=Late\r\n")
        << "";
    QTest::newRow("no final line break")
        << QByteArray("[INFO]\r\nLangName_InEnglish=Japanese") << "Japanese";
}

void TestIniFile::readOneSection()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QTemporaryDir tmp;
    const QString file = tmp.filePath("lang.ini");
    TestSupport::writeAll(file, text);
    // The keys of the returned hash are in lower case whatever the file's spelling. For an absent
    // key QHash::value gives an empty string, which is what the row without a name expects.
    const QHash<QString, QString> info = ReadIniSection(file, QStringLiteral("Info"));
    QCOMPARE(info.value(QStringLiteral("langname_inenglish")), name);
}

#include "tst_inifile.moc"
