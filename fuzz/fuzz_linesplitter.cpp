// The runner's line cutter: child output fed in chunks of random sizes.
// The first bytes choose the chunk sizes; the rest is the child's output.
#include "FuzzSupport.h"

#include "engine/ConRun.h"

#include <QVector>

#include <cstdlib>

namespace {

struct Record
{
    QVector<LineSplitter::Delivery> deliveries;
    QStringList list;
};

void check(const LineSplitter::Delivery &d)
{
    // A line is at most MaxLineBytes bytes, and no decoding makes more UTF-16 units than bytes.
    if (d.text.size() > LineSplitter::MaxLineBytes)
        std::abort();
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
    if (!FuzzSupport::take(data, size, &bytes) || bytes.size() < 4)
        return -1;
    const QByteArray sizes = bytes.left(4);
    const QByteArray output = bytes.mid(4);

    Record whole;
    {
        LineSplitter s([&whole](const LineSplitter::Delivery &d) {
            check(d);
            whole.deliveries.append(d);
            LineSplitter::apply(whole.list, d);
        });
        s.feed(output);
        s.finish();
    }

    Record chunked;
    {
        LineSplitter s([&chunked](const LineSplitter::Delivery &d) {
            check(d);
            chunked.deliveries.append(d);
            LineSplitter::apply(chunked.list, d);
        });
        qsizetype pos = 0;
        for (int i = 0; pos < output.size(); ++i) {
            // Sizes from 0 (an empty read) up to a whole pipe buffer and a bit.
            const int pick = uint8_t(sizes.at(i % sizes.size())) ^ (i * 37);
            const qsizetype n =
                qMin<qsizetype>(output.size() - pos, (pick & 0xff) * (pick & 0x100 ? 97 : 1));
            s.feed(output.constData() + pos, n);
            pos += n;
        }
        s.finish();
    }

    // How a child's writes are split by the pipe never changes what the runner records.
    if (whole.deliveries.size() != chunked.deliveries.size() || whole.list != chunked.list)
        std::abort();
    for (int i = 0; i < whole.deliveries.size(); ++i) {
        if (whole.deliveries.at(i).text != chunked.deliveries.at(i).text ||
            whole.deliveries.at(i).newEntry != chunked.deliveries.at(i).newEntry)
            std::abort();
    }
    // finish() always delivers, so even empty output gives one entry.
    if (whole.list.isEmpty())
        std::abort();
    return 0;
}
