/*
 * Splits a command string into arguments and turns them into settings and calls. ParseRunParams
 * trims each argument and hands it to applyArgument, a chain of tests that changes the TAppParams
 * record, calls the host, or rejects the argument as unrecognised. Arguments take effect at once
 * and in order, so a later one overrides an earlier one. A tool switch or profile that names
 * nothing on disk changes nothing, yet still counts as recognised.
 */
#include "app/RunParams.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"

#include <optional>

namespace {

bool isBlank(QChar c)
{
    // Compares the UTF-16 code, so tab, CR and LF count as blanks while a no-break space (160)
    // does not.
    return c.unicode() <= 32;
}

// The value of a prefix switch, or nullopt when `arg` does not start with `name`.
std::optional<QString> prefixValue(const QString &arg, QLatin1StringView name,
                                   ArgumentQuotes quotes)
{
    if (!arg.startsWith(name, Qt::CaseInsensitive))
        return std::nullopt;
    QString value = arg.mid(name.size());
    // With Drop, every quote in the value goes, not just an enclosing pair.
    if (quotes == ArgumentQuotes::Drop)
        value.remove(QLatin1Char('"'));
    return value;
}

// Matches the whole argument, unlike prefixValue: -SILENT=3 fits none of the listed spellings and
// ends up unrecognised, unless a file or folder has that name.
bool isOneOf(const QString &arg, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView name : names) {
        if (arg.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void setExistingFile(QString &field, const QString &path)
{
    if (FileExists(path))
        field = path;
}

void applyToolsDir(const QString &value, TAppParams &params)
{
    const QString dir = NormalizeDir(value);
    if (!DirExists(dir))
        return;
    // ToolsDir is taken as soon as the folder exists; the three tools are then looked up one by
    // one, and one that is not there keeps its earlier path.
    params.ToolsDir = dir;
    setExistingFile(params.ffmpeg, dir + QStringLiteral("/FFmpeg/") + FFmpegExeName());
    setExistingFile(params.ffplay, dir + QStringLiteral("/FFmpeg/") + FFplayExeName());
    setExistingFile(params.MediaInfoDll, dir + QStringLiteral("/MediaInfo/") + MediaInfoLibName());
}

void applyProfile(QString name, const TAppParams &params, TRunParamsHost &host)
{
    if (name.compare(QLatin1StringView("DEFAULT"), Qt::CaseInsensitive) == 0) {
        host.loadDefaultProfile();
        return;
    }
    // Only .ini counts as the extension: "Rock 2.5" becomes "Rock 2.5.ini".
    if (ExtractFileExt(name).compare(QLatin1StringView(".ini"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".ini");
    // A file reachable from the current directory wins over both profile folders; a name with a
    // directory part is not searched for in them.
    if (!FileExists(name) && !HasDirectoryPart(name)) {
        // The user's profile of that name, else the one that came with the program.
        const QString own = params.ProfilesDir + PathDelim + name;
        name = FileExists(own) ? own : params.ShippedProfilesDir + PathDelim + name;
    }
    if (FileExists(name))
        host.loadProfile(name);
}

void setOverwrite(TRunParams &run, TOverwriteParams policy)
{
    // Tells an explicit -OVERWRITE=0 from the default, since opRename is the initial value too.
    run.bOverwriteParams = true;
    run.Overwrite = policy;
}

// Applies one trimmed argument; false when it is neither a switch nor an existing file.
bool applyArgument(const QString &arg, TAppParams &params, TRunParamsHost &host,
                   ArgumentQuotes quotes)
{
    using L = QLatin1StringView;
    TRunParams &run = params.RunParams;
    const auto valueOf = [&](QLatin1StringView name) { return prefixValue(arg, name, quotes); };
    // Switches are tested before files, so a file whose name equals a switch needs a path in
    // front, such as ./-silent.
    if (const auto v = valueOf(L("-FFMPEG=")))
        setExistingFile(params.ffmpeg, *v);
    else if (const auto v = valueOf(L("-FFPLAY=")))
        setExistingFile(params.ffplay, *v);
    else if (const auto v = valueOf(L("-MEDIAINFO=")))
        setExistingFile(params.MediaInfoDll, *v);
    else if (const auto v = valueOf(L("-TOOLS=")))
        applyToolsDir(*v, params);
    else if (isOneOf(arg, {L("-AUTOCONVERT")}))
        run.bAutoConvert = true;
    else if (isOneOf(arg, {L("-AUTOCLOSE")}))
        run.bAutoClose = true;
    else if (const auto v = valueOf(L("-PROFILE=")))
        applyProfile(*v, params, host);
    else if (isOneOf(arg, {L("-OVERWRITE=0"), L("-OVERWRITE=FALSE"), L("-OVERWRITE=RENAME")}))
        setOverwrite(run, opRename);
    else if (isOneOf(arg, {L("-OVERWRITE=1"), L("-OVERWRITE=TRUE"), L("-OVERWRITE=OVERWRITE")}))
        setOverwrite(run, opOverwrite);
    else if (isOneOf(arg, {L("-OVERWRITE=2"), L("-OVERWRITE=SKIP")}))
        setOverwrite(run, opSkip);
    else if (isOneOf(arg, {L("-OVERWRITE=3"), L("-OVERWRITE=UPDATE")}))
        setOverwrite(run, opUpdate);
    else if (isOneOf(arg, {L("-SILENT=0"), L("-SILENT=FALSE")}))
        run.Silent = 0;
    else if (isOneOf(arg, {L("-SILENT"), L("-SILENT=1"), L("-SILENT=TRUE")}))
        run.Silent = 1;
    else if (isOneOf(arg, {L("-SILENT=2"), L("-SILENT=NOERRORS")}))
        run.Silent = 2;
    else if (const auto v = valueOf(L("-OUTDIR=")))
        run.OutDir = NormalizeDir(*v);
    else if (const auto v = valueOf(L("-OUTFILE=")))
        run.OutFile = *v;
    else if (!arg.isEmpty() && FileExists(arg)) {
        const QString ext = ExtractFileExt(arg);
        if (ext.compare(L(".lst"), Qt::CaseInsensitive) == 0)
            host.loadFileList(arg);
        else if (ext.compare(L(".cue"), Qt::CaseInsensitive) != 0 || !host.takeCueSheet(arg))
            host.addFile(arg);
    } else if (!arg.isEmpty() && DirExists(arg))
        return host.takeFolder(arg);
    else
        return false;
    return true;
}

} // namespace

QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList result;
    QString current;
    bool inQuotes = false;
    // An argument left empty (a bare "") is skipped.
    const auto finish = [&] {
        if (!current.isEmpty())
            result << TrimBlanks(current);
        current.clear();
    };
    for (const QChar c : commandLine) {
        // Quotes may open in mid-word: ab"c d"e gives the single argument abc de.
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (isBlank(c) && !inQuotes)
            finish();
        else
            current += c;
    }
    // The last argument has no blank after it, and an unclosed quote also ends here.
    finish();
    return result;
}

QStringList ParseRunParams(const QStringList &arguments, TAppParams &params, TRunParamsHost &host,
                           ArgumentQuotes quotes)
{
    QStringList unrecognised;
    for (const QString &raw : arguments) {
        const QString arg = TrimBlanks(raw);
        // An empty argument also makes applyArgument return false, but it is dropped instead of
        // listed.
        if (!applyArgument(arg, params, host, quotes) && !arg.isEmpty())
            unrecognised << arg;
    }
    return unrecognised;
}
