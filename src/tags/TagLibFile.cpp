#include "tags/TagLibFile.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

namespace {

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
    operator TagLib::FileName() const
    {
#ifdef Q_OS_WIN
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

} // namespace

double StreamHeaderSeconds(const QString &path)
{
    const TagLib::FileRef file(NativeName(path), true, TagLib::AudioProperties::Fast);
    if (file.isNull() || !file.audioProperties())
        return 0;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}

QList<QByteArray> FlacFrontCovers(const QString &path)
{
    QList<QByteArray> covers;
    TagLib::FLAC::File flac(NativeName(path), false);
    if (!flac.isValid())
        return covers;
    const auto pictures = flac.pictureList();
    for (const TagLib::FLAC::Picture *picture : pictures) {
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            covers << QByteArray(picture->data().data(), qsizetype(picture->data().size()));
    }
    return covers;
}
