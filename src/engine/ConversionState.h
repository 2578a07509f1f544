#pragma once

#include <QString>

#include <functional>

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

// a.mp3 -> a_001.mp3, a_002.mp3 ... a_1000.mp3; "" when all 100 000 names are taken.
// `taken` decides whether a name is in use (by default: an existing file).
QString GetUniqueFileName(const QString &fileName, const QString &separator, int digits,
                          const std::function<bool(const QString &)> &taken = {});
