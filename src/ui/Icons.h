#pragma once

#include <QIcon>
#include <QString>

// A picture of the desktop's icon theme when it has one of that name, else our own from the
// resources (":/icons/<file>.svg").
QIcon ThemeIcon(const QString &themeName, const QString &ownFile);
// The program's own icon (every window, the tray).
QIcon AppIcon();
