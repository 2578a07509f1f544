#pragma once

#include "profiles/EncoderSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The encoder panel's choices as switches of the headless program: -FORMAT, -MODE, -BITRATE,
// -PRESET, -SAMPLING, -CHANNELS, -VOLUME, -START and -END. Each one sets its control the way
// a user would: only a value that the control offers is taken (the lists are pick-only, the
// spinners and the slider have their ranges). They are collected while the command line is
// read and applied afterwards, on top of the profile, whatever their order.
class EncoderSwitches
{
public:
    // False when `arg` is not one of these switches. Otherwise true, and *error is empty when
    // the value is taken, or a message naming the switch and the values it allows.
    bool take(const QString &arg, QString *error);

    // Sets the chosen controls; `autoText` is the string table's "Auto".
    void applyTo(EncoderSettings &settings, const QString &autoText) const;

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
    std::optional<QString> m_bitrate;  // a list entry; empty for "Auto"
    std::optional<QString> m_sampling; // the same
    std::optional<int> m_channels;     // index: 0 Auto, 1 mono, 2 stereo
    std::optional<int> m_volume;
    std::optional<TimeValue> m_start;
    std::optional<TimeValue> m_end;

    static std::optional<TimeValue> parseTime(const QString &text);
};
