// The main window's command set: actions, menus, the tool bar, the context and tray menus,
// the caption pass and the enable rules.
#include "ui/FormMain.h"

#include "common/Product.h"
#include "common/QX_Strings.h"
#include "ui/CommandRules.h"
#include "ui/CuePage.h"
#include "ui/EncoderPanel.h"
#include "ui/FormAbout.h"
#include "ui/FormCmdLine.h"
#include "ui/FormCueTracks.h"
#include "ui/FormErrors.h"
#include "ui/FormFileInfo.h"
#include "ui/FormOptions.h"
#include "ui/FormProgress.h"
#include "ui/Icons.h"
#include "ui/ListView.h"
#include "ui/Mnemonics.h"
#include "ui/OpenLink.h"
#include "ui/UpdatingControls.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Makes one command and enters it in m_actions under its name, which is also its object name.
// Menus, tool bar, captions and rules later find the command by this string alone, so a renamed
// command must be renamed wherever it is looked up. No caption is set here; SetLang and
// applyCommandStates give the captions later.
QAction *FormMain::makeAction(const char *name, const QKeySequence &shortcut,
                              const QString &themeIcon, const QString &ownIcon)
{
    auto *a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // reachable by its key even when no menu shows it
    }
    // The picture depends on `ownIcon` alone: a command given only a theme name would stay without
    // one, as actMinimizeToTray, which passes neither, does.
    if (!ownIcon.isEmpty())
        a->setIcon(ThemeIcon(themeIcon, ownIcon));
    m_actions.insert(a->objectName(), a);
    return a;
}

