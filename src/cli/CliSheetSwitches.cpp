// The switches about album images: the sheet (a CUE file or a FLAC file's own), its
// encoding, its pregaps and hidden track, and the fuller frames of the MP3 tags.
#include "cli/CliApp.h"

#include "cli/CliConsole.h"
#include "common/QX_FileSystem.h"
#include "common/TextFile.h"
#include "common/VorbisComments.h"

#include <QFileInfo>

namespace {

// The value of "NAME=value" (name compared without case), or a null string.
QString valueOf(const QString &arg, QLatin1StringView name)
{
    if (!arg.startsWith(name, Qt::CaseInsensitive))
        return QString();
    const QString value = arg.mid(name.size());
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

void CliApp::applySheetSettings()
{
    m_cue.Pregap = m_main.CuePregap == 1 ? CuePregap::Drop : CuePregap::Append;
    m_cue.HiddenTrack = m_main.CueHiddenTrack;
    m_cue.HiddenTrackTitle = m_strings.Main.CueHiddenTrackTitle;
}

// -SHEET=: a CUE sheet, or a FLAC file whose CUESHEET comment is one.
CliApp::Next CliApp::openSheetSwitch(const QString &arg, const QString &file)
{
    if (file.isEmpty() || !FileExists(file)) {
        PrintErr(QStringLiteral("kelvarn-cli: no such file: ") + arg);
        return Next::UsageError;
    }
    if (IsFlacFile(file) && EmbeddedCueSheet(file).isNull()) {
        PrintErr(QStringLiteral("kelvarn-cli: the FLAC file holds no CUE sheet: ") + arg);
        return Next::UsageError;
    }
    openCueSheet(QFileInfo(file).absoluteFilePath());
    return Next::Continue;
}

CliApp::Next CliApp::handleSheetSwitch(const QString &arg, bool *handled)
{
    using L = QLatin1StringView;
    *handled = true;
    if (const QString v = valueOf(arg, L("-CUECHARSET=")); !v.isNull()) {
        // "AUTO" goes back to detection.
        const bool automatic = v.compare(L("AUTO"), Qt::CaseInsensitive) == 0;
        if (!automatic && !TextFile::isKnownEncoding(v.toLatin1())) {
            PrintErr(QStringLiteral("kelvarn-cli: -CUECHARSET names an unknown encoding: ") + arg);
            return Next::UsageError;
        }
        m_cue.Encoding = automatic ? QString() : v;
        reopenCueSheet();
        return Next::Continue;
    }
    if (const QString v = valueOf(arg, L("-SHEET=")); !v.isNull())
        return openSheetSwitch(arg, v);
    if (const QString v = valueOf(arg, L("-HIDDENTRACK=")); !v.isNull()) {
        if (v != QLatin1String("0") && v != QLatin1String("1")) {
            PrintErr(QStringLiteral("kelvarn-cli: -HIDDENTRACK needs 0 or 1: ") + arg);
            return Next::UsageError;
        }
        m_cue.HiddenTrack = v == QLatin1String("1");
        reopenCueSheet();
        return Next::Continue;
    }
    if (const QString v = valueOf(arg, L("-PREGAP=")); !v.isNull()) {
        if (v.compare(L("APPEND"), Qt::CaseInsensitive) == 0) {
            m_cue.Pregap = CuePregap::Append;
        } else if (v.compare(L("DROP"), Qt::CaseInsensitive) == 0) {
            m_cue.Pregap = CuePregap::Drop;
        } else {
            PrintErr(QStringLiteral("kelvarn-cli: -PREGAP needs APPEND or DROP: ") + arg);
            return Next::UsageError;
        }
        reopenCueSheet();
        return Next::Continue;
    }
    const struct
    {
        L name;
        bool *target;
    } tagSwitches[] = {{L("-TAGALBUMARTIST="), &m_main.TagAlbumArtist},
                       {L("-TAGDISCNUMBER="), &m_main.TagDiscNumber},
                       {L("-TAGCOMPOSER="), &m_main.TagComposer},
                       {L("-TAGISRC="), &m_main.TagIsrc},
                       {L("-TAGCOVER="), &m_main.TagCover}};
    for (const auto &s : tagSwitches) {
        const QString v = valueOf(arg, s.name);
        if (v.isNull())
            continue;
        if (v != QLatin1String("0") && v != QLatin1String("1")) {
            PrintErr(QStringLiteral("kelvarn-cli: ") + QString(s.name).chopped(1) +
                     QStringLiteral(" needs 0 or 1: ") + arg);
            return Next::UsageError;
        }
        *s.target = v == QLatin1String("1");
        return Next::Continue;
    }
    *handled = false;
    return Next::Continue;
}

// A switch after the sheet reads it again; the check marks stay.
void CliApp::reopenCueSheet()
{
    if (m_isCue)
        m_cueModel.reopenCue(m_cue, m_cue.Encoding);
}
