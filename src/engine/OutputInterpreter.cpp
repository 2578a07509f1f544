/*
 * Turns collected FFmpeg output lines into the texts and numbers of a progress display, and strips
 * known noise from such lines. InterpretOutput walks the lines from newest to oldest, cuts values
 * out with ProgressField, then builds the captions from what it found and the caller's counters.
 * RemoveIgnoredLines works apart from that and filters a list in place against two fixed tables.
 * No progress state is kept between calls.
 */
#include "engine/OutputInterpreter.h"

#include "common/Product.h"
#include "common/QX_DateTime.h"
#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The same text stands in IgnoredPrefixes, so InterpretOutput has to see the lines before
// RemoveIgnoredLines does, or the stop is lost.
const QString MultipleFrames = QStringLiteral("Multiple frames in a packet from stream");

// Rounds to the nearest integer, halves to even (the default floating-point rounding mode).
int roundHalfEven(double value)
{
    // A time text can hold any number of digits: keep the result inside int.
    const double r = std::nearbyint(value);
    // The negated comparison also catches NaN, which compares false with everything and must not
    // reach the cast to int.
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}

QString sizeText(const QString &value)
{
    // Newer FFmpeg writes "KiB" where older ones wrote "kB"; both mean 1024 bytes.
    QString number = value;
    if (number.endsWith(QLatin1String("KiB"))) {
        number.chop(3);
    } else {
        const int kb = number.indexOf(QLatin1String("kB"));
        if (kb >= 0)
            number.remove(kb, 2);
    }
    // "1240KiB" becomes 1240 and then 1269760 bytes. The product is taken in qint64, since a
    // 32-bit int overflows once the size reaches 2 GiB. A text that is no number is returned as it
    // came.
    if (const auto kb = ParseIntegerText(number))
        return SizeToText(qint64(*kb) * 1024);
    return value;
}

} // namespace

QString ProgressField(const QString &line, const QString &name)
{
    const QString key = name + QLatin1Char('=');
    // The name may also match inside a longer one: "size" finds the value of FFmpeg's closing
    // "Lsize=" field.
    const int at = line.indexOf(key);
    if (at < 0)
        return QString();
    const int start = at + key.size();
    // The next "name=" after a blank starts the next field.
    static const QRegularExpression nextField(QStringLiteral("\\s+[A-Za-z_][A-Za-z0-9_]*="));
    // In "size=    1240KiB time=00:01:23.45" the padding after the first "=" does not match,
    // because a digit follows it. The value ends at the blank before "time=" and trims to
    // "1240KiB".
    const QRegularExpressionMatch m = nextField.match(line, start);
    const int end = m.hasMatch() ? m.capturedStart() : line.size();
    const QString value = TrimBlanks(line.mid(start, end - start));
    return value == QLatin1String("N/A") ? QString() : value;
}

ProgressView InterpretOutput(const QStringList &output, const ProgressCounters &counters,
                             const TAppStrings &strings)
{
    ProgressView v;
    // Going backwards, plain overwriting makes the earliest report win field by field: where an
    // earlier line lacks a field or has "N/A", the value of a later line stays.
    for (auto it = output.crbegin(); it != output.crend(); ++it) {
        const QString &entry = *it;
        // One such line at any place in the list discards the values already read, as a fresh view
        // with only the stop flag is returned.
        if (entry.startsWith(MultipleFrames, Qt::CaseInsensitive)) {
            ProgressView stopped;
            stopped.stop = true;
            return stopped;
        }
        if (!entry.contains(QLatin1String("time=")) || !entry.contains(QLatin1String("size=")))
            continue;

        const QString bitrate = ProgressField(entry, QStringLiteral("bitrate"));
        if (!bitrate.isEmpty()) {
            v.bitrateText = bitrate;
            const int k = bitrate.indexOf(QLatin1Char('k'));
            if (k >= 0)
                v.bitrateText.insert(k, QLatin1Char(' '));
        }
        const QString size = ProgressField(entry, QStringLiteral("size"));
        if (!size.isEmpty())
            v.sizeText = sizeText(size);
        QString time = ProgressField(entry, QStringLiteral("time"));
        if (!time.isEmpty()) {
            // A value runs up to the next "name=", so other words may still follow the time; just
            // the first word is kept.
            const int blank = time.indexOf(QLatin1Char(' '));
            if (blank >= 0)
                time.truncate(blank);
            // The text is taken over even if it does not parse; the position then keeps what a
            // later line gave, or -1.
            v.timeText = time;
            // A job is never before its start: FFmpeg's small negative times read as 0.
            if (const std::optional<double> seconds = ParseTimeText(time))
                v.position = roundHalfEven(std::max(0.0, *seconds));
        }
    }

    // 83 of 205 seconds give 40.49, so 40. The factor 100.0 moves the product to double, where it
    // cannot overflow int, and the clamp holds a time past the duration at 100. An unknown
    // duration leaves 0, which updatesPercent() reads as no change.
    if (counters.DurationSec > 0 && v.position > 0)
        v.percent = std::clamp(roundHalfEven(v.position * 100.0 / counters.DurationSec), 0, 100);

    // These texts are filled in even when no report was found; updatesPercent() tells the caller
    // whether to show them.
    const QString counts = QString::number(counters.CurrentFileNo) + QStringLiteral(" / ") +
                           QString::number(counters.FilesToConvert);
    const QString separator = QStringLiteral("  ::::  ");
    v.statusText = strings.Progress.ConvertingFile + QLatin1Char(' ') + counts + separator +
                   strings.Progress.Conversion_Complete + QLatin1Char(' ') +
                   QString::number(v.percent) + QStringLiteral(" %");
    v.appTitle = counts + separator + QString::number(v.percent) + QStringLiteral("% ") +
                 Product::NameAndVersion;
    v.windowCaption = strings.Progress.lblProgress + QLatin1Char(' ') + QString::number(v.percent) +
                      QStringLiteral("% (") + counts + QLatin1Char(')');
    if (!v.timeText.isEmpty())
        v.timeLabel = v.timeText + QStringLiteral(" / ") + SecToTimeText(counters.DurationSec);
    return v;
}

