/*
 * Holds the program's texts by one table, in which each row ties a section and key of a language
 * file to an English default and to the member that stores the text. Constructing a TAppStrings
 * fills it with English through SetEN; LoadFromFile then lays a language file over whatever the
 * object holds, so keys the file lacks keep their former text. Both walk the same table, so a
 * field with a row gets its default and its translation without further code. ErrorWithCode builds
 * a short message from the loaded texts.
 */
#include "lang/AppStrings.h"

#include "common/IniFile.h"
#include "common/Product.h"
#include "common/QX_FileSystem.h"

namespace {

// Every text field is a QString, so the record sizes tell whether a field was added to a
// record without a row in the table below (UAuto and ExtractAudioStream are the extra two).
static_assert(sizeof(TMainModuleStrings) == (206 + 2) * sizeof(QString));
// Counting in units of sizeof(QString) keeps the check independent of how large a QString is on
// the platform. From here down no record has a field outside the table, so each number is also the
// number of rows in its section: 5 ERRORS_ rows, 36 FILEINFO_ rows, and so on. The numbers are
// literals and are not computed from the table, so a new field means changing three places
// together: the record, its row and its number here.
static_assert(sizeof(TErrorsModuleStrings) == 5 * sizeof(QString));
static_assert(sizeof(TFileInfoModuleStrings) == 36 * sizeof(QString));
static_assert(sizeof(TOptionsModuleStrings) == 8 * sizeof(QString));
static_assert(sizeof(TAboutModuleStrings) == 3 * sizeof(QString));
static_assert(sizeof(TProgressModuleStrings) == 19 * sizeof(QString));
// The record is compared as a whole, so adding one field while dropping another leaves the size as
// it was and the build goes on; after such a swap, compare the rows by hand. A row naming a
// dropped field fails to compile by itself.
static_assert(sizeof(TCueTracksModuleStrings) == 11 * sizeof(QString));

// Turns a pair of member pointers into an ordinary function. Because the two pointers are template
// arguments and not call arguments, every field gets its own instantiation, and all of them share
// the signature QString &(TAppStrings &). That lets rows for fields of seven different record
// types sit in one table, which could not hold the differently typed member pointers themselves.
template <auto Group, auto Field> QString &fieldRef(TAppStrings &strings)
{
    // Selects the record first, then the field in it: with &TAppStrings::Main and
    // &TMainModuleStrings::Done this is strings.Main.Done. The result refers into the object
    // passed in, so it can be assigned through and lives no longer than that object.
    return (strings.*Group).*Field;
}

// The one default that is put together at run time, since the domain comes from Product. It runs
// once, while the table is being built, and the finished text is kept in its row.
QString FFmpegNotExistsText()
{
    // The doubled backslashes put a backslash and the letter n into the text, not a line break,
    // which lets the same form be written on a single line of a language file. Both the \n marks
    // and the two %s are still in the result; nothing in these functions replaces them.
    return QStringLiteral(
               "Could not find FFmpeg encoder!\\n\\nRemember to extract ALL files from the "
               "original ZIP archive (%s). Especially tools directory and all EXE and "
               "DLL files.\\n\\nYou can download the latest version of %s from ") +
           Product::HomePageDomain + QLatin1Char('.');
}

} // namespace

