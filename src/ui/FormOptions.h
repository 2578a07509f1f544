#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TAppStrings;
class TLangIniList;
class TVisualStyles;

// The choices that are not about conversion: the desktop shortcut, the language, grid lines,
// the visual style and how many conversions run side by side. Every change acts at once.
class FormOptions : public QDialog
{
    Q_OBJECT
public:
    FormOptions(const TAppStrings &strings, QWidget *parent = nullptr);

    void SetLang();
    // The language box from the list; the entry of `activeFile` (a bare file name) selected.
    void InitCbLanguage(const TLangIniList *list, bool langDirExists, const QString &activeFile);
    // Shows entry `index` of the language list as chosen (nothing else happens).
    void selectLanguage(int index);
    // The style names, sorted, the active one selected.
    void InitCbVisualStyles(const TVisualStyles *styles, bool stylesDirExists);
    // What the window shows each time it becomes active.
    void InitControls(bool gridLines, int jobs);

    QCheckBox *shortcutBox() const { return m_chShortcutDesktop; }
    QCheckBox *gridLinesBox() const { return m_chGridLines; }
    QComboBox *languageBox() const { return m_cbLanguage; }
    QComboBox *styleBox() const { return m_cbVisualStyles; }
    QSpinBox *jobsBox() const { return m_udJobs; }
    QAction *actClose() const { return m_actClose; }

Q_SIGNALS:
    void languageChosen(const QString &displayName);
    void gridLinesChosen(bool on);
    void styleChosen(const QString &name);
    void jobsChosen(int jobs);
    void activated();

protected:
    void changeEvent(QEvent *event) override;

private:
    void shortcutClicked(bool checked);

    const TAppStrings &m_strings;
    QGroupBox *m_gbShortcuts;
    QCheckBox *m_chShortcutDesktop;
    QGroupBox *m_gbLanguage;
    QComboBox *m_cbLanguage;
    QCheckBox *m_chGridLines;
    QLabel *m_lblVisualStyle;
    QComboBox *m_cbVisualStyles;
    QLabel *m_lblJobs;
    QSpinBox *m_udJobs;
    QAction *m_actClose;
};
