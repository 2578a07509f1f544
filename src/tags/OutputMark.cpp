#include "tags/OutputMark.h"

#include "common/Id3v2Header.h"
#include "tags/FlacMetadata.h"
#include "tags/StreamInfo.h"
#include "tags/TagLibFile.h"
#include "tags/TagMapping.h"
#include "tags/TagTransfer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

namespace {

constexpr char MarkVersion[] = "1";
constexpr char WavChunkId[] = "kvmk";

class Hasher
{
public:
    void add(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        addBytes(bytes);
    }
    void addBytes(const QByteArray &bytes)
    {
        // The length first, so that ("ab", "c") and ("a", "bc") differ.
        m_hash.addData(QByteArray(QByteArray::number(bytes.size()) + ':'));
        m_hash.addData(bytes);
    }
    QString result() const { return QString::fromLatin1(m_hash.result().toHex().left(24)); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(p));
}

// The text of the WAV file's mark chunk, or an empty text.
QString readWavMark(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return QString();
    qint64 pos = 12;
    const qint64 size = f.size();
    while (pos + 8 <= size) {
        if (!f.seek(pos))
            return QString();
        const QByteArray chunk = f.read(8);
        if (chunk.size() != 8)
            return QString();
        const quint32 length = le32(chunk.constData() + 4);
        if (chunk.startsWith(WavChunkId) && length < 4096)
            return QString::fromUtf8(f.read(length));
        pos += 8 + qint64(length) + (length & 1);
    }
    return QString();
}

qint64 be32(const QByteArray &data, qsizetype pos)
{
    return qFromBigEndian<quint32>(data.constData() + pos);
}

// A text of an ID3v2 text frame in its encoding (0 Latin-1, 1 UTF-16 with its byte order
// mark, 2 UTF-16BE, 3 UTF-8).
QString id3Text(char encoding, const QByteArray &bytes)
{
    switch (encoding) {
    case 0:
        return QString::fromLatin1(bytes);
    case 1:
        return QStringDecoder(QStringDecoder::Utf16)(bytes);
    case 2:
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes);
    default:
        return QString::fromUtf8(bytes);
    }
}

// Where the text starting at `from` ends: its terminator, one zero byte or, in UTF-16, two.
qsizetype textEnd(const QByteArray &body, qsizetype from, bool wide)
{
    if (!wide)
        return body.indexOf('\0', from);
    for (qsizetype i = from; i + 1 < body.size(); i += 2)
        if (body[i] == 0 && body[i + 1] == 0)
            return i;
    return -1;
}

// The value of a TXXX frame's body when its description is `description`.
std::optional<QString> userTextValue(const QByteArray &body, const QString &description)
{
    if (body.isEmpty())
        return std::nullopt;
    const char encoding = body[0];
    const bool wide = encoding == 1 || encoding == 2;
    const qsizetype end = textEnd(body, 1, wide);
    if (end < 0 || id3Text(encoding, body.mid(1, end - 1)) != description)
        return std::nullopt;
    QString value = id3Text(encoding, body.mid(end + (wide ? 2 : 1)));
    while (value.endsWith(QChar(0)))
        value.chop(1);
    return value;
}

enum class Walk { Found, Absent, Unread };

// Looks for the TXXX frame `description` in the file's leading ID3v2.3 or 2.4 tag by walking
// its frame headers: other frames, pictures above all, are passed over unread, where TagLib
// would make every frame of the tag to find one. Unread for anything this walk leaves to TagLib
// (no tag at the start, unsynchronisation, an extended header, a compressed or encrypted
// frame).
Walk findUserText(const QString &file, const QString &description, QString *value)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Walk::Unread;
    const QByteArray window = f.read(8192);
    const qint64 body = Id3v2BodySize(window);
    if (body < 0)
        return Walk::Unread;
    const int major = window[3];
    if ((major != 3 && major != 4) || (quint8(window[5]) & 0xC0))
        return Walk::Unread;
    const auto bytes = [&](qint64 pos, qint64 length) {
        if (pos + length <= window.size())
            return window.mid(pos, length);
        return f.seek(pos) ? f.read(length) : QByteArray();
    };
    const qint64 end = 10 + body;
    for (qint64 pos = 10; pos + 10 <= end;) {
        const QByteArray head = bytes(pos, 10);
        if (head.size() < 10)
            return Walk::Unread;
        if (head[0] == 0)
            return Walk::Absent; // the padding
        const qint64 size =
            major == 4 ? Id3v2SynchSafe(head.constData() + 4) : be32(head, 4);
        if (size > end - pos - 10)
            return Walk::Unread;
        if (head.startsWith("TXXX")) {
            if (head[9] != 0)
                return Walk::Unread;
            if (const auto text = userTextValue(bytes(pos + 10, size), description)) {
                *value = *text;
                return Walk::Found;
            }
        }
        pos += 10 + size;
    }
    return Walk::Absent;
}

} // namespace

QString OutputMark::text() const
{
    return QLatin1String(MarkVersion) + QLatin1Char(' ') + audio + QLatin1Char(' ') + settings +
           QLatin1Char(' ') + tags + QLatin1Char(' ') +
           QString::fromLatin1(QUrl::toPercentEncoding(source, "/"));
}

std::optional<OutputMark> OutputMark::fromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(' '));
    if (parts.size() != 5 || parts.at(0) != QLatin1String(MarkVersion))
        return std::nullopt;
    return OutputMark{parts.at(1), parts.at(2), parts.at(3),
                      QUrl::fromPercentEncoding(parts.at(4).toLatin1())};
}

