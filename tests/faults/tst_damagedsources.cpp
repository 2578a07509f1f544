// Runs over three sources a, b, c where b is damaged, cut short or cannot be written: b must
// never be reported "Done", nothing may be left under its output's name (an existing output
// of that name stays as it was), the error log must name the reason, and a and c convert as
// they always do.
#include "FaultFixture.h"

#include "cue/CUEFiles.h"
#include "engine/OutputFormats.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

// Noise compresses badly, so the audio frames fill the file and every damage hits one.
bool makeNoiseFlac(const QString &path, double seconds, int seed)
{
    return TestSupport::run(TestSupport::ffmpeg(),
                            {"-v", "error", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("anoisesrc=d=%1:c=pink:r=44100:a=0.3:seed=%2")
                                 .arg(seconds)
                                 .arg(seed),
                             "-ac", "2", "-sample_fmt", "s16", "-c:a", "flac", path}) == 0;
}

// Where the first audio frame begins: after the last metadata block.
qsizetype audioOffset(const QByteArray &flac)
{
    qsizetype at = 4;
    while (at + 4 <= flac.size()) {
        const bool last = quint8(flac.at(at)) & 0x80;
        const qsizetype length = (quint8(flac.at(at + 1)) << 16) | (quint8(flac.at(at + 2)) << 8) |
                                 quint8(flac.at(at + 3));
        at += 4 + length;
        if (last)
            return at;
    }
    return -1;
}

// The damaged b, made from the sound 3-second `whole` and a 1.5-second `half` of it.
QByteArray damage(const QString &kind, const QByteArray &whole, const QByteArray &half)
{
    QByteArray b = whole;
    const qsizetype audio = audioOffset(whole);
    const qsizetype n = b.size();
    if (kind == QLatin1String("flipped bytes")) {
        for (const qsizetype at : {audio + (n - audio) / 3, audio + (n - audio) / 2})
            for (qsizetype i = 0; i < 64; ++i)
                b[at + i] = char(b.at(at + i) ^ 0xFF);
    } else if (kind == QLatin1String("one flipped bit")) {
        b[audio + (n - audio) / 2] = char(b.at(audio + (n - audio) / 2) ^ 0x04);
    } else if (kind == QLatin1String("cut in half")) {
        b.truncate(n / 2);
    } else if (kind == QLatin1String("cut at a frame")) {
        // The whole file's header (3 s) over the frames of 1.5 s: ends cleanly, early.
        b = whole.left(audio) + half.mid(audioOffset(half));
    } else if (kind == QLatin1String("zero length")) {
        b.clear();
    } else if (kind.startsWith(QLatin1String("altered MD5"))) {
        // STREAMINFO: "fLaC", its block header, 18 bytes, then the 16 of the MD5.
        for (int i = 26; i < 42; ++i)
            b[i] = char(b.at(i) ^ 0x5A);
    }
    return b;
}

bool canMount()
{
    return geteuid() == 0 && QFileInfo::exists(QStringLiteral("/bin/mount")) &&
           qEnvironmentVariableIsEmpty("KELVARN_NO_MOUNT");
}

int mountTool(const QStringList &args)
{
    return TestSupport::run(QStringLiteral("/bin/mount"), args);
}

