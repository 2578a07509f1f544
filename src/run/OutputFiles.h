#pragma once

#include <QString>

// The temporary file an output is written to first, beside it: ".~<name>.<token>.part<ext>",
// keeping the extension so FFmpeg picks the same muxer.
QString tempFileFor(const QString &output, int counter);
// Moves the finished file over its target in one step (an existing target is replaced).
bool moveIntoPlace(const QString &from, const QString &to, QString *error);
// Whether a file name is one tempFileFor makes (for `target` alone when it is given).
bool IsOwnTempName(const QString &name, const QString &target = {});
