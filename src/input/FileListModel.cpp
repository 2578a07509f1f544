/*
 * Holds the rows of the file list and shows them as a Qt table model, together with the tests for
 * which files may enter. Added paths pass the extension test, become rows in makeRow and enter the
 * list through appendRows; folders are searched first and then take the same way, while albums
 * skip the test. A row's number is stored as text, so the methods that remove or swap rows end by
 * renumbering. Getters answer a row outside the list with an empty value rather than failing.
 */
#include "input/FileListModel.h"

#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

QString LiRecFullPath(const TLiRec &rec)
{
    // Without this test a record with no directory would get a delimiter in front of its name.
    if (rec.Directory.isEmpty())
        return rec.FileName;
    return NormalizeDir(rec.Directory) + PathDelim + rec.FileName;
}

const QStringList &MediaFileExtensions()
{
    // Built once, upper case and without points; the lookups ignore case. The literals are joined
    // before the split at single blanks, so each one but the last must end with a blank, or two
    // extensions would merge into one.
    static const QStringList list =
        QStringLiteral(
            "WEBM AVI DIVX XVID MPG MPEG MPE MP4V WMV ASF MP4 M4V MOV QT 3GP 3GPP 3G2 3GP2 MKV MKA "
            "FLV "
            "SWF F4V F4P F4A F4B VOB DAT RM RMVB OGM OGV AMV DVR-MS M2TS MTS WTV VIDEO WAV MP3 AC3 "
            "EAC3 AAC MPC MPA MP1 MP2 M4B WMA FLAC SHN APE OGG OGA M4A WV AMR AIFF DTS GSM QCP RA "
            "VQF "
            "THD TRUEHD TRUE-HD DTSHD DTS-HD AVS M4R TTA")
            .split(QLatin1Char(' '));
    return list;
}

// The part after the last point of the name (not of a directory), without the point.
static QString extensionOf(const QString &fileName)
{
    const QString ext = ExtractFileExt(fileName);
    return ext.isEmpty() ? QString() : ext.mid(1);
}

bool IsMediaFile(const QString &fileName)
{
    const QString ext = extensionOf(fileName);
    // The empty test turns away names without an extension.
    return !ext.isEmpty() && MediaFileExtensions().contains(ext, Qt::CaseInsensitive);
}

bool IsAcceptedFile(const QString &fileName, bool acceptAll)
{
    if (acceptAll)
        return IsMediaFile(fileName);
    const QString ext = extensionOf(fileName);
    return ext.compare(QLatin1String("FLAC"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("FLA"), Qt::CaseInsensitive) == 0;
}

QString OpenDialogFilter(bool acceptAll, const TAppStrings &strings)
{
    if (!acceptAll)
        return strings.Main.dlgOpen_Filter1 + QStringLiteral("|*.flac;*.fla");
    QStringList masks;
    for (const QString &ext : MediaFileExtensions())
        masks << QStringLiteral("*.") + ext.toLower();
    // The form is "caption|mask;mask", with masks such as "*.webm;*.avi".
    return strings.Main.dlgOpen_Filter1 + QLatin1Char('|') + masks.join(QLatin1Char(';'));
}

FindFilesCallback FolderSearchCallback(std::function<void()> pump)
{
    // Shared, because copying a std::function copies its callable: all copies count together, and
    // the pump runs at calls 4, 8, 12 and so on.
    auto calls = std::make_shared<int>(0);
    return [calls, pump = std::move(pump)]() {
        if (++*calls % 4 == 0 && pump)
            pump();
        return true;
    };
}

FileListModel::FileListModel(QObject *parent) : CheckableRowsModel(parent) {}

void FileListModel::setStrings(const TAppStrings *strings)
{
    // Only the pointer is kept, so the strings must outlive their use here. Status and album texts
    // already stored in rows keep their old language; only the headers are announced as changed.
    m_strings = strings;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

const TAppStrings &FileListModel::strings() const
{
    // Stands in until setStrings is called, so texts can be read from the start.
    static const TAppStrings english;
    return m_strings ? *m_strings : english;
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows: a valid parent must give 0, or a view would see a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QString FileListModel::columnText(const Row &row, int column) const
{
    switch (column) {
    case ColNo:
        return row.Caption;
    case ColFile:
        return row.Rec.FileName;
    case ColDirectory:
        return row.Rec.Directory;
    case ColSize:
        return row.Rec.Size;
    case ColStatus:
        return row.Rec.Status;
    default:
        return QString();
    }
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Views may ask with an index that no longer matches a row.
    if (!index.isValid() || !validRow(index.row()))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return columnText(row, index.column());
    // An album row's track count in full where the column is narrow.
    if (role == Qt::ToolTipRole && index.column() == ColSize && row.From.AlbumTracks >= 0)
        return row.Rec.Size;
    if (role == Qt::CheckStateRole && index.column() == ColNo)
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColSize)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ColStatus)
            return int(Qt::AlignCenter);
    }
    return QVariant();
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return setCheckData(index, value, role);
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto &m = strings().Main;
    switch (section) {
    case ColNo:
        return m.lvColumn_No;
    case ColFile:
        return m.lvColumn_File;
    case ColDirectory:
        return m.lvColumn_Directory;
    case ColSize:
        return m.lvColumn_Size;
    case ColStatus:
        return m.lvColumn_Status;
    default:
        return QVariant();
    }
}

