// The switches about album images and what a run takes: the sheet (a CUE file or a FLAC
// file's own), its encoding, pregaps, hidden track, tracks and playlist, the fuller frames of
// the MP3 tags, the media types.
#include "cli/CliApp.h"

#include "cli/CliConsole.h"
#include "cli/SwitchValue.h"
#include "common/QX_FileSystem.h"
#include "common/TextFile.h"
#include "common/VorbisComments.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <set>

namespace {

const QString TracksRule = QStringLiteral(
    "allowed: track numbers (0 is the hidden track) and ranges of them, separated by commas, "
    "such as 3 or 1,4-6");

// "3", "1,4-6": the track numbers in ascending order, each once; nullopt for another form.
std::optional<QList<int>> parseTrackList(const QString &text)
{
    // Four digits at most keep toInt in range and the loop below short. An empty part, as in
    // "1,,3" or an empty value, does not match, so the whole list is refused.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,4}(-[0-9]{1,4})?$"));
    // The set does the sorting and drops repeats: "4-6,1,5" becomes 1, 4, 5, 6.
    std::set<int> tracks;
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (!form.match(part).hasMatch())
            return std::nullopt;
        const int first = part.section(QLatin1Char('-'), 0, 0).toInt();
        const int last =
            part.contains(QLatin1Char('-')) ? part.section(QLatin1Char('-'), 1).toInt() : first;
        // A range written backwards, such as "6-4", is refused rather than taken as empty.
        if (last < first)
            return std::nullopt;
        for (int t = first; t <= last; ++t)
            tracks.insert(t);
    }
    return QList<int>(tracks.begin(), tracks.end());
}

} // namespace

// Carries the settings in m_main over to m_cue, the options a sheet is read with. It has to run
// after m_main changes and before reopenCueSheet, or the sheet is read again with the old options.
// A CuePregap other than 1 counts as Append.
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
    // Only a file that ReadFlacBlocks can read is asked for an embedded sheet. For another file
    // the result is empty, the check is passed over and the file is opened as a sheet itself.
    if (const auto flac = ReadFlacBlocks(file, false);
        flac && EmbeddedCueSheet(flac->comments).isNull()) {
        PrintErr(QStringLiteral("kelvarn-cli: the FLAC file holds no CUE sheet: ") + arg);
        return Next::UsageError;
    }
    openCueSheet(QFileInfo(file).absoluteFilePath());
    return Next::Continue;
}

// Tries the sheet switches one after another; a null SwitchValue means that the argument is a
// different switch. *handled is set to true at the start, so that a refused value still counts as
// recognised. What matches nothing here goes on to handleFlagSwitch, which alone can set it back
// to false.
CliApp::Next CliApp::handleSheetSwitch(const QString &arg, bool *handled)
{
    using L = QLatin1StringView;
    *handled = true;
    if (const QString v = SwitchValue(arg, L("-CUECHARSET=")); !v.isNull()) {
        // "AUTO" goes back to detection.
        const bool automatic = v.compare(L("AUTO"), Qt::CaseInsensitive) == 0;
        if (!automatic && !TextFile::isKnownEncoding(v.toLatin1())) {
            PrintErr(QStringLiteral("kelvarn-cli: -CUECHARSET names an unknown encoding: ") + arg);
            return Next::UsageError;
        }
        // An empty encoding stands for detection. The choice stays in m_cue, and a sheet that is
        // already open is read again with it at once.
        m_cue.Encoding = automatic ? QString() : v;
        reopenCueSheet();
        return Next::Continue;
    }
    if (const QString v = SwitchValue(arg, L("-SHEET=")); !v.isNull())
        return openSheetSwitch(arg, v);
    if (const QString v = SwitchValue(arg, L("-HIDDENTRACK=")); !v.isNull()) {
        if (v != QLatin1String("0") && v != QLatin1String("1")) {
            PrintErr(QStringLiteral("kelvarn-cli: -HIDDENTRACK needs 0 or 1: ") + arg);
            return Next::UsageError;
        }
        // The order matters from here: m_main first, then m_cue through applySheetSettings, then
        // the new reading that uses m_cue.
        m_main.CueHiddenTrack = v == QLatin1String("1");
        applySheetSettings();
        reopenCueSheet();
        return Next::Continue;
    }
    if (const QString v = SwitchValue(arg, L("-PREGAP=")); !v.isNull()) {
        if (v.compare(L("APPEND"), Qt::CaseInsensitive) == 0) {
            m_main.CuePregap = 0;
        } else if (v.compare(L("DROP"), Qt::CaseInsensitive) == 0) {
            m_main.CuePregap = 1;
        } else {
            PrintErr(QStringLiteral("kelvarn-cli: -PREGAP needs APPEND or DROP: ") + arg);
            return Next::UsageError;
        }
        applySheetSettings();
        reopenCueSheet();
        return Next::Continue;
    }
    // Only the form of the list is checked here. Whether the sheet has these tracks is for
    // selectTracks to find out, so the switch may stand before the sheet on the command line. The
    // argument is kept as typed for the messages there, and a second -TRACKS replaces the first.
    if (const QString v = SwitchValue(arg, L("-TRACKS=")); !v.isNull()) {
        const auto tracks = parseTrackList(v);
        if (!tracks) {
            PrintErr(QStringLiteral("kelvarn-cli: %1: %2").arg(arg, TracksRule));
            return Next::UsageError;
        }
        m_tracksSwitch = arg;
        m_tracks = *tracks;
        return Next::Continue;
    }
    return handleFlagSwitch(arg, handled);
}

