#include "tags/TagLibBridge.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether TagLib is mapped into this process.
bool tagLibMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libtag.so");
}

} // namespace

class TestTagLibModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starting a program must not load TagLib; its module comes with the first file read.
    void loadedOnFirstUse()
    {
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("no /proc on this system");
        KELVARN_REQUIRE_FFMPEG();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString flac = dir.filePath(QStringLiteral("a.flac"));
        QVERIFY(TestSupport::makeFlac(flac, 1.5));
        QVERIFY(!tagLibMapped());

        const TagLibBridge *taglib = TagLibFunctions();
        QVERIFY(taglib);
        QVERIFY(tagLibMapped());
        QCOMPARE(taglib->streamSeconds(flac), 1.5);
        QCOMPARE(taglib->streamSeconds(dir.filePath(QStringLiteral("missing.flac"))), 0.0);
        QCOMPARE(TagLibFunctions(), taglib);
    }
};

QTEST_GUILESS_MAIN(TestTagLibModule)
#include "tst_taglibmodule.moc"
