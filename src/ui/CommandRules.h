#pragma once

#include <QString>

class TAppStrings;

// What the main window's command rules look at.
struct CommandInputs
{
    bool isCue = false; // the "CUE Sheet" page is the active page
    int filesCount = 0;
    int filesChecked = 0;
    int cueCount = 0;
    int cueChecked = 0;
    bool hasSelection = false; // the active list has a selected item
    QString selectedDir;       // its directory (a track's: its audio file's)
    bool mainWindowVisible = true;
};

// The captions, enabled states and context-menu visibility the rules give.
struct CommandStates
{
    QString exploreDirectoryCaption;
    bool exploreDirectory = false;
    QString convertCaption;
    bool showHideFileInfo = false;
    bool saveBat = false;
    bool convert = false;
    bool removeChecked = false;
    bool editCueTrack = false;
    bool saveFileList = false;
    bool filesOnlyEntriesVisible = true; // context menu: Remove, Add files, Add folder, lists
    bool cueOnlyEntriesVisible = false;  // context menu: Edit CUE track
    bool cueNamesPreview = false;        // the CUE page's "Preview..." button
    bool checkAll = false;
    bool invertSelection = false;
    QString showHideMainWindowCaption;
    bool play = false;
};

// The command rules of the refresh pass, in their order.
CommandStates ComputeCommandStates(const CommandInputs &in, const TAppStrings &strings);
