// The body of a FLAC file's VORBIS_COMMENT block: lengths that lie, names without "=",
// values that are not UTF-8.
#include "FuzzSupport.h"

#include "tags/FlacMetadata.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes))
        return -1;
    const QList<VorbisComment> comments = ParseVorbisCommentBlock(bytes);
    // Every comment needs at least its 4-byte length and "x=".
    if (comments.size() * 6 > bytes.size())
        std::abort();
    for (const VorbisComment &c : comments) {
        if (c.Name.isEmpty() || c.Name.contains(QLatin1Char('=')))
            std::abort();
    }
    (void)FirstComment(comments, QStringLiteral("ARTIST"));
    (void)CoverFromBytes(bytes);
    return 0;
}
