#pragma once

#include <QString>
#include <QVector>

// The string table: every translatable text, grouped per window. Each field name is the key
// in the language file; texts keep backslash-n, backslash-t and "%s" as typed (ExpandMessage
// turns them into line breaks, tabs and arguments where a message is shown).

struct TMainModuleStrings
{
    QString Auto;
    QString UAuto; // "AUTO"; never read from a language file
    QString actShowCmdLine;
    QString cbProfile_TheLastSessionSettings;
    QString cbProfile_DefaultSettings;
    QString cpProfile;
    QString mnuView;
    QString dlgSaveProfile_Filter;
    QString dlgOpenProfile_Filter;
    QString dlgSaveFileList_Filter;
    QString dlgOpenFileList_Filter;
    QString dlgSaveBAT_Filter;
    QString dlgOpen_Filter1;
    QString Custom;
    QString mnuFile;
    QString mnuFileList;
    QString mnuEncoder;
    QString mnuHelp;
    QString mnuLinks;
    QString lvColumn_No;
    QString lvColumn_File;
    QString lvColumn_Directory;
    QString lvColumn_Size;
    QString lvColumn_Status;
    QString actConvert;
    QString actExit;
    QString actLoadProfile;
    QString actSaveProfile;
    QString actAddFiles;
    QString actAddFolder;
    QString actRemoveChecked;
    QString actMinimizeToTray;
    QString actShowMainWindow;
    QString actLoadFileList;
    QString actSaveFileList;
    QString actCheckAll;
    QString actInvertSelection;
    QString actGoToHomePage;
    QString actAbout;
    QString actShowOptions;
    QString actBrowseOutDir;
    QString actExploreOutDir;
    QString actSaveBAT;
    QString actSetDefaultEncoderSettings;
    QString actShowHideFormErrors;
    QString actShowHideFileInfo;
    QString actShowProgressWindow;
    QString lblIfOutputExists;
    QString lblAfterConversion;
    QString gbOutputDir;
    QString rbOutDirIsInDir;
    QString cbAfterConversion_DoNothing;
    QString cbAfterConversion_CloseApplication;
    QString cbAfterConversion_CloseWindows;
    QString cbOutputExists_Rename;
    QString cbOutputExists_Overwrite;
    QString cbOutputExists_Skip;
    QString cpOutput;
    QString cpVideo;
    QString cpAudio;
    QString cpAdditional;
    QString lblOutputFormat;
    QString lblAudioBitrate;
    QString lblAudioSampling;
    QString lblAudioChannels;
    QString btnAdd;
    QString btnRemove;
    QString btnConvert;
    QString btnOptions;
    QString btnHomePage;
    QString btnAbout;
    QString btnFileInfo;
    QString lblAudioVolume;
    QString gbFFmpegParams;
    QString actExploreDirectory;
    QString Error;
    QString Errors;
    QString Abort;
    QString Aborted;
    QString Close;
    QString CantCreateDirectory;
    QString CueAudioFileNotFound;
    QString CueAudioFileCandidates; // the files that could have been meant, after the above
    QString Converting;
    QString Done;
    QString OK_Renamed;
    QString Skipped;
    QString OK_Overwritten;
    QString PleaseWait;
    QString Ready;
    QString AudioBitrateMustBeInteger;
    QString AudioSamplingMustBeInteger;
    QString CommandLineInfo;
    QString FFmpegNotExists;
    QString SettingsNotSaved; // the settings files that could not be written at shutdown
    QString gbAudioTrackNo;
    QString FirstAudioTrack;
    QString AudioLanguageUndefined;
    QString AudioLanguage;
    QString AudioChannels;
    QString Play;
    QString StartFrom_Percent;
    QString gbTimeRange;
    QString lblTimeH;
    QString lblTimeM;
    QString lblTimeS;
    QString chTimeStart;
    QString chTimeEnd;
    QString lblTimeMs;
    QString tsFiles;
    QString tsCue;
    QString actOpenCue;
    QString btnOpenCue;
    QString lblBitrateMode;
    QString lblLamePreset;
    QString actConvertCue;
    QString actEditCueTrack;
    QString btnAddFolder;
    QString lblCueFile;
    QString edCueDiscInfo_AudioFile;
    QString edCueDiscInfo_Performer;
    QString edCueDiscInfo_Title;
    QString edCueDiscInfo_Songwriter;
    QString edCueDiscInfo_Genre;
    QString edCueDiscInfo_Date;
    QString edCueDiscInfo_DiscID;
    QString edCueDiscInfo_Comment;
    QString lblCueDiscInfo_Tracks;
    QString lblCueDiscInfo_Duration;
    QString lvCueColumn_No;
    QString lvCueColumn_Title;
    QString lvCueColumn_Performer;
    QString lvCueColumn_Start;
    QString lvCueColumn_End;
    QString lvCueColumn_Duration;
    QString lvCueColumn_AudioFile;
    QString lvCueColumn_Status;   // the CUE list's status column
    QString CueTrackAudioMissing; // its text for a track whose audio file does not exist
    QString chCueSaveM3u;
    QString chCuePregapAppend;   // the audio between INDEX 00 and 01 ends the previous track
    QString chCueHiddenTrack;    // the audio before track 1 becomes track 0
    QString CueHiddenTrackTitle; // that track's title
    QString lblCueFileMask;
    QString btnCueFileNamesPreview;
    QString winFileNames;
    QString gbCueDiscInfo;
    QString dlgOpenCue_Filter;
    QString popTiShowHide;    // the tray menu's first entry
    QString dlgSaveSH_Filter; // the shell-script dialect of the script export
    QString FFplayNotExists;  // the preview's player is missing
    QString lblCueEncoding;   // the CUE page's choice of the sheet's text encoding
    // The output formats' own settings on the encoder panel: captions and hints.
    QString lblCompressionLevel;
    QString lblQuality;
    QString hintCompressionLevel;
    QString hintOpusBitrate;
    QString hintAacBitrate;
    QString hintQuality;
    // ReplayGain on the additional panel.
    QString gbReplayGain;
    QString chReplayGainTrack;
    QString chReplayGainAlbum;
    QString hintReplayGainTrack;
    QString hintReplayGainAlbum;
    QString actSaveJobs;          // the job list for GNU parallel, beside the script export
    QString dlgSaveJobs_Filter;   // its save dialog's filter
    QString btnInfoAudioBitrates; // the button that opens the table of bitrates
    QString PreviewFailed;        // a preview that could not play, with FFplay's reason
    QString OpenFailed;           // a link or folder nothing could open
    QString lnkAllProducts;       // the last entry of the Links menu
    // The tag choices on the additional panel: every tag copied, the cover's largest size.
    QString chTagAll;
    QString hintTagAll;
    QString lblCoverMaxSize;
    QString hintCoverMaxSize;
    QString ExtractAudioStream; // never set, always empty
    // A library run: the folder tree, album rows and the summary at its end.
    QString AlbumOfTracks;
    QString chKeepFolders;
    QString hintKeepFolders;
    QString chSplitImages;
    QString hintSplitImages;
    QString OutsideOutputDir;
    QString CueSheetUnreadable;
    QString RunSummary;
    // Why a job that FFmpeg ended is no success (the error log's last lines).
    QString SourceDamaged;     // the line FFmpeg said it in
    QString SourceEndsEarly;   // the decoded length, the length the source gives
    QString SourceMd5Mismatch; // the decoded audio against its STREAMINFO checksum
    QString SourceEmpty;
    QString OutputNotWritten; // the system's reason
    QString chVerifySource;   // the additional panel's check box
    QString hintVerifySource;
    // ReplayGain's peak: the largest sample or the true peak.
    QString lblReplayGainPeak;
    QString cbReplayGainPeak_Sample;
    QString cbReplayGainPeak_True;
    QString hintReplayGainPeak;
    // What album gain is of: the sheet or the folder's album, or each disc.
    QString lblReplayGainDisc;
    QString cbReplayGainDisc_Album;
    QString cbReplayGainDisc_Disc;
    QString hintReplayGainDisc;
    QString cbOutputExists_Update;
    QString UpToDate;
    QString TagsUpdated;
    QString NotOwnOutput;
    QString RunSummaryUpdate;
    QString actRemoveOrphans;
    QString OrphansNeedFolders;
    QString OrphansNone;
    QString OrphansAsk;
    QString OrphansNotDeleted;
    QString edCopyExtras;
    QString hintCopyExtras;
};

