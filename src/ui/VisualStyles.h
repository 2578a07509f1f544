#pragma once

#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// One available style.
struct TVisualStyle
{
    QString Name;
    int Index = 0; // position in the engine's list of style names
};

// Our style-file format (".vsf", an INI file):
//   [Style]    Name=<shown name>  Base=<a Qt style, e.g. Fusion>  StyleSheet=<optional Qt sheet>
//   [Palette]  <role>=<colour> for Window, WindowText, Base, AlternateBase, ToolTipBase,
//              ToolTipText, PlaceholderText, Text, Button, ButtonText, BrightText, Highlight,
//              HighlightedText, Link, LinkVisited, Light, Midlight, Mid, Dark, Shadow;
//              "Disabled.<role>" for the disabled group.
// A file without a name, with an unknown base style or with a colour that is not a colour is
// not a style file.
struct TStyleFile
{
    QString Name;
    QString Base;
    QPalette Palette;
    QString StyleSheet;
};
// False when the file is not a valid style file.
bool ReadStyleFile(const QString &path, TStyleFile &style);

// The style list: "Windows" (the platform's own look) and the styles of the style files, and
// the switch between them. The engine's registry lives here too: one per process.
class TVisualStyles
{
public:
    explicit TVisualStyles(const QString &directory);

    QString Directory() const { return m_directory; }
    int Count() const { return int(m_arrVS.size()); }
    TVisualStyle ActiveStyle() const { return m_activeStyle; }

    void GetStyles();
    void ClearAll();
    // Switches to the style of that name (without regard to case); an unknown name changes
    // nothing. `mainWindow` keeps its place across the switch.
    void SetStyle(const QString &name, QWidget *mainWindow = nullptr);
    int GetStyleIndex(const QString &name) const;
    void SetNextStyle();
    void SetWindowsStyle();
    QString AsText() const;
    // The engine's style names, "Windows" first, then the loaded files' in their order.
    QStringList StyleNames() const;

private:
    void apply(int index);

    QString m_directory;
    QList<TVisualStyle> m_arrVS;
    int m_activeStyleIndex = 0;
    TVisualStyle m_activeStyle;
    QList<TStyleFile> m_engine; // index 0: the platform's own look
};
