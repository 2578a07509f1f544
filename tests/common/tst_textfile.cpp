/*
 * Checks how bytes become text and text becomes bytes: byte order marks, detection of an encoding
 * without a mark, decoding by a named encoding, line splitting and writing. The same sample texts
 * at the top serve several tables, once as raw bytes for decode and detectEncoding and again
 * through files for readText and readTextAs. A mark decides first, then valid UTF-8, and only then
 * do detection and the legacy code pages come in. Two tests read sheets from a corpus directory
 * instead of bytes built in place.
 */
#include "common/TextFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRussianSheet = QString::fromUtf8("PERFORMER \"Сплин\"\r\n"
                                                "TITLE \"Гранатовый альбом\"\r\n"
                                                "FILE \"альбом.flac\" WAVE\r\n"
                                                "  TRACK 01 AUDIO\r\n"
                                                "    TITLE \"Орбит без сахара\"\r\n"
                                                "    INDEX 01 00:00:00\r\n"
                                                "  TRACK 02 AUDIO\r\n"
                                                "    TITLE \"Ещё одна песня\"\r\n"
                                                "    INDEX 01 04:12:30\r\n");

// Shift-JIS bytes of PERFORMER "山田 花子" and TITLE "東京の夜 月光のメロディー".
const QByteArray kShiftJisSheet =
    QByteArray("\x50\x45\x52\x46\x4F\x52\x4D\x45\x52\x20\x22\x8E\x52\x93\x63\x20\x89\xD4\x8E"
               "\x71\x22\r\n") +
    QByteArray("\x54\x49\x54\x4C\x45\x20\x22\x93\x8C\x8B\x9E\x82\xCC\x96\xE9\x20\x8C\x8E\x8C"
               "\xF5\x82\xCC\x83\x81\x83\x8D\x83\x66\x83\x42\x81\x5B\x22\r\n");
const QString kShiftJisText =
    QString::fromUtf8("PERFORMER \"山田 花子\"\r\nTITLE \"東京の夜 月光のメロディー\"\r\n");

// Mixes scripts that no single Windows code page holds. The emoji lies outside the 16-bit range
// and takes two UTF-16 units, so surrogate pairs are covered as well.
const QString kMixed = QString::fromUtf8("Ünïcode 音楽 🎵 Ёж");

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byteOrderMarks_data();
    void byteOrderMarks();
    void withoutMark_data();
    void withoutMark();
    void detectEncoding_data();
    void detectEncoding();
    void decodeWith();
    void splitLines_data();
    void splitLines();
    void readMissingFile();
    void writeAnsiLines();
    void corpusCp1251Sheet();
    void legacyChoice_data();
    void legacyChoice();
    void chosenEncoding_data();
    void chosenEncoding();
    void knownEncodings();
    void lenientUtf8_data();
    void lenientUtf8();
    void corpusGbkSheet();
};

void TestTextFile::byteOrderMarks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // utf16() gives units in the machine's byte order, so these are little-endian bytes on a
    // little-endian machine. size() counts units, not characters, so twice that is the byte count
    // even with the emoji.
    const QByteArray le(reinterpret_cast<const char *>(kMixed.utf16()), kMixed.size() * 2);
    QByteArray be = le;
    // Swapping the two bytes of each unit turns the copy into big-endian order.
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + kMixed.toUtf8() << kMixed;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + le << kMixed;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + be << kMixed;
    // A file with nothing after its mark is an empty text, and the mark itself does not show up in
    // it.
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    // After the mark a second one is content, not another mark.
    QTest::newRow("UTF-8 double mark") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                     "a")
                                       << QString(QChar(0xFEFF)) + "a";
    // A mark for UTF-16 wins even when the bytes would be valid UTF-8.
    QTest::newRow("UTF-16 LE ascii") << QByteArray("\xFF\xFEh\0i\0", 6) << QStringLiteral("hi");
}

void TestTextFile::byteOrderMarks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(TextFile::decode(bytes), expected);
}

