/*
 * Turns a command line into one run of the converter and an exit code. exec first calls startUp,
 * which builds the base settings in m_params, m_main and m_settings, then hands the arguments one
 * by one to handleArgument. That tries the groups of switches, then folders, CUE sheets and the
 * parser behind TRunParamsHost, which reports back through addFile, loadFileList and the two
 * profile methods. Most arguments only fill members, so their order matters where one reads what
 * an earlier one set. After the last argument exec settles sheets, tracks and encoder choices, and
 * only then starts the actions asked for.
 */
#include "cli/CliApp.h"

#include "app/ProgramLayout.h"
#include "cli/CliConsole.h"
#include "cli/SwitchValue.h"
#include "common/IniFile.h"
#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CueNaming.h"
#include "cue/FolderAlbums.h"
#include "engine/Loudness.h"
#include "input/ListFiles.h"
#include "profiles/Profiles.h"

#include <QFileInfo>
#include <QSize>
#include <QThread>

#include <algorithm>

namespace {

// Compares the whole argument, so "-print" matches -PRINT but "-PRINT=1" does not. Switches that
// carry a value go through SwitchValue instead.
bool isSwitch(const QString &arg, QLatin1StringView name)
{
    return arg.compare(name, Qt::CaseInsensitive) == 0;
}

// Resolves a relative path against the current directory at the moment the argument is read. The
// file need not exist, which matters for the output files named by switches.
QString absolutePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

// qMax keeps the limit at 1 or more whatever idealThreadCount returns. The value is provisional:
// startUp replaces it from the settings, and -JOBS= may replace it again.
CliApp::CliApp(const QString &appDir, QObject *parent)
    : QObject(parent), m_appDir(NormalizeDir(appDir)),
      m_jobLimit(qMax(1, QThread::idealThreadCount()))
{
}

CliApp::~CliApp() = default;

// The short text for wrong usage. exec prints it with PrintErr after the specific message, while
// helpText goes out through PrintOut as a requested result.
QString CliApp::usageText()
{
    return QStringLiteral(
        "Usage: kelvarn-cli [options] [-PROFILE=name] [-OUTDIR=dir] <file.flac | folder | "
        "list.lst | sheet.cue> ...\n"
        "Try 'kelvarn-cli --help' for more information.");
}

// The encoder switches supply their own section, inserted between the two literals. The other
// switches are described by hand here, so a change to a switch in handleCliSwitch or
// handleAlbumFigures needs its text changed here too.
QString CliApp::helpText()
{
    return Product::NameAndVersion +
           QStringLiteral(
               " - command line\n\n"
               "Usage: kelvarn-cli [switches] <inputs> ...\n\n"
               "Inputs, taken in order:\n"
               "  file.flac           a file for the list (other media files with "
               "AcceptAllMediaFiles=1)\n"
               "  folder              every accepted file below it\n"
               "  list.lst            the files of a list file\n"
               "  sheet.cue           the tracks of a CUE sheet (the run then converts its "
               "tracks\n"
               "                      instead of the files); several sheets: every one, each\n"
               "                      album in turn with its playlist, beside the files\n"
               "  -SHEET=file         the same for a CUE sheet or a FLAC image that holds its "
               "sheet\n"
               "                      (a CUESHEET comment; its FILE lines then mean the image)\n\n"
               "Switches of the desktop program (case does not matter):\n"
               "  -PROFILE=name|DEFAULT   load a profile (from the profiles folder) or the "
               "defaults\n"
               "  -OUTDIR=dir             write the outputs into dir (created when missing)\n"
               "  -OUTFILE=file           write every output to this one name\n"
               "  -OVERWRITE=RENAME|OVERWRITE|SKIP|UPDATE (or 0..3)   policy for existing outputs\n"
               "                          (UPDATE: only what changed is encoded or re-tagged)\n"
               "  -SILENT[=0|1|2]         1: no progress bar; 2: no error output either\n"
               "  -FFMPEG=path  -FFPLAY=path  -MEDIAINFO=path  -TOOLS=dir\n"
               "  -AUTOCLOSE              accepted; the program always ends after its work\n\n"
               "Switches of the command line only:\n"
               "  -JOBS=N                 FFmpeg jobs side by side (default: Jobs= in "
               "Kelvarn.ini,\n"
               "                          else the number of CPUs)\n"
               "  -SAVEBAT=file           write the job as a script instead of converting\n"
               "                          (\".bat\" gives a Windows batch file, anything else sh)\n"
               "  -SAVEJOBS=file          write a job list instead of converting: one line per\n"
               "                          item, a kelvarn-cli run of that item with every choice\n"
               "                          of this run as switches (for GNU parallel or sh); a\n"
               "                          sheet's playlist is written now\n"
               "  -RGALBUMGAIN=dB -RGALBUMPEAK=peak   the album's ReplayGain figures, measured\n"
               "                          when a job list was written (its lines carry them):\n"
               "                          the items take them and measure only themselves\n"
               "  -PRINT                  print the FFmpeg command of every item, convert nothing\n"
               "  -CUEDUMP=file           write a dump of the CUE sheet given, convert nothing\n"
               "  -INFO=file              write the media report of the first input, convert "
               "nothing\n"
               "  -ERRORLOG=file          save the error log at the end (also when empty)\n"
               "  -CUECHARSET=name|AUTO   read the CUE sheet in this encoding (windows-1251,\n"
               "                          GB18030, Shift_JIS ...) instead of detecting it\n"
               "  -PREGAP=APPEND|DROP     a track's pregap (INDEX 00 to 01) ends the track\n"
               "                          before it (default), or belongs to no track\n"
               "  -TRACKS=list            convert only these tracks of the sheet (3, 1,4-6; 0 is\n"
               "                          the hidden track), named and tagged as in a whole\n"
               "                          run; with one track, -OUTFILE= is that track's file\n"
               "  -M3U=0|1                write the sheet's playlist after its tracks, or not\n"
               "  -COPYEXTRAS=patterns    with the tree kept, files beside the sources that match\n"
               "                          (\"*.jpg;*.pdf\") are copied beside the outputs\n"
               "  -SYNC                   -KEEPFOLDERS=1 -SPLITIMAGES=1 -OVERWRITE=UPDATE\n"
               "                          -COPYEXTRAS=*.jpg;*.jpeg;*.png\n"
               "  -PRUNE=LIST|DELETE      list or delete the outputs in -OUTDIR= whose source in\n"
               "                          the folders given is gone, and their playlists\n"
               "  -KEEPFOLDERS=0|1        1: a file found in a folder given goes into the same\n"
               "                          subfolder of the output directory\n"
               "  -SPLITIMAGES=0|1        1: in the folders given after it, CUE sheets and FLAC\n"
               "                          images holding one are cut into their tracks where\n"
               "                          they lie (their audio is not converted again)\n"
               "  -ACCEPTALLMEDIA=0|1     take every media file, not only FLAC (for the files\n"
               "                          after it)\n"
               "  -HIDDENTRACK=0|1        1: the audio before track 1's INDEX 01 becomes track 0\n"
               "                          (\"Hidden track\"); 0: it is left out (default)\n"
               "  -TAGALBUMARTIST=0|1  -TAGDISCNUMBER=0|1  -TAGCOMPOSER=0|1  -TAGISRC=0|1\n"
               "  -TAGCOVER=0|1           write the MP3 frames TPE2, TPOS, TCOM, TSRC and the\n"
               "                          front cover (APIC); all on by default\n"
               "  -TAGALL=0|1             1: copy every tag of the source, each in the output\n"
               "                          format's form (default); 0: only the frames above\n"
               "  -COVERSIZE=N            scale a front cover larger than N x N pixels down to\n"
               "                          fit, as a JPEG; 0: as it is (default)\n"
               "  -PROGRESS=JSON|TEXT     JSON: one JSON object a line on stdout for the start,\n"
               "                          the progress (at most 4 a second) and the finish of\n"
               "                          each item, instead of the progress bar and item lines\n"
               "  -h, --help              this text\n"
               "  --version               the program's name and version\n\n") +
           EncoderSwitches::helpText() +
           QStringLiteral(
               "\n"
               "The settings file Kelvarn.ini and profiles/__Last.ini are read, never written:\n"
               "beside the program, or in ~/.config/Kelvarn when the program is installed or\n"
               "its folder cannot be written.\n\n"
               "A sheet's audio file is also found beside it under another extension, letter\n"
               "case, with \"\\\" folders or a drive letter; by the sheet's own name; as a set of\n"
               "files numbered by disc or side (CD1, Disk 2, Side 1, _1 ...); or, one track a\n"
               "file, by the track's number and title. Where no single file fits, the run stops\n"
               "before any job and names the files that could be meant.\n\n"
               "A run of more than one item ends with a summary on stderr: converted, skipped,\n"
               "failed, and every failure with its path and reason.\n\n"
               "Exit codes: 0 every item succeeded; 1 an item failed, the run was aborted "
               "(Ctrl+C)\n"
               "or could not start; 2 nothing to do or wrong usage.");
}

// Each step builds on the ones before it: the paths lead to the settings file, that to the
// language, the language to the encoder defaults, and those to the last-session profile and the
// main choices. It must finish before the first argument is handled, since arguments override what
// is loaded here.
void CliApp::startUp()
{
    // Comes first because the steps below take IniName, LangDir, LastProfileFile and
    // CueFileMaskFile from m_params.
    InitAppParams(m_params, DecideAppFolders(m_appDir, ProgramLayout()));
    // Gives a full set of English texts for the case that there is no settings file or it names no
    // language.
    m_strings.SetEN();

    // The language named by the settings file, before the encoder defaults take its "Auto".
    // (The first-run flag only picks a language from the locale, which is left out here.)
    if (FileExists(m_params.IniName)) {
        const IniFile ini(m_params.IniName);
        const QString language =
            ini.readString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
        if (!language.isEmpty()) {
            m_params.LanguageIni = language;
            m_strings.SetEN();
            m_strings.LoadFromFile(m_params.LangDir + PathDelim + language);
        }
    }

    SetDefaultParams(m_settings, m_strings.Main.Auto);
    // Set after the defaults and before the last-session profile, so the desktop is only the
    // fallback and a directory from the profile can replace it.
    m_settings.OutDir = DesktopDir();
    if (FileExists(m_params.LastProfileFile))
        LoadProfile(m_params.LastProfileFile, m_settings, m_strings.Main.Auto);

    // Every read of the settings file defaults to what the controls hold now.
    m_main.takeFrom(m_params);
    // value(0) gives an empty mask when the list has no entries, where indexing would be out of
    // range.
    m_main.CueFileMask = LoadCueFileMasks(m_params.CueFileMaskFile).value(0);
    StoreMainChoices(m_main, m_settings);
    m_main.LastDir = m_appDir;
    LoadSettingsFromIni(m_params, QSize(1920, 1080), m_strings, m_main);
    // The values read go back to both places the run uses: m_params here and m_settings through
    // TakeMainChoices below. Code that changes m_main later has to pass the change on itself.
    m_main.applyTo(m_params);
    // Replaces the CPU count from the constructor. Because arguments are handled later, -JOBS=
    // wins over this value.
    m_jobLimit = JobLimitFor(m_main.Jobs);
    TakeMainChoices(m_settings, m_main);
    applySheetSettings();

    // The models get the address of m_strings, not a text. m_strings is declared before them in
    // the class, so it is destroyed after them.
    m_files.setStrings(&m_strings);
    m_files.setAcceptAllMediaFiles(m_params.AcceptAllMediaFiles);
    m_cueModel.setStrings(&m_strings);
    m_params.RunParams.bAutoConvert = true;
}

// Arguments are read to the end before any action starts, and the first one that does not return
// Continue ends the program. So "--help" followed by an unknown switch prints the help and returns
// ExitOk, while the reverse order returns ExitUsage.
int CliApp::exec(const QStringList &arguments)
{
    startUp();
    for (const QString &arg : arguments) {
        switch (handleArgument(arg)) {
        case Next::Continue:
            break;
        case Next::ExitOk:
            return ExitOk;
        case Next::UsageError:
            PrintErr(usageText());
            return ExitUsage;
        }
    }

    // The number of sheets is known only after the loop. Track numbers would be ambiguous across
    // several sheets, so -TRACKS is refused there. openCueSheet adds each path without looking for
    // duplicates, so one sheet given twice counts as two.
    if (m_sheets.size() > 1) {
        if (!m_tracks.isEmpty()) {
            PrintErr(QStringLiteral("kelvarn-cli: -TRACKS takes the tracks of one sheet, not of ") +
                     QString::number(m_sheets.size()));
            return ExitUsage;
        }
        takeSheetsAsAlbums();
    }
    // Left until now so that -TRACKS= may stand before or after the sheet it refers to.
    if (!m_tracks.isEmpty() && selectTracks() == Next::UsageError)
        return ExitUsage;
    QString refusal;
    // The encoder switches were only collected during the loop. Applying them now puts them on top
    // of any profile, because loadProfile and loadDefaultProfile write into m_settings while the
    // arguments are read. With an early apply, "-PROFILE=" given after an encoder switch could
    // undo it.
    if (!m_encoderSwitches.applyTo(m_settings, m_strings.Main.Auto, &refusal)) {
        PrintErr(refusal);
        PrintErr(usageText());
        return ExitUsage;
    }
    // Needs the final settings and m_isCue, hence its place after applyTo. These are notes only
    // and leave the exit code alone.
    for (const QString &note : m_encoderSwitches.unusedChoices(m_settings, m_isCue))
        PrintErr(QStringLiteral("kelvarn-cli: note: ") + note);

    // Pruning excludes the other actions: with -PRUNE= given, nothing below runs, whatever other
    // output was asked for.
    if (m_prune != Prune::None)
        return runPrune();
    int code = ExitOk;
    // The queries and the two exports can be combined, and each one asked for runs. For example,
    // -PRINT with -SAVEBAT= prints the commands and also writes the script.
    const bool query = m_print || !m_cueDump.isEmpty() || !m_info.isEmpty();
    // std::max keeps the worst result of several actions: if the dump gives 1 and the report then
    // gives 0, the code stays 1.
    if (!m_cueDump.isEmpty())
        code = std::max(code, writeCueDump());
    if (!m_info.isEmpty())
        code = std::max(code, writeInfo());
    if (m_print)
        code = std::max(code, printCommands());
    if (!m_saveBat.isEmpty())
        code = std::max(code, runConversion(RunKind::Script));
    if (!m_saveJobs.isEmpty())
        code = std::max(code, runConversion(RunKind::JobList));
    // The real conversion is the default, run only when no query and no export was asked for.
    // -PRINT alone makes query true and so converts nothing. A plain assignment is enough because
    // no earlier action can have changed code here.
    if (m_saveBat.isEmpty() && m_saveJobs.isEmpty() && !query)
        code = runConversion(RunKind::Convert);
    // Runs after the actions so that the log can hold their errors. It receives the code so far
    // and has the last word on the exit code.
    return saveErrorLog(code);
}

// Sets *handled to true up front and back to false only when no switch matched, so every early
// return counts as handled, a refusal included. The returned Next means something only while
// *handled is true.
CliApp::Next CliApp::handleCliSwitch(const QString &arg, bool *handled)
{
    using L = QLatin1StringView;
    *handled = true;
    if (isSwitch(arg, L("--help")) || isSwitch(arg, L("-h"))) {
        PrintOut(helpText());
        return Next::ExitOk;
    }
    if (isSwitch(arg, L("--version"))) {
        PrintOut(Product::NameAndVersion);
        return Next::ExitOk;
    }
    if (isSwitch(arg, L("-PRINT"))) {
        m_print = true;
        return Next::Continue;
    }
    QString refusal;
    // take returns true when the switch is one of its own, even if the value is bad. The refusal
    // text tells the two cases apart: empty means accepted.
    if (m_encoderSwitches.take(arg, &refusal)) {
        if (refusal.isEmpty())
            return Next::Continue;
        PrintErr(refusal);
        return Next::UsageError;
    }
    // A null value means the argument is a different switch, an empty one that nothing follows the
    // "=". Testing isNull therefore lets "-PROGRESS=" reach the check below and be refused.
    if (const QString v = SwitchValue(arg, L("-PROGRESS=")); !v.isNull()) {
        if (v.compare(L("JSON"), Qt::CaseInsensitive) != 0 &&
            v.compare(L("TEXT"), Qt::CaseInsensitive) != 0) {
            PrintErr(QStringLiteral("kelvarn-cli: %1: allowed: JSON, TEXT").arg(arg));
            return Next::UsageError;
        }
        m_jsonProgress = v.compare(L("JSON"), Qt::CaseInsensitive) == 0;
        return Next::Continue;
    }
    if (const QString v = SwitchValue(arg, L("-PRUNE=")); !v.isNull()) {
        if (v.compare(L("LIST"), Qt::CaseInsensitive) == 0)
            m_prune = Prune::List;
        else if (v.compare(L("DELETE"), Qt::CaseInsensitive) == 0)
            m_prune = Prune::Delete;
        else {
            PrintErr(QStringLiteral("kelvarn-cli: -PRUNE takes LIST or DELETE: ") + arg);
            return Next::UsageError;
        }
        return Next::Continue;
    }
    // "-JOBS=4" sets the limit to 4. "-JOBS=0" fails the range test, and "-JOBS=", "-JOBS=x" and
    // "-JOBS=2.5" fail the conversion.
    if (const QString v = SwitchValue(arg, L("-JOBS=")); !v.isNull()) {
        bool ok = false;
        const int jobs = v.toInt(&ok);
        if (!ok || jobs < 1) {
            PrintErr(QStringLiteral("kelvarn-cli: -JOBS needs a whole number of at least 1: ") +
                     arg);
            return Next::UsageError;
        }
        m_jobLimit = jobs;
        return Next::Continue;
    }
    // Pairs each switch with the member that takes its file name. A further switch of this kind
    // needs only a row here, plus its action in exec.
    const struct
    {
        L name;
        QString *target;
    } fileSwitches[] = {{L("-SAVEBAT="), &m_saveBat},
                        {L("-SAVEJOBS="), &m_saveJobs},
                        {L("-CUEDUMP="), &m_cueDump},
                        {L("-INFO="), &m_info},
                        {L("-ERRORLOG="), &m_errorLog}};
    for (const auto &s : fileSwitches) {
        const QString v = SwitchValue(arg, s.name);
        if (v.isNull())
            continue;
        // An empty name has to stop here: exec takes an empty member to mean that the switch was
        // not given, so the request would be dropped silently.
        if (v.isEmpty()) {
            PrintErr(QStringLiteral("kelvarn-cli: a file name is missing: ") + arg);
            return Next::UsageError;
        }
        *s.target = absolutePath(v);
        return Next::Continue;
    }
    *handled = false;
    return Next::Continue;
}

// Follows the same *handled contract as handleCliSwitch. Both figures are converted from their
// text form as they are read and kept as optionals, so "not given" stays distinct from a value of
// 0. Each switch is accepted on its own, without a check that the other is present.
CliApp::Next CliApp::handleAlbumFigures(const QString &arg, bool *handled)
{
    using L = QLatin1StringView;
    *handled = true;
    if (const QString v = SwitchValue(arg, L("-RGALBUMGAIN=")); !v.isNull()) {
        m_albumLufs = LoudnessFromGainText(v);
        // Tests whether the optional holds a value, not the number itself, so a loudness of 0
        // would pass.
        if (!m_albumLufs) {
            PrintErr(
                QStringLiteral("kelvarn-cli: %1: a gain in dB is needed, e.g. -7.52").arg(arg));
            return Next::UsageError;
        }
        return Next::Continue;
    }
    if (const QString v = SwitchValue(arg, L("-RGALBUMPEAK=")); !v.isNull()) {
        m_albumPeakDbfs = PeakDbfsFromText(v);
        if (!m_albumPeakDbfs) {
            PrintErr(QStringLiteral("kelvarn-cli: %1: a peak of 0 or more is needed, e.g. 0.988553")
                         .arg(arg));
            return Next::UsageError;
        }
        return Next::Continue;
    }
    *handled = false;
    return Next::Continue;
}

// The first taker wins: switches, then an existing folder, then an existing CUE sheet, then the
// parser shared through TRunParamsHost. Whatever nobody takes is reported at the end.
CliApp::Next CliApp::handleArgument(const QString &raw)
{
    const QString arg = TrimBlanks(raw);
    if (arg.isEmpty())
        return Next::Continue;
    bool handled = false;
    // Each later group is asked only while handled is still false, so a refusal by one group is
    // not offered to the next.
    Next next = handleCliSwitch(arg, &handled);
    if (!handled)
        next = handleSheetSwitch(arg, &handled);
    if (!handled)
        next = handleAlbumFigures(arg, &handled);
    if (handled)
        return next;

    if (DirExists(arg)) {
        // Recorded before the prune check, because runPrune works from the folders given even
        // though their files are not listed.
        m_folders << absolutePath(arg);
        if (m_prune != Prune::None)
            return Next::Continue; // nothing of it is converted
        // Uses the choices in force at this moment. A switch that changes SplitImages, the pregap,
        // the hidden track or the encoding therefore affects folders named after it, not those
        // already added.
        const SheetReadChoices choices{m_main.CuePregap, m_main.CueHiddenTrack, m_cue.Encoding};
        const int added = m_main.SplitImages
                              ? AddFolderWithAlbums(m_files, absolutePath(arg), choices)
                              : m_files.addFolder(absolutePath(arg));
        // An empty folder is only a warning, so the other inputs are still converted.
        if (added == 0)
            PrintErr(QStringLiteral("kelvarn-cli: warning: no files to convert in ") + arg);
        return Next::Continue;
    }
    // A .cue name that does not exist fails this test and falls through to the parser and the
    // messages below.
    if (ExtractFileExt(arg).compare(QLatin1StringView(".cue"), Qt::CaseInsensitive) == 0 &&
        FileExists(arg)) {
        openCueSheet(absolutePath(arg));
        return Next::Continue;
    }
    // The system hands the arguments over one by one: a quote in one belongs to a name.
    if (ParseRunParams({arg}, m_params, *this, ArgumentQuotes::Keep).isEmpty())
        return Next::Continue;
    // A leftover that looks like a switch stops the program, since running without a choice the
    // user meant could give wrong output. A missing file or folder only draws the warning below
    // and the rest goes on.
    if (arg.startsWith(QLatin1Char('-'))) {
        PrintErr(QStringLiteral("kelvarn-cli: unknown switch: ") + arg);
        return Next::UsageError;
    }
    PrintErr(QStringLiteral("kelvarn-cli: warning: no such file or folder: ") + arg);
    return Next::Continue;
}

// The tool paths are passed on at each call because a switch between two sheets may have changed
// m_params. The same m_cue and m_cueModel serve every sheet, while m_sheets keeps all the paths in
// order.
void CliApp::openCueSheet(const QString &path)
{
    m_cue.setFfmpegPath(GetFFmpegPath(m_params));
    m_cue.setMediaInfoLibrary(m_params.MediaInfoDll);
    m_cueModel.openCue(m_cue, path, m_appDir);
    m_isCue = true;
    m_sheets << path;
    // A sheet without tracks still counts: m_isCue is set and the path is in m_sheets by now, so
    // the run stays a CUE run.
    if (m_cue.DiscInfo.TrackCount == 0)
        PrintErr(QStringLiteral("kelvarn-cli: warning: no tracks in ") + path);
}

// Called back by ParseRunParams for a file it finds. A type the list refuses gives a warning and
// does not change the result of the argument.
void CliApp::addFile(const QString &path)
{
    if (!m_files.AddToList(path))
        PrintErr(QStringLiteral("kelvarn-cli: warning: not a file type to convert: ") + path);
}

void CliApp::loadFileList(const QString &path)
{
    LoadFileList(path, m_files);
}

// Replaces the settings at the point where the switch stands, so of several profile switches the
// later one is applied on top. The "Auto" text is already in the chosen language because startUp
// has run.
void CliApp::loadDefaultProfile()
{
    SetDefaultParams(m_settings, m_strings.Main.Auto);
}

void CliApp::loadProfile(const QString &path)
{
    LoadProfile(path, m_settings, m_strings.Main.Auto);
}
