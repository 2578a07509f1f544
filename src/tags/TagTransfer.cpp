#include "tags/TagTransfer.h"

#include "common/Product.h"
#include "tags/FormatTags.h"
#include "tags/TagMapping.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>
#include <QtEndian>

#include <taglib/apefooter.h>
#include <taglib/id3v2header.h>
#include <taglib/mpegfile.h>

#include <cerrno>
#include <cstring>

namespace {

// Frames are assembled here rather than through TagLib's ID3v2::Tag: its v2.3 rendering
// moves TCON to the end, re-encodes it as Latin-1 with genre numbers, and writes no
// string terminators.
constexpr char kEncodingUtf16 = 1;

// The encoder adds no byte order mark unless asked, so it is put in front by hand, and two zero
// bytes end the text. "A" becomes FF FE 41 00 00 00; an empty text still takes four bytes.
QByteArray utf16WithBom(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(encoder.encode(text));
    bytes += QByteArray(2, '\0');
    return bytes;
}

// Joins the four-letter name, the size, two flag bytes and the body. The size counts the body
// alone, without these ten bytes, and in v2.3 it is a plain big-endian number: a body of 300 bytes
// gives 00 00 01 2C.
QByteArray frame(const char *id, const QByteArray &body)
{
    QByteArray bytes(id, 4);
    char size[4];
    qToBigEndian<quint32>(quint32(body.size()), size);
    bytes.append(size, 4);
    bytes.append(2, '\0'); // no frame flags
    return bytes + body;
}

QByteArray textFrame(const char *id, const QString &text)
{
    return frame(id, kEncodingUtf16 + utf16WithBom(text));
}

// TXXX: encoding, the description and the value, both terminated.
QByteArray userTextFrame(const QString &description, const QString &value)
{
    return frame("TXXX", kEncodingUtf16 + utf16WithBom(description) + utf16WithBom(value));
}

QByteArray commentFrame(const QString &text)
{
    // COMM has a three-letter language before the description; the description is empty but must
    // still have its mark and terminator, as the text starts after it.
    return frame("COMM",
                 kEncodingUtf16 + QByteArray("eng") + utf16WithBom(QString()) + utf16WithBom(text));
}

// APIC: encoding, MIME type (Latin-1, terminated), picture type 3 (front cover), an empty
// description in the frame's encoding, the picture.
QByteArray pictureFrame(const CoverArt &cover)
{
    return frame("APIC", kEncodingUtf16 + cover.MimeType.toLatin1() + '\0' + char(3) +
                             utf16WithBom(QString()) + cover.Data);
}

// USLT: encoding, language, an empty description, the text.
QByteArray lyricsFrame(const QString &text)
{
    return frame("USLT",
                 kEncodingUtf16 + QByteArray("eng") + utf16WithBom(QString()) + utf16WithBom(text));
}

// UFID: the owner (Latin-1, terminated) and the identifier's bytes.
QByteArray musicBrainzIdFrame(const QString &id)
{
    return frame("UFID", QByteArray("http://musicbrainz.org") + '\0' + id.toUtf8().left(64));
}

// IPLS: pairs of involvement and name; "name (instrument)" gives the instrument and the name.
QByteArray peopleFrame(const QStringList &performers)
{
    static const QRegularExpression withRole(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    QByteArray body(1, kEncodingUtf16);
    for (const QString &performer : performers) {
        const QRegularExpressionMatch m = withRole.match(performer);
        body += m.hasMatch() ? utf16WithBom(m.captured(2)) + utf16WithBom(m.captured(1))
                             : utf16WithBom(QString()) + utf16WithBom(performer);
    }
    return frame("IPLS", body);
}

// The date frames every tag has: TYER, and TDAT after it when the date has a day.
QByteArray dateFrames(const QString &date)
{
    const Id3Date d = SplitId3Date(date);
    QByteArray frames = textFrame("TYER", d.Year);
    if (!d.DayMonth.isEmpty())
        frames += textFrame("TDAT", d.DayMonth);
    return frames;
}

// The fields the frames of every tag and the fuller frames hold already.
bool heldByOwnFrames(const QString &key, bool hasSongwriter)
{
    static const QSet<QString> keys{"TITLE",      "ARTIST",      "ALBUM",      "GENRE",
                                    "DATE",       "TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS",
                                    "COMMENT",    "ALBUMARTIST", "DISCNUMBER", "DISCTOTAL",
                                    "TOTALDISCS", "COMPOSER",    "ISRC"};
    return keys.contains(key) || (hasSongwriter && key == QLatin1String("LYRICIST"));
}

// The frames of the copied fields that the tag's own frames do not hold, each in the form
// the mapping gives it.
QByteArray fieldFrames(const TagFieldList &fields, bool hasSongwriter)
{
    QByteArray frames;
    for (const TagField &f : fields) {
        if (heldByOwnFrames(f.Key, hasSongwriter))
            continue;
        const QString joined = f.Values.join(QLatin1Char('/'));
        const TagMappingRow *row = FindTagMapping(f.Key);
        if (!row) {
            frames += userTextFrame(f.Key, joined);
            continue;
        }
        switch (row->id3Form) {
        case Id3Form::Text:
            frames += textFrame(row->id3, joined);
            break;
        case Id3Form::UserText:
            frames += userTextFrame(QLatin1String(row->id3), joined);
            break;
        case Id3Form::Comment:
            frames += commentFrame(joined);
            break;
        case Id3Form::Lyrics:
            frames += lyricsFrame(f.Values.join(QLatin1Char('\n')));
            break;
        case Id3Form::Ufid:
            frames += musicBrainzIdFrame(f.Values.first());
            break;
        case Id3Form::People:
            frames += peopleFrame(f.Values);
            break;
        case Id3Form::Year:
            frames += textFrame(row->id3, SplitId3Date(f.Values.first()).Year);
            break;
        case Id3Form::TrackNumber:
        case Id3Form::DiscNumber:
        case Id3Form::PartOfNumber:
            break; // TRCK and TPOS are frames of their own
        }
    }
    return frames;
}

QByteArray bytesOf(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TagLib::ByteVector vectorOf(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), uint(data.size()));
}

QByteArray tagWithFrames(const QByteArray &frames)
{
    TagLib::ID3v2::Header header;
    // Version 3 must match the frames: v2.4 would read their sizes as seven bits per byte.
    header.setMajorVersion(3);
    // The tag size leaves out the ten-byte header. It is written with seven bits per byte, so 300
    // bytes of frames appear as 00 00 02 2C.
    header.setTagSize(uint(frames.size()));
    return bytesOf(header.render()) + frames;
}

// The bytes a leading ID3v2 tag takes in all; 0 when the file has none.
qint64 id3v2CompleteSize(const QByteArray &header)
{
    // The length test also catches the empty result of a short read, so a file smaller than a
    // header counts as untagged.
    if (header.size() != qsizetype(TagLib::ID3v2::Header::size()) || !header.startsWith("ID3"))
        return 0;
    return TagLib::ID3v2::Header(vectorOf(header)).completeTagSize();
}

// The bytes a trailing APE tag takes in all, from its footer; 0 when there is none.
qint64 apeCompleteSize(const QByteArray &footer)
{
    const TagLib::ByteVector id = TagLib::APE::Footer::fileIdentifier();
    if (footer.size() != qsizetype(TagLib::APE::Footer::size()) ||
        !footer.startsWith(QByteArrayView(id.data(), qsizetype(id.size()))))
        return 0;
    return TagLib::APE::Footer(vectorOf(footer)).completeTagSize();
}

// Reads `count` bytes at `pos`; empty on a short read.
QByteArray readAt(QFile &file, qint64 pos, qint64 count)
{
    // The position is negative when a caller counts back from the end past the start of the file.
    if (pos < 0 || !file.seek(pos))
        return {};
    const QByteArray data = file.read(count);
    return data.size() == count ? data : QByteArray();
}

// The byte range of the audio: after a leading ID3v2 tag, before trailing APE/ID3v1 tags.
bool audioRange(QFile &file, qint64 *begin, qint64 *end)
{
    // Works inward from both ends. In a file of 10000 bytes with an ID3v2 tag of 1000, an APE tag
    // of 200 and an ID3v1 tag, begin is 1000 and end is 10000 - 128 - 200 = 9672.
    const qint64 size = file.size();
    *begin = id3v2CompleteSize(readAt(file, 0, TagLib::ID3v2::Header::size()));
    *end = size;
    // A header that claims more bytes than the file has leaves no audio to find, so the file is
    // refused.
    if (*begin > size)
        return false;
    // An ID3v1 tag is exactly the last 128 bytes and starts with "TAG". It is taken off first,
    // because an APE footer stands directly before it.
    if (*end - *begin >= 128 && readAt(file, *end - 128, 3) == "TAG")
        *end -= 128;
    const qint64 apeSize = TagLib::APE::Footer::size();
    if (*end - *begin >= apeSize) {
        const qint64 apeTotal = apeCompleteSize(readAt(file, *end - apeSize, apeSize));
        // A total of 0, for no APE tag, changes nothing; one larger than the remaining range is
        // ignored, which keeps end from falling below begin.
        if (apeTotal <= *end - *begin)
            *end -= apeTotal;
    }
    return true;
}

// Whether the audio holds an MPEG frame: a tag written in front of anything else would make
// a file no player reads as MP3.
bool isMpegAudio(const QString &path)
{
#ifdef Q_OS_WIN
    TagLib::MPEG::File file(reinterpret_cast<const wchar_t *>(path.utf16()), false);
#else
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
#endif
    // The offset is negative when no frame was found.
    return file.isValid() && file.firstFrameOffset() >= 0;
}

// The new file is written beside the old one and renamed over it, so a failure at any
// point leaves the MP3 exactly as it was.
bool writeTag(const QString &mp3File, const QByteArray &tag, QString *error)
{
    const auto fail = [error](const QString &reason) {
        // A write that failed on its way to the disk (a full one, say) can leave the file's
        // text at "Unknown error"; the system's own reason is still in errno then.
        const int code = errno;
        if (error)
            *error = (reason.isEmpty() || reason == QLatin1String("Unknown error")) && code != 0
                         ? QString::fromLocal8Bit(std::strerror(code))
                         : reason;
        return false;
    };
    QFile in(mp3File);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    qint64 begin = 0;
    qint64 end = 0;
    if (!audioRange(in, &begin, &end) || !in.seek(begin))
        return fail(QStringLiteral("the tags of the file cannot be read"));
    if (!isMpegAudio(mp3File))
        return fail(QStringLiteral("the file holds no MPEG audio"));

    QSaveFile out(mp3File);
    if (!out.open(QIODevice::WriteOnly) || out.write(tag) != tag.size())
        return fail(out.errorString());
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 left = end - begin; left > 0;) {
        const QByteArray chunk = in.read(qMin(left, kChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? in.errorString() : out.errorString();
            out.cancelWriting();
            return fail(reason);
        }
        left -= chunk.size();
    }
    in.close();
    return out.commit() || fail(out.errorString());
}

} // namespace

