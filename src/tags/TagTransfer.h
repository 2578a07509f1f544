#pragma once

#include <QByteArray>
#include <QString>

// The texts the CUE page supplies for one track's tag, read by the caller at the time of
// the call (row columns and disc fields).
struct CueTagData
{
    QString Performer;    // the row's Performer column
    QString Album;        // the disc title field
    QString Title;        // the row's Title column
    QString Genre;        // the disc genre field
    QString Date;         // the disc date field
    QString TrackCaption; // the row's caption (its number, not zero-filled)
    QString TrackCount;   // the track-count label
    QString Comment;      // the disc comment field
    QString Songwriter;   // the disc songwriter field
};

// The Vorbis comments a file tag is built from; all empty when the source is not a FLAC
// file or has no comments.
struct FlacTagFields
{
    QString Artist;
    QString Album;
    QString Title;
    QString Genre;
    QString Date;
    QString TrackNumber;
    QString Comment;
};

FlacTagFields ReadFlacTagFields(const QString &flacFile);

// Writes an ID3v2.3 tag built from the FLAC file's comments at the start of `mp3File`,
// replacing an ID3v2 tag already there and dropping ID3v1/APE tags. False when the MP3
// could not be read or rewritten; the file is then left as it was.
bool AddTag(const QString &flacFile, const QString &mp3File, const QString &paramsAudio);

// The same for a CUE track, from the page's texts.
bool AddTag_CUE(const QString &mp3File, const CueTagData &data, const QString &paramsAudio);

// The frames of the two tags, in the order they are written (exposed for the tests and
// for writers that need the tag bytes without a file).
QByteArray BuildFileTag(const FlacTagFields &fields, const QString &paramsAudio);
QByteArray BuildCueTag(const CueTagData &data, const QString &paramsAudio);

// The text of the TENC frame.
QString EncodedByText();
