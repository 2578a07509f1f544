#pragma once

#include <QString>
#include <QStringList>

struct TCueParse;
class CueModel;
class TAppStrings;

// Finding the audio file a CUE sheet names when it is not where the sheet says, the way a
// person would: ripping programs write "album.wav" and the image is compressed afterwards,
// sheets made on Windows use "\", drive letters and other letter cases, and album folders
// are renamed after the sheet was written.

// The audio extensions tried, FLAC first, lower case with the point.
const QStringList &CueAudioExtensions();

// The name as written: the relative name with folders taken from the sheet's folder; the
// name with "\" read as a folder separator; the same path matched without regard to letter
// case; the same base name with another audio extension. A path that is absolute on another
// system (a drive letter, a UNC path, an absolute path that does not exist here) is then
// looked up by its last part beside the sheet in the same ways. Returns the path found, or
// "" when none exists. `sheetDir` is the sheet's folder.
QString FindCueAudioFile(const QString &written, const QString &sheetDir);

// The audio of one FILE line.
struct TCueAudioFile
{
    QString Path;           // the file found, else where the sheet points
    bool Found = false;     // Path is a file that exists
    QStringList Candidates; // when nothing was found: the files that could have been meant
};

// The audio file of every FILE line of a parsed sheet, in the order of parse.Files. A line
// whose name FindCueAudioFile does not find is looked for, in this order, and only where
// exactly one file fits (two that fit are candidates, never a choice):
// - in a sheet with one FILE line, the sheet's own base name with an audio extension, then
//   the one audio file whose name starts with the sheet's base name, then the one audio file
//   of the folder;
// - in a sheet with several FILE lines none of which is found, a set of audio files that
//   carry the disc or side numbers 1 to N (N the number of files), one file a number;
// - in a sheet with one track a FILE line, the audio file that carries the track's number
//   as its first number and its title.
QList<TCueAudioFile> ResolveCueAudioFiles(const TCueParse &parse, const QString &sheetFile);

// The checked rows' audio files that do not exist, each once, in row order (a sheet whose
// audio cannot be found stops a run before its first job).
QStringList CueMissingAudioFiles(const CueModel &model);
// The files that could have been meant for those, each once.
QStringList CueAudioCandidates(const CueModel &model, const QStringList &missing);
// The one message of a run stopped for them: every file not found and the candidates.
QString CueAudioNotFoundText(const TAppStrings &strings, const QStringList &missing,
                             const QStringList &candidates);
