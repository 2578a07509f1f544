/*
 * Replaces the tags of FLAC, Ogg and MP4 files through TagLib, from one set of texts. Both writers
 * open the file, clear what it held, set the fields, add the cover if the options ask for it, and
 * save. With options.All the fields come from CopiedFields, otherwise from a fixed list whose
 * fuller entries have switches. The encoder, loudness and source mark are added in either case.
 * Vorbis comments may repeat a name, while an MP4 atom is set once with all its values, so the two
 * sides handle lists and number pairs differently.
 */
#include "tags/FormatTags.h"

#include "tags/FlacMetadata.h"
#include "tags/TagLibFile.h"
#include "tags/TagMapping.h"
#include "tags/TagTransfer.h"

#include <QList>
#include <QPair>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

namespace {

// Names the encoding, because TagLib takes a plain char pointer for Latin-1 by default.
TagLib::String tagString(const QString &text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector byteVector(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), uint(data.size()));
}

// Returns false in every case, so that "save() || fail(...)" sets the reason only when saving
// failed and still yields the right result.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The number of a "3/12" text, or the text itself when it holds no pair.
QString firstOfPair(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    return slash < 0 ? text.trimmed() : text.left(slash).trimmed();
}

QString secondOfPair(const QString &text)
{
    // "3/12" gives "12", while "3" gives an empty text, which the callers treat as no total.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : text.mid(slash + 1).trimmed();
}

// The measured loudness: Opus players read R128 gains, every other format ReplayGain.
QList<QPair<QString, QString>> loudnessFields(const TagTexts &t, bool opus)
{
    if (!opus)
        return ReplayGainFields(t) + SourceMarkFields(t);
    QList<QPair<QString, QString>> fields = SourceMarkFields(t);
    if (!t.R128TrackGain.isEmpty())
        fields.append({QStringLiteral("R128_TRACK_GAIN"), t.R128TrackGain});
    if (!t.R128AlbumGain.isEmpty())
        fields.append({QStringLiteral("R128_ALBUM_GAIN"), t.R128AlbumGain});
    return fields;
}

// Every copied field under its own name, each value its own comment; then the encoder and the
// measured loudness. Opus takes no ReplayGain comment: its players read R128 gains alone.
QList<QPair<QString, QString>> allVorbisFields(const TagTexts &t, const QString &paramsAudio,
                                               const TagOptions &options, bool opus)
{
    QList<QPair<QString, QString>> fields;
    for (const TagField &f : CopiedFields(t, options)) {
        // The source's own gain fields would otherwise come through with the copied ones, whatever
        // their letter case.
        if (opus && f.Key.startsWith(QLatin1String("REPLAYGAIN_"), Qt::CaseInsensitive))
            continue;
        // An ARTIST field with the values "A" and "B" becomes two ARTIST comments.
        for (const QString &value : f.Values)
            fields.append({f.Key, value});
    }
    fields.append({QStringLiteral("ENCODEDBY"), EncodedByText()});
    if (!paramsAudio.isEmpty())
        fields.append({QStringLiteral("ENCODING"), paramsAudio});
    fields.append(loudnessFields(t, opus));
    return fields;
}

// The Vorbis comments of a tag, in the order they are written; empty texts are left out.
QList<QPair<QString, QString>> vorbisFields(const TagTexts &t, const QString &paramsAudio,
                                            const TagOptions &options, bool opus)
{
    if (options.All)
        return allVorbisFields(t, paramsAudio, options, opus);
    QList<QPair<QString, QString>> fields;
    // Empty texts are dropped here, so the calls below need no checks of their own.
    const auto add = [&fields](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.append({QLatin1String(name), value});
    };
    add("TITLE", t.Title);
    add("ARTIST", t.Artist);
    add("ALBUM", t.Album);
    add("GENRE", t.Genre);
    add("DATE", t.Date);
    // A track of "3/12" gives TRACKNUMBER 3 and TRACKTOTAL 12; a plain "3" leaves TRACKTOTAL out.
    add("TRACKNUMBER", firstOfPair(t.Track));
    add("TRACKTOTAL", secondOfPair(t.Track));
    add("COMMENT", t.Comment);
    add("LYRICIST", t.Songwriter);
    if (options.AlbumArtist)
        add("ALBUMARTIST", t.AlbumArtist);
    if (options.DiscNumber) {
        add("DISCNUMBER", firstOfPair(t.Disc));
        add("DISCTOTAL", secondOfPair(t.Disc));
    }
    if (options.Composer)
        add("COMPOSER", t.Composer);
    if (options.Isrc)
        add("ISRC", t.Isrc);
    add("ENCODEDBY", EncodedByText());
    add("ENCODING", paramsAudio);
    fields.append(loudnessFields(t, opus));
    return fields;
}

// A front-cover picture block; the caller owns it.
std::unique_ptr<TagLib::FLAC::Picture> pictureBlock(const CoverArt &cover)
{
    auto picture = std::make_unique<TagLib::FLAC::Picture>();
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(tagString(cover.MimeType));
    picture->setData(byteVector(cover.Data));
    return picture;
}

