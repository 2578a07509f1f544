// File names and CUE texts that a shell, cmd or a line-based file would take apart: quotes,
// $, %, backquotes, ;, &, |, a newline, a leading dash, non-ASCII letters and emoji. They must
// reach ffmpeg, the file system, the tags, playlists, list files and scripts unchanged, and
// nothing may appear outside the test's own folders.
#include "FaultFixture.h"

#include "cue/CUEFiles.h"
#include "input/ListFiles.h"

#include <QtTest>

namespace {
// Stems of input files; each also serves as the file's TITLE, with "By " as its ARTIST.
const QStringList &stems()
{
    // The order matters: files are added in it, and the batch test finds a command by its stem's
    // index. The stem with "touch pwned" leaves a file behind if a shell expands it, which
    // verifyNothingRan() looks for.
    static const QStringList list{
        QStringLiteral("dq \"quoted\""),
        QStringLiteral("it's"),
        QStringLiteral("$HOME and ${PATH}"),
        QStringLiteral("100% %PATH%"),
        QStringLiteral("back`id`tick $(touch pwned)"),
        QStringLiteral("semi;colon & amp | pipe"),
        QStringLiteral("new\nline"),
        QStringLiteral("-leading dash"),
        QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 \u00c6r\u00f8 \u041c\u0438\u0440"),
        QStringLiteral("emoji \U0001F3B5\U0001F525"),
    };
    return list;
}

// Splits at CR LF only, so a bare newline inside a file name stays in its line: "a\nb\r\nc\r\n"
// gives "a\nb" and "c". The empty piece after the last line end is dropped, so empty input gives
// an empty list.
QStringList crlfLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestHostileNames : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_src; // one FLAC file per stem

    // Converted files land next to their inputs, so a test that converts needs its own folder.
    // Returning dir lets the caller name and fill the folder in one expression.
    QString copyInputs(const QString &dir)
    {
        QDir().mkpath(dir);
        for (const QString &s : stems())
            QFile::copy(m_src + QLatin1Char('/') + s + QStringLiteral(".flac"),
                        dir + QLatin1Char('/') + s + QStringLiteral(".flac"));
        return dir;
    }

    // A failed QVERIFY2 returns from this helper only: the calling test is marked as failed but
    // runs on.
    void addInputs(FileListModel &files, const QString &dir)
    {
        for (const QString &s : stems())
            QVERIFY2(files.AddToList(dir + QLatin1Char('/') + s + QStringLiteral(".flac")),
                     qPrintable(s));
    }

    // Files named "pwned" anywhere a substituted command could have created one.
    void verifyNothingRan()
    {
        // The command "touch pwned" names no folder, so its file would land in the working
        // directory of the shell that ran it.
        for (const QString &d : {QDir::currentPath(), QDir::tempPath(), m_tmp.path(),
                                 QCoreApplication::applicationDirPath()})
            QVERIFY2(!QFileInfo::exists(d + QStringLiteral("/pwned")), qPrintable(d));
    }

private Q_SLOTS:
    void initTestCase()
    {
        KELVARN_REQUIRE_FFMPEG();
        QVERIFY(m_tmp.isValid());
        m_src = m_tmp.filePath(QStringLiteral("src"));
        QDir().mkpath(m_src);
        for (const QString &s : stems())
            QVERIFY2(TestSupport::makeFlac(
                         m_src + QLatin1Char('/') + s + QStringLiteral(".flac"), 0.5,
                         {QStringLiteral("TITLE=") + s, QStringLiteral("ARTIST=By ") + s}),
                     qPrintable(s));
    }