// Builds a row without inserting it; `number` is the 1-based position it will have. A file whose
// size cannot be read still gets a row, with an empty size.
FileListModel::Row FileListModel::makeRow(const QString &path, int number) const
{
    const QString absolute = ExpandFileName(path);
    Row row;
    row.Rec.FileName = ExtractFileName(absolute);
    // Without a trailing delimiter, except a root ("/" here, "C:\" on Windows).
    row.Rec.Directory = ExtractFileDir(absolute);
    bool sizeOk = true;
    const qint64 size = FileSizeOf(absolute, &sizeOk);
    row.Rec.Size = sizeOk ? SizeToText(size) : QString();
    row.Rec.Status = strings().Main.Ready;
    row.Checked = true;
    row.Caption = QString::number(number);
    return row;
}

void FileListModel::appendRows(const QList<Row> &rows)
{
    // An empty batch would announce a range that ends before it begins. addFilesFrom relies on
    // this for its last, possibly empty batch.
    if (rows.isEmpty())
        return;
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
    // Sent once per batch, with the directory of its last row.
    Q_EMIT fileAdded(rows.last().Rec.Directory);
}

bool FileListModel::AddToList(const QString &fName)
{
    if (!IsAcceptedFile(fName, m_acceptAll))
        return false;
    appendRows({makeRow(fName, int(m_rows.size()) + 1)});
    return true;
}

int FileListModel::addFiles(const QStringList &paths)
{
    return addFilesFrom(paths, QString());
}

// Adds in batches, so that views are told once per batch and not once per file. Returns the number
// of accepted files, not of paths given.
int FileListModel::addFilesFrom(const QStringList &paths, const QString &baseDir)
{
    int added = 0;
    QList<Row> batch;
    batch.reserve(std::min<qsizetype>(paths.size(), AddBatchRows));
    for (const QString &path : paths) {
        if (!IsAcceptedFile(path, m_acceptAll))
            continue;
        // Counts the rows still waiting in the batch: with 200 rows in the list and 3 waiting, the
        // next number is 204.
        batch.append(makeRow(path, int(m_rows.size() + batch.size()) + 1));
        batch.last().From.BaseDir = baseDir;
        ++added;
        if (batch.size() == AddBatchRows) {
            appendRows(batch);
            batch.clear();
        }
    }
    appendRows(batch);
    return added;
}

int FileListModel::addFolder(const QString &dir, std::function<void()> pump)
{
    // The search is finished before the first row is made, so row numbers are right even if the
    // pump let other code change the list meanwhile.
    return addFilesFrom(folderFiles(dir, std::move(pump)), ExpandFileName(dir));
}

QStringList FileListModel::folderFiles(const QString &dir, std::function<void()> pump)
{
    // The default pump handles pending events during the search, so the window stays responsive,
    // and slots may run before this returns.
    if (!pump)
        pump = [] { QCoreApplication::processEvents(); };
    QStringList found;
    FindFiles(QStringLiteral("*.*"), dir, found, FolderSearchCallback(std::move(pump)), 20);
    return found;
}

void FileListModel::addAlbum(const QString &sheet, int tracks, const QString &baseDir)
{
    Row row = makeRow(sheet, int(m_rows.size()) + 1);
    row.From.BaseDir = baseDir;
    // A count of 0 or more is what marks an album, so a negative one is raised to 0 to keep the
    // row from reading as a plain file.
    row.From.AlbumTracks = qMax(0, tracks);
    row.Rec.Size = ExpandMessage(strings().Main.AlbumOfTracks, QString::number(tracks));
    appendRows({row});
}

