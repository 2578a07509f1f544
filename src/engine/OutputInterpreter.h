#pragma once

#include <QString>
#include <QStringList>

class TAppStrings;

// The run's counters the progress display needs.
struct ProgressCounters
{
    int DurationSec = 0; // playing time of the current input, 0 when unknown
    int CurrentFileNo = 0;
    int FilesToConvert = 0;
};

// What the progress window shows after one output line. Texts are empty when not known.
struct ProgressView
{
    bool stop = false;     // the job printed "Multiple frames in a packet from stream": no update
    int percent = 0;       // 0..100
    int position = -1;     // whole seconds, -1 when no time was read
    QString timeText;      // "00:01:23.45"
    QString sizeText;      // "1.21 MB"
    QString bitrateText;   // "121.8 kbits/s"
    QString timeLabel;     // "00:01:23.45 / 00:03:25"
    QString statusText;    // "Converting file: 2 / 5  ::::  Complete: 42 %"
    QString appTitle;      // "2 / 5  ::::  42% Ternwick FLAC to MP3 Converter 1.1"
    QString windowCaption; // "Progress: 42% (2 / 5)"

    // Which parts change. With percent 0 the status label, the bar and both titles keep
    // what they show (the driver's "Please wait...").
    bool updatesPercent() const { return !stop && percent > 0; }
    bool updatesTime() const { return !stop && !timeText.isEmpty(); }
    bool updatesSize() const { return !stop && !sizeText.isEmpty(); }
    bool updatesBitrate() const { return !stop && !bitrateText.isEmpty(); }
};

// Reads FFmpeg's progress report out of the collected output lines (earliest report wins).
ProgressView InterpretOutput(const QStringList &output, const ProgressCounters &counters,
                             const TAppStrings &strings);

// The value of one "name=value" field of a progress line: up to the next field, trimmed;
// empty when the field is missing or "N/A".
QString ProgressField(const QString &line, const QString &name);

// Removes blank lines and FFmpeg's known noise lines, keeping the order of the rest.
void RemoveIgnoredLines(QStringList &lines);
