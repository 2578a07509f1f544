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

    // The windows are never deleted: their settings are saved when the main window closes, and
    // the system takes back the memory at the exit faster than hundreds of widgets free it.
    auto *main = new FormMain(appDir, arguments);
    QObject::connect(main, &FormMain::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    main->runAutoConvert();
    if (main->hasEnded())
        return 0;
    if (!main->isVisible())
        main->show();
    if (quitWhenIdle)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
