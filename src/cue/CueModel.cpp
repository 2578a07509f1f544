/*
 * Holds one CUE sheet for display and editing: the disc texts in an array, the tracks as table
 * rows. readingOf turns a parsed TCUE into a SheetReading, which stays in m_sheet as read while
 * m_disc and m_rows take the user's changes; reopenCue and retitleHiddenTrack recognise an edit by
 * comparing the two. m_isrc runs parallel to m_rows and m_status is keyed by row number, so code
 * that replaces the rows has to renew both. Disc texts are changed through setDiscField, which
 * signals each real change.
 */
#include "cue/CueModel.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CUEFiles.h"
#include "lang/AppStrings.h"
#include "mediainfo/Probe.h"

#include <algorithm>

namespace {
// ColAudioFile is 6, so a row stores the texts of columns 1 to 6, and column c is sub-item c - 1.
constexpr int SubItemCount = CueModel::ColAudioFile; // the status column is not stored

// An edit of this column gives the track an end of its own.
bool changesEnd(int column)
{
    return column == CueModel::ColEnd || column == CueModel::ColDuration ||
           column == CueModel::ColAudioFile;
}

// Pads a short row with empty texts, so that setData can index SubItems by column without a size
// check. Extra sub-items are left in place.
TListItem normalized(TListItem item)
{
    while (item.SubItems.size() < SubItemCount)
        item.SubItems << QString();
    return item;
}
} // namespace

QString CueAudioFileInfoText(const TVideoFileInfo &info, const TAppStrings *strings)
{
    static const TAppStrings english;
    const TAppStrings &s = strings ? *strings : english;
    const TAudioStreamInfo &a = info.AudioStreams.at(0);
    return a.Codec + QStringLiteral(" / ") + s.FileInfo.lblChannels + QLatin1Char(' ') +
           QString::number(a.Channels) + QStringLiteral(" / ") + QString::number(a.SamplingRate) +
           QStringLiteral(" Hz / ") + s.Progress.lblSize + QLatin1Char(' ') +
           SizeToText(info.FileSize) + QStringLiteral(" / ") + a.EncodedLibrary;
}

QString CueSheetPath(const QString &fName, const QString &appDir)
{
    // An empty name stays empty; joined to the directory it would look like a sheet path.
    if (fName.isEmpty() || HasDirectoryPart(fName))
        return fName;
    return NormalizeDir(appDir) + PathDelim + fName;
}

CueModel::CueModel(QObject *parent) : CheckableRowsModel(parent) {}

void CueModel::setStrings(const TAppStrings *strings)
{
    // Only the pointer is kept, so the table has to outlive the model or be replaced by another
    // call.
    m_strings = strings;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int CueModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant CueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return QVariant();
    const TListItem &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The status text is worked out on each read: a missing audio file hides the stored
        // status, which shows again once the file exists.
        if (index.column() == ColStatus) {
            static const TAppStrings english;
            return audioFileMissing(index.row())
                       ? (m_strings ? *m_strings : english).Main.CueTrackAudioMissing
                       : m_status.value(index.row());
        }
        return index.column() == ColNo ? row.Caption : row.subItem(index.column() - 1);
    case Qt::CheckStateRole:
        if (index.column() == ColNo)
            return row.Checked ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::TextAlignmentRole:
        if (index.column() >= ColStart && index.column() <= ColDuration)
            return int(Qt::AlignCenter);
        break;
    default:
        break;
    }
    return QVariant();
}

