#pragma once

#include "common/CheckableRowsModel.h"
#include "common/ListItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TAppStrings;
class TCUE;
struct TVideoFileInfo;

// The audio-file line of the CUE page: codec, channels, rate, size and encoding library of
// the first audio stream, its words from `strings` (English without).
QString CueAudioFileInfoText(const TVideoFileInfo &info, const TAppStrings *strings = nullptr);

// A sheet named without a directory is taken from the application directory.
QString CueSheetPath(const QString &fName, const QString &appDir);

// The CUE page's data: the disc fields (editable; naming and tags read them as edited) and
// one checkable row per track. Naming, tags, the track editor and the driver read this model.
class CueModel : public CheckableRowsModel
{
    Q_OBJECT

public:
    enum Column {
        ColNo,
        ColTitle,
        ColPerformer,
        ColStart,
        ColEnd,
        ColDuration,
        ColAudioFile,
        ColStatus, // shown only: a missing audio file, else what the last run did with the track
        ColumnCount
    };
    enum DiscField {
        CueFile,
        AudioFile,
        Performer,
        Title,
        Songwriter,
        Genre,
        Date,
        DiscID,
        Comment,
        Tracks,     // the track count as text
        Duration,   // the probe's duration text
        AudioInfo,  // CueAudioFileInfoText of the disc's audio file
        DiscNumber, // REM DISCNUMBER
        TotalDiscs, // REM TOTALDISCS
        DiscFieldCount
    };
    Q_ENUM(DiscField)

    explicit CueModel(QObject *parent = nullptr);

    // The string table used for the headings; English defaults when never set.
    void setStrings(const TAppStrings *strings);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Check marks (column 0) and, for the track editor, the texts of every column.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QString discField(DiscField field) const;
    void setDiscField(DiscField field, const QString &text);

    QString cueFile() const { return discField(CueFile); }
    QString audioFile() const { return discField(AudioFile); }
    QString performer() const { return discField(Performer); }
    QString title() const { return discField(Title); }
    QString songwriter() const { return discField(Songwriter); }
    QString genre() const { return discField(Genre); }
    QString date() const { return discField(Date); }
    QString discId() const { return discField(DiscID); }
    QString comment() const { return discField(Comment); }
    QString tracksText() const { return discField(Tracks); }
    QString durationText() const { return discField(Duration); }
    QString audioInfo() const { return discField(AudioInfo); }
    QString discNumber() const { return discField(DiscNumber); }
    QString totalDiscs() const { return discField(TotalDiscs); }
    void setTitle(const QString &text) { setDiscField(Title, text); }
    void setPerformer(const QString &text) { setDiscField(Performer, text); }

    // Empties every field and removes all rows.
    void ClearCueInfo();
    // Fills the fields and rows from a parsed sheet; tracks without audio are unchecked.
    void fillFromCue(const TCUE &cue);
    // Parses `fName` (see CueSheetPath) into `cue` and shows the result. The sheet is read
    // in cue.Encoding (empty: detected) with cue.Pregap.
    void openCue(TCUE &cue, const QString &fName, const QString &appDir);
    // Reads the open sheet again in another encoding (empty: detected), cue.Pregap and
    // cue.HiddenTrack. The check marks and every text the user changed (disc fields, track
    // texts) stay, matched by track number; the other texts show the new reading. With the
    // same tracks as before the rows are updated in place, so a view keeps its selection.
    void reopenCue(TCUE &cue, const QString &encoding);
    // The encoding the sheet was read in ("windows-1251", "UTF-8", "GB18030" ...) and the
    // one chosen for it (empty: detected).
    QString usedEncoding() const { return m_usedEncoding; }
    QString chosenEncoding() const { return m_chosenEncoding; }

    // The row's audio file (or, for the disc, the sheet's audio file) does not exist now.
    bool audioFileMissing(int row) const;
    bool discAudioFileMissing() const;
    // The files that could have been meant for an audio file of the sheet that was not found.
    QStringList audioCandidates(const QString &audioFile) const;
    // The hidden track's title as the sheet's reading gave it becomes `title` (a language
    // switch); a title the user typed stays.
    void retitleHiddenTrack(const QString &title);
    // What the last run did with the row's track ("" before a run; a new reading clears it).
    void setStatus(int row, const QString &status);
    QString status(int row) const { return m_status.value(row); }
    // The ISRC of the row's track ("" when the sheet gives none).
    QString isrc(int row) const;
    // Some row names a performer other than the disc's (its album artist then differs).
    bool tracksHaveOwnPerformers() const;

    // Sub-items: 0 title, 1 performer, 2 start, 3 end, 4 duration, 5 audio file.
    TListItem item(int row) const;
    void setRow(int row, const TListItem &item);
    void appendRow(const TListItem &item);

Q_SIGNALS:
    void discFieldChanged(CueModel::DiscField field, const QString &text);

private:
    // What a sheet gives before any edit: the disc fields, the rows and their ISRCs.
    struct SheetReading
    {
        QString disc[DiscFieldCount];
        QList<TListItem> rows;
        QStringList isrc;
        QList<int> trackNos; // per row; the hidden track before track 1 is 0
        QHash<QString, QStringList> audioCandidates;
    };
    SheetReading readingOf(const TCUE &cue) const;

    bool rowChecked(int row) const override { return m_rows.at(row).Checked; }
    void storeRowChecked(int row, bool checked) override { m_rows[row].Checked = checked; }

    QString m_disc[DiscFieldCount];
    QList<TListItem> m_rows;
    QStringList m_isrc;           // per row
    QHash<int, QString> m_status; // per row, set by runs
    SheetReading m_sheet;         // the last reading, to tell the user's edits from it
    QHash<QString, QStringList> m_audioCandidates;
    QString m_usedEncoding;
    QString m_chosenEncoding;
    const TAppStrings *m_strings = nullptr;
};
