/*
 * Recognises JPEG and PNG pictures by their leading bytes and picks the front cover for an input,
 * trying embedded pictures before the files in its folder. Candidates from both sources pass
 * through CoverFromBytes, so the same type and size limits hold for them. CoverFinder keeps the
 * last folder's result between calls.
 */
#include "tags/FlacMetadata.h"

#include "common/VorbisComments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString PictureMimeType(const QByteArray &data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    return QString();
}

CoverArt CoverFromBytes(const QByteArray &data)
{
    CoverArt art;
    const QString mime = PictureMimeType(data);
    if (mime.isEmpty() || data.size() > MaxCoverBytes)
        return art;
    art.Data = data;
    art.MimeType = mime;
    return art;
}

const QStringList &CoverFileNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char *name : {"cover", "folder", "front", "albumart"})
            for (const char *ext : {".jpg", ".jpeg", ".png"})
                list << QLatin1String(name) + QLatin1String(ext);
        return list;
    }();
    return names;
}

CoverArt FindCoverArt(const QString &inputFile)
{
    const std::optional<FlacBlocks> blocks = ReadFlacBlocks(inputFile, true);
    // A file whose blocks cannot be read gives an empty list, so its folder is still searched.
    return CoverFinder().find(inputFile, blocks ? blocks->frontCovers : QList<QByteArray>());
}

namespace {

CoverArt folderCover(const QDir &dir)
{
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The wanted names form the outer loop, so cover.png wins over folder.jpg however the folder
    // is sorted.
    for (const QString &wanted : CoverFileNames()) {
        for (const QString &entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QString path = dir.filePath(entry);
            // CoverFromBytes would refuse the file as well, but only after it had been read into
            // memory.
            if (QFileInfo(path).size() > MaxCoverBytes)
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const CoverArt art = CoverFromBytes(file.readAll());
            if (!art.isEmpty())
                return art;
        }
    }
    return CoverArt();
}

} // namespace

CoverArt CoverFinder::find(const QString &inputFile, const QList<QByteArray> &embedded)
{
    for (const QByteArray &picture : embedded) {
        const CoverArt art = CoverFromBytes(picture);
        if (!art.isEmpty())
            return art;
    }
    const QDir dir = QFileInfo(inputFile).absoluteDir();
    // An empty result is held too, so a folder without a cover is not listed again for its next
    // track. Only one folder is held: inputs from A, B, then A read A twice.
    if (!m_dir || *m_dir != dir.path()) {
        m_folderCover = folderCover(dir);
        m_dir = dir.path();
    }
    return m_folderCover;
}
