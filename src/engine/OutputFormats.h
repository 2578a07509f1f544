#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct EncoderSettings;
struct TMainModuleStrings;

// How a format carries its tags.
enum class TagForm {
    Id3v23,         // an ID3v2.3 tag at the start of the file
    VorbisComments, // FLAC and Ogg: Vorbis comments, the cover as a picture block
    Mp4Atoms,       // the iTunes atoms of an MP4 file
    None
};

// A format's own setting beside sampling, channels and volume: one number in a range, one
// spin box on the panel, one profile key, one switch of the headless program.
struct FormatSetting
{
    QString TMainModuleStrings::*caption = nullptr; // the label's text in the string table
    QString TMainModuleStrings::*hint = nullptr;    // the spin box's tool tip
    int EncoderSettings::*field = nullptr;          // where EncoderSettings holds it
    QString profileKey{};                           // section AUDIO
    QString cliSwitch{};                            // "-LEVEL=" ...
    int minimum = 0; // the default is the field's value in a new EncoderSettings
    int maximum = 0;
    int step = 1;
    QString option{};      // the ffmpeg option
    QString valueSuffix{}; // after the number ("k" for kbit/s)
    bool kbits = false;    // shown with "kbit/s"
};

// One entry of the output-format drop-down. Everything that differs between formats is here;
// the panel, profiles, the argument builder, naming, the playlist and the tag step read it.
struct OutputFormat
{
    QString name{};            // the drop-down's text, the profile's OutputFormat value, -FORMAT=
    QString alias{};           // also taken for the name (profiles, -FORMAT=); may be empty
    QString ext{};             // without the dot
    QString codec{};           // the -c:a value; empty: the muxer's default (WAV)
    QString extraOptions{};    // after the format's own setting, e.g. "-vbr on"
    bool lameControls = false; // the bitrate mode, bitrate and LAME preset boxes apply
    std::optional<FormatSetting> setting{};
    QList<int> sampleRates{}; // the rates its encoder takes; empty: every rate of the list
    // The volume is applied as a fixed-point filter, which keeps the source's sample format
    // (ffmpeg's -vol works in floating point, and a lossless encoder would then widen 16-bit
    // audio to 24 bits).
    bool volumeKeepsSampleFormat = false;
    // The commands stay as they have always been (stored scripts and command lines compare
    // against them): a CUE track is cut at the times the CUE view shows (milliseconds) rather
    // than at its exact sample positions, and the decoder keeps its own threads in a run of
    // several jobs.
    bool unchangedCommands = false;
    TagForm tags = TagForm::None;
    bool inPlaylist = false; // a CUE run's M3U lists its tracks
};

// The formats in drop-down order: MP3, WAV, FLAC, Opus, AAC, Ogg Vorbis.
const QList<OutputFormat> &OutputFormats();
// The entry at `index`; an index outside the list reads as MP3 (entry 0).
const OutputFormat &OutputFormatAt(int index);
// The index of the format named `name` (or its alias), letter case and blanks around it
// ignored; -1 when there is none.
int OutputFormatIndex(const QString &name);
// The drop-down's texts.
QStringList OutputFormatNames();

// The format's own setting as EncoderSettings holds it (nullopt for MP3 and WAV).
std::optional<int> FormatSettingValue(const EncoderSettings &settings, int format);
