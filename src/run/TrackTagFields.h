#pragma once

#include "engine/EncoderSettings.h"
#include "tags/TagFields.h"

#include <QHash>
#include <QString>
#include <QStringList>

class CueModel;

// The fields a CUE sheet gives one track beside the page: the track's PERFORMER, TITLE,
// SONGWRITER (as LYRICIST), ISRC and REM lines before the disc's PERFORMER (as ALBUMARTIST),
// TITLE (as ALBUM), SONGWRITER, CATALOG (as BARCODE) and REM lines ("REM GENRE Jazz" gives
// GENRE). `trackNo` is the track's position in the sheet (1 for the first); 0 gives the
// disc's alone.
TagFieldList CueSheetFields(const QStringList &sheetLines, int trackNo);

// The fields of an image's own tags that hold for every track cut from it: never its title,
// numbers, or what names one recording (ISRC, lyrics, track ids, track loudness, the sheet).
TagFieldList AlbumLevelFields(const TagFieldList &imageFields);

// The fields of the tracks of a run, each sheet's lines and each image's tags read once for
// all its tracks.
class CueTrackFieldReader
{
public:
    // Every field of the page's track `row`, after the page's own texts (`page`): the
    // sheet's, then the album-level fields of the image `image`.
    TagFieldList fields(const CueModel &cue, int row, const QString &image,
                        const TagFieldList &page);

private:
    QHash<QString, QStringList> m_sheetLines;   // by sheet file and encoding
    QHash<QString, TagFieldList> m_albumFields; // by image
};

// The source's loudness still holds for the output: nothing is measured, and neither the
// volume, the sampling, the channels nor the time range change the audio.
bool SourceLoudnessHolds(const EncoderSettings &settings);
