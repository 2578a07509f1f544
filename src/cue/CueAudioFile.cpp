#include "cue/CueAudioFile.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "cue/CUEFiles.h"
#include "cue/CueAudioNames.h"
#include "cue/CueModel.h"
#include "lang/AppStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <functional>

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

// The name as written, with "\" separators, in any case, under another audio extension.
QString findAsWritten(const QString &written, const QString &sheetDir)
{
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
    return {};
}

// The audio files of the sheet's folder, read once.
class Folder
{
public:
    explicit Folder(const QString &dir) : m_dir(dir)
    {
        const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &entry : entries)
            if (CueAudioNames::isAudioFileName(entry))
                m_audio << entry;
    }
    const QStringList &audio() const { return m_audio; }
    QString path(const QString &name) const { return QDir(m_dir).filePath(name); }
    // The audio file of this name, an exact spelling before one in another case.
    QString named(const QString &name) const
    {
        if (m_audio.contains(name))
            return name;
        for (const QString &entry : m_audio)
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        return {};
    }
    QStringList where(const std::function<bool(const QString &)> &fits) const
    {
        QStringList out;
        for (const QString &entry : m_audio)
            if (fits(entry))
                out << entry;
        return out;
    }

private:
    QString m_dir;
    QStringList m_audio;
};

void take(TCueAudioFile &file, const Folder &folder, const QString &name)
{
    file.Path = folder.path(name);
    file.Found = true;
    file.Candidates.clear();
}

// One file fits: it is taken; several: they are the candidates.
void takeTheOne(TCueAudioFile &file, const Folder &folder, const QStringList &fitting)
{
    if (fitting.size() == 1) {
        take(file, folder, fitting.first());
    } else if (fitting.size() > 1) {
        file.Candidates.clear();
        for (const QString &name : fitting)
            file.Candidates << folder.path(name);
    }
}

// A sheet with one FILE line: the sheet's own name under an audio extension, the one audio
// file whose name starts with it, the one audio file of the folder (when there are several,
// each could be meant).
void findForOnlyFile(TCueAudioFile &file, const Folder &folder, const QString &sheetName)
{
    const QString base = CueAudioNames::baseName(sheetName);
    for (const QString &ext : CueAudioExtensions()) {
        const QString named = folder.named(base + ext);
        if (!named.isEmpty()) {
            take(file, folder, named);
            return;
        }
    }
    const QStringList prefixed = folder.where(
        [&base](const QString &name) { return name.startsWith(base, Qt::CaseInsensitive); });
    takeTheOne(file, folder, prefixed.isEmpty() ? folder.audio() : prefixed);
}

// Several FILE lines, none found: the audio files numbered 1 to N as discs or sides, when
// there are exactly these.
void findNumberedSet(QList<TCueAudioFile> &files, const Folder &folder)
{
    QMap<int, QStringList> byNumber;
    const QStringList numbered = folder.where([&byNumber](const QString &name) {
        const int n = CueAudioNames::discNumber(CueAudioNames::baseName(name));
        if (n >= 0)
            byNumber[n] << name;
        return n >= 0;
    });
    bool fits = numbered.size() == files.size();
    for (int k = 1; fits && k <= files.size(); ++k)
        fits = byNumber.value(k).size() == 1;
    for (int k = 0; k < files.size(); ++k) {
        if (fits)
            take(files[k], folder, byNumber.value(k + 1).first());
        else
            for (const QString &name : numbered)
                files[k].Candidates << folder.path(name);
    }
}

// The track of every FILE line when each holds exactly one track; empty otherwise.
QList<int> trackOfEachFile(const TCueParse &parse)
{
    const qsizetype count = parse.Files.size();
    if (count == 0 || parse.Disc.Tracks.size() != count)
        return {};
    QList<int> trackOf(count, -1);
    for (int n = 0; n < count; ++n) {
        const int file = CueTrackFile(parse, n);
        if (file < 0 || trackOf[file] >= 0)
            return {};
        trackOf[file] = n;
    }
    return trackOf;
}

