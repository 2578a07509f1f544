#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

// The INI dialect shared by the settings file, profiles and language files.
// Sections and keys compare without regard to case; "key=value" with the value after the
// first "="; ";" comment lines; malformed lines ignored. Writing keeps every other line of
// the file as it was; save() writes atomically (UTF-8 with a byte-order mark, CR LF).
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &fileName); // loads the file when it exists

    bool load(const QString &fileName); // false when the file cannot be read (content cleared)
    void loadFromBytes(const QByteArray &bytes);
    bool save() const; // to fileName()
    bool saveAs(const QString &fileName) const;
    QByteArray toBytes() const;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const; // non-zero = true

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // 1 / 0
    void deleteKey(const QString &section, const QString &key);

    static std::optional<int> parseInteger(const QString &text);

private:
    struct Line
    {
        QString raw; // the line as read (kept for comments and unknown lines)
        QString key; // empty for non key lines
        QString value;
    };
    struct Section
    {
        QString name; // empty for lines before the first section header
        QString headerRaw;
        QVector<Line> lines;
    };
    struct IndexEntry
    {
        size_t hash; // of the name without regard to case
        qsizetype at;
    };
    // The entry of the first section or key called `name`, nullptr when there is none.
    static const IndexEntry *firstNamed(const std::vector<IndexEntry> &index, const QString &name,
                                        const std::function<QString(qsizetype)> &nameAt);
    qsizetype sectionAt(const QString &name) const; // -1 when missing
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;
    void buildIndex() const;

    QString m_fileName;
    QVector<Section> m_sections;
    // The sections, and per section position its keys, sorted by the hash of their names.
    // Rebuilt after any change, so reading a huge file stays fast, and made without a string copy.
    mutable std::vector<IndexEntry> m_sectionIndex;
    mutable std::vector<std::vector<IndexEntry>> m_keyIndex;
    mutable bool m_indexValid = false;
};

// One section of an INI file by the same rules, read without keeping the rest: lower-cased key
// -> value (the first line of a key counts, of the first section of that name). Empty when
// the file or the section is missing.
QHash<QString, QString> ReadIniSection(const QString &fileName, const QString &section);
