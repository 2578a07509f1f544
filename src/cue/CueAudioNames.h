#pragma once

#include <QString>
#include <QStringList>

// What a file name says about the audio a CUE sheet may mean: the rules that find a sheet's
// audio read numbers and titles out of names. Pure: no file is looked at.
namespace CueAudioNames {

// The audio extensions tried, FLAC first, lower case with the point.
const QStringList &audioExtensions();
// Whether the name ends in one of audioExtensions(), letter case ignored.
bool isAudioFileName(const QString &name);
// The name without its last extension ("Album.ape.flac" -> "Album.ape").
QString baseName(const QString &name);

// A path that is absolute on Windows: a drive letter ("D:\...", "D:/..."), a UNC path
// ("\\server\share\...") or a path from the root of the current drive ("\Rips\...").
bool isWindowsAbsolute(const QString &written);
// The part after the last "\" or "/" ("" for a name that ends in one).
QString lastPathPart(const QString &written);

// A whole number of at most nine digits at `pos` (leading zeros allowed, "007" is 7); -1
// when no digit stands there or the number is longer. *end gets the position after it.
int numberAt(const QString &text, qsizetype pos, qsizetype *end = nullptr);

// The disc or side number a base name carries: after a marker word, "Side1", "Side 1",
// "Disk 001", "[Disk #1]", "[Disk №1]", "CD1", "Disc 1" (any case, the word not glued to
// letters before it), else as the name's last part after "_", a blank or "-" ("Album_2",
// "Album 2"). -1 when it carries none, or two markers that disagree.
int discNumber(const QString &baseName);

// The first number in a name ("01 - Band - Title One" -> 1); -1 when there is none.
int firstNumber(const QString &baseName);

// Whether a name carries a title: their letters and digits compared without regard to case,
// every other character left out ("What's Up?" is carried by "03 - Band - Whats Up"). A title
// without letters or digits is carried by no name.
bool carriesTitle(const QString &baseName, const QString &title);

} // namespace CueAudioNames
