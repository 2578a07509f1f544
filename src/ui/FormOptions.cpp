/*
 * Builds the options window and keeps its controls in step with the program's state. A user's
 * change leaves as a signal, which the main window carries out; only the desktop shortcut is
 * handled here. Code that fills or sets the controls holds an UpdatingControlsGuard, and the
 * handlers stay silent while it is in force, so showing a value never counts as choosing it. The
 * main window answers activated() with InitControls(), so the shortcut, grid lines and job count
 * are read afresh when the window becomes active.
 */
#include "ui/FormOptions.h"

#include "common/Product.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "ui/Icons.h"
#include "ui/Shortcuts.h"
#include "ui/UpdatingControls.h"
#include "ui/VisualStyles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

FormOptions::FormOptions(const TAppStrings &strings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_strings(strings)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowIcon(AppIcon());
    setModal(false);
    // The widgets are made without a parent; the layouts they are put into hand them to the
    // dialog, which then owns and deletes them.
    m_gbShortcuts = new QGroupBox;
    m_gbShortcuts->setObjectName(QStringLiteral("gbShortcuts"));
    m_chShortcutDesktop = new QCheckBox;
    m_chShortcutDesktop->setObjectName(QStringLiteral("chShortcutDesktop"));
    (new QVBoxLayout(m_gbShortcuts))->addWidget(m_chShortcutDesktop);
    m_gbLanguage = new QGroupBox;
    m_gbLanguage->setObjectName(QStringLiteral("gbLanguage"));
    m_cbLanguage = new QComboBox;
    m_cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    // This entry stays when InitCbLanguage() finds no language files to offer, so the box is never
    // blank. It is added before the signals are connected and so announces nothing.
    m_cbLanguage->addItem(QStringLiteral("English"));
    (new QVBoxLayout(m_gbLanguage))->addWidget(m_cbLanguage);
    m_chGridLines = new QCheckBox;
    m_chGridLines->setObjectName(QStringLiteral("chGridLines"));
    m_lblVisualStyle = new QLabel;
    m_lblVisualStyle->setObjectName(QStringLiteral("lblVisualStyle"));
    m_cbVisualStyles = new QComboBox;
    m_cbVisualStyles->setObjectName(QStringLiteral("cbVisualStyles"));
    // Measured again whenever a style changes the font, so a chosen name is shown whole.
    m_cbVisualStyles->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_lblVisualStyle->setBuddy(m_cbVisualStyles);
    m_lblJobs = new QLabel;
    m_lblJobs->setObjectName(QStringLiteral("lblJobs"));
    m_udJobs = new QSpinBox;
    m_udJobs->setObjectName(QStringLiteral("udJobs"));
    m_udJobs->setRange(0, 64); // 0 shows "Auto": the number of processors
    m_lblJobs->setBuddy(m_udJobs);
    auto *form = new QFormLayout;
    form->addRow(m_chGridLines);
    form->addRow(m_lblVisualStyle, m_cbVisualStyles);
    form->addRow(m_lblJobs, m_udJobs);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // OK has nothing to apply, since each change has already acted; it only hides the window,
    // which is kept for the next time.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_gbShortcuts);
    layout->addWidget(m_gbLanguage);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog follows its size hint, so it grows or shrinks by itself when a new language or
    // style changes the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_actClose = new QAction(this);
    m_actClose->setShortcut(QKeySequence(Qt::Key_F12)); // the key that opens it closes it
    connect(m_actClose, &QAction::triggered, this, &QDialog::hide);
    addAction(m_actClose);

    connect(m_chShortcutDesktop, &QCheckBox::toggled, this, &FormOptions::shortcutClicked);
    connect(m_chGridLines, &QCheckBox::toggled, this, [this](bool on) {
        if (!IsUpdatingControls())
            Q_EMIT gridLinesChosen(on);
    });
    // The display name is sent, not the index; the main window looks the language up by that name.
    connect(m_cbLanguage, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsUpdatingControls())
            Q_EMIT languageChosen(m_cbLanguage->currentText());
    });
    connect(m_cbVisualStyles, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsUpdatingControls())
            Q_EMIT styleChosen(m_cbVisualStyles->currentText());
    });
    connect(m_udJobs, &QSpinBox::valueChanged, this, [this](int jobs) {
        if (!IsUpdatingControls())
            Q_EMIT jobsChosen(jobs);
    });
    SetLang();
}

