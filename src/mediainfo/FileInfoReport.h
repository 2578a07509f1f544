#pragma once

#include "mediainfo/Probe.h"

#include <QList>
#include <QString>
#include <QStringList>

class TAppStrings;

// The texts of the file information window and of its saved report, built from a probe
// record. The window only shows them.

// One text per value label of the window (empty when the label stays empty).
struct TFileInfoLabels
{
    QString lblFileName;
    QString lblDirectory;
    QString lblFileSize;
    QString lblDuration;
    QString lblOverallBitrate;
    QString lblFormat;
    QString lblEncodedApplication;
    QString lblNumberOfDataStreams;
    QString lblNumberOfAudioStreams;

    QString lblAudioCodec;
    QString lblAudioProfile;
    QString lblAudioBitrate;
    QString lblChannels;
    QString lblSamplingRate;
    QString lblBitsPerSample;
    QString lblAudioFrames;
    QString lblAudioLanguage;
    QString lblAudioStreamSize;
    QString lblAudioEncodedLibrary;
    QString lblAudioStreamIndex;
};

// One row of the stream table.
struct TStreamRow
{
    QString Name;
    QString Value;

    bool operator==(const TStreamRow &) const = default;
};

// The value labels for `vfi`, showing audio stream `audioStreamNo` (1-based; below 1 counts
// as 1). The audio labels stay empty when the file has fewer audio streams.
TFileInfoLabels FileInfoLabelTexts(const TVideoFileInfo &vfi, int audioStreamNo = 1);

// Audio texts shared by the window and the report ("" where the window shows nothing).
QString AudioBitrateText(const TAudioStreamInfo &a);    // "1 411 kb/s  CBR"; "" for 0
QString SamplingRateText(const TAudioStreamInfo &a);    // "44 100 Hz"; "" for 0
QString BitsPerSampleText(const TAudioStreamInfo &a);   // "16"; "" for 0
QString AudioFramesText(const TAudioStreamInfo &a);     // "~ 88 200"
QString AudioStreamSizeText(const TAudioStreamInfo &a); // "1.23 MB (95%)"

// "Stream #0:0: Audio: flac, ..." -> {"Stream #0:0", "Audio: flac, ..."}: split at the
// second ":"; a line with fewer than two gives an empty name and the whole line as value.
TStreamRow SplitStreamLine(const QString &line);
QList<TStreamRow> StreamTableRows(const TVideoFileInfo &vfi);

// The path a report describes: the shown directory and file name joined.
QString ReportSourcePath(const QString &directory, const QString &fileName);
// The proposed report file for `sourcePath`: "song.flac" -> "song.flac_info.txt".
QString ReportFileNameProposal(const QString &sourcePath);

// The report's lines: the general section from the window's `labels`, one audio section per
// audio stream of `fresh` (at most 48), and the stream table's `rows`.
QStringList BuildFileInfoReport(const TAppStrings &strings, const QString &sourcePath,
                                const TFileInfoLabels &labels, const TVideoFileInfo &fresh,
                                const QList<TStreamRow> &rows);
