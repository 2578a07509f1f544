/*
 * Describes the output formats in one table and answers lookups by index or by name. The table is
 * built on the first call of OutputFormats, and the other lookups read that same list. A row's
 * position is therefore its identity: the index found for a name, the place in the list of names
 * and the format number passed to FormatSettingValue all mean the same row.
 */
#include "engine/OutputFormats.h"

#include "engine/EncoderSettings.h"
#include "lang/AppStrings.h"

namespace {

// EncoderSettings::OutputFormat is used as an index into this list, so moving or inserting a row
// changes what an existing number selects. The first row is also the fallback for indexes out of
// range.
QList<OutputFormat> makeFormats()
{
    using S = FormatSetting;
    using T = TMainModuleStrings;
    // Designated initializers must follow the order in which the members are declared, and members
    // left out keep their defaults. Opus and AAC share the switch "-BITRATE=" but name different
    // fields and profile keys, so the switch alone does not tell which value it sets; the format
    // has to be known too.
    return {
        {.name = QStringLiteral("MP3"),
         .ext = QStringLiteral("mp3"),
         .codec = QStringLiteral("libmp3lame"),
         .lameControls = true,
         .unchangedCommands = true,
         .tags = TagForm::Id3v23,
         .inPlaylist = true},
        // The muxer's default codec: 16-bit PCM.
        {.name = QStringLiteral("WAV"),
         .ext = QStringLiteral("wav"),
         .unchangedCommands = true,
         .tags = TagForm::None},
        {.name = QStringLiteral("FLAC"),
         .ext = QStringLiteral("flac"),
         .codec = QStringLiteral("flac"),
         .setting = S{.caption = &T::lblCompressionLevel,
                      .hint = &T::hintCompressionLevel,
                      .field = &EncoderSettings::FlacLevel,
                      .profileKey = QStringLiteral("FlacLevel"),
                      .cliSwitch = QStringLiteral("-LEVEL="),
                      .minimum = 0,
                      .maximum = 8,
                      .step = 1,
                      .option = QStringLiteral("-compression_level")},
         .volumeKeepsSampleFormat = true,
         .tags = TagForm::VorbisComments,
         .inPlaylist = true},
        {.name = QStringLiteral("Opus"),
         .ext = QStringLiteral("opus"),
         .codec = QStringLiteral("libopus"),
         .extraOptions = QStringLiteral("-vbr on"),
         .setting = S{.caption = &T::lblAudioBitrate,
                      .hint = &T::hintOpusBitrate,
                      .field = &EncoderSettings::OpusBitrate,
                      .profileKey = QStringLiteral("OpusBitrate"),
                      .cliSwitch = QStringLiteral("-BITRATE="),
                      .minimum = 32,
                      .maximum = 512,
                      .step = 8,
                      .option = QStringLiteral("-b:a"),
                      .valueSuffix = QStringLiteral("k"),
                      .kbits = true},
         .sampleRates = {8000, 12000, 16000, 24000, 48000},
         .tags = TagForm::VorbisComments,
         .inPlaylist = true},
        // FFmpeg's own AAC encoder, in an MPEG-4 audio file.
        {.name = QStringLiteral("AAC"),
         .ext = QStringLiteral("m4a"),
         .codec = QStringLiteral("aac"),
         .setting = S{.caption = &T::lblAudioBitrate,
                      .hint = &T::hintAacBitrate,
                      .field = &EncoderSettings::AacBitrate,
                      .profileKey = QStringLiteral("AacBitrate"),
                      .cliSwitch = QStringLiteral("-BITRATE="),
                      .minimum = 64,
                      .maximum = 320,
                      .step = 8,
                      .option = QStringLiteral("-b:a"),
                      .valueSuffix = QStringLiteral("k"),
                      .kbits = true},
         .tags = TagForm::Mp4Atoms,
         .inPlaylist = true},
        {.name = QStringLiteral("Ogg Vorbis"),
         .alias = QStringLiteral("Vorbis"),
         .ext = QStringLiteral("ogg"),
         .codec = QStringLiteral("libvorbis"),
         .setting = S{.caption = &T::lblQuality,
                      .hint = &T::hintQuality,
                      .field = &EncoderSettings::VorbisQuality,
                      .profileKey = QStringLiteral("VorbisQuality"),
                      .cliSwitch = QStringLiteral("-QUALITY="),
                      .minimum = -1,
                      .maximum = 10,
                      .step = 1,
                      .option = QStringLiteral("-q:a")},
         .tags = TagForm::VorbisComments,
         .inPlaylist = true},
    };
}

} // namespace

const QList<OutputFormat> &OutputFormats()
{
    // A function-local static is initialized once, even with concurrent first calls, and does not
    // depend on the initialization order of other source files. References to its rows stay valid
    // while the program runs.
    static const QList<OutputFormat> formats = makeFormats();
    return formats;
}

const OutputFormat &OutputFormatAt(int index)
{
    const QList<OutputFormat> &formats = OutputFormats();
    // With six rows, both -1 and 6 give the MP3 row. A caller that has to notice an unknown name
    // must check for -1 from OutputFormatIndex before coming here.
    return index >= 0 && index < formats.size() ? formats.at(index) : formats.first();
}

int OutputFormatIndex(const QString &name)
{
    const QString n = name.trimmed();
    const QList<OutputFormat> &formats = OutputFormats();
    for (int i = 0; i < formats.size(); ++i) {
        const OutputFormat &f = formats.at(i);
        // " vorbis " is trimmed and matches the alias of the last row, giving 5. The alias is
        // compared only when it is set; otherwise an empty name would equal the empty alias of MP3
        // and return 0 instead of -1.
        if (n.compare(f.name, Qt::CaseInsensitive) == 0 ||
            (!f.alias.isEmpty() && n.compare(f.alias, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

QStringList OutputFormatNames()
{
    // Names keep the table's order, so a position in this list can be used as a format index.
    // Aliases are left out.
    QStringList names;
    for (const OutputFormat &f : OutputFormats())
        names << f.name;
    return names;
}

std::optional<int> FormatSettingValue(const EncoderSettings &settings, int format)
{
    const OutputFormat &f = OutputFormatAt(format);
    // MP3 and WAV have no setting here and give nullopt, as does an index out of range, because it
    // falls back to MP3.
    if (!f.setting)
        return std::nullopt;
    // The row stores a pointer to member, which is applied to the settings passed in: format 2
    // reads settings.FlacLevel. The value is returned as held, without being clamped to the row's
    // minimum and maximum.
    return settings.*(f.setting->field);
}
