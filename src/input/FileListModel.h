#pragma once

#include "common/CheckableRowsModel.h"
#include "common/QX_FileSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TAppStrings;

// The texts of one row of the Files list (columns 1 to 4); the check mark is the row's own.
struct TLiRec
{
    QString FileName;
    QString Directory;
    QString Size;
    QString Status;
};

// The full path of a row's file as the conversion rebuilds it. A row without a directory
// gives the name alone; a file in the root ("/") keeps its leading delimiter.
QString LiRecFullPath(const TLiRec &rec);

// The 71 extensions accepted when all media files are allowed, upper case, in order.
const QStringList &MediaFileExtensions();
// The extension test with all media files allowed (FLA is not among them).
bool IsMediaFile(const QString &fileName);
// The test AddToList applies: FLAC and FLA only, or the media list when acceptAll is set.
bool IsAcceptedFile(const QString &fileName, bool acceptAll);
// The Add files dialog's filter: "<dlgOpen_Filter1>|*.flac;*.fla" or the media list.
QString OpenDialogFilter(bool acceptAll, const TAppStrings &strings);

// A FindFiles callback that calls `pump` on every fourth call and always answers true, so
// the window stays responsive during a long folder search.
FindFilesCallback FolderSearchCallback(std::function<void()> pump);

// The rows of the Files page: No, File, Directory, Size, Status, each row checkable.
class FileListModel : public CheckableRowsModel
{
    Q_OBJECT

public:
    enum Column { ColNo, ColFile, ColDirectory, ColSize, ColStatus, ColumnCount };

    explicit FileListModel(QObject *parent = nullptr);

    // The string table used for statuses and headings; English defaults when never set.
    void setStrings(const TAppStrings *strings);
    void setAcceptAllMediaFiles(bool on) { m_acceptAll = on; }
    bool acceptAllMediaFiles() const { return m_acceptAll; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Appends a checked "Ready" row when the extension is accepted; false when refused.
    bool AddToList(const QString &fName);
    // Appends the accepted files among `paths`, in their order, with the same rows and the
    // same test as AddToList; returns how many were added. For many files at once (Add
    // folder, list files, dropped files): the rows go in in batches of up to AddBatchRows,
    // one beginInsertRows/endInsertRows per batch, so an attached view lays itself out once
    // per batch rather than once per row; fileAdded comes once per batch, with the directory
    // of the batch's last file. No work per row grows with the length of the list.
    int addFiles(const QStringList &paths);
    static constexpr int AddBatchRows = 1024;
    // Every file below `dir` (depth 20) through addFiles, in the order FindFiles gives; each
    // row remembers `dir`. `pump` runs on every fourth step of the search (the event loop by
    // default).
    int addFolder(const QString &dir, std::function<void()> pump = {});
    // The files addFolder adds: every file below `dir`, as FindFiles gives them.
    static QStringList folderFiles(const QString &dir, std::function<void()> pump = {});
    // Rows for the files of `paths` that the list takes, each remembering `baseDir` (the
    // folder it was found under; empty: given by itself); returns how many were added.
    int addFilesFrom(const QStringList &paths, const QString &baseDir);
    // Appends an album row: a sheet (or an image holding one) of `tracks` tracks, found under
    // `baseDir` (empty: given by itself). Its status sums up its tracks.
    void addAlbum(const QString &sheet, int tracks, const QString &baseDir);

    void RenumLv();
    // Swaps the texts of two rows; the check marks stay in place. Invalid rows do nothing.
    void ReplaceLvItems(int ind1, int ind2);
    // Deletes every checked row, then renumbers; returns how many went. Neighbouring rows go
    // as one removal; more than MaxRemovedRuns separate runs of rows reset the model instead
    // (a view then loses its selection), so the time stays linear in the length of the list.
    int removeChecked();
    // The same for the rows `gone` names.
    int removeWhere(const std::function<bool(int row)> &gone);
    static constexpr int MaxRemovedRuns = 64;
    void clear();
    // Deletes `count` rows from `row` on, whatever their check marks, then renumbers.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    TLiRec rec(int row) const;
    QString caption(int row) const;
    void setStatus(int row, const QString &status);
    QString fullPath(int row) const;
    // The folder the row's file was found under when a folder was added; "" for a file given
    // by itself or from a list file.
    QString baseDir(int row) const;
    // An album row stands for the tracks of its sheet.
    bool isAlbum(int row) const;
    int albumTracks(int row) const;

Q_SIGNALS:
    // A file was added; its directory becomes the initial folder of the dialogs.
    void fileAdded(const QString &directory);

private:
    // Where a row came from; it travels with the row's texts.
    struct Origin
    {
        QString BaseDir;
        int AlbumTracks = -1; // an album row: its sheet's tracks
    };
    struct Row
    {
        QString Caption;
        TLiRec Rec;
        Origin From;
        bool Checked = true;
    };

    // A new row for `path` (made absolute), numbered `number`.
    Row makeRow(const QString &path, int number) const;
    // Appends the rows as one insertion.
    void appendRows(const QList<Row> &rows);

    bool rowChecked(int row) const override { return m_rows.at(row).Checked; }
    void storeRowChecked(int row, bool checked) override { m_rows[row].Checked = checked; }
    QString columnText(const Row &row, int column) const;
    const TAppStrings &strings() const;

    QList<Row> m_rows;
    const TAppStrings *m_strings = nullptr;
    bool m_acceptAll = false;
};