// The Vorbis and MP4 writers use this text too, for ENCODEDBY and the encoder atom.
QString EncodedByText()
{
    return Product::NameAndVersion + QStringLiteral(" - ") + Product::HomePage;
}

FlacTagFields ReadFlacTagFields(const QString &flacFile)
{
    return FlacTagFieldsFrom(ReadVorbisComments(flacFile));
}

FlacTagFields FlacTagFieldsFrom(const QList<VorbisComment> &comments)
{
    FlacTagFields fields;
    const auto first = [&comments](const char *name) {
        return FirstComment(comments, QLatin1String(name));
    };
    fields.Artist = first("ARTIST");
    fields.Album = first("ALBUM");
    fields.Title = first("TITLE");
    fields.Genre = first("GENRE");
    fields.Date = first("DATE");
    fields.TrackNumber = first("TRACKNUMBER");
    fields.Comment = first("COMMENT");
    fields.AlbumArtist = first("ALBUMARTIST");
    fields.DiscNumber = first("DISCNUMBER");
    fields.TotalDiscs = first("TOTALDISCS");
    if (fields.TotalDiscs.isEmpty())
        fields.TotalDiscs = first("DISCTOTAL");
    fields.Composer = first("COMPOSER");
    fields.Isrc = first("ISRC");
    return fields;
}

