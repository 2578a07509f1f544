#pragma once

#include "common/VorbisComments.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a FLAC file's STREAMINFO block says of its audio.
struct FlacStreamInfo
{
    qint64 samples = 0; // per channel; 0 when the encoder did not know
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray md5; // 16 bytes; empty when the encoder left it unset (all zeros)

    // The playing time it gives; nullopt when unknown.
    std::optional<double> seconds() const
    {
        if (samples <= 0 || sampleRate <= 0)
            return std::nullopt;
        return double(samples) / sampleRate;
    }
};

// nullopt for a file that is no readable FLAC file.
std::optional<FlacStreamInfo> ReadFlacStreamInfo(const QString &path);
// The same from blocks read already; nullopt when they hold no whole STREAMINFO.
std::optional<FlacStreamInfo> FlacStreamInfoFrom(const FlacBlocks &blocks);
