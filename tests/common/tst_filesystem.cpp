/*
 * Checks the path and file helpers, from plain text operations on paths to a recursive file
 * search. The path tests work on strings alone, while those that need files build them in a
 * QTemporaryDir, which removes its contents when the slot returns, so no files pass from one test
 * to another. The search tests share one tree made by makeTree and turn the result into short
 * texts with relative and groups, because the order of files within a directory is up to the file
 * system. Expectations that depend on the platform are chosen with Q_OS_WIN.
 */
#include "common/QX_FileSystem.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestFileSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeDir_data();
    void normalizeDir();
    void pathParts_data();
    void pathParts();
    void changeFileExt_data();
    void changeFileExt();
    void expandFileName();
    void sameFileName();
    void sameFileOnDisk_data();
    void sameFileOnDisk();
    void directories();
    void existence();
    void fileSizeOf();
    void fileSizeOfUnreadable();
    void forceDeleteFile();
    void writeFileAtomic();
    void findFiles_data();
    void findFiles();
    void findFilesMask();
    void findFilesCallbackStops();
    void findFilesMissingStart();
    void findFilesLinksAndSpecialFiles();

private:
    // Not a slot, as Qt Test would otherwise take it for a test. The caller owns the directory and
    // has to keep it alive for as long as the tree is used.
    QString makeTree(QTemporaryDir &tmp);
};

void TestFileSystem::normalizeDir_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing delimiter") << "/music/"
                                        << "/music";
    QTest::newRow("trailing point") << "/music/."
                                    << "/music";
    // Two steps in a row: the last delimiter goes, which leaves "/music/.", and then the point
    // goes together with its delimiter.
    QTest::newRow("delimiter after point") << "/music/./"
                                           << "/music";
    QTest::newRow("only one delimiter removed") << "/music//"
                                                << "/music/";
    // The root loses its only character, so a caller gets an empty text and not a usable path.
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "/music"
                           << "/music";
    // A final point is dropped only when it stands alone after a delimiter. Here it belongs to the
    // name, and in the next row it is the second half of "..".
    QTest::newRow("dotted name kept") << "/music/a."
                                      << "/music/a.";
    QTest::newRow("parent kept") << "/music/.."
                                 << "/music/..";
#ifdef Q_OS_WIN
    QTest::newRow("backslash") << "C:\\Music\\"
                               << "C:\\Music";
    QTest::newRow("drive root") << "C:\\"
                                << "C:";
#endif
}

void TestFileSystem::normalizeDir()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeDir(path), expected);
}

void TestFileSystem::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // filePath keeps the delimiter at its end and dir drops it, except in the root, where both are
    // "/".
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("hasDir");
    QTest::newRow("full") << "/x/y/a.flac"
                          << "a.flac"
                          << "/x/y/"
                          << "/x/y"
                          << ".flac" << true;
    // The extension starts at the last point, so "a.b.flac" gives ".flac" and not ".b.flac".
    QTest::newRow("bare name") << "a.b.flac"
                               << "a.b.flac"
                               << ""
                               << ""
                               << ".flac" << false;
    QTest::newRow("no extension") << "/x/name"
                                  << "name"
                                  << "/x/"
                                  << "/x"
                                  << "" << true;
    // A point counts only within the file name; the one in "x.d" must not yield the extension
    // ".d/name".
    QTest::newRow("point in directory") << "/x.d/name"
                                        << "name"
                                        << "/x.d/"
                                        << "/x.d"
                                        << "" << true;
    QTest::newRow("in root") << "/a.cue"
                             << "a.cue"
                             << "/"
                             << "/"
                             << ".cue" << true;
    // A path that ends in a delimiter has an empty file name; its last folder is not taken for
    // one.
    QTest::newRow("directory only") << "/x/"
                                    << ""
                                    << "/x/"
                                    << "/x"
                                    << "" << true;
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << "" << false;
#ifndef Q_OS_WIN
    // Outside Windows a backslash is an ordinary character in a file name and must not split the
    // path.
    QTest::newRow("backslash is a name character") << "a\\b.wav"
                                                   << "a\\b.wav"
                                                   << ""
                                                   << ""
                                                   << ".wav" << false;
