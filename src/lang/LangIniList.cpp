/*
 * Collects the language files of a folder and finds one by display name or file name, or suggests
 * a file name for a locale. AddIniFilesFromDir fills the list, the Get methods return pointers
 * into it, and indexOf turns such a pointer into a position. The pointers belong to the list and
 * adding items may invalidate them, so finish adding before keeping one.
 */
#include "lang/LangIniList.h"

#include "common/IniFile.h"
#include "common/QX_FileSystem.h"

#include <QHash>

namespace {

// Ignores case and outer spaces, so " german.ini" equals "German.INI".
bool sameText(const QString &a, const QString &b)
{
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

} // namespace

// Fill the returned item before the next Add, which may move the items.
TLangIniListItem &TLangIniList::Add()
{
    m_items.append(TLangIniListItem());
    return m_items.last();
}

// Appends to what the list already holds: scanning the same folder twice lists its files twice,
// and the lookups then return the first match.
void TLangIniList::AddIniFilesFromDir(const QString &dir, const QString &ext)
{
    if (!DirExists(dir))
        return;
    QString e = ext;
    // Accepts "ini" and ".ini" alike; both give the mask "*.ini".
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    QStringList files;
    FindFiles(QStringLiteral("*.") + e, dir, files, {}, 0);
    for (const QString &file : std::as_const(files)) {
        // Only the names are needed here: the section is read, not the whole table.
        const QHash<QString, QString> info = ReadIniSection(file, SectionWithDisplayName);
        const QString display = info.value(DisplayNameID.toLower());
        // A file without a display name is left out, which keeps unrelated ini files off the list.
        if (display.isEmpty())
            continue;
        TLangIniListItem &item = Add();
        item.FileName = file;
        item.DisplayName = display;
        item.LangName_InEnglish = info.value(QStringLiteral("langname_inenglish"));
        item.LangName_Native = info.value(QStringLiteral("langname_native"));
    }
}

const TLangIniListItem *TLangIniList::GetItemByDisplayName(const QString &displayName) const
{
    for (const TLangIniListItem &item : m_items)
        if (sameText(item.DisplayName, displayName))
            return &item;
    return nullptr;
}

// Compares without the directory, so a bare name such as LanguageFileForLocale returns is enough.
const TLangIniListItem *TLangIniList::GetItemByShortFileName(const QString &shortFileName) const
{
    for (const TLangIniListItem &item : m_items)
        if (sameText(ExtractFileName(item.FileName), shortFileName))
            return &item;
    return nullptr;
}

// Compares addresses, not contents: a copy of an item, or null, gives -1.
int TLangIniList::indexOf(const TLangIniListItem *item) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (&m_items.at(i) == item)
            return i;
    return -1;
}

// Looks at the language alone: de_AT and de_DE both give German.ini, and a language not in the
// table, such as Catalan, gives English.ini. Just the name is returned, with no check that such a
// file exists.
QString LanguageFileForLocale(const QLocale &locale)
{
    static const QHash<QLocale::Language, QString> files = {
        {QLocale::Arabic, QStringLiteral("Arabic.ini")},
        {QLocale::Bulgarian, QStringLiteral("Bulgarian.ini")},
        {QLocale::Chinese, QStringLiteral("Chinese_Simplified.ini")},
        {QLocale::Czech, QStringLiteral("Czech.ini")},
        {QLocale::Danish, QStringLiteral("Danish.ini")},
        {QLocale::German, QStringLiteral("German.ini")},
        {QLocale::Greek, QStringLiteral("Greek.ini")},
        {QLocale::Spanish, QStringLiteral("Spanish.ini")},
        {QLocale::Finnish, QStringLiteral("Finnish.ini")},
        {QLocale::French, QStringLiteral("French.ini")},
        {QLocale::Hebrew, QStringLiteral("Hebrew.ini")},
        {QLocale::Hungarian, QStringLiteral("Hungarian.ini")},
        {QLocale::Icelandic, QStringLiteral("Icelandic.ini")},
        {QLocale::Italian, QStringLiteral("Italian.ini")},
        {QLocale::Japanese, QStringLiteral("Japanese.ini")},
        {QLocale::Korean, QStringLiteral("Korean.ini")},
        {QLocale::Dutch, QStringLiteral("Dutch.ini")},
        {QLocale::NorwegianBokmal, QStringLiteral("Norwegian.ini")},
        {QLocale::NorwegianNynorsk, QStringLiteral("Norwegian.ini")},
        {QLocale::Polish, QStringLiteral("Polish.ini")},
        {QLocale::Portuguese, QStringLiteral("Portuguese_BR.ini")},
        {QLocale::Romanian, QStringLiteral("Romanian.ini")},
        {QLocale::Russian, QStringLiteral("Russian.ini")},
        {QLocale::Croatian, QStringLiteral("Croatian.ini")},
        {QLocale::Slovak, QStringLiteral("Slovak.ini")},
        {QLocale::Albanian, QStringLiteral("Albanian.ini")},
        {QLocale::Swedish, QStringLiteral("Swedish.ini")},
        {QLocale::Thai, QStringLiteral("Thai.ini")},
        {QLocale::Turkish, QStringLiteral("Turkish.ini")},
        {QLocale::Ukrainian, QStringLiteral("Ukrainian.ini")},
        {QLocale::Belarusian, QStringLiteral("Belarusian.ini")},
        {QLocale::Slovenian, QStringLiteral("Slovenian.ini")},
        {QLocale::Estonian, QStringLiteral("Estonian.ini")},
        {QLocale::Latvian, QStringLiteral("Latvian.ini")},
        {QLocale::Lithuanian, QStringLiteral("Lithuanian.ini")},
        {QLocale::Vietnamese, QStringLiteral("Vietnamese.ini")}};
    return files.value(locale.language(), QStringLiteral("English.ini"));
}