QString DiscNumberText(const QString &number, const QString &total)
{
    const QString n = number.trimmed();
    const QString t = total.trimmed();
    // "2" and "3" give "2/3", "2" alone stays "2", and "2/3" with a total of 5 stays "2/3". A
    // total without a number gives an empty text, so no disc field is written.
    if (n.isEmpty() || t.isEmpty() || n.contains(QLatin1Char('/')))
        return n;
    return n + QLatin1Char('/') + t;
}

// HasSongwriter keeps its default of false, so a file tag gets no TEXT frame. The ReplayGain texts
// stay empty here as well.
TagTexts FileTagTexts(const FlacTagFields &fields)
{
    TagTexts t;
    t.Artist = fields.Artist;
    t.Album = fields.Album;
    t.Title = fields.Title;
    t.Genre = fields.Genre;
    t.Date = fields.Date;
    t.Track = fields.TrackNumber;
    t.Comment = fields.Comment;
    t.AlbumArtist = fields.AlbumArtist;
    t.Disc = DiscNumberText(fields.DiscNumber, fields.TotalDiscs);
    t.Composer = fields.Composer;
    t.Isrc = fields.Isrc;
    return t;
}

// CueTagData has no composer, so that text stays empty and the tag gets no TCOM frame, whatever
// the option says.
TagTexts CueTagTexts(const CueTagData &data)
{
    TagTexts t;
    t.Artist = data.Performer;
    t.Album = data.Album;
    t.Title = data.Title;
    t.Genre = data.Genre;
    t.Date = data.Date;
    // Caption "3" and count "12" give "3/12", the form that SplitNumberPair takes apart again for
    // the other formats.
    t.Track = data.TrackCaption + QLatin1Char('/') + data.TrackCount;
    t.Comment = data.Comment;
    t.HasSongwriter = true;
    t.Songwriter = data.Songwriter;
    t.AlbumArtist = data.AlbumArtist;
    t.Disc = DiscNumberText(data.DiscNumber, data.TotalDiscs);
    t.Isrc = data.Isrc;
    return t;
}

