// The desktop program.
#include "app/ProgramLayout.h"
#include "ui/DesktopProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The application object comes first: arguments() and applicationDirPath() below rely on it
    // having been created from argc and argv.
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return RunDesktopProgram(app, QCoreApplication::applicationDirPath(), ProgramLayout(),
                             arguments);
}
