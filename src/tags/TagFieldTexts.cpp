// How the fields of a source become a tag's texts, and which of them a tag carries.
#include "tags/TagTransfer.h"

#include "tags/FormatTags.h"

#include <QRegularExpression>

#include <cmath>

// Gives the gain to -23 LUFS in steps of 1/256 dB, as whole-number text: -18.5 LUFS is 4.5 dB too
// loud, so -4.5 * 256 gives "-1152", and -23 gives "0".
QString R128GainText(double integratedLufs)
{
    const double q78 = std::round((-23.0 - integratedLufs) * 256.0);
    // Bounded to the signed 16-bit range while still a double, so an infinite gain from silence
    // becomes 32767 instead of overflowing in the cast.
    return QString::number(qint64(qBound(-32768.0, q78, 32767.0)));
}

// Splits a date into a year and a day-month text: "2004-03-09" gives "2004" and "0903", "2004-03"
// only "2004". Text of another shape, such as "March 2004", comes back whole and untrimmed as the
// year.
Id3Date SplitId3Date(const QString &date)
{
    // The day group is nested in the month group, so a day cannot match without a month. A time
    // after the date, begun by "T" or a space, is accepted and dropped.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2}))?)?(?:[T ]\\S*)?$"));
    const QString text = date.trimmed();
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return {date, QString()};
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    // A part that was not captured converts to 0 and leaves here with the year alone. The day is
    // checked against 31 whatever the month.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {m.captured(1), QString()};
    // Joined from the captured texts, not the numbers, to keep the leading zeros.
    return {m.captured(1), m.captured(3) + m.captured(2)};
}

