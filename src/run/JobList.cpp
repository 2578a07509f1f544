/*
 * Turns the choices of a run into shell lines, each a whole command for one item. JobSwitches
 * builds the switches that all items share, and addFile or addTrack joins them with what names the
 * item. commandLine quotes the result for a POSIX shell. begin must come first: it puts the
 * heading comment at index 0 of both the lines and their parts, and from then on the two lists
 * grow together, so that addSwitches can rebuild a line from its parts. toBytes and save only
 * write out what has been gathered.
 */
#include "run/JobList.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/OutputFormats.h"
#include "run/BatchScript.h"

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A list entry that is a number stays that number; anything else is the list's "Auto".
QString numberOrAuto(const QString &text)
{
    // Only the first word counts: "320 kbps" gives "320" and "Auto" gives "AUTO". The blanks go
    // first, as a leading one would make the first section empty.
    const auto n = ParseIntegerText(TrimBlanks(text).section(QLatin1Char(' '), 0, 0));
    return n ? QString::number(*n) : QStringLiteral("AUTO");
}

QString timeText(int h, int m, int s, int ms)
{
    // Only the milliseconds are padded: 0, 1, 5 and 7 give "0:1:5.007". Without the zeros, 7 ms
    // would stand as ".7", which is 700 ms.
    return QStringLiteral("%1:%2:%3.%4").arg(h).arg(m).arg(s).arg(ms, 3, 10, QLatin1Char('0'));
}

void addEncoderSwitches(QStringList &out, const EncoderSettings &s, bool isCue)
{
    // These rules tell which choices have an effect with the chosen format. A switch left out here
    // takes its default, because JobSwitches puts -PROFILE=DEFAULT before it.
    const TPanelEnableState on = PanelEnableRules(s, isCue);
    // The name the switch takes ("VORBIS" for Ogg Vorbis).
    const OutputFormat &format = OutputFormatAt(s.OutputFormat);
    out << QStringLiteral("-FORMAT=") +
               (format.alias.isEmpty() ? format.name : format.alias).toUpper();
    if (format.setting)
        out << format.setting->cliSwitch + QString::number(s.*(format.setting->field));
    if (on.BitrateMode) {
        const char *const modes[] = {"CBR", "ABR", "VBR"};
        // The bound keeps a stray value inside the three names: -1 gives CBR and 5 gives VBR.
        out << QStringLiteral("-MODE=") + QLatin1String(modes[qBound(0, s.BitrateMode, 2)]);
    }
    if (on.AudioBitrate)
        out << QStringLiteral("-BITRATE=") + numberOrAuto(s.AudioBitrate);
    if (on.Presets)
        out << QStringLiteral("-PRESET=") + QString::number(s.Preset);
    out << QStringLiteral("-SAMPLING=") + numberOrAuto(s.AudioSampling)
        << QStringLiteral("-CHANNELS=") + numberOrAuto(s.AudioChannels)
        << QStringLiteral("-VOLUME=") + QString::number(s.Volume);
    // A ReplayGain of 2 is the album's and any other positive value the track's. The way to take
    // the peak is written only along with it.
    if (on.ReplayGain && s.ReplayGain > 0)
        out << QStringLiteral("-REPLAYGAIN=") +
                   (s.ReplayGain == 2 ? QStringLiteral("ALBUM") : QStringLiteral("TRACK"))
            << QStringLiteral("-RGPEAK=") +
                   (s.ReplayGainPeak == 1 ? QStringLiteral("TRUE") : QStringLiteral("SAMPLE"));
    if (s.VerifySource)
        out << QStringLiteral("-VERIFY=1");
    if (on.TimeStartFields)
        out << QStringLiteral("-START=") +
                   timeText(s.TimeStartH, s.TimeStartM, s.TimeStartS, s.TimeStartMs);
    if (on.TimeEndFields)
        out << QStringLiteral("-END=") + timeText(s.TimeEndH, s.TimeEndM, s.TimeEndS, s.TimeEndMs);
}

} // namespace

