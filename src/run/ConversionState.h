#pragma once

#include <QString>

// Flags and counters of a conversion run.
struct ConversionState
{
    bool Converting = false;
    bool AbortRequested = false;
    bool ForceTerminate = false;
    bool BatMode = false;
    QString BatFileName;
    int FilesToConvert = 0;
    int CurrentFileNo = 0;
    qint64 DurationSec = 0;
};
