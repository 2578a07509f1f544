/*
 * Reads stream details from the MediaInfo library, loaded at run time, and lays them over a record
 * that may already hold values from an FFmpeg probe. AddMediaInfoData gets the bound functions
 * from apiFor, opens the file and wraps the handle in a getter; ApplyMediaInfoValues asks that
 * getter for the stream counts, then the general, video and audio fields. Numbers that cannot be
 * read leave the record's earlier value in place, while most text fields are overwritten even by
 * an empty answer. Bound libraries are shared by the whole process behind a mutex.
 */
#include "mediainfo/MediaInfoLib.h"

#include "common/QX_DateTime.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "mediainfo/ProbeNumbers.h"

#include <QHash>
#include <QLibrary>
#include <QMutex>

#include <memory>
#include <vector>

#include <cstddef>
#include <string>

using namespace ProbeNumbers;

namespace {

#if defined(Q_OS_WIN) && defined(_M_IX86)
// 32-bit Windows has several calling conventions, and a call through a pointer of the wrong one
// corrupts the stack. The function types below must therefore all carry this macro.
#define MI_CALL __stdcall
#else
#define MI_CALL
#endif

// The library's wide-character C interface: wchar_t is UTF-16 on Windows and UTF-32 elsewhere.
using MiNew = void *(MI_CALL *)();
using MiDelete = void(MI_CALL *)(void *);
using MiOpen = size_t(MI_CALL *)(void *, const wchar_t *);
using MiClose = void(MI_CALL *)(void *);
using MiGet = const wchar_t *(MI_CALL *)(void *, int streamKind, size_t streamNumber,
                                         const wchar_t *parameter, int infoKind, int searchKind);
using MiCountGet = size_t(MI_CALL *)(void *, int streamKind, size_t streamNumber);

constexpr int kInfoText = 1;
constexpr int kSearchByName = 0;

struct MediaInfoApi
{
    MiNew New = nullptr;
    MiDelete Delete = nullptr;
    MiOpen Open = nullptr;
    MiClose Close = nullptr;
    MiGet Get = nullptr;
    MiCountGet CountGet = nullptr;

