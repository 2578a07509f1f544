#include "cli/EncoderSwitches.h"

#include <QRegularExpression>

namespace {

// The value of "NAME=value" (name without case), or nullopt for another argument.
std::optional<QString> valueOf(const QString &arg, QLatin1StringView name)
{
    if (!arg.startsWith(name, Qt::CaseInsensitive))
        return std::nullopt;
    return arg.mid(name.size());
}

// The index of `value` among `words` (compared without case), or -1.
int indexOf(const QString &value, const QStringList &words)
{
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
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(value).hasMatch())
        return -1;
    const int n = value.toInt();
    return n <= max ? n : -1;
}

QString refused(const QString &arg, const QString &allowed)
{
    return QStringLiteral("kelvarn-cli: %1: not a value the encoder panel offers; allowed: %2")
        .arg(arg, allowed);
}

// A pick-only list whose entry 0 is "Auto": AUTO (kept as "") or exactly one of the others.
void takeListEntry(const QString &arg, const QString &value, const QStringList &entries,
                   std::optional<QString> &target, QString *error)
{
    const QStringList numbers = entries.mid(1);
    if (isAuto(value))
        target = QString();
    else if (numbers.contains(value))
        target = value;
    else
        *error = refused(arg, QStringLiteral("AUTO, ") + numbers.join(QStringLiteral(", ")));
}

constexpr int MaxVolume = 300;
const QString TimeRule = QStringLiteral(
    "a time [[h:]m:]s[.fff] with hours 0 to 10, minutes 0 to 60, seconds 0 to 60 and up to "
    "three decimals (for example 1:30.5)");

} // namespace

std::optional<EncoderSwitches::TimeValue> EncoderSwitches::parseTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:([0-9]{1,2}):)?([0-9]{1,2}):)?([0-9]{1,2})(?:\\.([0-9]{1,3}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    TimeValue t;
    t.h = m.captured(1).toInt();
    t.m = m.captured(2).toInt();
    t.s = m.captured(3).toInt();
    t.ms = m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    // The spinners' ranges: minutes and seconds reach 60, not 59.
    if (t.h > 10 || t.m > 60 || t.s > 60)
        return std::nullopt;
    return t;
}

bool EncoderSwitches::take(const QString &arg, QString *error)
{
    using L = QLatin1StringView;
    error->clear();
    const QString autoWord = QStringLiteral("AUTO");
    if (const auto v = valueOf(arg, L("-FORMAT="))) {
        const int i = indexOf(*v, EncoderLists::outputFormats());
        if (i < 0)
            *error = refused(arg, EncoderLists::outputFormats().join(QStringLiteral(", ")));
        else
            m_format = i;
    } else if (const auto v = valueOf(arg, L("-MODE="))) {
        // The third mode is the list's "VBR - LAME preset".
        const QStringList modes{QStringLiteral("CBR"), QStringLiteral("ABR"),
                                QStringLiteral("VBR")};
        const int i = indexOf(*v, modes);
        if (i < 0)
            *error = refused(arg, modes.join(QStringLiteral(", ")));
        else
            m_mode = i;
    } else if (const auto v = valueOf(arg, L("-BITRATE="))) {
        takeListEntry(arg, *v, EncoderLists::bitrates(autoWord), m_bitrate, error);
    } else if (const auto v = valueOf(arg, L("-PRESET="))) {
        // The list's indices, or the LAME names: V0 is entry 1, V9 entry 10.
        const int last = int(EncoderLists::presets().size()) - 1;
        int i = numberUpTo(*v, last);
        const QString name = v->toUpper();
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
        takeListEntry(arg, *v, EncoderLists::samplingRates(autoWord), m_sampling, error);
    } else if (const auto v = valueOf(arg, L("-CHANNELS="))) {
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

void EncoderSwitches::applyTo(EncoderSettings &s, const QString &autoText) const
{
    if (m_format)
        s.OutputFormat = *m_format;
    if (m_mode)
        s.BitrateMode = *m_mode;
    if (m_preset)
        s.Preset = *m_preset;
    if (m_bitrate)
        s.AudioBitrate = m_bitrate->isEmpty() ? autoText : *m_bitrate;
    if (m_sampling)
        s.AudioSampling = m_sampling->isEmpty() ? autoText : *m_sampling;
    if (m_channels) {
        s.AudioChannelsIndex = *m_channels;
        s.AudioChannels = EncoderLists::channels(autoText).at(*m_channels);
    }
    if (m_volume)
        s.Volume = *m_volume;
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
}

QStringList EncoderSwitches::unusedChoices(const EncoderSettings &settings, bool isCue) const
{
    const TPanelEnableState on = PanelEnableRules(settings, isCue);
    QStringList notes;
    if (m_mode && !on.BitrateMode)
        notes << QStringLiteral("-MODE has no effect on WAV output");
    if (m_bitrate && !on.AudioBitrate)
        notes << QStringLiteral(
            "-BITRATE has no effect unless the output is MP3 in CBR or ABR mode");
    if (m_preset && !on.Presets)
        notes << QStringLiteral("-PRESET has no effect unless the output is MP3 in VBR mode");
    if ((m_start || m_end) && isCue)
        notes << QStringLiteral("-START and -END have no effect on the tracks of a CUE sheet");
    return notes;
}

QString EncoderSwitches::helpText()
{
    return QStringLiteral(
        "Encoder choices, as on the encoder panel (applied after the profile, in any order):\n"
        "  -FORMAT=MP3|WAV         output format\n"
        "  -MODE=CBR|ABR|VBR       bitrate mode of MP3 (VBR: a LAME preset)\n"
        "  -BITRATE=N|AUTO         kbit/s for CBR and ABR (AUTO: 192): 8 16 24 32 40 48 56 64\n"
        "                          80 96 112 128 160 192 224 256 320\n"
        "  -PRESET=N|VN            LAME preset for VBR: 0 \"320 kbit/s CBR - Insane\",\n"
        "                          1 to 10 the qualities -V 0 to -V 9, also written V0 to V9\n"
        "  -SAMPLING=N|AUTO        Hz: 8000 11025 12000 16000 22050 24000 32000 44100 48000\n"
        "  -CHANNELS=1|2|AUTO      mono, stereo, or as the input\n"
        "  -VOLUME=0..300          per cent (100: unchanged)\n"
        "  -START=time -END=time   the range of each file: [[h:]m:]s[.fff], e.g. 1:30.5\n"
        "                          (hours 0-10, minutes and seconds 0-60)\n");
}
