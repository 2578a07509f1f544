#pragma once

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// What a meter found in one stream: the integrated loudness (BS.1770, gated) and the highest
// sample or true peak of all channels, in dBFS (-inf for digital silence).
struct Loudness
{
    double integratedLufs = 0;
    double peakDbfs = 0;
};

// Measures a WAV stream of 32-bit float samples as FFmpeg writes it on a pipe, with
// libebur128, on a thread of its own so that the process that reads the pipe is not held up.
// The bytes may come in pieces of any size. The state stays after finish() for the album.
class LoudnessMeter
{
public:
    explicit LoudnessMeter(bool truePeak);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    void feed(const QByteArray &bytes);
    // Waits for every byte fed; nullopt when the stream was no float WAV or held no audio.
    std::optional<Loudness> finish();

    // The loudness of finished meters as one programme: the gating over all their blocks.
    static std::optional<double> combinedLufs(const QList<const LoudnessMeter *> &meters);

private:
    // Ends the input and waits for the worker to take the last bytes.
    void stop();

    struct Private;
    std::unique_ptr<Private> d;
};