// A file system of `kbytes` the test mounts at `dir` and takes down at its end.
class Tmpfs
{
public:
    Tmpfs(const QString &dir, int kbytes) : m_dir(dir)
    {
        QDir().mkpath(dir);
        m_mounted = mountTool({"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kbytes), "tmpfs",
                               dir}) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            TestSupport::run(QStringLiteral("/bin/umount"), {m_dir});
    }
    bool mounted() const { return m_mounted; }
    bool makeReadOnly() { return mountTool({"-o", "remount,ro", m_dir}) == 0; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace

class TestDamagedSources : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QByteArray m_whole, m_half;
    int m_rowNo = 0;

    QString newDir()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("run%1").arg(++m_rowNo));
        QDir().mkpath(dir);
        return dir;
    }

    // a, b and c in `dir` (b as given), an old output "OLD B" of b's name, the run set up.
    void filesRun(DriverFixture &fx, const QString &dir, const QByteArray &b, int format)
    {
        QVERIFY(makeNoiseFlac(dir + QStringLiteral("/a.flac"), 1.0, 1));
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/b.flac"), b));
        QVERIFY(makeNoiseFlac(dir + QStringLiteral("/c.flac"), 1.0, 3));
        for (const char *n : {"a", "b", "c"})
            QVERIFY(fx.files.AddToList(dir + QLatin1Char('/') + QLatin1String(n) +
                                       QStringLiteral(".flac")));
        fx.request.settings.OutputFormat = format;
        fx.request.settings.OutputExists = 1; // overwrite: the old one must survive a failure
        // A folder of its own, so that FLAC output does not meet its sources' names.
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = dir + QStringLiteral("/out");
    }

    // b failed with a reason, left its old output as it was and no part file; a and c are
    // done.
    void checkFailedB(DriverFixture &fx, const RunOutcome &out, const QString &outDir,
                      const QString &ext, const QString &reason, const QByteArray &oldB)
    {
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY2(fx.status(1).startsWith(QLatin1String("Error")), qPrintable(fx.status(1)));
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QCOMPARE(fx.status(2), QStringLiteral("Done"));
        QCOMPARE(out.errorCount, 1);
        const QString text = fx.log.text();
        QVERIFY2(text.contains(reason), qPrintable(text.right(1500)));
        QVERIFY2(!text.contains(QLatin1String("Unknown error")), qPrintable(text.right(1500)));
        const QString bOut = outDir + QStringLiteral("/b") + ext;
        if (oldB.isNull())
            QVERIFY2(!QFileInfo::exists(bOut), qPrintable(bOut));
        else
            QCOMPARE(TestSupport::readAll(bOut), oldB);
        for (const char *n : {"/a", "/c"})
            QVERIFY(QFileInfo(outDir + QLatin1String(n) + ext).size() > 0);
        QCOMPARE(leftovers(outDir), QStringList());
    }

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
        const QString whole = m_tmp.filePath(QStringLiteral("whole.flac"));
        const QString half = m_tmp.filePath(QStringLiteral("half.flac"));
        QVERIFY(makeNoiseFlac(whole, 3.0, 2));
        QVERIFY(makeNoiseFlac(half, 1.5, 2));
        m_whole = TestSupport::readAll(whole);
        m_half = TestSupport::readAll(half);
    }

    void damagedFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("reason"); // empty: b converts
        const QList<std::pair<const char *, const char *>> kinds{
            {"flipped bytes", "The source is damaged: "},
            {"one flipped bit", "CRC error"},
            {"cut in half", "The source is damaged: "},
            {"cut at a frame", "The source ends early: 0:01.5 of 0:03.0"},
            {"zero length", "The source file is empty"},
            {"altered MD5, verified", "The source is damaged: its decoded audio does not match"},
            {"altered MD5, not verified", ""},
            // What FFmpeg only warns about leaves the audio as it is.
            {"odd picture and tags, verified", ""},
        };
        for (const char *format : {"MP3", "WAV", "FLAC"})
            for (const auto &[kind, reason] : kinds)
                QTest::addRow("%s, %s", kind, format)
                    << QString::fromLatin1(kind) << QString::fromLatin1(format)
                    << QByteArray(kind).endsWith(", verified") << QString::fromLatin1(reason);
    }
    void damagedFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(bool, verify);
        QFETCH(QString, reason);
        const QString dir = newDir();
        DriverFixture fx;
        filesRun(fx, dir, damage(kind, m_whole, m_half), OutputFormatIndex(format));
        if (kind.startsWith(QLatin1String("odd picture")))
            QVERIFY(TestSupport::setRawFlacMetadata(dir + QStringLiteral("/b.flac"),
                                                    {"TITLE=b", "X-UNKNOWN-FIELD=1", "=no name"},
                                                    "this is no picture", "image/png"));
        fx.request.settings.VerifySource = verify;
        // Jobs side by side judge their outputs the same way.
        fx.request.jobLimit = format == QLatin1String("FLAC") ? 2 : 1;
        const QString ext = QLatin1Char('.') + OutputFormatAt(OutputFormatIndex(format)).ext;
        const QString outDir = dir + QStringLiteral("/out");
        QDir().mkpath(outDir);
        QVERIFY(TestSupport::writeAll(outDir + QStringLiteral("/b") + ext, "OLD B"));

        const RunOutcome out = fx.run();
        if (reason.isEmpty()) {
            QCOMPARE(out.errorCount, 0);
            QCOMPARE(fx.status(1), QStringLiteral("OK - Overwritten"));
            QVERIFY(QFileInfo(outDir + QStringLiteral("/b") + ext).size() > 1000);
            return;
        }
        checkFailedB(fx, out, outDir, ext, reason, "OLD B");
    }

    // The tracks of an album image: the damaged or missing part fails its tracks only.
    void damagedImage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<int>>("failed"); // the tracks that must fail (1-based)
        for (const char *format : {"MP3", "WAV", "FLAC"}) {
            QTest::addRow("one flipped bit, %s", format)
                << "one flipped bit" << format << QList<int>{2};
            QTest::addRow("cut at a frame, %s", format)
                << "cut at a frame" << format << QList<int>{2, 3};
        }
    }
    void damagedImage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QList<int>, failed);
        const QString dir = newDir();
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/album.flac"),
                                      damage(kind, m_whole, m_half)));
        const QString sheet = dir + QStringLiteral("/album.cue");
        QVERIFY(TestSupport::writeAll(sheet, "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\n"
                                             "FILE \"album.flac\" WAVE\r\n"
                                             "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
                                             "    INDEX 01 00:00:00\r\n"
                                             "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
                                             "    INDEX 01 00:01:00\r\n"
                                             "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n"
                                             "    INDEX 01 00:02:00\r\n"));
        DriverFixture fx;
        fx.openSheet(sheet);
        QCOMPARE(fx.cue.rowCount(), 3);
        fx.request.cueMask = QStringLiteral("<NO>");
        fx.request.settings.OutputFormat = OutputFormatIndex(format);
        fx.request.settings.OutputExists = 1;
        const QString ext = QLatin1Char('.') + OutputFormatAt(OutputFormatIndex(format)).ext;
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/02") + ext, "OLD 2"));
        QStringList results(3);
        connect(&fx.driver, &BatchDriver::itemFinished, &fx.driver,
                [&](int no, const QString &, const QString &, const QString &result, bool) {
                    results[no - 1] = result;
                });

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY2(out.errorCount == failed.size(), qPrintable(fx.log.text()));
        for (int track = 1; track <= 3; ++track) {
            const QString name = dir + QStringLiteral("/0%1").arg(track) + ext;
            if (failed.contains(track)) {
                QVERIFY2(results.at(track - 1).startsWith(QLatin1String("Error")),
                         qPrintable(results.at(track - 1)));
                if (track == 2)
                    QCOMPARE(TestSupport::readAll(name), QByteArray("OLD 2"));
                else
                    QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
            } else {
                QVERIFY2(!results.at(track - 1).startsWith(QLatin1String("Error")),
                         qPrintable(results.at(track - 1)));
                QVERIFY(QFileInfo(name).size() > 1000);
            }
        }
        const QString text = fx.log.text();
        QVERIFY2(text.contains(QLatin1String("The source ")), qPrintable(text.right(1500)));
        QCOMPARE(leftovers(dir), QStringList());
    }

    // A disk that fills up while b is written: a small file system of its own when the test
    // may mount one, else a stand-in that does what ffmpeg does then (the trailer error, and
    // exit code 0 all the same).
    void diskFills_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("standIn"); // the stand-in even where a file system can be mounted
        for (const char *format : {"MP3", "WAV", "FLAC"}) {
            QTest::addRow("%s", format) << format << false;
            QTest::addRow("%s, trailer error with exit code 0", format) << format << true;
        }
    }
    void diskFills()
    {
        QFETCH(QString, format);
        QFETCH(bool, standIn);
        const QString dir = newDir();
        const QString outDir = dir + QStringLiteral("/out");
        DriverFixture fx;
        std::unique_ptr<Tmpfs> fs;
        if (canMount() && !standIn)
            fs = std::make_unique<Tmpfs>(outDir, 1024);
        QDir().mkpath(outDir);
        const bool real = fs && fs->mounted();
        // b is long enough to fill the megabyte in every format.
        const QString longB = m_tmp.filePath(QStringLiteral("long%1.flac").arg(m_rowNo));
        QVERIFY(makeNoiseFlac(longB, 60.0, 7));
        filesRun(fx, dir, TestSupport::readAll(longB), OutputFormatIndex(format));
        fx.request.settings.OutDirIsInDir = false;
        fx.request.settings.OutDir = outDir;
        if (!real) {
            const QString tools = dir + QStringLiteral("-tools");
            QDir().mkpath(tools);
            fx.params.ffmpeg = writeFakeFFmpeg(
                tools, QStringLiteral("/b.flac"),
                QStringLiteral("'%1' \"$@\" >/dev/null 2>&1\ntruncate -s 4000 \"$out\"\n"
                               "echo \"Error writing trailer of $out: No space left on device\""
                               " >&2\nexit 0")
                    .arg(TestSupport::ffmpeg()));
        }
        const QString ext = QLatin1Char('.') + OutputFormatAt(OutputFormatIndex(format)).ext;
        QVERIFY(TestSupport::writeAll(outDir + QStringLiteral("/b") + ext, "OLD B"));

        const RunOutcome out = fx.run();
        checkFailedB(fx, out, outDir, ext, QStringLiteral("No space left on device"), "OLD B");
    }

    // b's folder cannot be written: b fails naming the system's reason, its old output stays.
    void readOnlyFolder()
    {
        const QString dir = newDir();
        const QString roDir = dir + QStringLiteral("/ro");
        DriverFixture fx;
        std::unique_ptr<Tmpfs> fs;
        if (canMount())
            fs = std::make_unique<Tmpfs>(roDir, 4096);
        QDir().mkpath(roDir);
        QVERIFY(makeNoiseFlac(dir + QStringLiteral("/a.flac"), 1.0, 1));
        QVERIFY(makeNoiseFlac(roDir + QStringLiteral("/b.flac"), 1.0, 2));
        QVERIFY(makeNoiseFlac(dir + QStringLiteral("/c.flac"), 1.0, 3));
        QVERIFY(TestSupport::writeAll(roDir + QStringLiteral("/b.mp3"), "OLD B"));
        if (fs && fs->mounted()) {
            QVERIFY(fs->makeReadOnly());
        } else {
            QVERIFY(QFile::setPermissions(roDir, QFile::ReadOwner | QFile::ExeOwner));
            if (!TestSupport::permissionsApply())
                QSKIP("file permissions do not apply and no file system can be mounted");
        }
        fx.files.AddToList(dir + QStringLiteral("/a.flac"));
        fx.files.AddToList(roDir + QStringLiteral("/b.flac"));
        fx.files.AddToList(dir + QStringLiteral("/c.flac"));
        fx.request.settings.OutputExists = 1;

        const RunOutcome out = fx.run();
        QFile::setPermissions(roDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY2(fx.status(1).startsWith(QLatin1String("Error")), qPrintable(fx.status(1)));
        QCOMPARE(fx.status(0), QStringLiteral("Done"));
        QCOMPARE(fx.status(2), QStringLiteral("Done"));
        const QString text = fx.log.text();
        QVERIFY2(text.contains(QLatin1String("Read-only file system")) ||
                     text.contains(QLatin1String("Permission denied")),
                 qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("Unknown error")));
        QCOMPARE(TestSupport::readAll(roDir + QStringLiteral("/b.mp3")), QByteArray("OLD B"));
        QCOMPARE(leftovers(roDir), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDamagedSources)
#include "tst_damagedsources.moc"
