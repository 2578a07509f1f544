// A converted library kept in step with its source: a run over an unchanged library starts no
// FFmpeg and changes no byte, a changed tag is rewritten without encoding, changed audio or
// settings are encoded again, a file the program did not make is left alone, and a run that
// was killed is completed by the next one.
#include "CliRun.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <csignal>
#include <memory>

namespace {

QByteArray twoTrackSheet()
{
    return "PERFORMER \"Band\"\r\nTITLE \"Pictures\"\r\nFILE \"image.flac\" WAVE\r\n"
           "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:02:00\r\n";
}

// Every file below `dir` (relative path) with the hash of its bytes.
QMap<QString, QByteArray> contentsOf(const QString &dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        out.insert(QDir(dir).relativeFilePath(file),
                   QCryptographicHash::hash(TestSupport::readAll(file), QCryptographicHash::Sha1));
    }
    return out;
}

// An MP3 file's bytes after its ID3v2 tag: its audio.
QByteArray mp3Audio(const QString &file)
{
    const QByteArray data = TestSupport::readAll(file);
    return data.mid(TestSupport::id3v2TagSize(data));
}

QString tagOf(const QString &file, const char *key)
{
    const TagLib::FileRef ref(QFile::encodeName(file).constData());
    if (ref.isNull())
        return QStringLiteral("<unreadable>");
    const TagLib::PropertyMap props = ref.file()->properties();
    const auto it = props.find(key);
    return it == props.end() ? QString() : QString::fromStdString(it->second.front().to8Bit(true));
}

} // namespace

class TestCliUpdate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_bin;

    QString path(const QString &name) const { return m_work->filePath(name); }
    QString music() const { return path(QStringLiteral("Music")); }
    QString out() const { return path(QStringLiteral("out")); }
    // FFmpeg starts the stand-in logged so far.
    int ffmpegStarts() const
    {
        return TestSupport::readAll(path(QStringLiteral("starts.log"))).count('\n');
    }
    // Of them, the jobs that encoded (the others probed).
    int encodes() const
    {
        return int(TestSupport::readAll(path(QStringLiteral("starts.log"))).count(".part"));
    }
    QStringList syncArgs(const QStringList &extra = {}) const
    {
        return QStringList{QStringLiteral("-FFMPEG=") + path(QStringLiteral("bin/ffmpeg")),
                           QStringLiteral("-KEEPFOLDERS=1"), QStringLiteral("-SPLITIMAGES=1"),
                           QStringLiteral("-OVERWRITE=UPDATE"), QStringLiteral("-OUTDIR=out")} +
               extra + QStringList{music()};
    }
    // sh with `args` in the work folder, the stand-in FFmpeg and kelvarn-cli first on the PATH;
    // its exit code.
    int runSh(const QStringList &args)
    {
        return RunSh(args, path(QStringLiteral("bin")), m_work->path()).code;
    }
    CliResult cli(const QStringList &args, const QString &jobs = QStringLiteral("-JOBS=1"))
    {
        return RunCli(m_bin, m_work->path(), QStringList{jobs} + args);
    }
    // A stand-in FFmpeg that logs each start and calls the real one; with `hang`, a job
    // writes a part of its output and waits to be killed.
    bool writeStandIn(bool hang)
    {
        QByteArray script = "#!/bin/sh\necho \"$$ $*\" >> '" +
                            QFile::encodeName(path(QStringLiteral("starts.log"))) + "'\n";
        if (hang)
            script += "for last; do :; done\ncase \"$last\" in *.part*) "
                      "printf 'ID3partial' > \"$last\"; exec sleep 60;; esac\n";
        script += "exec '" + QFile::encodeName(TestSupport::ffmpeg()) + "' \"$@\"\n";
        const QString file = path(QStringLiteral("bin/ffmpeg"));
        return TestSupport::writeAll(file, script) &&
               QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    }

