#pragma once

#include "engine/EncoderSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// ReplayGain from the loudness of ITU-R BS.1770 / EBU R128 as FFmpeg's ebur128 filter
// measures it: gain = ReplayGainReference - integrated loudness; the peak is the true peak.
constexpr double ReplayGainReferenceLufs = -18.0;

struct Loudness
{
    double integratedLufs = 0;
    double truePeakDbfs = 0; // -inf for digital silence
};

// The tracks of a run are measured: ReplayGain is on and the format takes tags.
bool LoudnessMeasured(const EncoderSettings &settings);
// Album figures are wanted as well.
bool AlbumLoudnessMeasured(const EncoderSettings &settings);

// The filter graph that measures the encoded audio on the side of an encode: a branch of
// the stream (converted to the encode's rate and channels, given as values above 0) goes to
// ebur128 with true peak and ends there; the other branch is encoded.
QString LoudnessBranchFilter(int sampleRate, int channels);

// The figures of ebur128's closing summary in FFmpeg's output lines (the last summary);
// nullopt when there is none or it is incomplete. `withPeak`: the summary must hold a true
// peak.
std::optional<Loudness> ParseLoudnessSummary(const QStringList &lines, bool withPeak = true);

// The ReplayGain texts: "-7.52 dB" (two decimals) and "0.988553" (linear, six decimals).
QString ReplayGainText(double integratedLufs);
QString ReplayPeakText(double truePeakDbfs);

// A stretch of an input file that belongs to an album: its start and length as FFmpeg
// takes them before "-i" (empty: from the beginning / to the end).
struct AudioSegment
{
    QString file;
    QString start;
    QString duration;
};

// The arguments (without the program) of the album's own loudness pass: the segments one
// after another, with the encode's volume, rate and channels, measured by ebur128 without
// peak (the album's peak is the highest of its tracks'); each input on one decoder thread when
// `oneDecoderThread` (see TEncodingParams::OneDecoderThread).
QStringList AlbumLoudnessArguments(const QList<AudioSegment> &segments, int volume, int sampleRate,
                                   int channels, bool oneDecoderThread = false);
