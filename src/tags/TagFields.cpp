/*
 * Reads a source's tags into an ordered list of named fields and offers the lookups and edits the
 * rest of the tag code works with. Names are compared without letter case by walking the list, and
 * the helpers that create a field store its name in upper case, which keeps one entry per name.
 * FLAC comments and TagLib properties end in the same list, but only the FLAC path keeps empty
 * values.
 */
#include "tags/TagFields.h"

#include "common/VorbisComments.h"
#include "tags/TagLibFile.h"

#include <QHash>

#include <algorithm>

#include <taglib/fileref.h>
#include <taglib/tfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

// The pointer leads into the list itself: adding or removing fields can leave it dangling.
const TagField *FindField(const TagFieldList &fields, const QString &key)
{
    for (const TagField &f : fields)
        if (f.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList FieldValues(const TagFieldList &fields, const QString &key)
{
    const TagField *f = FindField(fields, key);
    return f ? f->Values : QStringList();
}

QString FirstFieldValue(const TagFieldList &fields, const QString &key)
{
    // A missing field and an empty first value both give an empty string; use FindField to tell
    // them apart.
    return FieldValues(fields, key).value(0);
}

// Values are not checked for duplicates: adding the same one twice keeps both.
void AddFieldValue(TagFieldList &fields, const QString &key, const QString &value)
{
    if (value.isEmpty() || key.isEmpty())
        return;
    for (TagField &f : fields) {
        if (f.Key.compare(key, Qt::CaseInsensitive) == 0) {
            f.Values << value;
            return;
        }
    }
    fields.append({key.toUpper(), {value}});
}

void RemoveField(TagFieldList &fields, const QString &key)
{
    fields.removeIf(
        [&key](const TagField &f) { return f.Key.compare(key, Qt::CaseInsensitive) == 0; });
}

void SetField(TagFieldList &fields, const QString &key, const QStringList &values)
{
    QStringList kept = values;
    kept.removeAll(QString());
    for (TagField &f : fields) {
        if (f.Key.compare(key, Qt::CaseInsensitive) == 0) {
            // Removing while the loop runs invalidates its iterators; this is sound only because
            // the function returns straight after.
            if (kept.isEmpty())
                RemoveField(fields, key);
            else
                f.Values = kept;
            return;
        }
    }
    if (!kept.isEmpty())
        fields.append({key.toUpper(), kept});
}

namespace {

// The other name of a field that has two.
QString aliasOf(const QString &key)
{
    // Listed in both directions, so either name finds the other; any other key gives an empty
    // string.
    static const QHash<QString, QString> aliases{{"TRACKTOTAL", "TOTALTRACKS"},
                                                 {"TOTALTRACKS", "TRACKTOTAL"},
                                                 {"DISCTOTAL", "TOTALDISCS"},
                                                 {"TOTALDISCS", "DISCTOTAL"}};
    return aliases.value(key.toUpper());
}

} // namespace

// A total under either of its names blocks the other: with TRACKTOTAL present, a lower TOTALTRACKS
// is skipped. As `fields` grows during the loop, a `lower` holding both names adds only the first.
void AddMissingFields(TagFieldList &fields, const TagFieldList &lower)
{
    for (const TagField &f : lower) {
        const QString alias = aliasOf(f.Key);
        if (!FindField(fields, f.Key) && (alias.isEmpty() || !FindField(fields, alias)) &&
            !f.Values.isEmpty())
            fields.append(f);
    }
}

TagFieldList VorbisTagFields(const QList<VorbisComment> &comments)
{
    TagFieldList fields;
    // An empty comment stays: the first comment of a name counts even when it is empty.
    for (const VorbisComment &c : comments) {
        if (c.Name.isEmpty())
            continue;
        // AddFieldValue would drop empty values, so the search and append are done here.
        const auto it = std::find_if(fields.begin(), fields.end(), [&c](const TagField &f) {
            return f.Key.compare(c.Name, Qt::CaseInsensitive) == 0;
        });
        if (it == fields.end())
            fields.append({c.Name.toUpper(), {c.Value}});
        else
            it->Values << c.Value;
    }
    return fields;
}

TagFieldList ReadSourceTagFields(const QString &path)
{
    // A readable FLAC file without comments returns an empty list here and does not go on to
    // TagLib.
    if (const std::optional<FlacBlocks> blocks = ReadFlacBlocks(path, false))
        return VorbisTagFields(blocks->comments);
    return TagLibTagFields(path);
}

TagFieldList TagLibTagFields(const QString &path)
{
    TagFieldList fields;
    // Opened read-only and declared before the FileRef that uses it, so it is destroyed after it.
    TagLib::FileStream stream(NativeName(path), true);
    if (!stream.isOpen())
        return fields;
    // Audio properties are not needed for tags, so `false` skips reading them.
    const TagLib::FileRef file(&stream, false);
    if (file.isNull())
        return fields;
    const TagLib::PropertyMap map = file.file()->properties();
    // The map is sorted by key, so fields come in name order, not the file's. Text passes as UTF-8
    // on both sides, and AddFieldValue drops empty values.
    for (auto it = map.begin(); it != map.end(); ++it)
        for (const TagLib::String &value : it->second)
            AddFieldValue(fields, QString::fromStdString(it->first.to8Bit(true)),
                          QString::fromStdString(value.to8Bit(true)));
    return fields;
}

bool IsLoudnessField(const QString &key)
{
    // Matches by prefix, so names outside the mapping table, such as R128_TRACK_GAIN, count too.
    return key.startsWith(QLatin1String("REPLAYGAIN_"), Qt::CaseInsensitive) ||
           key.startsWith(QLatin1String("R128_"), Qt::CaseInsensitive);
}
