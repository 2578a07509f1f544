/*
 * Loads and saves the program's ini file, driven by one table that ties each MAIN key to a member
 * of MainSettings, its save rule and its check. A load walks the table through readKey, which
 * offers the value already in the struct as the default, so callers fill the struct first, with
 * takeFrom for the part kept in TAppParams, and hand that part back with applyTo afterwards. A
 * save walks the same table through writeKey, on top of the file's present content. The PROGRESS
 * section has no table and is read and written key by key.
 */
#include "app/SettingsFile.h"

#include "app/AppParams.h"
#include "common/IniFile.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

#include <QThread>

#include <type_traits>
#include <variant>
#include <vector>

namespace {

const QString MainSection = QStringLiteral("MAIN");
const QString ProgressSection = QStringLiteral("PROGRESS");

// Replaces a stored lvColumn width that is out of range; a missing key keeps the value held in
// MainSettings instead. So lvColumn1=0 gives 40, while no lvColumn1 at all leaves the default 42.
constexpr std::array<int, 5> ColumnFallback{40, 120, 120, 60, 60};
constexpr int ColumnMax = 800;
constexpr int CueColumnTooSmall = 20;
constexpr int CueColumnTooLarge = 40;
// Shared by the Jobs check and JobLimitFor, so that both agree on the highest number of jobs.
constexpr int MaxJobs = 64;

QString columnKey(const char *prefix, size_t index)
{
    // Keys count from 1: index 0 of lvColumn is lvColumn1.
    return QLatin1String(prefix) + QString::number(index + 1);
}

// A tool path that names no existing file falls back to the bundled location, relative to
// the directory the program was started from.
QString toolPath(const QString &read, const QString &fallback)
{
    const QString absolute = ExpandFileName(read);
    return FileExists(absolute) ? absolute : fallback;
}

QString ffmpegPath(const QString &read, const QString &)
{
    return toolPath(read, QStringLiteral("tools/FFmpeg/") + FFmpegExeName());
}
QString mediaInfoPath(const QString &read, const QString &)
{
    return toolPath(read, QStringLiteral("tools/MediaInfo/") + MediaInfoLibName());
}

// Checks of the keys that take a choice: an index out of range keeps the current value.
int zeroOrOne(int v, int current, const QSize &, size_t)
{
    // Returning `current` makes a bad entry act like a missing one: 2 leaves the choice as it was
    // before the load.
    return v == 0 || v == 1 ? v : current;
}
int zeroToTwo(int v, int current, const QSize &, size_t)
{
    return v >= 0 && v <= 2 ? v : current;
}
int notNegative(int v, int current, const QSize &, size_t)
{
    return v >= 0 ? v : current;
}

// One key of section MAIN: its field, when it is written, and how a value read is checked
// (`current` is the value before the read; the result is what the field takes).
struct Key
{
    // UnlessMaximized marks the normal window placement; Never marks keys that are read but not
    // written back.
    enum class Save { Always, UnlessMaximized, Never };
    using Field =
        std::variant<bool MainSettings::*, int MainSettings::*, QString MainSettings::*,
                     std::array<int, 5> MainSettings::*, std::array<int, 8> MainSettings::*>;

