#include "run/OutputFiles.h"

#include <QRegularExpression>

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
