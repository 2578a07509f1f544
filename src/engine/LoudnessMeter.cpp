/*
 * Measures a WAV stream on a worker thread. feed() puts pieces in a bounded queue; the worker
 * takes them out, collects bytes until the WAV header is complete, then hands whole frames to
 * libebur128. finish() closes the queue, joins the worker and only then reads the result. The
 * mutex guards the queue, its byte count and the closed flag; the parser's fields belong to the
 * worker until the join. combinedLufs() reads several meters' states without a lock, so each must
 * have been finished first.
 */
#include "engine/LoudnessMeter.h"

#include <ebur128.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr quint16 WaveFormatFloat = 3;
// What may wait for the worker: a fast encode (FLAC) outruns the true-peak meter, and an
// hour of stereo is over a gigabyte of samples.
constexpr qsizetype MaxQueuedBytes = 16 << 20;
constexpr quint16 WaveFormatExtensible = 0xFFFE;

struct StateDeleter
{
    // ebur128_destroy takes the address of the pointer in order to clear it; here it clears only
    // the local copy.
    void operator()(ebur128_state *s) const { ebur128_destroy(&s); }
};

} // namespace

struct LoudnessMeter::Private
{
    bool truePeak = false;
    std::mutex mutex;
    // `wake` tells the worker of new bytes or of the end; `room` tells a waiting feed() that the
    // queue has shrunk.
    std::condition_variable wake;
    std::condition_variable room;
    std::deque<QByteArray> queue;
    qsizetype queuedBytes = 0;
    bool closed = false;
    std::thread worker;

    // Worker side only.
    QByteArray header;  // bytes before the audio
    // Shorter than one frame between calls of addFrames; for stereo that is 0 to 7 bytes.
    QByteArray partial; // the start of a frame cut by a piece's end
    bool inData = false;
    // Once set it stays set. The worker goes on emptying the queue and drops the bytes, so feed()
    // does not block for good on a stream that cannot be measured.
    bool broken = false;
    unsigned channels = 0;
    unsigned long rate = 0;
    quint64 frames = 0;
    std::vector<float> samples; // aligned for the library, kept from piece to piece
    std::unique_ptr<ebur128_state, StateDeleter> state;

    void run();
    void take(const QByteArray &bytes);
    bool parseHeader();
    void addFrames(const char *data, qsizetype size);
};

void LoudnessMeter::Private::run()
{
    for (;;) {
        QByteArray bytes;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return closed || !queue.empty(); });
            // The wait ends with an empty queue only after closing, so everything queued before
            // stop() is still measured.
            if (queue.empty())
                return;
            bytes = std::move(queue.front());
            queue.pop_front();
            queuedBytes -= bytes.size();
        }
        // The lock is released by now: the measuring in take() is the slow part, and feed() can
        // add pieces meanwhile.
        room.notify_one();
        take(bytes);
    }
}

void LoudnessMeter::Private::take(const QByteArray &bytes)
{
    if (broken)
        return;
    if (!inData) {
        header += bytes;
        if (!parseHeader() || !inData)
            return;
        // `header` now holds only the audio that came in the same piece as the end of the header;
        // it has to be measured before the next piece.
        QByteArray rest = header;
        header.clear();
        addFrames(rest.constData(), rest.size());
        return;
    }
    addFrames(bytes.constData(), bytes.size());
}

// RIFF/WAVE: the "fmt " chunk names the layout; the audio follows the "data" chunk's head
// (its size is not known on a pipe and is not read). On success `header` keeps the audio.
bool LoudnessMeter::Private::parseHeader()
{
    // True means "no error so far", also when more bytes are needed; `inData` tells whether the
    // audio was reached. Each call walks the chunks again from the start, which costs little
    // because the header is short.
    if (header.size() < 12)
        return true;
    if (!header.startsWith("RIFF") || header.mid(8, 4) != "WAVE") {
        broken = true;
        return false;
    }
    qsizetype at = 12;
    while (header.size() >= at + 8) {
        const QByteArray id = header.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + at + 4);
        // Tested before the check for a complete chunk, because the audio chunk is not expected to
        // be here in full.
        if (id == "data") {
            // Without an earlier "fmt " chunk there is no frame size and no library state to feed.
            if (channels == 0 || rate == 0) {
                broken = true;
                return false;
            }
            header.remove(0, at + 8);
            inData = true;
            return true;
        }
        if (header.size() < at + 8 + qsizetype(size))
            return true; // the chunk is not all here yet
        if (id == "fmt ") {
            const char *f = header.constData() + at + 8;
            const quint16 tag = qFromLittleEndian<quint16>(f);
            channels = qFromLittleEndian<quint16>(f + 2);
            rate = qFromLittleEndian<quint32>(f + 4);
            const quint16 bits = qFromLittleEndian<quint16>(f + 14);
            if ((tag != WaveFormatFloat && tag != WaveFormatExtensible) || bits != 32 ||
                channels == 0 || rate == 0) {
                broken = true;
                return false;
            }
            // The kind of peak is fixed when the state is made; finish() has to ask for the same
            // kind.
            const int mode =
                EBUR128_MODE_I | (truePeak ? EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_SAMPLE_PEAK);
            state.reset(ebur128_init(channels, rate, mode));
            if (!state) {
                broken = true;
                return false;
            }
            if (channels == 6) {
                // FFmpeg's 5.1 order (L R C LFE Ls Rs): the LFE does not count.
                ebur128_set_channel(state.get(), 3, EBUR128_UNUSED);
                // BS.1770 gives the surround channels a greater weight than the front ones, so
                // they have to be named as such.
                ebur128_set_channel(state.get(), 4, EBUR128_LEFT_SURROUND);
                ebur128_set_channel(state.get(), 5, EBUR128_RIGHT_SURROUND);
            }
        }
        // RIFF pads a chunk of odd size with one byte that the size leaves out: a chunk of 27
        // bytes takes 8 + 27 + 1 = 36.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return true;
}