// Runs once at the end of the constructor and again after a language change, so it may only set
// texts and must leave the chosen values alone.
void FormOptions::SetLang()
{
    UpdatingControlsGuard guard;
    const TOptionsModuleStrings &o = m_strings.Options;
    setWindowTitle(o.Caption);
    m_gbShortcuts->setTitle(o.gbShortcuts);
    m_chShortcutDesktop->setText(o.chShortcutDesktop);
    m_gbLanguage->setTitle(o.gbLanguage);
    m_lblVisualStyle->setText(o.lblVisualStyle);
    m_chGridLines->setText(o.chGridLines);
    m_lblJobs->setText(o.lblJobs);
    // A spin box shows this text in place of its minimum, here 0.
    m_udJobs->setSpecialValueText(m_strings.Main.Auto);
}

// The entries keep the order of the list, because selectLanguage() is given an index into that
// same list. Sorting the box would make it show the wrong language.
void FormOptions::InitCbLanguage(const TLangIniList *list, bool langDirExists,
                                 const QString &activeFile)
{
    if (!list || !langDirExists)
        return; // the single entry "English" stays
    // Clearing and refilling moves the current index several times; without the guard each move
    // would be sent out as a language choice.
    UpdatingControlsGuard guard;
    m_cbLanguage->clear();
    for (int i = 0; i < list->Count(); ++i)
        m_cbLanguage->addItem(list->Items(i).DisplayName);
    // An active file that isn't in the list gives a negative index, and the first entry is shown
    // instead.
    const int index = list->indexOf(list->GetItemByShortFileName(activeFile));
    if (m_cbLanguage->count() > 0)
        m_cbLanguage->setCurrentIndex(index >= 0 ? index : 0);
}

// When the choice was made in this box, the entry is already current and the call ends here. An
// index outside the box is ignored, as can happen while it holds only "English".
void FormOptions::selectLanguage(int index)
{
    if (index < 0 || index >= m_cbLanguage->count() || index == m_cbLanguage->currentIndex())
        return;
    UpdatingControlsGuard guard;
    m_cbLanguage->setCurrentIndex(index);
}

// The names are sorted for the reader, without regard to case, so positions here don't match those
// in the style list. The active style is therefore found by name.
void FormOptions::InitCbVisualStyles(const TVisualStyles *styles, bool stylesDirExists)
{
    if (!styles || !stylesDirExists)
        return;
    UpdatingControlsGuard guard;
    m_cbVisualStyles->clear();
    QStringList names = styles->StyleNames();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_cbVisualStyles->addItems(names);
    // A style sheet that draws the box's border leaves the arrow out of its measure: a few
    // characters more keep the longest name clear of the arrow in every style.
    qsizetype longest = 0;
    for (const QString &n : std::as_const(names))
        longest = qMax(longest, n.size());
    // For example, a longest name of 12 characters reserves room for 15.
    m_cbVisualStyles->setMinimumContentsLength(int(longest) + 3);
    // MatchFixedString compares without regard to case. If the name isn't found, the index is -1
    // and the box shows no choice.
    m_cbVisualStyles->setCurrentIndex(
        m_cbVisualStyles->findText(styles->ActiveStyle().Name, Qt::MatchFixedString));
}

// The shortcut box shows whether the shortcut really exists, so one deleted outside the program,
// or one that couldn't be made, appears unchecked at the next activation.
void FormOptions::InitControls(bool gridLines, int jobs)
{
    UpdatingControlsGuard guard;
    m_chShortcutDesktop->setChecked(DesktopShortcutService().exists());
    m_chGridLines->setChecked(gridLines);
    m_udJobs->setValue(jobs);
}

void FormOptions::shortcutClicked(bool checked)
{
    if (IsUpdatingControls())
        return;
    DesktopShortcut &shortcut = DesktopShortcutService();
    // The box may be set to the real state; then there is nothing to do.
    if (checked && !shortcut.exists())
        shortcut.create(QApplication::applicationFilePath(), Product::Name);
    else if (!checked && shortcut.exists())
        shortcut.remove();
}

// The event comes both when the window gains and when it loses activation; only the gain is
// announced.
void FormOptions::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT activated();
}