// One track a FILE line: the audio file whose first number is the track's and that carries
// its title; a file taken for another line is not offered again.
void findByTrack(QList<TCueAudioFile> &files, const TCueParse &parse, const Folder &folder)
{
    const QList<int> trackOf = trackOfEachFile(parse);
    if (trackOf.isEmpty())
        return;
    for (int k = 0; k < files.size(); ++k) {
        if (files[k].Found)
            continue;
        const TTrackInfo &track = parse.Disc.Tracks.at(trackOf.at(k));
        const QStringList fitting = folder.where([&](const QString &name) {
            const QString base = CueAudioNames::baseName(name);
            for (const TCueAudioFile &other : std::as_const(files))
                if (other.Found && SameFileName(other.Path, folder.path(name)))
                    return false;
            return CueAudioNames::firstNumber(base) == track.No &&
                   CueAudioNames::carriesTitle(base, track.Title);
        });
        takeTheOne(files[k], folder, fitting);
    }
}

} // namespace

const QStringList &CueAudioExtensions()
{
    return CueAudioNames::audioExtensions();
}

QString FindCueAudioFile(const QString &written, const QString &sheetDir)
{
    if (written.isEmpty())
        return {};
    const QString asWritten = findAsWritten(written, sheetDir);
    if (!asWritten.isEmpty() || sheetDir.isEmpty())
        return asWritten;
    // Written on another system: only its last part can be beside the sheet.
    const bool foreign = CueAudioNames::isWindowsAbsolute(written) ||
                         (written.startsWith(QLatin1Char('/')) && !FileExists(written));
    const QString last = CueAudioNames::lastPathPart(written);
    if (!foreign || last.isEmpty())
        return {};
    return findAsWritten(last, sheetDir);
}

QList<TCueAudioFile> ResolveCueAudioFiles(const TCueParse &parse, const QString &sheetFile)
{
    const QString sheetDir = ExtractFilePath(sheetFile);
    // FILE lines that name one file share its look-up.
    QStringList names;
    QList<qsizetype> nameOf;
    for (const TCueFileLine &f : parse.Files) {
        if (!names.contains(f.Name))
            names << f.Name;
        nameOf << names.indexOf(f.Name);
    }
    QList<TCueAudioFile> byName(names.size());
    int found = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        TCueAudioFile &file = byName[i];
        file.Path = CueArguments::placeInSheetDir(names[i], sheetDir);
        const QString path =
            FileExists(file.Path) ? file.Path : FindCueAudioFile(names[i], sheetDir);
        if (!path.isEmpty()) {
            file.Path = path;
            file.Found = true;
            ++found;
        }
    }
    if (found < names.size() && !sheetDir.isEmpty()) {
        const Folder folder(sheetDir);
        if (names.size() == 1)
            findForOnlyFile(byName[0], folder, ExtractFileName(sheetFile));
        else if (found == 0)
            findNumberedSet(byName, folder);
        // Lines that name one file each are one track each only when no name repeats.
        if (names.size() == parse.Files.size())
            findByTrack(byName, parse, folder);
    }
    QList<TCueAudioFile> files;
    for (const qsizetype i : std::as_const(nameOf))
        files << byName.at(i);
    return files;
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

QStringList CueAudioCandidates(const CueModel &model, const QStringList &missing)
{
    QStringList candidates;
    for (const QString &file : missing)
        for (const QString &candidate : model.audioCandidates(file))
            if (!candidates.contains(candidate))
                candidates << candidate;
    return candidates;
}

QString CueAudioNotFoundText(const TAppStrings &strings, const QStringList &missing,
                             const QStringList &candidates)
{
    const auto quotedList = [](const QStringList &paths, bool namesOnly) {
        QStringList shown;
        for (const QString &path : paths)
            shown << (namesOnly ? ExtractFileName(path) : QDir::toNativeSeparators(path));
        return shown.join(QStringLiteral("\", \""));
    };
    QString text = ExpandMessage(strings.Main.CueAudioFileNotFound, quotedList(missing, false));
    if (!candidates.isEmpty())
        text += QStringLiteral("\r\n") +
                ExpandMessage(strings.Main.CueAudioFileCandidates, quotedList(candidates, true));
    return text;
}
