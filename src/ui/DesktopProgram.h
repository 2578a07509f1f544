#pragma once

#include "app/AppParams.h"

#include <QStringList>

class QApplication;

// The desktop program's entry: the main window with its companions, the unattended
// conversion when the command line asks for it, then the event loop. `appDir` is the program's
// folder and `layout` where its files are from there; `arguments` exclude the program path.
// With `quitWhenIdle` the program ends as soon as its event loop is idle for the first time
// (the start-up benchmark measures exactly the start).
int RunDesktopProgram(QApplication &app, const QString &appDir, const AppLayout &layout,
                      const QStringList &arguments, bool quitWhenIdle = false);
