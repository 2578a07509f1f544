/*
 * Builds a list of looks from the platform's own style and the style files in a folder, and
 * switches the whole application between them. GetStyles() fills m_engine with the full
 * definitions and derives m_arrVS from it, so one index is valid in both lists. The switching
 * methods settle on such an index, let apply() hand base style, palette and sheet to QApplication,
 * and record the active entry. Reading files changes nothing on screen; only apply() does.
 */
#include "ui/VisualStyles.h"

#include "common/IniFile.h"
#include "common/QX_FileSystem.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Reserved for index 0: because names are compared without regard to case, a style file calling
// itself "windows" is passed over as a duplicate.
const QString WindowsStyle = QStringLiteral("Windows");

struct RoleName
{
    const char *name;
    QPalette::ColorRole role;
};

// The names double as keys in the [Palette] section. A role missing from this table cannot be set
// by a file and keeps the base style's colour.
const RoleName Roles[] = {{"Window", QPalette::Window},
                          {"WindowText", QPalette::WindowText},
                          {"Base", QPalette::Base},
                          {"AlternateBase", QPalette::AlternateBase},
                          {"ToolTipBase", QPalette::ToolTipBase},
                          {"ToolTipText", QPalette::ToolTipText},
                          {"PlaceholderText", QPalette::PlaceholderText},
                          {"Text", QPalette::Text},
                          {"Button", QPalette::Button},
                          {"ButtonText", QPalette::ButtonText},
                          {"BrightText", QPalette::BrightText},
                          {"Highlight", QPalette::Highlight},
                          {"HighlightedText", QPalette::HighlightedText},
                          {"Link", QPalette::Link},
                          {"LinkVisited", QPalette::LinkVisited},
                          {"Light", QPalette::Light},
                          {"Midlight", QPalette::Midlight},
                          {"Mid", QPalette::Mid},
                          {"Dark", QPalette::Dark},
                          {"Shadow", QPalette::Shadow}};

// The platform's own look as the program found it at its first style switch.
const TStyleFile &platformLook()
{
    // Captured once, at the first call. GetStyles() makes that call and the constructor runs it,
    // so the look is stored before apply() can replace it; later rescans reuse the same copy.
    static const TStyleFile look = [] {
        TStyleFile f;
        f.Name = WindowsStyle;
        f.Base = QApplication::style() ? QApplication::style()->name() : QStringLiteral("Fusion");
        f.Palette = QApplication::palette();
        return f;
    }();
    return look;
}

} // namespace

// Once the INI file has loaded, `style` is reset and filled step by step, so after a false result
// it may hold a partly read style and must be discarded.
bool ReadStyleFile(const QString &path, TStyleFile &style)
{
    IniFile ini;
    if (!ini.load(path))
        return false;
    const QString section = QStringLiteral("Style");
    style = TStyleFile();
    style.Name = ini.readString(section, QStringLiteral("Name"), QString()).trimmed();
    style.Base =
        ini.readString(section, QStringLiteral("Base"), QStringLiteral("Fusion")).trimmed();
    style.StyleSheet = ini.readString(section, QStringLiteral("StyleSheet"), QString());
    if (style.Name.isEmpty())
        return false;
    const QStringList keys = QStyleFactory::keys();
    // Base is matched without regard to case, and the factory's own spelling is then used to
    // create the style.
    const auto known = std::find_if(keys.cbegin(), keys.cend(), [&](const QString &k) {
        return k.compare(style.Base, Qt::CaseInsensitive) == 0;
    });
    if (known == keys.cend())
        return false;
    // Needed only for its standard palette, which is returned by value, so the temporary style can
    // go when the function ends.
    std::unique_ptr<QStyle> base(QStyleFactory::create(*known));
    style.Palette = base->standardPalette();
    const QString palette = QStringLiteral("Palette");
    for (const RoleName &r : Roles) {
        // The normal colour must come first, because setColor() without a group sets all groups.
        // With Text=#000000 and Disabled.Text=#808080, all groups turn black and then the disabled
        // one grey; the other way round the grey would be lost. Without the Disabled key, disabled
        // text is black too.
        for (const bool disabled : {false, true}) {
            const QString key =
                (disabled ? QStringLiteral("Disabled.") : QString()) + QLatin1String(r.name);
            const QString value = ini.readString(palette, key, QString()).trimmed();
            // A missing or blank entry keeps the colour set so far, whereas one unreadable colour
            // rejects the whole file.
            if (value.isEmpty())
                continue;
            const QColor color = QColor::fromString(value);
            if (!color.isValid())
                return false;
            if (disabled)
                style.Palette.setColor(QPalette::Disabled, r.role, color);
            else
                style.Palette.setColor(r.role, color);
        }
    }
    return true;
}

