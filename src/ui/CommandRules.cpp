/*
 * Derives the captions and states from one snapshot of inputs and keeps nothing between calls, so
 * a changed input takes effect only when they are computed again.
 */
#include "ui/CommandRules.h"

#include "common/QX_Strings.h"
#include "lang/AppStrings.h"
#include "ui/Mnemonics.h"

CommandStates ComputeCommandStates(const CommandInputs &in, const TAppStrings &strings)
{
    const TMainModuleStrings &m = strings.Main;
    // The other page's rows don't count here: with isCue set, filesChecked 5 and cueChecked 0,
    // both convert and saveBat are off.
    const int activeCount = in.isCue ? in.cueCount : in.filesCount;
    const int checked = in.isCue ? in.cueChecked : in.filesChecked;

    CommandStates s;
    s.exploreDirectory = in.hasSelection;
    // A directory is literal text in a menu: an "&" in it is no mnemonic.
    s.exploreDirectoryCaption = ExpandMessage(
        m.actExploreDirectory, in.hasSelection ? EscapeMnemonics(in.selectedDir) : QString());
    s.convertCaption = in.isCue ? m.actConvertCue : m.actConvert;
    s.showHideFileInfo = activeCount > 0;
    s.saveBat = checked > 0;
    s.convert = checked > 0;
    s.removeChecked = checked > 0 && !in.isCue;
    s.editCueTrack = in.isCue && in.cueCount > 0;
    // Looks at the file list whichever page is active, so it stays enabled on the CUE page while
    // files are listed.
    s.saveFileList = in.filesCount > 0;
    s.filesOnlyEntriesVisible = !in.isCue;
    s.cueOnlyEntriesVisible = in.isCue;
    s.cueNamesPreview = in.isCue && in.cueCount > 0;
    s.checkAll = activeCount > 0;
    s.invertSelection = activeCount > 0;
    s.showHideMainWindowCaption = in.mainWindowVisible ? m.actMinimizeToTray : m.actShowMainWindow;
    s.play = activeCount > 0;
    return s;
}
