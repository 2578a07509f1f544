#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

// A picture of the desktop's icon theme when it has one of that name, else our own from the
// resources (":/icons/<file>.svg").
QIcon ThemeIcon(const QString &themeName, const QString &ownFile);
// The program's own icon (every window, the tray).
QIcon AppIcon();
// A standard picture of `style`, made when first drawn or measured: the styles decode image
// files for it at once, and the first such file loads every image plug-in.
QIcon DeferredStandardIcon(QStyle *style, QStyle::StandardPixmap which);
