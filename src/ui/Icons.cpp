#include "ui/Icons.h"

// The resources live in a static library; referencing them here keeps them linked in.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon ThemeIcon(const QString &themeName, const QString &ownFile)
{
    initResources();
    const QIcon own(QStringLiteral(":/icons/") + ownFile + QStringLiteral(".svg"));
    return themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own);
}

QIcon AppIcon()
{
    initResources();
    return QIcon(QStringLiteral(":/icons/app.svg"));
}
