#pragma once

#include "engine/EncoderSettings.h"
#include "engine/LoudnessMeter.h"

#include <QString>
#include <QStringList>

struct TEncodingParams;

// ReplayGain from the loudness of ITU-R BS.1770 / EBU R128: gain = ReplayGainReference -
// integrated loudness; the peak is the sample peak or, when chosen, the true peak.
constexpr double ReplayGainReferenceLufs = -18.0;
// The lowest loudness reported: what a meter shows for digital silence.
constexpr double LoudnessFloorLufs = -70.0;

// The tracks of a run are measured: ReplayGain is on and the format takes tags.
bool LoudnessMeasured(const EncoderSettings &settings);
// Album figures are wanted as well.
bool AlbumLoudnessMeasured(const EncoderSettings &settings);
// The peak wanted is the true peak (4x oversampled) rather than the largest sample.
bool TruePeakMeasured(const EncoderSettings &settings);

// The second output of an encode that hands the measured audio to a LoudnessMeter on the
// standard output: the encoded stream with the encode's own range, rate, channels and volume,
// as 32-bit float WAV. The encode itself is left as it is, sample format included.
QStringList MeasuredOutputArguments(const TEncodingParams &ep, const EncoderSettings &settings);
// A run of FFmpeg that only measures (a track that is not encoded, but counts for its album):
// the encode's input and that second output alone.
QStringList MeasureOnlyArguments(const TEncodingParams &ep, const EncoderSettings &settings);

// The ReplayGain texts: "-7.52 dB" (two decimals) and "0.988553" (linear, six decimals).
QString ReplayGainText(double integratedLufs);
QString ReplayPeakText(double peakDbfs);
// The figures back from those texts (" dB" optional); nullopt for anything else.
std::optional<double> LoudnessFromGainText(const QString &gain);
std::optional<double> PeakDbfsFromText(const QString &peak);