    // For an array field this is only the prefix; columnKey adds the number.
    const char *name;
    // The pointer's type picks the branch in readKey and writeKey. A further type needs a branch
    // of its own in both, as their last branch treats whatever remains as an array of int.
    Field field;
    Save save = Save::Always;
    // A null check takes the value as read. `column` is the array index, and 0 for a plain int.
    int (*checkInt)(int read, int current, const QSize &screen, size_t column) = nullptr;
    QString (*checkString)(const QString &read, const QString &current) = nullptr;
};

// Every key in the order a new file gets them.
const std::vector<Key> &keys()
{
    using S = MainSettings;
    using Save = Key::Save;
    static const std::vector<Key> table{
        {"LanguageIni", &S::LanguageIni},
        {"Maximized", &S::Maximized},
        {"Left", &S::Left, Save::UnlessMaximized,
         [](int v, int, const QSize &screen, size_t) {
             // Negative values down to one screen width are kept, which suits a window on a
             // monitor to the left: at 1920 wide, -1900 stays and -1921 becomes 0.
             return v > screen.width() || v < -screen.width() ? 0 : v;
         }},
        {"Top", &S::Top, Save::UnlessMaximized,
         [](int v, int, const QSize &screen, size_t) {
             return v < 0 || v > screen.height() ? 0 : v;
         }},
        {"Width", &S::Width, Save::UnlessMaximized},
        {"Height", &S::Height, Save::UnlessMaximized},
        {"cbOutputExists", &S::cbOutputExists},
        {"cbAfterConversion", &S::cbAfterConversion},
        {"OutIn", &S::OutIn},
        {"OutDir", &S::OutDir},
        {"CueFileMask", &S::CueFileMask, Save::Always, nullptr,
         [](const QString &v, const QString &current) {
             const QString mask = TrimBlanks(v);
             return mask.isEmpty() ? current : mask;
         }},
        {"CueSaveM3u", &S::CueSaveM3u},
        {"CuePregap", &S::CuePregap, Save::Always, zeroOrOne},
        {"CueHiddenTrack", &S::CueHiddenTrack},
        {"TagAlbumArtist", &S::TagAlbumArtist},
        {"TagDiscNumber", &S::TagDiscNumber},
        {"TagComposer", &S::TagComposer},
        {"TagIsrc", &S::TagIsrc},
        {"TagCover", &S::TagCover},
        {"TagAll", &S::TagAll},
        {"CoverMaxSize", &S::CoverMaxSize, Save::Always, notNegative},
        {"ReplayGain", &S::ReplayGain, Save::Always, zeroToTwo},
        {"VerifySource", &S::VerifySource},
        {"ReplayGainPeak", &S::ReplayGainPeak, Save::Always, zeroOrOne},
        {"ReplayGainAlbum", &S::ReplayGainAlbum, Save::Always, zeroOrOne},
        {"lvColumn", &S::lvColumn, Save::Always,
         [](int v, int, const QSize &, size_t column) {
             // `column` indexes ColumnFallback, so that array must be as long as lvColumn.
             return v >= 1 && v <= ColumnMax ? v : ColumnFallback[column];
         }},
        {"lvCueColumn", &S::lvCueColumn, Save::Always,
         [](int v, int, const QSize &, size_t) {
             // Worked through: 10 becomes 20, 11 and 800 stay as they are, 801 becomes 40.
             return v <= 10 ? CueColumnTooSmall : v > ColumnMax ? CueColumnTooLarge : v;
         }},
        {"GridLines", &S::GridLines},
        {"LastDir", &S::LastDir, Save::Always, nullptr,
         [](const QString &v, const QString &current) { return DirExists(v) ? v : current; }},
        {"DragAcceptDirectories", &S::DragAcceptDirectories},
        {"StylesDir", &S::StylesDir, Save::Always, nullptr,
         [](const QString &v, const QString &current) { return DirExists(v) ? v : current; }},
        {"StyleName", &S::StyleName},
        {"cpOutputCollapsed", &S::cpOutputCollapsed},
        {"cpProfileCollapsed", &S::cpProfileCollapsed},
        {"cpAudioCollapsed", &S::cpAudioCollapsed},
        {"cpAdditionalCollapsed", &S::cpAdditionalCollapsed},
        {"Jobs", &S::Jobs, Save::Always,
         [](int v, int, const QSize &, size_t) { return v < 0 || v > MaxJobs ? 0 : v; }},
        {"KeepFolders", &S::KeepFolders},
        {"SplitImages", &S::SplitImages},
        {"CopyExtras", &S::CopyExtras},
        // Read only: the program never writes its tool paths.
        {"AcceptAllMediaFiles", &S::AcceptAllMediaFiles, Save::Never},
        {"ffmpeg", &S::ffmpeg, Save::Never, nullptr, ffmpegPath},
        {"MediaInfoDll", &S::MediaInfoDll, Save::Never, nullptr, mediaInfoPath},
        {"ToolsDir", &S::ToolsDir, Save::Never, nullptr,
         [](const QString &v, const QString &current) {
             const QString dir = NormalizeDir(ExpandFileName(v));
             return DirExists(dir) ? dir : current;
         }},
    };
    return table;
}

void readKey(const IniFile &ini, const Key &key, const QSize &screen, MainSettings &s)
{
    const QString name = QLatin1String(key.name);
    const auto checked = [&](int read, int current, size_t column) {
        return key.checkInt ? key.checkInt(read, current, screen, column) : read;
    };
    // The lambda is compiled once for each pointer type in Field, and if constexpr keeps just the
    // branch that fits, so the other branches need not make sense for that type.
    std::visit(
        [&](auto field) {
            // A reference into `s`: it supplies the default and takes the result, which is why a
            // missing key changes nothing unless the check alters the value.
            auto &value = s.*field;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                value = ini.readBool(MainSection, name, value);
            } else if constexpr (std::is_same_v<T, int>) {
                value = checked(ini.readInteger(MainSection, name, value), value, 0);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QString read = ini.readString(MainSection, name, value);
                value = key.checkString ? key.checkString(read, value) : read;
            } else {
                // Each element is read and checked alone, so one bad width does not disturb its
                // neighbours.
                for (size_t i = 0; i < value.size(); ++i)
                    value[i] =
                        checked(ini.readInteger(MainSection, columnKey(key.name, i), value[i]),
                                value[i], i);
            }
        },
        key.field);
}

