// Start-up benchmark programs, timed as whole processes by bench/startup.sh:
//   kelvarn-bench-startup APPDIR   the desktop program's own entry over APPDIR, ended as soon
//                                  as its event loop is idle
//   kelvarn-bench-minimal-gui      a Qt Widgets program that shows one main window the same way
//   kelvarn-bench-minimal-core     a Qt Core program that prints a version line
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#if defined(KELVARN_BENCH_DESKTOP)
#include "ui/DesktopProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString appDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    return RunDesktopProgram(app, appDir, {}, true);
}
#elif defined(KELVARN_BENCH_MINIMAL_GUI)
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(918, 615);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
#else
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("minimal 1.0\n");
    return 0;
}
#endif
