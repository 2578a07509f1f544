#pragma once

#include <QString>
#include <QStringList>

struct TEncodingParams;

// The FFplay parameter text of the preview (kept in TEncodingParams::ParamsFFplay). In CUE
// mode with a track the track's start and duration texts are used; otherwise the record's
// StartOffsetMs and DurationMs.
QString GetFFplayParamsStr(const TEncodingParams &ep, bool isCue);

// The arguments ffplay is run with (without the program), the same command as the text;
// the input path and the window title stay one argument each.
QStringList FFplayArguments(const TEncodingParams &ep, bool isCue);
