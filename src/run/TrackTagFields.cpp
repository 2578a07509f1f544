/*
 * Gathers the tag fields of a track cut from an image, and tells whether the source's loudness
 * figures still fit the output. CueTrackFieldReader merges three sources in order of precedence:
 * the page's texts, the sheet's lines, then the image's own tags. The sheet's text goes through
 * CueSheetFields, which splits it into disc and track lines, and the image's tags go through
 * AlbumLevelFields, which takes out what belongs to a single track.
 */
#include "run/TrackTagFields.h"

#include "cue/CUEFiles.h"
#include "cue/CueModel.h"
#include "engine/Loudness.h"

#include <QRegularExpression>

namespace {

using CueArguments::argumentAfter;
using CueArguments::hasKeyword;
using CueArguments::textArgument;

// A REM line that names a field in capitals: "REM GENRE Jazz", "REM REPLAYGAIN_ALBUM_GAIN
// -7.5 dB"; "REM ripped with care" is a remark.
bool remField(const QString &line, QString *key, QString *value)
{
    static const QRegularExpression form(QStringLiteral("^([A-Z][A-Z0-9_]*)\\s+(.+)$"));
    const QRegularExpressionMatch m = form.match(argumentAfter(line, "REM"));
    if (!m.hasMatch())
        return false;
    *key = m.captured(1).toUpper();
    *value = textArgument(m.captured(2));
    return true;
}

// `disc` tells whether the line stands before the first TRACK, and so which key a PERFORMER or
// TITLE gets. An ISRC there is dropped, as is a CATALOG inside a track.
void addSheetLine(TagFieldList &fields, const QString &line, bool disc)
{
    const auto add = [&](const char *key, const char *keyword) {
        AddFieldValue(fields, QLatin1String(key), textArgument(argumentAfter(line, keyword)));
    };
    QString key;
    QString value;
    if (hasKeyword(line, "REM")) {
        if (remField(line, &key, &value))
            SetField(fields, key, {value});
    } else if (hasKeyword(line, "PERFORMER")) {
        add(disc ? "ALBUMARTIST" : "ARTIST", "PERFORMER");
    } else if (hasKeyword(line, "TITLE")) {
        add(disc ? "ALBUM" : "TITLE", "TITLE");
    } else if (hasKeyword(line, "SONGWRITER")) {
        add("LYRICIST", "SONGWRITER");
    } else if (!disc && hasKeyword(line, "ISRC")) {
        add("ISRC", "ISRC");
    } else if (disc && hasKeyword(line, "CATALOG")) {
        add("BARCODE", "CATALOG");
    }
}

QStringList sheetLines(const CueModel &cue)
{
    TCUE sheet;
    sheet.CueFileName = cue.cueFile();
    // The sheet is read again in the encoding the page used, so that its texts decode to the same
    // characters.
    sheet.Encoding = cue.usedEncoding();
    sheet.setProbe([](const QString &) { return TVideoFileInfo(); }); // only the text is read
    sheet.GetInfo();
    return sheet.slText;
}

} // namespace

TagFieldList CueSheetFields(const QStringList &lines, int trackNo)
{
    TagFieldList disc;
    TagFieldList track;
    int current = 0;
    for (const QString &line : lines) {
        if (hasKeyword(line, "TRACK")) {
            // Tracks are counted, not read by their number: in a sheet that starts with TRACK 05,
            // that track is 1.
            ++current;
            continue;
        }
        if (hasKeyword(line, "FILE") || hasKeyword(line, "INDEX") || hasKeyword(line, "FLAGS"))
            continue;
        if (current == 0)
            addSheetLine(disc, line, true);
        else if (current == trackNo)
            addSheetLine(track, line, false);
    }
    // The track's fields are in place first, so its own SONGWRITER or REM GENRE goes before the
    // disc's. For track 0 no line is ever put in `track`, which leaves the disc's fields alone.
    AddMissingFields(track, disc);
    return track;
}

TagFieldList AlbumLevelFields(const TagFieldList &imageFields)
{
    static const QStringList trackKeys{"TITLE",
                                       "TRACKNUMBER",
                                       "TRACKTOTAL",
                                       "TOTALTRACKS",
                                       "ISRC",
                                       "LYRICS",
                                       "TITLESORT",
                                       "BPM",
                                       "CUESHEET",
                                       "MUSICBRAINZ_TRACKID",
                                       "MUSICBRAINZ_RELEASETRACKID",
                                       "MUSICBRAINZ_WORKID",
                                       "ACOUSTID_ID",
                                       "ACOUSTID_FINGERPRINT",
                                       "REPLAYGAIN_TRACK_GAIN",
                                       "REPLAYGAIN_TRACK_PEAK",
                                       "R128_TRACK_GAIN"};
    TagFieldList fields;
    // Keys are compared without regard to case, and whatever begins with CUE_TRACK goes too:
    // "cue_track01_title" is dropped, "ALBUM" stays.
    for (const TagField &f : imageFields)
        if (!trackKeys.contains(f.Key, Qt::CaseInsensitive) &&
            !f.Key.startsWith(QLatin1String("CUE_TRACK"), Qt::CaseInsensitive))
            fields.append(f);
    return fields;
}

TagFieldList CueTrackFieldReader::fields(const CueModel &cue, int row, const QString &image,
                                         const TagFieldList &page)
{
    // The encoding is part of the key, so a sheet read in another encoding gets an entry of its
    // own. Entries last as long as the reader: a sheet or an image changed in the meantime is not
    // read again.
    const QString sheet = cue.cueFile() + QLatin1Char('\n') + cue.usedEncoding();
    if (!m_sheetLines.contains(sheet))
        m_sheetLines.insert(sheet, sheetLines(cue));
    if (!m_albumFields.contains(image))
        m_albumFields.insert(image, AlbumLevelFields(ReadSourceTagFields(image)));
    TagFieldList fields = page;
    // The row's caption gives the track's position in the sheet. A caption that is no number
    // becomes 0, which yields the disc's fields only.
    AddMissingFields(fields,
                     CueSheetFields(m_sheetLines.value(sheet), cue.item(row).Caption.toInt()));
    AddMissingFields(fields, m_albumFields.value(image));
    return fields;
}

bool SourceLoudnessHolds(const EncoderSettings &s)
{
    // A sampling text such as "Auto" converts to 0 and counts as no change. Any positive rate
    // fails the test, even one equal to the source's, since the source's rate is not known here.
    return !LoudnessMeasured(s) && s.Volume == 100 && s.AudioSampling.toInt() <= 0 &&
           s.AudioChannelsIndex == 0 && !s.TimeStart && !s.TimeEnd;
}