struct TErrorsModuleStrings
{
    QString Caption;
    QString actClose;
    QString actSaveLog;
    QString actClearLog;
    QString dlgSaveLogFilter;
};

struct TFileInfoModuleStrings
{
    QString Caption;
    QString lblDataStreams;
    QString ColumnTitle_Stream;
    QString ColumnTitle_Details;
    QString gbGeneralInfo;
    QString lblFileSize;
    QString lblDuration;
    QString lblFileName;
    QString lblDirectory;
    QString lblOverallBitrate;
    QString lblFormat;
    QString lblNumberOfDataStreams;
    QString lblNumberOfAudioStreams;
    QString lblEncodedApplication;
    QString gbAudioStream;
    QString lblAudioCodec;
    QString lblAudioProfile;
    QString lblAudioBitrate;
    QString lblChannels;
    QString lblSamplingRate;
    QString lblBitsPerSample;
    QString lblAudioFrames;
    QString lblAudioLanguage;
    QString lblAudioStreamSize;
    QString lblAudioEncodedLibrary;
    QString lblAudioStreamIndex;
    QString actClose;
    QString actSave;
    QString dlgSaveFilter;
    QString Report_Info;
    QString Report_File;
    QString Report_GeneralInfo;
    QString Report_FirstAudioStream;
    QString Report_AudioStream;
    QString Report_DataStreams;
    QString Report_DataStream;
};

