#pragma once

#include "common/VorbisComments.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every field a source holds, by its Vorbis comment name: what a reader fills and every
// writer takes its form from (TagMapping).
struct TagField
{
    QString Key;        // upper case, as Vorbis comments name it
    QStringList Values; // in the source's order (a source's empty comment is kept)
};
using TagFieldList = QList<TagField>;

// The field named `key` (letter case ignored); nullptr when there is none.
const TagField *FindField(const TagFieldList &fields, const QString &key);
QStringList FieldValues(const TagFieldList &fields, const QString &key);
QString FirstFieldValue(const TagFieldList &fields, const QString &key);
// Appends `value` to the field `key`, which is added at the end when new; an empty value is
// left out.
void AddFieldValue(TagFieldList &fields, const QString &key, const QString &value);
// Sets the field `key` to `values` alone (removes it when there are none).
void SetField(TagFieldList &fields, const QString &key, const QStringList &values);
void RemoveField(TagFieldList &fields, const QString &key);
// The fields of `lower` whose names `fields` does not hold yet are added after its own: the
// precedence of a CUE track's sources.
void AddMissingFields(TagFieldList &fields, const TagFieldList &lower);

// The fields of a source file: a FLAC file's Vorbis comments (every value, in order; see
// ReadVorbisComments, empty ones too), any other file's tags as TagLib's property map reads them.
// Empty when the file holds none or cannot be read.
TagFieldList ReadSourceTagFields(const QString &path);
// A FLAC file's fields from its comments read already.
TagFieldList VorbisTagFields(const QList<VorbisComment> &comments);
// Any other file's fields, as TagLib's property map reads them.
TagFieldList TagLibTagFields(const QString &path);

// Whether `key` belongs to the loudness fields (REPLAYGAIN_*, R128_*).
bool IsLoudnessField(const QString &key);
