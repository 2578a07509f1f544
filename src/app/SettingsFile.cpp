#include "app/SettingsFile.h"

#include "app/AppParams.h"
#include "common/IniFile.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

#include <QThread>

namespace {

const QString MainSection = QStringLiteral("MAIN");
const QString ProgressSection = QStringLiteral("PROGRESS");

constexpr std::array<int, 5> ColumnFallback{40, 120, 120, 60, 60};
constexpr int ColumnMax = 800;
constexpr int CueColumnTooSmall = 20;
constexpr int CueColumnTooLarge = 40;
constexpr int MaxJobs = 64;

QString columnKey(const char *prefix, size_t index)
{
    return QLatin1String(prefix) + QString::number(index + 1);
}

// A tool path that names no existing file falls back to the bundled location, relative to
// the directory the program was started from.
QString readToolPath(const IniFile &ini, const QString &key, const QString &current,
                     const QString &fallback)
{
    const QString absolute = ExpandFileName(ini.readString(MainSection, key, current));
    return FileExists(absolute) ? absolute : fallback;
}

void readBool(const IniFile &ini, const char *key, bool &value)
{
    value = ini.readBool(MainSection, QLatin1String(key), value);
}

void readInt(const IniFile &ini, const char *key, int &value)
{
    value = ini.readInteger(MainSection, QLatin1String(key), value);
}

void readString(const IniFile &ini, const char *key, QString &value)
{
    value = ini.readString(MainSection, QLatin1String(key), value);
}

} // namespace

void MainSettings::takeFrom(const TAppParams &params)
{
    AcceptAllMediaFiles = params.AcceptAllMediaFiles;
    ffmpeg = params.ffmpeg;
    MediaInfoDll = params.MediaInfoDll;
    ToolsDir = params.ToolsDir;
    StylesDir = params.StylesDir;
    LanguageIni = params.LanguageIni;
    DragAcceptDirectories = params.DragAcceptDirectories;
}

void MainSettings::applyTo(TAppParams &params) const
{
    params.AcceptAllMediaFiles = AcceptAllMediaFiles;
    params.ffmpeg = ffmpeg;
    params.MediaInfoDll = MediaInfoDll;
    params.ToolsDir = ToolsDir;
    params.StylesDir = StylesDir;
    params.LanguageIni = LanguageIni;
    params.DragAcceptDirectories = DragAcceptDirectories;
}

int JobLimitFor(int jobs)
{
    return jobs >= 1 && jobs <= MaxJobs ? jobs : qMax(1, QThread::idealThreadCount());
}

bool CheckIniFile(const TAppParams &params)
{
    if (!FileExists(params.IniName))
        return true;
    const IniFile ini(params.IniName);
    return ini.readBool(MainSection, QStringLiteral("Left"), true);
}

bool LoadSettingsFromIni(const TAppParams &params, const QSize &screen, TAppStrings &strings,
                         MainSettings &s)
{
    if (!FileExists(params.IniName))
        return false;
    IniFile ini;
    if (!ini.load(params.IniName))
        return false;

    readBool(ini, "AcceptAllMediaFiles", s.AcceptAllMediaFiles);
    s.ffmpeg = readToolPath(ini, QStringLiteral("ffmpeg"), s.ffmpeg,
                            QStringLiteral("tools/FFmpeg/") + FFmpegExeName());
    s.MediaInfoDll = readToolPath(ini, QStringLiteral("MediaInfoDll"), s.MediaInfoDll,
                                  QStringLiteral("tools/MediaInfo/") + MediaInfoLibName());

    const QString toolsDir = NormalizeDir(
        ExpandFileName(ini.readString(MainSection, QStringLiteral("ToolsDir"), s.ToolsDir)));
    if (DirExists(toolsDir))
        s.ToolsDir = toolsDir;

    const QString stylesDir = ini.readString(MainSection, QStringLiteral("StylesDir"), s.StylesDir);
    if (DirExists(stylesDir))
        s.StylesDir = stylesDir;

    const QString mask =
        TrimBlanks(ini.readString(MainSection, QStringLiteral("CueFileMask"), s.CueFileMask));
    if (!mask.isEmpty())
        s.CueFileMask = mask;

    readBool(ini, "CueSaveM3u", s.CueSaveM3u);
    const int pregap = ini.readInteger(MainSection, QStringLiteral("CuePregap"), s.CuePregap);
    if (pregap == 0 || pregap == 1)
        s.CuePregap = pregap;
    readBool(ini, "TagAlbumArtist", s.TagAlbumArtist);
    readBool(ini, "TagDiscNumber", s.TagDiscNumber);
    readBool(ini, "TagComposer", s.TagComposer);
    readBool(ini, "TagIsrc", s.TagIsrc);
    readBool(ini, "TagCover", s.TagCover);
    readBool(ini, "cpOutputCollapsed", s.cpOutputCollapsed);
    readBool(ini, "cpProfileCollapsed", s.cpProfileCollapsed);
    readBool(ini, "cpAudioCollapsed", s.cpAudioCollapsed);
    readBool(ini, "cpAdditionalCollapsed", s.cpAdditionalCollapsed);

    // A key missing from the new language file shows English, never the previous language.
    // Texts already made of English and this file alone are what a reload would give.
    readString(ini, "LanguageIni", s.LanguageIni);
    const QString languageFile = params.LangDir + PathDelim + s.LanguageIni;
    if (strings.SourceFile() != languageFile) {
        strings.SetEN();
        strings.LoadFromFile(languageFile);
    }

    readInt(ini, "Left", s.Left);
    if (s.Left > screen.width() || s.Left < -screen.width())
        s.Left = 0;
    readInt(ini, "Top", s.Top);
    if (s.Top < 0 || s.Top > screen.height())
        s.Top = 0;
    readInt(ini, "Width", s.Width);
    readInt(ini, "Height", s.Height);
    readBool(ini, "Maximized", s.Maximized);

    readInt(ini, "cbOutputExists", s.cbOutputExists);
    readInt(ini, "cbAfterConversion", s.cbAfterConversion);
    readBool(ini, "OutIn", s.OutIn);
    readString(ini, "OutDir", s.OutDir);

    for (size_t i = 0; i < s.lvColumn.size(); ++i) {
        const int width = ini.readInteger(MainSection, columnKey("lvColumn", i), s.lvColumn[i]);
        s.lvColumn[i] = (width >= 1 && width <= ColumnMax) ? width : ColumnFallback[i];
    }
    for (size_t i = 0; i < s.lvCueColumn.size(); ++i) {
        const int width =
            ini.readInteger(MainSection, columnKey("lvCueColumn", i), s.lvCueColumn[i]);
        if (width <= 10)
            s.lvCueColumn[i] = CueColumnTooSmall;
        else if (width > ColumnMax)
            s.lvCueColumn[i] = CueColumnTooLarge;
        else
            s.lvCueColumn[i] = width;
    }

    s.GridLines = ini.readBool(QStringLiteral("Main"), QStringLiteral("GridLines"), s.GridLines);

    const QString lastDir = ini.readString(MainSection, QStringLiteral("LastDir"), s.LastDir);
    if (DirExists(lastDir))
        s.LastDir = lastDir;

    readBool(ini, "DragAcceptDirectories", s.DragAcceptDirectories);
    readString(ini, "StyleName", s.StyleName);
    readInt(ini, "Jobs", s.Jobs);
    if (s.Jobs < 0 || s.Jobs > MaxJobs)
        s.Jobs = 0;
    return true;
}

