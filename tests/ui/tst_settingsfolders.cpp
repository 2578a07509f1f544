// Where the desktop program keeps what its user changes, and what it says when it cannot.
#include "UiFixture.h"

#include "common/QX_Strings.h"
#include "ui/EncoderPanel.h"
#include "ui/ProfilePicker.h"

#include <QAction>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>

namespace {

// Every file below `dir`, relative to it, with its size: what a run may not change.
QStringList snapshot(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QDir(dir).relativeFilePath(info.filePath()) + QLatin1Char(' ') +
                     QString::number(info.size());
    }
    files.sort();
    return files;
}

void setWritable(const QString &path, bool writable)
{
    QFile::Permissions p = QFile::permissions(path);
    p.setFlag(QFile::WriteOwner, writable);
    p.setFlag(QFile::WriteUser, writable);
    QFile::setPermissions(path, p);
}

// The program's folder and everything in it read-only (and writable again for the clean-up).
struct ReadOnlyTree
{
    QString root;
    explicit ReadOnlyTree(const QString &dir) : root(dir) { apply(false); }
    ~ReadOnlyTree() { apply(true); }
    void apply(bool writable) const
    {
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            setWritable(it.next(), writable);
        setWritable(root, writable);
    }
};

QStringList pickerTexts(FormMain &w)
{
    QStringList texts;
    for (int i = 0; i < w.panel()->profilePicker()->count(); ++i)
        texts << w.panel()->profilePicker()->entryText(i);
    return texts;
}

} // namespace

class TestSettingsFolders : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase()
    {
        // The user's config folder of this test, never the real one.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Kelvarn"));
    }

    void cleanup() { QDir(UserConfigDir()).removeRecursively(); }

    // A portable copy in a folder its user cannot write keeps the settings, the last
    // session and the saved profiles in the user's config folder, and still offers the
    // profiles it came with.
    void readOnlyProgramFolder()
    {
        KELVARN_REQUIRE_UNPRIVILEGED();
        UiFixture fx;
        const QString config = UserConfigDir();
        QCOMPARE(config, m_config.path() + QStringLiteral("/Kelvarn"));
        QDir().mkpath(fx.appDir + QStringLiteral("/profiles"));
        TestSupport::writeAll(fx.appDir + QStringLiteral("/profiles/Car.ini"),
                              "[MAIN]\r\nDisplayName=Shipped car\r\n");
        TestSupport::writeAll(fx.appDir + QStringLiteral("/profiles/Phone.ini"),
                              "[MAIN]\r\nDisplayName=Shipped phone\r\n");
        QDir().mkpath(config + QStringLiteral("/profiles"));
        TestSupport::writeAll(config + QStringLiteral("/profiles/car.ini"),
                              "[MAIN]\r\nDisplayName=My car\r\n");
        const ReadOnlyTree readOnly(fx.appDir);
        const QStringList programFolder = snapshot(fx.appDir);
        {
            auto w = fx.start();
            QCOMPARE(w->params().IniName, config + QStringLiteral("/Kelvarn.ini"));
            QCOMPARE(w->params().LastProfileFile, config + QStringLiteral("/profiles/__Last.ini"));
            QCOMPARE(w->params().DataDir, fx.appDir + QStringLiteral("/data"));
            // The user's profile of a name stands in for the shipped one.
            QCOMPARE(pickerTexts(*w).mid(FirstProfileEntry),
                     (QStringList{"My car", "Shipped phone"}));

            // Saving a profile offers the user's folder, and the list shows the new one.
            const QString saved = config + QStringLiteral("/profiles/Loud.ini");
            fx.dialogs->saveAnswers << saved;
            w->action(QStringLiteral("actSaveProfile"))->trigger();
            QCOMPARE(fx.dialogs->asked.last().directory, config + QStringLiteral("/profiles"));
            QVERIFY(QFile::exists(saved));
            QCOMPARE(pickerTexts(*w).mid(FirstProfileEntry),
                     (QStringList{"My car", "Loud", "Shipped phone"}));

            w->show();
            w->setGeometry(40, 50, 800, 520);
            w->close();
            QVERIFY(w->hasEnded());
        }
        QCOMPARE(fx.dialogs->warnings, QStringList());
        QVERIFY(QFile::exists(config + QStringLiteral("/Kelvarn.ini")));
        QVERIFY(QFile::exists(config + QStringLiteral("/profiles/__Last.ini")));
        QCOMPARE(snapshot(fx.appDir), programFolder);

        auto w = fx.start();
        QCOMPARE(w->geometry(), QRect(40, 50, 800, 520));
    }

    // A settings file that cannot be written is said once, naming every file not written,
    // in the words of the string table.
    void unwritableSettingsAreSaidOnce_data()
    {
        QTest::addColumn<bool>("asFolder");
        // As root a read-only file is written all the same; a folder in its place is not.
        QTest::newRow("read-only files") << false;
        QTest::newRow("folders in their place") << true;
    }

    void unwritableSettingsAreSaidOnce()
    {
        QFETCH(bool, asFolder);
        if (!asFolder)
            KELVARN_REQUIRE_UNPRIVILEGED();
        UiFixture fx;
        const QString ini = fx.iniPath();
        const QString last = fx.appDir + QStringLiteral("/profiles/__Last.ini");
        QDir().mkpath(fx.appDir + QStringLiteral("/profiles"));
        for (const QString &path : {ini, last}) {
            if (asFolder) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QVERIFY(TestSupport::writeAll(path, "[MAIN]\r\nLeft=7\r\n"));
                setWritable(path, false);
            }
        }
        auto w = fx.start();
        QCOMPARE(w->params().IniName, ini); // the folder itself can be written
        w->show();
        w->close();
        QVERIFY(w->hasEnded());
        const QString expected = ExpandMessage(w->strings().Main.SettingsNotSaved,
                                               QDir::toNativeSeparators(ini) + QLatin1Char('\n') +
                                                   QDir::toNativeSeparators(last));
        QVERIFY(!w->strings().Main.SettingsNotSaved.isEmpty());
        QCOMPARE(fx.dialogs->warnings, QStringList{expected});
        w->close(); // a second close says nothing more
        QCOMPARE(fx.dialogs->warnings.size(), 1);
        for (const QString &path : {ini, last})
            setWritable(path, true);
    }
};

QTEST_MAIN(TestSettingsFolders)
#include "tst_settingsfolders.moc"
