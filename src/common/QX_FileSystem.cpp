#include "common/QX_FileSystem.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// Path delimiters plus, on Windows, the drive colon that ends the directory part too.
bool isDirPartEnd(QChar c)
{
#ifdef Q_OS_WIN
    if (c == QLatin1Char(':'))
        return true;
#endif
    return IsPathDelimiter(c);
}

qsizetype lastDirPartEnd(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isDirPartEnd(path.at(i)))
            return i;
    }
    return -1;
}

// One folder's entries: its subdirectories (links to directories are not followed: a link cycle
// would multiply the search) and the names of everything else that is no directory, hidden and
// system entries included, in no particular order. A folder that cannot be listed has none.
struct FolderEntries
{
    QStringList subdirectories; // full paths
    QStringList fileNames;
};

FolderEntries listFolder(const QString &dir)
{
    FolderEntries entries;
#ifdef Q_OS_WIN
    const QDir folder(dir + PathDelim);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                                    QDir::System | QDir::NoSymLinks,
                                                QDir::NoSort))
        entries.subdirectories.append(dir + PathDelim + name);
    entries.fileNames = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
#else
    // Read directly: QDir makes a file information object for every entry and the search lists
    // each folder once for its subdirectories and again for its files, which together cost
    // three times the reading itself in a folder tree of thousands of files.
    DIR *handle = ::opendir(QFile::encodeName(dir).constData());
    if (!handle)
        return entries;
    const int fd = ::dirfd(handle);
    while (const dirent *entry = ::readdir(handle)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool directory = entry->d_type == DT_DIR;
        bool linkToDirectory = false;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since it was listed
            directory = S_ISDIR(st.st_mode);
            if (S_ISLNK(st.st_mode))
                linkToDirectory = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (directory)
            entries.subdirectories.append(dir + PathDelim + QFile::decodeName(name));
        else if (!linkToDirectory)
            entries.fileNames.append(QFile::decodeName(name));
    }
    ::closedir(handle);
#endif
    return entries;
}

} // namespace

bool IsPathDelimiter(QChar c)
{
#ifdef Q_OS_WIN
    if (c == QLatin1Char('\\'))
        return true;
#endif
    return c == PathDelim;
}

QString NormalizeDir(const QString &path)
{
    QString result = path;
    if (!result.isEmpty() && IsPathDelimiter(result.back()))
        result.chop(1);
    if (result.size() >= 2 && result.back() == QLatin1Char('.') &&
        IsPathDelimiter(result.at(result.size() - 2)))
        result.chop(2);
    return result;
}

QString AppDir()
{
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
#ifndef Q_OS_WIN
    else
        dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
#endif
    return NormalizeDir(dir);
}

QString TempDir()
{
    QString dir = QDir::tempPath();
    if (dir.isEmpty())
        dir = QDir::rootPath();
    if (!IsPathDelimiter(dir.back()))
        dir += PathDelim;
    return dir;
}

QString DesktopDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool DirExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

qint64 FileSizeOf(const QString &fileName, bool *ok)
{
    if (ok)
        *ok = true;
#ifndef Q_OS_WIN
    // Here a file can be opened for reading exactly when its read permission allows it;
    // asking for that costs a fraction of opening the file, which counts in lists of
    // thousands of files (and a named pipe is never waited on).
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable()) { // one stat, then the permission
        if (ok)
            *ok = !info.exists();
        return 0;
    }
    return info.size();
#else
    // A file that another program holds open without sharing cannot be read.
    if (!QFileInfo::exists(fileName))
        return 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return 0;
    }
    return file.size();
#endif
}

void ForceDeleteFile(const QString &fileName)
{
    if (QFile::remove(fileName))
        return;
#ifdef Q_OS_WIN
    SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(fileName).utf16()),
                       FILE_ATTRIBUTE_NORMAL);
#endif
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ReadOwner |
                                        QFileDevice::WriteOwner);
    QFile::remove(fileName);
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastDirPartEnd(path) + 1);
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastDirPartEnd(path) + 1);
}

