#include "cli/CliApp.h"
#include "common/Product.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Reads the settings of the desktop program, in the same config folder.
    QCoreApplication::setApplicationName(Product::AppName);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    CliApp cli(QCoreApplication::applicationDirPath());
    return cli.exec(arguments);
}
