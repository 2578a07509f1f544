#include "lang/AppStrings.h"

#include "TestSupport.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestAppStrings : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots and deleted with the test object, so files written by one slot stay
    // until the whole run ends.
    QTemporaryDir m_dir;
    int m_fileNo = 0;

    // Writes a language file (UTF-8 with a byte-order mark) and returns its path.
    QString writeLangFile(const QString &text)
    {
        // The counter is raised before use, giving lang1.ini, lang2.ini and so on; a slot that
        // loads two files never overwrites the first.
        const QString path = m_dir.filePath(QStringLiteral("lang%1.ini").arg(++m_fileNo));
        // QVERIFY cannot be used here, since on failure it executes a bare return and this
        // function has to return a value. qFatal ends the run instead.
        if (!TestSupport::writeAll(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8()))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Compares section and key exactly, with case, and gives nullptr if there is no such entry.
    // The pointer refers to an element of the table itself, so it relies on fields() handing out a
    // lasting table and not a temporary copy.
    static const TAppStrings::StringField *findField(const QString &section, const QString &key)
    {
        for (const TAppStrings::StringField &field : TAppStrings::fields()) {
            if (field.section == section && field.key == key)
                return &field;
        }
        return nullptr;
    }

    // Builds a text that differs for each entry, such as "MAIN.Done ü", so a value that lands in
    // the wrong member is noticed. The ü shows that the file is decoded as UTF-8.
    static QString marker(const TAppStrings::StringField &field)
    {
        return field.section + QLatin1Char('.') + field.key + QStringLiteral(" ü");
    }

private Q_SLOTS:
    // Qt Test runs this slot first and skips the others if it fails, so they can use m_dir without
    // checking it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fieldsPerSection()
    {
        QMap<QString, int> counts;
        QSet<QString> keys;
        QSet<const QString *> addresses;
        TAppStrings strings;
        for (const TAppStrings::StringField &field : TAppStrings::fields()) {
            ++counts[field.section];
            keys.insert(field.section.toLower() + QLatin1Char('/') + field.key.toLower());
            addresses.insert(&field.of(strings));
        }
        const QMap<QString, int> expected{
            {QStringLiteral("MAIN"), 206},    {QStringLiteral("Errors"), 5},
            {QStringLiteral("FileInfo"), 36}, {QStringLiteral("Options"), 8},
            {QStringLiteral("About"), 3},     {QStringLiteral("Progress"), 19},
            {QStringLiteral("CueTrack"), 11}};
        QCOMPARE(counts, expected);
        const qsizetype total = TAppStrings::fields().size();
        QCOMPARE(keys.size(), total);      // no key twice in a section
        QCOMPARE(addresses.size(), total); // no two keys feeding one field
        QVERIFY(!addresses.contains(&strings.Main.UAuto));
        QVERIFY(!addresses.contains(&strings.Main.ExtractAudioStream));
    }

    void englishDefaults_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Nothing is loaded, so the rows show what the constructor alone provides.
        const TAppStrings s;
        QTest::newRow("Done") << s.Main.Done << QStringLiteral("Done");
        QTest::newRow("Auto") << s.Main.Auto << QStringLiteral("Auto");
        // Differs from Auto in case only, so mixing up the two members would show here.
        QTest::newRow("UAuto") << s.Main.UAuto << QStringLiteral("AUTO");
        QTest::newRow("ExtractAudioStream") << s.Main.ExtractAudioStream << QString();
        QTest::newRow("lvColumn_File") << s.Main.lvColumn_File << QStringLiteral("Video file");
        QTest::newRow("quotes kept")
            << s.Main.actExploreDirectory << QStringLiteral("Open directory \"%s\"");
        QTest::newRow("CantCreateDirectory")
            << s.Main.CantCreateDirectory << QStringLiteral("Couldn't create directory \"%s\" !");
        // The text holds a backslash followed by the letter n, two characters, and not a line
        // break. The table keeps escapes in this raw form, and so does loading.
        QTest::newRow("backslash-n kept")
            << s.Main.AudioBitrateMustBeInteger
            << QStringLiteral("Audio bitrate: %s\\nBitrate must be an integer value!");
        QTest::newRow("edCueDiscInfo_Title")
            << s.Main.edCueDiscInfo_Title << QStringLiteral("Title");
        QTest::newRow("dlgOpenCue_Filter")
            << s.Main.dlgOpenCue_Filter << QStringLiteral("CUE sheets");
        QTest::newRow("FFmpegNotExists")
            << s.Main.FFmpegNotExists
            << QStringLiteral("Could not find FFmpeg encoder!\\n\\nRemember to extract ALL files "
                              "from the original ZIP archive (%s). Especially tools directory and "
                              "all EXE and DLL files.\\n\\nYou can download the latest version of "
                              "%s from www.ternwick.com.");
        QTest::newRow("Errors.dlgSaveLogFilter")
            << s.Errors.dlgSaveLogFilter << QStringLiteral("Log file");
        QTest::newRow("FileInfo.Report_Info")
            << s.FileInfo.Report_Info << QStringLiteral("%s - Video file information report");
        QTest::newRow("Options.chShortcutStartMenu")
            << s.Options.chShortcutStartMenu << QStringLiteral("In the Start Menu");
        QTest::newRow("About.Donation") << s.About.Donation << QStringLiteral("DONATION");
        QTest::newRow("Progress.chHideEncoderOutput")
            << s.Progress.chHideEncoderOutput << QStringLiteral("Don't show encoder output");
        QTest::newRow("CueTracks.edStartPos")
            << s.CueTracks.edStartPos << QStringLiteral("Start pos.:");
        QTest::newRow("LanguageName") << s.LanguageName << QStringLiteral("English");
    }

    void englishDefaults()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Writes a file with every entry of the table, loads it, compares each member with its marker,
    // and then checks that SetEN undoes all of it.
    void everyKeyFromFile()
    {
        QString text = QStringLiteral("[INFO]\r\nLangName_InEnglish=Testish\r\n");
        QString section;
        for (const TAppStrings::StringField &field : TAppStrings::fields()) {
            // A header is written only when the section changes, so a run of entries from one
            // section shares a single header.
            if (field.section != section) {
                section = field.section;
                text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
            }
            text += field.key + QLatin1Char('=') + marker(field) + QStringLiteral("\r\n");
        }
        // Opens MAIN a second time with two keys the table does not list. They must be ignored,
        // and the MAIN keys read earlier must still be found.
        text += QStringLiteral("[MAIN]\r\nUAuto=x\r\nExtractAudioStream=y\r\n");

        TAppStrings strings;
        QVERIFY(strings.LoadFromFile(writeLangFile(text)));
        for (const TAppStrings::StringField &field : TAppStrings::fields())
            QCOMPARE(field.of(strings), marker(field));
        QCOMPARE(strings.LanguageName, QStringLiteral("Testish"));
        QCOMPARE(strings.Main.Done, QStringLiteral("MAIN.Done ü"));
        QCOMPARE(strings.CueTracks.btnSave, QStringLiteral("CueTrack.btnSave ü"));
        QCOMPARE(strings.Main.UAuto, QStringLiteral("AUTO"));
        QVERIFY(strings.Main.ExtractAudioStream.isEmpty());

        strings.SetEN();
        for (const TAppStrings::StringField &field : TAppStrings::fields())
            QCOMPARE(field.of(strings), field.english);
        QCOMPARE(strings.LanguageName, QStringLiteral("English"));
    }

    // Each row gives a small file, the entry to look at, and the text that entry must hold after
    // loading. The files use bare \n line ends, while everyKeyFromFile uses \r\n, so both are
    // covered.
    void overlay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("one key") << "[MAIN]\nDone=Fertig"
                                 << "MAIN"
                                 << "Done"
                                 << "Fertig";
        QTest::newRow("other keys stay English") << "[MAIN]\nDone=Fertig"
                                                 << "MAIN"
                                                 << "Ready"
                                                 << "Ready";
        QTest::newRow("key in capitals") << "[MAIN]\nDONE=Fertig"
                                         << "MAIN"
                                         << "Done"
                                         << "Fertig";
        QTest::newRow("section in lower case") << "[main]\nDone=Fertig"
                                               << "MAIN"
                                               << "Done"
                                               << "Fertig";
        // A key with nothing after the equals sign counts as present: it replaces the English
        // "Ready" with an empty string, whereas an absent key leaves the English text.
        QTest::newRow("empty value") << "[MAIN]\nReady="
                                     << "MAIN"
                                     << "Ready"
                                     << "";
        QTest::newRow("spaces trimmed") << "[MAIN]\n  Done  =  Fertig  "
                                        << "MAIN"
                                        << "Done"
                                        << "Fertig";
        // The member is called CueTracks but its section in the file is CueTrack, so the plural
        // header must have no effect. The next row is the counterpart that does load.
        QTest::newRow("CueTracks section ignored") << "[CueTracks]\nCaption=X"
                                                   << "CueTrack"
                                                   << "Caption"
                                                   << "Edit CUE track";
        QTest::newRow("CueTrack section read") << "[CueTrack]\nCaption=X"
                                               << "CueTrack"
                                               << "Caption"
                                               << "X";
        // The same key name under another section must not reach MAIN, so Done keeps its English
        // text.
        QTest::newRow("key of another section") << "[Errors]\nDone=X"
                                                << "MAIN"
                                                << "Done"
                                                << "Done";
        QTest::newRow("escapes kept as typed") << "[MAIN]\nAudioBitrateMustBeInteger=A: %s\\nB"
                                               << "MAIN"
                                               << "AudioBitrateMustBeInteger"
                                               << "A: %s\\nB";
        // Only the first equals sign separates key and value; later ones belong to the value, here
        // "a=b".
        QTest::newRow("value after first equals") << "[MAIN]\nDone=a=b"
                                                  << "MAIN"
                                                  << "Done"
                                                  << "a=b";
        // Without an equals sign the line sets nothing, not even an empty text, and Done stays
        // "Done".
        QTest::newRow("malformed line ignored") << "[MAIN]\nDone\nReady=R"
                                                << "MAIN"
                                                << "Done"
                                                << "Done";
        QTest::newRow("comment ignored") << "[MAIN]\n;Done=X"
                                         << "MAIN"
                                         << "Done"
                                         << "Done";
    }

    void overlay()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TAppStrings::StringField *field = findField(section, key);
        // Stops on a mistyped section or key in the data rows before the pointer is used.
        QVERIFY(field);
        TAppStrings strings;
        QVERIFY(strings.LoadFromFile(writeLangFile(file)));
        QCOMPARE(field->of(strings), expected);
        // The name was "English" after construction. A successful load replaces it even when the
        // file supplies none, unlike the table strings, which keep their old text.
        QCOMPARE(strings.LanguageName, QString()); // no INFO section
    }

    void secondFileAfterSetEN()
    {
        TAppStrings strings;
        strings.LoadFromFile(writeLangFile(
            QStringLiteral("[INFO]\nLangName_InEnglish=First\n[MAIN]\nDone=A\nReady=A\n")));
        QCOMPARE(strings.Main.Ready, QStringLiteral("A"));
        // Without this reset Ready would still be "A" after the second load, because that file
        // mentions only Done.
        strings.SetEN();
        strings.LoadFromFile(writeLangFile(QStringLiteral("[MAIN]\nDone=B\n")));
        QCOMPARE(strings.Main.Done, QStringLiteral("B"));
        QCOMPARE(strings.Main.Ready, QStringLiteral("Ready"));
        QCOMPARE(strings.LanguageName, QString());
    }

    // Shows the layering when SetEN is left out: the second file changes Done to "B", while Ready
    // keeps the "A" of the first.
    void overlayWithoutReset()
    {
        TAppStrings strings;
        strings.LoadFromFile(writeLangFile(QStringLiteral("[MAIN]\nDone=A\nReady=A\n")));
        strings.LoadFromFile(writeLangFile(QStringLiteral("[MAIN]\nDone=B\n")));
        QCOMPARE(strings.Main.Done, QStringLiteral("B"));
        QCOMPARE(strings.Main.Ready, QStringLiteral("A"));
    }

    // A failed load must return false before touching anything. Even LanguageName stays "German",
    // though a readable file without a name would have cleared it.
    void missingFileChangesNothing()
    {
        TAppStrings strings;
        strings.LoadFromFile(
            writeLangFile(QStringLiteral("[INFO]\nLangName_InEnglish=German\n[MAIN]\nDone=X\n")));
        QVERIFY(!strings.LoadFromFile(m_dir.filePath(QStringLiteral("missing.ini"))));
        QVERIFY(!strings.LoadFromFile(m_dir.path())); // a directory is not a language file
        QCOMPARE(strings.LanguageName, QStringLiteral("German"));
        QCOMPARE(strings.Main.Done, QStringLiteral("X"));
    }
};

QTEST_GUILESS_MAIN(TestAppStrings)
#include "tst_appstrings.moc"
