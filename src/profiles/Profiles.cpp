/*
 * Stores encoder settings in an INI profile, reads them back with every value checked, and resets
 * them to the defaults. SaveProfile and LoadProfile must agree on section names, key names and on
 * how "Auto" is written, because the translated "Auto" text itself is not stored. Both reach a
 * format's own setting through the member pointer in the output format table, so a new format
 * setting needs no code here. LoadProfile reads the format first, as the valid sampling rates
 * depend on it.
 */
#include "profiles/Profiles.h"

#include "common/IniFile.h"
#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/OutputFormats.h"

#include <algorithm>

namespace {

const QString SecMain = QStringLiteral("MAIN");
const QString SecAudio = QStringLiteral("AUDIO");
const QString SecAdditional = QStringLiteral("ADDITIONAL");

// The spin controls' ranges: hours 0..10, minutes and seconds 0..60 (not 59), ms 0..999.
constexpr int MaxHours = 10;
constexpr int MaxMinutes = 60;
constexpr int MaxSeconds = 60;
constexpr int MaxMs = 999;
// Applied when a profile is loaded; SaveProfile writes the volume as it is.
constexpr int MaxVolume = 300;

// A box's text as profiles store it: the trimmed text when it is a whole number.
QString integerTextOr(const QString &text, const QString &fallback)
{
    // " 192 " is stored as "192", while a word such as "Auto" becomes the fallback.
    const QString t = TrimBlanks(text);
    return IsIntegerText(t) ? t : fallback;
}

// The list entry whose text is exactly `value`, else entry 0 ("Auto").
QString pickEntry(const QStringList &entries, const QString &value)
{
    // An empty list gives an empty string rather than a failed access.
    return entries.contains(value) ? value : entries.value(0);
}

void readSpin(const IniFile &ini, const QString &key, int max, int &value)
{
    // The current value serves as the default and is clamped as well. With max 60, a stored 75
    // becomes 60 and -5 becomes 0.
    value = std::clamp(ini.readInteger(SecAdditional, key, value), 0, max);
}

} // namespace

bool SaveProfile(const QString &path, const EncoderSettings &settings)
{
    IniFile ini;
    // Loading first brings in the keys this function does not write, so that they survive the
    // save. A failed load is accepted just when there is no file yet.
    if (!ini.load(path) && FileExists(path))
        return false;
    ini.setFileName(path);

    ini.writeString(SecMain, QStringLiteral("AppName"), Product::Name);
    ini.writeString(SecMain, QStringLiteral("AppVer"), Product::Version);

    // The format is stored by its text, so it does not depend on the position in the list.
    ini.writeString(SecAudio, QStringLiteral("OutputFormat"),
                    EncoderLists::outputFormats().value(settings.OutputFormat));
    // "Auto" is stored as an empty text here, but as "0" for the sampling rate below.
    ini.writeString(SecAudio, QStringLiteral("AudioBitrate"),
                    integerTextOr(settings.AudioBitrate, QString()));
    // Mode, preset and channels are stored as list positions, so reordering those lists would
    // change what existing profiles mean.
    ini.writeInteger(SecAudio, QStringLiteral("AudioBitrateMode"), settings.BitrateMode);
    ini.writeInteger(SecAudio, QStringLiteral("LamePreset"), settings.Preset);
    ini.writeString(SecAudio, QStringLiteral("AudioSampling"),
                    integerTextOr(settings.AudioSampling, QStringLiteral("0")));
    ini.writeInteger(SecAudio, QStringLiteral("AudioChannels"), settings.AudioChannelsIndex);
    ini.writeInteger(SecAudio, QStringLiteral("Volume"), settings.Volume);
    // The chosen format's own setting; a profile of MP3 or WAV gains no key.
    if (const auto &setting = OutputFormatAt(settings.OutputFormat).setting)
        ini.writeInteger(SecAudio, setting->profileKey, settings.*(setting->field));

    ini.writeBool(SecAdditional, QStringLiteral("TimeStart"), settings.TimeStart);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeStartH"), settings.TimeStartH);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeStartM"), settings.TimeStartM);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeStartS"), settings.TimeStartS);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeStartMs"), settings.TimeStartMs);
    ini.writeBool(SecAdditional, QStringLiteral("TimeEnd"), settings.TimeEnd);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeEndH"), settings.TimeEndH);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeEndM"), settings.TimeEndM);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeEndS"), settings.TimeEndS);
    ini.writeInteger(SecAdditional, QStringLiteral("TimeEndMs"), settings.TimeEndMs);

    return ini.saveAs(path);
}

