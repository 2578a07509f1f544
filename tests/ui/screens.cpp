// Renders the desktop program's windows to PNG files so a person can look at them:
//   kelvarn-screens <output folder>
// The windows run over generated FLAC files in a temporary program folder; a real conversion
// runs while the progress window is taken.
#include "TestSupport.h"

#include "common/Product.h"
#include "input/FileListModel.h"
#include "run/BatchDriver.h"
#include "ui/EncoderPanel.h"
#include "ui/FormCmdLine.h"
#include "ui/FormErrors.h"
#include "ui/FormMain.h"
#include "ui/FormProgress.h"
#include "ui/ListView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QString g_out;

void save(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w->grab().save(file))
        std::printf("%s\n", qPrintable(file));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString &f : files)
        QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    const QString source = QStringLiteral(KELVARN_SOURCE_DIR);

    QTemporaryDir dir;
    const QString appDir = dir.filePath(QStringLiteral("app"));
    for (const char *sub : {"lang", "data"})
        copyFolder(source + QLatin1Char('/') + QLatin1String(sub),
                   appDir + QLatin1Char('/') + QLatin1String(sub));
    const QString music = dir.filePath(QStringLiteral("Music/Live at the Old Mill (2019)"));
    QDir().mkpath(music);
    const QStringList names{QStringLiteral("01 - Overture.flac"),
                            QStringLiteral("02 - Harbour Lights.flac"),
                            QStringLiteral("03 - The Long Road Home.flac"),
                            QStringLiteral("04 - Encore (acoustic).flac")};
    for (const QString &n : names)
        TestSupport::makeFlac(music + QLatin1Char('/') + n, 400);
    QFile ini(appDir + QStringLiteral("/Kelvarn.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[MAIN]\r\nJobs=2\r\nOutIn=0\r\nOutDir=" +
              QFile::encodeName(dir.filePath(QStringLiteral("out"))) + "\r\n");
    ini.close();

    FormMain main(appDir, {});
    main.params().ffmpeg = TestSupport::ffmpeg();
    for (const QString &n : names)
        main.files().AddToList(music + QLatin1Char('/') + n);
    main.files().setChecked(3, false);
    main.show();
    main.filesView()->selectRow(1);
    main.InitControls();
    save(&main, QStringLiteral("main-default"));
    main.resize(600, 400);
    save(&main, QStringLiteral("main-minimum"));
    main.resize(918, 615);

    main.action(QStringLiteral("actShowCmdLine"))->trigger();
    save(main.cmdLineWindow(), QStringLiteral("cmdline"));
    main.cmdLineWindow()->hide();

    // A real run, taken once both jobs report progress.
    bool taken = false;
    QObject::connect(
        &main.driver(), &BatchDriver::jobProgress, &main, [&](int, const ProgressView &view, int) {
            if (taken || view.percent < 15 || main.progressWindow()->jobLines().size() < 2)
                return;
            taken = true;
            save(main.progressWindow(), QStringLiteral("progress-running"));
            save(&main, QStringLiteral("main-converting"));
            main.progressWindow()->abortButton()->click();
        });
    main.action(QStringLiteral("actConvert"))->trigger();
    save(main.progressWindow(), QStringLiteral("progress-aborted"));

    // A failing run opens the error log.
    const QString fake = dir.filePath(QStringLiteral("fake-ffmpeg.sh"));
    QFile f(fake);
    f.open(QIODevice::WriteOnly);
    f.write(
        "#!/bin/sh\n[ \"$#\" -le 2 ] && exit 1\necho \"Unknown encoder 'libmp3lame'\"\nexit 1\n");
    f.close();
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    main.params().ffmpeg = fake;
    main.action(QStringLiteral("actConvert"))->trigger();
    save(main.errorsWindow(), QStringLiteral("errors"));
    return 0;
}
