/*
 * Computes tag sizes from header bytes the caller has already read.
 */
#include "common/Id3v2Header.h"

qint64 Id3v2SynchSafe(const char *bytes)
{
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (quint8(bytes[i]) & 0x7F);
    return value;
}

qint64 Id3v2BodySize(const QByteArray &head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return -1;
    return Id3v2SynchSafe(head.constData() + 6);
}

qint64 Id3v2TagBytes(const QByteArray &head)
{
    const qint64 body = Id3v2BodySize(head);
    if (body < 0)
        return 0;
    // Size bytes 00 00 02 01 give a body of 257, so 267 bytes in all, or 277 with the footer flag.
    return 10 + body + ((quint8(head[5]) & 0x10) ? 10 : 0);
}
