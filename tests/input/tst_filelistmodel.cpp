/*
 * Checks the list of input files: which names it takes, what its columns show, and how rows are
 * added, removed, swapped and ticked. Tests that need a model build their own, so none depends on
 * what another left behind. They fill it through AddToList(), addFiles() or addFolder() and read
 * it back through rec(), data() or the helpers that collect one text per row. Many of the paths do
 * not exist on disk, because a file is accepted by its name. The functions for the dialog filter,
 * the folder search callback and dropped paths are called directly, without a model.
 */
#include "TestSupport.h"
#include "input/DroppedPaths.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestFileListModel : public QObject
{
    Q_OBJECT

private:
    // Creates missing parent folders first, so a test can name a nested path straight away.
    // QVERIFY cannot be used here, since it returns without a value and this function returns a
    // string; qFatal ends the whole test program instead.
    static QString makeFile(const QString &path, qsizetype bytes = 0)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!TestSupport::writeAll(path, QByteArray(bytes, 'x')))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Collects the names in row order, so one comparison checks both content and order.
    static QStringList fileNames(const FileListModel &m)
    {
        QStringList names;
        for (int i = 0; i < m.rowCount(); ++i)
            names << m.rec(i).FileName;
        return names;
    }
    // Reads the number column as shown to the user, which lets a test see whether rows were
    // renumbered after a change.
    static QStringList captions(const FileListModel &m)
    {
        QStringList list;
        for (int i = 0; i < m.rowCount(); ++i)
            list << m.data(m.index(i, FileListModel::ColNo)).toString();
        return list;
    }

