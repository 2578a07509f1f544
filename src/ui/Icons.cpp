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
    // The SVG is drawn only at the sizes asked for; without the SVG plug-in the pictures of
    // every size serve (decoding them all is costly, so it happens once).
    static const QIcon icon = [] {
        QIcon svg(QStringLiteral(":/icons/app.svg"));
        if (!svg.isNull())
            return svg;
        QIcon i;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            i.addFile(QStringLiteral(":/icons/app-%1.png").arg(size), QSize(size, size));
        return i;
    }();
    return icon;
}