bool CueModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !validRow(index.row()))
        return false;
    if (role == Qt::CheckStateRole)
        return setCheckData(index, value, role);
    // The status has no sub-item: its index would be 6, one past the six that a row stores.
    if (role != Qt::EditRole || index.column() == ColStatus)
        return false;
    TListItem &row = m_rows[index.row()];
    if (index.column() == ColNo)
        row.Caption = value.toString();
    else
        row.SubItems[index.column() - 1] = value.toString();
    // The flag can only be lost here, never gained. Writing a title keeps it; writing an end,
    // duration or audio file clears it, even when the text is the same as before.
    row.EndsAtFileEnd = row.EndsAtFileEnd && !changesEnd(index.column());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant CueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const TAppStrings english;
    const auto &m = (m_strings ? *m_strings : english).Main;
    switch (section) {
    case ColNo:
        return m.lvCueColumn_No;
    case ColTitle:
        return m.lvCueColumn_Title;
    case ColPerformer:
        return m.lvCueColumn_Performer;
    case ColStart:
        return m.lvCueColumn_Start;
    case ColEnd:
        return m.lvCueColumn_End;
    case ColDuration:
        return m.lvCueColumn_Duration;
    case ColAudioFile:
        return m.lvCueColumn_AudioFile;
    case ColStatus:
        return m.lvCueColumn_Status;
    default:
        return QVariant();
    }
}

QString CueModel::discField(DiscField field) const
{
    return field >= 0 && field < DiscFieldCount ? m_disc[field] : QString();
}

void CueModel::setDiscField(DiscField field, const QString &text)
{
    // Setting the text a field already has sends no signal, so a listener that writes the value
    // back does not start a loop.
    if (field < 0 || field >= DiscFieldCount || m_disc[field] == text)
        return;
    m_disc[field] = text;
    Q_EMIT discFieldChanged(field, text);
}

void CueModel::ClearCueInfo()
{
    // Going through setDiscField tells listeners about each field that was not already empty.
    for (int f = 0; f < DiscFieldCount; ++f)
        setDiscField(DiscField(f), QString());
    m_sheet = SheetReading();
    m_usedEncoding.clear();
    m_chosenEncoding.clear();
    m_audioCandidates.clear();
    m_status.clear();
    if (!m_rows.isEmpty()) {
        beginResetModel();
        m_rows.clear();
        m_isrc.clear();
        endResetModel();
        Q_EMIT checksChanged();
    }
}

CueModel::SheetReading CueModel::readingOf(const TCUE &cue) const
{
    SheetReading r;
    const TDiscInfo &d = cue.DiscInfo;
    r.disc[CueFile] = cue.CueFileName;
    r.disc[AudioFile] = d.FileName;
    r.disc[Performer] = d.Performer;
    r.disc[Title] = d.Title;
    r.disc[Songwriter] = d.Songwriter;
    r.disc[Genre] = d.Rem_Genre;
    r.disc[Date] = d.Rem_Date;
    r.disc[DiscID] = d.Rem_DiscID;
    r.disc[Comment] = d.Rem_Comment;
    r.disc[Tracks] = QString::number(d.TrackCount);
    r.disc[Duration] = d.DurationSecStr;
    r.disc[DiscNumber] = d.Rem_DiscNumber;
    r.disc[TotalDiscs] = d.Rem_TotalDiscs;
    // Without an existing file the info line stays empty.
    if (!d.FileName.isEmpty() && FileExists(d.FileName))
        r.disc[AudioInfo] = CueAudioFileInfoText(cue.FileInfo, m_strings);
    // Keyed by the path the sheet points to, which is what audioCandidates is asked with.
    for (const TCueAudioFile &file : cue.AudioFiles)
        if (!file.Found && !file.Candidates.isEmpty())
            r.audioCandidates.insert(file.Path, file.Candidates);
    for (const TTrackInfo &t : d.Tracks) {
        TListItem item;
        // The sheet's position; the hidden track before track 1 is 0.
        item.Caption = QString::number(t.No);
        // The order must follow the columns from ColTitle to ColAudioFile, since data() finds a
        // text by column number alone.
        item.SubItems = {t.Title,           t.Performer,       t.TrackStartTimeStr,
                         t.TrackEndTimeStr, t.DurationTimeStr, t.FileName};
        // A track without any INDEX has no audio of its own to convert.
        item.Checked = t.HasAudio;
        item.EndsAtFileEnd = t.EndsAtFileEnd;
        // The three lists grow together, so one index means the same track in rows, isrc and
        // trackNos.
        r.rows.append(item);
        r.isrc.append(t.Isrc);
        r.trackNos.append(t.No);
    }
    return r;
}