// The old fields go first because addField is told not to replace: with true, the second of two
// ARTIST values would remove the first. Pictures are not touched here; the caller removes them.
void fillXiphComment(TagLib::Ogg::XiphComment &comment, const TagTexts &texts,
                     const QString &paramsAudio, const TagOptions &options, bool opus = false)
{
    comment.removeAllFields();
    for (const auto &[name, value] : vorbisFields(texts, paramsAudio, options, opus))
        comment.addField(tagString(name), tagString(value), false);
}

TagLib::StringList stringList(const QStringList &values)
{
    TagLib::StringList list;
    for (const QString &value : values)
        list.append(tagString(value));
    return list;
}

// trkn or disk: the number, and its total from the pair itself or from the total's field.
void setNumberPair(TagLib::MP4::Tag &tag, const char *atom, const TagFieldList &fields,
                   const QString &number, const char *total1, const char *total2)
{
    // The pair's own total comes first: "3/10" stays 3 of 10 even if TRACKTOTAL says 12, while a
    // plain "3" takes the 12.
    NumberPair p = SplitNumberPair(number);
    if (p.total <= 0) {
        p.total = FirstFieldValue(fields, QLatin1String(total1)).toInt();
        if (p.total <= 0)
            p.total = FirstFieldValue(fields, QLatin1String(total2)).toInt();
    }
    // Without a positive number no atom is written, even when a total is known. A negative total
    // from the fields becomes 0.
    if (p.number > 0)
        tag.setItem(atom, TagLib::MP4::Item(p.number, qMax(0, p.total)));
}

// Every copied field as its atom: the standard ones, else the freeform atom of its name.
void setAllMp4Items(TagLib::MP4::Tag &tag, const TagFieldList &fields)
{
    for (const TagField &f : fields) {
        const TagMappingRow *row = FindTagMapping(f.Key);
        // A field the mapping does not know keeps its own name and all its values in a freeform
        // atom.
        if (!row) {
            tag.setItem(TagLib::String(Mp4FreeformPrefix) + tagString(f.Key), stringList(f.Values));
            continue;
        }
        switch (row->mp4Form) {
        case Mp4Form::Text:
            tag.setItem(row->mp4, stringList(f.Values));
            break;
        case Mp4Form::Freeform:
            tag.setItem(TagLib::String(Mp4FreeformPrefix) + TagLib::String(row->mp4),
                        stringList(f.Values));
            break;
        case Mp4Form::TrackNumber:
            // Number, flag and integer forms use the first value alone, and first() requires that
            // there is one.
            setNumberPair(tag, row->mp4, fields, f.Values.first(), "TRACKTOTAL", "TOTALTRACKS");
            break;
        case Mp4Form::DiscNumber:
            setNumberPair(tag, row->mp4, fields, f.Values.first(), "DISCTOTAL", "TOTALDISCS");
            break;
        // Nothing is written for this form. Totals reach the file through setNumberPair, which
        // looks them up when the number's own field is handled.
        case Mp4Form::PartOfNumber:
            break;
        case Mp4Form::Flag: {
            // "1" and "TRUE" set the flag; another text, such as "yes", still writes the atom, as
            // false.
            const QString v = f.Values.first().trimmed();
            tag.setItem(row->mp4, TagLib::MP4::Item(
                                      v == QLatin1String("1") ||
                                      v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
            break;
        }
        case Mp4Form::Integer: {
            bool ok = false;
            // Read as a decimal and rounded, so "127.6" is stored as 128; a text that is no number
            // leaves the atom out.
            const int n = qRound(f.Values.first().trimmed().toDouble(&ok));
            if (ok)
                tag.setItem(row->mp4, TagLib::MP4::Item(n));
            break;
        }
        }
    }
}

} // namespace

NumberPair SplitNumberPair(const QString &text)
{
    // "3/12" gives 3 and 12, "3" gives 3 and 0, and "A3/12" gives 0 and 12, as toInt() returns 0
    // for a text that is not wholly a number.
    return NumberPair{firstOfPair(text).toInt(), secondOfPair(text).toInt()};
}

// The file name's ending alone picks the parser: .flac, then .opus, and Ogg Vorbis for any other
// name. A file whose content does not match is reported through `error` before anything is
// changed.
bool WriteVorbisCommentTag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                           const TagOptions &options, const CoverArt &cover, QString *error)
{
    const bool withCover = options.Cover && !cover.isEmpty();
    if (file.endsWith(QLatin1String(".flac"), Qt::CaseInsensitive)) {
        TagLib::FLAC::File flac(NativeName(file), false);
        if (!flac.isValid())
            return fail(error, QStringLiteral("the file is no FLAC file"));
        // Only the comments and pictures of this program remain.
        flac.strip(TagLib::FLAC::File::ID3v1 | TagLib::FLAC::File::ID3v2);
        // Passing true creates the comment block when the file has none, so the pointer can be
        // dereferenced.
        fillXiphComment(*flac.xiphComment(true), texts, paramsAudio, options);
        flac.removePictures();
        // TagLib's file object takes over the released picture and deletes it.
        if (withCover)
            flac.addPicture(pictureBlock(cover).release());
        return flac.save() || fail(error, QStringLiteral("the FLAC file could not be saved"));
    }
    // `comment` points into the file object held by `ogg`, which must therefore live until the
    // save. The shared base class lets Opus and Vorbis use the same steps from here on.
    std::unique_ptr<TagLib::Ogg::File> ogg;
    TagLib::Ogg::XiphComment *comment = nullptr;
    const bool opus = file.endsWith(QLatin1String(".opus"), Qt::CaseInsensitive);
    if (opus) {
        auto opusFile = std::make_unique<TagLib::Ogg::Opus::File>(NativeName(file), false);
        // An invalid file leaves `comment` null, which the one check after both branches reports.
        comment = opusFile->isValid() ? opusFile->tag() : nullptr;
        ogg = std::move(opusFile);
    } else {
        auto vorbis = std::make_unique<TagLib::Ogg::Vorbis::File>(NativeName(file), false);
        comment = vorbis->isValid() ? vorbis->tag() : nullptr;
        ogg = std::move(vorbis);
    }
    if (!comment)
        return fail(error, QStringLiteral("the file is no Ogg Opus or Ogg Vorbis file"));
    fillXiphComment(*comment, texts, paramsAudio, options, opus);
    // TagLib keeps pictures apart from the text fields, so clearing the fields has not removed
    // them.
    comment->removeAllPictures();
    if (withCover)
        comment->addPicture(pictureBlock(cover).release());
    return ogg->save() || fail(error, QStringLiteral("the Ogg file could not be saved"));
}

