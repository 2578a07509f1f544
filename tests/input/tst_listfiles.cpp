/*
 * Checks the round trip between FileListModel and the text file that SaveFileList writes and
 * LoadFileList reads. Each slot builds its own temporary directory and model, so the slots share
 * only the process's current directory, which one of them changes and puts back. Saved files are
 * compared byte for byte, loaded models through their full paths and row records. LoadFileList
 * appends to the model it is given and returns how many rows that call added.
 */
#include "TestSupport.h"
#include "input/FileListModel.h"
#include "input/ListFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestListFiles : public QObject
{
    Q_OBJECT

private:
    // Keeps row order and duplicates, so two models compare equal only if both match.
    static QStringList paths(const FileListModel &m)
    {
        QStringList list;
        for (int i = 0; i < m.rowCount(); ++i)
            list << m.fullPath(i);
        return list;
    }

private Q_SLOTS:
    void roundTrip()
    {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath(QStringLiteral("m")));
        QVERIFY(TestSupport::writeAll(tmp.filePath(QStringLiteral("m/a.flac")), "abc"));
        FileListModel model;
        model.AddToList(tmp.filePath(QStringLiteral("m/a.flac")));
        // b.fla is never created on disk, yet it must survive saving and loading: a path is listed
        // whether or not the file exists.
        model.AddToList(tmp.filePath(QStringLiteral("b.fla")));
        // For a file directly in the root, joining directory and name must give one slash, not
        // two.
        model.AddToList(QStringLiteral("/kelvarn-root.flac"));
        model.setChecked(1, false);
        model.setStatus(0, QStringLiteral("Done"));
        const QString lst = tmp.filePath(QStringLiteral("list.lst"));
        QVERIFY(SaveFileList(lst, model));

        const QByteArray expected =
            (tmp.filePath(QStringLiteral("m/a.flac")) + "\r\n" +
             tmp.filePath(QStringLiteral("b.fla")) + "\r\n" + "/kelvarn-root.flac\r\n")
                .toUtf8();
        QCOMPARE(TestSupport::readAll(lst), expected);

        FileListModel loaded;
        QCOMPARE(LoadFileList(lst, loaded), 3);
        QCOMPARE(paths(loaded), paths(model));
        // Row 1 was unchecked and row 0 was "Done" when saved. The file holds paths only, so
        // loaded rows start out checked and "Ready".
        QCOMPARE(loaded.GetCheckedCount(), 3);
        for (int i = 0; i < loaded.rowCount(); ++i)
            QCOMPARE(loaded.rec(i).Status, QStringLiteral("Ready"));
        QCOMPARE(loaded.rec(0).Size, QStringLiteral(" 3 bytes"));
    }

    void emptyListGivesEmptyFile()
    {
        QTemporaryDir tmp;
        const QString lst = tmp.filePath(QStringLiteral("e.lst"));
        // With old bytes in place, saving zero rows has to truncate the file, not just skip
        // writing.
        QVERIFY(TestSupport::writeAll(lst, "old content\r\n"));
        FileListModel model;
        QVERIFY(SaveFileList(lst, model));
        QCOMPARE(TestSupport::readAll(lst), QByteArray());
    }

    void dotDirectoryIsNormalized()
    {
        QTemporaryDir tmp;
        const QString lst = tmp.filePath(QStringLiteral("l.lst"));
        const QString line = tmp.path() + QStringLiteral("/Music/./a.flac\r\n");
        QVERIFY(TestSupport::writeAll(lst, line.toUtf8()));
        FileListModel model;
        QCOMPARE(LoadFileList(lst, model), 1);
        QCOMPARE(model.rec(0).Directory, tmp.filePath(QStringLiteral("Music")));
        QCOMPARE(model.fullPath(0), tmp.filePath(QStringLiteral("Music/a.flac")));
    }

    void bareNameResolvesAgainstCurrentDirectory()
    {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath(QStringLiteral("cwd")));
        QDir().mkpath(tmp.filePath(QStringLiteral("lists")));
        const QString lst = tmp.filePath(QStringLiteral("lists/l.lst"));
        // The empty line and the .mp3 are skipped, which leaves one row. The list sits in "lists"
        // while the current directory is "cwd", so the result shows which of them a bare name is
        // resolved against.
        QVERIFY(TestSupport::writeAll(lst, "bare.flac\r\n\r\nnot-audio.mp3\r\n"));
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.filePath(QStringLiteral("cwd"))));
        FileListModel model;
        const int added = LoadFileList(lst, model);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave later slots in a directory that is being deleted.
        QDir::setCurrent(saved);
        QCOMPARE(added, 1);
        QCOMPARE(model.rec(0).Directory, tmp.filePath(QStringLiteral("cwd")));
        QCOMPARE(model.rec(0).FileName, QStringLiteral("bare.flac"));
    }

    void loadingTwiceDoubles()
    {
        QTemporaryDir tmp;
        const QString lst = tmp.filePath(QStringLiteral("l.lst"));
        // The last line has no line break and must still be read.
        QVERIFY(TestSupport::writeAll(lst, "/m/a.flac\r\n/m/b.flac"));
        FileListModel model;
        QCOMPARE(LoadFileList(lst, model), 2);
        QCOMPARE(LoadFileList(lst, model), 2);
        QCOMPARE(paths(model), QStringList({"/m/a.flac", "/m/b.flac", "/m/a.flac", "/m/b.flac"}));
        // Column 0 counts from one, so row index 3 shows "4".
        QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("4"));
        QCOMPARE(LoadFileList(tmp.filePath(QStringLiteral("missing.lst")), model), 0);
    }

    void byteOrderMarkedUtf8()
    {
        QTemporaryDir tmp;
        const QString lst = tmp.filePath(QStringLiteral("u.lst"));
        const QString name = QStringLiteral("Dvořák – Симфония №9.flac");
        // The three leading bytes are the UTF-8 byte-order mark; if they were kept, the first path
        // would no longer start with "/music".
        QVERIFY(TestSupport::writeAll(lst, "\xEF\xBB\xBF" + ("/music/" + name + "\r\n").toUtf8()));
        FileListModel model;
        QCOMPARE(LoadFileList(lst, model), 1);
        QCOMPARE(model.rec(0).FileName, name);
        QCOMPARE(model.rec(0).Directory, QStringLiteral("/music"));
    }
};

QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