// Has to run before the menus, the tool bar, the context menu and connectActions, which all look
// commands up in m_actions. The encoder panel must exist already, because the last step hands two
// of the commands to it.
void FormMain::createActions()
{
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    makeAction("actConvert", key(Qt::CTRL | Qt::Key_E), QString(), QStringLiteral("convert"));
    makeAction("actAddFiles", key(Qt::CTRL | Qt::Key_O), QStringLiteral("list-add"),
               QStringLiteral("add-files"));
    makeAction("actAddFolder", key(Qt::CTRL | Qt::Key_F), QStringLiteral("folder-new"),
               QStringLiteral("add-folder"));
    makeAction("actOpenCue", {}, QStringLiteral("media-optical"), QStringLiteral("cue-sheet"));
    makeAction("actSaveBAT", {}, QStringLiteral("document-save-as"), QStringLiteral("save"));
    makeAction("actSaveJobs", {}, QStringLiteral("document-save-as"), QStringLiteral("save"));
    makeAction("actRemoveOrphans", {}, QStringLiteral("edit-delete"), QStringLiteral("remove"));
    makeAction("actShowOptions", key(Qt::Key_F12), QStringLiteral("preferences-system"),
               QStringLiteral("options"));
    makeAction("actMinimizeToTray", key(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    makeAction("actExit", {}, QStringLiteral("application-exit"), QStringLiteral("exit"));
    makeAction("actRemoveChecked", {}, QStringLiteral("list-remove"), QStringLiteral("remove"));
    makeAction("actEditCueTrack", key(Qt::Key_F6), QStringLiteral("document-edit"),
               QStringLiteral("edit"));
    makeAction("actCheckAll", key(Qt::CTRL | Qt::Key_A), QString(), QStringLiteral("check-all"));
    makeAction("actInvertSelection", key(Qt::CTRL | Qt::Key_I), QString(),
               QStringLiteral("invert"));
    makeAction("actLoadFileList", key(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
               QStringLiteral("document-open"), QStringLiteral("open"));
    makeAction("actSaveFileList", key(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
               QStringLiteral("document-save"), QStringLiteral("save"));
    makeAction("actShowHideFileInfo", key(Qt::Key_F10), QStringLiteral("dialog-information"),
               QStringLiteral("file-info"));
    makeAction("actExploreDirectory", {}, QStringLiteral("folder-open"), QStringLiteral("open"));
    makeAction("actShowProgressWindow", key(Qt::Key_F8), QString(), QStringLiteral("progress"));
    makeAction("actLoadProfile", key(Qt::CTRL | Qt::Key_P), QStringLiteral("document-open"),
               QStringLiteral("open"));
    makeAction("actSaveProfile", key(Qt::CTRL | Qt::Key_S), QStringLiteral("document-save"),
               QStringLiteral("save"));
    makeAction("actSetDefaultEncoderSettings");
    makeAction("actPlay", key(Qt::Key_F5), QStringLiteral("media-playback-start"),
               QStringLiteral("play"));
    makeAction("actShowCmdLine", key(Qt::Key_F2), QStringLiteral("utilities-terminal"),
               QStringLiteral("cmdline"));
    makeAction("actShowHideFormErrors", key(Qt::Key_F11), QStringLiteral("dialog-warning"),
               QStringLiteral("errors"));
    makeAction("actGoToHomePage", key(Qt::Key_F1), QStringLiteral("go-home"),
               QStringLiteral("home"));
    makeAction("actGoToFacebook", {}, QString(), QStringLiteral("facebook"));
    makeAction("actGoToTwitter", {}, QString(), QStringLiteral("twitter"));
    makeAction("actAbout", key(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), QStringLiteral("help-about"),
               QStringLiteral("about"));
    makeAction("actBrowseOutDir");
    makeAction("actExploreOutDir");
    makeAction("actLoadSelectedProfile");
    makeAction("actShowHideMainWindow");
    // Esc means nothing here. Qt keeps a window's shortcuts alive while one of its tool
    // windows is active, and two actions on one key cancel each other: bound to the window
    // in the window's own sense, Esc is left to the active tool window, which closes.
    makeAction("actEsc", key(Qt::Key_Escape))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // These two commands appear in no menu and on no tool-bar button built here; the panel is
    // given the actions themselves, so it shares their captions and enabled state with the rest of
    // the window.
    m_panel->setOutputActions(action(QStringLiteral("actBrowseOutDir")),
                              action(QStringLiteral("actExploreOutDir")));
}

void FormMain::createMenus()
{
    // An empty name stands for a separator. Any other name must be in m_actions already, because
    // the looked-up pointer goes to the menu unchecked.
    const auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (!*n)
                menu->addSeparator();
            else
                menu->addAction(action(QLatin1String(n)));
        }
    };
    QMenuBar *bar = menuBar();
    // The menus are made without titles. Their object names are what setMenuTitles goes by later,
    // so these and the names compared there have to agree.
    QMenu *file = bar->addMenu(QString());
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, {"actConvert", "", "actAddFiles", "actAddFolder", "actOpenCue", "", "actSaveBAT",
               "actSaveJobs", "actRemoveOrphans", "", "actShowOptions", "", "actMinimizeToTray",
               "actExit"});
    QMenu *list = bar->addMenu(QString());
    list->setObjectName(QStringLiteral("mnuFileList"));
    add(list,
        {"actRemoveChecked", "", "actEditCueTrack", "", "actCheckAll", "actInvertSelection", "",
         "actLoadFileList", "actSaveFileList", "", "actShowHideFileInfo", "actExploreDirectory"});
    QMenu *encoder = bar->addMenu(QString());
    encoder->setObjectName(QStringLiteral("mnuEncoder"));
    add(encoder, {"actShowProgressWindow", "", "actLoadProfile", "actSaveProfile", "",
                  "actSetDefaultEncoderSettings", "", "actPlay", "", "actShowCmdLine",
                  "actShowHideFormErrors"});
    QMenu *help = bar->addMenu(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, {"actGoToHomePage", "", "actGoToFacebook", "actGoToTwitter", "", "actAbout"});
    bar->addSeparator();
    QMenu *links = bar->addMenu(QString());
    links->setObjectName(QStringLiteral("mnuLinks"));
    for (const auto &product : Product::OtherProducts) {
        QAction *a = links->addAction(product.first);
        // The last entry is recognised by its address, which works because the loop binds a
        // reference to the list's own element. With a copy in `product` the test would not match,
        // and the phrase would keep its first text in every language.
        if (&product == &Product::OtherProducts.last())
            a->setObjectName(QStringLiteral("lnkAllProducts")); // a phrase, not a name
        // The handler keeps its own copy of the address text, as the loop variable is gone by the
        // time the entry is clicked.
        const QString url = product.second;
        connect(a, &QAction::triggered, this, [this, url] { openUrl(url); });
    }
}

// Needs the commands of createActions, since each button reads its action at once. The buttons get
// no text here; SetLang writes it, finding them through m_toolButtons.
void FormMain::createToolBar()
{
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    // Buttons carry captions of their own (shorter than the commands'), so they are not bound
    // to the actions: they follow their command's picture, hint and enabled state.
    const auto button = [this](const char *name, const char *act) {
        QAction *a = action(QLatin1String(act));
        auto *b = new QToolButton(m_toolBar);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The picture is taken once, at this point. The handler below passes on the enabled state
        // and the tool tip whenever the action reports a change.
        b->setIcon(a->icon());
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        // The button is the context object of this connection, so the handler goes away with the
        // button and cannot run on a deleted one.
        connect(a, &QAction::changed, b, [a, b] {
            b->setEnabled(a->isEnabled());
            b->setToolTip(a->toolTip());
        });
        m_toolBar->addWidget(b);
        // The key is the command's name, not the button's: the button for converting is found
        // under actConvert, not btnConvert. A second button for the same command would take the
        // first one's place in this table.
        m_toolButtons.insert(QLatin1String(act), b);
    };
    button("btnAdd", "actAddFiles");
    button("btnAddFolder", "actAddFolder");
    button("btnOpenCue", "actOpenCue");
    button("btnRemove", "actRemoveChecked");
    m_toolBar->addSeparator();
    button("btnConvert", "actConvert");
    m_toolBar->addSeparator();
    button("btnFileInfo", "actShowHideFileInfo");
    button("btnHomePage", "actGoToHomePage");
    button("btnFacebook", "actGoToFacebook");
    // The font is read from the finished button, so that only its weight changes and family and
    // size stay as the style gave them.
    QFont bold = m_toolButtons.value(QStringLiteral("actConvert"))->font();
    bold.setBold(true);
    m_toolButtons.value(QStringLiteral("actConvert"))->setFont(bold);
}

// Builds the list's context menu and the tray menu. The first mirrors commands through entries of
// its own, the second calls the window directly. Both run InitControls just before they open, so
// captions and enabled states match the current lists and selection, except during a run, when
// that call returns at once.
void FormMain::createPopups()
{
    m_popLv = new QMenu(this);
    m_popLv->setObjectName(QStringLiteral("popLv"));
    const char *const entries[] = {"actConvert",
                                   "actEditCueTrack",
                                   "",
                                   "actAddFiles",
                                   "actAddFolder",
                                   "actRemoveChecked",
                                   "",
                                   "actCheckAll",
                                   "actInvertSelection",
                                   "",
                                   "actLoadFileList",
                                   "actSaveFileList",
                                   "",
                                   "actShowHideFileInfo",
                                   "actExploreDirectory"};
    for (const char *n : entries) {
        if (!*n) {
            m_popLv->addSeparator();
            continue;
        }
        // The menu's own entries, so that hiding one never hides the command elsewhere.
        QAction *command = action(QLatin1String(n));
        QAction *entry = m_popLv->addAction(command->icon(), QString());
        // The caption is usually still empty at this point. It arrives through the command's
        // changed signal once SetLang has run.
        SetPlainCaption(entry, PlainCaption(command));
        entry->setObjectName(QStringLiteral("pop_") + command->objectName());
        entry->setShortcut(command->shortcut());
        connect(entry, &QAction::triggered, command, &QAction::trigger);
        // The entry's mnemonic is its own menu's, not the command's.
        connect(command, &QAction::changed, entry, [this, entry, command] {
            // A command also reports a change when only its enabled state or its tip changed.
            // Comparing the plain captions first keeps such changes from handing out the menu's
            // Alt keys again; only a really new caption does that.
            if (PlainCaption(entry) != PlainCaption(command)) {
                SetPlainCaption(entry, PlainCaption(command));
                AssignMnemonics(m_popLv);
            }
            entry->setEnabled(command->isEnabled());
        });
        const QString name = QLatin1String(n);
        // Sorts the entries that belong to one page only into two lists, which applyCommandStates
        // shows or hides. Entries in neither list, such as actConvert or actCheckAll, stay visible
        // on both pages because their commands act on whichever page is in front.
        if (name == QLatin1String("actEditCueTrack"))
            m_cueOnlyPopupEntries << entry;
        else if (name == QLatin1String("actRemoveChecked") ||
                 name == QLatin1String("actAddFiles") || name == QLatin1String("actAddFolder") ||
                 name == QLatin1String("actLoadFileList") ||
                 name == QLatin1String("actSaveFileList"))
            m_filesOnlyPopupEntries << entry;
    }
    connect(m_popLv, &QMenu::aboutToShow, this, &FormMain::InitControls);

    // The tray menu's entries are not bound to the commands: they stay usable during a run.
    m_popTi = new QMenu(this);
    m_popTi->setObjectName(QStringLiteral("popTi"));
    m_popTiShowHide = m_popTi->addAction(QString());
    m_popTiShowHide->setObjectName(QStringLiteral("popTiShowHide"));
    m_popTi->addSeparator();
    m_popTiExit = m_popTi->addAction(QString());
    m_popTiExit->setObjectName(QStringLiteral("popTiExit"));
    // The tray entries are not in m_actions, so the loop in DisableAll passes them by. Leaving
    // goes through close(), and so through closeEvent, just as the window's own close button does.
    connect(m_popTiShowHide, &QAction::triggered, this, &FormMain::actShowHideMainWindowExecute);
    connect(m_popTiExit, &QAction::triggered, this, &QWidget::close);
    connect(m_popTi, &QMenu::aboutToShow, this, &FormMain::InitControls);
}

// Sets the caption without deciding its Alt key, and puts the same words, stripped of a mnemonic
// mark, into the tool tip and the status tip. A caller that changes captions must run
// refreshMnemonics afterwards. A name that is not in m_actions is passed over.
void FormMain::setActionCaption(const char *name, const QString &text)
{
    if (QAction *a = action(QLatin1String(name))) {
        SetPlainCaption(a, text);
        a->setToolTip(WithoutMnemonic(text));
        a->setStatusTip(WithoutMnemonic(text));
    }
}

// Each of the three is treated separately, because an Alt key only has to be distinct within its
// own menu. The context menu can therefore use another letter than the menu bar for the same
// command. All menus must have been built before.
void FormMain::refreshMnemonics()
{
    AssignMnemonics(menuBar());
    AssignMnemonics(m_popLv);
    AssignMnemonics(m_popTi);
}

void FormMain::setMenuTitles()
{
    const TMainModuleStrings &m = m_strings.Main;
    // The menus are direct children of the bar, as addMenu made them so. They are told apart by
    // object name because their titles change with the language.
    const QList<QMenu *> menus = menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    for (QMenu *menu : menus) {
        const QString n = menu->objectName();
        if (n == QLatin1String("mnuFile"))
            menu->setTitle(m.mnuFile);
        else if (n == QLatin1String("mnuFileList"))
            menu->setTitle(m.mnuFileList);
        else if (n == QLatin1String("mnuEncoder"))
            menu->setTitle(m.mnuEncoder);
        else if (n == QLatin1String("mnuHelp"))
            menu->setTitle(m.mnuHelp);
        else if (n == QLatin1String("mnuLinks"))
            menu->setTitle(m.mnuLinks);
        // Only the links menu holds an action of this name, so the search comes back null for the
        // others. It does so there as well if the list of products is empty.
        if (QAction *all = menu->findChild<QAction *>(QStringLiteral("lnkAllProducts")))
            all->setText(m.lnkAllProducts);
    }
}

// Writes the current language's words into the window, at start and after each change of language.
// The order matters: the commands' captions come first, because the buttons copy their tool tips
// from them, and the Alt keys come after the titles and captions of all menus.
void FormMain::SetLang()
{
    UpdatingControlsGuard guard;
    const TMainModuleStrings &m = m_strings.Main;
    struct Caption
    {
        const char *action;
        // Held by reference to spare a copy of each string. An entry must therefore name a string
        // that outlives the table, as those in m_strings.Main do.
        const QString &text;
    };
    const Caption captions[] = {
        {"actShowCmdLine", m.actShowCmdLine},
        {"actConvert", m.actConvert},
        {"actMinimizeToTray", m.actMinimizeToTray},
        {"actExit", m.actExit},
        {"actLoadProfile", m.actLoadProfile},
        {"actSaveProfile", m.actSaveProfile},
        {"actAddFiles", m.actAddFiles},
        {"actAddFolder", m.actAddFolder},
        {"actRemoveChecked", m.actRemoveChecked},
        {"actLoadFileList", m.actLoadFileList},
        {"actSaveFileList", m.actSaveFileList},
        {"actCheckAll", m.actCheckAll},
        {"actInvertSelection", m.actInvertSelection},
        {"actGoToHomePage", m.actGoToHomePage},
        {"actAbout", m.actAbout},
        {"actShowOptions", m.actShowOptions},
        {"actBrowseOutDir", m.actBrowseOutDir},
        {"actExploreOutDir", m.actExploreOutDir},
        {"actSaveBAT", m.actSaveBAT},
        {"actSaveJobs", m.actSaveJobs},
        {"actRemoveOrphans", m.actRemoveOrphans},
        {"actSetDefaultEncoderSettings", m.actSetDefaultEncoderSettings},
        {"actShowHideFormErrors", m.actShowHideFormErrors},
        {"actShowHideFileInfo", m.actShowHideFileInfo},
        {"actShowProgressWindow", m.actShowProgressWindow},
        {"actOpenCue", m.actOpenCue},
        {"actEditCueTrack", m.actEditCueTrack},
        {"actPlay", m.Play},
    };
    // Captions that depend on the window's state are not in the table: actExploreDirectory and
    // actShowHideMainWindow get theirs in applyCommandStates. The text for actConvert set here is
    // likewise replaced there on the next pass of the rules.
    for (const Caption &c : captions)
        setActionCaption(c.action, c.text);
    // Names of web presences are not translated.
    setActionCaption("actGoToFacebook", QStringLiteral("Facebook"));
    setActionCaption("actGoToTwitter", QStringLiteral("Twitter"));
    // Tool-bar buttons carry their own captions; their tool tips are the commands' hints.
    const Caption buttons[] = {
        {"actAddFiles", m.btnAdd},         {"actAddFolder", m.btnAddFolder},
        {"actOpenCue", m.btnOpenCue},      {"actRemoveChecked", m.btnRemove},
        {"actConvert", m.btnConvert},      {"actShowHideFileInfo", m.btnFileInfo},
        {"actGoToHomePage", m.btnHomePage}};
    for (const Caption &b : buttons) {
        // The pointer is used without a check, so each command in `buttons` must have been given a
        // button in createToolBar.
        QToolButton *tb = m_toolButtons.value(QLatin1String(b.action));
        tb->setText(b.text);
        tb->setToolTip(action(QLatin1String(b.action))->toolTip());
    }
    m_toolButtons.value(QStringLiteral("actGoToFacebook"))->setText(QStringLiteral("Facebook"));

    setMenuTitles();
    m_pcMain->setTabText(m_pcMain->indexOf(m_tsFiles), m.tsFiles);
    m_lv->setAccessibleName(m.tsFiles); // a screen reader names the lists by their pages
    m_pcMain->setTabText(m_pcMain->indexOf(m_cuePage), m.tsCue);
    m_cuePage->SetLang();
    m_popTiShowHide->setText(m.popTiShowHide);
    m_popTiExit->setText(m.actExit);
    refreshMnemonics();
    m_panel->SetLang(m_strings);
    // Both models receive the address of the window's own string table. m_strings is declared
    // before them in the class and so is destroyed after them.
    m_files.setStrings(&m_strings);
    m_cueModel.setStrings(&m_strings);
    // The audio line of an open sheet is made of the table's words, too.
    if (m_cue.FileInfo.NumberOfAudioStreams > 0 && !m_cueModel.audioInfo().isEmpty())
        m_cueModel.setDiscField(CueModel::AudioInfo,
                                CueAudioFileInfoText(m_cue.FileInfo, &m_strings));
}

// Collects the state of both pages, lets ComputeCommandStates decide and applies the result. It is
// called after anything that can change the answer: another page, checked rows, the panel's
// inputs, a menu about to open, the window shown or hidden.
void FormMain::InitControls()
{
    // While a run goes on, DisableAll has switched everything off. Without this return, opening
    // the context menu or the tray menu would switch commands on again in the middle of the run.
    if (converting())
        return;
    UpdatingControlsGuard guard;
    CommandInputs in;
    in.isCue = isCue();
    // The counts of both lists are passed whichever page is in front. With five files of which
    // three are checked, filesCount is 5 and filesChecked is 3 on the CUE page as well; isCue
    // tells the rules which pair matters.
    in.filesCount = m_files.rowCount();
    in.filesChecked = m_files.GetCheckedCount();
    in.cueCount = m_cueModel.rowCount();
    in.cueChecked = m_cueModel.GetCheckedCount();
    const QString dir = selectedDirectory();
    // A null string means that nothing is selected. An empty string that is not null still counts
    // as a selection, so selectedDirectory has to keep the two apart.
    in.hasSelection = !dir.isNull();
    in.selectedDir = dir;
    in.mainWindowVisible = isVisible();
    applyCommandStates(ComputeCommandStates(in, m_strings));
    // Has to follow applyCommandStates, which may have written captions anew and so made the Alt
    // keys given before out of date.
    refreshMnemonics();
    m_panel->applyRules(in.isCue);
}

// Copies computed states to the widgets and decides nothing itself. Commands not named here, such
// as actAddFiles or actShowOptions, keep the state they had; after a run it is EnableAll that
// switches them on again. The names are looked up unchecked, so each must have been made in
// createActions.
void FormMain::applyCommandStates(const CommandStates &s)
{
    const auto enable = [this](const char *name, bool on) {
        action(QLatin1String(name))->setEnabled(on);
    };
    setActionCaption("actExploreDirectory", s.exploreDirectoryCaption);
    enable("actExploreDirectory", s.exploreDirectory);
    setActionCaption("actConvert", s.convertCaption);
    m_toolButtons.value(QStringLiteral("actConvert"))->setToolTip(s.convertCaption);
    enable("actShowHideFileInfo", s.showHideFileInfo);
    enable("actSaveBAT", s.saveBat);
    enable("actSaveJobs", s.saveBat); // the same run, written as a job list
    enable("actConvert", s.convert);
    enable("actRemoveChecked", s.removeChecked);
    enable("actEditCueTrack", s.editCueTrack);
    enable("actSaveFileList", s.saveFileList);
    // Only the context menu's own entries are hidden. The commands behind them stay visible in the
    // menu bar, where the enabled state alone tells whether they apply.
    for (QAction *entry : std::as_const(m_filesOnlyPopupEntries))
        entry->setVisible(s.filesOnlyEntriesVisible);
    for (QAction *entry : std::as_const(m_cueOnlyPopupEntries))
        entry->setVisible(s.cueOnlyEntriesVisible);
    enable("actCheckAll", s.checkAll);
    enable("actInvertSelection", s.invertSelection);
    setActionCaption("actShowHideMainWindow", s.showHideMainWindowCaption);
    enable("actPlay", s.play);
    m_cuePage->setPreviewEnabled(s.cueNamesPreview);
}

// Locks the window for the time of a run. Disabling the actions stops their keys and menu entries
// too, and the entries of the context menu follow through the changed signal. The CUE page is not
// disabled as a whole like the file list: its preview is switched off and changes are forbidden.
void FormMain::DisableAll()
{
    m_cuePage->setPreviewEnabled(false);
    m_toolBar->setEnabled(false);
    m_lv->setEnabled(false);
    m_panel->setEnabled(false);
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(false);
    setCueChangesAllowed(false);
}

void FormMain::EnableAll()
{
    m_toolBar->setEnabled(true);
    m_lv->setEnabled(true);
    m_panel->setEnabled(true);
    // Switches everything on first, including commands that do not fit the present state;
    // InitControls then takes those back. This works only once converting() is false, since
    // InitControls would otherwise return early and leave them all enabled.
    for (QAction *a : std::as_const(m_actions))
        a->setEnabled(true);
    setCueChangesAllowed(true);
    InitControls();
}

void FormMain::setCueChangesAllowed(bool on)
{
    m_cuePage->setChangesAllowed(on);
    // The track editor is made when first needed, so the pointer is null until then. The member is
    // tested instead of calling cueTracksWindow(), which would make the window just to set a flag.
    if (m_formCueTracks)
        m_formCueTracks->setChangesAllowed(on);
}

void FormMain::actMinimizeToTrayExecute()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The icon is shown before the window goes, so that there is a way back to it.
        m_trayIcon->show();
        hide();
    } else {
        // Without a tray a hidden window could not come back: it goes to the task bar.
        showMinimized();
    }
    // The visibility has changed, and the caption of actShowHideMainWindow depends on it. During a
    // run the call does nothing.
    InitControls();
}

