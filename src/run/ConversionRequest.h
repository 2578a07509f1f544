#pragma once

#include "cue/FolderAlbums.h"
#include "engine/EncoderSettings.h"
#include "engine/LoudnessMeter.h"
#include "run/BatchScript.h"
#include "tags/TagTransfer.h"

#include <QString>
#include <QStringList>

#include <optional>

struct MainSettings;

// "*.jpg; *.png" as its patterns.
QStringList ExtraPatterns(const QString &list);

// What one run is asked to do.

struct ConversionRequest
{
    EncoderSettings settings;
    bool isCue = false; // convert the checked tracks of the CUE page
    QString cueMask;    // the CUE file-name mask box's text
    bool cueSaveM3u = true;
    bool batMode = false; // write a script or a job list instead of converting
    QString batFileName;
    BatchScript::Dialect batDialect = BatchScript::platformDefault();
    int jobLimit = 1;  // FFmpeg jobs side by side; 1 is the serial walk
    TagOptions tags;   // the fuller frames of the MP3 tags
    // How the sheets were read (the CUE page's) and are read (album rows'); an empty encoding
    // is detected.
    SheetReadChoices sheetReading;
    // A job list instead of a conversion: its file, and whether its jobs print JSON lines.
    QString jobListFile;
    bool jobsJsonProgress = false;
    // -OUTFILE= is the file of the one track that is converted, not only a choice of folder.
    bool outFileNamesTrack = false;
    // A file found under an added folder keeps its subfolder below the output directory.
    bool keepFolders = false;
    // The run's albums are cut from sheets found in added folders.
    bool splitImages = false;
    // With the tree kept: patterns of the files copied beside the outputs (covers, booklets).
    QStringList copyExtras;
    // Either: no two items of the run write one name, nothing lands outside the output
    // directory.
    bool libraryRun() const { return keepFolders || splitImages; }
    // Only the commands are wanted (commandDecided): a script run that writes no script and
    // makes no folder.
    bool commandsOnly = false;
    // The album's ReplayGain figures, measured when the job list was written: the run's items
    // take them rather than forming an album of their own.
    std::optional<Loudness> albumLoudness;

    bool writesScript() const { return batMode && jobListFile.isEmpty(); }
    bool writesJobList() const { return !jobListFile.isEmpty(); }
};

// The run a front end asks for: the encoder settings, the CUE page's mask and playlist choice
// and the tag frames from `main` (a front end puts its page or switches there first), the
// FFmpeg jobs side by side, and for a script export the script's file (empty: a conversion).
ConversionRequest MakeConversionRequest(const EncoderSettings &settings, const MainSettings &main,
                                        bool isCue, int jobLimit,
                                        const QString &scriptFile = QString());

// The same run written as a job list into `jobListFile` instead of being converted; the jobs
// side by side (for measuring albums) are `jobLimit`'s, else the settings file's.
ConversionRequest MakeJobListRequest(const EncoderSettings &settings, const MainSettings &main,
                                     bool isCue, const QString &jobListFile,
                                     std::optional<int> jobLimit = std::nullopt);
