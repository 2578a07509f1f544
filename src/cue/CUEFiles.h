#pragma once

#include "common/VorbisComments.h"
#include "cue/CueAudioFile.h"
#include "mediainfo/Probe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A parsed CUE sheet: one disc record with its tracks, their start, end and duration.
// Counts and times are plain ints: sheets with more than 255 tracks or INDEX minutes above
// 255 are read as written.

// A CUE time: minutes, seconds and frames (75 per second).
struct TMSF
{
    int M = 0;
    int S = 0;
    int F = 0;
};

// One INDEX line of a track.
struct TIndexInfo
{
    int Number = 0; // as written: 0 for "00", 1 for "01"
    TMSF MSF;
    int Ms = 0; // M*60000 + S*1000 + round(F*1000/75), saturated to the int range
};

struct TTrackInfo
{
    QString FileName; // the audio file that holds the track
    QString FileType; // type word of that file's FILE line when the track has a file of its own
    QString Performer;
    QString Title;
    QString Songwriter;
    QString Text; // left empty by the parser
    int DurationMsSec = 0;
    QString DurationSecStr;  // MsToSecText(ms, 4), e.g. "0245.333"; empty when unknown
    QString DurationTimeStr; // MsToTimeText(ms), e.g. "00:04:05.333"; empty when unknown
    int TrackStartMs = 0;    // position in FileName
    QString TrackStartSecMs;
    QString TrackStartTimeStr;
    int TrackEndMs = 0;
    QString TrackEndSecMs;
    QString TrackEndTimeStr;
    bool EndsAtFileEnd = false; // the end is the length of its file, not a position of the sheet
    QString Isrc;               // the track's ISRC line
    QList<TIndexInfo> Indexes;  // in sheet order
    int No = 0;                 // 1-based position in the sheet (the number after TRACK is unused)
    // False for a track without any INDEX: it has no audio of its own, and its start, end
    // and duration are empty.
    bool HasAudio = false;
};

struct TDiscInfo
{
    QString FileName; // from the FILE line before the first track
    QString FileType;
    QString Performer;
    QString Title;
    QString Songwriter;
    QString Text; // the header lines joined with CR LF, trimmed
    QString Rem_Genre;
    QString Rem_Date;
    QString Rem_DiscID;
    QString Rem_Comment;
    QString Rem_DiscNumber; // REM DISCNUMBER
    QString Rem_TotalDiscs; // REM TOTALDISCS
    int DurationMs = 0;     // probed duration of FileName, 0 when unknown
    QString DurationSecStr; // the probe's duration text as ffmpeg printed it
    QList<TTrackInfo> Tracks;
    int TrackCount = 0;
};

// What becomes of the audio between a track's INDEX 00 and its INDEX 01 (the pregap):
// appended to the end of the previous track, so the tracks joined give back the whole image,
// or dropped (it then belongs to no track).
enum class CuePregap { Append = 0, Drop = 1 };

// The line rules of the parser, exposed for tests and for callers that read single lines.
namespace CueArguments {

// True when the line starts with the keyword, ASCII letters compared without case; no blank
// needs to follow the keyword.
bool hasKeyword(const QString &line, const char *keyword);
// The rest of the line after the keyword, trimmed, case kept.
QString argumentAfter(const QString &line, const char *keyword);
// TITLE, PERFORMER, SONGWRITER, REM ...: quotes and trailing "; remark" removed.
QString textArgument(const QString &argument);
// FILE: the name (quotes removed) and the type word after it (after a blank or a TAB).
void splitFileArgument(const QString &argument, QString *name, QString *type);
// A name without a directory part is placed in the sheet's directory (`sheetPath` is the
// directory part of the sheet's path, delimiter included); others stay as written.
QString placeInSheetDir(const QString &name, const QString &sheetPath);
// INDEX: "<number> <mm:ss:ff>", separated by blanks or TABs; malformed parts read as 0.
TIndexInfo indexArgument(const QString &argument);
// M*60000 + S*1000 + round(F*1000/75), saturated to the int range.
int msfToMs(const TMSF &msf);

} // namespace CueArguments

// One FILE line as written.
struct TCueFileLine
{
    QString Name; // quotes and remarks removed, otherwise as written
    QString Type;
};

// A sheet read from its lines alone, before any file is looked at: the disc and track texts
// and INDEX lines, with the FILE lines as written. Tracks have no file names and no times yet.
struct TCueParse
{
    TDiscInfo Disc;
    QList<TCueFileLine> Files; // every FILE line, in sheet order
    int HeaderFile = -1;       // the entry of Files of the header's (last) FILE line
    // Per track: the entry of Files that was current at its TRACK line and at each of its
    // INDEX lines; -1 before any FILE line.
    QList<int> TrackLineFile;
    QList<QList<int>> IndexFile;
    bool HasTrackLines = false;     // a TRACK line was found
    bool FileLinesInTracks = false; // a FILE line stands between the tracks
};