    void filesPageConversion_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("serial") << 1;
        QTest::newRow("two jobs") << 2;
    }

    void filesPageConversion()
    {
        QFETCH(int, jobs);
        // The job count is part of the folder name, so the second row does not meet the MP3 files
        // of the first.
        const QString dir = copyInputs(m_tmp.filePath(QStringLiteral("files%1").arg(jobs)));
        const auto outside = snapshot(m_src);
        const auto before = snapshot(dir);
        DriverFixture fx;
        addInputs(fx.files, dir);
        fx.request.jobLimit = jobs;

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY2(out.errorCount == 0, qPrintable(fx.log.text()));
        // Ten FLAC files and ten MP3 files make 20 names. The comparison is exact, so a leftover
        // part file or a name altered on the way fails it.
        QStringList expected = names(before);
        for (const QString &s : stems())
            expected << s + QStringLiteral(".mp3");
        expected.sort();
        const auto after = snapshot(dir);
        QCOMPARE(names(after), expected);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY(after.value(it.key()) == it.value());
        for (const QString &s : stems()) {
            const QString mp3 = dir + QLatin1Char('/') + s + QStringLiteral(".mp3");
            QCOMPARE(id3Frame(mp3, "TIT2"), s);
            QCOMPARE(id3Frame(mp3, "TPE1"), QStringLiteral("By ") + s);
        }
        // The originals must not have changed either, though the request holds only paths of the
        // copies.
        QCOMPARE(snapshot(m_src), outside);
        verifyNothingRan();
    }

    // Works on m_src directly, because saving and loading a list converts nothing.
    void listFileRoundTrip()
    {
        FileListModel files;
        addInputs(files, m_src);
        const QString lst = m_tmp.filePath(QStringLiteral("names.lst"));
        QVERIFY(SaveFileList(lst, files));
        FileListModel loaded;
        LoadFileList(lst, loaded);
        // Every name a line can hold comes back in order; a name with a line break cannot be
        // written as one line, but its pieces must never turn into other files.
        QStringList saved, representable, back;
        // Ten paths are saved and nine are representable, all but the one with "new\nline".
        for (int row = 0; row < files.rowCount(); ++row) {
            saved << files.fullPath(row);
            if (!files.fullPath(row).contains(QLatin1Char('\n')))
                representable << files.fullPath(row);
        }
        for (int row = 0; row < loaded.rowCount(); ++row)
            back << loaded.fullPath(row);
        // Catches a loader that takes the second half of the broken name, "line.flac", for a file
        // of its own.
        for (const QString &path : back)
            QVERIFY2(saved.contains(path),
                     qPrintable(QStringLiteral("loaded a file never saved: ") + path));
        // Whether the name with the line break comes back whole or not at all is left open, so it
        // is taken out before the rest is compared in order.
        back.removeIf([](const QString &p) { return p.contains(QLatin1Char('\n')); });
        QCOMPARE(back, representable);
    }

    // Here a real shell parses the names, so the quoting in the script is put to the test. The
    // work has two steps: with batMode set, run() only writes the script, then /bin/sh executes it
    // and must produce what a direct conversion would.
    void shellScriptRunsExactlyTheJob()
    {
        const QString dir = copyInputs(m_tmp.filePath(QStringLiteral("sh")));
        const QString script = m_tmp.filePath(QStringLiteral("job.sh"));
        DriverFixture fx;
        addInputs(fx.files, dir);
        fx.request.batMode = true;
        fx.request.batFileName = script;
        fx.request.batDialect = BatchScript::Sh;
        const auto before = snapshot(dir);
        QCOMPARE(fx.run().scriptFile, script);
        QCOMPARE(snapshot(dir), before); // writing the script converts nothing

        QByteArray output;
        // Given to sh as an argument, the script needs no execute permission.
        QCOMPARE(TestSupport::run(QStringLiteral("/bin/sh"), {script}, &output), 0);
        QStringList expected = names(before);
        for (const QString &s : stems())
            expected << s + QStringLiteral(".mp3");
        expected.sort();
        const auto after = snapshot(dir);
        QCOMPARE(names(after), expected);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY(after.value(it.key()) == it.value());
        verifyNothingRan();
    }

    // The script is only read as text and not run, so this test needs no cmd and may use m_src
    // without copies.
    void batchScriptDoublesPercentSigns()
    {
        DriverFixture fx;
        addInputs(fx.files, m_src);
        const QString script = m_tmp.filePath(QStringLiteral("job.bat"));
        fx.request.batMode = true;
        fx.request.batFileName = script;
        fx.request.batDialect = BatchScript::Bat;
        QCOMPARE(fx.run().scriptFile, script);
        const QStringList lines = crlfLines(TestSupport::readAll(script));
        QStringList commands;
        // "%ffmpeg% " has 9 characters. Cutting it off removes the one wanted variable reference,
        // so a % that is left belongs to an argument.
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("%ffmpeg% ")))
                commands << l.mid(9);
        QCOMPARE(commands.size(), stems().size());
        for (const QString &c : commands) {
            QString rest = c;
            // "100%% %%PATH%%" shrinks to "100 PATH" and passes, while "100% %PATH%" would keep
            // its signs and fail.
            rest.remove(QLatin1String("%%"));
            QVERIFY2(!rest.contains(QLatin1Char('%')), qPrintable(c)); // no lone %: nothing expands
        }
        // Commands come in the order the files were added, so the stem's index finds its command.
        // The closing quote in the searched text shows that the name ends inside a quoted
        // argument.
        const QString percent = commands.at(stems().indexOf(QStringLiteral("100% %PATH%")));
        QVERIFY2(percent.contains(QLatin1String("100%% %%PATH%%.flac\"")), qPrintable(percent));
        QVERIFY2(percent.contains(QLatin1String("100%% %%PATH%%.mp3\"")), qPrintable(percent));
    }

    void cueNamesTagsAndPlaylist()
    {
        // Track texts as typed in the track editor, and the names the mask gives them.
        struct Track
        {
            QString title, performer, fileName;
        };
        const QList<Track> tracks{
            {"He said \"go\"", "AC/DC", "01. AC_DC - He said 'go'.mp3"},
            {"..\\..\\escape", "$(touch pwned)", "02. $(touch pwned) - .._.._escape.mp3"},
            {"a;b&c|d`e`", "-rf", "03. -rf - a;b&c|d`e`.mp3"},
            {"What? <Yes>: *", "100% %PATH%", "04. 100% %PATH% - What_ _Yes__ _.mp3"},
            {"line\nbreak", "it's", "05. it's - line\nbreak.mp3"},
            {"\u00c6r\u00f8 \U0001F3B5", "\u041c\u0438\u0440",
             "06. \u041c\u0438\u0440 - \u00c6r\u00f8 \U0001F3B5.mp3"},
        };
        const QString dir = m_tmp.filePath(QStringLiteral("cue"));
        QDir().mkpath(dir);
        QVERIFY(TestSupport::makeFlac(dir + QStringLiteral("/album.flac"), 6.0));
        QByteArray sheet("TITLE \"Album\"\r\nFILE \"album.flac\" WAVE\r\n");
        for (int i = 0; i < tracks.size(); ++i)
            sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    INDEX 01 00:%2:00\r\n")
                         .arg(i + 1, 2, 10, QLatin1Char('0'))
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .toLatin1();
        QVERIFY(TestSupport::writeAll(dir + QStringLiteral("/album.cue"), sheet));

        DriverFixture fx;
        fx.openSheet(dir + QStringLiteral("/album.cue"));
        QCOMPARE(fx.cue.rowCount(), tracks.size());
        for (int i = 0; i < tracks.size(); ++i) {
            fx.cue.setData(fx.cue.index(i, CueModel::ColTitle), tracks.at(i).title);
            fx.cue.setData(fx.cue.index(i, CueModel::ColPerformer), tracks.at(i).performer);
        }
        fx.cue.setTitle(QStringLiteral("Disc \"1\": a/b | $x"));
        fx.request.isCue = true;
        fx.request.cueMask = QStringLiteral("<NO>. <ARTIST> - <TITLE>");
        const auto outside = snapshot(m_tmp.path());

        const RunOutcome out = fx.run();
        QCOMPARE(out.reason, RunOutcome::Finished);
        QVERIFY2(out.errorCount == 0, qPrintable(fx.log.text()));
        const QString m3u = dir + QStringLiteral("/Disc '1'_ a_b | $x.m3u");
        QCOMPARE(out.playlist, m3u);

        // Only the tracks and the playlist are new, all inside the sheet's folder.
        auto expected = outside;
        QStringList playlist;
        for (const Track &t : tracks) {
            const QString path = dir + QLatin1Char('/') + t.fileName;
            QVERIFY2(QFileInfo::exists(path), qPrintable(t.fileName));
            expected.insert(QDir(m_tmp.path()).relativeFilePath(path), TestSupport::readAll(path));
            QCOMPARE(id3Frame(path, "TIT2"), t.title);
            QCOMPARE(id3Frame(path, "TPE1"), t.performer);
            playlist << path;
        }
        expected.insert(QDir(m_tmp.path()).relativeFilePath(m3u), TestSupport::readAll(m3u));
        QCOMPARE(names(snapshot(m_tmp.path())), names(expected));
        QCOMPARE(crlfLines(TestSupport::readAll(m3u)), playlist);
        verifyNothingRan();
    }
};

QTEST_GUILESS_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
