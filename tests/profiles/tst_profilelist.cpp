/*
 * Checks how profile files become picker entries and how a picker index becomes an action, with
 * display-name markup and colour arithmetic tested apart from the disk. The scan tests fill
 * temporary directories of their own, so no slot relies on another having run. GetProfiles yields
 * a sorted list, ProfilePickerTexts puts two fixed entries before it, and ProfileChoiceFor takes
 * that offset off again. Each _data slot supplies rows to the slot it is named after, which
 * fetches the columns by name, so both must use the same strings.
 */
#include "profiles/ProfileList.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Lies outside 0 to 4294967295, the range of a widened uint32_t, so a missing colour stays
// distinct from black, which is 0.
constexpr qint64 None = -1;

uint32_t rgb(int r, int g, int b)
{
    // Red is the low byte: rgb(200, 230, 255) is 0xFFE6C8. Nothing is masked, so a component above
    // 255 would spill into the next byte.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

qint64 colorOrNone(const std::optional<uint32_t> &c)
{
    return c ? qint64(*c) : None;
}

QStringList names(const QVector<TProfileInfo> &list)
{
    QStringList out;
    // Uses the raw DisplayName, with escapes and markers still in it, and keeps the list order so
    // that comparisons check the sorting too.
    for (const TProfileInfo &p : list)
        out << p.ShortFileName + QLatin1Char('=') + p.DisplayName;
    return out;
}

} // namespace

class TstProfileList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markup_data();
    void markup();
    void brightness_data();
    void brightness();
    void emptyDirectory();
    void listsProfileFiles();
    void lastSessionSkippedWhateverTheDelimiters();
    void shippedProfilesJoinTheUsers();
    void choice_data();
    void choice();
};

void TstProfileList::markup_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("background");
    QTest::addColumn<qint64>("textColor");

    QTest::newRow("two lines, light blue")
        << "MP3 192\\nfor the car [clb=200,230,255]"
        << "MP3 192\nfor the car" << qint64(rgb(200, 230, 255)) << None;
    QTest::newRow("red text") << "Loud [clf=255,000,000]"
                              << "Loud" << None << qint64(rgb(255, 0, 0));
    // Colour fields are three characters wide. A marker that gives no colour is still cut from the
    // text.
    QTest::newRow("two-digit fields ignored") << "Dark [clb=20,30,40]"
                                              << "Dark" << None << None;
    // The text ends at the first marker, so " tail " is lost, yet the second marker is still read.
    QTest::newRow("both markers, text before the first")
        << "Both [clf=000,000,255] tail [clb=010,020,030]"
        << "Both" << qint64(rgb(10, 20, 30)) << qint64(rgb(0, 0, 255));
    // Leading blanks may fill a field, and a value above 255 keeps its low eight bits: 300 becomes
    // 44.
    QTest::newRow("leading blanks, low eight bits")
        << "Wide [clb=  1, 22,300]"
        << "Wide" << qint64(rgb(1, 22, 300 & 0xFF)) << None;
    QTest::newRow("trailing blanks ignored") << "Odd [clb=1  ,2  ,3  ]"
                                             << "Odd" << None << None;
    QTest::newRow("cut short") << "Short [clb=255,240"
                               << "Short" << None << None;
    QTest::newRow("tab, no markup") << "  MP3\\t320  "
                                    << "MP3\t320" << None << None;
}

void TstProfileList::markup()
{
    QFETCH(QString, displayName);
    QFETCH(QString, text);
    QFETCH(qint64, background);
    QFETCH(qint64, textColor);

    // Escapes are decoded first; the markup parser then works on the resulting text.
    const TProfileMarkup m = ParseProfileMarkup(ProfileDisplayText(displayName));
    QCOMPARE(m.Text, text);
    QCOMPARE(colorOrNone(m.Background), background);
    QCOMPARE(colorOrNone(m.TextColor), textColor);
}

void TstProfileList::brightness_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("lighten");
    QTest::addColumn<uint>("expected");

    QTest::newRow("default entry, clamped")
        << uint(rgb(232, 232, 232)) << 15 << true << uint(rgb(255, 255, 255));
    // The change is a truncated share of each channel: 50 * 15 / 100 is 7, giving 57, while 6 * 15
    // / 100 is 0 and leaves 6 alone.
    QTest::newRow("integer division")
        << uint(rgb(100, 50, 6)) << 15 << true << uint(rgb(115, 57, 6));
    // The same truncated share is subtracted: 50 - 7 is 43, whereas scaling directly, 50 * 85 /
    // 100, would give 42.
    QTest::newRow("darken") << uint(rgb(100, 50, 6)) << 15 << false << uint(rgb(85, 43, 6));
    QTest::newRow("high byte dropped") << 0xFF000000u << 15 << true << 0u;
}

void TstProfileList::brightness()
{
    QFETCH(uint, color);
    QFETCH(int, percent);
    QFETCH(bool, lighten);
    QFETCH(uint, expected);
    QCOMPARE(uint(ChangeColorBrightness(color, percent, lighten)), expected);
}

void TstProfileList::emptyDirectory()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("notes.txt"), "x"));
    const QVector<TProfileInfo> list = GetProfiles(dir.path(), dir.filePath("__Last.ini"));
    QVERIFY(list.isEmpty());
    // The two fixed entries are there even when no profile was found.
    QCOMPARE(ProfilePickerTexts(list, "Last", "Defaults"), QStringList({"Last", "Defaults"}));
}

