// FFmpeg's console output as the progress window reads it.
// The first 12 bytes are the run's counters; the rest is the output, one entry a line.
#include "FuzzSupport.h"

#include "engine/OutputInterpreter.h"
#include "lang/AppStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies four bytes in the machine's own byte order, as the offset need not suit an int's
// alignment. The caller must make sure that at + 4 bytes exist.
int counter(const QByteArray &bytes, int at)
{
    qint32 v = 0;
    std::memcpy(&v, bytes.constData() + at, sizeof v);
    return v & 0x7fffffff; // counters are never negative
}

// Greedy match in one pass: each line of part takes the first equal line not yet used. {a, a}
// against {a, b} fails, because the second a finds only b left.
bool isSubsequence(const QStringList &part, const QStringList &whole)
{
    int j = 0;
    for (const QString &s : part) {
        while (j < whole.size() && whole.at(j) != s)
            ++j;
        if (j == whole.size())
            return false;
        // Steps past the match, so one line cannot stand for two equal ones.
        ++j;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes) || bytes.size() < 12)
        return -1;
    static const TAppStrings strings;
    ProgressCounters counters;
    // The remainder gives 0 to 360000 seconds, which is 100 hours; zero stays possible, so an
    // unknown duration is covered too.
    counters.DurationSec = counter(bytes, 0) % (100 * 3600 + 1);
    counters.CurrentFileNo = counter(bytes, 4) % 100000;
    counters.FilesToConvert = counter(bytes, 8) % 100000;
    const QStringList lines = FuzzSupport::linesOf(QString::fromUtf8(bytes.mid(12)));

    const ProgressView view = InterpretOutput(lines, counters, strings);
    if (view.percent < 0 || view.percent > 100 || view.position < -1)
        std::abort();

    for (const QString &line : lines) {
        for (const char *name : {"size", "time", "bitrate", "speed", "frame"})
            (void)ProgressField(line, QLatin1String(name));
    }

    QStringList kept = lines;
    RemoveIgnoredLines(kept);
    // Filtering may only drop lines: a changed, added or reordered line breaks the match.
    if (!isSubsequence(kept, lines))
        std::abort();
    for (const QString &line : kept) {
        // Blank means characters <= 32 only.
        if (std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() <= 32; }))
            std::abort();
    }
    return 0;
}
