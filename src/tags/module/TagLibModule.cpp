// The TagLib module: everything the program asks of TagLib, behind the table that the core
// loads on first use (tags/TagLibBridge.h).
#include "tags/TagLibBridge.h"

#include <QFile>

#include <taglib/apefooter.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2header.h>

namespace {

TagLib::ByteVector bytesOf(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), uint(data.size()));
}

QByteArray arrayOf(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A file name as TagLib opens it. On Windows it must be the wide name: the ANSI code page
// cannot spell every name a user's files carry.
class NativeName
{
public:
    explicit NativeName(const QString &path)
#ifdef Q_OS_WIN
        : m_name(path)
#else
        : m_name(QFile::encodeName(path))
#endif
    {
    }
    // The pointer leads into m_name and is valid only while this object lives. A temporary passed
    // straight to a TagLib constructor lasts until that constructor has returned.
    operator TagLib::FileName() const
    {
#ifdef Q_OS_WIN
        // wchar_t has 16 bits on Windows, the same as QString's units, so the text needs no
        // conversion.
        return reinterpret_cast<const wchar_t *>(m_name.utf16());
#else
        return m_name.constData();
#endif
    }

private:
#ifdef Q_OS_WIN
    QString m_name;
#else
    QByteArray m_name;
#endif
};

double streamSeconds(const QString &path)
{
    // Fast asks TagLib for the quickest reading of the properties; true is needed for them to be
    // read at all.
    const TagLib::FileRef file(NativeName(path), true, TagLib::AudioProperties::Fast);
    if (file.isNull() || !file.audioProperties())
        return 0;
    // Dividing by 1000.0 keeps the fraction: 215500 ms gives 215.5 seconds.
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}

QList<QByteArray> flacFrontCovers(const QString &path)
{
    QList<QByteArray> covers;
    TagLib::FLAC::File flac(NativeName(path), false);
    if (!flac.isValid())
        return covers;
    const auto pictures = flac.pictureList();
    for (const TagLib::FLAC::Picture *picture : pictures) {
        // arrayOf copies the data out, as the pictures are destroyed with the file object.
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            covers << arrayOf(picture->data());
    }
    return covers;
}

// tagSize counts the frames without the header itself, so 300 bytes of frames make a tag of 310
// bytes in all.
QByteArray id3v23Header(quint32 tagSize)
{
    TagLib::ID3v2::Header header;
    header.setMajorVersion(3);
    header.setTagSize(tagSize);
    return arrayOf(header.render());
}

qint64 id3v2CompleteSize(const QByteArray &header)
{
    // The caller must pass exactly id3v2HeaderSize bytes; a shorter or longer array counts as no
    // header.
    if (header.size() != qsizetype(TagLib::ID3v2::Header::size()) || !header.startsWith("ID3"))
        return 0;
    return TagLib::ID3v2::Header(bytesOf(header)).completeTagSize();
}

qint64 apeCompleteSize(const QByteArray &footer)
{
    const TagLib::ByteVector id = TagLib::APE::Footer::fileIdentifier();
    // Likewise exactly apeFooterSize bytes, beginning with the identifier TagLib gives for the
    // footer.
    if (footer.size() != qsizetype(TagLib::APE::Footer::size()) ||
        !footer.startsWith(QByteArrayView(id.data(), qsizetype(id.size()))))
        return 0;
    return TagLib::APE::Footer(bytesOf(footer)).completeTagSize();
}

// The values are matched to the members by position, so their order must follow the struct. The
// revision stands first and is what the loader compares before it hands the table out; a change to
// the struct needs a new CurrentRevision.
const TagLibBridge bridge{TagLibBridge::CurrentRevision,
                          &streamSeconds,
                          &flacFrontCovers,
                          &id3v23Header,
                          int(TagLib::ID3v2::Header::size()),
                          &id3v2CompleteSize,
                          int(TagLib::APE::Footer::size()),
                          &apeCompleteSize};

} // namespace

// C linkage keeps the exported name unmangled, because the loader looks it up as text; it must
// stay equal to TagLibBridgeEntry. The table lies in the module's own memory, so the pointer is
// good only while the module is loaded.
extern "C" Q_DECL_EXPORT const TagLibBridge *kelvarn_taglib_bridge()
{
    return &bridge;
}
