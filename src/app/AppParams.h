#pragma once

#include <QString>

#include <cstdint>

// Policy for an existing output file.
enum TOverwriteParams { opRename = 0, opOverwrite = 1, opSkip = 2, opUpdate = 3 };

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
    QString ProfilesDir;        // the user's profiles: saved ones and the last session's
    QString ShippedProfilesDir; // the profiles that come with the program
    QString LastProfileFile;
    uint32_t ColorProgressDark = 0;
    uint32_t ColorOK = 0;
    uint32_t ColorError = 0;
    bool DragAcceptDirectories = false;
    TPanelProfileInfo PanelProfile;
    QString BatPreview;
    TRunParams RunParams;
};

// How the program's files are laid out. Portable: everything beside the program. Installed:
// the files that ship in `ShareDir` (relative to the program's folder), the user's files in
// the user's config folder.
struct AppLayout
{
    bool Portable = true;
    QString ShareDir;
};

// The user's config folder (QStandardPaths::AppConfigLocation, ~/.config/Kelvarn).
QString UserConfigDir();

// The folders of one run of a program.
struct AppFolders
{
    QString ProgramDir; // the executable's folder
    QString ShareDir;   // lang/, data/, styles/ and the shipped profiles/: only read
    QString ConfigDir;  // the settings file and profiles/ with the last session's: written
};

// Portable: the program's folder, which also takes the user's files while it can be written;
// otherwise those go to `userConfigDir`, as they always do in the installed layout. Decided
// once at start-up: every path of TAppParams follows from it.
AppFolders DecideAppFolders(const QString &programDir, const AppLayout &layout,
                            const QString &userConfigDir = UserConfigDir());

// Fills the record with the defaults: the read-only files below folders.ShareDir, the
// settings file and the profiles below folders.ConfigDir.
void InitAppParams(TAppParams &params, const AppFolders &folders);
// The same for a portable folder that holds everything: `appDir` (AppDir() when empty).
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
