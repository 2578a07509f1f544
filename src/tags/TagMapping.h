#pragma once

#include <QString>
#include <QStringView>

// The standard mapping of tag fields, as taggers and players share it: for every Vorbis
// comment its ID3v2.3 frame and its MP4 atom. Writers take a field's form from here; a field
// that is not in the table is carried as TXXX (its name as description) and as a freeform
// MP4 atom of its name.

enum class Id3Form {
    Text,         // a text frame; several values joined with "/"
    UserText,     // TXXX with the description `id3`
    Comment,      // COMM, language "eng", empty description
    Lyrics,       // USLT, language "eng", empty description
    Ufid,         // UFID, owner http://musicbrainz.org
    People,       // IPLS: "name (instrument)" as the pair instrument, name
    Year,         // the year of a date, four digits
    TrackNumber,  // TRCK "n/N"
    DiscNumber,   // TPOS "n/N"
    PartOfNumber, // a total, written within TRCK or TPOS
};

enum class Mp4Form {
    Text,         // a text atom, every value kept
    Freeform,     // ----:com.apple.iTunes:<mp4>
    TrackNumber,  // trkn (n, N)
    DiscNumber,   // disk (n, N)
    PartOfNumber, // a total, written within trkn or disk
    Flag,         // a boolean atom ("1")
    Integer,      // an integer atom
};

struct TagMappingRow
{
    const char *vorbis;
    Id3Form id3Form;
    const char *id3; // frame id, or TXXX description
    Mp4Form mp4Form;
    const char *mp4; // atom, or freeform name
};

// The row of a Vorbis comment name (letter case ignored); nullptr for a field outside the
// table.
const TagMappingRow *FindTagMapping(QStringView vorbisKey);

inline constexpr const char *Mp4FreeformPrefix = "----:com.apple.iTunes:";