namespace {

// FFmpeg's banner and the messages that say nothing about why a job failed.
// Begins-with texts ignore letter case; contains texts respect it.
const char *const IgnoredPrefixes[] = {
    "FFmpeg version",
    "  configuration:",
    "  libavutil ",
    "  libavcodec ",
    "  libavformat ",
    "  libavdevice ",
    "  libswscale",
    "  libpostproc",
    "  built on ",
    "  built with ", // the same banner line in current ffmpeg releases
    "  libavcore ",
    "  libavfilter ",
    "  libswresample ",
    "Unable to parse option value",
    "Multiple frames in a packet from stream",
    "[mpeg4 @ 01478BD0]",
    "-async is forwarded",
    "Press [q] to stop",
};

struct ContainsRule
{
    const char *first;
    const char *second; // null: the first text alone decides
};

// A broad first text such as "mpeg4" needs its second one, or every line naming that codec would
// be dropped.
const ContainsRule IgnoredContents[] = {
    {"Note: libopencore_amrnb supports dtx", nullptr},
    {"h263 @", "warning, clipping"},
    {"The requested thread algorithm is not supported with this thread library.", nullptr},
    {"Buffering several frames is not supported. Please consume all available", nullptr},
    {"Warning, extension is not", nullptr},
    {"vcd", "buffer underflow"},
    {"mpeg4", "Error at MB:"},
    {"mpeg4", "concealing"},
    {"ff asf skip", nullptr},
    {"ff asf bad header", nullptr},
    {"freeing incomplete packet size", nullptr},
    {"Last message repeated", nullptr},
    {"Invalid and inefficient vfw-avi packed B frames detected", nullptr},
    {"mpeg @", "Invalid timestamps"},
    {"100 buffers queued in output stream", nullptr},
    {"Invalid data found when processing input", nullptr},
    {"Header missing", nullptr},
    {"start time is not set in estimate_timings_from_pts", nullptr},
    {"Consider increasing the value for the", nullptr},
    {"mpegts", "hdmv_pgs_subtitle"},
    {"Application provided invalid, non monotonically increasing", nullptr},
    {"Non-monotonous DTS in output stream", nullptr},
    {"Queue input is backward in time", nullptr},
};

bool isIgnored(const QString &line)
{
    if (TrimBlanks(line).isEmpty())
        return true;
    // The line is compared untrimmed, because several prefixes begin with two blanks that trimming
    // would take away.
    for (const char *prefix : IgnoredPrefixes) {
        if (line.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    for (const ContainsRule &rule : IgnoredContents) {
        if (line.contains(QLatin1String(rule.first)) &&
            (!rule.second || line.contains(QLatin1String(rule.second))))
            return true;
    }
    return false;
}

} // namespace

void RemoveIgnoredLines(QStringList &lines)
{
    lines.removeIf(isIgnored);
}