// Parses the sheet's lines (each trimmed of characters <= 32); pure, for any text.
TCueParse ParseCueLines(const QStringList &lines);

// The entry of parse.Files that track `track` plays from: the file of its INDEX 01, else of
// its last INDEX, else the one current at its TRACK line; -1 when there is none.
int CueTrackFile(const TCueParse &parse, int track);

// Gives every track of `disc` its start, end and duration from its INDEX lines and the
// files' playing times (`durationMs` of a path, 0 when unknown); `paths` holds the audio
// file of every entry of parse.Files. Also sets each track's file and its performer and
// songwriter defaults from the disc.
void SetCueTrackTimes(TDiscInfo &disc, const TCueParse &parse, const QStringList &paths,
                      CuePregap pregap, const std::function<int(const QString &)> &durationMs);

// Puts the audio before the first track's start, when there is any, into a track of its own
// at the front: No 0, `title`, the disc's performer and songwriter, from 0 to that start in
// the first track's file. TrackCount still counts the sheet's tracks.
void AddCueHiddenTrack(TDiscInfo &disc, const QString &title);

// Sheets inside a FLAC file: the bytes of its CUESHEET comment; a null array when the file
// is no FLAC or holds no such comment.
QByteArray EmbeddedCueSheet(const QString &flacFile);
// The same from the file's comments read already.
QByteArray EmbeddedCueSheet(const QList<VorbisComment> &comments);
// A FLAC file that holds a sheet and has no CUE sheet in its folder: opened by itself it
// means its sheet.
bool OpensAsEmbeddedSheet(const QString &path);

class TCUE
{
public:
    // Returns what the probe found out about one audio file (only Duration, in ms, and
    // DurationStr are used for the times).
    using ProbeFunction = std::function<TVideoFileInfo(const QString &file)>;

    TCUE();
    virtual ~TCUE();

    QString Src;         // the sheet as read, every line ending in CR LF
    QString CueFileName; // set by the caller before GetInfo
    // Set by the caller before GetInfo and kept by ClearAll: the encoding to read the sheet
    // in (empty: detected) and what becomes of pregaps.
    QString Encoding;
    CuePregap Pregap = CuePregap::Append;
    // Likewise: the audio before the first track becomes track 0 (AddCueHiddenTrack) titled
    // HiddenTrackTitle (empty: the English text of the string table).
    bool HiddenTrack = false;
    QString HiddenTrackTitle;
    QString UsedEncoding; // the encoding the sheet was read in ("windows-1251", "UTF-8" ...)
    // CueFileName is a FLAC file and the sheet was its CUESHEET comment: every FILE line
    // means that file.
    bool Embedded = false;
    QStringList slText; // the sheet's lines, each trimmed of characters <= 32
    TDiscInfo DiscInfo;
    TVideoFileInfo FileInfo;         // probe result of the disc's audio file
    QList<TCueAudioFile> AudioFiles; // the audio of every FILE line, in sheet order

    // Parses the sheet named by CueFileName; never reports an error (a sheet that cannot
    // be read leaves TrackCount at 0).
    void GetInfo();
    // Empties Src, slText, UsedEncoding, Embedded, DiscInfo (tracks included), FileInfo and
    // AudioFiles.
    void ClearAll();

    // Readable dump of the disc and all tracks, one entry per line.
    QStringList dumpLines() const;
    // Writes dumpLines() in the ANSI code page with CR LF; false when writing fails.
    bool SaveToTextFile(const QString &fileName) const;

    // The default probe runs GetVideoFileInfo with these paths.
    void setFfmpegPath(const QString &path) { m_ffmpegPath = path; }
    void setMediaInfoLibrary(const QString &path) { m_mediaInfoLibrary = path; }
    // Replaces the probe (tests use a table of durations); an empty function restores the
    // default.
    void setProbe(ProbeFunction probe) { m_probe = std::move(probe); }

private:
    // Reads CueFileName (a sheet, or a FLAC file's sheet) into Src, slText, UsedEncoding and
    // Embedded; false when it cannot be read.
    bool readSheet();
    TVideoFileInfo probe(const QString &file) const;
    // The playing time of an audio file in ms, probed once per run of GetInfo; the probe of
    // the disc's file is kept in FileInfo.
    int probedDurationMs(const QString &path, QHash<QString, int> &known);

    QString m_ffmpegPath;
    QString m_mediaInfoLibrary;
    ProbeFunction m_probe;
};
