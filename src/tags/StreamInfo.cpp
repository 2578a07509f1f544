#include "tags/StreamInfo.h"

#include "tags/TagLibFile.h"

#include <QFile>

#include <taglib/flacfile.h>
#include <taglib/flacproperties.h>

std::optional<FlacStreamInfo> ReadFlacStreamInfo(const QString &path)
{
    // TagLib searches a whole file for the FLAC marker; an album image in another format
    // would be read to its end for nothing.
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray magic = head.read(4);
    head.close();
    if (magic != "fLaC" && !magic.startsWith("ID3"))
        return std::nullopt;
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