void FormMain::actShowHideMainWindowExecute()
{
    // Qt still calls a minimized window visible, so both tests are needed. A minimized window
    // counts as not shown here, and the command brings it back instead of hiding it.
    const bool shown = isVisible() && !isMinimized();
    if (shown) {
        // Of the dialogs directly under this window, the progress, options and about windows are
        // hidden along with it. The members are compared rather than calling functions such as
        // optionsWindow(), which would make a window that is not there yet. A null member matches
        // no dialog.
        for (QWidget *w : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
            if (w == m_formProgress || (m_formOptions && w == m_formOptions) ||
                (m_formAbout && w == m_formAbout))
                w->hide();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            hide();
        else
            showMinimized();
    } else {
        showNormal();
        activateWindow();
        // Of the windows hidden above, only the progress window returns, and only during a run. A
        // quiet automatic run stays without it: bAutoConvert with Silent 1 does not show it,
        // bAutoConvert with Silent 0 does, and a run started by hand shows it whatever Silent
        // holds.
        if (converting() && !(m_params.RunParams.bAutoConvert && m_params.RunParams.Silent >= 1))
            progressWindow()->show();
    }
    InitControls();
}

void FormMain::openUrl(const QString &url)
{
    OpenOrSay(this, QUrl(url), m_strings);
}

// Ties each command to its work, so a menu entry, a key and a button all end in the same handler.
// It needs the actions, the panel and the page tabs to exist. A name missing from m_actions would
// give a null sender: Qt then only prints a warning and the command does nothing.
void FormMain::connectActions()
{
    const auto on = [this](const char *name, auto slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("actConvert", [this] { actConvertExecute(); });
    on("actAddFiles", [this] { actAddFilesExecute(); });
    on("actAddFolder", [this] { actAddFolderExecute(); });
    on("actSaveBAT", [this] { actSaveBATExecute(); });
    on("actSaveJobs", [this] { actSaveJobsExecute(); });
    on("actRemoveOrphans", [this] { actRemoveOrphansExecute(); });
    on("actMinimizeToTray", [this] { actMinimizeToTrayExecute(); });
    on("actShowHideMainWindow", [this] { actShowHideMainWindowExecute(); });
    on("actExit", [this] { close(); });
    on("actRemoveChecked", [this] {
        // Works on the file list whichever page is in front, unlike the two check commands below,
        // which ask isCue(). The number of rows and of checked rows changes, so the rules are
        // worked out again afterwards.
        m_files.removeChecked();
        InitControls();
    });
    on("actCheckAll", [this] {
        if (isCue())
            m_cueModel.checkAll();
        else
            m_files.checkAll();
        InitControls();
    });
    on("actInvertSelection", [this] {
        if (isCue())
            m_cueModel.invertChecks();
        else
            m_files.invertChecks();
        InitControls();
    });
    on("actExploreDirectory", [this] { actExploreDirectoryExecute(); });
    on("actOpenCue", [this] { actOpenCueExecute(); });
    on("actEditCueTrack", [this] { actEditCueTrackExecute(); });
    on("actShowHideFileInfo", [this] { actShowHideFileInfoExecute(); });
    on("actPlay", [this] { actPlayExecute(); });
    on("actLoadFileList", [this] { actLoadFileListExecute(); });
    on("actSaveFileList", [this] { actSaveFileListExecute(); });
    on("actShowProgressWindow", [this] { progressWindow()->show(); });
    on("actLoadProfile", [this] { actLoadProfileExecute(); });
    on("actSaveProfile", [this] { actSaveProfileExecute(); });
    on("actSetDefaultEncoderSettings", [this] { actSetDefaultEncoderSettingsExecute(); });
    on("actShowCmdLine", [this] { actShowCmdLineExecute(); });
    // Toggles the error window. The first use also makes it, and a newly made window is hidden, so
    // that use shows it.
    on("actShowHideFormErrors",
       [this] { errorsWindow()->setVisible(!errorsWindow()->isVisible()); });
    on("actShowOptions", [this] { actShowOptionsExecute(); });
    on("actAbout", [this] { aboutWindow()->show(); });
    on("actGoToHomePage", [this] { openUrl(Product::HomePage); });
    on("actGoToFacebook", [this] { openUrl(Product::FacebookPage); });
    on("actGoToTwitter", [this] { openUrl(Product::TwitterPage); });
    on("actBrowseOutDir", [this] { m_panel->browseOutDir(); });
    on("actExploreOutDir", [this] { m_panel->exploreOutDir(); });
    // The panel's inputs and the page in front both feed the rules, so a change in either runs the
    // same pass as the menus do. InitControls takes no argument; Qt drops the page index that
    // currentChanged sends.
    connect(m_panel, &EncoderPanel::rulesInputChanged, this, &FormMain::InitControls);
    connect(m_pcMain, &QTabWidget::currentChanged, this, &FormMain::InitControls);
    connectFilesPage();
}