void TstProfileList::listsProfileFiles()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("b.ini"), "[MAIN]\nDisplayName=Beta\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("A.ini"),
                                  "[MAIN]\nDisplayName=Car\\nloud [clb=200,230,255]\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("Phone.ini"), "[AUDIO]\nVolume=90\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("__Last.ini"), "[AUDIO]\nVolume=90\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("notes.txt"), "[MAIN]\nDisplayName=No\n"));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(TestSupport::writeAll(dir.filePath("sub/deep.ini"), "[MAIN]\nDisplayName=No\n"));

    const QVector<TProfileInfo> list = GetProfiles(dir.path(), dir.filePath("__Last.ini"));
    // Sorting ignores case; by character code "Phone.ini" would come before "b.ini". Without a
    // DisplayName the file name minus its extension serves, and subdirectories are not searched.
    QCOMPARE(names(list),
             QStringList({"A.ini=Car\\nloud [clb=200,230,255]", "b.ini=Beta", "Phone.ini=Phone"}));
    // Picker texts have their escapes decoded but keep the colour marker.
    QCOMPARE(ProfilePickerTexts(list, "Last", "Defaults"),
             QStringList({"Last", "Defaults", "Car\nloud [clb=200,230,255]", "Beta", "Phone"}));
}

void TstProfileList::lastSessionSkippedWhateverTheDelimiters()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::writeAll(dir.filePath("__Last.ini"), "[AUDIO]\n"));
    QVERIFY(TestSupport::writeAll(dir.filePath("x.ini"), "[AUDIO]\n"));
    // The two arguments spell the directory differently, so comparing plain strings would miss the
    // match and list the last session as a profile.
    const QVector<TProfileInfo> list =
        GetProfiles(dir.path() + QLatin1Char('/'), dir.path() + QStringLiteral("//__Last.ini"));
    QCOMPARE(names(list), QStringList({"x.ini=x"}));
}

void TstProfileList::shippedProfilesJoinTheUsers()
{
    QTemporaryDir user;
    QTemporaryDir shipped;
    QVERIFY(TestSupport::writeAll(user.filePath("car.ini"), "[MAIN]\nDisplayName=My car\n"));
    QVERIFY(TestSupport::writeAll(user.filePath("__Last.ini"), "[AUDIO]\n"));
    QVERIFY(TestSupport::writeAll(shipped.filePath("Car.ini"), "[MAIN]\nDisplayName=Car\n"));
    QVERIFY(TestSupport::writeAll(shipped.filePath("Phone.ini"), "[MAIN]\nDisplayName=Phone\n"));
    QVERIFY(TestSupport::writeAll(shipped.filePath("Alarm.ini"), "[MAIN]\nDisplayName=Alarm\n"));
    // This file is not at the last-session path passed below, but it must stay out of the list as
    // well.
    QVERIFY(TestSupport::writeAll(shipped.filePath("__Last.ini"), "[AUDIO]\n"));

    const QVector<TProfileInfo> list =
        GetProfiles(user.path(), user.filePath("__Last.ini"), shipped.path());
    // One list sorted by name; the user's profile of a name stands in for the shipped one.
    QCOMPARE(names(list), QStringList({"Alarm.ini=Alarm", "car.ini=My car", "Phone.ini=Phone"}));
    // Adds the offset of the fixed entries, so k counts profiles from 0.
    const auto pathOf = [&](int k) {
        return ProfileChoiceFor(FirstProfileEntry + k, list, user.path(),
                                user.filePath("__Last.ini"))
            .Path;
    };
    // Only the user's directory is passed to ProfileChoiceFor, so the list entry itself has to
    // lead back to the shipped directory.
    QCOMPARE(pathOf(0), shipped.filePath("Alarm.ini"));
    QCOMPARE(pathOf(1), user.filePath("car.ini"));
    QCOMPARE(pathOf(2), shipped.filePath("Phone.ini"));

    // A portable folder that holds both lists each profile once.
    QCOMPARE(names(GetProfiles(shipped.path(), shipped.filePath("__Last.ini"), shipped.path())),
             QStringList({"Alarm.ini=Alarm", "Car.ini=Car", "Phone.ini=Phone"}));
}

void TstProfileList::choice_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path");

    QTest::newRow("last session") << 0 << 2 << int(TProfileChoice::LoadLastSession)
                                  << "/p/__Last.ini";
    QTest::newRow("defaults") << 1 << 2 << int(TProfileChoice::ApplyDefaults) << "";
    QTest::newRow("first profile") << 2 << 2 << int(TProfileChoice::LoadFile) << "/p/a.ini";
    QTest::newRow("second profile") << 3 << 2 << int(TProfileChoice::LoadFile) << "/p/b.ini";
    // An index past the end falls back to the first profile; with an empty list, as in the next
    // row, there is nothing to fall back to.
    QTest::newRow("beyond the list") << 9 << 2 << int(TProfileChoice::LoadFile) << "/p/a.ini";
    QTest::newRow("empty list") << 2 << 0 << int(TProfileChoice::Nothing) << "";
    QTest::newRow("no selection") << -1 << 2 << int(TProfileChoice::Nothing) << "";
}

void TstProfileList::choice()
{
    QFETCH(int, index);
    QFETCH(int, profiles);
    QFETCH(int, action);
    QFETCH(QString, path);

    // The third member is left empty, so the expected paths are built from the "/p/" argument.
    const QVector<TProfileInfo> all{{"a.ini", "A", {}}, {"b.ini", "B", {}}};
    const TProfileChoice c = ProfileChoiceFor(index, all.mid(0, profiles), "/p/", "/p/__Last.ini");
    QCOMPARE(int(c.Action), action);
    QCOMPARE(c.Path, path);
}

QTEST_GUILESS_MAIN(TstProfileList)
#include "tst_profilelist.moc"