void TestTextFile::withoutMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("FILE \"a.flac\" WAVE") << "FILE \"a.flac\" WAVE";
    QTest::newRow("UTF-8") << kMixed.toUtf8() << kMixed;
    // These bytes are not valid UTF-8, so the right text comes out only if the Cyrillic page is
    // detected.
    QTest::newRow("Windows-1251 sheet") << TestSupport::toCp1251(kRussianSheet) << kRussianSheet;
    QTest::newRow("Shift-JIS sheet") << kShiftJisSheet << kShiftJisText;
    // 0xE9 alone is no UTF-8; Western text falls to the Windows Latin page.
    QTest::newRow("Windows-1252 text")
        << QByteArray("TITLE \"Caf\xE9 del Mar \x96 Vol\xFAmen Uno\"\r\n")
        << QString::fromUtf8("TITLE \"Café del Mar – Volúmen Uno\"\r\n");
}

void TestTextFile::withoutMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(TextFile::decode(bytes), expected);

    QTemporaryDir tmp;
    const QString file = tmp.filePath("sheet.cue");
    // The same bytes go through a file as well: readText must give what decode gives.
    QVERIFY(TestSupport::writeAll(file, bytes));
    // Starts as false, so that true afterwards shows that readText set it.
    bool ok = false;
    QCOMPARE(TextFile::readText(file, &ok), expected);
    QVERIFY(ok);
}

void TestTextFile::detectEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoding");
    // Plain ASCII is valid UTF-8 and is reported under that name.
    QTest::newRow("ascii") << QByteArray("abc") << QByteArray("UTF-8");
    QTest::newRow("UTF-8") << kMixed.toUtf8() << QByteArray("UTF-8");
    QTest::newRow("Windows-1251") << TestSupport::toCp1251(kRussianSheet)
                                  << QByteArray("WINDOWS-1251");
    QTest::newRow("Shift-JIS") << kShiftJisSheet << QByteArray("SHIFT_JIS");
    // No legacy page reads Greek: only the detector library names it.
    QTest::newRow("ISO-8859-7")
        << QByteArray("\xD4\xC9\xD4\xCB\xCF\xD3 \"\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDE "
                      "\xEC\xEF\xF5\xF3\xE9\xEA\xDE\"\r\n\xC5\xD1\xCC\xC7\xCD\xC5\xD5\xD4"
                      "\xC7\xD3 \"\xCC\xDF\xEA\xE7\xF2 \xC8\xE5\xEF\xE4\xF9\xF1\xDC\xEA\xE7"
                      "\xF2\"\r\n")
        << QByteArray("ISO-8859-7");
    // Nothing detects it; of the legacy pages only Windows-1251 reads it, as the letter Ѓ.
    QTest::newRow("undecidable byte") << QByteArray("\x81") << QByteArray("WINDOWS-1251");
    // Windows-1251 has no character for 0x98 and Windows-1252 has none for 0x81, and a blank is no
    // valid second byte in the East Asian encodings. With no page left, detectEncoding still gives
    // a name: WINDOWS-1252.
    QTest::newRow("no page reads it") << QByteArray("\x98 \x81 ") << QByteArray("WINDOWS-1252");
}

void TestTextFile::detectEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoding);
    QCOMPARE(TextFile::detectEncoding(bytes), encoding);
}

void TestTextFile::decodeWith()
{
    QString text;
    QVERIFY(TextFile::decodeWith(TestSupport::toCp1251(QString::fromUtf8("Ёлка")), "WINDOWS-1251",
                                 &text));
    QCOMPARE(text, QString::fromUtf8("Ёлка"));
    // Two bytes make one character here: 82 A0 is あ in Shift-JIS.
    QVERIFY(TextFile::decodeWith(QByteArray("\x82\xA0"), "SHIFT_JIS", &text));
    QCOMPARE(text, QString::fromUtf8("あ"));
    // An invalid byte becomes the replacement character; the rest survives.
    QVERIFY(TextFile::decodeWith(QByteArray("a\xFF"
                                            "b"),
                                 "UTF-8", &text));
    // A bad byte does not make decodeWith fail. It returns true, and only an unknown encoding name
    // gives false, as checked below.
    QCOMPARE(text, QString("a") + QChar(0xFFFD) + "b");
    // A long text crosses the converter's internal chunks.
    const QByteArray longText =
        TestSupport::toCp1251(QString::fromUtf8("Привет, мир! ").repeated(1000));
    // CP1251 is another name for WINDOWS-1251, so names are not limited to one spelling.
    QVERIFY(TextFile::decodeWith(longText, "CP1251", &text));
    QCOMPARE(text, QString::fromUtf8("Привет, мир! ").repeated(1000));

    // The output is preset to show that a failed call leaves it alone.
    text = QStringLiteral("unchanged");
    QVERIFY(!TextFile::decodeWith("abc", "NO-SUCH-ENCODING", &text));
    QCOMPARE(text, QStringLiteral("unchanged"));
}

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no break") << "a" << QStringList{"a"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    // A break ends a line and does not start a new one, so the final break adds no empty entry.
    QTest::newRow("final break adds nothing") << "a\r\n" << QStringList{"a"};
    // CR LF counts as one break. The text has the breaks CR LF, CR LF, LF and LF, which gives "a",
    // two empty lines and "b".
    QTest::newRow("blank lines kept") << "a\r\n\r\n\nb\n" << QStringList{"a", "", "", "b"};
    // Only CR followed by LF is joined. In the reverse order each one ends a line, with an empty
    // line between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    // One break ends one empty line, so the list has one entry, while an empty text gives an empty
    // list.
    QTest::newRow("only a break") << "\n" << QStringList{""};
}

void TestTextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(TextFile::splitLines(text), expected);
}

void TestTextFile::readMissingFile()
{
    QTemporaryDir tmp;
    // Starts as true, so that false afterwards shows that the failed read set it.
    bool ok = true;
    QCOMPARE(TextFile::readLines(tmp.filePath("missing.txt"), &ok), QStringList());
    QVERIFY(!ok);
}

void TestTextFile::writeAnsiLines()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("list.m3u");
    const QStringList lines{"#EXTM3U", kMixed, "", "last"};
    QVERIFY(TextFile::writeAnsiLines(file, lines));
    const QByteArray bytes = TestSupport::readAll(file);
    // The file must hold exactly what encodeAnsiLines gives, with no mark or extra break added on
    // the way.
    QCOMPARE(bytes, TextFile::encodeAnsiLines(lines));
#ifndef Q_OS_WIN
    QCOMPARE(bytes, QByteArray("#EXTM3U\r\n") + kMixed.toUtf8() + "\r\n\r\nlast\r\n");
#endif
    // The last line is also written with a break, and reading it back must not add an empty entry
    // for it.
    bool ok = false;
    QCOMPARE(TextFile::readLines(file, &ok), lines);
    QVERIFY(ok);

    // Writes to the same file again. The comparison below holds only if the old content was
    // replaced and not added to.
    QVERIFY(TextFile::writeOemLines(file, {"echo 1", "echo 2"}));
    QCOMPARE(TestSupport::readAll(file), QByteArray("echo 1\r\necho 2\r\n"));
    // The parent directory does not exist and is not created, so the write reports failure.
    QVERIFY(!TextFile::writeAnsiLines(tmp.filePath("missing/x.txt"), lines));
}

void TestTextFile::corpusCp1251Sheet()
{
    KELVARN_REQUIRE_CORPUS();
    const QString dir = TestSupport::corpusDir() + "/cue/flacon/";
    bool ok = false;
    const QString expected = TextFile::readText(dir + "ru_utf8.cue", &ok);
    QVERIFY(ok);
    // Checks a known phrase first. Otherwise the comparisons below could also pass if the sheets
    // were misread in the same way.
    QVERIFY(expected.contains(QString::fromUtf8("Супер группа")));
    // The Windows-1251 copy writes track numbers with two digits; all else is the same.
    QString cp1251 = TextFile::readText(dir + "ru_cp1251.cue");
    QVERIFY(cp1251.contains(QStringLiteral("TRACK 01 AUDIO")));
    // Turns "TRACK 01" into "TRACK 1". A number such as "TRACK 10" has no 0 after the blank and is
    // left alone.
    cp1251.replace(QStringLiteral("TRACK 0"), QStringLiteral("TRACK "));
    QCOMPARE(cp1251, expected);
    // The copy with a mark must give the same text, so the mark must not remain as a first
    // character.
    QCOMPARE(TextFile::readText(dir + "ru_utf8_BOM.cue"), expected);
}

