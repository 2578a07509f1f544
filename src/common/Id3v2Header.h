#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the header of an ID3v2 tag at the start of a file says, read without a tag library:
// callers that only pass over the tag, or walk its frames, need no more.

// A 28-bit "synchsafe" number: four bytes of seven bits each, the high bit clear.
qint64 Id3v2SynchSafe(const char *bytes);
// The size of the tag's frames (and extended header) from the file's first ten bytes; -1
// when they begin no ID3v2 tag.
qint64 Id3v2BodySize(const QByteArray &head);
// The bytes the whole tag takes: header, body and a footer when it has one; 0 when the file
// begins with no ID3v2 tag.
qint64 Id3v2TagBytes(const QByteArray &head);
