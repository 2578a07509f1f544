/*
 * Turns a probe record into display text: the label values of the information window, the rows of
 * its stream table and the lines of a saved report. The audio text functions serve both the labels
 * and the report, so an audio stream reads the same in either place. A report is put together from
 * pieces the caller hands in: finished labels give the general section, a probe record the audio
 * sections, and split stream lines the closing table. Nothing here keeps state or writes a file;
 * the report is returned as a list of lines.
 */
#include "mediainfo/FileInfoReport.h"

#include "common/Product.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "lang/AppStrings.h"

namespace {

const QChar kBlank = QLatin1Char(' ');
const QString kKbps = QStringLiteral(" kb/s");

QString grouped(qint64 value)
{
    return GroupDigits(value, kBlank);
}

// Doubled delimiters (from a path joined twice) are shown as one.
QString tidyDirectory(QString dir)
{
#ifdef Q_OS_WIN
    const QString doubled = QStringLiteral("\\\\");
    const QString single = QStringLiteral("\\");
#else
    const QString doubled = QString(2, PathDelim);
    const QString single = QString(PathDelim);
#endif
    // For example, "/music//album" becomes "/music/album" where the delimiter is "/".
    return dir.replace(doubled, single);
}

QString labelled(const QString &description, const QString &value)
{
    return description + kBlank + value;
}

} // namespace

// The rate is in kb/s already, so it is only grouped, not divided. The two blanks stand before the
// mode even when the mode text is empty.
QString AudioBitrateText(const TAudioStreamInfo &a)
{
    if (a.Bitrate == 0)
        return QString();
    return grouped(a.Bitrate) + kKbps + QStringLiteral("  ") + a.BitrateMode;
}

QString SamplingRateText(const TAudioStreamInfo &a)
{
    return a.SamplingRate == 0 ? QString() : grouped(a.SamplingRate) + QStringLiteral(" Hz");
}

QString BitsPerSampleText(const TAudioStreamInfo &a)
{
    return a.BitsPerSample == 0 ? QString() : QString::number(a.BitsPerSample);
}

QString AudioFramesText(const TAudioStreamInfo &a)
{
    return QStringLiteral("~ ") + grouped(a.Frames);
}

// An empty size and the text "0" both count as unknown and give an empty label, so no lone
// percentage is shown.
QString AudioStreamSizeText(const TAudioStreamInfo &a)
{
    if (a.StreamSizeStr.isEmpty() || a.StreamSizeStr == QLatin1String("0"))
        return QString();
    return a.StreamSizeStr + QStringLiteral(" (") + QString::number(a.StreamSizeInPercent) +
           QStringLiteral("%)");
}

// Fills the labels in two steps: the file-level ones first, then those of the chosen audio stream.
// The early return between them relies on this order, as a file without that stream must still
// show its general data.
TFileInfoLabels FileInfoLabelTexts(const TVideoFileInfo &vfi, int audioStreamNo)
{
    TFileInfoLabels t;
    t.lblFileName = ExtractFileName(vfi.FileName);
    t.lblDirectory = tidyDirectory(ExtractFileDir(vfi.FileName));
    t.lblFileSize = SizeToText(vfi.FileSize);
    t.lblDuration = vfi.DurationStr;
    t.lblOverallBitrate = grouped(vfi.OverallBitrate) + kKbps;
    t.lblFormat = vfi.Format;
    if (!vfi.FormatInfo.isEmpty())
        t.lblFormat += QStringLiteral(" (") + vfi.FormatInfo + QLatin1Char(')');
    t.lblEncodedApplication = vfi.EncodedApplication;
    t.lblNumberOfDataStreams = QString::number(vfi.NumberOfDataStreams);
    t.lblNumberOfAudioStreams = QString::number(vfi.NumberOfAudioStreams);

    // Stream numbers start at 1 and the array at 0. The clamp keeps n - 1 from going negative: a
    // request for 0 or -3 reads entry 0, and stream 2 reads entry 1.
    const int n = qMax(audioStreamNo, 1);
    // The count may exceed the 48 stored entries; a number past them shows nothing.
    if (vfi.NumberOfAudioStreams < n || n > TVideoFileInfo::AudioSlots)
        return t;
    const TAudioStreamInfo &a = vfi.AudioStreams[n - 1];
    t.lblAudioCodec = a.Codec;
    t.lblAudioProfile = a.Profile;
    t.lblAudioBitrate = AudioBitrateText(a);
    t.lblChannels = QString::number(a.Channels);
    t.lblSamplingRate = SamplingRateText(a);
    t.lblBitsPerSample = BitsPerSampleText(a);
    t.lblAudioFrames = AudioFramesText(a);
    t.lblAudioLanguage = a.Language;
    t.lblAudioStreamSize = AudioStreamSizeText(a);
    t.lblAudioEncodedLibrary = a.EncodedLibrary;
    t.lblAudioStreamIndex = QString::number(a.StreamIndex);
    return t;
}

