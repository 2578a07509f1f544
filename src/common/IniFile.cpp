/*
 * Parses INI text into sections of lines and writes it back with the text of untouched lines as it
 * was read. Reads go through an index of name hashes that is built on the first lookup; writers
 * find their section by a plain scan, which also marks the index as stale. When a name occurs
 * twice, lookups and writeString() both use the first section and the first key. toBytes() writes
 * the raw text of a line, not its key and value, so a writer has to keep the three in step.
 */
#include "common/IniFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"

#include <QFile>

#include <algorithm>
#include <functional>

// m_sections[0] always holds the lines before the first section header; it belongs to no
// section, so lookups start at index 1.

namespace {

char16_t asciiLower(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// A hash of a name that two names equal without regard to case share. Names are nearly always
// ASCII, hashed as they stand with A-Z lowered; anything else goes through full case folding.
size_t nameHash(QStringView name)
{
    const auto fnv = [](QStringView text) {
        quint64 h = 14695981039346656037ULL;
        for (const QChar c : text)
            h = (h ^ asciiLower(c.unicode())) * 1099511628211ULL;
        return size_t(h);
    };
    // One character outside ASCII sends the whole name through folding. A-Z become a-z on both
    // paths, so the ASCII letters of a name count the same whichever path it takes.
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return fnv(name.toString().toCaseFolded());
    }
    return fnv(name);
}

bool sameName(QStringView a, QStringView b)
{
    // ASCII pairs are settled here; Qt's comparison folds case through the Unicode tables.
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80)
                break;
            // All pairs before this one matched, so one differing ASCII pair settles the result. A
            // character outside ASCII leaves the loop early instead, and the whole comparison
            // falls to Qt.
            if (asciiLower(x) != asciiLower(y))
                return false;
        }
        if (i == a.size())
            return true;
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of an INI file: a section header, a key with its value, or neither (a comment, a
// blank line, text without "="). The names and value are views into the line.
struct ParsedLine
{
    enum Kind { Other, Header, Pair } kind = Other;
    QStringView name; // the section's or the key's
    QStringView value;
};

ParsedLine parseLine(QStringView raw)
{
    ParsedLine parsed;
    const QStringView text = TrimBlanks(raw);
    // One character cannot be both brackets, so the text has at least two here and the length
    // below is never negative. Headers are tested before "=", so "[x=1]" is a section named x=1.
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        parsed.kind = ParsedLine::Header;
        parsed.name = TrimBlanks(text.sliced(1, text.size() - 2));
        return parsed;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // eq > 0 demands a name, so "=5" stays Other. As the text is already trimmed, the name of a
    // pair is never empty, which lets an empty key mark the lines without one. "a = b=c" gives the
    // key a and the value b=c.
    if (!text.startsWith(QLatin1Char(';')) && eq > 0) {
        parsed.kind = ParsedLine::Pair;
        parsed.name = TrimBlanks(text.first(eq));
        parsed.value = TrimBlanks(text.sliced(eq + 1));
    }
    return parsed;
}

bool isBlankLine(const QString &raw)
{
    return TrimBlanks(QStringView(raw)).isEmpty();
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    if (QFile::exists(fileName))
        load(fileName);
    else
        loadFromBytes(QByteArray());
}

bool IniFile::load(const QString &fileName)
{
    // Set before the file is opened, so save() targets this name even after a failed load.
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        loadFromBytes(QByteArray());
        return false;
    }
    loadFromBytes(file.readAll());
    return true;
}