void writeKey(IniFile &ini, const Key &key, const MainSettings &s)
{
    const QString name = QLatin1String(key.name);
    std::visit(
        [&](auto field) {
            // Values go out as they stand; the checks run on reading only.
            const auto &value = s.*field;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                ini.writeBool(MainSection, name, value);
            } else if constexpr (std::is_same_v<T, int>) {
                ini.writeInteger(MainSection, name, value);
            } else if constexpr (std::is_same_v<T, QString>) {
                ini.writeString(MainSection, name, value);
            } else {
                for (size_t i = 0; i < value.size(); ++i)
                    ini.writeInteger(MainSection, columnKey(key.name, i), value[i]);
            }
        },
        key.field);
}

} // namespace

void MainSettings::takeFrom(const TAppParams &params)
{
    // Keep these fields in step with applyTo: one copied only here would be loaded from the file
    // and then not get back to params.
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
    // 1 to 64 pass through; 0 and 65 both give the processor count. qMax keeps the limit at 1 or
    // more whatever Qt reports.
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
    // This return and the one for a failed load come before `s` or `strings` is touched.
    if (!FileExists(params.IniName))
        return false;
    IniFile ini;
    if (!ini.load(params.IniName))
        return false;
    for (const Key &key : keys())
        readKey(ini, key, screen, s);
    // A key missing from the new language file shows English, never the previous language.
    strings.SetEN();
    // Runs after the loop because LanguageIni has just been read there. A language file that
    // cannot be loaded does not make the settings load fail.
    strings.LoadFromFile(params.LangDir + PathDelim + s.LanguageIni);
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
    // A file that does not exist yet is no failure: the save then starts without any earlier keys.
    if (FileExists(params.IniName) && !ini.load(params.IniName))
        return false; // rewriting an unreadable file would lose its other keys
    // Needed for a new file, where load, the other place that is given the name, has not run.
    ini.setFileName(params.IniName);

    for (const Key &key : keys()) {
        // A maximized window keeps the normal placement of an earlier run in the file.
        if (key.save == Key::Save::Always ||
            (key.save == Key::Save::UnlessMaximized && !s.Maximized))
            writeKey(ini, key, s);
    }

    // Without the window its section stays as the file has it, so the values in s.Progress do not
    // replace the stored ones.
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
