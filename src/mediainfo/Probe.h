#pragma once

#include "common/QX_DateTime.h" // TimeStrToSeconds, which the probe's callers use with it

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// What the probe ("ffmpeg -i" plus the optional MediaInfo pass) found out about a file.
struct TSTreamInfoStr
{
    bool StreamExists = false;
    QString Str1;
};

struct TAudioStreamInfo
{
    bool Exists = false;
    QString Codec;
    QString CodecFF;
    QString Profile;
    int32_t SamplingRate = 0;
    uint8_t Channels = 0;
    QString ChannelsStr;
    uint8_t BitsPerSample = 0;
    uint32_t Frames = 0;
    int32_t Bitrate = 0;
    QString BitrateMode;
    QString Language;
    int32_t VideoDelay = 0;
    int64_t StreamSize = 0; // bytes; streams over 4 GiB keep their size
    QString StreamSizeStr;
    uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    uint8_t StreamIndex = 0;
};

struct TVideoStreamInfo
{
    bool Exists = false;
    QString Codec;
    QString Profile;
    QString PixelFormat;
    double DAR = 0;
    QString DARStr;
    QString ScanType;
    uint16_t Width = 0;
    uint16_t Height = 0;
    int32_t Bitrate = 0;
    double FPS = 0;
    double BitsPerPixel = 0;
    uint32_t Frames = 0;
    int64_t StreamSize = 0; // bytes; streams over 4 GiB keep their size
    QString StreamSizeStr;
    uint8_t StreamSizeInPercent = 0;
    QString EncodedLibrary;
    uint8_t StreamIndex = 0;
};

struct TVideoFileInfo
{
    static constexpr int MaxFileNameChars = 511;
    static constexpr int StreamSlots = 64;
    static constexpr int MaxStreamLines = 63;
    static constexpr int VideoSlots = 10;
    static constexpr int AudioSlots = 48;

    QString FileName;     // at most 511 characters kept
    int64_t FileSize = 0; // bytes, 64-bit: album images pass 4 GiB
    uint32_t Seconds = 0;
    double Duration = 0; // milliseconds, not reduced by the start time
    QString DurationStr;
    uint32_t Start = 0;
    QString Format;
    QString FormatInfo;
    int32_t OverallBitrate = 0;
    std::array<TSTreamInfoStr, StreamSlots> StreamsStr{};
    std::array<TVideoStreamInfo, VideoSlots> VideoStreams{};
    std::array<TAudioStreamInfo, AudioSlots> AudioStreams{};
    uint8_t NumberOfAudioStreams = 0;
    uint8_t NumberOfVideoStreams = 0;
    uint16_t NumberOfDataStreams = 0;
    QString EncodedApplication;
};

void ClearVideoFileInfo(TVideoFileInfo &info);

// Fills `info` from the lines that "ffmpeg -i file" printed (line and stream rules).
// `info.FileName` / `FileSize` are left as they are. Pure: no process is run.
void ParseFFmpegProbeOutput(const QStringList &lines, TVideoFileInfo &info);

// The probe: runs "ffmpeg -i <file>" and, when `mediaInfoLibrary` names a usable library
// (or, on Linux, when it is empty and the system library loads), the MediaInfo pass.
// Always returns a record; never shows anything. A child that cannot start is reported
// through *startError (when given) and the record holds name and size only.
struct RunError;
TVideoFileInfo GetVideoFileInfo(const QString &fileName, const QString &ffmpegPath,
                                const QString &mediaInfoLibrary = QString(),
                                RunError *startError = nullptr);

// The MediaInfo pass alone; does nothing when the library is missing or unusable.
void AddMediaInfoData(const QString &fileName, const QString &mediaInfoLibrary,
                      TVideoFileInfo &info);
