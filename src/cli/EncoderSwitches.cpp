/*
 * Turns command-line arguments into encoder settings in two stages. The first recognises a switch,
 * checks its value and keeps it in an optional member, where an empty optional means that the
 * switch was not given. The second writes the values present over a copy of the profile's settings
 * and hands the copy back only if all of them fit. Ranges that depend on the output format wait
 * for the second stage, because -FORMAT may come after the switch it affects. A last step can then
 * name the choices that the resulting settings leave without effect.
 */
#include "cli/EncoderSwitches.h"

#include "cli/SwitchValue.h"
#include "engine/OutputFormats.h"

#include <QRegularExpression>

namespace {

// The value of "NAME=value" (name without case), or nullopt for another argument.
std::optional<QString> valueOf(const QString &arg, QLatin1StringView name)
{
    // The test is for null and not for empty, so an empty value is still passed on and can be
    // refused by the switch's own check.
    const QString value = SwitchValue(arg, name);
    return value.isNull() ? std::nullopt : std::optional<QString>(value);
}

// The index of `value` among `words` (compared without case), or -1.
int indexOf(const QString &value, const QStringList &words)
{
    // Callers store the position as the setting's value, so the order of their word lists carries
    // meaning and must not be changed.
    for (int i = 0; i < words.size(); ++i) {
        if (value.compare(words.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool isAuto(const QString &value)
{
    return value.compare(QLatin1StringView("AUTO"), Qt::CaseInsensitive) == 0;
}

// A whole number in 0..max written with digits only, or -1.
int numberUpTo(const QString &value, int max)
{
    // A sign never matches, which leaves -1 free to mean "refused". With a max of 300, "300" gives
    // 300, while "301", "+5" and an empty text give -1.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(value).hasMatch())
        return -1;
    const int n = value.toInt();
    return n <= max ? n : -1;
}

// Both texts go into one arg() call on purpose: a "%2" typed by the user inside `arg` is then left
// alone, whereas chained calls would fill it in.
QString refused(const QString &arg, const QString &allowed)
{
    return QStringLiteral("kelvarn-cli: %1: not a value the encoder panel offers; allowed: %2")
        .arg(arg, allowed);
}

// A pick-only list whose entry 0 is "Auto": AUTO (kept as "") or exactly one of the others.
void takeListEntry(const QString &arg, const QString &value, const QStringList &entries,
                   std::optional<QString> &target, QString *error)
{
    // Entry 0 is dropped because AUTO is matched as a word of its own, whatever text the list
    // shows for it. The other entries must match exactly. On a refusal `target` keeps what it had.
    const QStringList numbers = entries.mid(1);
    if (isAuto(value))
        target = QString();
    else if (numbers.contains(value))
        target = value;
    else
        *error = refused(arg, QStringLiteral("AUTO, ") + numbers.join(QStringLiteral(", ")));
}

// A whole number, maybe negative, of at most four digits.
std::optional<int> wholeNumber(const QString &value)
{
    // Checks the form alone. The minus sign is allowed because a format's range may start below
    // zero, as -QUALITY does; the range itself is compared in applyFormatValues.
    static const QRegularExpression form(QStringLiteral("^-?[0-9]{1,4}$"));
    if (!form.match(value).hasMatch())
        return std::nullopt;
    return value.toInt();
}

// The formats whose own setting a switch sets, with their ranges: "0 to 8 (FLAC)".
QString settingRanges(const QString &cliSwitch)
{
    // Built from the table of formats, so the messages follow when a format's range changes. A
    // switch shared by several formats yields one range for each, joined by "; ".
    QStringList ranges;
    for (const OutputFormat &f : OutputFormats()) {
        if (f.setting && f.setting->cliSwitch == cliSwitch)
            ranges << QStringLiteral("%1 to %2 (%3)")
                          .arg(f.setting->minimum)
                          .arg(f.setting->maximum)
                          .arg(f.name);
    }
    return ranges.join(QStringLiteral("; "));
}

// -BITRATE means a pick from a list for MP3 and a number within a range for the formats that have
// it as their own setting, so the rule names both kinds.
QString bitrateRule()
{
    return QStringLiteral("AUTO, ") +
           EncoderLists::bitrates(QString()).mid(1).join(QStringLiteral(", ")) +
           QStringLiteral(" (MP3); ") + settingRanges(QStringLiteral("-BITRATE="));
}

// The top of -VOLUME in per cent. numberUpTo reads four digits at most, so a limit above 9999
// could not be reached.
constexpr int MaxVolume = 300;
const QString TimeRule = QStringLiteral(
    "a time [[h:]m:]s[.fff] with hours 0 to 10, minutes 0 to 60, seconds 0 to 60 and up to "
    "three decimals (for example 1:30.5)");

} // namespace

std::optional<EncoderSwitches::TimeValue> EncoderSwitches::parseTime(const QString &text)
{
    // The optional groups nest from the right: a lone number is seconds, "1:30" is minutes and
    // seconds, and hours need both colons. A group that is absent is captured as empty text, which
    // toInt turns into 0.
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:([0-9]{1,2}):)?([0-9]{1,2}):)?([0-9]{1,2})(?:\\.([0-9]{1,3}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    TimeValue t;
    t.h = m.captured(1).toInt();
    t.m = m.captured(2).toInt();
    t.s = m.captured(3).toInt();
    // The fraction is padded on the right to three digits before it is read: "5" becomes "500" and
    // "05" becomes "050", or 50 ms. Unpadded, ".5" would count as 5 ms. So "1:30.5" gives 0 h, 1
    // min, 30 s, 500 ms, and a time without a fraction gives 0 ms.
    t.ms = m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    // The spinners' ranges: minutes and seconds reach 60, not 59.
    if (t.h > 10 || t.m > 60 || t.s > 60)
        return std::nullopt;
    return t;
}

// The return value tells only whether the argument is one of these switches; a refused value also
// returns true, and the caller has to look at *error. A switch given twice keeps the later value.
bool EncoderSwitches::take(const QString &arg, QString *error)
{
    using L = QLatin1StringView;
    // Cleared first, so that a message left by an earlier argument is not taken for a refusal of
    // this one.
    error->clear();
    const QString autoWord = QStringLiteral("AUTO");
    if (const auto v = valueOf(arg, L("-FORMAT="))) {
        // A value with spaces at either end is refused without being looked up.
        const int i = v->trimmed() == *v ? OutputFormatIndex(*v) : -1;
        if (i < 0)
            *error = refused(arg, EncoderLists::outputFormats().join(QStringLiteral(", ")) +
                                      QStringLiteral(" (also VORBIS)"));
        else
            m_format = i;
    } else if (const auto v = valueOf(arg, L("-MODE="))) {
        // The third mode is the list's "VBR - LAME preset".
        const QStringList modes{QStringLiteral("CBR"), QStringLiteral("ABR"),
                                QStringLiteral("VBR")};
        // The position becomes BitrateMode in applyTo: CBR 0, ABR 1, VBR 2.
        const int i = indexOf(*v, modes);
        if (i < 0)
            *error = refused(arg, modes.join(QStringLiteral(", ")));
        else
            m_mode = i;
    } else if (takeFormatSwitch(arg, error)) {
        // Also reached when the value was refused, with the message already in *error.
        return true;
    } else if (const auto v = valueOf(arg, L("-PRESET="))) {
        // The list's indices, or the LAME names: V0 is entry 1, V9 entry 10.
        const int last = int(EncoderLists::presets().size()) - 1;
        // The number is tried first and the V name only if that fails.
        int i = numberUpTo(*v, last);
        const QString name = v->toUpper();
        // The size is tested before the characters are read, so short or empty values never reach
        // at(1). "v2" is upper-cased to "V2" and gives 2 + 1 = 3, since entry 0 of the list is not
        // a V quality.
        if (i < 0 && name.size() == 2 && name.at(0) == QLatin1Char('V') &&
            name.at(1) >= QLatin1Char('0') && name.at(1) <= QLatin1Char('9'))
            i = name.at(1).unicode() - '0' + 1;
        if (i < 0)
            *error = refused(arg, QStringLiteral("0 to %1 (the LAME preset list: 0 \"%2\", 1 to %1 "
                                                 "-V 0 to -V 9) or V0 to V9")
                                      .arg(last)
                                      .arg(EncoderLists::presets().value(0)));
        else
            m_preset = i;
    } else if (const auto v = valueOf(arg, L("-SAMPLING="))) {
        // Checked against the list that is not tied to a format; applyFormatValues compares the
        // rate with the chosen format's own list later.
        takeListEntry(arg, *v, EncoderLists::samplingRates(autoWord), m_sampling, error);
    } else if (const auto v = valueOf(arg, L("-CHANNELS="))) {
        // The positions must agree with EncoderLists::channels, which applyTo indexes with this
        // value.
        const int i = indexOf(*v, {autoWord, QStringLiteral("1"), QStringLiteral("2")});
        if (i < 0)
            *error = refused(arg, QStringLiteral("AUTO, 1 (mono), 2 (stereo)"));
        else
            m_channels = i;
    } else if (const auto v = valueOf(arg, L("-VOLUME="))) {
        const int volume = numberUpTo(*v, MaxVolume);
        if (volume < 0)
            *error = refused(arg, QStringLiteral("0 to %1 (per cent)").arg(MaxVolume));
        else
            m_volume = volume;
    } else if (const auto v = valueOf(arg, L("-START="))) {
        // Assigned before the check, so a refused time also clears one given earlier. -END works
        // the same way.
        m_start = parseTime(*v);
        if (!m_start)
            *error = refused(arg, TimeRule);
    } else if (const auto v = valueOf(arg, L("-END="))) {
        m_end = parseTime(*v);
        if (!m_end)
            *error = refused(arg, TimeRule);
    } else {
        return false;
    }
    return true;
}

// Keeps -BITRATE, -LEVEL and -QUALITY as text, because the format that decides their range may not
// be known yet. "-LEVEL=99" is accepted here and refused only in applyFormatValues, while
// "-LEVEL=high" is refused at once.
bool EncoderSwitches::takeFormatSwitch(const QString &arg, QString *error)
{
    using L = QLatin1StringView;
    if (const auto v = valueOf(arg, L("-BITRATE="))) {
        // Its range is the chosen format's, checked when the switches are applied.
        if (isAuto(*v) || (wholeNumber(*v) && !v->startsWith(QLatin1Char('-'))))
            m_bitrate = *v;
        else
            *error = refused(arg, bitrateRule());
    } else if (const auto v = valueOf(arg, L("-LEVEL="))) {
        if (wholeNumber(*v))
            m_level = *v;
        else
            *error = refused(arg, settingRanges(QStringLiteral("-LEVEL=")));
    } else if (const auto v = valueOf(arg, L("-QUALITY="))) {
        if (wholeNumber(*v))
            m_quality = *v;
        else
            *error = refused(arg, settingRanges(QStringLiteral("-QUALITY=")));
    } else if (const auto v = valueOf(arg, L("-REPLAYGAIN="))) {
        // The position is stored as the mode: OFF 0, TRACK 1, ALBUM 2. unusedChoices relies on
        // this order when it compares with 0 and 2.
        const int i =
            indexOf(*v, {QStringLiteral("OFF"), QStringLiteral("TRACK"), QStringLiteral("ALBUM")});
        if (i < 0)
            *error = refused(arg, QStringLiteral("OFF, TRACK (track gain), ALBUM (track and "
                                                 "album gain)"));
        else
            m_replayGain = i;
    } else if (const auto v = valueOf(arg, L("-VERIFY="))) {
        const int i = indexOf(*v, {QStringLiteral("0"), QStringLiteral("1")});
        if (i < 0)
            *error = refused(arg, QStringLiteral("0 (off), 1 (compare the decoded audio with "
                                                 "a FLAC file's MD5 checksum)"));
        else
            m_verify = i == 1;
    } else if (const auto v = valueOf(arg, L("-RGPEAK="))) {
        const int i = indexOf(*v, {QStringLiteral("SAMPLE"), QStringLiteral("TRUE")});
        if (i < 0)
            *error = refused(arg, QStringLiteral("SAMPLE (the largest sample), TRUE (the true "
                                                 "peak)"));
        else
            m_replayGainPeak = i;
    } else if (const auto v = valueOf(arg, L("-RGALBUM="))) {
        const int i = indexOf(*v, {QStringLiteral("ALBUM"), QStringLiteral("DISC")});
        if (i < 0)
            *error = refused(arg, QStringLiteral("ALBUM (the sheet or the folder), DISC (each "
                                                 "disc)"));
        else
            m_replayGainAlbum = i;
    } else {
        return false;
    }
    return true;
}

// Expects s.OutputFormat to be the final format already. It writes into `s` as it goes, so after a
// failure `s` may be half changed; applyTo therefore passes a copy.
bool EncoderSwitches::applyFormatValues(EncoderSettings &s, const QString &autoText,
                                        QString *error) const
{
    const OutputFormat &format = OutputFormatAt(s.OutputFormat);
    // The rows refer to the members instead of copying them, which is fine for a table that does
    // not outlive the call.
    const struct
    {
        QString name;
        const std::optional<QString> &value;
    } given[] = {{QStringLiteral("-BITRATE="), m_bitrate},
                 {QStringLiteral("-LEVEL="), m_level},
                 {QStringLiteral("-QUALITY="), m_quality}};
    // The caller may pass no error pointer; the failure is then reported by the return value
    // alone.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A rate the format's encoder does not take (Opus has five).
    const QStringList rates = EncoderLists::samplingRates(QString(), s.OutputFormat).mid(1);
    // Only a rate given by -SAMPLING is compared. AUTO, kept as empty text, fits every format, and
    // a rate that comes from the profile is not looked at here.
    if (m_sampling && !m_sampling->isEmpty() && !rates.contains(*m_sampling))
        return fail(refused(QStringLiteral("-SAMPLING=") + *m_sampling,
                            QStringLiteral("AUTO, ") + rates.join(QStringLiteral(", ")) +
                                QStringLiteral(" for ") + format.name + QStringLiteral(" output")));
    for (const auto &g : given) {
        if (!g.value)
            continue;
        const QString arg = g.name + *g.value;
        // The format's own setting is asked first. With a format that has -BITRATE as its own, the
        // number goes to that field and the MP3 list below is not consulted.
        if (format.setting && format.setting->cliSwitch == g.name) {
            const std::optional<int> n = wholeNumber(*g.value);
            // wholeNumber is empty for "AUTO", so -BITRATE=AUTO is refused for a format with a
            // bitrate range of its own. With a range of 0 to 8, "-LEVEL=9" fails here.
            if (!n || *n < format.setting->minimum || *n > format.setting->maximum)
                return fail(refused(arg, QStringLiteral("%1 to %2 for %3 output")
                                             .arg(format.setting->minimum)
                                             .arg(format.setting->maximum)
                                             .arg(format.name)));
            // The format's table entry holds a pointer to the member of EncoderSettings to set, so
            // a new format needs no branch of its own.
            s.*(format.setting->field) = *n;
        } else if (g.name == QLatin1String("-BITRATE=")) {
            // MP3's bitrate box, which keeps its value on the other formats, as on the panel.
            const QStringList entries = EncoderLists::bitrates(QString());
            // The setting holds the text the list shows, so AUTO is stored as `autoText` and not
            // as the word typed.
            if (isAuto(*g.value))
                s.AudioBitrate = autoText;
            else if (entries.mid(1).contains(*g.value))
                s.AudioBitrate = *g.value;
            else
                return fail(refused(
                    arg, QStringLiteral("AUTO, ") + entries.mid(1).join(QStringLiteral(", ")) +
                             QStringLiteral(" for ") + format.name + QStringLiteral(" output")));
        } else {
            // Reached by -LEVEL or -QUALITY when the chosen format has no such setting, for
            // example -LEVEL=5 with MP3 output.
            return fail(QStringLiteral("kelvarn-cli: %1: the switch applies only to %2")
                            .arg(arg, settingRanges(g.name)));
        }
    }
    return true;
}

bool EncoderSwitches::applyTo(EncoderSettings &settings, const QString &autoText,
                              QString *error) const
{
    // All changes go to a copy, which replaces `settings` only at the end; an early return leaves
    // the caller's settings untouched.
    EncoderSettings s = settings;
    // The format has to be set before applyFormatValues, which reads it from `s` to find the
    // ranges. Without -FORMAT the profile's format decides.
    if (m_format)
        s.OutputFormat = *m_format;
    if (!applyFormatValues(s, autoText, error))
        return false;
    if (m_mode)
        s.BitrateMode = *m_mode;
    if (m_preset)
        s.Preset = *m_preset;
    if (m_replayGain)
        s.ReplayGain = *m_replayGain;
    if (m_verify)
        s.VerifySource = *m_verify;
    if (m_replayGainPeak)
        s.ReplayGainPeak = *m_replayGainPeak;
    if (m_replayGainAlbum)
        s.ReplayGainAlbum = *m_replayGainAlbum;
    if (m_sampling)
        s.AudioSampling = m_sampling->isEmpty() ? autoText : *m_sampling;
    // The index and the shown text are two fields for one choice and have to be set together.
    if (m_channels) {
        s.AudioChannelsIndex = *m_channels;
        s.AudioChannels = EncoderLists::channels(autoText).at(*m_channels);
    }
    if (m_volume)
        s.Volume = *m_volume;
    // Giving a time also switches the limit on; without the switch, the profile's own limit stays
    // as it is.
    if (m_start) {
        s.TimeStart = true;
        s.TimeStartH = m_start->h, s.TimeStartM = m_start->m;
        s.TimeStartS = m_start->s, s.TimeStartMs = m_start->ms;
    }
    if (m_end) {
        s.TimeEnd = true;
        s.TimeEndH = m_end->h, s.TimeEndM = m_end->m;
        s.TimeEndS = m_end->s, s.TimeEndMs = m_end->ms;
    }
    settings = s;
    return true;
}

// Meant for the settings as they stand after applyTo, since the panel's rules are worked out from
// them. Only switches that were given are reported, and the notes are hints, not errors.
QStringList EncoderSwitches::unusedChoices(const EncoderSettings &settings, bool isCue) const
{
    const TPanelEnableState on = PanelEnableRules(settings, isCue);
    const OutputFormat &format = OutputFormatAt(settings.OutputFormat);
    // When -BITRATE is the format's own setting its value was used, although the MP3 bitrate box
    // is disabled; without this test a false note would appear.
    const bool ownBitrate =
        format.setting && format.setting->cliSwitch == QLatin1String("-BITRATE=");
    QStringList notes;
    if (m_mode && !on.BitrateMode)
        notes << QStringLiteral("-MODE has no effect on ") + format.name +
                     QStringLiteral(" output");
    if (m_bitrate && !on.AudioBitrate && !ownBitrate)
        notes << QStringLiteral(
            "-BITRATE has no effect unless the output is MP3 in CBR or ABR mode");
    if (m_preset && !on.Presets)
        notes << QStringLiteral("-PRESET has no effect unless the output is MP3 in VBR mode");
    // -REPLAYGAIN=OFF asks for no tags, so it gives no note where there can be none.
    if (m_replayGain && *m_replayGain > 0 && !on.ReplayGain)
        notes << QStringLiteral("-REPLAYGAIN has no effect on ") + format.name +
                     QStringLiteral(" output, which has no tags");
    // At most one of these two notes appears. With ReplayGain at 1 (track), -RGPEAK still counts
    // and only -RGALBUM is reported.
    if ((m_replayGainPeak || m_replayGainAlbum) && (!on.ReplayGain || settings.ReplayGain == 0))
        notes << QStringLiteral("-RGPEAK and -RGALBUM have no effect without ReplayGain");
    else if (m_replayGainAlbum && settings.ReplayGain < 2)
        notes << QStringLiteral("-RGALBUM has no effect without album gain");
    if ((m_start || m_end) && isCue)
        notes << QStringLiteral("-START and -END have no effect on the tracks of a CUE sheet");
    return notes;
}

// The ranges, lists and defaults are written out by hand here, whereas the refusal messages read
// most of theirs from the tables. A change to a table has to be repeated in this text.
QString EncoderSwitches::helpText()
{
    return QStringLiteral(
        "Encoder choices, as on the encoder panel (applied after the profile, in any order):\n"
        "  -FORMAT=MP3|WAV|FLAC|OPUS|AAC|VORBIS   output format (VORBIS: \"Ogg Vorbis\"; AAC\n"
        "                          writes .m4a)\n"
        "  -MODE=CBR|ABR|VBR       bitrate mode of MP3 (VBR: a LAME preset)\n"
        "  -BITRATE=N|AUTO         MP3: kbit/s for CBR and ABR (AUTO: 192): 8 16 24 32 40 48 56\n"
        "                          64 80 96 112 128 160 192 224 256 320;\n"
        "                          Opus: 32 to 512 (VBR, default 160); AAC: 64 to 320 (256)\n"
        "  -LEVEL=0..8             FLAC compression level (default 5)\n"
        "  -QUALITY=-1..10         Ogg Vorbis quality (default 6)\n"
        "  -REPLAYGAIN=OFF|TRACK|ALBUM   ReplayGain tags: none, track gain, or track and album\n"
        "                          gain (an album: a CUE sheet's tracks, or the files of one\n"
        "                          folder that share an ALBUM tag)\n"
        "  -VERIFY=0|1             1: the decoded audio of a FLAC file must match the MD5\n"
        "                          checksum it carries, or the file is not converted\n"
        "  -RGPEAK=SAMPLE|TRUE     ReplayGain peak: the largest sample (default) or the true\n"
        "                          peak (4 times oversampled)\n"
        "  -RGALBUM=ALBUM|DISC     album gain of the sheet or the folder's album (default), or\n"
        "                          of each disc (the files that share DISCNUMBER too)\n"
        "  -PRESET=N|VN            LAME preset for VBR: 0 \"320 kbit/s CBR - Insane\",\n"
        "                          1 to 10 the qualities -V 0 to -V 9, also written V0 to V9\n"
        "  -SAMPLING=N|AUTO        Hz: 8000 11025 12000 16000 22050 24000 32000 44100 48000\n"
        "  -CHANNELS=1|2|AUTO      mono, stereo, or as the input\n"
        "  -VOLUME=0..300          per cent (100: unchanged)\n"
        "  -START=time -END=time   the range of each file: [[h:]m:]s[.fff], e.g. 1:30.5\n"
        "                          (hours 0-10, minutes and seconds 0-60)\n");
}