    // One missing function makes the whole library unusable, so callers need no null checks on
    // single pointers.
    bool usable() const { return New && Delete && Open && Close && Get && CountGet; }
};

// A failed load returns an API with null pointers only, and a name the library does not export
// resolves to null; usable() catches both cases.
MediaInfoApi bind(QLibrary &lib)
{
    MediaInfoApi api;
    if (!lib.load())
        return api;
    api.New = reinterpret_cast<MiNew>(lib.resolve("MediaInfo_New"));
    api.Delete = reinterpret_cast<MiDelete>(lib.resolve("MediaInfo_Delete"));
    api.Open = reinterpret_cast<MiOpen>(lib.resolve("MediaInfo_Open"));
    api.Close = reinterpret_cast<MiClose>(lib.resolve("MediaInfo_Close"));
    api.Get = reinterpret_cast<MiGet>(lib.resolve("MediaInfo_Get"));
    api.CountGet = reinterpret_cast<MiCountGet>(lib.resolve("MediaInfo_Count_Get"));
    return api;
}

// Libraries are bound once per path and never unloaded: handles the library hands out stay
// valid, and a second probe does not pay the loading cost again.
const MediaInfoApi *apiFor(const QString &libraryPath)
{
    static QMutex mutex;
    static QHash<QString, MediaInfoApi> bound;
    // The lock is held while the library loads, so two threads asking for the same path at once
    // cannot bind it twice.
    const QMutexLocker lock(&mutex);

    QString key = libraryPath;
    bool system = false;
    if (libraryPath.isEmpty() || !FileExists(libraryPath)) {
#ifdef Q_OS_WIN
        return nullptr;
#else
        // Each empty or nonexistent path leads to the same system library, so they share one key
        // instead of adding an entry per wrong path.
        key = QStringLiteral("<system>");
        system = true;
#endif
    }
    auto it = bound.find(key);
    if (it == bound.end()) {
        // Kept for the whole run: the bound functions live as long as their library.
        static std::vector<std::unique_ptr<QLibrary>> libraries;
        // The second argument 0 is the library's major version; on Linux Qt then looks for
        // libmediainfo.so.0, which is present without the development package's unversioned link.
        libraries.push_back(system ? std::make_unique<QLibrary>(QStringLiteral("mediainfo"), 0)
                                   : std::make_unique<QLibrary>(libraryPath));
        // A failed binding is stored as well. A library that could not be loaded is not tried
        // again under the same key until the process restarts.
        it = bound.insert(key, bind(*libraries.back()));
    }
    return it->usable() ? &*it : nullptr;
}

// Ordinary text from the library: "" for a missing value.
QString fromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

QString orElse(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Adds only the parts that are present: "AAC", "4" and "LC" give "AAC - 4 (LC)", while "FLAC" with
// two empty parts stays "FLAC".
QString codecText(const QString &format, const QString &version, const QString &hint)
{
    QString codec = format;
    if (!version.isEmpty())
        codec += QStringLiteral(" - ") + version;
    if (!hint.isEmpty())
        codec += QStringLiteral(" (") + hint + QLatin1Char(')');
    return codec;
}

// "1.23 MiB (95%)" -> "1.23 MB" and 95.
void applyStreamSizeText(const QString &raw, QString &sizeStr, uint8_t &percent)
{
    // The unit is renamed first, so both exits below return the short form. The amount itself is
    // not converted.
    QString s = raw;
    static const char *const units[][2] = {{"MiB", "MB"}, {"KiB", "KB"}, {"GiB", "GB"}};
    for (const auto &[from, to] : units) {
        const qsizetype p = s.indexOf(QLatin1String(from), 0, Qt::CaseInsensitive);
        if (p >= 0)
            s.replace(p, 3, QLatin1String(to));
    }
    const qsizetype paren = s.indexOf(QLatin1Char('('));
    // Without a parenthesis the whole text is the size, and `percent` keeps the value it had.
    if (paren < 0) {
        sizeStr = s;
        return;
    }
    sizeStr = TrimBlanks(s.left(paren));
    QString rest = s.mid(paren + 1);
    // In the example `rest` is "95%)"; removing the two closing characters leaves "95", which can
    // be read as a number.
    const qsizetype end = rest.indexOf(QLatin1String("%)"));
    if (end >= 0)
        rest.remove(end, 2);
    if (const auto n = WholeNumber(rest))
        percent = uint8_t(*n);
}

// Writes one video stream over what the record already holds in `v`. `info` is read only for the
// duration, which serves as a fallback for the frame count.
void applyVideo(const MediaInfoGetter &get, int i, const TVideoFileInfo &info, TVideoStreamInfo &v)
{
    auto val = [&](const char *name) { return get(miVideo, i, QLatin1String(name)); };

    const QString format = val("Format");
    QString hint = orElse(val("CodecID/Hint"), val("CodecID"));
    // A hint that repeats the format would give a text such as "AVC (AVC)", so it is dropped and
    // the longer description is tried instead.
    if (hint == format)
        hint.clear();
    if (hint.isEmpty())
        hint = val("CodecID/Info");
    v.Codec = codecText(format, val("Format_Version"), hint);

    v.Profile = val("Format_Profile");
    // The library reports bits per second and the record holds kb/s: 4000000 becomes 4000.
    if (const auto n = WholeNumber(val("BitRate")))
        v.Bitrate = qMax(*n / 1000, 0);
    if (v.Bitrate > 0 && v.Width > 0 && v.Height > 0 && v.FPS > 0)
        v.BitsPerPixel = v.Bitrate * 1000.0 / (double(v.Width) * v.Height * v.FPS);

    if (const auto n = WholeNumber(val("Width")))
        v.Width = uint16_t(*n);
    if (const auto n = WholeNumber(val("Height")))
        v.Height = uint16_t(*n);
    if (const auto d = DecimalNumber(WithFirstDecimalMark(val("DisplayAspectRatio"))))
        v.DAR = *d;
    v.DARStr = WithFirstDecimalMark(val("DisplayAspectRatio/String"));
    if (const auto d = DecimalNumber(WithFirstDecimalMark(val("FrameRate"))))
        v.FPS = *d;

    // FrameRate must be read before this point, because a negative count is replaced by duration
    // times rate. The duration is in milliseconds: 10000 at 25 frames per second gives 250 frames.
    if (const auto n = WholeNumber(val("FrameCount"))) {
        double f = *n;
        if (f < 0 && info.Duration > 0)
            f = info.Duration / 1000 * v.FPS;
        v.Frames = ToU32(f);
    }
    if (const auto d = DecimalNumber(WithFirstDecimalMark(val("Bits-(Pixel*Frame)"))))
        v.BitsPerPixel = *d;
    v.ScanType = val("ScanType/String");
    // Stream sizes are read as 64-bit numbers, since a video stream of more than 2 GiB does not
    // fit an int.
    if (const auto n = WholeNumber64(val("StreamSize")))
        v.StreamSize = *n;
    applyStreamSizeText(val("StreamSize/String"), v.StreamSizeStr, v.StreamSizeInPercent);
    v.EncodedLibrary = orElse(val("Encoded_Application"), val("Encoded_Library/String"));
}

// "320000 / 256000" (a stream with two rates) counts as their mean.
std::optional<int> bitrateValue(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return WholeNumber(text);
    const auto a = WholeNumber(TrimBlanks(text.left(slash)));
    const auto b = WholeNumber(TrimBlanks(text.mid(slash + 1)));
    if (!a || !b)
        return std::nullopt;
    // The sum is formed in 64 bits so that two large rates cannot overflow; the example gives
    // 288000. If either side is not a number, there is no result at all.
    return int((qint64(*a) + *b) / 2);
}

// Takes the whole record as writable because an audio stream may supply the file's duration as
// well as its own fields.
void applyAudio(const MediaInfoGetter &get, int i, TVideoFileInfo &info, TAudioStreamInfo &a)
{
    auto val = [&](const char *name) { return get(miAudio, i, QLatin1String(name)); };

    const QString format = val("Format");
    QString hint = val("CodecID/Hint");
    // A purely numeric hint says nothing to a reader, so it is replaced by the description just
    // like a missing one.
    if (hint.isEmpty() || WholeNumber(hint))
        hint = val("CodecID/Info");
    if (hint == format)
        hint.clear();
    a.Codec = codecText(format, val("Format_Version"), hint);

    // Runs only while no duration is known, so a value found earlier, be it from FFmpeg or from a
    // previous audio stream, is not overwritten. Number and text are set together to keep them in
    // step.
    if (!(info.Duration > 0)) {
        if (const auto ms = WholeNumber(val("Duration"))) {
            info.Duration = *ms;
            info.DurationStr = MsToTimeText(*ms);
        }
    }
    a.Profile = val("Format_Profile");

    // A rate of zero or less is ignored and leaves the earlier one. 127999 bits per second is cut
    // to 127 here, which the constant-rate rule below raises to 128.
    if (const auto value = bitrateValue(val("BitRate")); value && *value > 0)
        a.Bitrate = qMax(*value / 1000, 0);
    a.BitrateMode = val("BitRate_Mode");
    // A constant rate that divides down to an odd value is the nominal even rate.
    if (a.BitrateMode.toUpper() == QLatin1String("CBR") && a.Bitrate % 2 != 0)
        ++a.Bitrate;

    if (const auto n = WholeNumber(val("Channel(s)_Original")))
        a.Channels = uint8_t(*n);
    // Tests the stored field, not the answer just read: a channel count left by the FFmpeg pass
    // also keeps the second parameter from being asked.
    if (a.Channels == 0) {
        if (const auto n = WholeNumber(val("Channel(s)")))
            a.Channels = uint8_t(*n);
    }
    a.ChannelsStr = val("Channel(s)/String");

    if (const auto n = WholeNumber(val("SamplingRate")))
        a.SamplingRate = *n;
    if (const auto n = WholeNumber(val("BitDepth")))
        a.BitsPerSample = uint8_t(*n);
    if (const auto n = WholeNumber(val("SamplingCount")))
        a.Frames = uint32_t(*n);
    if (const auto n = WholeNumber(val("Video_Delay")))
        a.VideoDelay = *n;
    if (const auto n = WholeNumber64(val("StreamSize")))
        a.StreamSize = *n;
    a.Language = val("Language/String");
    applyStreamSizeText(val("StreamSize/String"), a.StreamSizeStr, a.StreamSizeInPercent);
    a.EncodedLibrary = orElse(val("Encoded_Library"), val("Encoded_Library/String"));
}

} // namespace

// Counts are read for each kind first because the loops below depend on them. They replace the
// video and audio counts of the FFmpeg pass, but are added to NumberOfDataStreams, so a second
// call on the same record would count the streams twice.
void ApplyMediaInfoValues(const MediaInfoGetter &get, TVideoFileInfo &info)
{
    const QString streamCount = QStringLiteral("StreamCount");
    int counts[miMenu + 1] = {};
    for (int kind = miGeneral; kind <= miMenu; ++kind) {
        if (const auto n = WholeNumber(get(TMediaInfoStreamKind(kind), 0, streamCount))) {
            counts[kind] = *n;
            info.NumberOfDataStreams = uint16_t(info.NumberOfDataStreams + *n);
            if (kind == miVideo)
                info.NumberOfVideoStreams = uint8_t(*n);
            else if (kind == miAudio)
                info.NumberOfAudioStreams = uint8_t(*n);
        }
    }
    // The general stream is not a data stream.
    if (info.NumberOfDataStreams > 0)
        --info.NumberOfDataStreams;

    if (counts[miGeneral] > 0) {
        auto val = [&](const char *name) { return get(miGeneral, 0, QLatin1String(name)); };
        info.Format = val("Format");
        info.FormatInfo = val("Format/Info");
        if (const auto n = WholeNumber(val("OverallBitRate")))
            info.OverallBitrate = *n / 1000;
        info.EncodedApplication = orElse(val("Encoded_Application"), val("Encoded_Library"));
    }

    // The loops stop at the array sizes, while the stored counts may be higher.
    for (int i = 0; i < qMin(counts[miVideo], int(TVideoFileInfo::VideoSlots)); ++i)
        applyVideo(get, i, info, info.VideoStreams[i]);
    for (int i = 0; i < qMin(counts[miAudio], int(TVideoFileInfo::AudioSlots)); ++i)
        applyAudio(get, i, info, info.AudioStreams[i]);
}

bool MediaInfoLibraryAvailable(const QString &libraryPath)
{
    return apiFor(libraryPath) != nullptr;
}

// This pass is optional: without a usable library, a handle or a readable file it returns quietly
// and leaves the record as it was.
void AddMediaInfoData(const QString &fileName, const QString &mediaInfoLibrary,
                      TVideoFileInfo &info)
{
    const MediaInfoApi *api = apiFor(mediaInfoLibrary);
    if (!api)
        return;

    void *handle = api->New();
    if (!handle)
        return;
    const std::wstring file = fileName.toStdWString();
    // Open returns 0 when the file could not be opened. The handle exists by then, so it has to be
    // closed and deleted on this path too.
    if (api->Open(handle, file.c_str()) == 0) {
        api->Close(handle);
        api->Delete(handle);
        return;
    }

    // The library's answer lives in a buffer of the handle; it is copied at once.
    const MediaInfoGetter get = [api, handle](TMediaInfoStreamKind kind, int streamNumber,
                                              const QString &parameter) {
        const std::wstring name = parameter.toStdWString();
        return fromWide(
            api->Get(handle, kind, size_t(streamNumber), name.c_str(), kInfoText, kSearchByName));
    };
    ApplyMediaInfoValues(get, info);

    api->Close(handle);
    api->Delete(handle);
}
