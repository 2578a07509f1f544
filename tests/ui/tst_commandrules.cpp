// The main window's command rules as a function of plain state.
#include "lang/AppStrings.h"
#include "ui/CommandRules.h"

#include <QTest>

namespace {

// The enabled commands and the visible context-menu groups, in a fixed order.
QString describe(const CommandStates &s)
{
    // Turns the flags into one string, so a failed comparison shows the whole set of commands at
    // once. The order of this table is part of the expected texts in rules_data: convert and play
    // together must read "convert play", never the reverse.
    QStringList on;
    const std::pair<bool, const char *> flags[] = {{s.convert, "convert"},
                                                   {s.saveBat, "saveBat"},
                                                   {s.removeChecked, "remove"},
                                                   {s.editCueTrack, "editCue"},
                                                   {s.saveFileList, "saveList"},
                                                   {s.showHideFileInfo, "fileInfo"},
                                                   {s.checkAll, "checkAll"},
                                                   {s.invertSelection, "invert"},
                                                   {s.play, "play"},
                                                   {s.cueNamesPreview, "cuePreview"},
                                                   {s.exploreDirectory, "explore"},
                                                   {s.filesOnlyEntriesVisible, "pop:files"},
                                                   {s.cueOnlyEntriesVisible, "pop:cue"}};
    for (const auto &[value, name] : flags)
        if (value)
            on << QLatin1String(name);
    // With no flag set the result is an empty string.
    return on.join(QLatin1Char(' '));
}

} // namespace

class TestCommandRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        // The column names and types must match the QFETCH lines in rules(), and each row must
        // stream its values in this order.
        QTest::addColumn<bool>("cue");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("filesChecked");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("tracksChecked");
        QTest::addColumn<QString>("selectedDir"); // null: nothing selected
        QTest::addColumn<QString>("enabled");

        QTest::newRow("empty Files page") << false << 0 << 0 << 0 << 0 << QString() << "pop:files";
        // Without a checked file convert, saveBat and remove stay off, while the commands that
        // need only a filled list are on.
        QTest::newRow("three files, none checked")
            << false << 3 << 0 << 0 << 0 << QString()
            << "saveList fileInfo checkAll invert play pop:files";
        QTest::newRow("three files, one checked, one selected")
            << false << 3 << 1 << 0 << 0 << QStringLiteral("/music")
            << "convert saveBat remove saveList fileInfo checkAll invert play explore pop:files";
        // The page decides which counts matter: remove is off although two files are checked, and
        // convert is on through the five checked tracks. saveList still follows the file list.
        QTest::newRow("CUE page with tracks, files checked elsewhere")
            << true << 2 << 2 << 12 << 5 << QString()
            << "convert saveBat editCue saveList fileInfo checkAll invert play cuePreview pop:cue";
        // The two checked files do not enable convert here, since the CUE page has no tracks of
        // its own.
        QTest::newRow("CUE page without tracks")
            << true << 2 << 2 << 0 << 0 << QString() << "saveList pop:cue";
        // Compared with the twelve-track row, convert and saveBat go because no track is checked,
        // and saveList goes because there are no files. The selected folder adds explore.
        QTest::newRow("CUE page, tracks none checked, one selected")
            << true << 0 << 0 << 3 << 0 << QStringLiteral("/albums")
            << "editCue fileInfo checkAll invert play cuePreview explore pop:cue";
    }

    void rules()
    {
        QFETCH(bool, cue);
        QFETCH(int, files);
        QFETCH(int, filesChecked);
        QFETCH(int, tracks);
        QFETCH(int, tracksChecked);
        QFETCH(QString, selectedDir);
        QFETCH(QString, enabled);
        CommandInputs in;
        in.isCue = cue;
        in.filesCount = files;
        in.filesChecked = filesChecked;
        in.cueCount = tracks;
        in.cueChecked = tracksChecked;
        // Null, not empty, means no selection; an empty but non-null string would count as a
        // selected row without a folder.
        in.hasSelection = !selectedDir.isNull();
        in.selectedDir = selectedDir;
        const TAppStrings strings;
        QCOMPARE(describe(ComputeCommandStates(in, strings)), enabled);
    }

    void captions_data()
    {
        QTest::addColumn<bool>("cue");
        QTest::addColumn<QString>("selectedDir");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("convert");
        QTest::addColumn<QString>("explore");
        QTest::addColumn<QString>("showHide");
        QTest::newRow("files, selection, visible")
            << false << QStringLiteral("/music/a b") << true << "Convert checked files..."
            << "Open directory \"/music/a b\""
            << "Minimize to system tray";
        // The null folder is inserted as empty text, so only the two quotes remain.
        QTest::newRow("nothing selected keeps the quotes")
            << false << QString() << true << "Convert checked files..."
            << "Open directory \"\""
            << "Minimize to system tray";
        // Qt reads a single ampersand in an action's text as the mark of a shortcut letter; a
        // doubled one is shown as a plain "&".
        QTest::newRow("an ampersand in the folder is no mnemonic")
            << false << QStringLiteral("/music/Simon & Garfunkel") << true
            << "Convert checked files..."
            << "Open directory \"/music/Simon && Garfunkel\""
            << "Minimize to system tray";
        // Two inputs change here, and each moves its own caption: the CUE page the convert text,
        // the hidden window the tray text.
        QTest::newRow("CUE page, window hidden")
            << true << QStringLiteral("/albums") << false << "Convert selected tracks..."
            << "Open directory \"/albums\""
            << "Show main window";
    }

    void captions()
    {
        QFETCH(bool, cue);
        QFETCH(QString, selectedDir);
        QFETCH(bool, visible);
        CommandInputs in;
        in.isCue = cue;
        in.hasSelection = !selectedDir.isNull();
        in.selectedDir = selectedDir;
        in.mainWindowVisible = visible;
        // The expected captions are English because a default-built TAppStrings is used and no
        // language file is loaded.
        const CommandStates s = ComputeCommandStates(in, TAppStrings());
        // QTEST compares with the current row's column of the given name, so these three names
        // must match those in captions_data.
        QTEST(s.convertCaption, "convert");
        QTEST(s.exploreDirectoryCaption, "explore");
        QTEST(s.showHideMainWindowCaption, "showHide");
    }
};

// Only a QCoreApplication is created, which is enough because the rules work on plain values; a
// test that builds a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestCommandRules)
#include "tst_commandrules.moc"
