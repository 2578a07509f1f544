// Start-up benchmark programs, timed as whole processes by bench/startup.sh:
//   kelvarn-bench-startup APPDIR   the desktop program's own entry over APPDIR, ended as soon
//                                  as its event loop is idle
//   kelvarn-bench-minimal-gui      a Qt Widgets program that shows one main window the same way
//   kelvarn-bench-plain-window     a plain Qt Widgets window of the desktop program's kind, made
//                                  from literals alone: where the time of text and controls
//                                  themselves lies, apart from what the program reads and does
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
    return RunDesktopProgram(app, appDir, AppLayout(), {}, true);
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
#elif defined(KELVARN_BENCH_PLAIN_GUI)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char *title : {"&File", "&Edit", "&Convert", "&Help"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 1; i <= 6; ++i)
            menu->addAction(QStringLiteral("Entry %1").arg(i));
    }
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *text :
         {"Add files", "Add folder", "Remove", "Clear", "Convert", "Play", "Info", "Options"})
        tools->addAction(QString::fromLatin1(text));

    auto *tabs = new QTabWidget;
    auto *model = new QStandardItemModel(0, 4, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"),
                                      QStringLiteral("Folder"), QStringLiteral("Status")});
    auto *list = new QTreeView;
    list->setModel(model);
    tabs->addTab(list, QStringLiteral("Files"));
    tabs->addTab(new QWidget, QStringLiteral("CUE sheet"));

    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    for (const char *title : {"Output", "Profile", "Audio"}) {
        auto *box = new QGroupBox(QString::fromLatin1(title));
        auto *form = new QFormLayout(box);
        auto *format = new QComboBox;
        format->addItems({QStringLiteral("MP3"), QStringLiteral("WAV")});
        form->addRow(QStringLiteral("Format:"), format);
        auto *volume = new QSpinBox;
        volume->setRange(0, 300);
        form->addRow(QStringLiteral("Volume:"), volume);
        form->addRow(QStringLiteral("Folder:"), new QLineEdit);
        form->addRow(new QCheckBox(QStringLiteral("Keep the folder tree")));
        panelLayout->addWidget(box);
    }
    panelLayout->addStretch(1);

    auto *splitter = new QSplitter;
    splitter->addWidget(tabs);
    splitter->addWidget(panel);
    window.setCentralWidget(splitter);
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
