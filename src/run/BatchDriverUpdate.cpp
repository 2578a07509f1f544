// "Update changed files": an existing output is compared, by the mark it carries, with what it
// would be made from now; only what changed is done again.
#include "run/BatchDriver.h"
#include "run/Orphans.h"
#include "run/OutputFiles.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "engine/ErrorLog.h"
#include "engine/Loudness.h"
#include "engine/OutputFormats.h"
#include "input/FileListModel.h"
#include "lang/AppStrings.h"
#include "mediainfo/Probe.h"
#include "tags/OutputMark.h"
#include "tags/StreamInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TVideoFileInfo StreamInfoProbe(const QString &file, const QString &ffmpeg, const QString &mediaInfo)
{
    const std::optional<FlacStreamInfo> stream = ReadFlacStreamInfo(file);
    if (!stream || stream->samples <= 0 || stream->sampleRate <= 0)
        return GetVideoFileInfo(file, ffmpeg, mediaInfo);
    // FFmpeg's own line: the length rounded to microseconds, then to the nearest hundredth.
    qint64 us = (stream->samples * 1000000 + stream->sampleRate / 2) / stream->sampleRate + 5000;
    const qint64 secs = us / 1000000;
    const QString line =
        QString::asprintf("  Duration: %02lld:%02lld:%02lld.%02lld, start: 0.000000", secs / 3600,
                          secs / 60 % 60, secs % 60, us % 1000000 * 100 / 1000000);
    TVideoFileInfo info;
    info.FileName = file;
    info.FileSize = QFileInfo(file).size();
    ParseFFmpegProbeOutput({line}, info);
    return info;
}

bool BatchDriver::markOutput(Item &item, const QString &tempFile, QString *error)
{
    if (OutputFormatAt(m_req.settings.OutputFormat).tags != TagForm::None)
        return tagOutput(item, tempFile, error);
    // Without a tag, the tag's part of the mark stays the same whatever the source's tags are.
    // A file the mark cannot be added to is still the output FFmpeg made: without its mark, a
    // later update leaves it alone rather than replace it.
    WriteWavMark(
        tempFile,
        OutputMark{item.markAudio, item.markSettings, QStringLiteral("-"), item.markSource}.text());
    Q_UNUSED(error);
    return true;
}

BatchDriver::ItemStep BatchDriver::markItem(Item &item, TEncodingParams &ep, TVideoFileInfo *info)
{
    item.paramsAudio = ep.ParamsAudio;
    const bool update = item.outputFound && existingOutputPolicy() == opUpdate;
    // The source is read once for its audio's identity and, to compare with the output, its
    // tag and cover.
    const std::optional<FlacBlocks> flac =
        ReadFlacBlocks(item.input, update && !item.cue && m_req.tags.Cover);
    item.stream = flac ? FlacStreamInfoFrom(*flac) : std::nullopt;
    item.markAudio = SourceAudioIdentity(item.input, item.stream);
    // ReplayGain adds nothing to the command but its figures to the tag: a run that measures
    // differently makes another output.
    QStringList made = FFmpegArguments(ep);
    if (LoudnessMeasured(m_req.settings))
        made << QStringLiteral("ReplayGain=%1/%2/%3")
                    .arg(m_req.settings.ReplayGain)
                    .arg(m_req.settings.ReplayGainPeak)
                    .arg(m_req.settings.ReplayGainAlbum);
    item.markSettings = SettingsIdentity(made, item.input, item.output);
    item.markSource = MarkedSourcePath(item.input, baseDirOf(item));
    if (update)
        if (const ItemStep step = updateExisting(item, flac ? &*flac : nullptr);
            step != ItemStep::Run)
            return step;
    // An output that is up to date needs no probe: the probe waits until the job is known.
    if (info && !m_req.batMode && !item.cue && existingOutputPolicy() == opUpdate) {
        *info = GetVideoFileInfo(item.input, m_ffmpeg, m_params.MediaInfoDll);
        GetEncodingParams(ep, m_req.settings,
                          TEncodingEnv{false, m_strings.Main.Auto, m_ffmpeg, m_ffplay,
                                       info->Seconds, sideBySide()});
    }
    return ItemStep::Run;
}

BatchDriver::ItemStep BatchDriver::updateExisting(Item &item, const FlacBlocks *read)
{
    const TMainModuleStrings &m = m_strings.Main;
    const TagForm form = OutputFormatAt(m_req.settings.OutputFormat).tags;
    const std::optional<OutputMark> old =
        SameFileOnDisk(item.output, item.input) ? std::nullopt : ReadOutputMark(form, item.output);
    if (!old) {
        endWithoutJob(item, m.Skipped, false, m.NotOwnOutput);
        return ItemStep::Skipped;
    }
    if (item.markAudio.isEmpty() || old->audio != item.markAudio ||
        old->settings != item.markSettings)
        return ItemStep::Run;
    QString tags = QStringLiteral("-");
    if (form != TagForm::None) {
        TagTexts texts;
        CoverArt cover;
        sourceTagTexts(item, texts, cover, read);
        tags = TagIdentity(texts, cover, m_req.tags, item.paramsAudio);
    }
    if (old->tags == tags) {
        endWithoutJob(item, m.UpToDate, false);
        return ItemStep::Skipped;
    }
    // Measured loudness comes only from encoding; a script or a job list does the work later.
    if (LoudnessMeasured(m_req.settings) || m_req.batMode || m_req.writesJobList())
        return ItemStep::Run;
    QString error;
    if (!retagOutput(item, read, &error)) {
        m_errors->addFailedJob(0, QStringList{item.output + QStringLiteral(": ") + error},
                               {ExpandMessage(m.OutputNotWritten, error)});
        endWithoutJob(item, m.Error, true, ExpandMessage(m.OutputNotWritten, error));
        return ItemStep::Skipped;
    }
    endWithoutJob(item, m.TagsUpdated, false);
    return ItemStep::Skipped;
}

bool BatchDriver::retagOutput(Item &item, const FlacBlocks *read, QString *error)
{
    // The new tag goes into a copy, which replaces the output only when it is whole.
    const QString temp = tempFileFor(item.output, ++m_tempCounter);
    QFile source(item.output);
    bool ok = source.copy(temp);
    if (!ok && error)
        *error = source.errorString();
    ok = ok && tagOutput(item, temp, error, read) && moveIntoPlace(temp, item.output, error);
    if (!ok && FileExists(temp))
        ForceDeleteFile(temp);
    if (ok)
        removeStaleTemps(item.output);
    return ok;
}

void BatchDriver::endWithoutJob(Item &item, const QString &result, bool failed, const QString &note)
{
    item.result = result;
    // What is there is as good as a new output: the album's playlist lists it.
    item.converted = !failed && result != m_strings.Main.Skipped;
    if (!failed && !note.isEmpty())
        m_tally.skipNotes << QDir::toNativeSeparators(item.output) + QStringLiteral(": ") + note;
    skipItem(item, failed, failed ? note : QString());
}

void BatchDriver::removeStaleTemps(const QString &output) const
{
    const QFileInfo target(output);
    // ".~<name>.<token>.part<ext>" (tempFileFor). The name is matched as it is written, not as
    // a wildcard: brackets and stars are common in music file names.
    const QFileInfoList temps =
        QDir(target.absolutePath())
            .entryInfoList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &temp : temps)
        if (IsOwnTempName(temp.fileName(), target.fileName()) &&
            temp.lastModified().toUTC() < m_runStart)
            QFile::remove(temp.absoluteFilePath());
}