namespace {

// What the converter writes of its own, or what no longer fits the new file.
bool ownField(const QString &key)
{
    static const QStringList keys{"ENCODEDBY",
                                  "ENCODER",
                                  "ENCODING",
                                  "CUESHEET",
                                  "COVERART",
                                  "COVERARTMIME",
                                  "METADATA_BLOCK_PICTURE",
                                  "WAVEFORMATEXTENSIBLE_CHANNEL_MASK",
                                  SourceMarkField};
    return keys.contains(key, Qt::CaseInsensitive);
}

// Both spellings of the disc total go with the disc number, so that no total is left without its
// number.
bool switchedOff(const QString &key, const TagOptions &options)
{
    const auto is = [&key](const char *name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    return (!options.AlbumArtist && is("ALBUMARTIST")) ||
           (!options.DiscNumber && (is("DISCNUMBER") || is("DISCTOTAL") || is("TOTALDISCS"))) ||
           (!options.Composer && is("COMPOSER")) || (!options.Isrc && is("ISRC"));
}

// Only gains count: a peak alone does not make CopiedFields drop the source's loudness fields.
bool hasOwnLoudness(const TagTexts &t)
{
    return !t.TrackGain.isEmpty() || !t.AlbumGain.isEmpty() || !t.R128TrackGain.isEmpty() ||
           !t.R128AlbumGain.isEmpty();
}

// The first total of `keys` that is given.
QString totalOf(const TagFieldList &fields, const char *a, const char *b)
{
    // Only the first value decides: an empty one sends the search to `b`, even if `a` has more
    // values.
    const QString first = FirstFieldValue(fields, QLatin1String(a));
    return first.isEmpty() ? FirstFieldValue(fields, QLatin1String(b)) : first;
}

QString joined(const TagFieldList &fields, const char *key)
{
    // Empty values go first, so "A", "", "B" gives "A/B" without a doubled slash.
    QStringList values = FieldValues(fields, QLatin1String(key));
    values.removeAll(QString());
    return values.join(QLatin1Char('/'));
}

// The fields of a tag made from texts alone (no source list was read).
TagFieldList fieldsOfTexts(const TagTexts &t)
{
    CueTagData d;
    d.Title = t.Title;
    d.Performer = t.Artist;
    d.Album = t.Album;
    d.Genre = t.Genre;
    d.Date = t.Date;
    // A text such as "3/12" has to become two fields, number and total. Where no positive number
    // comes out, the text is kept whole as the number, so nothing is lost.
    const NumberPair track = SplitNumberPair(t.Track);
    d.TrackCaption = track.number > 0 ? QString::number(track.number) : t.Track;
    d.TrackCount = track.total > 0 ? QString::number(track.total) : QString();
    d.Comment = t.Comment;
    d.Songwriter = t.Songwriter;
    d.AlbumArtist = t.AlbumArtist;
    const NumberPair disc = SplitNumberPair(t.Disc);
    d.DiscNumber = disc.number > 0 ? QString::number(disc.number) : t.Disc;
    d.TotalDiscs = disc.total > 0 ? QString::number(disc.total) : QString();
    d.Isrc = t.Isrc;
    TagFieldList fields = CueTagFields(d);
    // Added apart because CueTagFields writes no composer.
    AddFieldValue(fields, QStringLiteral("COMPOSER"), t.Composer);
    return fields;
}

} // namespace

// Filters the source's fields for copying into a new tag, keeping their order. Without a field
// list it rebuilds one from the texts, so both kinds of source pass the same filters.
TagFieldList CopiedFields(const TagTexts &texts, const TagOptions &options)
{
    TagFieldList fields;
    const bool ownLoudness = hasOwnLoudness(texts);
    const TagFieldList source = texts.Fields.isEmpty() ? fieldsOfTexts(texts) : texts.Fields;
    for (const TagField &f : source) {
        // Once the texts bring a gain of their own, the source's loudness fields are dropped, or
        // the tag would hold two measurements.
        if (ownField(f.Key) || switchedOff(f.Key, options) ||
            (ownLoudness && IsLoudnessField(f.Key)))
            continue;
        // Works on a copy; a field left with no values is dropped, so later code may take the
        // first value of each field unchecked.
        TagField kept = f;
        kept.Values.removeAll(QString());
        if (!kept.Values.isEmpty())
            fields.append(kept);
    }
    // Read from the filtered list, so empty artists do not count. Two or more artists are also
    // listed under ARTISTS, unless the source already has that field.
    const QStringList artists = FieldValues(fields, QStringLiteral("ARTIST"));
    if (artists.size() > 1 && !FindField(fields, QStringLiteral("ARTISTS")))
        fields.append({QStringLiteral("ARTISTS"), artists});
    return fields;
}

// Most texts take the first value of their field, even an empty one; album artist, composer and
// ISRC join all their values. The full list goes along in `Fields` for CopiedFields.
TagTexts FileTagTexts(const TagFieldList &fields)
{
    const auto first = [&fields](const char *key) {
        return FirstFieldValue(fields, QLatin1String(key));
    };
    TagTexts t;
    t.Artist = first("ARTIST");
    t.Album = first("ALBUM");
    t.Title = first("TITLE");
    t.Genre = first("GENRE");
    t.Date = first("DATE");
    // DiscNumberText serves tracks too: "3" with total "12" gives "3/12", while a number that
    // already has a slash stays as it is.
    t.Track = DiscNumberText(first("TRACKNUMBER"), totalOf(fields, "TRACKTOTAL", "TOTALTRACKS"));
    t.Comment = first("COMMENT");
    t.AlbumArtist = joined(fields, "ALBUMARTIST");
    t.Disc = DiscNumberText(first("DISCNUMBER"), totalOf(fields, "TOTALDISCS", "DISCTOTAL"));
    t.Composer = joined(fields, "COMPOSER");
    t.Isrc = joined(fields, "ISRC");
    t.Fields = fields;
    return t;
}

TagFieldList CueTagFields(const CueTagData &data)
{
    TagFieldList fields;
    const auto add = [&fields](const char *key, const QString &value) {
        // A blank value is passed as empty, which AddFieldValue leaves out; other values keep
        // their outer spaces.
        AddFieldValue(fields, QLatin1String(key), value.trimmed().isEmpty() ? QString() : value);
    };
    add("TITLE", data.Title);
    add("ARTIST", data.Performer);
    add("ALBUM", data.Album);
    add("GENRE", data.Genre);
    add("DATE", data.Date);
    add("TRACKNUMBER", data.TrackCaption);
    add("TRACKTOTAL", data.TrackCount);
    add("COMMENT", data.Comment);
    add("LYRICIST", data.Songwriter);
    add("ALBUMARTIST", data.AlbumArtist);
    add("DISCNUMBER", data.DiscNumber);
    add("DISCTOTAL", data.TotalDiscs);
    add("ISRC", data.Isrc);
    return fields;
}

// Fills only the texts that are still empty, so what the caller has set wins over `fields`. The
// track text is not touched.
void CompleteTagTexts(TagTexts &t, const TagFieldList &fields)
{
    const auto fill = [&fields](QString &text, const char *key, bool all = false) {
        if (text.isEmpty())
            text = all ? joined(fields, key) : FirstFieldValue(fields, QLatin1String(key));
    };
    fill(t.Artist, "ARTIST");
    fill(t.Album, "ALBUM");
    fill(t.Title, "TITLE");
    fill(t.Genre, "GENRE");
    fill(t.Date, "DATE");
    fill(t.Comment, "COMMENT");
    fill(t.Songwriter, "LYRICIST");
    fill(t.AlbumArtist, "ALBUMARTIST", true);
    fill(t.Composer, "COMPOSER", true);
    fill(t.Isrc, "ISRC", true);
    if (t.Disc.isEmpty())
        t.Disc = DiscNumberText(FirstFieldValue(fields, QStringLiteral("DISCNUMBER")),
                                totalOf(fields, "TOTALDISCS", "DISCTOTAL"));
    // Replaces the list rather than merging it; if it is empty, CopiedFields falls back to the
    // texts.
    t.Fields = fields;
}