struct TOptionsModuleStrings
{
    QString Caption;
    QString gbShortcuts;
    QString chShortcutDesktop;
    QString chShortcutStartMenu;
    QString gbLanguage;
    QString lblVisualStyle;
    QString chGridLines;
    QString lblJobs; // FFmpeg jobs side by side
};

struct TAboutModuleStrings
{
    QString Caption;
    QString Donation;
    QString lblVersion;
};

struct TProgressModuleStrings
{
    QString Caption;
    QString lblEncoderOutput;
    QString lblStatus;
    QString lblInputFile;
    QString lblOutputFile;
    QString lblProgress;
    QString btnAbort;
    QString chHideEncoderOutput;
    QString ConvertingFile;
    QString Conversion_Pass;
    QString Conversion_Speed;
    QString Conversion_FramesPerSecond;
    QString Conversion_Frame;
    QString Conversion_Complete;
    QString chCloseAfterConversion;
    QString lblTime;
    QString lblSize;
    QString lblBitrate;
    QString lblOverall; // jobs side by side: the share of the whole run's playing time
};

struct TCueTracksModuleStrings
{
    QString Caption;
    QString edTrackNo;
    QString edTitle;
    QString edPerformer;
    QString edAudioFile;
    QString edStartPos;
    QString edDuration;
    QString btnSave;
    QString actPrev;
    QString actNext;
    QString btnCancel; // drops the unsaved edits and closes
};

class TAppStrings
{
public:
    // One translatable text: its language-file section and key, its English default and
    // where it lives in the table. SetEN, LoadFromFile and the language switch share this list.
    struct StringField
    {
        QString section;
        QString key;
        QString english;
        QString &(*ref)(TAppStrings &strings);

        QString &of(TAppStrings &strings) const { return ref(strings); }
        const QString &of(const TAppStrings &strings) const
        {
            return ref(const_cast<TAppStrings &>(strings));
        }
    };

    TAppStrings();

    // Every field that a language file can set, in file order (UAuto and ExtractAudioStream
    // are not part of the file format and not listed).
    static const QVector<StringField> &fields();

    void SetEN();
    // Overlays one language file on the current texts; false (and no change) when the file
    // does not exist or cannot be read.
    bool LoadFromFile(const QString &fileName);

    TMainModuleStrings Main;
    TErrorsModuleStrings Errors;
    TFileInfoModuleStrings FileInfo;
    TOptionsModuleStrings Options;
    TProgressModuleStrings Progress;
    TAboutModuleStrings About;
    TCueTracksModuleStrings CueTracks;
    QString LanguageName;
};

// "Error (<code>)": the status of a run of FFmpeg that ended with `exitCode` and named no
// reason of its own (StatusTranslation recognises it across a change of language).
QString ErrorWithCode(const TMainModuleStrings &m, quint32 exitCode);
