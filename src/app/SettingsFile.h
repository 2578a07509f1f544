#pragma once

#include <QSize>
#include <QString>

#include <array>

struct TAppParams;
class TAppStrings;

// Section PROGRESS: the progress window's own keys.
struct ProgressSettings
{
    bool CloseAfterConversion = true;
    int Left = 0;
    int Top = 0;
    int Width = 600;
    int Height = 0;

    bool operator==(const ProgressSettings &) const = default;
};

// Every value of the settings file "Kelvarn.ini". The desktop program fills it from its
// windows before a load (every read uses the value held here as its default) and applies it
// afterwards; it fills it again before a save. Values that live in TAppParams travel through
// takeFrom / applyTo.
struct MainSettings
{
    // Kept in TAppParams.
    bool AcceptAllMediaFiles = false;
    QString ffmpeg;
    QString MediaInfoDll;
    QString ToolsDir;
    QString StylesDir;
    QString LanguageIni;
    bool DragAcceptDirectories = true;

    // Main window.
    QString CueFileMask;
    bool CueSaveM3u = true;
    // A CUE track's pregap (INDEX 00 to 01): 0 appended to the previous track, 1 dropped.
    int CuePregap = 0;
    // The audio before track 1's INDEX 01 becomes a track 0 of its own.
    bool CueHiddenTrack = false;
    // The fuller frames of the MP3 tags: album artist, disc number, composer, ISRC, cover.
    bool TagAlbumArtist = true;
    bool TagDiscNumber = true;
    bool TagComposer = true;
    bool TagIsrc = true;
    bool TagCover = true;
    // Every field of the source goes into the tags, each in its format's form.
    bool TagAll = true;
    // A front cover wider or taller than this many pixels is scaled down (0: as it is).
    int CoverMaxSize = 0;
    // ReplayGain tags: 0 none, 1 track gain, 2 track and album gain.
    int ReplayGain = 0;
    // The decoded audio is checked against a FLAC source's MD5 checksum.
    bool VerifySource = false;
    // ReplayGain's peak: 0 sample peak, 1 true peak; its album: 0 sheet or folder, 1 disc.
    int ReplayGainPeak = 0;
    int ReplayGainAlbum = 0;
    bool cpOutputCollapsed = false;
    bool cpProfileCollapsed = false;
    bool cpAudioCollapsed = false;
    bool cpAdditionalCollapsed = true;
    int Left = 0;
    int Top = 0;
    int Width = 918;
    int Height = 615;
    bool Maximized = false;
    int cbOutputExists = 0;    // may be outside 0..3: then no entry is selected
    int cbAfterConversion = 0; // likewise
    bool OutIn = true;
    QString OutDir;
    std::array<int, 5> lvColumn{42, 242, 120, 61, 77};
    std::array<int, 8> lvCueColumn{50, 180, 130, 80, 80, 80, 300, 120};
    bool GridLines = false;
    QString LastDir;
    QString StyleName = QStringLiteral("Windows");
    // FFmpeg jobs side by side: 1 to 64, or 0 for the number of processors.
    int Jobs = 0;
    // A library: files found in an added folder keep their subfolders in the output
    // directory; sheets and images with a sheet found there are cut into their tracks.
    bool KeepFolders = false;
    bool SplitImages = false;
    // With the tree kept: the files beside the sources that go beside the outputs too
    // ("*.jpg;*.png"; empty: none).
    QString CopyExtras;

    ProgressSettings Progress;

    void takeFrom(const TAppParams &params);
    void applyTo(TAppParams &params) const;

    bool operator==(const MainSettings &) const = default;
};

// The job limit a Jobs value stands for (0, or anything out of range: the processor count).
int JobLimitFor(int jobs);

// True unless the settings file exists and its MAIN/Left reads as 0 (the first-run flag).
bool CheckIniFile(const TAppParams &params);

// Reads section MAIN when the settings file exists (false and no change otherwise). `screen`
// is the primary screen's size, against which Left and Top are corrected. LanguageIni resets
// `strings` to English and loads that language file from params.LangDir.
bool LoadSettingsFromIni(const TAppParams &params, const QSize &screen, TAppStrings &strings,
                         MainSettings &settings);

// Reads the progress window's Width and CloseAfterConversion when the file exists.
bool LoadProgressSettingsFromIni(const TAppParams &params, ProgressSettings &progress);

// Writes MAIN (and PROGRESS when the progress window exists), keeping every other line of the
// file. The geometry keys are left as they were while the window is maximized. Never shows a
// message: false when the file could not be written.
bool SaveSettingsToIni(const TAppParams &params, const MainSettings &settings,
                       bool progressWindowExists);