void TestTextFile::legacyChoice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    // The literal is split after \xDA because a hex escape runs on through all hex digits, and the
    // 2 of "24" would be taken into it.
    QTest::newRow("GBK") << QByteArray("TITLE \"\xB5\xDA"
                                       "24\xBC\xAF \xD2\xF4\xB9\xEC\xD0\xF2\xBA\xC5\"")
                         << QByteArray("GB18030") << QString::fromUtf8("TITLE \"第24集 音轨序号\"");
    // The second byte of a Big5 character can be an ASCII letter: A9 and "P" together make one
    // character. A reader that takes ASCII bytes out first would break such text.
    QTest::newRow("Big5") << QByteArray("TITLE \"\xA9P\xAAN\xAD\xDB \xA4"
                                        "C\xA8\xBD\xAD\xBB\"")
                          << QByteArray("BIG5") << QString::fromUtf8("TITLE \"周杰倫 七里香\"");
    // Both Windows pages read only letters here; Windows-1251 would mix scripts in a word.
    QTest::newRow("Windows-1252") << QByteArray("TITLE \"Mot\xF6rhead \x96 \xDC"
                                                "berkill\"")
                                  << QByteArray("WINDOWS-1252")
                                  << QString::fromUtf8("TITLE \"Motörhead – Überkill\"");
    // The byte 0x96 is a dash in both Windows pages, so the letters have to decide between them.
    QTest::newRow("Windows-1251") << QByteArray(
                                         "TITLE \"\xCA\xE8\xED\xEE \x96 \xC3\xF0\xF3\xEF\xEF\xE0\"")
                                  << QByteArray("WINDOWS-1251")
                                  << QString::fromUtf8("TITLE \"Кино – Группа\"");
    // chooseLegacyEncoding answers with an empty name when no page fits. detectEncoding gets the
    // same bytes in its own table and gives WINDOWS-1252.
    QTest::newRow("nothing reads it") << QByteArray("\x98 \x81 ") << QByteArray() << QString();
}

void TestTextFile::legacyChoice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QCOMPARE(TextFile::chooseLegacyEncoding(bytes), encoding);
    // Without an encoding there is nothing to decode, so the row ends here.
    if (encoding.isEmpty())
        return;
    QString decoded;
    QVERIFY(TextFile::decodeWith(bytes, encoding, &decoded));
    QCOMPARE(decoded, text);
}

void TestTextFile::chosenEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("used");
    const QByteArray cp1251 = TestSupport::toCp1251(kRussianSheet);
    // An empty choice means automatic detection. The name comes back in lower case here, while
    // detectEncoding gives the same page in upper case.
    QTest::newRow("auto, Windows-1251")
        << cp1251 << QByteArray() << kRussianSheet << QByteArray("windows-1251");
    QTest::newRow("chosen Windows-1251")
        << cp1251 << QByteArray("windows-1251") << kRussianSheet << QByteArray("windows-1251");
    // A known choice is obeyed even if the result is wrong. Ёж is A8 E6 in Windows-1251, and
    // KOI8-R reads these bytes as ╗ and Ф.
    QTest::newRow("chosen KOI8-R misreads")
        << TestSupport::toCp1251(QString::fromUtf8("Ёж")) << QByteArray("KOI8-R")
        << QString::fromUtf8("╗Ф") << QByteArray("KOI8-R");
    QTest::newRow("auto, UTF-8") << kMixed.toUtf8() << QByteArray() << kMixed
                                 << QByteArray("UTF-8");
    // The length is given because the text contains a zero byte. Without it the array would end
    // after the x and the last unit would be cut in half.
    QTest::newRow("auto, UTF-16 mark")
        << QByteArray("\xFF\xFEx\0", 4) << QByteArray() << "x" << QByteArray("UTF-16LE");
    // The name is reported as the caller spelled it, and the mark is removed although no detection
    // took place.
    QTest::newRow("chosen UTF-8 drops its mark")
        << QByteArray("\xEF\xBB\xBFok") << QByteArray("utf-8") << "ok" << QByteArray("utf-8");
    // An unknown name is not an error: the file is read as if nothing had been chosen, and the
    // encoding really used is reported.
    QTest::newRow("unknown name: automatic")
        << cp1251 << QByteArray("NO-SUCH") << kRussianSheet << QByteArray("windows-1251");
    QTest::newRow("auto, Shift-JIS")
        << kShiftJisSheet << QByteArray() << kShiftJisText << QByteArray("SHIFT_JIS");
}

