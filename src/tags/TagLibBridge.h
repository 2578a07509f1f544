#pragma once

// TagLib lives in a module of its own, loaded when a file's pictures, tag sizes or playing
// time are first needed: linked with the program, its thousands of symbol bindings slowed
// every start, although most starts never read a tag.

#include <QByteArray>
#include <QList>
#include <QString>

struct TagLibBridge
{
    // Raised whenever the table changes, so that a module of another build is never used.
    static constexpr int CurrentRevision = 1;

    int revision;
    // The playing time from the stream header; 0 when it cannot be read.
    double (*streamSeconds)(const QString &path);
    // The data of a FLAC file's front-cover pictures, in file order.
    QList<QByteArray> (*flacFrontCovers)(const QString &path);
    // The header of an ID3v2.3 tag whose frames take `tagSize` bytes.
    QByteArray (*id3v23Header)(quint32 tagSize);
    int id3v2HeaderSize;
    // The bytes a tag takes in all, from its header; 0 when `header` is none.
    qint64 (*id3v2CompleteSize)(const QByteArray &header);
    int apeFooterSize;
    // The bytes an APE tag takes in all, from its footer; 0 when `footer` is none.
    qint64 (*apeCompleteSize)(const QByteArray &footer);
};

// The module's exported entry, returning its table.
inline constexpr char TagLibBridgeEntry[] = "kelvarn_taglib_bridge";

// The module's table, loaded on the first call; null when the module cannot be loaded.
const TagLibBridge *TagLibFunctions();