// Builds one row. The key is the member's own name made into a string, so renaming a field also
// renames the key looked up in language files, and a file that still has the old key no longer
// reaches it. MAIN_(Done, "Done") gives section "MAIN", key "Done", the English text and a
// function returning Main.Done. QString(text) accepts a literal as well as a ready QString, which
// the FFmpeg message needs. A group paired with the wrong record type does not compile.
#define KELVARN_FIELD(section, group, type, key, text)                                             \
    TAppStrings::StringField                                                                       \
    {                                                                                              \
        QStringLiteral(section), QStringLiteral(#key), QString(text),                              \
            &fieldRef<&TAppStrings::group, &type::key>                                             \
    }
// The section is written "MAIN" in capitals although the member is Main. These wrappers hand the
// key on as an ordinary argument, so it is macro-expanded before it becomes a string: a macro from
// some header with the same name as a field would change both the key and the member looked up.
#define MAIN_(key, text) KELVARN_FIELD("MAIN", Main, TMainModuleStrings, key, text)
#define ERRORS_(key, text) KELVARN_FIELD("Errors", Errors, TErrorsModuleStrings, key, text)
// The section keeps equal keys apart: lblAudioBitrate has a row here and one under MAIN, and
// Caption has a row in every section but MAIN. Each is stored and translated separately, so
// changing one leaves the others alone.
#define FILEINFO_(key, text) KELVARN_FIELD("FileInfo", FileInfo, TFileInfoModuleStrings, key, text)
#define OPTIONS_(key, text) KELVARN_FIELD("Options", Options, TOptionsModuleStrings, key, text)
#define ABOUT_(key, text) KELVARN_FIELD("About", About, TAboutModuleStrings, key, text)
#define PROGRESS_(key, text) KELVARN_FIELD("Progress", Progress, TProgressModuleStrings, key, text)
// The section is the singular "CueTrack" while the member is CueTracks. The string is what
// language files are matched against, so bringing the two names into line here would cut off the
// files that use the present section.
#define CUETRACK_(key, text)                                                                       \
    KELVARN_FIELD("CueTrack", CueTracks, TCueTracksModuleStrings, key, text)

// Gives the table shared by all TAppStrings objects. Being a local static, it is built on the
// first call, so even a TAppStrings constructed during static initialisation in another source
// file finds it complete, and the language guarantees that two threads arriving together build it
// once. Callers get a const reference and must not expect a copy of their own.
const QVector<TAppStrings::StringField> &TAppStrings::fields()
{
    // A row holds no text of any particular object, only the English default and the way to the
    // field, so one table serves every instance. The order of rows does not affect the result as
    // long as each field has a single row; it follows the sections for the reader. Adjacent
    // literals in a row are joined by the compiler, so the space between two words has to stand
    // inside one of the quoted pieces.
    static const QVector<StringField> table = {
        // [MAIN]
        MAIN_(Auto, "Auto"),
        MAIN_(actShowCmdLine, "Show / hide FFmpeg command-line parameters..."),
        MAIN_(cbProfile_TheLastSessionSettings, "The last session settings"),
        MAIN_(cbProfile_DefaultSettings, "Encoder default settings"),
        MAIN_(cpProfile, "Profile"),
        MAIN_(mnuView, "View"),
        MAIN_(dlgSaveProfile_Filter, "Ini files (*.INI)"),
        MAIN_(dlgOpenProfile_Filter, "Ini files (*.INI)"),
        MAIN_(dlgSaveFileList_Filter, "File list (*.LST)"),
        MAIN_(dlgOpenFileList_Filter, "File list (*.LST)"),
        MAIN_(dlgSaveBAT_Filter, "Batch files (*.BAT)"),
        MAIN_(dlgOpen_Filter1, "FLAC audio files"),
        MAIN_(Custom, "Custom"),
        MAIN_(mnuFile, "File"),
        MAIN_(mnuFileList, "File list"),
        MAIN_(mnuEncoder, "Encoder"),
        MAIN_(mnuHelp, "Help"),
        MAIN_(mnuLinks, "Links"),
        MAIN_(lvColumn_No, "No"),
        MAIN_(lvColumn_File, "Video file"),
        MAIN_(lvColumn_Directory, "Directory"),
        MAIN_(lvColumn_Size, "Size"),
        MAIN_(lvColumn_Status, "Status"),
        MAIN_(actConvert, "Convert checked files..."),
        MAIN_(actExit, "Exit"),
        MAIN_(actLoadProfile, "Load encoder settings..."),
        MAIN_(actSaveProfile, "Save encoder settings..."),
        MAIN_(actAddFiles, "Add files to list..."),
        MAIN_(actAddFolder, "Add folder..."),
        MAIN_(actRemoveChecked, "Remove checked files from list"),
        MAIN_(actMinimizeToTray, "Minimize to system tray"),
        MAIN_(actShowMainWindow, "Show main window"),
        MAIN_(actLoadFileList, "Load file list..."),
        MAIN_(actSaveFileList, "Save file list..."),
        MAIN_(actCheckAll, "Check all"),
        MAIN_(actInvertSelection, "Invert selection"),
        MAIN_(actGoToHomePage, "Home page"),
        MAIN_(actAbout, "About..."),
        MAIN_(actShowOptions, "Options..."),
        MAIN_(actBrowseOutDir, "Browse..."),
        MAIN_(actExploreOutDir, "Explore..."),
        MAIN_(actSaveBAT, "Save BAT file..."),
        MAIN_(actSetDefaultEncoderSettings, "Default encoder settings"),
        MAIN_(actShowHideFormErrors, "Show / hide error log"),
        MAIN_(actShowHideFileInfo, "Show / hide video file properties"),
        MAIN_(actShowProgressWindow, "Show progress window"),
        MAIN_(lblIfOutputExists, "If output file exists:"),
        MAIN_(lblAfterConversion, "After conversion:"),
        MAIN_(gbOutputDir, "Output directory"),
        MAIN_(rbOutDirIsInDir, "Output directory = Input directory"),
        MAIN_(cbAfterConversion_DoNothing, "Do nothing"),
        MAIN_(cbAfterConversion_CloseApplication, "Close application"),
        MAIN_(cbAfterConversion_CloseWindows, "Close Windows"),
        MAIN_(cbOutputExists_Rename, "Rename file"),
        MAIN_(cbOutputExists_Overwrite, "Overwrite it"),
        MAIN_(cbOutputExists_Skip, "Skip file"),
        MAIN_(cpOutput, "Output"),
        MAIN_(cpVideo, "Video settings"),
        MAIN_(cpAudio, "Audio settings"),
        MAIN_(cpAdditional, "Additional settings"),
        MAIN_(lblOutputFormat, "Output format:"),
        MAIN_(lblAudioBitrate, "Bitrate:"),
        MAIN_(lblAudioSampling, "Sampling freq.:"),
        MAIN_(lblAudioChannels, "Channels:"),
        MAIN_(btnAdd, "Add files"),
        MAIN_(btnRemove, "Remove"),
        MAIN_(btnConvert, "CONVERT"),
        MAIN_(btnOptions, "Options"),
        MAIN_(btnHomePage, "Home page"),
        MAIN_(btnAbout, "About"),
        MAIN_(btnFileInfo, "File info"),
        MAIN_(lblAudioVolume, "Volume:"),
        MAIN_(gbFFmpegParams, "Additional FFmpeg command-line parameters:"),
        MAIN_(actExploreDirectory, "Open directory \"%s\""),
        MAIN_(Error, "Error"),
        MAIN_(Errors, "Errors"),
        MAIN_(Abort, "Abort"),
        MAIN_(Aborted, "Aborted"),
        MAIN_(Close, "Close"),
        MAIN_(CantCreateDirectory, "Couldn't create directory \"%s\" !"),
        MAIN_(CueAudioFileNotFound, "The audio file of the CUE sheet was not found: \"%s\""),
        MAIN_(CueAudioFileCandidates, "Files that could be meant: \"%s\""),
        MAIN_(Converting, "Converting"),
        MAIN_(Done, "Done"),
        MAIN_(OK_Renamed, "OK - Renamed"),
        MAIN_(Skipped, "Skipped"),
        MAIN_(OK_Overwritten, "OK - Overwritten"),
        MAIN_(PleaseWait, "Please wait..."),
        MAIN_(Ready, "Ready"),
        MAIN_(AudioBitrateMustBeInteger, "Audio bitrate: %s\\nBitrate must be an integer value!"),
        MAIN_(AudioSamplingMustBeInteger,
              "Audio sampling frequency: %s\\nFrequency must be an integer value!"),
        MAIN_(CommandLineInfo, "FFmpeg command-line parameters"),
        MAIN_(FFmpegNotExists, FFmpegNotExistsText()),
        MAIN_(SettingsNotSaved,
              "Could not save the settings to:\\n%s\\n\\nThe changes of this session "
              "are lost."),
        MAIN_(gbAudioTrackNo, "Audio track to convert"),
        MAIN_(FirstAudioTrack, "(first audio track)"),
        MAIN_(AudioLanguageUndefined, "(undefined)"),
        MAIN_(AudioLanguage, "Language:"),
        MAIN_(AudioChannels, "Channels:"),
        MAIN_(Play, "Play"),
        MAIN_(StartFrom_Percent, "Start from %s"),
        MAIN_(gbTimeRange, "Range"),
        MAIN_(lblTimeH, "Hours:"),
        MAIN_(lblTimeM, "Min.:"),
        MAIN_(lblTimeS, "Sec.:"),
        MAIN_(chTimeStart, "Start time offset:"),
        MAIN_(chTimeEnd, "End time offset:"),
        MAIN_(lblTimeMs, "Millisec.:"),
        MAIN_(tsFiles, "Files"),
        MAIN_(tsCue, "CUE Sheet"),
        MAIN_(actOpenCue, "Open CUE sheet..."),
        MAIN_(btnOpenCue, "CUE Sheet"),
        MAIN_(lblBitrateMode, "Bitrate mode:"),
        MAIN_(lblLamePreset, "LAME preset:"),
        MAIN_(actConvertCue, "Convert selected tracks..."),
        MAIN_(actEditCueTrack, "Edit selected CUE sheet track..."),
        MAIN_(btnAddFolder, "Add folder"),
        MAIN_(lblCueFile, "CUE file:"),
        MAIN_(edCueDiscInfo_AudioFile, "Audio file:"),
        MAIN_(edCueDiscInfo_Performer, "Performer:"),
        MAIN_(edCueDiscInfo_Title, "Title"),
        MAIN_(edCueDiscInfo_Songwriter, "Songwriter:"),
        MAIN_(edCueDiscInfo_Genre, "Genre:"),
        MAIN_(edCueDiscInfo_Date, "Date:"),
        MAIN_(edCueDiscInfo_DiscID, "Disc ID:"),
        MAIN_(edCueDiscInfo_Comment, "Comment:"),
        MAIN_(lblCueDiscInfo_Tracks, "Tracks:"),
        MAIN_(lblCueDiscInfo_Duration, "Duration:"),
        MAIN_(lvCueColumn_No, "No"),
        MAIN_(lvCueColumn_Title, "Title"),
        MAIN_(lvCueColumn_Performer, "Performer"),
        MAIN_(lvCueColumn_Start, "Start"),
        MAIN_(lvCueColumn_End, "End"),
        MAIN_(lvCueColumn_Duration, "Duration"),
        MAIN_(lvCueColumn_AudioFile, "Audio file"),
        MAIN_(lvCueColumn_Status, "Status"),
        MAIN_(CueTrackAudioMissing, "Audio file missing"),
        MAIN_(chCueSaveM3u, "Save M3U list"),
        MAIN_(chCuePregapAppend, "Keep pregaps (end of previous track)"),
        MAIN_(chCueHiddenTrack, "Hidden first track"),
        MAIN_(CueHiddenTrackTitle, "Hidden track"),
        MAIN_(lblCueFileMask, "File mask:"),
        MAIN_(btnCueFileNamesPreview, "Preview..."),
        MAIN_(winFileNames, "File names"),
        MAIN_(gbCueDiscInfo, "Disc info"),
        MAIN_(dlgOpenCue_Filter, "CUE sheets"),
        MAIN_(popTiShowHide, "Show/hide main window"),
        MAIN_(dlgSaveSH_Filter, "Shell scripts (*.SH)"),
        MAIN_(FFplayNotExists, "Could not find the FFplay player for the preview!\\n\\nRemember to "
                               "extract ALL files from the original ZIP archive (%s), especially "
                               "the tools directory."),
        MAIN_(lblCueEncoding, "Encoding:"),
        MAIN_(lblCompressionLevel, "Compression level:"),
        MAIN_(lblQuality, "Quality:"),
        MAIN_(hintCompressionLevel, "0 is the fastest, 8 the smallest file; the sound and the bit "
                                    "depth stay as in the source"),
        MAIN_(hintOpusBitrate, "Average bitrate of the variable bitrate (32 to 512 kbit/s)"),
        MAIN_(hintAacBitrate, "Bitrate of FFmpeg's AAC encoder (64 to 320 kbit/s)"),
        MAIN_(hintQuality, "-1 gives the smallest file, 10 the best sound (6: about 192 kbit/s)"),
        MAIN_(gbReplayGain, "ReplayGain"),
        MAIN_(chReplayGainTrack, "Track gain"),
        MAIN_(chReplayGainAlbum, "Album gain"),
        MAIN_(hintReplayGainTrack, "Measures the loudness of every track (EBU R128) and writes its "
                                   "gain and peak into the tags"),
        MAIN_(hintReplayGainAlbum, "Also the gain of the whole album: the tracks of a CUE sheet, "
                                   "or the files of one folder that share an album tag"),
        MAIN_(actSaveJobs, "Save job list..."),
        MAIN_(dlgSaveJobs_Filter, "Job lists (*.TXT)"),
        MAIN_(chTagAll, "Copy all tags"),
        MAIN_(hintTagAll, "Every tag of the source goes into the output in its format's own "
                          "form; off, only title, artist, album, genre, date, track, comment "
                          "and the fuller frames"),
        MAIN_(lblCoverMaxSize, "Largest cover (pixels, 0: as it is):"),
        MAIN_(hintCoverMaxSize, "A front cover wider or taller than this is scaled down to fit, "
                                "as a JPEG"),
        MAIN_(AlbumOfTracks, "Album, %s tracks"),
        MAIN_(chKeepFolders, "Keep the folder tree"),
        MAIN_(
            hintKeepFolders,
            "A file found in an added folder goes into the same subfolder of the output directory"),
        MAIN_(chSplitImages, "Cut album images by their sheets"),
        MAIN_(hintSplitImages, "A CUE sheet found in an added folder, or a FLAC image holding one, "
                               "is converted track by track"),
        MAIN_(OutsideOutputDir, "The output would lie outside the output directory: \"%s\""),
        MAIN_(CueSheetUnreadable, "The CUE sheet could not be read or holds no tracks: \"%s\""),
        MAIN_(RunSummary, "Converted: %s, skipped: %s, failed: %s"),
        MAIN_(SourceDamaged, "The source is damaged: %s"),
        MAIN_(SourceEndsEarly, "The source ends early: %s of %s"),
        MAIN_(SourceMd5Mismatch,
              "The source is damaged: its decoded audio does not match its MD5 checksum"),
        MAIN_(SourceEmpty, "The source file is empty"),
        MAIN_(OutputNotWritten, "The output could not be written: %s"),
        MAIN_(chVerifySource, "Verify FLAC checksums"),
        MAIN_(hintVerifySource, "Compares the decoded audio with the MD5 checksum a FLAC file "
                                "carries; a file that does not match is not converted"),
        MAIN_(btnInfoAudioBitrates, "Info"),
        MAIN_(PreviewFailed, "The preview could not be played: %s"),
        MAIN_(OpenFailed, "Could not open \"%s\": no program on this computer opens it."),
        MAIN_(lnkAllProducts, "All Ternwick products"),
        MAIN_(lblReplayGainPeak, "Peak:"),
        MAIN_(cbReplayGainPeak_Sample, "Sample peak"),
        MAIN_(cbReplayGainPeak_True, "True peak"),
        MAIN_(hintReplayGainPeak, "The peak written beside the gain: the largest sample, as most "
                                  "players read it, or the true peak between the samples "
                                  "(measured 4 times oversampled, a little slower)"),
        MAIN_(lblReplayGainDisc, "Album:"),
        MAIN_(cbReplayGainDisc_Album, "Sheet or folder"),
        MAIN_(cbReplayGainDisc_Disc, "Each disc"),
        MAIN_(hintReplayGainDisc, "What the album gain is of: a CUE sheet or the files of one "
                                  "folder that share an album tag; or each disc of them, the "
                                  "files that share the disc number too"),
        MAIN_(cbOutputExists_Update, "Update changed files"),
        MAIN_(UpToDate, "Up to date"),
        MAIN_(TagsUpdated, "Tags updated"),
        MAIN_(NotOwnOutput,
              "Left alone: a file this program did not make is in the output's place"),
        MAIN_(RunSummaryUpdate, "Up to date: %s, tags updated: %s, extras copied: %s"),
        MAIN_(actRemoveOrphans, "Remove outputs whose source is gone..."),
        MAIN_(OrphansNeedFolders,
              "Add the source folders to the list and choose an output folder first."),
        MAIN_(OrphansNone, "Nothing to remove: every output in %s still has its source."),
        MAIN_(OrphansAsk, "These %s files in the output folder were made by this program from "
                          "sources that are gone. Delete them?"),
        MAIN_(OrphansNotDeleted, "These files could not be deleted:"),
        MAIN_(edCopyExtras, "Extra files: *.jpg;*.pdf"),
        MAIN_(hintCopyExtras, "With the folder tree kept, the files beside the sources that "
                              "match these patterns are copied beside the outputs"),
        // [Errors]
        ERRORS_(Caption, "Errors"),
        ERRORS_(actClose, "Close"),
        ERRORS_(actSaveLog, "Save log..."),
        ERRORS_(actClearLog, "Clear log"),
        ERRORS_(dlgSaveLogFilter, "Log file"),
        // [FileInfo]
        FILEINFO_(Caption, "Video file properties"),
        FILEINFO_(lblDataStreams, "Data streams:"),
        FILEINFO_(ColumnTitle_Stream, "Stream"),
        FILEINFO_(ColumnTitle_Details, "Details"),
        FILEINFO_(gbGeneralInfo, "General info"),
        FILEINFO_(lblFileSize, "File size:"),
        FILEINFO_(lblDuration, "Duration:"),
        FILEINFO_(lblFileName, "File name:"),
        FILEINFO_(lblDirectory, "Directory:"),
        FILEINFO_(lblOverallBitrate, "Overall bitrate:"),
        FILEINFO_(lblFormat, "Format:"),
        FILEINFO_(lblNumberOfDataStreams, "Number of all data streams:"),
        FILEINFO_(lblNumberOfAudioStreams, "Number of audio streams:"),
        FILEINFO_(lblEncodedApplication, "Encoded application:"),
        FILEINFO_(gbAudioStream, "Audio stream"),
        FILEINFO_(lblAudioCodec, "Audio codec:"),
        FILEINFO_(lblAudioProfile, "Profile:"),
        FILEINFO_(lblAudioBitrate, "Bitrate:"),
        FILEINFO_(lblChannels, "Channels:"),
        FILEINFO_(lblSamplingRate, "Sampling rate:"),
        FILEINFO_(lblBitsPerSample, "Bits per sample:"),
        FILEINFO_(lblAudioFrames, "Samples:"),
        FILEINFO_(lblAudioLanguage, "Language:"),
        FILEINFO_(lblAudioStreamSize, "Stream size:"),
        FILEINFO_(lblAudioEncodedLibrary, "Encoded library:"),
        FILEINFO_(lblAudioStreamIndex, "Stream index:"),
        FILEINFO_(actClose, "Close"),
        FILEINFO_(actSave, "Save..."),
        FILEINFO_(dlgSaveFilter, "Text files (*.TXT)"),
        FILEINFO_(Report_Info, "%s - Video file information report"),
        FILEINFO_(Report_File, "File:"),
        FILEINFO_(Report_GeneralInfo, "GENERAL INFO"),
        FILEINFO_(Report_FirstAudioStream, "FIRST AUDIO STREAM"),
        FILEINFO_(Report_AudioStream, "AUDIO STREAM"),
        FILEINFO_(Report_DataStreams, "DATA STREAMS:"),
        FILEINFO_(Report_DataStream, "DATA STREAM"),
        // [Options]
        OPTIONS_(Caption, "Options"),
        OPTIONS_(gbShortcuts, "Shortcuts"),
        OPTIONS_(chShortcutDesktop, "On the Desktop"),
        OPTIONS_(chShortcutStartMenu, "In the Start Menu"),
        OPTIONS_(gbLanguage, "Language"),
        OPTIONS_(lblVisualStyle, "Visual style:"),
        OPTIONS_(chGridLines, "Grid lines"),
        OPTIONS_(lblJobs, "Simultaneous conversions:"),
        // [About]
        ABOUT_(Caption, "About"),
        ABOUT_(Donation, "DONATION"),
        ABOUT_(lblVersion, "Version"),
        // [Progress]
        PROGRESS_(Caption, "Conversion"),
        PROGRESS_(lblEncoderOutput, "Encoder output:"),
        PROGRESS_(lblStatus, "Status:"),
        PROGRESS_(lblInputFile, "Input file:"),
        PROGRESS_(lblOutputFile, "Output file:"),
        PROGRESS_(lblProgress, "Progress:"),
        PROGRESS_(btnAbort, "Abort"),
        PROGRESS_(chHideEncoderOutput, "Don't show encoder output"),
        PROGRESS_(ConvertingFile, "Converting file:"),
        PROGRESS_(Conversion_Pass, "pass"),
        PROGRESS_(Conversion_Speed, "Speed:"),
        PROGRESS_(Conversion_FramesPerSecond, "frames/sec"),
        PROGRESS_(Conversion_Frame, "Frame:"),
        PROGRESS_(Conversion_Complete, "Complete:"),
        PROGRESS_(chCloseAfterConversion, "Close after conversion"),
        PROGRESS_(lblTime, "Time:"),
        PROGRESS_(lblSize, "Size:"),
        PROGRESS_(lblBitrate, "Bitrate:"),
        PROGRESS_(lblOverall, "Overall:"),
        // [CueTrack]
        CUETRACK_(Caption, "Edit CUE track"),
        CUETRACK_(edTrackNo, "Track No:"),
        CUETRACK_(edTitle, "Title:"),
        CUETRACK_(edPerformer, "Performer:"),
        CUETRACK_(edAudioFile, "Audio file:"),
        CUETRACK_(edStartPos, "Start pos.:"),
        CUETRACK_(edDuration, "Duration:"),
        CUETRACK_(btnSave, "Save"),
        CUETRACK_(actPrev, "Previous track"),
        CUETRACK_(actNext, "Next track"),
        CUETRACK_(btnCancel, "Cancel"),
    };
    return table;
}

#undef MAIN_
#undef ERRORS_
#undef FILEINFO_
#undef OPTIONS_
#undef ABOUT_
#undef PROGRESS_
#undef CUETRACK_
#undef KELVARN_FIELD

// Every object starts with a full set of English texts. LoadFromFile relies on this, as it uses
// the present text of a field as the fallback for a missing key.
TAppStrings::TAppStrings()
{
    SetEN();
}

// Can also be called later to return to English, since it overwrites every field of the table and
// the three values below. Call it before loading a second language into the same object: otherwise
// keys missing from the second file keep the first language's text and not the English one.
void TAppStrings::SetEN()
{
    // The accessor returns a reference into this object, so the assignment writes the member
    // itself. QString shares its data until one side is changed, so setting all the defaults
    // copies no characters and the table's own text stays untouched by later changes to the field.
    for (const StringField &field : fields())
        field.of(*this) = field.english;
    // This field has no row in the table, so a language file cannot change it: it reads "AUTO" in
    // every language, whereas Main.Auto is translated.
    Main.UAuto = QStringLiteral("AUTO");
    // Also without a row, and therefore empty both here and after any language file is loaded,
    // unless other code sets it.
    Main.ExtractAudioStream.clear();
    // Set here and not through the table because its key lies in the INFO section and it has a
    // different fallback when a file is loaded.
    LanguageName = QStringLiteral("English");
}

// Lays a language file over the present texts. Both failures return before anything is assigned,
// so on false the object keeps its texts and its LanguageName exactly as they were. True means
// that the file was loaded, not that it held a translation for every field, or for any.
bool TAppStrings::LoadFromFile(const QString &fileName)
{
    // A missing file and one that cannot be loaded give the same answer, so the caller cannot tell
    // them apart by the result.
    if (!FileExists(fileName))
        return false;
    IniFile ini;
    if (!ini.load(fileName))
        return false;
    // The fallback is an empty string, not the present name: a file without this key leaves
    // LanguageName empty, where keeping the old value would label the new texts "English" or with
    // the language loaded before.
    LanguageName =
        ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString());
    // Goes through the rows and not through the keys of the file, so keys without a row are simply
    // never asked for, and a file made for a larger or smaller set of texts can still be used.
    for (const StringField &field : fields()) {
        QString &text = field.of(*this);
        // The field is both the fallback and the target. If a file has only Done under [MAIN],
        // Main.Done takes the new text, while Main.Ready is read with "Ready" as its fallback and
        // assigned the same text again. The text is stored as it was read, so a translation has to
        // carry the same %s and \n marks as the English.
        text = ini.readString(field.section, field.key, text);
    }
    return true;
}

// Takes only the main record, so the word comes in whichever language is loaded there. With the
// English texts and exit code 1 the result is "Error (1)".
QString ErrorWithCode(const TMainModuleStrings &m, quint32 exitCode)
{
    // The code is printed as an unsigned decimal without digit grouping. A process that ended with
    // -1 therefore shows as 4294967295, and the Windows access violation code 0xC0000005 as
    // 3221225477, not as a negative number.
    return m.Error + QStringLiteral(" (") + QString::number(exitCode) + QLatin1Char(')');
}