#endif
}

void TestFileSystem::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, filePath);
    QFETCH(QString, dir);
    QFETCH(QString, ext);
    QFETCH(bool, hasDir);
    QCOMPARE(ExtractFileName(path), name);
    QCOMPARE(ExtractFilePath(path), filePath);
    QCOMPARE(ExtractFileDir(path), dir);
    QCOMPARE(ExtractFileExt(path), ext);
    QCOMPARE(HasDirectoryPart(path), hasDir);
}

void TestFileSystem::changeFileExt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replace") << "/x/a.flac"
                             << ".mp3"
                             << "/x/a.mp3";
    // The name has no extension to replace, so the new one is appended and the point in the folder
    // name is left alone.
    QTest::newRow("append") << "/x.d/a"
                            << ".mp3"
                            << "/x.d/a.mp3";
    QTest::newRow("last extension only") << "a.b.flac"
                                         << ".wav"
                                         << "a.b.wav";
    // An empty extension takes the point away too.
    QTest::newRow("remove") << "a.flac"
                            << ""
                            << "a";
}

void TestFileSystem::changeFileExt()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(ChangeFileExt(path, ext), expected);
}

void TestFileSystem::expandFileName()
{
    const QString cwd = QDir::currentPath();
    QCOMPARE(ExpandFileName(QStringLiteral("tools/ffmpeg")), cwd + "/tools/ffmpeg");
    // No folder "a" is created here, so the ".." has to be resolved in the text and not on disk.
    QCOMPARE(ExpandFileName(QStringLiteral("./a/../b")), cwd + "/b");
    QCOMPARE(ExpandFileName(QStringLiteral("/x//y/./z")), QStringLiteral("/x/y/z"));
    // An empty name stays empty and does not turn into the current directory.
    QCOMPARE(ExpandFileName(QString()), QString());
    QCOMPARE(QDir::currentPath(), cwd);
}

void TestFileSystem::sameFileName()
{
    QVERIFY(SameFileName(QStringLiteral("/a/B.flac"), QStringLiteral("/a/B.flac")));
#ifdef Q_OS_WIN
    // Windows ignores case and accepts both kinds of slash; elsewhere a difference in case makes a
    // different file.
    QVERIFY(SameFileName(QStringLiteral("C:\\a\\b.flac"), QStringLiteral("c:/A/B.FLAC")));
#else
    QVERIFY(!SameFileName(QStringLiteral("/a/B.flac"), QStringLiteral("/a/b.flac")));
#endif
}

void TestFileSystem::sameFileOnDisk_data()
{
    QTest::addColumn<QString>("a"); // below a folder holding d/x.wav, d/y.wav, a link l -> d,
    QTest::addColumn<QString>("b"); // a hard link d/h.wav of x.wav and a file link f -> d/x.wav
    QTest::addColumn<bool>("same");
    QTest::newRow("one path") << "d/x.wav"
                              << "d/x.wav" << true;
    QTest::newRow("linked folder") << "l/x.wav"
                                   << "d/x.wav" << true;
    QTest::newRow("linked file") << "f"
                                 << "d/x.wav" << true;
    // Both are full names of one file with no symbolic link between them, so resolving links is
    // not enough to see that they are the same.
    QTest::newRow("hard link") << "d/h.wav"
                               << "d/x.wav" << true;
    QTest::newRow("dot-dot") << "d/../d/x.wav"
                             << "d/x.wav" << true;
    QTest::newRow("other file") << "d/y.wav"
                                << "d/x.wav" << false;
    // Neither file exists yet, so the answer has to come from the folder: l leads to d, and the
    // names match.
    QTest::newRow("new name through the link") << "l/new.mp3"
                                               << "d/new.mp3" << true;
    QTest::newRow("new names differ") << "l/new.mp3"
                                      << "d/other.mp3" << false;
    // Even the folder is missing, and yet equal paths still count as the same file.
    QTest::newRow("missing folder") << "none/a.mp3"
                                    << "none/a.mp3" << true;
    QTest::newRow("empty") << ""
                           << "d/x.wav" << false;
}

