/*
 * Gathers the encoder settings and the main settings into one request that describes a run. A job
 * list's request starts as a plain conversion request and is then switched to batch mode, so a
 * setting copied for conversions reaches job lists too.
 */
#include "run/ConversionRequest.h"

#include "app/SettingsFile.h"

ConversionRequest MakeConversionRequest(const EncoderSettings &settings, const MainSettings &main,
                                        bool isCue, int jobLimit, const QString &scriptFile)
{
    ConversionRequest request;
    request.settings = settings;
    request.isCue = isCue;
    request.cueMask = main.CueFileMask;
    request.cueSaveM3u = main.CueSaveM3u;
    request.tags.AlbumArtist = main.TagAlbumArtist;
    request.tags.DiscNumber = main.TagDiscNumber;
    request.tags.Composer = main.TagComposer;
    request.tags.Isrc = main.TagIsrc;
    request.tags.Cover = main.TagCover;
    request.tags.All = main.TagAll;
    request.tags.CoverMaxSize = main.CoverMaxSize;
    request.sheetReading.pregap = main.CuePregap;
    request.sheetReading.hiddenTrack = main.CueHiddenTrack;
    request.keepFolders = main.KeepFolders;
    request.splitImages = main.SplitImages;
    request.copyExtras = ExtraPatterns(main.CopyExtras);
    // The script name alone decides the mode: an empty one means the jobs are run.
    request.batMode = !scriptFile.isEmpty();
    request.batFileName = scriptFile;
    request.batDialect = request.batMode ? BatchScript::dialectForFileName(scriptFile)
                                         : BatchScript::platformDefault();
    // A script export runs no job.
    request.jobLimit = request.batMode ? 1 : qMax(1, jobLimit);
    return request;
}

// Without a jobLimit the count comes from main.Jobs; an explicit 0 does not fall back to it but is
// raised to 1.
ConversionRequest MakeJobListRequest(const EncoderSettings &settings, const MainSettings &main,
                                     bool isCue, const QString &jobListFile,
                                     std::optional<int> jobLimit)
{
    // Its lines hold no FFmpeg command; only measuring albums for album gain runs FFmpeg,
    // with the jobs a conversion would run side by side.
    ConversionRequest request = MakeConversionRequest(settings, main, isCue,
                                                      jobLimit.value_or(JobLimitFor(main.Jobs)));
    // Set only after the request is built: batch mode during the build would have cut jobLimit to
    // 1.
    request.batMode = true;
    request.jobListFile = jobListFile;
    return request;
}

QStringList ExtraPatterns(const QString &list)
{
    // " *.jpg; ;*.log" gives "*.jpg" and "*.log": SkipEmptyParts keeps the blank middle piece, so
    // it is tested again once trimmed. Order and duplicates stay.
    QStringList patterns;
    for (const QString &p : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const QString t = p.trimmed(); !t.isEmpty())
            patterns << t;
    return patterns;
}
