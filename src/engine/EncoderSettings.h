#pragma once

#include <QString>
#include <QStringList>

// Everything the encoder panel's controls hold, as a plain value. The panel reads and writes
// it, profiles load and save it, the argument builder and the conversion driver take it.
// Indices are list indices (-1: no entry selected); texts are what the boxes show.
struct EncoderSettings
{
    // Output panel
    bool OutDirIsInDir = true; // rbOutDirIsInDir selected (else rbOutDir)
    QString OutDir;            // edOutDir
    int OutputExists = 0;      // cbOutputExists: 0 rename, 1 overwrite, 2 skip, 3 update

    // Audio panel
    int OutputFormat = 0;  // cbOutputFormat: an index of OutputFormats() (0 MP3, 1 WAV)
    int BitrateMode = 0;   // cbBitrateMode: 0 CBR, 1 ABR, 2 VBR - LAME preset
    int Preset = 3;        // cbPresets: 0..10
    QString AudioBitrate;  // cbAudioBitrate text ("Auto" text of the string table, or a number)
    QString AudioSampling; // cbAudioSampling text
    int AudioChannelsIndex = 0; // cbAudioChannels: 0 Auto, 1 mono, 2 stereo
    QString AudioChannels;      // cbAudioChannels text ("Auto", "1 - Mono", "2 - Stereo")
    int Volume = 100;           // tbAudioVolume position, 0..300
    // The other formats' own settings (their spin boxes); each is kept whatever the format.
    int FlacLevel = 5;     // compression level 0..8
    int OpusBitrate = 160; // kbit/s 32..512, VBR
    int AacBitrate = 256;  // kbit/s 64..320
    int VorbisQuality = 6; // -1..10

    // Additional panel
    bool TimeStart = false;
    int TimeStartH = 0, TimeStartM = 0, TimeStartS = 0, TimeStartMs = 0;
    bool TimeEnd = false;
    int TimeEndH = 0, TimeEndM = 0, TimeEndS = 0, TimeEndMs = 0;
    int AfterConversion = 0; // cbAfterConversion: 0 nothing, 1 close, 2 power off
    // ReplayGain tags: 0 none, 1 track gain, 2 track and album gain (a key of the settings
    // file, like AfterConversion, not of profiles).
    int ReplayGain = 0;
    // The decoded audio is checked against a FLAC source's MD5 checksum (a key of the
    // settings file too).
    bool VerifySource = false;
    // The ReplayGain peak: 0 the largest sample, 1 the true peak (a key of the settings file).
    int ReplayGainPeak = 0;
    // The album of album gain: 0 the sheet or the files of a folder that share ALBUM, 1 each
    // disc of those (the ones that share DISCNUMBER too). A key of the settings file.
    int ReplayGainAlbum = 0;

    bool operator==(const EncoderSettings &) const = default;
};

// The fixed entries of the panel's lists (entry 0 of bitrate, sampling and channels is the
// string table's "Auto" and is supplied by the caller).
namespace EncoderLists {
QStringList outputFormats(); // the names of OutputFormats(): "MP3", "WAV", "FLAC" ...
QStringList bitrateModes();  // "CBR", "ABR", "VBR - LAME preset"
QStringList presets();       // the eleven LAME preset texts
QStringList bitrates(const QString &autoText); // auto, "8" ... "320"
QStringList samplingRates(const QString &autoText);
// The rates the format's encoder takes (the whole list for most).
QStringList samplingRates(const QString &autoText, int format);
QStringList channels(const QString &autoText); // auto, "1 - Mono", "2 - Stereo"
} // namespace EncoderLists

struct MainSettings;
// The encoder choices that the settings file keeps in its [MAIN] section rather than in a
// profile: the output folder, existing outputs, after the run, ReplayGain and the checksum
// check. Both programs copy them between the two with these.
void StoreMainChoices(MainSettings &main, const EncoderSettings &settings);
void TakeMainChoices(EncoderSettings &settings, const MainSettings &main);

// The encoder defaults ("Default encoder settings") on top of a default-constructed value;
// `autoText` is the string table's "Auto".
EncoderSettings DefaultEncoderSettings(const QString &autoText);

// Which controls of the encoder panel are enabled and shown. Disabled and hidden controls keep
// their values. A format with a setting of its own shows that setting in place of the three
// LAME boxes; MP3 and WAV show the LAME boxes (enabled for MP3 only).
struct TPanelEnableState
{
    bool LameVisible = true;     // the bitrate mode, preset and bitrate rows
    int FormatSetting = -1;      // the format whose own setting is shown, or -1
    bool ReplayGain = true;      // chReplayGainTrack: the format takes tags
    bool ReplayGainAlbum = true; // chReplayGainAlbum: besides, track gain is on
    bool ReplayGainPeak = true;  // cbReplayGainPeak and its label: likewise
    bool ReplayGainDisc = true;  // cbReplayGainDisc and its label: album gain is on
    bool BitrateMode = true;     // cbBitrateMode and its label
    bool AudioBitrate = true;    // cbAudioBitrate, its label and "kbit/s"
    bool Presets = true;         // cbPresets and its label
    bool AudioSampling = true;   // sampling, channels and volume controls
    bool AudioChannels = true;
    bool Volume = true;
    bool InfoButton = true;      // btnInfoAudioBitrates
    bool OutDir = true;          // edOutDir, browse and explore
    bool TimeStartCheck = true;  // chTimeStart
    bool TimeEndCheck = true;    // chTimeEnd
    bool TimeStartFields = true; // the four start spinners
    bool TimeEndFields = true;   // the four end spinners
};

TPanelEnableState PanelEnableRules(const EncoderSettings &settings, bool isCue);