private Q_SLOTS:
    void init()
    {
        KELVARN_REQUIRE_FFMPEG();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_bin = InstallCliCopy(path(QStringLiteral("bin")));
        QVERIFY(!m_bin.isEmpty());
        QVERIFY(writeStandIn(false));
        const QString album = music() + QStringLiteral("/Artist/Album");
        const QString image = music() + QStringLiteral("/Artist/Image");
        QVERIFY(QDir().mkpath(album) && QDir().mkpath(image));
        QVERIFY(TestSupport::makeFlac(album + QStringLiteral("/01 - Intro.flac"), 1,
                                      {QStringLiteral("TITLE=Intro")}));
        QVERIFY(TestSupport::makeFlac(album + QStringLiteral("/02 - Song.flac"), 1,
                                      {QStringLiteral("TITLE=Song")}));
        QVERIFY(TestSupport::makePicture(album + QStringLiteral("/cover.jpg")));
        QVERIFY(TestSupport::makeFlac(image + QStringLiteral("/image.flac"), 4));
        QVERIFY(TestSupport::writeAll(image + QStringLiteral("/image.cue"), twoTrackSheet()));
    }

    // The second run over an unchanged library, also with jobs side by side.
    void unchangedLibrary_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::newRow("serial") << QStringLiteral("-JOBS=1");
        QTest::newRow("side by side") << QStringLiteral("-JOBS=3");
    }
    void unchangedLibrary()
    {
        QFETCH(QString, jobs);
        const CliResult first = cli(syncArgs(), jobs);
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const auto before = contentsOf(out());
        QCOMPARE(before.size(), 5); // two files, two tracks, the playlist
        const int starts = ffmpegStarts();
        QVERIFY(starts >= 4);

        const CliResult second = cli(syncArgs(), jobs);
        QVERIFY2(second.code == 0, qPrintable(second.err));
        QCOMPARE(ffmpegStarts(), starts);
        QCOMPARE(contentsOf(out()), before);
        QVERIFY2(second.err.contains(QLatin1String("Up to date: 4, tags updated: 0")),
                 qPrintable(second.err));
    }

    // A tag edited in the source reaches the output; its audio stays byte for byte.
    void changedTagIsRewritten()
    {
        QVERIFY(cli(syncArgs()).code == 0);
        const QString output = out() + QStringLiteral("/Artist/Album/02 - Song.mp3");
        const QByteArray audio = mp3Audio(output);
        const int starts = ffmpegStarts();
        QCOMPARE(TestSupport::run(TestSupport::metaflac(),
                                  {QStringLiteral("--remove-tag=TITLE"),
                                   QStringLiteral("--set-tag=TITLE=Song (corrected)"),
                                   music() + QStringLiteral("/Artist/Album/02 - Song.flac")}),
                 0);
        const CliResult r = cli(syncArgs());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(ffmpegStarts(), starts);
        QCOMPARE(tagOf(output, "TITLE"), QStringLiteral("Song (corrected)"));
        QCOMPARE(mp3Audio(output), audio);
        QVERIFY2(r.err.contains(QLatin1String("Up to date: 3, tags updated: 1")),
                 qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("Tags updated")));
        // And the next run finds it up to date.
        QVERIFY(cli(syncArgs()).err.contains(QLatin1String("Up to date: 4, tags updated: 0")));
        QCOMPARE(ffmpegStarts(), starts);
    }

    // New audio in a source, or other settings, are encoded again.
    void changedAudioOrSettingsEncode()
    {
        QVERIFY(cli(syncArgs()).code == 0);
        int starts = encodes();
        const QString source = music() + QStringLiteral("/Artist/Album/01 - Intro.flac");
        QVERIFY(QFile::remove(source));
        QVERIFY(TestSupport::makeFlac(source, 2, {QStringLiteral("TITLE=Intro")}));
        CliResult r = cli(syncArgs());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(encodes(), starts + 1);
        QVERIFY2(r.err.contains(QLatin1String("Converted: 1,")), qPrintable(r.err));

        starts = encodes();
        r = cli(syncArgs({QStringLiteral("-MODE=CBR"), QStringLiteral("-BITRATE=128")}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Converted: 4,")), qPrintable(r.err));
        QCOMPARE(encodes(), starts + 4);
        QVERIFY(contentsOf(out()).size() == 5); // replaced, not renamed

        // ReplayGain changes no FFmpeg option, only the tags: the outputs are made again,
        // measured.
        starts = encodes();
        r = cli(syncArgs({QStringLiteral("-MODE=CBR"), QStringLiteral("-BITRATE=128"),
                          QStringLiteral("-REPLAYGAIN=TRACK")}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("Converted: 4,")), qPrintable(r.err));
        QCOMPARE(encodes(), starts + 4);
        const QString key = QStringLiteral("REPLAYGAIN_TRACK_GAIN"); // a TXXX in UTF-16
        const QByteArray utf16(reinterpret_cast<const char *>(key.utf16()), key.size() * 2);
        QVERIFY(TestSupport::readAll(out() + QStringLiteral("/Artist/Album/01 - Intro.mp3"))
                    .contains(utf16));
    }

    // A file of the output's name that this program did not make stays as it was.
    void foreignFileIsLeftAlone()
    {
        const QString foreign = out() + QStringLiteral("/Artist/Album/01 - Intro.mp3");
        QVERIFY(QDir().mkpath(QFileInfo(foreign).path()));
        QVERIFY(TestSupport::writeAll(foreign, "someone else's file"));
        const CliResult r = cli(syncArgs());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(TestSupport::readAll(foreign), QByteArray("someone else's file"));
        QVERIFY2(r.err.contains(QLatin1String("did not make")), qPrintable(r.err));
        QVERIFY(r.err.contains(QLatin1String("01 - Intro.mp3")));
        QVERIFY(QFileInfo::exists(out() + QStringLiteral("/Artist/Album/02 - Song.mp3")));
    }

    // Every format: WAV carries no tag, so its mark is a chunk of its own, which players pass
    // over; MP4 holds it as a freeform atom.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        for (const char *f : {"WAV", "AAC", "OPUS", "FLAC", "VORBIS"})
            QTest::newRow(f) << f
                             << (QByteArray(f) == "AAC" ? QStringLiteral(".m4a")
                                 : QByteArray(f) == "VORBIS"
                                     ? QStringLiteral(".ogg")
                                     : QLatin1Char('.') + QString(f).toLower());
    }
    void otherFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        const QStringList wav{QStringLiteral("-FORMAT=") + format};
        QVERIFY(cli(syncArgs(wav)).code == 0);
        const auto before = contentsOf(out());
        const int starts = ffmpegStarts();
        const CliResult r = cli(syncArgs(wav));
        QVERIFY2(r.err.contains(QLatin1String("Up to date: 4")), qPrintable(r.err));
        QCOMPARE(ffmpegStarts(), starts);
        QCOMPARE(contentsOf(out()), before);
        QByteArray probe;
        QCOMPARE(
            TestSupport::run(TestSupport::ffmpeg(),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                              out() + QStringLiteral("/Artist/Album/01 - Intro") + ext,
                              QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                             &probe),
            0);
        QVERIFY2(probe.isEmpty(), probe.constData());
    }

    // A run killed in the middle of a job, then a new run: nothing half made remains, and
    // what was missing is converted.
    void killedRunIsCompleted()
    {
        QVERIFY(writeStandIn(true));
        QProcess p;
        p.setWorkingDirectory(m_work->path());
        p.start(m_bin, QStringList{QStringLiteral("-JOBS=1")} + syncArgs());
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ffmpegStarts() >= 1, 20000);
        QThread::msleep(300);
        p.kill(); // SIGKILL
        QVERIFY(p.waitForFinished());
        // The orphaned stand-in too.
        const QList<QByteArray> lines =
            TestSupport::readAll(path(QStringLiteral("starts.log"))).split('\n');
        for (const QByteArray &line : lines)
            if (const qint64 pid = line.split(' ').value(0).toLongLong(); pid > 0)
                ::kill(pid_t(pid), SIGKILL);

        QVERIFY(writeStandIn(false));
        const CliResult r = cli(syncArgs());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const auto files = contentsOf(out());
        QCOMPARE(files.size(), 5);
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY2(!it.key().contains(QLatin1String(".part")), qPrintable(it.key()));
        QVERIFY(tagOf(out() + QStringLiteral("/Artist/Album/01 - Intro.mp3"), "TITLE") ==
                QStringLiteral("Intro"));
    }

    // A killed run's temporary file beside an output goes when that output is written again,
    // also where the name holds what a wildcard would read as its own (brackets).
    void staleTempOfABracketedName()
    {
        const QString source = music() + QStringLiteral("/Artist/Album/03 - Live [Take 2].flac");
        QVERIFY(TestSupport::makeFlac(source, 1, {QStringLiteral("TITLE=Live")}));
        QVERIFY(cli(syncArgs()).code == 0);
        const QString stale =
            out() + QStringLiteral("/Artist/Album/.~03 - Live [Take 2].mp3.abc1.part.mp3");
        QVERIFY(TestSupport::writeAll(stale, "ID3partial"));
        QFile file(stale);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(TestSupport::run(TestSupport::metaflac(),
                                  {QStringLiteral("--remove-tag=TITLE"),
                                   QStringLiteral("--set-tag=TITLE=Live, retitled"), source}),
                 0);
        const CliResult r = cli(syncArgs());
        QVERIFY2(r.err.contains(QLatin1String("tags updated: 1")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(stale));
    }

    // The job list of an updated library holds only what needs work, and run through sh
    // makes the same files as a run would.
    void jobListHoldsOnlyWork()
    {
        QVERIFY(cli(syncArgs()).code == 0);
        QCOMPARE(TestSupport::run(TestSupport::metaflac(),
                                  {QStringLiteral("--remove-tag=TITLE"),
                                   QStringLiteral("--set-tag=TITLE=Renamed"),
                                   music() + QStringLiteral("/Artist/Album/01 - Intro.flac")}),
                 0);
        const CliResult r = cli(syncArgs({QStringLiteral("-SAVEJOBS=jobs.txt")}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QList<QByteArray> lines =
            TestSupport::readAll(path(QStringLiteral("jobs.txt"))).split('\n');
        QList<QByteArray> jobs;
        for (const QByteArray &line : lines.mid(1))
            if (!line.isEmpty())
                jobs << line;
        QCOMPARE(jobs.size(), 1);
        QVERIFY(jobs.at(0).contains("01 - Intro.flac"));
        QVERIFY(jobs.at(0).contains("-OVERWRITE=UPDATE"));

        QCOMPARE(runSh({QStringLiteral("-c"), QString::fromUtf8(jobs.at(0))}), 0);
        const QString output = out() + QStringLiteral("/Artist/Album/01 - Intro.mp3");
        QCOMPARE(tagOf(output, "TITLE"), QStringLiteral("Renamed"));
        const auto afterJobs = contentsOf(out());
        const CliResult again = cli(syncArgs());
        QVERIFY2(again.err.contains(QLatin1String("Up to date: 4")), qPrintable(again.err));
        QCOMPARE(contentsOf(out()), afterJobs);
    }

    // -SYNC: the tree kept, images cut, outputs updated, and the covers beside the sources
    // copied beside the outputs, again only when they changed.
    void syncCopiesExtras()
    {
        const QStringList sync{QStringLiteral("-FFMPEG=") + path(QStringLiteral("bin/ffmpeg")),
                               QStringLiteral("-SYNC"), QStringLiteral("-OUTDIR=out"), music()};
        const QString cover = music() + QStringLiteral("/Artist/Album/cover.jpg");
        const QString copied = out() + QStringLiteral("/Artist/Album/cover.jpg");
        CliResult r = cli(sync);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(TestSupport::readAll(copied), TestSupport::readAll(cover));
        QVERIFY(QFileInfo::exists(out() + QStringLiteral("/Artist/Image/02. Two.mp3")));
        QVERIFY2(r.err.contains(QLatin1String("extras copied: 1")), qPrintable(r.err));
        const auto before = contentsOf(out());
        const int starts = ffmpegStarts();

        r = cli(sync);
        QVERIFY2(r.err.contains(QLatin1String("Up to date: 4, tags updated: 0, extras copied: 0")),
                 qPrintable(r.err));
        QCOMPARE(contentsOf(out()), before);
        QCOMPARE(ffmpegStarts(), starts);

        QVERIFY(TestSupport::makePicture(cover, QStringLiteral("blue")));
        r = cli(sync);
        QVERIFY2(r.err.contains(QLatin1String("extras copied: 1")), qPrintable(r.err));
        QCOMPARE(TestSupport::readAll(copied), TestSupport::readAll(cover));
    }

    // A job list holds the conversions only; the run after it copies the extras and finds
    // every output up to date.
    void extrasAfterAJobList()
    {
        const QStringList sync{QStringLiteral("-FFMPEG=") + path(QStringLiteral("bin/ffmpeg")),
                               QStringLiteral("-SYNC"), QStringLiteral("-OUTDIR=out"), music()};
        const CliResult r = cli(QStringList{QStringLiteral("-SAVEJOBS=jobs.txt")} + sync);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(runSh({path(QStringLiteral("jobs.txt"))}), 0);
        const QString copied = out() + QStringLiteral("/Artist/Album/cover.jpg");
        QVERIFY(QFileInfo::exists(out() + QStringLiteral("/Artist/Album/02 - Song.mp3")));
        QVERIFY(!QFileInfo::exists(copied));

        const CliResult after = cli(sync);
        QVERIFY2(
            after.err.contains(QLatin1String("Up to date: 4, tags updated: 0, extras copied: 1")),
            qPrintable(after.err));
        QCOMPARE(TestSupport::readAll(copied),
                 TestSupport::readAll(music() + QStringLiteral("/Artist/Album/cover.jpg")));
    }

    // Outputs whose source is gone: LIST names them and changes nothing; DELETE removes
    // exactly them, their playlist, a killed run's old temporary file and the folders left
    // empty; a file the program did not make stays, and so does its folder.
    void orphans()
    {
        QVERIFY(cli(syncArgs()).code == 0);
        const QString album = out() + QStringLiteral("/Artist/Album");
        const QString foreign = album + QStringLiteral("/notes.mp3");
        QVERIFY(TestSupport::writeAll(foreign, "mine"));
        const QString stale = album + QStringLiteral("/.~02 - Song.mp3.1a2b3.part.mp3");
        const QString young = album + QStringLiteral("/.~02 - Song.mp3.4c5d6.part.mp3");
        QVERIFY(TestSupport::writeAll(stale, "ID3") && TestSupport::writeAll(young, "ID3"));
        QFile old(stale);
        QVERIFY(old.open(QIODevice::ReadWrite) &&
                old.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                QFileDevice::FileModificationTime));
        old.close();
        QVERIFY(QDir(music() + QStringLiteral("/Artist/Image")).removeRecursively());
        QVERIFY(QFile::remove(music() + QStringLiteral("/Artist/Album/01 - Intro.flac")));
        const QStringList gone{album + QStringLiteral("/01 - Intro.mp3"), stale,
                               out() + QStringLiteral("/Artist/Image/01. One.mp3"),
                               out() + QStringLiteral("/Artist/Image/02. Two.mp3"),
                               out() + QStringLiteral("/Artist/Image/Pictures.m3u")};
        const auto before = contentsOf(out());
        const QStringList prune{QStringLiteral("-OUTDIR=out"), music()};

        const CliResult list = cli(QStringList{QStringLiteral("-PRUNE=LIST")} + prune);
        QVERIFY2(list.code == 0, qPrintable(list.err));
        QStringList listed = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        listed.sort();
        QStringList want = gone;
        want.sort();
        QCOMPARE(listed, want);
        QCOMPARE(contentsOf(out()), before);

        const CliResult del = cli(QStringList{QStringLiteral("-PRUNE=DELETE")} + prune);
        QVERIFY2(del.code == 0, qPrintable(del.err));
        auto after = before;
        for (const QString &file : gone)
            QVERIFY(after.remove(QDir(out()).relativeFilePath(file)) == 1);
        QCOMPARE(contentsOf(out()), after);
        QVERIFY(!QFileInfo::exists(out() + QStringLiteral("/Artist/Image")));
        QVERIFY(QFileInfo::exists(foreign) && QFileInfo::exists(young));
        // A folder that is not below any given source folder is not judged.
        QVERIFY(cli({QStringLiteral("-PRUNE=LIST"), QStringLiteral("-OUTDIR=out"),
                     path(QStringLiteral("bin"))})
                    .out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cliupdate.moc"
