#include "tags/OutputMark.h"

#include "tags/FlacMetadata.h"
#include "tags/StreamInfo.h"
#include "tags/TagLibFile.h"
#include "tags/TagMapping.h"
#include "tags/TagTransfer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>

#include <taglib/fileref.h>
#include <taglib/mp4file.h>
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

QString SourceAudioIdentity(const QString &source)
{
    if (const auto info = ReadFlacStreamInfo(source); info && !info->md5.isEmpty())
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
    if (form == TagForm::Mp4Atoms) {
        // TagLib's names leave freeform atoms of their own out: read it as an atom.
        TagLib::MP4::File mp4(NativeName(file), false);
        const TagLib::String atom = TagLib::String(Mp4FreeformPrefix) + SourceMarkField;
        if (!mp4.isValid() || !mp4.tag() || !mp4.tag()->contains(atom))
            return std::nullopt;
        const TagLib::StringList values = mp4.tag()->item(atom).toStringList();
        if (values.isEmpty())
            return std::nullopt;
        return OutputMark::fromText(QString::fromStdString(values.front().to8Bit(true)));
    }
    const TagLib::FileRef ref(NativeName(file), false);
    if (ref.isNull() || !ref.file() || !ref.file()->isValid())
        return std::nullopt;
    const TagLib::PropertyMap props = ref.file()->properties();
    const auto it = props.find(SourceMarkField);
    if (it == props.end() || it->second.isEmpty())
        return std::nullopt;
    return OutputMark::fromText(QString::fromStdString(it->second.front().to8Bit(true)));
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