void TestTextFile::chosenEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, chosen);
    QFETCH(QString, text);
    QFETCH(QByteArray, used);
    QTemporaryDir tmp;
    const QString file = tmp.filePath("sheet.cue");
    QVERIFY(TestSupport::writeAll(file, bytes));
    // Preset to a wrong name, so that the check below cannot pass unless readTextAs writes to it.
    QByteArray applied = "stale";
    bool ok = false;
    QCOMPARE(TextFile::readTextAs(file, chosen, &applied, &ok), text);
    QVERIFY(ok);
    QCOMPARE(applied, used);
    // applied and ok still hold the results of the successful read. A file that cannot be opened
    // must reset both.
    QCOMPARE(TextFile::readTextAs(tmp.filePath("absent.cue"), chosen, &applied, &ok), QString());
    QVERIFY(!ok);
    QCOMPARE(applied, QByteArray());
}

void TestTextFile::knownEncodings()
{
    // A legacy name that the converter does not know could never be decoded, so each one is tried.
    // A failure prints the name.
    for (const QByteArray &name : TextFile::legacyEncodings())
        QVERIFY2(TextFile::isKnownEncoding(name), name.constData());
    QVERIFY(TextFile::isKnownEncoding("windows-1251"));
    QVERIFY(TextFile::isKnownEncoding("UTF-8"));
    QVERIFY(!TextFile::isKnownEncoding("NO-SUCH-ENCODING"));
    QVERIFY(!TextFile::isKnownEncoding(""));
    // Only the Windows page is turned to lower case for display; GB18030 stays as it is.
    QCOMPARE(TextFile::displayEncodingName("WINDOWS-1251"), QByteArray("windows-1251"));
    QCOMPARE(TextFile::displayEncodingName("GB18030"), QByteArray("GB18030"));
}

// Valid UTF-8 sequences are decoded as such, and a byte that belongs to none is read alone as
// Windows-1252. No row loses a byte or gets a replacement character.
void TestTextFile::lenientUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("valid") << kMixed.toUtf8() << kMixed;
    QTest::newRow("Latin-1 byte") << QByteArray("Mot\xF6rhead") << QString::fromUtf8("Motörhead");
    QTest::newRow("Windows-1252 byte") << QByteArray("a \x96 b") << QString::fromUtf8("a – b");
    // The choice is made per sequence, not per text: C3 A9 is read as UTF-8 and each lone E9 as
    // Windows-1252, and both give é.
    QTest::newRow("valid and stray together")
        << QByteArray("Caf\xC3\xA9 \xE9t\xE9") << QString::fromUtf8("Café été");
    // E2 82 would need a third byte. As the text ends here, the two bytes are read singly as â and
    // a low quotation mark.
    QTest::newRow("cut sequence at the end") << QByteArray("x\xE2\x82") << QString::fromUtf8("xâ‚");
    // C0 AF would be a slash written in two bytes where one is enough. UTF-8 forbids that, so the
    // bytes are read singly.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
    // ED A0 80 has the shape of a three-byte sequence but would give U+D800, half of a surrogate
    // pair, so each byte is read alone.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80")
                               << QString::fromUtf16(u"\u00ED\u00A0\u20AC");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x8E\xB5!") << QString::fromUtf8("🎵!");
    // These four bytes would give U+110000, one past the last code point. Read singly, 0x90 has no
    // Windows-1252 character and becomes U+0090.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                   << QString::fromUtf16(u"\u00F4\u0090\u20AC\u20AC");
    // 0x28 is an opening bracket and cannot continue a sequence, so E2 stands alone, the bracket
    // is kept and A1 stands alone too.
    QTest::newRow("bad continuation") << QByteArray("\xE2\x28\xA1")
                                      << QString::fromUtf16(u"\u00E2(\u00A1");
    QTest::newRow("unassigned 1252 byte") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextFile::lenientUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextFile::decodeUtf8Lenient(bytes), text);
}

void TestTextFile::corpusGbkSheet()
{
    KELVARN_REQUIRE_CORPUS();
    const QString sheet =
        TestSupport::corpusDir() + QString::fromUtf8("/cue/atldotnet/歌声伴随你 - 第24集.cue");
    QByteArray used;
    bool ok = false;
    const QString text = TextFile::readTextAs(sheet, QByteArray(), &used, &ok);
    QVERIFY(ok);
    // GB18030 contains GBK, so a GBK sheet is reported and decoded under the wider name.
    QCOMPARE(used, QByteArray("GB18030"));
    // On failure the whole decoded text is printed, which shows how it was misread.
    QVERIFY2(text.contains(QString::fromUtf8("TITLE \"第24集\"")), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("TITLE \"音轨序号01\"")));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
