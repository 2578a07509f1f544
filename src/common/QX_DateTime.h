#pragma once

#include <QString>

#include <optional>

// Millisecond and time texts.
QString MsToSecText(int ms, int secondsWidth);  // 125333,4 -> "0125.333"
QString MsToTimeText(int ms);                   // 3723004 -> "01:02:03.004"
QString SecToTimeText(int seconds);             // 59 -> "00:00:59"; <= 0 -> ""
QString TimeTextToSecText(const QString &text); // "1:02:03.5" -> "3723.5"

// "h:m:s.frac" -> seconds; "." and "," both work as the decimal sign; no ":" gives 0.
// Reads FFmpeg's "Duration:" and "time=" values.
double TimeStrToSeconds(const QString &text);

// FFmpeg's "time=" value, "[-]h:m:s[.frac]" with every part a plain number ("." or "," before
// the fraction), in seconds; nothing for any other text.
std::optional<double> ParseTimeText(QStringView text);
