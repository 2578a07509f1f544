/*
 * Turns one set of tag texts into Vorbis comments or MP4 atoms and saves them into an output file
 * through TagLib. The Vorbis path first builds an ordered list of names and values, then puts it
 * into the comment of a FLAC, Opus or Ogg Vorbis file chosen by the extension; the MP4 path sets
 * its atoms one by one. Both check the file, clear what it held, add the new fields and cover, and
 * save last, so a refusal before the save leaves the file on disk as it was. The ReplayGain names
 * and the encoder text come from the same functions as the ID3 tag's.
 */
#include "tags/FormatTags.h"

#include "tags/FlacMetadata.h"
#include "tags/TagLibFile.h"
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

TagLib::String tagString(const QString &text)
{
    // The encoding must be named: TagLib reads a plain char string as Latin-1 by default, which
    // would break every letter beyond ASCII.
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector byteVector(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), uint(data.size()));
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The number of a "3/12" text, or the text itself when it holds no pair.
QString firstOfPair(const QString &text)
{
    // The first slash divides the text: in "3/12" it is at 1, so the number is left(1), "3", and
    // the total is what follows from 2, "12".
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    return slash < 0 ? text.trimmed() : text.left(slash).trimmed();
}

QString secondOfPair(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // Without a slash there is no total, and the empty text makes the callers leave the field out
    // or read it as 0.
    return slash < 0 ? QString() : text.mid(slash + 1).trimmed();
}

// The Vorbis comments of a tag, in the order they are written; empty texts are left out.
QList<QPair<QString, QString>> vorbisFields(const TagTexts &t, const QString &paramsAudio,
                                            const TagOptions &options)
{
    QList<QPair<QString, QString>> fields;
    const auto add = [&fields](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.append({QLatin1String(name), value});
    };
    add("TITLE", t.Title);
    add("ARTIST", t.Artist);
    add("ALBUM", t.Album);
    add("GENRE", t.Genre);
    add("DATE", t.Date);
    add("TRACKNUMBER", firstOfPair(t.Track));
    add("TRACKTOTAL", secondOfPair(t.Track));
    add("COMMENT", t.Comment);
    add("LYRICIST", t.Songwriter);
    if (options.AlbumArtist)
        add("ALBUMARTIST", t.AlbumArtist);
    if (options.DiscNumber) {
        // "2/3" gives DISCNUMBER 2 and DISCTOTAL 3; a plain "2" gives only DISCNUMBER, since add
        // drops the empty total.
        add("DISCNUMBER", firstOfPair(t.Disc));
        add("DISCTOTAL", secondOfPair(t.Disc));
    }
    if (options.Composer)
        add("COMPOSER", t.Composer);
    if (options.Isrc)
        add("ISRC", t.Isrc);
    add("ENCODEDBY", EncodedByText());
    add("ENCODING", paramsAudio);
    // These come without empty values already, so they need not pass through add.
    fields.append(ReplayGainFields(t));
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

void fillXiphComment(TagLib::Ogg::XiphComment &comment, const TagTexts &texts,
                     const QString &paramsAudio, const TagOptions &options)
{
    // addField is told below not to replace, so it appends to whatever the name already holds;
    // without this clearing, old values would stay beside the new ones.
    comment.removeAllFields();
    for (const auto &[name, value] : vorbisFields(texts, paramsAudio, options))
        comment.addField(tagString(name), tagString(value), false);
}

} // namespace

NumberPair SplitNumberPair(const QString &text)
{
    // toInt gives 0 for an empty text or one that is not wholly a number: "3" becomes 3 and 0,
    // "A1" becomes 0 and 0.
    return NumberPair{firstOfPair(text).toInt(), secondOfPair(text).toInt()};
}

