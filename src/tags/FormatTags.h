#pragma once

#include <QString>

struct TagTexts;
struct TagOptions;
struct CoverArt;

// The tags of the formats other than MP3, written with TagLib into an output file; every tag
// the file had is replaced. False, with the reason in `error`, when the file is not of that
// form or cannot be saved.

// Vorbis comments: FLAC (the cover as a picture block) and Ogg Opus / Ogg Vorbis (the cover
// as METADATA_BLOCK_PICTURE). Fields: TITLE, ARTIST, ALBUM, GENRE, DATE, TRACKNUMBER and
// TRACKTOTAL, COMMENT, LYRICIST (a CUE track's songwriter), ALBUMARTIST, DISCNUMBER and
// DISCTOTAL, COMPOSER, ISRC, ENCODEDBY, ENCODING (the FFmpeg audio parameters) and ReplayGain.
bool WriteVorbisCommentTag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                           const TagOptions &options, const CoverArt &cover, QString *error);

// MP4 atoms: ©nam, ©ART, aART, ©alb, trkn, disk, ©day, ©gen, ©cmt, ©wrt, covr, ©too (the
// encoder), and the "----:com.apple.iTunes:" form for ISRC, LYRICIST and ReplayGain.
bool WriteMp4Tag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                 const TagOptions &options, const CoverArt &cover, QString *error);

// "3/12" as its two numbers; a part that is missing or no number gives 0.
struct NumberPair
{
    int number = 0;
    int total = 0;
};
NumberPair SplitNumberPair(const QString &text);