void CueModel::fillFromCue(const TCUE &cue)
{
    // Clearing comes first because it also empties m_sheet, and because the insertion below counts
    // on a model without rows.
    ClearCueInfo();
    m_sheet = readingOf(cue);
    for (int f = 0; f < DiscFieldCount; ++f)
        setDiscField(DiscField(f), m_sheet.disc[f]);
    m_usedEncoding = cue.UsedEncoding;
    m_chosenEncoding = cue.Encoding;
    m_audioCandidates = m_sheet.audioCandidates;
    // With no rows the last index would be -1, which is no valid range for beginInsertRows.
    if (m_sheet.rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, int(m_sheet.rows.size()) - 1);
    m_rows = m_sheet.rows;
    m_isrc = m_sheet.isrc;
    endInsertRows();
    Q_EMIT checksChanged();
}

void CueModel::retitleHiddenTrack(const QString &title)
{
    for (int row = 0; row < m_sheet.trackNos.size() && row < m_rows.size(); ++row) {
        // Only track 0 is touched, and only while its shown title still equals the one read; a
        // difference means the user typed it.
        if (m_sheet.trackNos.at(row) != 0 ||
            m_sheet.rows.at(row).subItem(0) != m_rows.at(row).subItem(0))
            continue;
        // The new title goes into the reading as well as the shown row. If only the row changed,
        // reopenCue would take the title for a user edit and keep it from then on.
        TListItem &read = m_sheet.rows[row];
        while (read.SubItems.isEmpty())
            read.SubItems << QString();
        read.SubItems[0] = title;
        TListItem &shown = m_rows[row];
        while (shown.SubItems.isEmpty())
            shown.SubItems << QString();
        shown.SubItems[0] = title;
        Q_EMIT dataChanged(index(row, ColTitle), index(row, ColTitle), {Qt::DisplayRole});
    }
}

