// Filling the Files list with 10 000 files, beside find(1) on the same folder, and writing the
// script of a job over them; prints medians of several rounds and the peak memory.
//
//   kelvarn-bench-filelist [--rounds N] [--files N] [--cli path/to/kelvarn-cli]
//
// The folder holds N empty .flac files in 100 subfolders. The list is filled the way Add
// folder fills it (FileListModel::addFolder) and the way a list file is loaded (LoadFileList);
// the script export is the conversion run in script mode over the filled list, into an
// output folder. With --cli the headless program's -SAVEBAT and -PRINT over the same folder
// are timed as whole processes too. Never part of the test run.
#include "app/AppParams.h"
#include "common/TextFile.h"
#include "cue/CueModel.h"
#include "engine/ErrorLog.h"
#include "input/FileListModel.h"
#include "input/ListFiles.h"
#include "lang/AppStrings.h"
#include "profiles/Profiles.h"
#include "run/BatchDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// An upper bound: makeFolder stops making folders once it has enough files.
constexpr int Subfolders = 100;

double medianOf(QList<double> values)
{
    // The list came in by value, so sorting it leaves the caller's rounds in their order.
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // Without this an empty list would go on to index -1.
    if (n == 0)
        return 0;
    // Seven rounds take the sorted value at index 3; four rounds take the mean of those at 1 and
    // 2.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Milliseconds that `work` takes.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// A whole process, its output thrown away; false when it did not end with 0.
bool runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    // With no pipe to drain, a child that prints a line per file cannot block on its output or add
    // reading time here.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    // Waits without a time limit. A program that could not be started fails here too, and the exit
    // code counts only after a normal exit.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The highest resident size this process has reached, in kilobytes on Linux. It never falls again,
// and child processes are not counted in it.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Returns the paths in the order they were made; main holds the count of each fill against the
// size of this list.
QStringList makeFolder(const QString &root, int files)
{
    QStringList paths;
    // Rounded up so that the folders can hold all files: 150 files give 2 per folder, and the
    // loops end after 75 folders.
    const int perFolder = (files + Subfolders - 1) / Subfolders;
    for (int d = 0; d < Subfolders && paths.size() < files; ++d) {
        const QString dir = root + QStringLiteral("/disc %1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int f = 0; f < perFolder && paths.size() < files; ++f) {
            const QString path =
                dir + QStringLiteral("/%1 - Track.flac").arg(f, 3, 10, QLatin1Char('0'));
            // Opening for writing is enough to create the empty file; it is closed at the end of
            // each pass, so open handles do not pile up.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            paths << path;
        }
    }
    return paths;
}

// One value per round in each list. The last two stay empty without --cli, and printRow then
// leaves out their rows.
struct Figures
{
    QList<double> find, search, folder, list, exportRun, cliSaveBat, cliPrint;
};

void printRow(const char *what, const QList<double> &ms, double findMs)
{
    if (ms.isEmpty())
        return;
    const double m = medianOf(ms);
    std::printf("%-34s %9.1f ms  %6.2f x find\n", what, m, findMs > 0 ? m / findMs : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    int files = 10000;
    QString cli;
    const QStringList args = app.arguments();
    // Arguments are taken in pairs, so an unknown name is skipped with its value and a lone last
    // argument is ignored. Text that is no number reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--rounds"))
            rounds = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--files"))
            files = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--cli"))
            cli = args.at(i + 1);
    }
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (find.isEmpty() || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "bench: find and ffmpeg are needed\n");
        return 2;
    }

    // Holds the music, the list file and the script, and is deleted with them when main returns.
    // The script and list lie beside the music folder, so a search of it does not meet them.
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("music"));
    const QStringList paths = makeFolder(root, files);
    const QString lst = tmp.filePath(QStringLiteral("music.lst"));
    // The same paths that lie on disk, so both ways of filling must arrive at the same count.
    TextFile::writeAnsiLines(lst, paths);
    const QString outDir = tmp.filePath(QStringLiteral("out"));
    const QString script = tmp.filePath(QStringLiteral("job.sh"));
    std::printf("%lld files in %d folders, %d rounds\n", qlonglong(paths.size()), Subfolders,
                rounds);

    TAppStrings strings;
    TAppParams params;
    InitAppParams(params, tmp.path());
    params.ffmpeg = ffmpeg;
    Figures fig;
    long rssAfterFill = 0;
    for (int r = 0; r < rounds; ++r) {
        fig.find << timeMs([&] {
            // The doubled backslash hands find a backslash and an n, which it turns into the line
            // break itself. Starting the process is part of the time.
            if (!runProcess(find, {root, QStringLiteral("-name"), QStringLiteral("*.flac"),
                                   QStringLiteral("-printf"), QStringLiteral("%s\\n")}))
                qFatal("find failed");
        });
        // The callback does nothing and the result is dropped, leaving the search itself as the
        // time measured.
        fig.search << timeMs([&] {
            QStringList found;
            FindFiles(QStringLiteral("*.*"), root, found, FolderSearchCallback([] {}), 20);
        });
        {
            // The block ends this model before the next one is filled, so two full lists never add
            // up in the peak memory.
            FileListModel model;
            model.setStrings(&strings);
            int added = 0;
            fig.folder << timeMs([&] { added = model.addFolder(root); });
            if (added != paths.size())
                qFatal("Add folder found %d files", added);
        }
        // This second model lives on to the end of the round, as the export below runs over it.
        FileListModel model;
        model.setStrings(&strings);
        int added = 0;
        fig.list << timeMs([&] { added = LoadFileList(lst, model); });
        if (added != paths.size())
            qFatal("the list file gave %d files", added);
        rssAfterFill = std::max(rssAfterFill, peakRssKb());

        CueModel cue;
        ErrorLog log;
        // The driver is given pointers to the model, cue and log, so they are declared before it
        // and destroyed after it.
        BatchDriver driver(params, strings, &model, &cue, &log);
        ConversionRequest request;
        SetDefaultParams(request.settings, strings.Main.Auto);
        request.settings.OutDirIsInDir = false;
        request.settings.OutDir = outDir;
        request.batMode = true;
        request.batFileName = script;
        request.batDialect = BatchScript::Sh;
        RunOutcome outcome;
        fig.exportRun << timeMs([&] { outcome = driver.run(request); });
        // Checked outside the timed call, by the path the driver reports.
        if (outcome.scriptFile != script)
            qFatal("the script was not written");

        // Whole processes, so their start-up counts here, unlike in the export above.
        if (!cli.isEmpty()) {
            const QString out = QStringLiteral("-OUTDIR=") + outDir;
            fig.cliSaveBat << timeMs([&] {
                if (!runProcess(cli, {QStringLiteral("-SAVEBAT=") + script, out, root}))
                    qFatal("kelvarn-cli -SAVEBAT failed");
            });
            fig.cliPrint << timeMs([&] {
                if (!runProcess(cli, {QStringLiteral("-PRINT"), root}))
                    qFatal("kelvarn-cli -PRINT failed");
            });
        }
    }

    const double findMs = medianOf(fig.find);
    std::printf("\nmedians of %d rounds\n", rounds);
    // The label is passed as an argument, not as the format, so its percent sign is printed as it
    // stands.
    printRow("find -name '*.flac' -printf '%s\\n'", fig.find, findMs);
    printRow("folder search alone (FindFiles)", fig.search, findMs);
    printRow("Files list, Add folder", fig.folder, findMs);
    printRow("Files list, list file", fig.list, findMs);
    printRow("script export (in process)", fig.exportRun, findMs);
    printRow("kelvarn-cli -SAVEBAT (process)", fig.cliSaveBat, findMs);
    printRow("kelvarn-cli -PRINT (process)", fig.cliPrint, findMs);
    // The larger of two medians: fills of 30 and 45 ms beside a find of 20 ms give 2.25.
    const double fill = std::max(medianOf(fig.folder), medianOf(fig.list));
    std::printf("\nfill / find:   %.2f  (slower of the two fills; target <= 3)\n",
                findMs > 0 ? fill / findMs : 0.0);
    std::printf("export / fill: %.2f  (Add folder fill; target <= 3)\n",
                medianOf(fig.exportRun) / medianOf(fig.folder));
    // Kilobytes to megabytes: 153600 is the target of 150.
    std::printf("peak RSS: %.1f MB after the fills, %.1f MB at the end (target <= 150)\n",
                rssAfterFill / 1024.0, peakRssKb() / 1024.0);
    return 0;
}
