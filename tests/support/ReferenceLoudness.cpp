/*
 * Runs ffmpeg once with an ebur128 meter closing the filter graph and parses the merged text it
 * prints. The integrated loudness comes from the metadata lines of the frames, the two peaks from
 * the summary, so one run serves both searches.
 */
#include "ReferenceLoudness.h"

#include "TestSupport.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TestSupport {

std::optional<ReferenceLoudness> referenceLoudness(const QStringList &inputArgs,
                                                   const QString &filterBefore)
{
    const QString meter =
        QStringLiteral("ebur128=metadata=1:peak=sample+true,ametadata=mode=print:key=lavfi.r128.I");
    QByteArray out;
    const QStringList args =
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostats")} + inputArgs +
        QStringList{QStringLiteral("-filter_complex"),
                    (filterBefore.isEmpty() ? QString() : filterBefore + QLatin1Char(',')) + meter,
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    if (run(ffmpeg(), args, &out) != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(out);
    ReferenceLoudness r;
    static const QRegularExpression integrated(QStringLiteral("lavfi\\.r128\\.I=(-?[0-9.]+|-inf)"));
    bool any = false;
    // Each match overwrites the one before, so the last frame's figure, which covers the whole
    // input, is the one kept.
    for (auto it = integrated.globalMatch(text); it.hasNext();) {
        const QString v = it.next().captured(1);
        r.integratedLufs =
            v == QLatin1String("-inf") ? -std::numeric_limits<double>::infinity() : v.toDouble();
        any = true;
    }
    const auto peakAfter = [&](const QString &heading) {
        // Both summary sections hold a "Peak:" line, so the search starts at the section's
        // heading. Without the heading it starts at the end of the text, matches nothing and gives
        // NaN.
        const qsizetype at = text.lastIndexOf(heading);
        static const QRegularExpression peak(QStringLiteral("Peak:\\s+(-?[0-9.]+|-inf) dBFS"));
        const auto m = peak.match(text, at < 0 ? text.size() : at);
        if (!m.hasMatch())
            return std::numeric_limits<double>::quiet_NaN();
        return m.captured(1) == QLatin1String("-inf") ? -std::numeric_limits<double>::infinity()
                                                      : m.captured(1).toDouble();
    };
    r.samplePeakDbfs = peakAfter(QStringLiteral("Sample peak:"));
    r.truePeakDbfs = peakAfter(QStringLiteral("True peak:"));
    // Only a missing loudness fails the call; a missing peak stays in the result as NaN.
    if (!any)
        return std::nullopt;
    return r;
}

} // namespace TestSupport
