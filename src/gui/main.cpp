// The desktop program: the main window with its companions, the unattended conversion when
// the command line asks for it, then the event loop.
#include "common/Product.h"
#include "ui/FormMain.h"
#include "ui/Icons.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The main window decides when the program ends (a close during a run waits for it).
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(Product::Name);
    QApplication::setApplicationVersion(Product::Version);
    QApplication::setWindowIcon(AppIcon());

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    FormMain main(QCoreApplication::applicationDirPath(), arguments);
    QObject::connect(&main, &FormMain::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    main.runAutoConvert();
    if (main.hasEnded())
        return 0;
    if (!main.isVisible())
        main.show();
    return app.exec();
}