void TestFileSystem::sameFileOnDisk()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
#ifdef Q_OS_WIN
    QSKIP("symbolic and hard links are made with POSIX calls here");
#else
    // The folder is built anew for each row, since the slot runs once per row.
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath("d")));
    QVERIFY(TestSupport::writeAll(tmp.filePath("d/x.wav"), "x"));
    // y.wav gets the same content as x.wav, so a comparison by size or content would wrongly call
    // them one file.
    QVERIFY(TestSupport::writeAll(tmp.filePath("d/y.wav"), "x"));
    QVERIFY(QFile::link(tmp.filePath("d"), tmp.filePath("l")));
    QVERIFY(QFile::link(tmp.filePath("d/x.wav"), tmp.filePath("f")));
    // QFile::link makes symbolic links only, so the hard link needs the POSIX call, with the names
    // in the encoding of the file system.
    QVERIFY(::link(QFile::encodeName(tmp.filePath("d/x.wav")).constData(),
                   QFile::encodeName(tmp.filePath("d/h.wav")).constData()) == 0);
    // An empty path has to stay empty; filePath would turn it into the temporary folder itself.
    const auto full = [&](const QString &p) { return p.isEmpty() ? p : tmp.filePath(p); };
    QCOMPARE(SameFileOnDisk(full(a), full(b)), same);
    // The answer must not depend on which of the two paths comes first.
    QCOMPARE(SameFileOnDisk(full(b), full(a)), same);
#endif
}

void TestFileSystem::directories()
{
    const QString temp = TempDir();
    QVERIFY(temp.endsWith(PathDelim));
    QVERIFY(DirExists(temp));
    QCOMPARE(temp, QDir::tempPath() + "/");

    const QString app = AppDir();
    QVERIFY(!app.endsWith(PathDelim));
    // Compared as directories and not as text, so another spelling of the same path is accepted.
    QCOMPARE(QDir(app), QDir(QCoreApplication::applicationDirPath()));

    const QString desktop = DesktopDir();
    // A delimiter at the end is accepted only for the root, which cannot be written without it.
    QVERIFY(!desktop.endsWith(PathDelim) || desktop == QStringLiteral("/"));
}

void TestFileSystem::existence()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = tmp.filePath("f.txt");
    QVERIFY(TestSupport::writeAll(file, "x"));
    QVERIFY(DirExists(tmp.path()));
    // The two checks exclude each other: a file is no directory here, and a directory is no file
    // below.
    QVERIFY(!DirExists(file));
    QVERIFY(!DirExists(tmp.filePath("missing")));
    QVERIFY(!DirExists(QString()));
    QVERIFY(FileExists(file));
    QVERIFY(!FileExists(tmp.path()));
    QVERIFY(!FileExists(tmp.filePath("missing")));
}

void TestFileSystem::fileSizeOf()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("f.bin");
    QVERIFY(TestSupport::writeAll(file, QByteArray(3000, 'a')));
    bool ok = false;
    QCOMPARE(FileSizeOf(file, &ok), qint64(3000));
    QVERIFY(ok);
    // A missing file counts as size 0 with ok set to true, so ok alone does not tell that a file
    // exists.
    QCOMPARE(FileSizeOf(tmp.filePath("missing"), &ok), qint64(0));
    QVERIFY(ok);
    // The second argument may be left out.
    QCOMPARE(FileSizeOf(tmp.filePath("missing")), qint64(0));
    // A directory is no file to read a size from.
    QCOMPARE(FileSizeOf(tmp.path(), &ok), qint64(0));
    QVERIFY(!ok);

    // While this process has it open for writing, other readers are still allowed.
    QFile writer(file);
    // Append keeps the 3000 bytes; opening with WriteOnly alone would truncate the file to 0.
    QVERIFY(writer.open(QIODevice::Append));
    QCOMPARE(FileSizeOf(file, &ok), qint64(3000));
    QVERIFY(ok);
    writer.close();
}

