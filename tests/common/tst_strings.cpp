/*
 * Checks the text helpers for trimming, padding, number parsing, splitting, message templates,
 * file names and sizes. Nearly all tests are tables: a function ending in _data lists named rows,
 * and the slot of the same name fetches one row, calls the helper and compares the result. The
 * helpers are plain functions, so the tests share no state and can run in any order. Rows that
 * contain a decimal separator of the locale are rewritten by withSeparator before use.
 */
#include "common/QX_Strings.h"

#include <QTest>

class TestStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trim_data();
    void trim();
    void padLeft_data();
    void padLeft();
    void groupDigits_data();
    void groupDigits();
    void integerText_data();
    void integerText();
    void floatText_data();
    void floatText();
    void textToFloatDef_data();
    void textToFloatDef();
    void splitText_data();
    void splitText();
    void splitTextWithoutList();
    void expandMessage_data();
    void expandMessage();
    void sanitizeFileName_data();
    void sanitizeFileName();
    void sizeToText_data();
    void sizeToText();
};

void TestStrings::trim_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // Control characters such as 0x01 count as blanks, not just space and tab. The blank between a
    // and b is inside the text and stays.
    QTest::newRow("controls") << QString("\t\x01 a b\r\n") << "a b" << QString("a b\r\n")
                              << QString("\t\x01 a b");
    QTest::newRow("only blanks") << " \t "
                                 << ""
                                 << ""
                                 << "";
    // Qt's own trimmed() would remove U+00A0, as QChar::isSpace accepts it. The helpers leave it,
    // so they cannot simply be replaced by trimmed().
    const QString nbsp = QString(QChar(0xA0));
    QTest::newRow("no-break space is not a blank")
        << nbsp + "x " << nbsp + "x" << nbsp + "x " << nbsp + "x";
}

void TestStrings::trim()
{
    QFETCH(QString, input);
    QFETCH(QString, both);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(TrimBlanks(input), both);
    // The call with a QStringView must give the same result as the one with a QString.
    QCOMPARE(TrimBlanks(QStringView(input)), both);
    QCOMPARE(TrimLeftBlanks(input), left);
    QCOMPARE(TrimRightBlanks(input), right);
}

void TestStrings::padLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("filled") << "7" << 2 << "07";
    // The width is a minimum: "123" is longer than 2 and comes back whole.
    QTest::newRow("longer is never cut") << "123" << 2 << "123";
    QTest::newRow("exact width") << "12" << 2 << "12";
    QTest::newRow("empty") << "" << 3 << "000";
    // A width below the text length, even a negative one, adds nothing.
    QTest::newRow("negative width") << "5" << -1 << "5";
}

void TestStrings::padLeft()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadLeft(text, width, QLatin1Char('0')), expected);
}

void TestStrings::groupDigits_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << " "
                       << "0";
    QTest::newRow("12") << qint64(12) << " "
                        << "12";
    QTest::newRow("1234") << qint64(1234) << " "
                          << "1 234";
    // A separator goes in front of each group of three counted from the right, so six digits first
    // give " 123 456". Trimming then removes the leading blank.
    QTest::newRow("123456 leading blank trimmed") << qint64(123456) << " "
                                                  << "123 456";
    QTest::newRow("1234567") << qint64(1234567) << " "
                             << "1 234 567";
    // The largest value has 19 digits, one digit and six full groups, so the first group needs no
    // separator before it.
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << " "
                               << "9 223 372 036 854 775 807";
    // Only blanks are trimmed: another separator in front of the first digit stays.
    QTest::newRow("dot separator, length 6") << qint64(123456) << "."
                                             << ".123.456";
}

void TestStrings::groupDigits()
{
    QFETCH(qint64, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // The separator column is a string but only its first character is passed, so a row must not
    // leave it empty.
    QCOMPARE(GroupDigits(value, separator.at(0)), expected);
}

void TestStrings::integerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    // Blanks are accepted in front of the number only; the row with a trailing blank is refused.
    QTest::newRow("leading blanks") << "  \t7" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-12" << true << -12;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // The literal is written as long long because 2147483648 does not fit in an int before the
    // minus sign is applied. The result, the lowest int, does fit.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    // One past the largest int. The next rows go one below the lowest, and to 23 digits, which is
    // too long even for 64 bits.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("negative overflow") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("trailing blank") << "7 " << false << 0;
    QTest::newRow("trailing letter") << "7a" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    // U+0661 is a decimal digit in Unicode, so a check by QChar::isDigit would accept it. Only 0
    // to 9 count here.
    QTest::newRow("arabic-indic digits") << QString(QChar(0x0661)) << false << 0;
}

