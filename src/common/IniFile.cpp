#include "common/IniFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "common/TextFile.h"

#include <QFile>

// m_sections[0] always holds the lines before the first section header; it belongs to no
// section, so lookups start at index 1.

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The form names are compared in. Names are nearly always ASCII, where full case folding (which
// is costly) comes down to lower case.
QString folded(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return name.toCaseFolded();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return out;
}

// One line of an INI file: a section header, a key with its value, or neither (a comment, a
// blank line, text without "=").
struct ParsedLine
{
    enum Kind { Other, Header, Pair } kind = Other;
    QString name; // the section's or the key's
    QString value;
};

ParsedLine parseLine(const QString &raw)
{
    ParsedLine parsed;
    const QString text = TrimBlanks(raw);
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        parsed.kind = ParsedLine::Header;
        parsed.name = TrimBlanks(text.mid(1, text.size() - 2));
        return parsed;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (!text.startsWith(QLatin1Char(';')) && eq > 0) {
        parsed.kind = ParsedLine::Pair;
        parsed.name = TrimBlanks(text.left(eq));
        parsed.value = TrimBlanks(text.mid(eq + 1));
    }
    return parsed;
}

bool isBlankLine(const QString &raw)
{
    return TrimBlanks(raw).isEmpty();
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
    m_sections.append(Section{});
    TextFile::forEachLine(TextFile::decode(bytes), [this](const QString &raw) {
        const ParsedLine parsed = parseLine(raw);
        if (parsed.kind == ParsedLine::Header) {
            Section section;
            section.name = parsed.name;
            section.headerRaw = raw;
            m_sections.append(section);
        } else {
            Line line;
            line.raw = raw;
            if (parsed.kind == ParsedLine::Pair) {
                line.key = parsed.name;
                line.value = parsed.value;
            }
            m_sections.last().lines.append(line);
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
    m_sectionIndex.clear();
    m_keyIndex.clear();
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        const QString name = folded(m_sections.at(i).name);
        if (m_sectionIndex.contains(name))
            continue;
        m_sectionIndex.insert(name, i);
        QHash<QString, qsizetype> &keys = m_keyIndex[i];
        const QVector<Line> &lines = m_sections.at(i).lines;
        for (qsizetype j = 0; j < lines.size(); ++j) {
            const QString key = folded(lines.at(j).key);
            if (!key.isEmpty() && !keys.contains(key))
                keys.insert(key, j); // the first of duplicate keys is the one read
        }
    }
    m_indexValid = true;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    if (!m_indexValid)
        buildIndex();
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(it.value());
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
    if (key.isEmpty())
        return nullptr;
    if (!m_indexValid)
        buildIndex();
    const auto sec = m_sectionIndex.constFind(folded(section));
    if (sec == m_sectionIndex.constEnd())
        return nullptr;
    const QHash<QString, qsizetype> &keys = m_keyIndex[sec.value()];
    const auto line = keys.constFind(folded(key));
    return line == keys.constEnd() ? nullptr : &m_sections.at(sec.value()).lines.at(line.value());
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
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    if (m_sections.isEmpty())
        m_sections.append(Section{});
    Section *s = findSection(section);
    if (!s) {
        Section added;
        added.name = section;
        added.headerRaw = QLatin1Char('[') + section + QLatin1Char(']');
        m_sections.append(added);
        s = &m_sections.last();
    }
    qsizetype lastKey = -1;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        Line &line = s->lines[i];
        if (line.key.isEmpty())
            continue;
        if (sameName(line.key, key)) {
            line.value = value;
            line.raw = line.key + QLatin1Char('=') + value;
            return;
        }
        lastKey = i;
    }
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
        s->lines.removeIf(
            [&key](const Line &line) { return !line.key.isEmpty() && sameName(line.key, key); });
    }
}

QHash<QString, QString> ReadIniSection(const QString &fileName, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inside = false;
    // Up to the end of the section: the rest of the file is not looked at.
    TextFile::forEachLine(TextFile::decode(file.readAll()), [&](const QString &raw) {
        const ParsedLine parsed = parseLine(raw);
        if (parsed.kind == ParsedLine::Header) {
            if (inside)
                return false; // only the first section of that name counts
            inside = parsed.name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inside && parsed.kind == ParsedLine::Pair) {
            const QString key = parsed.name.toLower();
            if (!values.contains(key))
                values.insert(key, parsed.value);
        }
        return true;
    });
    return values;
}