void IniFile::loadFromBytes(const QByteArray &bytes)
{
    m_indexValid = false;
    m_sections.clear();
    // The unnamed section has to exist before the first line is parsed, since last() below needs
    // an element.
    m_sections.append(Section{});
    TextFile::forEachLine(TextFile::decode(bytes), [this](QStringView raw) {
        const ParsedLine parsed = parseLine(raw);
        if (parsed.kind == ParsedLine::Header) {
            Section section;
            section.name = parsed.name.toString();
            section.headerRaw = raw.toString();
            m_sections.append(std::move(section));
        } else if (parsed.kind == ParsedLine::Pair) {
            m_sections.last().lines.append(
                Line{raw.toString(), parsed.name.toString(), parsed.value.toString()});
        } else {
            m_sections.last().lines.append(Line{raw.toString(), {}, {}});
        }
        return true;
    });
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &section = m_sections.at(i);
        if (i > 0)
            text += section.headerRaw + QLatin1String("\r\n");
        for (const Line &line : section.lines)
            text += line.raw + QLatin1String("\r\n");
    }
    // The mark lets every platform read the file back as UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool IniFile::save() const
{
    return saveAs(m_fileName);
}

bool IniFile::saveAs(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    return WriteFileAtomic(fileName, toBytes());
}

void IniFile::buildIndex() const
{
    const auto byHashThenPlace = [](const IndexEntry &a, const IndexEntry &b) {
        return a.hash != b.hash ? a.hash < b.hash : a.at < b.at;
    };
    m_sectionIndex.clear();
    m_sectionIndex.reserve(size_t(m_sections.size()));
    // One slot for each section, with slot 0 left empty, so that a position in m_sections also
    // fits m_keyIndex.
    m_keyIndex.assign(size_t(m_sections.size()), {});
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        m_sectionIndex.push_back({nameHash(m_sections.at(i).name), i});
        std::vector<IndexEntry> &keys = m_keyIndex[size_t(i)];
        const QVector<Line> &lines = m_sections.at(i).lines;
        keys.reserve(size_t(lines.size()));
        for (qsizetype j = 0; j < lines.size(); ++j) {
            if (!lines.at(j).key.isEmpty())
                keys.push_back({nameHash(lines.at(j).key), j});
        }
        std::sort(keys.begin(), keys.end(), byHashThenPlace);
    }
    // In file order within a hash, so a lookup meets the first section or key of a name first.
    std::sort(m_sectionIndex.begin(), m_sectionIndex.end(), byHashThenPlace);
    m_indexValid = true;
}

const IniFile::IndexEntry *IniFile::firstNamed(const std::vector<IndexEntry> &index,
                                               const QString &name,
                                               const std::function<QString(qsizetype)> &nameAt)
{
    const size_t hash = nameHash(name);
    // Finds the start of the run of equal hashes. Different names can share a hash, so the entries
    // of the run are still compared by name until one matches.
    auto it = std::lower_bound(index.cbegin(), index.cend(), hash,
                               [](const IndexEntry &e, size_t h) { return e.hash < h; });
    for (; it != index.cend() && it->hash == hash; ++it) {
        if (sameName(nameAt(it->at), name))
            return &*it;
    }
    return nullptr;
}

qsizetype IniFile::sectionAt(const QString &name) const
{
    // The first lookup after a change pays for the rebuild. Although const, this fills the mutable
    // members, so threads that share an object need a lock even for reading.
    if (!m_indexValid)
        buildIndex();
    const IndexEntry *e =
        firstNamed(m_sectionIndex, name, [this](qsizetype at) { return m_sections.at(at).name; });
    return e ? e->at : -1;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const qsizetype at = sectionAt(name);
    return at < 0 ? nullptr : &m_sections.at(at);
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // Only writers ask for a changeable section: the index must be rebuilt after them.
    m_indexValid = false;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (sameName(m_sections.at(i).name, name))
            return &m_sections[i];
    }
    return nullptr;
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    // An empty key marks comments and blank lines, which are not indexed.
    if (key.isEmpty())
        return nullptr;
    const qsizetype at = sectionAt(section);
    if (at < 0)
        return nullptr;
    const QVector<Line> &lines = m_sections.at(at).lines;
    // sectionAt() has just made the index current, so m_keyIndex can be used. Only the first
    // section of the name is searched: a key that stands only in a second one is not found.
    const IndexEntry *e =
        firstNamed(m_keyIndex[size_t(at)], key, [&lines](qsizetype j) { return lines.at(j).key; });
    return e ? &lines.at(e->at) : nullptr;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (!names.contains(m_sections.at(i).name, Qt::CaseInsensitive))
            names.append(m_sections.at(i).name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Line &line : s->lines) {
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names.append(line.key);
        }
    }
    return names;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *line = findLine(section, key);
    // A key with nothing after "=" yields its empty value, not def.
    return line ? line->value : def;
}

