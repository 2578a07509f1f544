#pragma once

#include "mediainfo/Probe.h"

#include <QString>

#include <functional>

// The optional MediaInfo library (libmediainfo), bound at run time. AddMediaInfoData, the
// library pass itself, is declared in Probe.h.

// Stream kinds of the library's C interface.
enum TMediaInfoStreamKind {
    miGeneral = 0,
    miVideo = 1,
    miAudio = 2,
    miText = 3,
    miOther = 4,
    miImage = 5,
    miMenu = 6,
};

// One text value of an opened file: (stream kind, stream number, parameter name) -> text.
using MediaInfoGetter =
    std::function<QString(TMediaInfoStreamKind kind, int streamNumber, const QString &parameter)>;

// The value rules of the library pass (stream counts, general, video and audio fields) over
// any source of values: the library, or a table in tests.
void ApplyMediaInfoValues(const MediaInfoGetter &get, TVideoFileInfo &info);

// True when the library can be used: loaded from `libraryPath` when that file exists; outside
// Windows the system's libmediainfo.so.0 when the path is empty or names no file. The library
// is loaded once and stays loaded until the process ends.
bool MediaInfoLibraryAvailable(const QString &libraryPath);
