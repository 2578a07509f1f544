#include "ui/DesktopProgram.h"

#include "common/Product.h"
#include "ui/FormMain.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QTimer>

int RunDesktopProgram(QApplication &app, const QString &appDir, const AppLayout &layout,
                      const QStringList &arguments, bool quitWhenIdle)
{
    // The main window decides when the program ends (a close during a run waits for it).
    app.setQuitOnLastWindowClosed(false);
    // The name of the user's config folder (~/.config/Kelvarn) and of the launcher that
    // shows this program's windows.
    QApplication::setApplicationName(Product::AppName);
    QApplication::setDesktopFileName(QStringLiteral("kelvarn"));
    QApplication::setApplicationVersion(Product::Version);
    QApplication::setWindowIcon(AppIcon());

    // Destroyed on the way out with every window it owns; the driver and the preview player
    // end any child they still run as they go.
    FormMain main(appDir, arguments, layout);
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