namespace {

// The atoms of the frames every tag has and of the fuller frames, each behind its switch.
void setOwnMp4Items(TagLib::MP4::Tag &tag, const TagTexts &texts, const TagOptions &options)
{
    const auto text = [&tag](const char *atom, const QString &value) {
        if (!value.isEmpty())
            tag.setItem(atom, TagLib::StringList(tagString(value)));
    };
    // "5/9" is stored as 5 of 9 and "5" as 5 of 0; a text without a positive number writes
    // nothing.
    const auto pair = [&tag](const char *atom, const QString &value) {
        const NumberPair p = SplitNumberPair(value);
        if (p.number > 0)
            tag.setItem(atom, TagLib::MP4::Item(p.number, p.total));
    };
    const auto freeform = [&text](const QString &name, const QString &value) {
        // The temporary byte array lives until the call to text() returns, which is as long as the
        // pointer is needed.
        text((Mp4FreeformPrefix + name).toUtf8().constData(), value);
    };
    text("\251nam", texts.Title);
    text("\251ART", texts.Artist);
    if (options.AlbumArtist)
        text("aART", texts.AlbumArtist);
    text("\251alb", texts.Album);
    pair("trkn", texts.Track);
    if (options.DiscNumber)
        pair("disk", texts.Disc);
    text("\251day", texts.Date);
    text("\251gen", texts.Genre);
    text("\251cmt", texts.Comment);
    if (options.Composer)
        text("\251wrt", texts.Composer);
    text("\251too", EncodedByText());
    if (options.Isrc)
        freeform(QStringLiteral("ISRC"), texts.Isrc);
    freeform(QStringLiteral("LYRICIST"), texts.Songwriter);
}

} // namespace

bool WriteMp4Tag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                 const TagOptions &options, const CoverArt &cover, QString *error)
{
    Q_UNUSED(paramsAudio)
    TagLib::MP4::File mp4(NativeName(file), false);
    if (!mp4.isValid() || !mp4.tag())
        return fail(error, QStringLiteral("the file is no MP4 file"));
    TagLib::MP4::Tag &tag = *mp4.tag();
    // A copy, because removing items from the tag while walking its own map would invalidate the
    // iterator.
    const TagLib::MP4::ItemMap items = tag.itemMap();
    for (auto it = items.begin(); it != items.end(); ++it)
        tag.removeItem(it->first);

    if (options.All) {
        setAllMp4Items(tag, CopiedFields(texts, options));
        // Set after the copied fields, so this program's encoder text replaces one taken over from
        // the source.
        tag.setItem("\251too", TagLib::StringList(tagString(EncodedByText())));
    } else {
        setOwnMp4Items(tag, texts, options);
    }
    // These also come after the copied fields: setItem replaces an atom of the same name, so a
    // measured gain wins over a copied one.
    for (const auto &[name, value] : ReplayGainFields(texts) + SourceMarkFields(texts))
        tag.setItem(tagString(Mp4FreeformPrefix + name), TagLib::StringList(tagString(value)));
    if (options.Cover && !cover.isEmpty()) {
        // CoverFromBytes gives a cover one of two types, so whatever is not PNG is written as
        // JPEG.
        const auto format = cover.MimeType == QLatin1String("image/png")
                                ? TagLib::MP4::CoverArt::PNG
                                : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(format, byteVector(cover.Data)));
        tag.setItem("covr", covers);
    }
    return mp4.save() || fail(error, QStringLiteral("the MP4 file could not be saved"));
}
