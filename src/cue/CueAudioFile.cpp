#include "cue/CueAudioFile.h"

#include "common/QX_FileSystem.h"
#include "cue/CUEFiles.h"
#include "cue/CueModel.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isAbsolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path);
}

QString inSheetDir(const QString &path, const QString &sheetDir)
{
    if (isAbsolute(path) || sheetDir.isEmpty())
        return path;
    return QDir::cleanPath(QDir(sheetDir).filePath(path));
}

// The existing path whose parts equal those of `path` without regard to letter case; an
// exact part wins over one that differs only in case.
QString matchIgnoringCase(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            continue;
        const bool last = i == parts.size() - 1;
        QDir dir(current);
        QString found;
        if (part == QLatin1String("..") || part == QLatin1String(".") ||
            QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QDir::Filters filter = last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot;
            const QStringList entries = dir.entryList(filter | QDir::Hidden | QDir::System);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return {};
        current = dir.filePath(found);
    }
    return FileExists(current) ? QDir::cleanPath(current) : QString();
}

QString withoutExtension(const QString &path)
{
    const QString ext = ExtractFileExt(path);
    return path.left(path.size() - ext.size());
}

} // namespace

const QStringList &CueAudioExtensions()
{
    static const QStringList list{QStringLiteral(".flac"), QStringLiteral(".wav"),
                                  QStringLiteral(".ape"),  QStringLiteral(".wv"),
                                  QStringLiteral(".m4a"),  QStringLiteral(".ogg"),
                                  QStringLiteral(".opus"), QStringLiteral(".mp3")};
    return list;
}

QString FindCueAudioFile(const QString &written, const QString &sheetDir, bool onlyFileOfSheet)
{
    if (!written.isEmpty()) {
        const QString fromSheet = inSheetDir(written, sheetDir);
        if (FileExists(fromSheet))
            return fromSheet;
        QString slashes = written;
        slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString named = inSheetDir(slashes, sheetDir);
        if (FileExists(named))
            return named;
        const QString anyCase = matchIgnoringCase(named);
        if (!anyCase.isEmpty())
            return anyCase;
        const QString base = withoutExtension(named);
        for (const QString &ext : CueAudioExtensions()) {
            const QString other = matchIgnoringCase(base + ext);
            if (!other.isEmpty())
                return other;
        }
    }
    if (!onlyFileOfSheet || sheetDir.isEmpty())
        return {};
    QStringList audio;
    const QStringList entries = QDir(sheetDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (CueAudioExtensions().contains(ExtractFileExt(entry), Qt::CaseInsensitive))
            audio << entry;
    }
    return audio.size() == 1 ? QDir(sheetDir).filePath(audio.first()) : QString();
}

QStringList ResolveCueAudioFiles(const TCueParse &parse, const QString &sheetFile)
{
    const QString sheetDir = ExtractFilePath(sheetFile);
    // A sheet that names one audio file may be served by the one audio file of its folder.
    QStringList written;
    for (const TCueFileLine &f : parse.Files)
        if (!written.contains(f.Name))
            written << f.Name;
    QStringList paths;
    for (const TCueFileLine &f : parse.Files) {
        QString path = CueArguments::placeInSheetDir(f.Name, sheetDir);
        if (!FileExists(path)) {
            const QString found = FindCueAudioFile(f.Name, sheetDir, written.size() == 1);
            if (!found.isEmpty())
                path = found;
        }
        paths << path;
    }
    return paths;
}

QStringList CueMissingAudioFiles(const CueModel &model)
{
    QStringList missing;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.isChecked(row) || !model.audioFileMissing(row))
            continue;
        const QString file = model.item(row).subItem(CueModel::ColAudioFile - 1);
        if (!missing.contains(file))
            missing << file;
    }
    return missing;
}