QByteArray BuildId3Tag(const TagTexts &texts, const QString &paramsAudio, const TagOptions &options,
                       const CoverArt &cover)
{
    QByteArray frames;
    frames += textFrame("TPE1", texts.Artist);
    frames += textFrame("TALB", texts.Album);
    frames += textFrame("TIT2", texts.Title);
    frames += textFrame("TCON", texts.Genre);
    frames += dateFrames(texts.Date);
    frames += textFrame("TRCK", texts.Track);
    frames += commentFrame(texts.Comment);
    if (texts.HasSongwriter)
        frames += textFrame("TEXT", texts.Songwriter);
    frames += textFrame("TENC", EncodedByText());
    frames += textFrame("TSSE", paramsAudio);
    if (options.AlbumArtist && !texts.AlbumArtist.isEmpty())
        frames += textFrame("TPE2", texts.AlbumArtist);
    if (options.DiscNumber && !texts.Disc.isEmpty())
        frames += textFrame("TPOS", texts.Disc);
    if (options.Composer && !texts.Composer.isEmpty())
        frames += textFrame("TCOM", texts.Composer);
    if (options.Isrc && !texts.Isrc.isEmpty())
        frames += textFrame("TSRC", texts.Isrc);
    if (options.Cover && !cover.isEmpty())
        frames += pictureFrame(cover);
    for (const auto &[name, value] : ReplayGainFields(texts) + SourceMarkFields(texts))
        frames += userTextFrame(name, value);
    if (options.All)
        frames += fieldFrames(CopiedFields(texts, options), texts.HasSongwriter);
    return tagWithFrames(frames);
}

