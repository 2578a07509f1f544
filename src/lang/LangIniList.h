#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// One language file found in the language directory.
struct TLangIniListItem
{
    QString FileName;           // full path
    QString LangName_InEnglish; // INFO/LangName_InEnglish
    QString LangName_Native;    // INFO/LangName_Native
    QString DisplayName;        // the value of DisplayNameID: what the language box shows
};

// The language files of a directory, in the order the search returns them; a file without a
// display name is not listed.
class TLangIniList
{
public:
    QString SectionWithDisplayName = QStringLiteral("INFO");
    QString DisplayNameID = QStringLiteral("LangName_InEnglish");

    TLangIniListItem &Add();
    void AddIniFilesFromDir(const QString &dir, const QString &ext);
    // First item whose display name (or file-name part) equals the text, both trimmed and
    // compared without regard to case; null when none does.
    const TLangIniListItem *GetItemByDisplayName(const QString &displayName) const;
    const TLangIniListItem *GetItemByShortFileName(const QString &shortFileName) const;
    int indexOf(const TLangIniListItem *item) const;

    int Count() const { return int(m_items.size()); }
    const TLangIniListItem &Items(int index) const { return m_items.at(index); }
    TLangIniListItem &Items(int index) { return m_items[index]; }

private:
    QList<TLangIniListItem> m_items;
};

// The language file for a language of the user's locale ("German.ini" ...); "English.ini"
// for English and for every language without a file of its own.
QString LanguageFileForLocale(const QLocale &locale);