// Writes 1 to n again after a change: removing the second of four rows leaves 1, 3, 4, which
// becomes 1, 2, 3. One signal covers the whole column.
void FileListModel::RenumLv()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].Caption = QString::number(i + 1);
    // An empty list has no last row to build an index for.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, ColNo), index(int(m_rows.size()) - 1, ColNo),
                           {Qt::DisplayRole});
}

void FileListModel::ReplaceLvItems(int ind1, int ind2)
{
    if (!validRow(ind1) || !validRow(ind2))
        return;
    // The record and its origin travel together, so the base directory and the album mark stay
    // with their file. The tick and the number belong to the position and are not swapped.
    std::swap(m_rows[ind1].Rec, m_rows[ind2].Rec);
    std::swap(m_rows[ind1].From, m_rows[ind2].From);
    Q_EMIT dataChanged(index(ind1, ColFile), index(ind1, ColStatus), {Qt::DisplayRole});
    Q_EMIT dataChanged(index(ind2, ColFile), index(ind2, ColStatus), {Qt::DisplayRole});
    RenumLv();
}

int FileListModel::removeChecked()
{
    return removeWhere([this](int row) { return m_rows.at(row).Checked; });
}

// `gone` is asked about every row, from the last to the first, before anything is removed, so the
// numbers it gets are those of the unchanged list.
int FileListModel::removeWhere(const std::function<bool(int row)> &gone)
{
    // The rows to go as runs of neighbours, the last run first.
    QList<std::pair<int, int>> runs; // first row, count
    QList<bool> goes(m_rows.size(), false);
    int removed = 0;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!gone(i))
            continue;
        goes[i] = true;
        ++removed;
        // The walk goes downwards, so a neighbour joins the run that begins just above it. If rows
        // 2, 3 and 6 go, the runs are {6, 1} and then {2, 2}.
        if (!runs.isEmpty() && runs.last().first == i + 1) {
            runs.last().first = i;
            ++runs.last().second;
        } else {
            runs.append({i, 1});
        }
    }
    // With few runs each is removed on its own, which lets views keep their selection and scroll
    // position; a reset loses both. Going from the last run to the first keeps the start of the
    // runs still to come valid.
    if (runs.size() <= MaxRemovedRuns) {
        for (const auto &[first, count] : std::as_const(runs)) {
            beginRemoveRows(QModelIndex(), first, first + count - 1);
            m_rows.remove(first, count);
            endRemoveRows();
        }
    } else {
        // Each removal moves the rest of the list: scattered rows go in one pass instead.
        beginResetModel();
        QList<Row> kept;
        kept.reserve(m_rows.size() - removed);
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (!goes.at(i))
                kept << m_rows.at(i);
        m_rows = std::move(kept);
        endResetModel();
    }
    RenumLv();
    // Sent after the rows are renumbered, so receivers see the finished list.
    if (removed > 0)
        Q_EMIT checksChanged();
    return removed;
}

bool FileListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole range must lie in the list; otherwise nothing is removed and the answer is false.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > int(m_rows.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    RenumLv();
    Q_EMIT checksChanged();
    return true;
}

void FileListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    // The ticked rows are gone too, so whatever depends on them has to be told.
    Q_EMIT checksChanged();
}

// Returns a copy: changing it does not change the list.
TLiRec FileListModel::rec(int row) const
{
    return validRow(row) ? m_rows.at(row).Rec : TLiRec();
}

QString FileListModel::caption(int row) const
{
    return validRow(row) ? m_rows.at(row).Caption : QString();
}

void FileListModel::setStatus(int row, const QString &status)
{
    // A status for a row that has gone meanwhile is ignored.
    if (!validRow(row))
        return;
    m_rows[row].Rec.Status = status;
    const QModelIndex i = index(row, ColStatus);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

QString FileListModel::fullPath(int row) const
{
    return validRow(row) ? LiRecFullPath(m_rows.at(row).Rec) : QString();
}

// The absolute folder the row was found under when it came from addFolder; empty for files added
// one by one.
QString FileListModel::baseDir(int row) const
{
    return validRow(row) ? m_rows.at(row).From.BaseDir : QString();
}

bool FileListModel::isAlbum(int row) const
{
    return validRow(row) && m_rows.at(row).From.AlbumTracks >= 0;
}

int FileListModel::albumTracks(int row) const
{
    // 0 stands for a plain file, a row outside the list or an album without tracks; isAlbum tells
    // an album from the other two.
    return isAlbum(row) ? m_rows.at(row).From.AlbumTracks : 0;
}
