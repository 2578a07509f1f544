#include "tags/StreamInfo.h"

#include "tags/TagLibFile.h"

#include <taglib/flacfile.h>
#include <taglib/flacproperties.h>

std::optional<FlacStreamInfo> ReadFlacStreamInfo(const QString &path)
{
    TagLib::FLAC::File file(NativeName(path), true, TagLib::AudioProperties::Fast);
    const TagLib::FLAC::Properties *props = file.isValid() ? file.audioProperties() : nullptr;
    if (!props)
        return std::nullopt;
    FlacStreamInfo info;
    info.samples = qint64(props->sampleFrames());
    info.sampleRate = props->sampleRate();
    info.bitsPerSample = props->bitsPerSample();
    const TagLib::ByteVector sig = props->signature();
    const QByteArray md5(sig.data(), int(sig.size()));
    if (md5.size() == 16 && md5 != QByteArray(16, '\0'))
        info.md5 = md5;
    return info;
}