// The first colon belongs to the stream number, so the second one ends the name. In "Stream #0:1:
// Audio: aac" they are at 9 and 11: the first 11 characters become the name, and the value keeps
// its own colon.
TStreamRow SplitStreamLine(const QString &line)
{
    const qsizetype first = line.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return {QString(), line};
    return {TrimBlanks(line.left(second)), TrimBlanks(line.mid(second + 1))};
}

// Unused slots are skipped, so the rows follow the order of the stored stream lines without gaps.
QList<TStreamRow> StreamTableRows(const TVideoFileInfo &vfi)
{
    QList<TStreamRow> rows;
    for (const TSTreamInfoStr &slot : vfi.StreamsStr) {
        if (slot.StreamExists)
            rows.append(SplitStreamLine(slot.Str1));
    }
    return rows;
}

QString ReportSourcePath(const QString &directory, const QString &fileName)
{
    return NormalizeDir(directory) + PathDelim + fileName;
}

// The original extension stays in the name, so reports for "song.flac" and "song.mp3" in one
// directory do not collide.
QString ReportFileNameProposal(const QString &sourcePath)
{
    return sourcePath + QStringLiteral("_info.txt");
}

// Only the general labels are taken from `labels`; its audio labels belong to the one stream the
// window shows, while the report describes each stored stream from `fresh`.
QStringList BuildFileInfoReport(const TAppStrings &strings, const QString &sourcePath,
                                const TFileInfoLabels &labels, const TVideoFileInfo &fresh,
                                const QList<TStreamRow> &rows)
{
    const TFileInfoModuleStrings &s = strings.FileInfo;
    const QString rule(71, QLatin1Char('-'));

    QStringList lines;
    lines << ExpandMessage(s.Report_Info, Product::NameAndVersion) << QString()
          << labelled(s.Report_File, sourcePath) << QString() << rule << s.Report_GeneralInfo
          << QString();
    lines << labelled(s.lblFileSize, labels.lblFileSize)
          << labelled(s.lblDuration, labels.lblDuration)
          << labelled(s.lblOverallBitrate, labels.lblOverallBitrate)
          << labelled(s.lblFormat, labels.lblFormat)
          << labelled(s.lblEncodedApplication, labels.lblEncodedApplication)
          << labelled(s.lblNumberOfDataStreams, labels.lblNumberOfDataStreams)
          << labelled(s.lblNumberOfAudioStreams, labels.lblNumberOfAudioStreams);

    // The count can be larger than the array, so it is capped before it serves as an index limit.
    // With 60 streams reported, 48 sections are written.
    const int audioSections = qMin(int(fresh.NumberOfAudioStreams), TVideoFileInfo::AudioSlots);
    for (int i = 1; i <= audioSections; ++i) {
        const TAudioStreamInfo &a = fresh.AudioStreams[i - 1];
        lines << QString() << rule << labelled(s.Report_AudioStream, QString::number(i))
              << labelled(s.lblAudioCodec, a.Codec) << labelled(s.lblAudioProfile, a.Profile)
              << labelled(s.lblAudioBitrate, AudioBitrateText(a))
              << labelled(s.lblChannels, QString::number(a.Channels))
              << labelled(s.lblSamplingRate, SamplingRateText(a))
              << labelled(s.lblBitsPerSample, BitsPerSampleText(a))
              << s.lblAudioFrames + AudioFramesText(a) << labelled(s.lblAudioLanguage, a.Language)
              << labelled(s.lblAudioStreamSize, AudioStreamSizeText(a))
              << labelled(s.lblAudioEncodedLibrary, a.EncodedLibrary)
              << labelled(s.lblAudioStreamIndex, QString::number(a.StreamIndex));
    }

    // Without rows the heading and its rule are left out too. Rows are numbered from 1 and padded
    // to two places, so the colons of 9 and 10 line up.
    if (!rows.isEmpty()) {
        lines << QString() << rule << s.Report_DataStreams;
        for (qsizetype k = 0; k < rows.size(); ++k) {
            lines << QStringLiteral("  ") + PadLeft(QString::number(k + 1), 2, kBlank) +
                         QStringLiteral(": ") + rows.at(k).Name + QStringLiteral(" - ") +
                         rows.at(k).Value;
        }
    }
    return lines;
}
