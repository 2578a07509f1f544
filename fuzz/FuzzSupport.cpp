/*
 * Helpers that turn a fuzzer's raw input into bytes, files and lines. The application object and
 * scratch folder are made on first use and then shared by all inputs of the process.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace FuzzSupport {

void init()
{
    // Static because QCoreApplication keeps referring to argc and argv after its constructor
    // returns.
    static int argc = 1;
    static char name[] = "kelvarn-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives as long as the process
}

bool take(const uint8_t *data, std::size_t size, QByteArray *bytes)
{
    // Refused input leaves the caller's bytes untouched.
    if (size > MaxInputBytes)
        return false;
    *bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    return true;
}

QString scratchPath(const QString &name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QStringList linesOf(const QString &text)
{
    // CR LF stands first, or each such pair would yield an extra empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

bool hasOuterBlank(const QString &text)
{
    return !text.isEmpty() && (text.front().unicode() <= 32 || text.back().unicode() <= 32);
}

} // namespace FuzzSupport