void CueModel::setStatus(int row, const QString &status)
{
    // A row without an entry reads as "", so setting "" on it does nothing.
    if (!validRow(row) || m_status.value(row) == status)
        return;
    m_status.insert(row, status);
    const QModelIndex i = index(row, ColStatus);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

void CueModel::openCue(TCUE &cue, const QString &fName, const QString &appDir)
{
    ClearCueInfo();
    cue.ClearAll();
    // The name is set between ClearAll and GetInfo, so the parse sees it whatever ClearAll resets.
    cue.CueFileName = CueSheetPath(fName, appDir);
    cue.GetInfo();
    fillFromCue(cue);
}

namespace {

// A text the user changed (it differs from what the last reading gave) stays; any other
// takes the new reading.
void keepEdit(QString &fresh, const QString &shown, const QString &read)
{
    if (shown != read)
        fresh = shown;
}

} // namespace

void CueModel::reopenCue(TCUE &cue, const QString &encoding)
{
    // The name comes from the disc field, which still holds it after cue is cleared.
    const QString sheet = cueFile();
    cue.ClearAll();
    cue.CueFileName = sheet;
    cue.Encoding = encoding;
    cue.GetInfo();
    // The old reading is copied before m_sheet is replaced, as every comparison below needs it.
    const SheetReading before = m_sheet;
    m_sheet = readingOf(cue);
    // m_sheet keeps the pure new reading and only this copy receives the edits. With "Intro" read,
    // "Prelude" typed and "Entrée" read now, "Prelude" is shown and "Entrée" is remembered, so the
    // next reopening still sees an edit.
    SheetReading shown = m_sheet;
    for (int f = 0; f < DiscFieldCount; ++f)
        keepEdit(shown.disc[f], m_disc[f], before.disc[f]);
    // Rows are matched by track number: a hidden track that comes or goes shifts them.
    QHash<int, int> rowOfTrack;
    // Example: tracks 1, 2, 3 were rows 0, 1, 2. If the hidden track now appears, the new rows are
    // tracks 0, 1, 2, 3, and new row 1 (track 1) takes its edits from old row 0.
    for (int row = 0; row < before.trackNos.size() && row < m_rows.size(); ++row)
        rowOfTrack.insert(before.trackNos.at(row), row);
    for (int row = 0; row < shown.rows.size(); ++row) {
        // A track the old reading did not have gets -1 and keeps everything from the new reading,
        // its check mark included.
        const int old = rowOfTrack.value(shown.trackNos.at(row), -1);
        if (old < 0)
            continue;
        TListItem &fresh = shown.rows[row];
        const TListItem &now = m_rows.at(old);
        const TListItem &read = before.rows.at(old);
        keepEdit(fresh.Caption, now.Caption, read.Caption);
        for (int i = 0; i < fresh.SubItems.size(); ++i)
            keepEdit(fresh.SubItems[i], now.subItem(i), read.subItem(i));
        // Copied without comparing, so the mark stays as it was even if the new reading would set
        // another.
        fresh.Checked = now.Checked;
    }
    for (int f = 0; f < DiscFieldCount; ++f)
        setDiscField(DiscField(f), shown.disc[f]);
    m_usedEncoding = cue.UsedEncoding;
    m_chosenEncoding = cue.Encoding;
    m_audioCandidates = shown.audioCandidates;
    m_status.clear();
    // The size is compared too because rows added by appendRow have no entry in trackNos.
    if (shown.trackNos == before.trackNos && shown.rows.size() == m_rows.size()) {
        // The same rows with new texts: a view keeps its selection.
        m_rows = shown.rows;
        m_isrc = shown.isrc;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
    } else {
        beginResetModel();
        m_rows = shown.rows;
        m_isrc = shown.isrc;
        endResetModel();
    }
    Q_EMIT checksChanged();
}

bool CueModel::audioFileMissing(int row) const
{
    if (!validRow(row))
        return false;
    const QString file = m_rows.at(row).subItem(ColAudioFile - 1);
    // The disk is asked on each call, so a file that appears or vanishes later is noticed without
    // a new reading. A row without a file name counts as missing.
    return file.isEmpty() || !FileExists(file);
}

bool CueModel::discAudioFileMissing() const
{
    return audioFile().isEmpty() || !FileExists(audioFile());
}

QStringList CueModel::audioCandidates(const QString &audioFile) const
{
    return m_audioCandidates.value(audioFile);
}

QString CueModel::isrc(int row) const
{
    return validRow(row) ? m_isrc.value(row) : QString();
}

bool CueModel::tracksHaveOwnPerformers() const
{
    // The comparison is exact and uses the disc performer as edited; a row with an empty performer
    // differs from a disc that names one.
    for (const TListItem &row : m_rows)
        if (row.subItem(ColPerformer - 1) != performer())
            return true;
    return false;
}

TListItem CueModel::item(int row) const
{
    return validRow(row) ? m_rows.at(row) : TListItem();
}

void CueModel::setRow(int row, const TListItem &item)
{
    if (!validRow(row))
        return;
    const bool checkChanged = m_rows.at(row).Checked != item.Checked;
    // The old row is copied before it is overwritten, since the loop below compares against it.
    const TListItem before = m_rows.at(row);
    m_rows[row] = normalized(item);
    // Unlike setData, this clears the flag only where an end, duration or audio file text really
    // changed; a row written back unchanged keeps the flag it brings.
    for (int column = ColTitle; column < ColStatus; ++column)
        if (changesEnd(column) && before.subItem(column - 1) != m_rows.at(row).subItem(column - 1))
            m_rows[row].EndsAtFileEnd = false;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    if (checkChanged)
        Q_EMIT checksChanged();
}

void CueModel::appendRow(const TListItem &item)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(normalized(item));
    // An empty ISRC keeps m_isrc as long as m_rows.
    m_isrc.append(QString());
    endInsertRows();
    Q_EMIT checksChanged();
}
