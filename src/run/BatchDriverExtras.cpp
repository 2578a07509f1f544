// The extra files of a library run (covers, booklets): beside the outputs as beside the
// sources, under the rules for existing outputs.
#include "run/BatchDriver.h"
#include "run/OutputFiles.h"

#include "app/AppParams.h"
#include "common/QX_FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

void BatchDriver::copyExtras()
{
    if (m_req.copyExtras.isEmpty() || !m_req.keepFolders || m_req.batMode ||
        m_req.writesJobList() || aborted())
        return;
    // Each source folder, with the folder its outputs went to.
    QMap<QString, QString> folders;
    for (const Item &item : std::as_const(m_items))
        if (!item.output.isEmpty() && (item.converted || FileExists(item.output)))
            folders.insert(QFileInfo(item.input).absolutePath(),
                           QFileInfo(item.output).absolutePath());
    const int policy = existingOutputPolicy();
    const bool replaceChanged = policy == opUpdate || policy == opOverwrite;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        if (SameFileOnDisk(it.key(), it.value()))
            continue;
        // Names first: only the files that match are looked at.
        const QDir source(it.key());
        const QStringList names = source.entryList(m_req.copyExtras, QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            const QFileInfo extra(source.filePath(name));
            const QString target = it.value() + QLatin1Char('/') + extra.fileName();
            const QFileInfo there(target);
            if (there.exists() &&
                (!replaceChanged ||
                 (there.size() == extra.size() && there.lastModified() == extra.lastModified())))
                continue;
            // A copy beside it replaces the file only when whole.
            const QString temp = tempFileFor(target, ++m_tempCounter);
            QString error;
            QFile copy(extra.absoluteFilePath());
            if (copy.copy(temp)) {
                QFile written(temp);
                if (written.open(QIODevice::ReadWrite))
                    written.setFileTime(extra.lastModified(), QFileDevice::FileModificationTime);
                written.close();
                if (moveIntoPlace(temp, target, &error)) {
                    ++m_tally.extrasCopied;
                    continue;
                }
            }
            QFile::remove(temp);
            m_tally.failures << QDir::toNativeSeparators(target) + QStringLiteral(": ") +
                                    (error.isEmpty() ? copy.errorString() : error);
        }
    }
}
