// The desktop program.
#include "ui/DesktopProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return RunDesktopProgram(app, QCoreApplication::applicationDirPath(), arguments);
}