bool WriteVorbisCommentTag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                           const TagOptions &options, const CoverArt &cover, QString *error)
{
    const bool withCover = options.Cover && !cover.isEmpty();
    if (file.endsWith(QLatin1String(".flac"), Qt::CaseInsensitive)) {
        // The false skips reading the audio properties, which writing a tag does not need.
        TagLib::FLAC::File flac(NativeName(file), false);
        if (!flac.isValid())
            return fail(error, QStringLiteral("the file is no FLAC file"));
        // Only the comments and pictures of this program remain.
        flac.strip(TagLib::FLAC::File::ID3v1 | TagLib::FLAC::File::ID3v2);
        // With true, TagLib creates the comment block when the file has none, so the pointer can
        // be dereferenced.
        fillXiphComment(*flac.xiphComment(true), texts, paramsAudio, options);
        // Pictures are blocks of their own in FLAC, untouched by the clearing of the comment. They
        // go even when no new cover follows.
        flac.removePictures();
        if (withCover)
            flac.addPicture(pictureBlock(cover).release());
        return flac.save() || fail(error, QStringLiteral("the FLAC file could not be saved"));
    }
    // The file object owns the comment, so it is kept here, under the common base type, until the
    // save; the raw pointer below is valid only that long.
    std::unique_ptr<TagLib::Ogg::File> ogg;
    TagLib::Ogg::XiphComment *comment = nullptr;
    if (file.endsWith(QLatin1String(".opus"), Qt::CaseInsensitive)) {
        auto opus = std::make_unique<TagLib::Ogg::Opus::File>(NativeName(file), false);
        // An invalid file leaves the comment null, and the one check after both branches reports
        // it for Opus and Vorbis alike.
        comment = opus->isValid() ? opus->tag() : nullptr;
        ogg = std::move(opus);
    } else {
        // Any extension other than .flac and .opus is tried as Ogg Vorbis.
        auto vorbis = std::make_unique<TagLib::Ogg::Vorbis::File>(NativeName(file), false);
        comment = vorbis->isValid() ? vorbis->tag() : nullptr;
        ogg = std::move(vorbis);
    }
    if (!comment)
        return fail(error, QStringLiteral("the file is no Ogg Opus or Ogg Vorbis file"));
    fillXiphComment(*comment, texts, paramsAudio, options);
    // TagLib holds the pictures apart from the text fields, so removeAllFields has left them in
    // place.
    comment->removeAllPictures();
    // The comment takes ownership of the picture, hence the release.
    if (withCover)
        comment->addPicture(pictureBlock(cover).release());
    return ogg->save() || fail(error, QStringLiteral("the Ogg file could not be saved"));
}

bool WriteMp4Tag(const QString &file, const TagTexts &texts, const QString &paramsAudio,
                 const TagOptions &options, const CoverArt &cover, QString *error)
{
    Q_UNUSED(paramsAudio)
    TagLib::MP4::File mp4(NativeName(file), false);
    if (!mp4.isValid() || !mp4.tag())
        return fail(error, QStringLiteral("the file is no MP4 file"));
    TagLib::MP4::Tag &tag = *mp4.tag();
    // A copy of the map, because removeItem changes the tag's own map while this loop walks over
    // the names.
    const TagLib::MP4::ItemMap items = tag.itemMap();
    for (auto it = items.begin(); it != items.end(); ++it)
        tag.removeItem(it->first);

    const auto text = [&tag](const char *atom, const QString &value) {
        if (!value.isEmpty())
            tag.setItem(atom, TagLib::StringList(tagString(value)));
    };
    // Number and total share one atom of two integers: "3/12" is stored as 3 and 12, "3" as 3 and
    // 0. Without a positive number nothing is written, so "/12" leaves the atom out.
    const auto pair = [&tag](const char *atom, const QString &value) {
        const NumberPair p = SplitNumberPair(value);
        if (p.number > 0)
            tag.setItem(atom, TagLib::MP4::Item(p.number, p.total));
    };
    const auto freeform = [&text](const QString &name, const QString &value) {
        // "ISRC" becomes the atom name "----:com.apple.iTunes:ISRC". The temporary bytes behind
        // the pointer live until the call to text has returned.
        text(("----:com.apple.iTunes:" + name).toUtf8().constData(), value);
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
    for (const auto &[name, value] : ReplayGainFields(texts))
        freeform(name, value);
    if (options.Cover && !cover.isEmpty()) {
        // The atom stores a format code rather than a MIME type; anything but image/png is marked
        // as JPEG.
        const auto format = cover.MimeType == QLatin1String("image/png")
                                ? TagLib::MP4::CoverArt::PNG
                                : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(format, byteVector(cover.Data)));
        tag.setItem("covr", covers);
    }
    return mp4.save() || fail(error, QStringLiteral("the MP4 file could not be saved"));
}