void TestFileSystem::fileSizeOfUnreadable()
{
    // Permission bits do not stop root from reading, so what is expected below holds for an
    // ordinary user only.
    KELVARN_REQUIRE_UNPRIVILEGED();
    QTemporaryDir tmp;
    const QString file = tmp.filePath("locked.bin");
    QVERIFY(TestSupport::writeAll(file, QByteArray(3000, 'x')));
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    // Starts as the opposite of the expected value, so the check below proves that FileSizeOf has
    // set it.
    bool ok = true;
    QCOMPARE(FileSizeOf(file, &ok), qint64(0));
    QVERIFY(!ok);
}

void TestFileSystem::forceDeleteFile()
{
    QTemporaryDir tmp;
    const QString plain = tmp.filePath("plain.txt");
    const QString readOnly = tmp.filePath("readonly.txt");
    QVERIFY(TestSupport::writeAll(plain, "x"));
    QVERIFY(TestSupport::writeAll(readOnly, "x"));
    // On Windows an ordinary delete refuses a read-only file; on POSIX systems the permissions of
    // the folder decide.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    ForceDeleteFile(plain);
    ForceDeleteFile(readOnly);
    // A missing file is accepted silently. The function gives no result here, so the checks look
    // at the disk.
    ForceDeleteFile(tmp.filePath("missing"));
    QVERIFY(!QFile::exists(plain));
    QVERIFY(!QFile::exists(readOnly));
}

void TestFileSystem::writeFileAtomic()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath("out.txt");
    QVERIFY(WriteFileAtomic(file, "first"));
    QVERIFY(WriteFileAtomic(file, "second"));
    QCOMPARE(TestSupport::readAll(file), QByteArray("second"));
    // Only the target may be left after two writes, with no temporary file beside it.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.txt"});
    // The missing parent folder is not created; the write fails and says so.
    QVERIFY(!WriteFileAtomic(tmp.filePath("missing/out.txt"), "x"));

    // The same bytes again leave the file as it is (it is not written at all); other bytes of
    // the same length replace it.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        // The time can be set only on an open file, and ReadWrite keeps its content. The block
        // closes the file again before the next write, so that closing cannot interfere with the
        // time checked below.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QVERIFY(WriteFileAtomic(file, "second"));
    QCOMPARE(QFileInfo(file).lastModified().toUTC(), old);
    QVERIFY(WriteFileAtomic(file, "SECOND"));
    QCOMPARE(TestSupport::readAll(file), QByteArray("SECOND"));
    QVERIFY(QFileInfo(file).lastModified().toUTC() != old);
}

// root: b.flac .hidden.flac note.txt
//   B/b1.flac  a/a1.flac a/a2.flac  a/deep/d.flac  a/deep/deeper/e.flac  .hid/h.flac
//   c/ (empty)
QString TestFileSystem::makeTree(QTemporaryDir &tmp)
{
    const QString root = tmp.path();
    QDir dir(root);
    // mkpath also creates the parents, so "a/deep/deeper" gives three folders. They have to exist
    // before the files are written into them.
    for (const char *sub : {"B", "a/deep/deeper", ".hid", "c"})
        dir.mkpath(QString::fromLatin1(sub));
    for (const char *file : {"b.flac", ".hidden.flac", "note.txt", "B/b1.flac", "a/a1.flac",
                             "a/a2.flac", "a/deep/d.flac", "a/deep/deeper/e.flac", ".hid/h.flac"})
        TestSupport::writeAll(root + "/" + QString::fromLatin1(file), "x");
    return root;
}

// Expects paths that begin with the root and one delimiter, and does not check it. With the root
// "/tmp/t", 6 characters long, "/tmp/t/a/a1.flac" is cut after 7 and gives "a/a1.flac".
static QStringList relative(const QString &root, const QStringList &files)
{
    QStringList out;
    for (const QString &f : files)
        out.append(f.mid(root.size() + 1));
    return out;
}

