// The loudness meter of the conversion run over a 32-bit float WAV stream on stdin (what an
// encode's second output hands over), for bench/album.sh's comparison of ways of measuring:
// prints the integrated loudness and the peak. "true" as the argument measures the true peak.
#include "engine/LoudnessMeter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    LoudnessMeter meter(argc > 1 && std::strcmp(argv[1], "true") == 0);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, size_t(buffer.size()), stdin);
        if (n == 0)
            break;
        meter.feed(QByteArray(buffer.constData(), qsizetype(n)));
    }
    const auto l = meter.finish();
    if (!l)
        return 1;
    std::printf("%.2f LUFS, peak %.2f dBFS\n", l->integratedLufs, l->peakDbfs);
    return 0;
}