void TestStrings::integerText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // The check and the parser must agree on each row: whatever IsIntegerText accepts,
    // ParseIntegerText must return as a value.
    QCOMPARE(IsIntegerText(text), valid);
    const std::optional<int> parsed = ParseIntegerText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

// Rows use "@" for the locale's decimal separator so that they hold under any locale.
static QString withSeparator(QString text)
{
    // Replaces each "@", so "1@5" becomes "1.5" or "1,5", and "1@2@3" gets two separators under
    // any locale.
    return text.replace(QLatin1Char('@'), LocaleDecimalSeparator());
}

void TestStrings::floatText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "3" << true << 3.0;
    QTest::newRow("decimal") << "1@5" << true << 1.5;
    QTest::newRow("negative") << "-0@25" << true << -0.25;
    // Unlike the integer parser, this one also accepts blanks after the number.
    QTest::newRow("blanks around") << " 2@5 " << true << 2.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two separators") << "1@2@3" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TestStrings::floatText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    text = withSeparator(text);
    QCOMPARE(IsFloatText(text), valid);
    // ParseFloatText is called only for valid rows, because its result is dereferenced at once.
    // The invalid rows rest on IsFloatText alone.
    if (valid)
        QCOMPARE(*ParseFloatText(text), value);
}

void TestStrings::textToFloatDef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("point") << "1.5" << 1.5;
    // Point and comma both work as the decimal mark here, whatever the locale, so the row needs no
    // "@".
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("locale separator") << withSeparator("2@75") << 2.75;
    // A comma is not skipped as a group separator: with the point it makes two decimal marks, and
    // the default comes back.
    QTest::newRow("grouped number fails") << "1,234.5" << -1.0;
    QTest::newRow("two points fail") << "1.2.3" << -1.0;
    QTest::newRow("garbage") << "x" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("negative") << "-0,5" << -0.5;
}

void TestStrings::textToFloatDef()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The default -1.0 is not the value of any valid row, so a failed parse cannot be mistaken for
    // a parsed number.
    QCOMPARE(TextToFloatDef(text, -1.0), expected);
}

void TestStrings::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("expected");
    // Parts are trimmed, so " b" becomes "b", and two delimiters in a row give an empty part
    // between them.
    QTest::newRow("empty part kept") << "a, b,,c"
                                     << "," << QStringList{"a", "b", "", "c"};
    // An empty remainder after the last delimiter adds no part, unlike an empty part in the
    // middle.
    QTest::newRow("trailing delimiter") << "a,b,"
                                        << "," << QStringList{"a", "b"};
    // Text without the delimiter is added as it is, blanks included. In the next row a delimiter
    // was found, so the remainder is trimmed.
    QTest::newRow("no delimiter: untrimmed") << " a "
                                             << "," << QStringList{" a "};
    QTest::newRow("remainder trimmed") << "a;  b  "
                                       << ";" << QStringList{"a", "b"};
    QTest::newRow("long delimiter") << "x||y||z"
                                    << "||" << QStringList{"x", "y", "z"};
    QTest::newRow("empty text") << ""
                                << "," << QStringList{};
    // An empty delimiter splits nothing: the whole text becomes the single part.
    QTest::newRow("empty delimiter") << "a,b"
                                     << "" << QStringList{"a,b"};
}

void TestStrings::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, expected);
    // The list starts with one entry to show that SplitText appends and does not clear what is
    // there.
    QStringList list{"kept"};
    SplitText(text, &list, delimiter);
    QCOMPARE(list, QStringList{"kept"} + expected);
}

void TestStrings::splitTextWithoutList()
{
    // A null list is allowed. There is nothing to compare; the test passes if the call returns.
    SplitText(QStringLiteral("a,b"), nullptr, QStringLiteral(","));
}

