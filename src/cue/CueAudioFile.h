#pragma once

#include <QString>
#include <QStringList>

struct TCueParse;

// Finding the audio file a CUE sheet names when it is not where the sheet says: ripping
// programs write "album.wav" and the image is compressed afterwards, sheets made on Windows
// use "\" and other letter cases.

// The audio extensions tried, FLAC first, lower case with the point.
const QStringList &CueAudioExtensions();

// Tries, in this order: the relative name with folders taken from the sheet's folder; the
// name with "\" read as a folder separator; the same path matched without regard to letter
// case; the same base name with another audio extension; and, when `onlyFileOfSheet` is set
// (the sheet names one file only), the one audio file of the sheet's folder. Returns the
// path found, or "" when none exists. `sheetDir` is the sheet's folder.
QString FindCueAudioFile(const QString &written, const QString &sheetDir, bool onlyFileOfSheet);

// The audio file of every FILE line of a parsed sheet: where the sheet points when a file is
// there, else the file FindCueAudioFile finds, else where the sheet points.
QStringList ResolveCueAudioFiles(const TCueParse &parse, const QString &sheetFile);

// The checked rows' audio files that do not exist, each once, in row order (a sheet whose
// audio cannot be found stops a run before its first job).
class CueModel;
QStringList CueMissingAudioFiles(const CueModel &model);
