#pragma once

#include "engine/EncoderSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The encoder panel's choices as switches of the headless program: -FORMAT, -MODE, -BITRATE,
// -PRESET, -SAMPLING, -CHANNELS, -VOLUME, -START, -END, the formats' own -LEVEL and -QUALITY,
// -REPLAYGAIN, -RGPEAK, -RGALBUM and -VERIFY. Each one sets its control the way a user would: only
// a value that the control offers is taken (the lists are pick-only, the spinners and the slider
// have their ranges). They are collected while the command line is read and applied afterwards, on top
// of the profile, whatever their order.
class EncoderSwitches
{
public:
    // False when `arg` is not one of these switches. Otherwise true, and *error is empty when
    // the value is taken, or a message naming the switch and the values it allows.
    bool take(const QString &arg, QString *error);

    // Sets the chosen controls; `autoText` is the string table's "Auto". A value whose range
    // depends on the output format (-BITRATE, -LEVEL, -QUALITY) is checked against the format
    // chosen in the end: false, with a message naming the values allowed, when it does not fit
    // or the switch does not apply to that format; nothing is set then.
    bool applyTo(EncoderSettings &settings, const QString &autoText,
                 QString *error = nullptr) const;

    // Choices that the panel's rules leave without effect on these settings (a disabled
    // control keeps its value, as on the panel), one note each.
    QStringList unusedChoices(const EncoderSettings &settings, bool isCue) const;

    // The switches' lines of --help.
    static QString helpText();

private:
    struct TimeValue
    {
        int h = 0, m = 0, s = 0, ms = 0;
    };

    std::optional<int> m_format;
    std::optional<int> m_mode;
    std::optional<int> m_preset;
    std::optional<QString> m_bitrate;  // as given: "AUTO" or a number
    std::optional<QString> m_sampling; // a list entry; empty for "Auto"
    std::optional<QString> m_level;    // -LEVEL as given: a whole number
    std::optional<QString> m_quality;  // -QUALITY as given
    std::optional<int> m_replayGain;   // 0 off, 1 track, 2 album
    std::optional<bool> m_verify;      // -VERIFY
    std::optional<int> m_replayGainPeak;  // 0 sample, 1 true peak
    std::optional<int> m_replayGainAlbum; // 0 sheet or folder, 1 disc
    std::optional<int> m_channels;     // index: 0 Auto, 1 mono, 2 stereo
    std::optional<int> m_volume;
    std::optional<TimeValue> m_start;
    std::optional<TimeValue> m_end;

    static std::optional<TimeValue> parseTime(const QString &text);
    // -BITRATE, -LEVEL, -QUALITY, -REPLAYGAIN and -VERIFY (see take).
    bool takeFormatSwitch(const QString &arg, QString *error);
    // The format-dependent values on `settings` (of the format chosen); see applyTo.
    bool applyFormatValues(EncoderSettings &s, const QString &autoText, QString *error) const;
};