// Returns names with values rather than finished frames, so that each form can wrap them its own
// way: TXXX frames, Vorbis comments or freeform MP4 atoms.
QList<QPair<QString, QString>> ReplayGainFields(const TagTexts &texts)
{
    QList<QPair<QString, QString>> fields;
    const auto add = [&fields](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.append({QLatin1String(name), value});
    };
    add("REPLAYGAIN_TRACK_GAIN", texts.TrackGain);
    add("REPLAYGAIN_TRACK_PEAK", texts.TrackPeak);
    add("REPLAYGAIN_ALBUM_GAIN", texts.AlbumGain);
    add("REPLAYGAIN_ALBUM_PEAK", texts.AlbumPeak);
    return fields;
}

QByteArray BuildFileTag(const FlacTagFields &fields, const QString &paramsAudio,
                        const TagOptions &options, const CoverArt &cover)
{
    return BuildId3Tag(FileTagTexts(fields), paramsAudio, options, cover);
}

QByteArray BuildCueTag(const CueTagData &data, const QString &paramsAudio,
                       const TagOptions &options, const CoverArt &cover)
{
    return BuildId3Tag(CueTagTexts(data), paramsAudio, options, cover);
}

bool AddTag(const QString &flacFile, const QString &mp3File, const QString &paramsAudio,
            const TagOptions &options, QString *error)
{
    TagTexts texts;
    CoverArt cover;
    CoverFinder covers;
    SourceFileTag(flacFile, nullptr, options, covers, texts, cover);
    return writeTag(mp3File, BuildId3Tag(texts, paramsAudio, options, cover), error);
}

void SourceFileTag(const QString &path, const FlacBlocks *read, const TagOptions &options,
                   CoverFinder &covers, TagTexts &texts, CoverArt &cover)
{
    std::optional<FlacBlocks> own;
    if (!read && (own = ReadFlacBlocks(path, options.Cover)))
        read = &*own;
    if (read)
        texts = options.All ? FileTagTexts(VorbisTagFields(read->comments))
                            : FileTagTexts(FlacTagFieldsFrom(read->comments));
    else // not FLAC: TagLib reads its tags
        texts = options.All ? FileTagTexts(TagLibTagFields(path)) : FileTagTexts(FlacTagFields());
    cover = options.Cover ? covers.find(path, read ? read->frontCovers : QList<QByteArray>())
                          : CoverArt();
}

bool AddTag_CUE(const QString &mp3File, const CueTagData &data, const QString &paramsAudio,
                const TagOptions &options, const CoverArt &cover, QString *error)
{
    return writeTag(mp3File, BuildCueTag(data, paramsAudio, options, cover), error);
}

QList<QPair<QString, QString>> SourceMarkFields(const TagTexts &texts)
{
    if (texts.SourceMark.isEmpty())
        return {};
    return {{QLatin1String(SourceMarkField), texts.SourceMark}};
}

bool WriteOutputTag(TagForm form, const QString &file, const TagTexts &texts,
                    const QString &paramsAudio, const TagOptions &options, const CoverArt &cover,
                    QString *error)
{
    switch (form) {
    case TagForm::Id3v23:
        return writeTag(file, BuildId3Tag(texts, paramsAudio, options, cover), error);
    case TagForm::VorbisComments:
        return WriteVorbisCommentTag(file, texts, paramsAudio, options, cover, error);
    case TagForm::Mp4Atoms:
        return WriteMp4Tag(file, texts, paramsAudio, options, cover, error);
    case TagForm::None:
        // Having nothing to write counts as success, and error is left untouched.
        break;
    }
    return true;
}