private Q_SLOTS:
    // "fla" goes the opposite way to what one might expect: it is accepted in FLAC-only mode but
    // refused with all media, because the media list holds FLAC and not FLA. Case is ignored, and
    // only the text after the last point of the file name counts.
    void acceptance_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("acceptAll");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("FLAC upper, flac only") << "song.FLAC" << false << true;
        QTest::newRow("fla, flac only") << "song.fla" << false << true;
        QTest::newRow("mp3, flac only") << "song.mp3" << false << false;
        QTest::newRow("mp3, all media") << "song.mp3" << true << true;
        QTest::newRow("fla, all media") << "song.fla" << true << false;
        QTest::newRow("flac, all media") << "song.flac" << true << true;
        QTest::newRow("DVR-MS, all media") << "show.dvr-ms" << true << true;
        QTest::newRow("no extension") << "song" << true << false;
        QTest::newRow("point in directory only") << "/music.flac/song" << false << false;
        QTest::newRow("last point counts") << "song.flac.txt" << false << false;
    }
    // The files are never created, so this also shows that acceptance does not depend on their
    // existence. The model and the free function IsAcceptedFile() must agree on each row.
    void acceptance()
    {
        QFETCH(QString, name);
        QFETCH(bool, acceptAll);
        QFETCH(bool, accepted);
        QTemporaryDir tmp;
        FileListModel model;
        model.setAcceptAllMediaFiles(acceptAll);
        QCOMPARE(model.AddToList(tmp.filePath(name)), accepted);
        QCOMPARE(model.rowCount(), accepted ? 1 : 0);
        QCOMPARE(IsAcceptedFile(name, acceptAll), accepted);
    }

    // The extensions are kept in upper case, while the filter shows them as lower-case patterns in
    // the same order. That is why the first and last entries are checked in both.
    void mediaExtensionsAndFilter()
    {
        const QStringList &ext = MediaFileExtensions();
        QCOMPARE(ext.size(), 71);
        QCOMPARE(ext.first(), QStringLiteral("WEBM"));
        QCOMPARE(ext.last(), QStringLiteral("TTA"));
        QVERIFY(!ext.contains(QStringLiteral("FLA")));
        QVERIFY(IsMediaFile(QStringLiteral("a.Mkv")));
        QVERIFY(!IsMediaFile(QStringLiteral("a.fla")));

        TAppStrings strings;
        QCOMPARE(OpenDialogFilter(false, strings), QStringLiteral("FLAC audio files|*.flac;*.fla"));
        const QString all = OpenDialogFilter(true, strings);
        QVERIFY(all.startsWith(QStringLiteral("FLAC audio files|*.webm;*.avi;*.divx;")));
        QVERIFY(all.endsWith(QStringLiteral(";*.m4r;*.tta")));
        // 71 patterns are joined by 70 semicolons, so an extension added to the list changes this
        // number as well as the size above.
        QCOMPARE(all.count(QLatin1Char(';')), 70);
        // Only the caption in front of the bar comes from the strings; the patterns stay the same
        // in another language.
        strings.Main.dlgOpen_Filter1 = QStringLiteral("Dateien");
        QCOMPARE(OpenDialogFilter(false, strings), QStringLiteral("Dateien|*.flac;*.fla"));
    }

    // Duplicates are allowed: the same path gives two rows, both ticked, and fileAdded is sent for
    // each. The signal's first argument is the file's folder, not its full path.
    void sameFileTwice()
    {
        QTemporaryDir tmp;
        const QString f = makeFile(tmp.filePath(QStringLiteral("a.flac")), 1536);
        FileListModel model;
        QSignalSpy added(&model, &FileListModel::fileAdded);
        QVERIFY(model.AddToList(f));
        QVERIFY(model.AddToList(f));
        QCOMPARE(captions(model), QStringList({"1", "2"}));
        QCOMPARE(model.GetCheckedCount(), 2);
        QCOMPARE(added.count(), 2);
        QCOMPARE(added.at(0).at(0).toString(), tmp.path());
    }

    // Checks the texts of an existing and a missing file side by side. 1536 bytes are 1.5 times
    // 1024, hence "1.50 KB".
    void columnTexts()
    {
        QTemporaryDir tmp;
        const QString f = makeFile(tmp.filePath(QStringLiteral("sub/Song One.flac")), 1536);
        FileListModel model;
        QVERIFY(model.AddToList(f));
        QVERIFY(model.AddToList(tmp.filePath(QStringLiteral("missing.flac"))));
        auto text = [&](int row, int col) { return model.data(model.index(row, col)).toString(); };
        QCOMPARE(text(0, FileListModel::ColFile), QStringLiteral("Song One.flac"));
        QCOMPARE(text(0, FileListModel::ColDirectory), tmp.filePath(QStringLiteral("sub")));
        QCOMPARE(text(0, FileListModel::ColSize), QStringLiteral("1.50 KB"));
        QCOMPARE(text(0, FileListModel::ColStatus), QStringLiteral("Ready"));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A missing file is still listed, with the size text of 0.
        QCOMPARE(text(1, FileListModel::ColSize), QStringLiteral(" 0 bytes"));
        QCOMPARE(model.headerData(FileListModel::ColFile, Qt::Horizontal).toString(),
                 QStringLiteral("Video file"));

        // A row added after setStrings() takes its first status from the new strings, so row 2
        // starts with "Bereit". setStatus() then replaces a status with the given text as it is.
        TAppStrings strings;
        strings.Main.Ready = QStringLiteral("Bereit");
        model.setStrings(&strings);
        QVERIFY(model.AddToList(f));
        QCOMPARE(text(2, FileListModel::ColStatus), QStringLiteral("Bereit"));
        model.setStatus(0, QStringLiteral("Done"));
        QCOMPARE(text(0, FileListModel::ColStatus), QStringLiteral("Done"));
    }

    // A file that exists but cannot be read gets an empty size, unlike a missing one, which shows
    // zero bytes. Root can read a file whatever its permissions, so the case only arises for an
    // ordinary user.
    void unreadableFileHasEmptySize()
    {
        KELVARN_REQUIRE_UNPRIVILEGED();
        QTemporaryDir tmp;
        const QString f = makeFile(tmp.filePath(QStringLiteral("locked.flac")), 10);
        // Removes all permissions. The temporary folder can still be cleaned up, because deleting
        // a file needs write access to its folder and not to the file.
        QVERIFY(QFile::setPermissions(f, QFileDevice::Permissions()));
        FileListModel model;
        QVERIFY(model.AddToList(f));
        QCOMPARE(model.rec(0).Size, QString());
    }

    // The Size column of an album image over 4 GiB shows its whole size.
    void sizeOver4GiB()
    {
        QTemporaryDir tmp;
        QFile big(tmp.filePath(QStringLiteral("image.flac")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Resizing extends the file without writing data, so a file system with sparse files needs
        // almost no space for it. The cast to qint64 keeps the shift from overflowing an int. Cut
        // to 32 bits, 5 GiB would become 1 GiB, so a size held too narrowly would show a wrong
        // number here.
        if (!big.resize(qint64(5) << 30))
            QSKIP("no sparse file of 5 GiB possible here");
        big.close();
        FileListModel model;
        QVERIFY(model.AddToList(big.fileName()));
        QCOMPARE(model.rec(0).Size, QStringLiteral("5.00 GB"));
        QCOMPARE(model.data(model.index(0, FileListModel::ColSize)).toString(),
                 QStringLiteral("5.00 GB"));
    }

    // For a file in the root folder the directory is already "/", and joining it with another
    // slash would give "//kelvarn-root-song.flac". The expected full path has just one.
    void rootAndFullPath()
    {
        FileListModel model;
        QVERIFY(model.AddToList(QStringLiteral("/kelvarn-root-song.flac")));
        QCOMPARE(model.rec(0).Directory, QStringLiteral("/"));
        QCOMPARE(model.rec(0).FileName, QStringLiteral("kelvarn-root-song.flac"));
        QCOMPARE(model.fullPath(0), QStringLiteral("/kelvarn-root-song.flac"));

        QTemporaryDir tmp;
        const QString f = makeFile(tmp.filePath(QStringLiteral("x/y.flac")));
        QVERIFY(model.AddToList(f));
        QCOMPARE(model.fullPath(1), f);
        QVERIFY(QFileInfo::exists(model.fullPath(1)));
        // With an empty directory the result is the bare name, without a slash in front that would
        // turn it into a path from the root.
        QCOMPARE(LiRecFullPath({QStringLiteral("n.flac"), QString(), QString(), QString()}),
                 QStringLiteral("n.flac"));
        // A row past the end gives an empty string, so a caller need not check the row first. The
        // model holds only two rows at this point.
        QCOMPARE(model.fullPath(5), QString());
    }

    // Unticking rows 1 and 3 leaves a and c ticked, and these two go. The remaining b and d are
    // numbered 1 and 2 again and keep their unticked state, hence the count of 0.
    void removeCheckedRenumbers()
    {
        FileListModel model;
        for (const char *n : {"/m/a.flac", "/m/b.flac", "/m/c.flac", "/m/d.flac"})
            model.AddToList(QString::fromLatin1(n));
        model.setChecked(1, false);
        model.setChecked(3, false);
        QCOMPARE(model.removeChecked(), 2);
        QCOMPARE(fileNames(model), QStringList({"b.flac", "d.flac"}));
        QCOMPARE(captions(model), QStringList({"1", "2"}));
        QCOMPARE(model.GetCheckedCount(), 0);
    }

    // The swap moves name, directory and status, but the ticks stay with the position. Row 0 was
    // unticked when it held a, and it is still unticked now that it holds c.
    void replaceKeepsChecks()
    {
        FileListModel model;
        for (const char *n : {"/m/a.flac", "/n/b.flac", "/o/c.flac"})
            model.AddToList(QString::fromLatin1(n));
        model.setChecked(0, false);
        model.setStatus(2, QStringLiteral("Done"));
        model.ReplaceLvItems(0, 2);
        QCOMPARE(fileNames(model), QStringList({"c.flac", "b.flac", "a.flac"}));
        QCOMPARE(model.rec(0).Directory, QStringLiteral("/o"));
        QCOMPARE(model.rec(0).Status, QStringLiteral("Done"));
        QVERIFY(!model.isChecked(0));
        QVERIFY(model.isChecked(2));
        QCOMPARE(captions(model), QStringList({"1", "2", "3"}));
        // A swap with a row outside the list, past the end or negative, changes nothing.
        model.ReplaceLvItems(0, 3);
        model.ReplaceLvItems(-1, 1);
        QCOMPARE(fileNames(model), QStringList({"c.flac", "b.flac", "a.flac"}));
    }

    // Unticking row 1 leaves 0 and 2 ticked; inverting turns that into row 1 alone.
    void checkAllAndInvert()
    {
        FileListModel model;
        for (const char *n : {"/m/a.flac", "/m/b.flac", "/m/c.flac"})
            model.AddToList(QString::fromLatin1(n));
        QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.GetCheckedCount(), 2);
        model.invertChecks();
        QVERIFY(!model.isChecked(0));
        QVERIFY(model.isChecked(1));
        QVERIFY(!model.isChecked(2));
        model.checkAll();
        QCOMPARE(model.GetCheckedCount(), 3);
        // The tick belongs to the first column, so setting a check state on another one is
        // refused.
        QVERIFY(!model.setData(model.index(1, FileListModel::ColFile), Qt::Unchecked,
                               Qt::CheckStateRole));
    }

    // A folder's own files come before those of its subfolders, and A is finished, with its
    // subfolder deep, before b begins. notes.txt is passed over, so 4 of the 5 files are counted.
    // A folder that does not exist adds nothing.
    void addFolderOrder()
    {
        QTemporaryDir tmp;
        makeFile(tmp.filePath(QStringLiteral("top.flac")));
        makeFile(tmp.filePath(QStringLiteral("notes.txt")));
        makeFile(tmp.filePath(QStringLiteral("b/two.flac")));
        makeFile(tmp.filePath(QStringLiteral("A/one.FLAC")));
        makeFile(tmp.filePath(QStringLiteral("A/deep/three.fla")));
        FileListModel model;
        QCOMPARE(model.addFolder(tmp.path(), [] {}), 4);
        QCOMPARE(fileNames(model), QStringList({"top.flac", "one.FLAC", "three.fla", "two.flac"}));
        QCOMPARE(model.rec(2).Directory, tmp.filePath(QStringLiteral("A/deep")));
        QCOMPARE(model.addFolder(tmp.filePath(QStringLiteral("missing")), [] {}), 0);
    }

    // Within a folder the files come by name, ignoring case, whatever order the file system
    // keeps them in.
    void addFolderNamesInOrder()
    {
        // The names are created out of order and with mixed case. Sorted by character code,
        // "F.flac" would come before "a2.flac"; ignoring case puts it between e and g. "1.flac"
        // precedes "10.flac" because a point sorts before a digit.
        QTemporaryDir tmp;
        const QStringList names{"b.flac", "A.flac", "d.flac",  "c.FLAC", "a2.flac",
                                "F.flac", "e.flac", "10.flac", "1.flac", "g h.flac"};
        for (const QString &n : names)
            makeFile(tmp.filePath(n));
        FileListModel model;
        QCOMPARE(model.addFolder(tmp.path(), [] {}), int(names.size()));
        QCOMPARE(fileNames(model),
                 QStringList({"1.flac", "10.flac", "A.flac", "a2.flac", "b.flac", "c.FLAC",
                              "d.flac", "e.flac", "F.flac", "g h.flac"}));
    }

    // Many files go in as a few row insertions, with the rows AddToList would make.
    void addFilesInBatches()
    {
        QTemporaryDir tmp;
        const QString sized = makeFile(tmp.filePath(QStringLiteral("d/sized.flac")), 1536);
        QStringList paths{sized};
        // Two full batches and a rest of 10 rows, so three insertions are expected. The first path
        // is the real file and the loop adds count - 1 more, which makes count accepted paths; the
        // .mp3 entries come on top and are not counted.
        const int count = 2 * FileListModel::AddBatchRows + 10;
        for (int i = 1; i < count; ++i) {
            paths << QStringLiteral("/m/%1.flac").arg(i);
            if (i % 500 == 0)
                paths << QStringLiteral("/m/%1.mp3").arg(i); // refused, as by AddToList
        }
        FileListModel model;
        // One row is already there, so the batches start at row 1. A wrong offset in the insertion
        // signals would stay hidden in an empty list.
        QVERIFY(model.AddToList(QStringLiteral("/m/first.flac")));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy added(&model, &FileListModel::fileAdded);
        QCOMPARE(model.addFiles(paths), count);
        QCOMPARE(model.rowCount(), count + 1);
        QCOMPARE(inserted.size(), 3);
        // rowsInserted carries the parent, the first and the last row. The first batch covers rows
        // 1 to AddBatchRows, and the last one ends at row count, since the row added before the
        // batches is row 0.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), FileListModel::AddBatchRows);
        QCOMPARE(inserted.at(2).at(2).toInt(), count);
        // fileAdded comes once per batch here, not once per file as with AddToList(), and names
        // the folder of a file in that batch.
        QCOMPARE(added.size(), 3);
        QCOMPARE(added.last().at(0).toString(), QStringLiteral("/m"));

        // Serves as the reference: the same paths added singly must give the same text in every
        // cell, row by row.
        FileListModel oneByOne;
        oneByOne.AddToList(QStringLiteral("/m/first.flac"));
        for (const QString &p : std::as_const(paths))
            oneByOne.AddToList(p);
        QCOMPARE(oneByOne.rowCount(), model.rowCount());
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int col = 0; col < FileListModel::ColumnCount; ++col)
                QCOMPARE(model.data(model.index(row, col)),
                         oneByOne.data(oneByOne.index(row, col)));
            QVERIFY(model.isChecked(row));
        }
        QCOMPARE(model.rec(1).Size, QStringLiteral("1.50 KB"));
        // An empty list of paths must not send an insertion signal, so the spy still counts 3.
        QCOMPARE(model.addFiles({}), 0);
        QCOMPARE(inserted.size(), 3);
    }

    // The callback counts its calls and runs the given function on the 4th and the 8th, so nine
    // calls give two runs. It returns true each time, whether the function ran or not.
    void folderSearchCallbackPumpsEveryFourthCall()
    {
        int pumped = 0;
        const FindFilesCallback cb = FolderSearchCallback([&pumped] { ++pumped; });
        QList<int> afterCall;
        for (int i = 0; i < 9; ++i) {
            QVERIFY(cb());
            afterCall << pumped;
        }
        QCOMPARE(afterCall, QList<int>({0, 0, 0, 1, 1, 1, 1, 2, 2}));
    }

    // Paths are put in order ignoring case before they are planned, and a CUE sheet ends the plan.
    // In the first row a.flac and b.cue are kept, while c.flac and z.flac sort after the sheet and
    // are dropped. A refused directory is planned as a plain file, so the decision on it falls
    // later.
    void droppedPaths_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("acceptDirs");
        QTest::addColumn<QStringList>("expected"); // "<kind>:<path>"
        QTest::newRow("cue stops later paths")
            << QStringList{"/m/z.flac", "/m/c.flac", "/m/b.cue", "/m/a.flac"} << false
            << QStringList{"file:/m/a.flac", "cue:/m/b.cue"};
        QTest::newRow("case-insensitive order, empty left out")
            << QStringList{"/m/B.flac", "", "/m/a.flac", "/m/c.LST"} << false
            << QStringList{"file:/m/a.flac", "file:/m/B.flac", "list:/m/c.LST"};
        QTest::newRow("directory accepted") << QStringList{"/m/dir", "/m/x.CUE"} << true
                                            << QStringList{"folder:/m/dir", "cue:/m/x.CUE"};
        QTest::newRow("directory refused")
            << QStringList{"/m/dir"} << false << QStringList{"file:/m/dir"};
        QTest::newRow("an image holding its sheet opens as one")
            << QStringList{"/m/c.flac", "/m/image.flac", "/m/a.flac"} << false
            << QStringList{"file:/m/a.flac", "file:/m/c.flac", "cue:/m/image.flac"};
    }
    void droppedPaths()
    {
        QFETCH(QStringList, paths);
        QFETCH(bool, acceptDirs);
        QFETCH(QStringList, expected);
        // These two functions take the place of looking at the disk, so the paths of the rows need
        // not exist.
        const auto isDir = [](const QString &p) { return p == QLatin1String("/m/dir"); };
        const auto isImage = [](const QString &p) { return p == QLatin1String("/m/image.flac"); };
        QStringList got;
        for (const TDropAction &a : PlanDroppedPaths(paths, acceptDirs, isDir, isImage)) {
            // Indexed by the numeric value of the kind, so the texts must stand in the order of
            // the enum: list, cue, folder, file. A change to that order has to be repeated here.
            static const char *const kinds[] = {"list", "cue", "folder", "file"};
            got << QString::fromLatin1(kinds[a.kind]) + QLatin1Char(':') + a.path;
        }
        QCOMPARE(got, expected);
    }
};

// Runs with a QCoreApplication, so the tests need no display. That is enough, as the model is read
// through its data and not through a view.
QTEST_GUILESS_MAIN(TestFileListModel)
#include "tst_filelistmodel.moc"
