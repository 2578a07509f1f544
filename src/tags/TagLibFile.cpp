#include "tags/TagLibFile.h"
#include "tags/StreamInfo.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfilestream.h>

double StreamHeaderSeconds(const QString &path)
{
    // A FLAC file's own length is in its first block, read without TagLib's search of the file.
    if (const std::optional<FlacStreamInfo> flac = ReadFlacStreamInfo(path))
        return flac->seconds().value_or(0);
    TagLib::FileStream stream(NativeName(path), true);
    if (!stream.isOpen())
        return 0;
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull() || !file.audioProperties())
        return 0;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}
