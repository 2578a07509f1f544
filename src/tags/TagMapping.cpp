/*
 * Holds a fixed table that gives each known field name its ID3v2.3 and MP4 form, and finds a row
 * by that name. In fieldFrames the row's form picks the frame builder, and its `id3` text becomes
 * the frame id or the TXXX description. Rows for numbers and totals produce no frame there, since
 * TRCK and TPOS are written from the tag's texts. Atom names use the octal escape \251, which ends
 * after three digits; a hex escape would swallow a following letter such as the "a" of "alb".
 */
#include "tags/TagMapping.h"

#include <iterator>

namespace {

using I = Id3Form;
using M = Mp4Form;

// Freeform MP4 names and TXXX descriptions are matched exactly by readers: letter case as
// taggers write them.
constexpr TagMappingRow kRows[] = {
    {"TITLE", I::Text, "TIT2", M::Text, "\251nam"},
    {"ARTIST", I::Text, "TPE1", M::Text, "\251ART"},
    {"ARTISTS", I::UserText, "ARTISTS", M::Freeform, "ARTISTS"},
    {"ALBUM", I::Text, "TALB", M::Text, "\251alb"},
    {"ALBUMARTIST", I::Text, "TPE2", M::Text, "aART"},
    {"TRACKNUMBER", I::TrackNumber, "TRCK", M::TrackNumber, "trkn"},
    {"TRACKTOTAL", I::PartOfNumber, "TRCK", M::PartOfNumber, "trkn"},
    {"TOTALTRACKS", I::PartOfNumber, "TRCK", M::PartOfNumber, "trkn"},
    {"DISCNUMBER", I::DiscNumber, "TPOS", M::DiscNumber, "disk"},
    {"DISCTOTAL", I::PartOfNumber, "TPOS", M::PartOfNumber, "disk"},
    {"TOTALDISCS", I::PartOfNumber, "TPOS", M::PartOfNumber, "disk"},
    {"DATE", I::Year, "TYER", M::Text, "\251day"},
    {"ORIGINALDATE", I::Year, "TORY", M::Freeform, "ORIGINALDATE"},
    {"GENRE", I::Text, "TCON", M::Text, "\251gen"},
    {"COMPOSER", I::Text, "TCOM", M::Text, "\251wrt"},
    {"LYRICIST", I::Text, "TEXT", M::Freeform, "LYRICIST"},
    {"CONDUCTOR", I::Text, "TPE3", M::Freeform, "CONDUCTOR"},
    {"PERFORMER", I::People, "IPLS", M::Freeform, "PERFORMER"},
    {"COMMENT", I::Comment, "COMM", M::Text, "\251cmt"},
    {"LYRICS", I::Lyrics, "USLT", M::Text, "\251lyr"},
    {"ISRC", I::Text, "TSRC", M::Freeform, "ISRC"},
    {"BARCODE", I::UserText, "BARCODE", M::Freeform, "BARCODE"},
    {"CATALOGNUMBER", I::UserText, "CATALOGNUMBER", M::Freeform, "CATALOGNUMBER"},
    {"LABEL", I::Text, "TPUB", M::Freeform, "LABEL"},
    {"COMPILATION", I::Text, "TCMP", M::Flag, "cpil"},
    {"BPM", I::Text, "TBPM", M::Integer, "tmpo"},
    {"COPYRIGHT", I::Text, "TCOP", M::Text, "cprt"},
    {"ENCODEDBY", I::Text, "TENC", M::Text, "\251too"},
    {"MUSICBRAINZ_TRACKID", I::Ufid, "UFID", M::Freeform, "MusicBrainz Track Id"},
    {"MUSICBRAINZ_ALBUMID", I::UserText, "MusicBrainz Album Id", M::Freeform,
     "MusicBrainz Album Id"},
    {"MUSICBRAINZ_ARTISTID", I::UserText, "MusicBrainz Artist Id", M::Freeform,
     "MusicBrainz Artist Id"},
    {"MUSICBRAINZ_ALBUMARTISTID", I::UserText, "MusicBrainz Album Artist Id", M::Freeform,
     "MusicBrainz Album Artist Id"},
    {"MUSICBRAINZ_RELEASEGROUPID", I::UserText, "MusicBrainz Release Group Id", M::Freeform,
     "MusicBrainz Release Group Id"},
    {"MUSICBRAINZ_RELEASETRACKID", I::UserText, "MusicBrainz Release Track Id", M::Freeform,
     "MusicBrainz Release Track Id"},
    {"MUSICBRAINZ_WORKID", I::UserText, "MusicBrainz Work Id", M::Freeform, "MusicBrainz Work Id"},
    {"ACOUSTID_ID", I::UserText, "Acoustid Id", M::Freeform, "Acoustid Id"},
    {"REPLAYGAIN_TRACK_GAIN", I::UserText, "REPLAYGAIN_TRACK_GAIN", M::Freeform,
     "REPLAYGAIN_TRACK_GAIN"},
    {"REPLAYGAIN_TRACK_PEAK", I::UserText, "REPLAYGAIN_TRACK_PEAK", M::Freeform,
     "REPLAYGAIN_TRACK_PEAK"},
    {"REPLAYGAIN_ALBUM_GAIN", I::UserText, "REPLAYGAIN_ALBUM_GAIN", M::Freeform,
     "REPLAYGAIN_ALBUM_GAIN"},
    {"REPLAYGAIN_ALBUM_PEAK", I::UserText, "REPLAYGAIN_ALBUM_PEAK", M::Freeform,
     "REPLAYGAIN_ALBUM_PEAK"},
    {"ARTISTSORT", I::Text, "TSOP", M::Text, "soar"},
    {"ALBUMARTISTSORT", I::Text, "TSO2", M::Text, "soaa"},
    {"ALBUMSORT", I::Text, "TSOA", M::Text, "soal"},
    {"TITLESORT", I::Text, "TSOT", M::Text, "sonm"},
    {"MEDIA", I::Text, "TMED", M::Freeform, "MEDIA"},
    {"RELEASECOUNTRY", I::UserText, "MusicBrainz Album Release Country", M::Freeform,
     "MusicBrainz Album Release Country"},
    {"RELEASESTATUS", I::UserText, "MusicBrainz Album Status", M::Freeform,
     "MusicBrainz Album Status"},
    {"RELEASETYPE", I::UserText, "MusicBrainz Album Type", M::Freeform, "MusicBrainz Album Type"},
    {"SCRIPT", I::UserText, "SCRIPT", M::Freeform, "SCRIPT"},
};

} // namespace

// Returns a pointer into the constant table, so it stays valid for the whole run and must not be
// freed. A new row takes effect without changes here, but a new Id3Form value also needs its own
// case in the switch of fieldFrames, or such fields would write no frame.
const TagMappingRow *FindTagMapping(QStringView vorbisKey)
{
    // Names are compared whole and untrimmed: "artist" finds ARTIST, but "ARTISTS" goes on to its
    // own row. Each name stands in the table once, so the order of the rows does not affect the
    // result; a second row of the same name would never be reached.
    for (const TagMappingRow &row : kRows)
        if (vorbisKey.compare(QLatin1String(row.vorbis), Qt::CaseInsensitive) == 0)
            return &row;
    // A normal outcome that callers must handle: for R128_TRACK_GAIN, which has no row,
    // fieldFrames writes a TXXX frame described by the field's own name.
    return nullptr;
}