TVisualStyles::TVisualStyles(const QString &directory) : m_directory(directory)
{
    GetStyles();
}

void TVisualStyles::ClearAll()
{
    m_arrVS.clear();
    m_activeStyleIndex = 0;
}

// Rescans the folder and makes index 0 the active entry, but does not call apply(), so the look on
// screen stays as it is.
void TVisualStyles::GetStyles()
{
    ClearAll();
    m_engine = {platformLook()};
    QStringList files;
    FindFiles(QStringLiteral("*.vsf"), m_directory, files, {}, 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The order decides the indexes and also which of two files with the same style name is kept:
    // the first one.
    std::sort(files.begin(), files.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &file : std::as_const(files)) {
        TStyleFile style;
        // A file that is no style file, or a name already registered, is passed over.
        if (!ReadStyleFile(file, style) || GetStyleIndex(style.Name) >= 0)
            continue;
        m_engine << style;
    }
    const QStringList names = StyleNames();
    for (int i = 0; i < names.size(); ++i)
        m_arrVS << TVisualStyle{names.at(i), i};
    // value(0) rather than at(0), so an empty list would give a default entry.
    m_activeStyle = m_arrVS.value(0);
    m_activeStyleIndex = 0;
}

QStringList TVisualStyles::StyleNames() const
{
    QStringList names;
    for (const TStyleFile &s : m_engine)
        names << s.Name;
    return names;
}

int TVisualStyles::GetStyleIndex(const QString &name) const
{
    for (int i = 0; i < m_engine.size(); ++i)
        if (m_engine.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The index must be valid for m_engine, as at() does not allow for a bad one; callers check it
// first.
void TVisualStyles::apply(int index)
{
    const TStyleFile &s = m_engine.at(index);
    // setStyle() takes ownership of the new style. The palette follows it because a style switch
    // can reset the application's colours.
    if (QStyle *style = QStyleFactory::create(s.Base))
        QApplication::setStyle(style);
    QApplication::setPalette(s.Palette);
    // Set even when empty, which clears the sheet of the style before.
    qApp->setStyleSheet(s.StyleSheet);
}

void TVisualStyles::SetStyle(const QString &name, QWidget *mainWindow)
{
    const int i = GetStyleIndex(name);
    if (i < 0)
        return;
    const QPoint place = mainWindow ? mainWindow->pos() : QPoint();
    apply(i);
    m_activeStyleIndex = i;
    m_activeStyle = m_arrVS.value(i);
    // Switching the style can move the windows; the main window stays where it was.
    if (mainWindow)
        mainWindow->move(place);
}

void TVisualStyles::SetNextStyle()
{
    if (m_arrVS.isEmpty() || m_activeStyleIndex > m_arrVS.size() - 1)
        return;
    // Wraps round at the end: with three styles the index goes 0, 1, 2, 0. From -1 it goes to 0.
    m_activeStyleIndex = m_activeStyleIndex >= m_arrVS.size() - 1 ? 0 : m_activeStyleIndex + 1;
    apply(m_activeStyleIndex);
    m_activeStyle = m_arrVS.at(m_activeStyleIndex);
}

void TVisualStyles::SetWindowsStyle()
{
    // One before the first entry, so that the step in SetNextStyle() lands on index 0, the
    // platform's look.
    m_activeStyleIndex = -1;
    SetNextStyle();
}

// Three blocks separated by blank lines: the names from m_engine, the entries of m_arrVS as
// "Index: 0 / Name: Windows", and the active index without a closing line break.
QString TVisualStyles::AsText() const
{
    const QString br = QStringLiteral("\r\n");
    QString text;
    for (const QString &n : StyleNames())
        text += n + br;
    text += br;
    for (const TVisualStyle &s : m_arrVS)
        text += QStringLiteral("Index: ") + QString::number(s.Index) + QStringLiteral(" / Name: ") +
                s.Name + br;
    text += br;
    text += QStringLiteral("Active style index: ") + QString::number(m_activeStyleIndex);
    return text;
}
