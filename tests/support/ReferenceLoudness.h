#pragma once

#include <QStringList>

#include <optional>

namespace TestSupport {

// FFmpeg's own ebur128 meter over the input arguments given (all inputs and any filter before
// the meter as "-filter_complex" text ending in [a], or plain "-i" inputs): the integrated
// loudness from its frame metadata (three decimals), the sample and true peaks of its summary
// (dBFS, one decimal).
struct ReferenceLoudness
{
    double integratedLufs = 0;
    double samplePeakDbfs = 0;
    double truePeakDbfs = 0;
};
std::optional<ReferenceLoudness> referenceLoudness(const QStringList &inputArgs,
                                                   const QString &filterBefore = QString());

} // namespace TestSupport
