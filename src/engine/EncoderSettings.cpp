/*
 * Supplies the encoder panel's list entries, its default values and the rules for which controls
 * are enabled, and copies the choices shared with the settings file. Nothing here keeps state:
 * each function works from its arguments and fixed texts, and what depends on the format is looked
 * up by its index in the table of output formats. List positions are stored in EncoderSettings, so
 * the order of the entries is part of the stored values.
 */
#include "engine/EncoderSettings.h"

#include "app/SettingsFile.h"
#include "engine/OutputFormats.h"

namespace EncoderLists {

QStringList outputFormats()
{
    return OutputFormatNames();
}

QStringList bitrateModes()
{
    return {QStringLiteral("CBR"), QStringLiteral("ABR"), QStringLiteral("VBR - LAME preset")};
}

// The position is what EncoderSettings::Preset holds, and GetAudioParamsStr turns it into an
// option: 0 means 320 kbit/s, any other entry n means quality n - 1. A new entry in the middle
// would shift the meaning of stored presets.
QStringList presets()
{
    // Entries 8 to 10 carry two blanks after the colon so that the numbers line up.
    return {QStringLiteral("320 kbit/s CBR - Insane"),
            QStringLiteral("-V 0 : 220-260 kbit/s - Extreme"),
            QStringLiteral("-V 1 : 190-250 kbit/s"),
            QStringLiteral("-V 2 : 170-210 kbit/s - Standard"),
            QStringLiteral("-V 3 : 150-195 kbit/s"),
            QStringLiteral("-V 4 : 140-185 kbit/s - Medium"),
            QStringLiteral("-V 5 : 120-150 kbit/s"),
            QStringLiteral("-V 6 : 100-130 kbit/s"),
            QStringLiteral("-V 7 :  80-120 kbit/s"),
            QStringLiteral("-V 8 :  70-105 kbit/s"),
            QStringLiteral("-V 9 :  45-85 kbit/s")};
}

QStringList bitrates(const QString &autoText)
{
    QStringList list{autoText};
    for (int kbit : {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
        list << QString::number(kbit);
    return list;
}

QStringList samplingRates(const QString &autoText)
{
    QStringList list{autoText};
    for (int hz : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        list << QString::number(hz);
    return list;
}

QStringList samplingRates(const QString &autoText, int format)
{
    const QList<int> &rates = OutputFormatAt(format).sampleRates;
    // An empty list in the format's record means no restriction, so the full list is offered.
    if (rates.isEmpty())
        return samplingRates(autoText);
    QStringList list{autoText};
    for (int hz : rates)
        list << QString::number(hz);
    return list;
}

QStringList channels(const QString &autoText)
{
    return {autoText, QStringLiteral("1 - Mono"), QStringLiteral("2 - Stereo")};
}

} // namespace EncoderLists

EncoderSettings DefaultEncoderSettings(const QString &autoText)
{
    // Fields not assigned below keep the initializers of the struct, such as FlacLevel 5 and
    // OutDirIsInDir true. BitrateMode does differ: 0 in the struct, 2 here.
    EncoderSettings s;
    s.AudioBitrate = autoText;
    s.BitrateMode = 2;
    s.Preset = 3;
    s.AudioSampling = autoText;
    s.AudioChannelsIndex = 0;
    // Set together with the index, because GetAudioParamsStr reads the channel count from the
    // text.
    s.AudioChannels = autoText;
    s.Volume = 100;
    s.OutputFormat = 0;
    s.AfterConversion = 0;
    s.TimeStart = false;
    s.TimeStartH = s.TimeStartM = s.TimeStartS = s.TimeStartMs = 0;
    s.TimeEnd = false;
    s.TimeEndH = s.TimeEndM = s.TimeEndS = s.TimeEndMs = 0;
    return s;
}

TPanelEnableState PanelEnableRules(const EncoderSettings &settings, bool isCue)
{
    const OutputFormat &format = OutputFormatAt(settings.OutputFormat);
    const bool lame = format.lameControls;
    TPanelEnableState st;
    st.BitrateMode = lame;
    st.AudioBitrate = lame && (settings.BitrateMode == 0 || settings.BitrateMode == 1);
    st.Presets = lame && settings.BitrateMode == 2;
    st.LameVisible = !format.setting.has_value();
    // Holds the format's index rather than a flag, so the panel can tell which setting to show.
    st.FormatSetting = format.setting ? settings.OutputFormat : -1;
    st.ReplayGain = format.tags != TagForm::None;
    // Each step needs the one before: album gain needs track gain (1 or more), and the choice per
    // disc needs album gain (2).
    st.ReplayGainAlbum = st.ReplayGain && settings.ReplayGain > 0;
    st.ReplayGainPeak = st.ReplayGainAlbum;
    st.ReplayGainDisc = st.ReplayGain && settings.ReplayGain > 1;
    st.OutDir = !settings.OutDirIsInDir;
    st.TimeStartCheck = !isCue;
    st.TimeEndCheck = !isCue;
    // The fields need their box ticked as well; for a sheet they stay disabled even then, since
    // its tracks bring their own times.
    st.TimeStartFields = settings.TimeStart && !isCue;
    st.TimeEndFields = settings.TimeEnd && !isCue;
    return st;
}

// The mirror of TakeMainChoices: a choice added to one must be added to the other, or it is lost
// in one direction.
void StoreMainChoices(MainSettings &main, const EncoderSettings &settings)
{
    main.OutIn = settings.OutDirIsInDir;
    main.OutDir = settings.OutDir;
    main.cbOutputExists = settings.OutputExists;
    main.cbAfterConversion = settings.AfterConversion;
    main.ReplayGain = settings.ReplayGain;
    main.VerifySource = settings.VerifySource;
    main.ReplayGainPeak = settings.ReplayGainPeak;
    main.ReplayGainAlbum = settings.ReplayGainAlbum;
}

void TakeMainChoices(EncoderSettings &settings, const MainSettings &main)
{
    settings.OutDirIsInDir = main.OutIn;
    settings.OutDir = main.OutDir;
    settings.OutputExists = main.cbOutputExists;
    settings.AfterConversion = main.cbAfterConversion;
    settings.ReplayGain = main.ReplayGain;
    settings.VerifySource = main.VerifySource;
    settings.ReplayGainPeak = main.ReplayGainPeak;
    settings.ReplayGainAlbum = main.ReplayGainAlbum;
}