bool LoadProgressSettingsFromIni(const TAppParams &params, ProgressSettings &progress)
{
    if (!FileExists(params.IniName))
        return false;
    IniFile ini;
    if (!ini.load(params.IniName))
        return false;
    progress.Width = ini.readInteger(ProgressSection, QStringLiteral("Width"), progress.Width);
    progress.CloseAfterConversion = ini.readBool(
        ProgressSection, QStringLiteral("CloseAfterConversion"), progress.CloseAfterConversion);
    return true;
}

bool SaveSettingsToIni(const TAppParams &params, const MainSettings &s, bool progressWindowExists)
{
    IniFile ini;
    if (FileExists(params.IniName) && !ini.load(params.IniName))
        return false; // rewriting an unreadable file would lose its other keys
    ini.setFileName(params.IniName);

    const auto writeBool = [&ini](const char *key, bool value) {
        ini.writeBool(MainSection, QLatin1String(key), value);
    };
    const auto writeInt = [&ini](const char *key, int value) {
        ini.writeInteger(MainSection, QLatin1String(key), value);
    };
    const auto writeString = [&ini](const char *key, const QString &value) {
        ini.writeString(MainSection, QLatin1String(key), value);
    };

    writeString("LanguageIni", s.LanguageIni);
    writeBool("Maximized", s.Maximized);
    // A maximized window keeps the normal placement of an earlier run in the file.
    if (!s.Maximized) {
        writeInt("Left", s.Left);
        writeInt("Top", s.Top);
        writeInt("Width", s.Width);
        writeInt("Height", s.Height);
    }
    writeInt("cbOutputExists", s.cbOutputExists);
    writeInt("cbAfterConversion", s.cbAfterConversion);
    writeBool("OutIn", s.OutIn);
    writeString("OutDir", s.OutDir);
    writeString("CueFileMask", s.CueFileMask);
    writeBool("CueSaveM3u", s.CueSaveM3u);
    writeInt("CuePregap", s.CuePregap);
    writeBool("TagAlbumArtist", s.TagAlbumArtist);
    writeBool("TagDiscNumber", s.TagDiscNumber);
    writeBool("TagComposer", s.TagComposer);
    writeBool("TagIsrc", s.TagIsrc);
    writeBool("TagCover", s.TagCover);
    for (size_t i = 0; i < s.lvColumn.size(); ++i)
        ini.writeInteger(MainSection, columnKey("lvColumn", i), s.lvColumn[i]);
    for (size_t i = 0; i < s.lvCueColumn.size(); ++i)
        ini.writeInteger(MainSection, columnKey("lvCueColumn", i), s.lvCueColumn[i]);
    writeBool("GridLines", s.GridLines);
    writeString("LastDir", s.LastDir);
    writeBool("DragAcceptDirectories", s.DragAcceptDirectories);
    writeString("StylesDir", s.StylesDir);
    writeString("StyleName", s.StyleName);
    writeBool("cpOutputCollapsed", s.cpOutputCollapsed);
    writeBool("cpProfileCollapsed", s.cpProfileCollapsed);
    writeBool("cpAudioCollapsed", s.cpAudioCollapsed);
    writeBool("cpAdditionalCollapsed", s.cpAdditionalCollapsed);
    writeInt("Jobs", s.Jobs);

    if (progressWindowExists) {
        ini.writeBool(ProgressSection, QStringLiteral("CloseAfterConversion"),
                      s.Progress.CloseAfterConversion);
        ini.writeInteger(ProgressSection, QStringLiteral("Left"), s.Progress.Left);
        ini.writeInteger(ProgressSection, QStringLiteral("Top"), s.Progress.Top);
        ini.writeInteger(ProgressSection, QStringLiteral("Width"), s.Progress.Width);
        ini.writeInteger(ProgressSection, QStringLiteral("Height"), s.Progress.Height);
    }
    return ini.save();
}
