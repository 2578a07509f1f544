#pragma once

#include "engine/OutputFormats.h"
#include "tags/FlacMetadata.h"
#include "tags/TagFields.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The fuller frames, each written only when switched on (all are by default) and when it has
// something to hold; they follow the frames every tag has, in this order: TPE2, TPOS, TCOM,
// TSRC, APIC.
struct TagOptions
{
    bool AlbumArtist = true; // TPE2
    bool DiscNumber = true;  // TPOS
    bool Composer = true;    // TCOM
    bool Isrc = true;        // TSRC
    bool Cover = true;       // APIC, front cover
    // Every field of the source goes into the tag, each in its format's form (TagMapping);
    // off, the tag holds only the frames above.
    bool All = true;
    // A front cover wider or taller than this is scaled down to fit, as a JPEG (0: as it is).
    int CoverMaxSize = 0;
};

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
    // The fuller frames.
    QString AlbumArtist; // the disc performer when the tracks have performers of their own
    QString DiscNumber;  // REM DISCNUMBER
    QString TotalDiscs;  // REM TOTALDISCS
    QString Isrc;        // the track's ISRC line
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
    QString AlbumArtist; // ALBUMARTIST
    QString DiscNumber;  // DISCNUMBER
    QString TotalDiscs;  // TOTALDISCS, else DISCTOTAL
    QString Composer;    // COMPOSER
    QString Isrc;        // ISRC
};

// The first comment of each name (letter case ignored), also when its value is empty; a value
// that is not valid UTF-8 keeps its valid parts and reads stray bytes as Windows-1252.
FlacTagFields ReadFlacTagFields(const QString &flacFile);
// The same from comments read already.
FlacTagFields FlacTagFieldsFrom(const QList<VorbisComment> &comments);

// The TPOS text: "2/3", "2", or "" without a disc number; a number that holds its own "/"
// stays as written.
QString DiscNumberText(const QString &number, const QString &total);

// What one tag holds, whatever the source: the texts in the order their frames are written.
struct TagTexts
{
    QString Artist;             // TPE1
    QString Album;              // TALB
    QString Title;              // TIT2
    QString Genre;              // TCON, as written
    QString Date;               // TYER, as written
    QString Track;              // TRCK
    QString Comment;            // COMM
    bool HasSongwriter = false; // a CUE track's tag has TEXT, also when it is empty
    QString Songwriter;         // TEXT
    // The fuller frames, written only when not empty.
    QString AlbumArtist; // TPE2
    QString Disc;        // TPOS ("2/3")
    QString Composer;    // TCOM
    QString Isrc;        // TSRC
    // ReplayGain, each written only when not empty (TXXX frames, after the fuller frames):
    // gains as "-7.52 dB", peaks as "0.988553".
    QString TrackGain; // REPLAYGAIN_TRACK_GAIN
    QString TrackPeak; // REPLAYGAIN_TRACK_PEAK
    QString AlbumGain; // REPLAYGAIN_ALBUM_GAIN
    QString AlbumPeak; // REPLAYGAIN_ALBUM_PEAK
    // Opus takes its loudness as R128_TRACK_GAIN / R128_ALBUM_GAIN in place of ReplayGain:
    // Q7.8 integers relative to -23 LUFS (R128GainText).
    QString R128TrackGain;
    QString R128AlbumGain;
    // What the output was made from (OutputMark), written as a field of its own in every form.
    QString SourceMark;
    // With TagOptions::All: every field of the source (a CUE track's from the page, the sheet
    // and the image, in that order of precedence); the frames above are taken from it.
    TagFieldList Fields;
};

// The R128 gain of a loudness: (-23 LUFS - loudness) dB as a Q7.8 integer in decimal.
QString R128GainText(double integratedLufs);

// ID3v2.3 holds a date as the year (TYER, four digits) and the day (TDAT, "DDMM"); a text
// that is no date is kept whole as the year, and has no day.
struct Id3Date
{
    QString Year;
    QString DayMonth;
};
Id3Date SplitId3Date(const QString &date);

