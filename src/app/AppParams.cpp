/*
 * Works out where the program reads and writes its files and fills TAppParams with defaults built
 * on that. The folders are decided first, from the layout and whether the program's folder is
 * writable; InitAppParams then derives the paths from them without checking that anything exists.
 * Existence is tested later, when GetFFmpegPath or GetFFplayPath is called, so a tool path changed
 * in the meantime by settings or switches is honoured.
 */
#include "app/AppParams.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString exeName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

// Configured path, then the bundled copy below ToolsDir, then the system search path.
QString resolveTool(const QString &configured, const QString &toolsDir, const QString &baseName)
{
    if (!configured.isEmpty()) {
        const QString absolute = ExpandFileName(configured);
        // A configured path that names no file is not an error; the search simply moves on to the
        // bundled copy.
        if (FileExists(absolute))
            return absolute;
    }
    const QString bundled = toolsDir + QStringLiteral("/FFmpeg/") + exeName(baseName);
    if (FileExists(bundled))
        return bundled;
    // The bare name is enough here, because Qt adds the executable suffixes itself on Windows. The
    // result is empty when nothing is found.
    return QStandardPaths::findExecutable(baseName);
}

} // namespace

QString FFmpegExeName()
{
    return exeName(QStringLiteral("ffmpeg"));
}

QString FFplayExeName()
{
    return exeName(QStringLiteral("ffplay"));
}

QString MediaInfoLibName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("MediaInfo.dll");
#else
    return QStringLiteral("libmediainfo.so.0");
#endif
}

QString UserConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

AppFolders DecideAppFolders(const QString &programDir, const AppLayout &layout,
                            const QString &userConfigDir)
{
    AppFolders folders;
    folders.ProgramDir = NormalizeDir(programDir);
    if (layout.Portable) {
        folders.ShareDir = folders.ProgramDir;
        // A portable copy on a read-only medium, or in a folder of another user, still keeps
        // what its user changes.
        folders.ConfigDir =
            QFileInfo(folders.ProgramDir).isWritable() ? folders.ProgramDir : userConfigDir;
    } else {
        // cleanPath resolves ".." by text alone: /opt/app/bin with ../share/app gives
        // /opt/app/share/app.
        folders.ShareDir = QDir::cleanPath(folders.ProgramDir + PathDelim + layout.ShareDir);
        folders.ConfigDir = userConfigDir;
    }
    // userConfigDir arrives as the caller wrote it, so it is normalized here whichever branch
    // chose it.
    folders.ConfigDir = NormalizeDir(folders.ConfigDir);
    return folders;
}

void InitAppParams(TAppParams &params, const QString &appDir)
{
    const QString dir = NormalizeDir(appDir.isEmpty() ? AppDir() : appDir);
    InitAppParams(params, AppFolders{dir, dir, dir});
}

void InitAppParams(TAppParams &params, const AppFolders &folders)
{
    // Normalized again because a caller may fill AppFolders by hand instead of through
    // DecideAppFolders.
    const QString dir = NormalizeDir(folders.ShareDir);
    const QString config = NormalizeDir(folders.ConfigDir);
    // The reset has to come first: it wipes whatever the record held. Fields not set below keep
    // their member defaults; ffplay, for one, stays empty, so GetFFplayPath starts with the
    // bundled copy.
    params = TAppParams();

    params.ToolsDir = dir + QStringLiteral("/tools");
    params.LangDir = dir + QStringLiteral("/lang");
    params.DataDir = dir + QStringLiteral("/data");
    params.StylesDir = dir + QStringLiteral("/styles");
    params.ffmpeg = params.ToolsDir + QStringLiteral("/FFmpeg/") + FFmpegExeName();
    params.MediaInfoDll = params.ToolsDir + QStringLiteral("/MediaInfo/") + MediaInfoLibName();
    params.LanguageIni.clear();
    params.IniName = config + PathDelim + Product::SettingsFileName;
    params.AudioBitratesFile = params.DataDir + QStringLiteral("/audio_bitrates.txt");
    params.CueFileMaskFile = params.DataDir + QStringLiteral("/cue_file_mask.txt");
    params.ProfilesDir = config + QStringLiteral("/profiles");
    params.ShippedProfilesDir = dir + QStringLiteral("/profiles");
    params.LastProfileFile = params.ProfilesDir + PathDelim + Product::LastProfileName;
    // Blue is the high byte: 0x683F2D is blue 0x68, green 0x3F, red 0x2D. ColorOK is therefore
    // pure blue and ColorError pure red.
    params.ColorProgressDark = 0x683F2D;
    params.ColorOK = 0xFF0000;
    params.ColorError = 0x0000FF;
    params.DragAcceptDirectories = true;
    params.RunParams = TRunParams();
    params.AcceptAllMediaFiles = false;
    params.BatPreview = GetPreviewBatName();
}

QString GetFFmpegPath(const TAppParams &params)
{
    return resolveTool(params.ffmpeg, params.ToolsDir, QStringLiteral("ffmpeg"));
}

// params.ffplay is empty by default, in which case the search begins below ToolsDir.
QString GetFFplayPath(const TAppParams &params)
{
    return resolveTool(params.ffplay, params.ToolsDir, QStringLiteral("ffplay"));
}

QString GetPreviewBatName()
{
#ifdef Q_OS_WIN
    const QString extension = QStringLiteral(".bat");
#else
    const QString extension = QStringLiteral(".sh");
#endif
    return NormalizeDir(TempDir()) + QStringLiteral("/ternwick_flac_to_mp3_preview") + extension;
}

QString FFmpegNotFoundText(const TAppStrings &strings)
{
    return ExpandMessage(strings.Main.FFmpegNotExists, Product::ArchiveName, Product::Name);
}