std::optional<int> IniFile::parseInteger(const QString &text)
{
    const QString t = TrimBlanks(text);
    QString hex;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = t.mid(2);
    else if (t.startsWith(QLatin1Char('$')))
        hex = t.mid(1);
    else
        return ParseIntegerText(t);
    // Up to 32 bits, so "$FFFFFFFF" reads as -1 as the classic readers do.
    if (hex.isEmpty() || hex.size() > 8)
        return std::nullopt;
    uint value = 0;
    for (const QChar c : std::as_const(hex)) {
        const char16_t u = c.unicode();
        uint digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return std::nullopt;
        // Eight digits at most fit 32 bits, so this cannot overflow: "1F" gives 1, then 1 * 16 +
        // 15 = 31.
        value = value * 16 + digit;
    }
    return int(value);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Line *line = findLine(section, key);
    return line ? parseInteger(line->value).value_or(def) : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // def travels as 1 or 0, so a missing key or a value that is not a number comes back as def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    // A default-constructed object has no sections yet. Without the unnamed one in front, the
    // section added below would land at position 0, where lookups do not search.
    if (m_sections.isEmpty())
        m_sections.append(Section{});
    Section *s = findSection(section);
    if (!s) {
        Section added;
        added.name = section;
        added.headerRaw = QLatin1Char('[') + section + QLatin1Char(']');
        m_sections.append(added);
        // Appending may move the sections in memory, so the pointer is taken only afterwards.
        s = &m_sections.last();
    }
    qsizetype lastKey = -1;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        Line &line = s->lines[i];
        if (line.key.isEmpty())
            continue;
        if (sameName(line.key, key)) {
            line.value = value;
            // The key keeps the file's spelling, but blanks around "=" go: "Foo = 1" set to 2
            // becomes "Foo=2".
            line.raw = line.key + QLatin1Char('=') + value;
            return;
        }
        lastKey = i;
    }
    // A new key follows the section's last key, ahead of comments and blank lines after it: for
    // a=1, b=2, a blank line and a comment, at is 2. In a section without keys it goes to the end
    // but before trailing blank lines, so the gap to the next header stays below it.
    qsizetype at = lastKey + 1;
    if (lastKey < 0) {
        at = s->lines.size();
        while (at > 0 && isBlankLine(s->lines.at(at - 1).raw))
            --at;
    }
    s->lines.insert(at, Line{key + QLatin1Char('=') + value, key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        // Removes every line of the key in that section; if a duplicate stayed, lookups would find
        // it next.
        s->lines.removeIf(
            [&key](const Line &line) { return !line.key.isEmpty() && sameName(line.key, key); });
    }
}

// Goes through the lines directly, without building an IniFile or its index. Callers must look
// keys up in lower case.
QHash<QString, QString> ReadIniSection(const QString &fileName, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // Only a header can set this, so lines before the first header are skipped even when the
    // section name is empty.
    bool inside = false;
    // Up to the end of the section: the rest of the file is not looked at.
    TextFile::forEachLine(TextFile::decode(file.readAll()), [&](QStringView raw) {
        const ParsedLine parsed = parseLine(raw);
        if (parsed.kind == ParsedLine::Header) {
            if (inside)
                return false; // only the first section of that name counts
            inside = parsed.name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inside && parsed.kind == ParsedLine::Pair) {
            const QString key = parsed.name.toString().toLower();
            if (!values.contains(key))
                values.insert(key, parsed.value.toString());
        }
        return true;
    });
    return values;
}