void TestStrings::expandMessage_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("a2");
    QTest::addColumn<QString>("expected");
    // The doubled backslash in the source is one backslash followed by n in the template.
    // ExpandMessage turns that pair into CR LF.
    QTest::newRow("line break and one argument") << "Cannot open\\nfile %s."
                                                 << "x"
                                                 << ""
                                                 << "Cannot open\r\nfile x.";
    QTest::newRow("tab") << "a\\tb"
                         << ""
                         << ""
                         << "a\tb";
    QTest::newRow("two arguments in order") << "%s of %s"
                                            << "1"
                                            << "5"
                                            << "1 of 5";
    // Two arguments fill the first two placeholders, and a third one stays in the text as it is.
    QTest::newRow("third placeholder kept") << "%s %s %s"
                                            << "a"
                                            << "b"
                                            << "a b %s";
    // An empty argument is still an argument: it replaces the placeholder with nothing, so "[%s]"
    // gives "[]".
    QTest::newRow("empty argument removes placeholder") << "[%s]"
                                                        << ""
                                                        << ""
                                                        << "[]";
    QTest::newRow("no placeholder") << "plain"
                                    << "a"
                                    << "b"
                                    << "plain";
    // The second argument goes into the template, never into the first argument's text.
    QTest::newRow("placeholder inside first argument") << "File %s: %s"
                                                       << "100%s.flac"
                                                       << "failed"
                                                       << "File 100%s.flac: failed";
    // Here the template holds one backslash before x. That is no known escape, so both characters
    // stay.
    QTest::newRow("backslash before other letter stays") << "C:\\x"
                                                         << ""
                                                         << ""
                                                         << "C:\\x";
}

void TestStrings::expandMessage()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, a1);
    QFETCH(QString, a2);
    QFETCH(QString, expected);
    QCOMPARE(ExpandMessage(tmpl, a1, a2), expected);
}

void TestStrings::sanitizeFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each forbidden character is replaced one for one, so slash and colon both give "_" and the
    // blank after the colon stays.
    QTest::newRow("AC/DC") << "AC/DC: Live"
                           << "AC_DC_ Live";
    QTest::newRow("all seven") << "?*:/\\<>"
                               << "_______";
    // A double quote gets a single quote and not the general replacement.
    QTest::newRow("double quote to single") << "say \"hi\""
                                            << "say 'hi'";
    QTest::newRow("vertical bar kept") << "a|b"
                                       << "a|b";
    QTest::newRow("unicode kept") << QString::fromUtf8("Мир・音楽")
                                  << QString::fromUtf8("Мир・音楽");
}

void TestStrings::sanitizeFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SanitizeFileName(text), expected);
    // The replacement can be given and may be longer than one character: "?" becomes "--". This
    // line does not depend on the row.
    QCOMPARE(SanitizeFileName(QStringLiteral("a?b"), QStringLiteral("--")), QStringLiteral("a--b"));
}

void TestStrings::sizeToText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << " 0 bytes";
    // A single digit gets one blank in front, while 512 and 1023 get none.
    QTest::newRow("5") << qint64(5) << " 5 bytes";
    QTest::newRow("512") << qint64(512) << "512 bytes";
    QTest::newRow("1023") << qint64(1023) << "1023 bytes";
    QTest::newRow("1024") << qint64(1024) << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    // 1029 / 1024 = 1.0048828125 and 1157 / 1024 = 1.1298828125: exact decimals.
    QTest::newRow("rounds down") << qint64(1029) << "1.00 KB";
    // 1.1298828125 is nearer to 1.13 than to 1.12. The row above has 1.0048828125, which is nearer
    // to 1.00.
    QTest::newRow("rounds up") << qint64(1157) << "1.13 KB";
    // 1.125 KB is an exact tie: half away from zero.
    QTest::newRow("tie rounds up") << qint64(1152) << "1.13 KB";
    // The unit is picked from the byte count before rounding. 1048575 / 1024 is about 1023.999,
    // which rounds to 1024.00 but keeps KB.
    QTest::newRow("just under MB") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("1 MB") << qint64(1048576) << "1.00 MB";
    QTest::newRow("2.5 MB") << qint64(2621440) << "2.50 MB";
    // The same at the next limit: 1073741823 is one byte short of a GB, so it stays in MB although
    // it rounds to 1024.00.
    QTest::newRow("just under GB") << qint64(1073741823) << "1024.00 MB";
    QTest::newRow("1 GB") << qint64(1073741824) << "1.00 GB";
    // GB is the largest unit: 5497558138880 / 1073741824 = 5120, so the number grows and the unit
    // does not change.
    QTest::newRow("no terabytes") << qint64(5497558138880) << "5120.00 GB";
}

void TestStrings::sizeToText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(SizeToText(bytes), expected);
}

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
