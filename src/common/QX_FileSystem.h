#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Path and file helpers. Paths use '/' inside the program (Qt's convention); on Windows a
// backslash is accepted as a delimiter as well. Show paths with QDir::toNativeSeparators.

// The path delimiter the program writes ('/').
inline constexpr QChar PathDelim = QLatin1Char('/');
bool IsPathDelimiter(QChar c);

// One trailing delimiter removed, then a trailing "<delim>." removed. "/" gives "".
QString NormalizeDir(const QString &path);

QString AppDir();      // directory of the running executable, normalized
QString TempDir();     // the user's temporary directory, with its trailing delimiter
QString DesktopDir();  // the user's desktop folder, or "" when unknown
bool DirExists(const QString &path);
bool FileExists(const QString &path);  // an existing file (not a directory)

// 0 for a missing file. A file that exists but cannot be opened sets *ok to false.
qint64 FileSizeOf(const QString &fileName, bool *ok = nullptr);
void ForceDeleteFile(const QString &fileName);

// Delphi-style path parts (delimiters as above).
QString ExtractFileName(const QString &path);   // "a.flac"
QString ExtractFilePath(const QString &path);   // "/x/y/" (with its delimiter), "" without one
QString ExtractFileDir(const QString &path);    // "/x/y" (without), "" without a delimiter
QString ExtractFileExt(const QString &path);    // ".flac", "" when none
QString ChangeFileExt(const QString &path, const QString &extWithDot);
bool HasDirectoryPart(const QString &path);
// Absolute path against the process's current directory (never changes directories).
QString ExpandFileName(const QString &path);
// Compares two paths the way the file system does (case-insensitive on Windows only).
bool SameFileName(const QString &a, const QString &b);
// Whether two paths lead to the same file on disk: by the file's identity when both exist
// (a symbolic link, another spelling or a hard link of one file), else by the real path of
// the folder and the name.
bool SameFileOnDisk(const QString &a, const QString &b);

// Depth-limited recursive search; `callback` may be empty; false from it ends the search.
using FindFilesCallback = std::function<bool()>;
void FindFiles(const QString &mask, const QString &startDir, QStringList &result,
               const FindFilesCallback &callback, int depth);

// Writes `data` atomically (temporary file, then rename). False on any failure.
bool WriteFileAtomic(const QString &fileName, const QByteArray &data);