void LoudnessMeter::Private::addFrames(const char *data, qsizetype size)
{
    // Four bytes per float sample. In stereo a frame is 8 bytes: a piece of 21 bytes gives two
    // frames and leaves 5 bytes in `partial`, and the next piece gives up its first 3 to complete
    // that frame.
    const qsizetype frameBytes = qsizetype(channels) * 4;
    const auto add = [&](const char *bytes, qsizetype count) {
        samples.resize(size_t(count) * channels);
        std::memcpy(samples.data(), bytes, size_t(count * frameBytes));
        ebur128_add_frames_float(state.get(), samples.data(), size_t(count));
        frames += quint64(count);
    };
    if (!partial.isEmpty()) {
        const qsizetype need = std::min(frameBytes - partial.size(), size);
        partial.append(data, need);
        data += need;
        size -= need;
        // The piece was too small to complete the frame and is used up.
        if (partial.size() < frameBytes)
            return;
        add(partial.constData(), 1);
        partial.clear();
    }
    const qsizetype whole = size / frameBytes;
    if (whole > 0)
        add(data, whole);
    partial.append(data + whole * frameBytes, size - whole * frameBytes);
}

LoudnessMeter::LoudnessMeter(bool truePeak) : d(std::make_unique<Private>())
{
    d->truePeak = truePeak;
    // Started last, since the worker reads `truePeak` without a lock. It holds the address of the
    // Private object, which stays the same because the meter cannot be copied.
    d->worker = std::thread([p = d.get()] { p->run(); });
}

LoudnessMeter::~LoudnessMeter()
{
    // Destroying a std::thread that is still joinable ends the program, so a meter that was never
    // finished is stopped here.
    stop();
}

void LoudnessMeter::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->closed = true;
    }
    d->wake.notify_one();
    // Makes a second call harmless, as when the destructor runs after finish().
    if (d->worker.joinable())
        d->worker.join();
}

void LoudnessMeter::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    {
        // The reader waits rather than the queue growing without end; FFmpeg then waits on
        // its pipe.
        std::unique_lock lock(d->mutex);
        // The limit is checked before the piece is added, so the queue can exceed it by one piece,
        // and a piece larger than the limit still gets through.
        d->room.wait(lock, [this] { return d->queuedBytes < MaxQueuedBytes; });
        if (d->closed)
            return;
        d->queue.push_back(bytes);
        d->queuedBytes += bytes.size();
    }
    d->wake.notify_one();
}

std::optional<Loudness> LoudnessMeter::finish()
{
    stop();
    // After the join the worker's fields can be read without the lock.
    if (d->broken || !d->state || d->frames == 0)
        return std::nullopt;
    Loudness l;
    if (ebur128_loudness_global(d->state.get(), &l.integratedLufs) != EBUR128_SUCCESS)
        return std::nullopt;
    double peak = 0;
    for (unsigned ch = 0; ch < d->channels; ++ch) {
        double p = 0;
        if (d->truePeak)
            ebur128_true_peak(d->state.get(), ch, &p);
        else
            ebur128_sample_peak(d->state.get(), ch, &p);
        peak = std::max(peak, p);
    }
    // The library gives the peak as a linear amplitude: 0.5 becomes about -6.02 dBFS.
    l.peakDbfs = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    return l;
}

std::optional<double> LoudnessMeter::combinedLufs(const QList<const LoudnessMeter *> &meters)
{
    std::vector<ebur128_state *> states;
    // Null entries and meters without measured audio are left out, so one unreadable track does
    // not spoil the album's figure.
    for (const LoudnessMeter *m : meters)
        if (m && m->d->state && !m->d->broken && m->d->frames > 0)
            states.push_back(m->d->state.get());
    if (states.empty())
        return std::nullopt;
    double lufs = 0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
        return std::nullopt;
    return lufs;
}