// "dir: f1 f2" per run of files from one directory, in result order; the files of a
// directory come in file-system order, so they are sorted here.
static QStringList groups(const QStringList &relativeFiles)
{
    QStringList out;
    // Stands for "no directory yet". An empty text would not do, because that is the relative path
    // of the start directory.
    QString lastDir = QStringLiteral("?");
    QStringList names;
    auto flush = [&] {
        if (lastDir != QStringLiteral("?")) {
            names.sort();
            out.append(lastDir + ": " + names.join(' '));
        }
        names.clear();
    };
    for (const QString &f : relativeFiles) {
        // "a/deep/d.flac" gives "a/deep". A file at the top has no slash, so the -1 is raised to 0
        // and the directory is empty.
        const QString dir = f.left(qMax(0, f.lastIndexOf('/')));
        // Only neighbouring files are joined. If a search came back to a directory later, that
        // directory would appear twice and the comparison would fail.
        if (dir != lastDir) {
            flush();
            lastDir = dir;
        }
        names.append(f.mid(f.lastIndexOf('/') + 1));
    }
    // The last run has no following directory to close it. With an empty list this adds nothing.
    flush();
    return out;
}

void TestFileSystem::findFiles_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("expected");
    // Nothing stands before the colon because the start directory has an empty relative path.
    const QString top = ": .hidden.flac b.flac note.txt";
    QTest::newRow("depth 0: start directory only") << 0 << QStringList{top};
    QTest::newRow("negative depth as 0") << -3 << QStringList{top};
    // Sorted case-insensitively: "a" before "B"; hidden directories included.
    QTest::newRow("depth 1") << 1
                             << QStringList{top, ".hid: h.flac", "a: a1.flac a2.flac",
                                            "B: b1.flac"};
    // A whole branch is finished before the next one starts, so "a/deep" comes before "B".
    QTest::newRow("depth 2: directory before its subdirectories")
        << 2
        << QStringList{top, ".hid: h.flac", "a: a1.flac a2.flac", "a/deep: d.flac", "B: b1.flac"};
    const QStringList all{top,
                          ".hid: h.flac",
                          "a: a1.flac a2.flac",
                          "a/deep: d.flac",
                          "a/deep/deeper: e.flac",
                          "B: b1.flac"};
    QTest::newRow("depth 3") << 3 << all;
    // The deepest folder is at level 3, so a greater depth finds nothing more. The empty folder c
    // has no files and so no group.
    QTest::newRow("depth 20") << 20 << all;
}

void TestFileSystem::findFiles()
{
    QFETCH(int, depth);
    QFETCH(QStringList, expected);
    QTemporaryDir tmp;
    const QString root = makeTree(tmp);
    // An entry from before the call shows that FindFiles appends to the list and does not clear
    // it. It is taken off again before the paths are shortened.
    QStringList result{"earlier"};
    ::FindFiles(QStringLiteral("*.*"), root + "/", result, {}, depth);
    QCOMPARE(result.takeFirst(), QStringLiteral("earlier"));
    QVERIFY(result.first().startsWith(root + "/"));
    QCOMPARE(groups(relative(root, result)), expected);
}