QStringList JobSwitches(const JobChoices &c)
{
    QStringList out{QStringLiteral("-PROFILE=DEFAULT")};
    addEncoderSwitches(out, c.settings, c.isCue);
    const char *const policies[] = {"RENAME", "OVERWRITE", "SKIP", "UPDATE"};
    // Unlike the bit rate mode, a value out of range is not moved to the nearest name but becomes
    // RENAME: 7 gives RENAME, not UPDATE. The value 3 is UPDATE.
    out << QStringLiteral("-OVERWRITE=") +
               QLatin1String(policies[c.overwrite >= 1 && c.overwrite <= 3 ? c.overwrite : 0]);
    out << QStringLiteral("-TAGALBUMARTIST=") + flag(c.tags.AlbumArtist)
        << QStringLiteral("-TAGDISCNUMBER=") + flag(c.tags.DiscNumber)
        << QStringLiteral("-TAGCOMPOSER=") + flag(c.tags.Composer)
        << QStringLiteral("-TAGISRC=") + flag(c.tags.Isrc)
        << QStringLiteral("-TAGCOVER=") + flag(c.tags.Cover)
        << QStringLiteral("-TAGALL=") + flag(c.tags.All)
        << QStringLiteral("-COVERSIZE=") + QString::number(c.tags.CoverMaxSize);
    if (c.isCue) {
        out << (c.cuePregap == 1 ? QStringLiteral("-PREGAP=DROP")
                                 : QStringLiteral("-PREGAP=APPEND"))
            << QStringLiteral("-HIDDENTRACK=") + flag(c.cueHiddenTrack);
        // With no encoding given there is no switch, rather than one with an empty value.
        if (!c.cueEncoding.isEmpty())
            out << QStringLiteral("-CUECHARSET=") + c.cueEncoding;
        out << QStringLiteral("-M3U=0");
    } else {
        out << QStringLiteral("-ACCEPTALLMEDIA=") + flag(c.acceptAllMediaFiles);
    }
    if (c.jsonProgress)
        out << QStringLiteral("-PROGRESS=JSON");
    out << QStringLiteral("-SILENT=1");
    return out;
}

void JobList::begin()
{
    m_lines = {QStringLiteral("# ") + Product::NameAndVersion + QStringLiteral(" job list: one ") +
               Program + QStringLiteral(" run a line")};
    // The heading has an empty pair of parts, so that one index serves both lists.
    m_parts = {{}};
}

// The switches and the item are stored apart as well as joined, so that later switches can still
// go in before the item.
void JobList::addLine(const QStringList &switches, const QStringList &item)
{
    m_lines << commandLine(switches + item);
    m_parts.append({switches, item});
}

void JobList::addSwitches(int line, const QStringList &switches)
{
    // Index 0 is the heading, which must stay a comment; an index past the end is ignored too.
    if (line <= 0 || line >= m_lines.size())
        return;
    // The parts are bound by reference, so the new switches stay stored and a second call adds to
    // those of the first. The line is then quoted anew from the raw parts, never patched as text.
    auto &[own, item] = m_parts[line];
    own << switches;
    m_lines[line] = commandLine(own + item);
}

void JobList::addFile(const QStringList &switches, const QString &output, const QString &input)
{
    addLine(switches, {QStringLiteral("-OUTFILE=") + output, input});
}

void JobList::addTrack(const QStringList &switches, int trackNo, const QString &output,
                       const QString &cueSheet)
{
    // An image holding its sheet is named as one, or it would be taken as a file.
    const bool image = ExtractFileExt(cueSheet).compare(QLatin1String(".cue"), Qt::CaseInsensitive);
    // The comparison gives 0 for equal texts, so `image` is true for whatever does not end in
    // ".cue" in either case: "a.CUE" is passed as it is, "a.flac" as "-SHEET=a.flac".
    addLine(switches, {QStringLiteral("-TRACKS=") + QString::number(trackNo),
                       QStringLiteral("-OUTFILE=") + output,
                       image ? QStringLiteral("-SHEET=") + cueSheet : cueSheet});
}

QString JobList::commandLine(const QStringList &arguments)
{
    QString line = Program;
    bool lineBreak = false;
    for (const QString &arg : arguments) {
        line += QLatin1Char(' ');
        if (!arg.contains(QLatin1Char('\n'))) {
            line += BatchScript::shellQuote(arg);
            continue;
        }
        // GNU parallel reads one job a line, so the line itself holds no line break.
        lineBreak = true;
        const QStringList parts = arg.split(QLatin1Char('\n'));
        // The pieces are quoted one by one with the variable between them in double quotes, and no
        // blank, so the shell joins them into one argument: a, line break, b becomes 'a'"$nl"'b'.
        // A break at either end leaves an empty piece, which keeps its place.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                line += QLatin1String("\"$nl\"");
            line += BatchScript::shellQuote(parts.at(i));
        }
    }
    // "$(...)" drops trailing line breaks, hence the dot that is cut off again.
    if (lineBreak)
        line.prepend(QStringLiteral("nl=$(printf '\\n.'); nl=${nl%.}; "));
    return line;
}

QByteArray JobList::toBytes() const
{
    QByteArray out;
    // The last line ends with a line break too.
    for (const QString &line : m_lines)
        out += line.toUtf8() + '\n';
    return out;
}

bool JobList::save(const QString &fileName) const
{
    return WriteFileAtomic(fileName, toBytes());
}
