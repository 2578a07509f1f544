/*
 * Makes the temporary name of an output, knows such a name again and renames the finished file to
 * its target. The name built in tempFileFor and the pattern in IsOwnTempName must change together.
 */
#include "run/OutputFiles.h"

#include "common/QX_FileSystem.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <filesystem>

bool IsOwnTempName(const QString &name, const QString &target)
{
    QString base = QStringLiteral(".+");
    QString ext = QStringLiteral("(\\.[^./]+)?");
    if (!target.isEmpty()) {
        base = QRegularExpression::escape(target);
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        ext = dot > 0 ? QRegularExpression::escape(target.mid(dot)) : QString();
    }
    const QRegularExpression re(QStringLiteral("^\\.~") + base +
                                QStringLiteral("\\.[0-9a-f]+\\.part") + ext + QLatin1Char('$'));
    return re.match(name).hasMatch();
}

QString tempFileFor(const QString &output, int counter)
{
    const QString dir = ExtractFilePath(output);
    const QString ext = ExtractFileExt(output);
    const QString base = ExtractFileName(output);
    const QString token = QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
    // For "a.mp3", token 3fa and counter 2 this gives ".~a.mp3.3fa2.part.mp3". The counter must
    // not be negative, as the pattern takes no minus sign.
    return dir + QStringLiteral(".~") + base + QLatin1Char('.') + token + QString::number(counter) +
           QStringLiteral(".part") + ext;
}

bool moveIntoPlace(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    // A rename works only within one file system, which a temporary file beside its target
    // ensures.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}