// The fields a tag carries with TagOptions::All: texts.Fields without what the converter
// writes of its own (encoder, cue sheet, pictures, and the source's loudness when the tag has
// its own), without the fields a switch of `options` turns off, and with every artist as
// ARTISTS when there are several.
TagFieldList CopiedFields(const TagTexts &texts, const TagOptions &options);

// The tag of a file from all its fields: the first value for the frames every tag has, "n/N"
// when a total is known, several album artists, composers and ISRCs joined with "/".
TagTexts FileTagTexts(const TagFieldList &fields);
// The page's texts of a CUE track as fields, for the precedence over the sheet and the image.
TagFieldList CueTagFields(const CueTagData &data);
// Fills the texts a CUE page left empty from the track's fields.
void CompleteTagTexts(TagTexts &texts, const TagFieldList &fields);

// The ReplayGain fields by the names every tag form uses for them, in the order they are
// written; only those with a value.
QList<QPair<QString, QString>> ReplayGainFields(const TagTexts &texts);

TagTexts FileTagTexts(const FlacTagFields &fields);

// The texts and cover of a file's tag as the file gives them: a FLAC file's comments (from
// `read` when its blocks were read already), any other file's fields through TagLib, and the
// cover found through `covers`.
void SourceFileTag(const QString &path, const FlacBlocks *read, const TagOptions &options,
                   CoverFinder &covers, TagTexts &texts, CoverArt &cover);
TagTexts CueTagTexts(const CueTagData &data);

// Writes an ID3v2.3 tag built from the FLAC file's comments at the start of `mp3File`,
// replacing an ID3v2 tag already there and dropping ID3v1/APE tags. False, with the reason in
// `error`, when the file is no MPEG audio or could not be read or rewritten; the file is then
// left as it was. The cover is the FLAC file's own front cover or a picture file beside it
// (FindCoverArt).
bool AddTag(const QString &flacFile, const QString &mp3File, const QString &paramsAudio,
            const TagOptions &options = {}, QString *error = nullptr);

// The same for a CUE track, from the page's texts; `cover` is the image's (FindCoverArt of
// the sheet's audio file), the same for every track.
bool AddTag_CUE(const QString &mp3File, const CueTagData &data, const QString &paramsAudio,
                const TagOptions &options = {}, const CoverArt &cover = {},
                QString *error = nullptr);

// The tag's bytes: the frames in the order they are written, after the ID3v2.3 header.
QByteArray BuildId3Tag(const TagTexts &texts, const QString &paramsAudio,
                       const TagOptions &options = {}, const CoverArt &cover = {});
QByteArray BuildFileTag(const FlacTagFields &fields, const QString &paramsAudio,
                        const TagOptions &options = {}, const CoverArt &cover = {});
QByteArray BuildCueTag(const CueTagData &data, const QString &paramsAudio,
                       const TagOptions &options = {}, const CoverArt &cover = {});

// The text of the TENC frame.
QString EncodedByText();

// Writes the tag of an output file in the form its format takes, replacing the tags the file
// had (FFmpeg copies the source's): an ID3v2.3 tag as BuildId3Tag makes it, Vorbis comments
// with the cover as a picture block (FLAC, Opus, Ogg Vorbis), or MP4 atoms. Nothing is
// written for TagForm::None. False, with the reason in `error`, when the file cannot be read
// as that form or not be saved.
// The field that holds TagTexts::SourceMark, as (name, value); empty without one.
QList<QPair<QString, QString>> SourceMarkFields(const TagTexts &texts);
inline constexpr const char *SourceMarkField = "KELVARN_SOURCE";

bool WriteOutputTag(TagForm form, const QString &file, const TagTexts &texts,
                    const QString &paramsAudio, const TagOptions &options = {},
                    const CoverArt &cover = {}, QString *error = nullptr);