bool LoadProfile(const QString &path, EncoderSettings &settings, const QString &autoText)
{
    if (!FileExists(path))
        return false;
    IniFile ini;
    if (!ini.load(path))
        return false;
    // Nothing below returns false, so a failed call leaves the settings untouched.
    EncoderSettings &s = settings;

    const QString format =
        TrimBlanks(ini.readString(SecAudio, QStringLiteral("OutputFormat"),
                                  EncoderLists::outputFormats().value(s.OutputFormat))
                       .toLower());
    // A negative index from the lookup becomes 0, the first format. The text was lowered and
    // trimmed before the lookup.
    s.OutputFormat = std::max(0, OutputFormatIndex(format));

    const QString bitrate =
        ini.readString(SecAudio, QStringLiteral("AudioBitrate"), s.AudioBitrate);
    const QStringList bitrates = EncoderLists::bitrates(autoText);
    // An empty text, a word or a number that is not in the list all end at entry 0, "Auto". This
    // is how the empty text written by SaveProfile is read back.
    s.AudioBitrate = IsIntegerText(bitrate) ? pickEntry(bitrates, bitrate) : bitrates.value(0);

    const int mode = ini.readInteger(SecAudio, QStringLiteral("AudioBitrateMode"), s.BitrateMode);
    // A position outside the list selects mode 2 instead of being clamped to the nearest end; the
    // preset below falls back to 3 in the same way.
    s.BitrateMode = mode >= 0 && mode < EncoderLists::bitrateModes().size() ? mode : 2;

    const int preset = ini.readInteger(SecAudio, QStringLiteral("LamePreset"), s.Preset);
    s.Preset = preset >= 0 && preset < EncoderLists::presets().size() ? preset : 3;

    const QString sampling =
        ini.readString(SecAudio, QStringLiteral("AudioSampling"), s.AudioSampling);
    // Unlike the bitrate, a text that is not a number keeps the current rate. A stored "0" does
    // count as a number, and gives entry 0 when the list has no such rate.
    if (IsIntegerText(sampling))
        s.AudioSampling =
            pickEntry(EncoderLists::samplingRates(autoText, s.OutputFormat), sampling);

    // An index outside the list leaves the box without a selection, which means "Auto".
    const int channels =
        ini.readInteger(SecAudio, QStringLiteral("AudioChannels"), s.AudioChannelsIndex);
    const QStringList channelTexts = EncoderLists::channels(autoText);
    const bool channelsValid = channels >= 0 && channels < channelTexts.size();
    // Index and text are set together so that they cannot disagree: -1 goes with an empty text.
    s.AudioChannelsIndex = channelsValid ? channels : -1;
    s.AudioChannels = channelsValid ? channelTexts.at(channels) : QString();

    s.Volume =
        std::clamp(ini.readInteger(SecAudio, QStringLiteral("Volume"), s.Volume), 0, MaxVolume);
    // Every format's own setting that the profile holds (a profile without one keeps it).
    for (const OutputFormat &f : OutputFormats()) {
        if (!f.setting)
            continue;
        // A reference into the settings, so the clamped result lands in the field directly.
        // SaveProfile writes just the chosen format's key, so for the other formats the current
        // value is often the one that is clamped.
        int &value = s.*(f.setting->field);
        value = std::clamp(ini.readInteger(SecAudio, f.setting->profileKey, value),
                           f.setting->minimum, f.setting->maximum);
    }

    s.TimeStart = ini.readBool(SecAdditional, QStringLiteral("TimeStart"), s.TimeStart);
    readSpin(ini, QStringLiteral("TimeStartH"), MaxHours, s.TimeStartH);
    readSpin(ini, QStringLiteral("TimeStartM"), MaxMinutes, s.TimeStartM);
    readSpin(ini, QStringLiteral("TimeStartS"), MaxSeconds, s.TimeStartS);
    readSpin(ini, QStringLiteral("TimeStartMs"), MaxMs, s.TimeStartMs);
    s.TimeEnd = ini.readBool(SecAdditional, QStringLiteral("TimeEnd"), s.TimeEnd);
    readSpin(ini, QStringLiteral("TimeEndH"), MaxHours, s.TimeEndH);
    readSpin(ini, QStringLiteral("TimeEndM"), MaxMinutes, s.TimeEndM);
    readSpin(ini, QStringLiteral("TimeEndS"), MaxSeconds, s.TimeEndS);
    readSpin(ini, QStringLiteral("TimeEndMs"), MaxMs, s.TimeEndMs);
    return true;
}

void SetDefaultParams(EncoderSettings &settings, const QString &autoText)
{
    // Copied field by field because assigning the whole record would also overwrite the settings
    // that must stay. A new encoder setting has to be added to this list to be reset.
    const EncoderSettings d = DefaultEncoderSettings(autoText);
    settings.AudioBitrate = d.AudioBitrate;
    settings.BitrateMode = d.BitrateMode;
    settings.Preset = d.Preset;
    settings.AudioSampling = d.AudioSampling;
    settings.AudioChannelsIndex = d.AudioChannelsIndex;
    settings.AudioChannels = d.AudioChannels;
    settings.Volume = d.Volume;
    // Resets the own setting of every format, not just that of the selected one.
    for (const OutputFormat &f : OutputFormats())
        if (f.setting)
            settings.*(f.setting->field) = d.*(f.setting->field);
    settings.OutputFormat = d.OutputFormat;
    // Reset here although profiles neither save nor load it.
    settings.AfterConversion = d.AfterConversion;
    settings.TimeStart = d.TimeStart;
    settings.TimeStartH = d.TimeStartH;
    settings.TimeStartM = d.TimeStartM;
    settings.TimeStartS = d.TimeStartS;
    settings.TimeStartMs = d.TimeStartMs;
    settings.TimeEnd = d.TimeEnd;
    settings.TimeEndH = d.TimeEndH;
    settings.TimeEndM = d.TimeEndM;
    settings.TimeEndS = d.TimeEndS;
    settings.TimeEndMs = d.TimeEndMs;
}