void TestFileSystem::findFilesMask()
{
    QTemporaryDir tmp;
    const QString root = makeTree(tmp);
    // The mask "*.flac" has to find this name too, so case is ignored.
    TestSupport::writeAll(root + "/LOUD.FLAC", "x");
    TestSupport::writeAll(root + "/noext", "x");
    // The mask must match the whole name; ".flac" in the middle is not enough.
    TestSupport::writeAll(root + "/b.flac.txt", "x");
    // The folder's name fits the mask, but only files may be reported.
    QVERIFY(QDir(root).mkdir("folder.flac"));
    QStringList result;
    ::FindFiles(QStringLiteral("*.flac"), root, result, {}, 0);
    // The plain sort goes by character code, which puts the point first, then capitals, then small
    // letters.
    result.sort();
    QCOMPARE(relative(root, result), (QStringList{".hidden.flac", "LOUD.FLAC", "b.flac"}));

    result.clear();
    ::FindFiles(QStringLiteral("?.flac"), root, result, {}, 0);
    // The question mark stands for exactly one character, so ".hidden.flac" and "LOUD.FLAC" drop
    // out.
    QCOMPARE(relative(root, result), QStringList{"b.flac"});

    result.clear();
    ::FindFiles(QStringLiteral("*.*"), root, result, {}, 0);
    // "*.*" means every file, even one without a point in its name, which an ordinary wildcard
    // match would leave out.
    QVERIFY(result.contains(root + "/noext"));
}

void TestFileSystem::findFilesCallbackStops()
{
    QTemporaryDir tmp;
    const QString root = makeTree(tmp);
    QStringList result;
    int calls = 0;
    // Depth 3: asked for the four directories of level 1 and the one of level 2 while
    // collecting, then once per directory before its files: the start directory's come first.
    ::FindFiles(
        QStringLiteral("*"), root, result, [&calls] { return ++calls <= 6; }, 3);
    // Five calls fall to collecting, the sixth lets the files of the start directory in, and the
    // seventh returns false before those of the next directory.
    QCOMPARE(calls, 7);
    // What was found before the stop is kept: .hidden.flac, b.flac and note.txt.
    QCOMPARE(relative(root, result).size(), 3);
    QVERIFY(relative(root, result).contains("b.flac"));

    result.clear();
    calls = 0;
    ::FindFiles(
        QStringLiteral("*"), root, result, [&calls] { return ++calls < 2; }, 3);
    // The second call says no while directories are still being collected, so no file has been
    // added yet and the callback is not asked again.
    QCOMPARE(calls, 2);
    QVERIFY(result.isEmpty());
}

void TestFileSystem::findFilesMissingStart()
{
    QTemporaryDir tmp;
    QStringList result;
    ::FindFiles(QStringLiteral("*"), tmp.filePath("missing"), result, {}, 5);
    ::FindFiles(QStringLiteral("*"), QString(), result, {}, 5);
    // Neither start adds anything, and an empty one must not fall back to the current directory.
    QVERIFY(result.isEmpty());
}

// Links to files, broken links and other entries that are no folder count as files; links to
// folders are neither files nor searched (a link cycle would multiply the search).
void TestFileSystem::findFilesLinksAndSpecialFiles()
{
#ifdef Q_OS_WIN
    QSKIP("links and pipes are made with POSIX calls here");
#else
    QTemporaryDir tmp;
    const QString root = makeTree(tmp);
    // Had this link been followed, a1.flac and a2.flac would turn up a second time under "to-a".
    QVERIFY(QFile::link(root + "/a", root + "/to-a"));
    QVERIFY(QFile::link(root + "/b.flac", root + "/to-b.flac"));
    // Nothing creates the target, so the link stays broken, and it is still expected among the
    // files.
    QVERIFY(QFile::link(root + "/missing", root + "/broken"));
    // The depth of 20 below would allow several rounds through this link, each listing the tree
    // again.
    QVERIFY(QFile::link(root, root + "/a/deep/up")); // a cycle
    // Nothing ever writes to the pipe, so a search that opened it for reading could wait forever;
    // it is to be listed by name only.
    QVERIFY(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600) == 0);
    QStringList result;
    ::FindFiles(QStringLiteral("*.*"), root, result, {}, 20);
    QCOMPARE(groups(relative(root, result)),
             (QStringList{": .hidden.flac b.flac broken note.txt pipe to-b.flac", ".hid: h.flac",
                          "a: a1.flac a2.flac", "a/deep: d.flac", "a/deep/deeper: e.flac",
                          "B: b1.flac"}));
#endif
}

// A QCoreApplication is enough for these tests, so they run without a display. The moc output has
// to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