// The switches of one choice that is on or off, and the cover's largest size.
CliApp::Next CliApp::handleFlagSwitch(const QString &arg, bool *handled)
{
    using L = QLatin1StringView;
    *handled = true;
    if (const QString v = SwitchValue(arg, L("-COPYEXTRAS=")); !v.isNull()) {
        m_main.CopyExtras = v;
        return Next::Continue;
    }
    // A shorthand that sets several options at once. Switches are applied in the order given, so
    // "-SYNC -SPLITIMAGES=0" leaves images whole, while "-SPLITIMAGES=0 -SYNC" splits them.
    if (arg.compare(L("-SYNC"), Qt::CaseInsensitive) == 0) {
        // A converted library kept in step with its source.
        m_main.KeepFolders = true;
        m_main.SplitImages = true;
        m_main.CopyExtras = QStringLiteral("*.jpg;*.jpeg;*.png");
        m_params.RunParams.bOverwriteParams = true;
        m_params.RunParams.Overwrite = opUpdate;
        return Next::Continue;
    }
    if (const QString v = SwitchValue(arg, L("-COVERSIZE=")); !v.isNull()) {
        bool ok = false;
        const int size = v.toInt(&ok);
        if (!ok || size < 0) {
            PrintErr(QStringLiteral("kelvarn-cli: -COVERSIZE needs a number of pixels (0: as "
                                    "it is): ") +
                     arg);
            return Next::UsageError;
        }
        m_main.CoverMaxSize = size;
        return Next::Continue;
    }
    // This flag lives outside m_main and has to reach m_files through a setter, so the table
    // points at a local copy. The copy starts with the current value because it is written back
    // after a match of any flag: -M3U=1 must leave it as it was.
    bool acceptAll = m_params.AcceptAllMediaFiles;
    const struct
    {
        L name;
        bool *target;
    } flagSwitches[] = {{L("-TAGALBUMARTIST="), &m_main.TagAlbumArtist},
                        {L("-TAGDISCNUMBER="), &m_main.TagDiscNumber},
                        {L("-TAGCOMPOSER="), &m_main.TagComposer},
                        {L("-TAGISRC="), &m_main.TagIsrc},
                        {L("-TAGCOVER="), &m_main.TagCover},
                        {L("-TAGALL="), &m_main.TagAll},
                        {L("-M3U="), &m_main.CueSaveM3u},
                        {L("-KEEPFOLDERS="), &m_main.KeepFolders},
                        {L("-SPLITIMAGES="), &m_main.SplitImages},
                        {L("-ACCEPTALLMEDIA="), &acceptAll}};
    // The first name that matches decides, and the loop ends there. Only "0" and "1" are taken;
    // other words, "true" included, are a usage error.
    for (const auto &s : flagSwitches) {
        const QString v = SwitchValue(arg, s.name);
        if (v.isNull())
            continue;
        if (v != QLatin1String("0") && v != QLatin1String("1")) {
            // chopped(1) takes the "=" off the name, so the message reads "-M3U needs 0 or 1".
            PrintErr(QStringLiteral("kelvarn-cli: ") + QString(s.name).chopped(1) +
                     QStringLiteral(" needs 0 or 1: ") + arg);
            return Next::UsageError;
        }
        *s.target = v == QLatin1String("1");
        // Files given after this switch are judged by it.
        m_params.AcceptAllMediaFiles = acceptAll;
        m_files.setAcceptAllMediaFiles(acceptAll);
        return Next::Continue;
    }
    *handled = false;
    // Not an error: with *handled false the caller learns that the argument is none of these
    // switches.
    return Next::Continue;
}

// Applies the list kept by -TRACKS to the sheet's check marks, so the sheet must have been read by
// then. All numbers are checked before a mark is changed; one unknown track refuses the whole
// list.
CliApp::Next CliApp::selectTracks()
{
    if (!m_isCue) {
        PrintErr(QStringLiteral("kelvarn-cli: -TRACKS needs a CUE sheet (a .cue argument)"));
        return Next::UsageError;
    }
    // The numbers are the sheet's, as names and tags carry them: the hidden track is 0.
    const int rows = m_cueModel.rowCount();
    // Holds one number per row, in row order, so that numbers.at(row) below belongs to that row.
    QList<int> numbers;
    for (int row = 0; row < rows; ++row)
        numbers << m_cueModel.item(row).Caption.toInt();
    for (const int track : std::as_const(m_tracks)) {
        if (numbers.contains(track))
            continue;
        // A sheet without rows has a message of its own, since first() and last() must not be
        // called on an empty list.
        PrintErr(rows == 0 ? QStringLiteral("kelvarn-cli: %1: the sheet has no tracks")
                                 .arg(m_tracksSwitch)
                           : QStringLiteral("kelvarn-cli: %1: the sheet has tracks %2 to %3")
                                 .arg(m_tracksSwitch)
                                 .arg(numbers.first())
                                 .arg(numbers.last()));
        return Next::UsageError;
    }
    // A track that cannot be converted (no audio) stays unchecked.
    for (int row = 0; row < rows; ++row) {
        // Rows are only ever unchecked, never checked. With tracks 1 to 5 and -TRACKS=2,4 the rows
        // 0, 2 and 4 lose their marks.
        if (!m_tracks.contains(numbers.at(row)))
            m_cueModel.setChecked(row, false);
    }
    return Next::Continue;
}

// A switch after the sheet reads it again; the check marks stay.
void CliApp::reopenCueSheet()
{
    // With no sheet open there is nothing to read again; the new options simply stay in m_cue.
    if (m_isCue)
        m_cueModel.reopenCue(m_cue, m_cue.Encoding);
}
