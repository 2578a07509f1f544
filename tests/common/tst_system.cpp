/*
 * Checks that text survives conversion to the system code pages and back, and that a power-off
 * request reaches the installed service, here a fake that only counts.
 */
#include "common/QX_System.h"

#include <QTest>

namespace {

class FakePowerOff : public IPowerOff
{
public:
    // The fake is handed over to SetPowerOffService, so the test reads the count through its own
    // int.
    FakePowerOff(int *calls, bool answer) : m_calls(calls), m_answer(answer) {}
    bool powerOff() override
    {
        ++*m_calls;
        return m_answer;
    }

private:
    int *m_calls;
    bool m_answer;
};

} // namespace

class TestSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codePages_data();
    void codePages();
    void powerOffGoesThroughService();
};

void TestSystem::codePages_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("-i \"a.flac\"");
    QTest::newRow("latin") << QString::fromUtf8("Café");
#ifndef Q_OS_WIN
    // Left out on Windows, where a code page need not hold these characters.
    QTest::newRow("cjk and emoji") << QString::fromUtf8("音楽 🎵");
#endif
}

void TestSystem::codePages()
{
    QFETCH(QString, text);
    QCOMPARE(FromAnsi(ToAnsi(text)), text);
    QCOMPARE(FromOem(ToOem(text)), text);
#ifndef Q_OS_WIN
    // The locale's encoding here is UTF-8.
    QCOMPARE(ToAnsi(text), text.toUtf8());
    QCOMPARE(ToOem(text), text.toUtf8());
#endif
}

void TestSystem::powerOffGoesThroughService()
{
    int calls = 0;
    SetPowerOffService(std::make_unique<FakePowerOff>(&calls, true));
    QVERIFY(PowerOffComputer());
    QCOMPARE(calls, 1);

    SetPowerOffService(std::make_unique<FakePowerOff>(&calls, false));
    QVERIFY(!PowerOffComputer());
    // Both fakes share one counter, so 2 means that the second was called once and the first not
    // again.
    QCOMPARE(calls, 2);
    // Never leave the real service installed in a test process.
    SetPowerOffService(std::make_unique<FakePowerOff>(&calls, false));
}

QTEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
