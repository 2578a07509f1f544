#pragma once

#include <QString>

#include <cstdint>

// Policy for an existing output file.
enum TOverwriteParams { opRename = 0, opOverwrite = 1, opSkip = 2 };

// Command-line switches of an unattended run.
struct TRunParams
{
    bool bAutoConvert = false;
    bool bAutoClose = false;
    TOverwriteParams Overwrite = opRename;
    bool bOverwriteParams = false;
    QString OutFile;
    QString OutDir;
    int Silent = 0;
};

// Colours are 0x00BBGGRR.
struct TPanelProfileInfo
{
    uint32_t ColorPanelBackground = 0;
    uint32_t ColorItem = 0;
    uint32_t ColorItemFocused = 0;
    uint32_t ColorFont = 0;
};

// Directories, tool paths, colours and the run parameters; one instance per program.
struct TAppParams
{
    bool AcceptAllMediaFiles = false;
    QString LanguageIni;
    QString ffmpeg;
    QString ffplay;
    QString MediaInfoDll;
    QString ToolsDir;
    QString LangDir;
    QString DataDir;
    QString StylesDir;
    QString IniName;
    QString AudioBitratesFile;
    QString CueFileMaskFile;
    QString ProfilesDir;
    QString LastProfileFile;
    uint32_t ColorProgressDark = 0;
    uint32_t ColorOK = 0;
    uint32_t ColorError = 0;
    bool DragAcceptDirectories = false;
    TPanelProfileInfo PanelProfile;
    QString BatPreview;
    TRunParams RunParams;
};

// Fills the record with the defaults, all paths below `appDir` (AppDir() when empty).
void InitAppParams(TAppParams &params, const QString &appDir = QString());

// Executable file names of the tools on this platform ("ffmpeg.exe" on Windows).
QString FFmpegExeName();
QString FFplayExeName();
QString MediaInfoLibName();

// The configured path made absolute against the current directory; else the bundled
// tools copy; else the executable on the system search path; else "".
QString GetFFmpegPath(const TAppParams &params);
QString GetFFplayPath(const TAppParams &params);

QString GetPreviewBatName();

// The text of the missing-FFmpeg message (the box itself belongs to the user interface).
class TAppStrings;
QString FFmpegNotFoundText(const TAppStrings &strings);