QString SourceAudioIdentity(const QString &source, const std::optional<FlacStreamInfo> &info)
{
    if (info && !info->md5.isEmpty())
        return QStringLiteral("md5:") + QString::fromLatin1(info->md5.toHex());
    // Without a checksum of the audio, any change to the file counts as one to its audio.
    const QFileInfo fi(source);
    if (!fi.exists())
        return QString();
    return QStringLiteral("file:") + QString::number(fi.size()) + QLatin1Char(':') +
           QString::number(fi.lastModified().toMSecsSinceEpoch());
}

QString SettingsIdentity(const QStringList &args, const QString &input, const QString &output)
{
    Hasher h;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // How many threads a job takes depends on how many run beside it, not on its audio.
        if (a == QLatin1String("-threads") && i + 1 < args.size()) {
            ++i;
            continue;
        }
        h.add(a == input ? QStringLiteral("<in>") : a == output ? QStringLiteral("<out>") : a);
    }
    return h.result();
}

QString TagIdentity(const TagTexts &t, const CoverArt &cover, const TagOptions &o,
                    const QString &paramsAudio)
{
    Hasher h;
    for (const QString *s :
         {&t.Artist,    &t.Album,         &t.Title,         &t.Genre,       &t.Date,
          &t.Track,     &t.Comment,       &t.Songwriter,    &t.AlbumArtist, &t.Disc,
          &t.Composer,  &t.Isrc,          &t.TrackGain,     &t.TrackPeak,   &t.AlbumGain,
          &t.AlbumPeak, &t.R128TrackGain, &t.R128AlbumGain, &paramsAudio,   &cover.MimeType})
        h.add(*s);
    h.add(t.HasSongwriter ? QStringLiteral("1") : QStringLiteral("0"));
    // What the tag holds of the source's fields, not what it leaves out.
    for (const TagField &f : CopiedFields(t, o)) {
        h.add(f.Key);
        h.add(f.Values.join(QChar(0)));
    }
    h.add(QString::fromLatin1("%1%2%3%4%5%6:%7")
              .arg(o.AlbumArtist)
              .arg(o.DiscNumber)
              .arg(o.Composer)
              .arg(o.Isrc)
              .arg(o.Cover)
              .arg(o.All)
              .arg(o.CoverMaxSize));
    h.addBytes(cover.Data);
    return h.result();
}

std::optional<OutputMark> ReadOutputMark(TagForm form, const QString &file)
{
    if (form == TagForm::None)
        return OutputMark::fromText(readWavMark(file));
    if (form == TagForm::Id3v23) {
        QString text;
        switch (findUserText(file, QLatin1String(SourceMarkField), &text)) {
        case Walk::Found:
            return OutputMark::fromText(text);
        case Walk::Absent:
            return std::nullopt;
        case Walk::Unread:
            break;
        }
    }
    // Read-only: looking at every output of a library must neither lock nor touch them.
    TagLib::FileStream stream(NativeName(file), true);
    if (!stream.isOpen())
        return std::nullopt;
    TagLib::String text;
    if (form == TagForm::Mp4Atoms) {
        // TagLib's names leave freeform atoms of their own out: read it as an atom.
        TagLib::MP4::File mp4(&stream, false);
        const TagLib::String atom = TagLib::String(Mp4FreeformPrefix) + SourceMarkField;
        if (!mp4.isValid() || !mp4.tag() || !mp4.tag()->contains(atom))
            return std::nullopt;
        const TagLib::StringList values = mp4.tag()->item(atom).toStringList();
        if (values.isEmpty())
            return std::nullopt;
        text = values.front();
    } else if (form == TagForm::Id3v23) {
        // The one frame, without turning the whole tag into TagLib's field names.
        TagLib::MPEG::File mp3(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const auto *frame =
            mp3.isValid() && mp3.hasID3v2Tag()
                ? TagLib::ID3v2::UserTextIdentificationFrame::find(mp3.ID3v2Tag(), SourceMarkField)
                : nullptr;
        if (!frame || frame->fieldList().size() < 2)
            return std::nullopt;
        text = frame->fieldList()[1];
    } else {
        const TagLib::FileRef ref(&stream, false);
        if (ref.isNull() || !ref.file() || !ref.file()->isValid())
            return std::nullopt;
        const TagLib::PropertyMap props = ref.file()->properties();
        const auto it = props.find(SourceMarkField);
        if (it == props.end() || it->second.isEmpty())
            return std::nullopt;
        text = it->second.front();
    }
    return OutputMark::fromText(QString::fromStdString(text.to8Bit(true)));
}

bool WriteWavMark(const QString &file, const QString &mark, QString *error)
{
    QFile f(file);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!f.open(QIODevice::ReadWrite))
        return fail(f.errorString());
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("the file is no WAV file"));
    QByteArray text = mark.toUtf8();
    QByteArray chunk(WavChunkId, 4);
    const quint32 length = quint32(text.size());
    chunk.append(4, '\0');
    qToLittleEndian<quint32>(length, reinterpret_cast<uchar *>(chunk.data() + 4));
    chunk += text;
    if (length & 1)
        chunk += '\0';
    // A chunk starts on an even offset.
    qint64 end = f.size();
    QByteArray pad;
    if (end & 1)
        pad = QByteArray(1, '\0');
    const qint64 riffSize = end + pad.size() + chunk.size() - 8;
    if (riffSize > 0xFFFFFFFFLL)
        return fail(QStringLiteral("the file is too large for a RIFF chunk"));
    if (!f.seek(end) || f.write(pad + chunk) != pad.size() + chunk.size())
        return fail(f.errorString());
    uchar size[4];
    qToLittleEndian<quint32>(quint32(riffSize), size);
    if (!f.seek(4) || f.write(reinterpret_cast<const char *>(size), 4) != 4)
        return fail(f.errorString());
    return f.flush() ? true : fail(f.errorString());
}
