#include "ui/DesktopProgram.h"

#include "common/Product.h"
#include "ui/FormMain.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QTimer>

int RunDesktopProgram(QApplication &app, const QString &appDir, const QStringList &arguments,
                      bool quitWhenIdle)
{
    // The main window decides when the program ends (a close during a run waits for it).
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(Product::Name);
    QApplication::setApplicationVersion(Product::Version);
    QApplication::setWindowIcon(AppIcon());

    // Destroyed on the way out with every window it owns; the driver and the preview player
    // end any child they still run as they go.
    FormMain main(appDir, arguments);
    QObject::connect(&main, &FormMain::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    main.runAutoConvert();
    if (main.hasEnded())
        return 0;
    if (!main.isVisible())
        main.show();
    if (quitWhenIdle)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