QString ExtractFileDir(const QString &path)
{
    qsizetype end = lastDirPartEnd(path);
    if (end < 0)
        return QString();
    // The root's own delimiter stays: the directory of "/a" is "/", not "".
    if (end > 0 && IsPathDelimiter(path.at(end)) && !isDirPartEnd(path.at(end - 1)))
        return path.left(end);
    return path.left(end + 1);
}

QString ExtractFileExt(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < lastDirPartEnd(path))
        return QString();
    return path.mid(dot);
}

QString ChangeFileExt(const QString &path, const QString &extWithDot)
{
    return path.left(path.size() - ExtractFileExt(path).size()) + extWithDot;
}

bool HasDirectoryPart(const QString &path)
{
    return lastDirPartEnd(path) >= 0;
}

QString ExpandFileName(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString p = path;
#ifdef Q_OS_WIN
    p = QDir::fromNativeSeparators(p);
#endif
    // An absolute path needs no current directory (asking for it is a system call).
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir::current().absoluteFilePath(p));
}

namespace {

// The folder resolved through its links, followed by the name; the plain absolute path when
// the folder does not exist.
QString realLocation(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (dir.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return dir + QLatin1Char('/') + info.fileName();
}

} // namespace

bool SameFileOnDisk(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Fails when either is missing; then only their names can tell.
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                                  std::filesystem::path(b.toStdU16String()), ec);
    if (!ec)
        return same;
    return SameFileName(realLocation(a), realLocation(b));
}

bool SameFileName(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(a).compare(QDir::fromNativeSeparators(b),
                                                 Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

void FindFiles(const QString &mask, const QString &startDir, QStringList &result,
               const FindFilesCallback &callback, int depth)
{
    if (startDir.isEmpty())
        return;
    QString start = startDir;
    if (IsPathDelimiter(start.back()))
        start.chop(1);
    if (!QFileInfo(start + PathDelim).isDir())
        return;

    // Every folder is read once: the files found while collecting the folders are kept for the
    // second half; only the deepest level's folders are read there for the first time.
    QHash<QString, QStringList> filesOf;
    const auto collect = [&filesOf](const QString &dir) {
        FolderEntries entries = listFolder(dir);
        filesOf.insert(dir, std::move(entries.fileNames));
        return std::move(entries.subdirectories);
    };
    QStringList dirs{start};
    QStringList level;
    if (depth > 0) {
        level = collect(start);
        dirs += level;
    }
    for (int pass = 1; pass < depth; ++pass) {
        QStringList next;
        for (const QString &dir : std::as_const(level)) {
            if (callback && !callback())
                return;
            next += collect(dir);
        }
        dirs += next;
        level = next;
    }

    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(dirs.begin(), dirs.end(), [&collator](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });

    // "*.*" means every file, as it does on Windows, not only names holding a point; every
    // file needs no name to be matched at all, and "*.ext" is matched by its suffix.
    const bool everyFile = mask == QLatin1String("*.*") || mask == QLatin1String("*");
    const bool bySuffix =
        !everyFile && mask.startsWith(QLatin1String("*.")) &&
        std::none_of(mask.cbegin() + 1, mask.cend(), [](QChar c) {
            return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[');
        });
    const QString suffix = mask.mid(1);
    // Other masks as a name filter matches them, compiled once.
    const QRegularExpression pattern(
        everyFile || bySuffix ? QString() : QRegularExpression::wildcardToRegularExpression(mask),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &dir : std::as_const(dirs)) {
        if (callback && !callback())
            return;
        auto cached = filesOf.find(dir);
        QStringList names =
            cached != filesOf.end() ? std::move(*cached) : listFolder(dir).fileNames;
        // By name ignoring case, the order in which Windows' file system lists a folder.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString &name : std::as_const(names)) {
            if (everyFile || (bySuffix ? name.endsWith(suffix, Qt::CaseInsensitive)
                                       : pattern.match(name).hasMatch()))
                result.append(dir + PathDelim + name);
        }
    }
}

bool WriteFileAtomic(const QString &fileName, const QByteArray &data)
{
    // A file that holds these bytes already is left alone: the safe rewrite waits for the disk,
    // and the settings are saved unchanged at most exits.
    const QFileInfo existing(fileName);
    if (existing.isFile() && !existing.isSymLink() && existing.size() == data.size()) {
        QFile current(fileName);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == data)
            return true;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
