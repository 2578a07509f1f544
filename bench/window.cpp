// The desktop program's main window over a long list, offscreen:
//
//   kelvarn-bench-window [--files N] [--run N] [--jobs N]
//
// A folder of N (30 000) empty .flac files in 100 subfolders is dropped on the window; then
// "Check all", "Invert selection" twice and "Remove" of every second row (checked for the
// purpose without notifications, as a setup step), each through the window's command; then
// the first --run (10 000) rows are checked and CONVERT runs them at --jobs (2) side by side
// with a stand-in ffmpeg that writes its (WAV) output and ends at once. A 10 ms timer records how
// late the event loop answers. Prints the time of each step, the time from CONVERT to the first job
// and the longest lateness during the run, beside the targets. Never part of the test run.
#include "input/FileListModel.h"
#include "run/BatchDriver.h"
#include "ui/FormMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int Subfolders = 100;
constexpr double CommandTargetMs = 200;
constexpr double FirstJobTargetMs = 1000;
constexpr double LatenessTargetMs = 100;

// A timer of 10 ms that notes how much later than due each of its ticks came.
class Lateness : public QObject
{
public:
    Lateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            const double late = (now - m_last) / 1e6 - 10;
            for (int i = 0; i < 3; ++i)
                if (late > Bands[i])
                    ++m_over[i];
            if (late > m_worstMs) {
                m_worstMs = late;
                m_worstAtMs = (now - m_start) / 1e6;
                m_worstCpuMs = cpu - m_lastCpu;
            }
            m_last = now;
            m_lastCpu = cpu;
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    void restart()
    {
        m_worstMs = 0;
        m_ticks = 0;
        std::fill(std::begin(m_over), std::end(m_over), 0);
        m_last = m_start = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuMs();
    }
    double worstMs() const { return m_worstMs; }
    double worstAtMs() const { return m_worstAtMs; } // since restart(), when the tick came
    // What the window's thread itself ran in that longest interval; the rest it waited (for
    // the processor, or for a child to start).
    double worstCpuMs() const { return m_worstCpuMs; }
    int ticks() const { return m_ticks; }
    // Ticks later than 20, 50 and 100 ms.
    static constexpr double Bands[3] = {20, 50, 100};
    int over(int band) const { return m_over[band]; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_start = 0;
    double m_worstMs = 0;
    double m_worstAtMs = 0;
    double m_worstCpuMs = 0;
    double m_lastCpu = 0;

    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    int m_ticks = 0;
    int m_over[3] = {};
};

void settle(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A step's milliseconds until the window has done all it had to (its posted work too).
double timeStep(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

void report(const char *step, double ms, double target = 0)
{
    if (target > 0)
        std::printf("%-30s %9.1f ms   target <= %.0f ms  %s\n", step, ms, target,
                    ms <= target ? "met" : "MISSED");
    else
        std::printf("%-30s %9.1f ms\n", step, ms);
}

// Check marks set without a notification per row (the setup of a step, not a command), then
// told once.
void setChecks(FileListModel &files, const std::function<bool(int)> &checked)
{
    {
        const QSignalBlocker quiet(files);
        for (int row = 0; row < files.rowCount(); ++row)
            files.setChecked(row, checked(row));
    }
    Q_EMIT files.dataChanged(files.index(0, 0), files.index(files.rowCount() - 1, 0),
                             {Qt::CheckStateRole});
    Q_EMIT files.checksChanged();
}

QString makeFolder(const QString &root, int files)
{
    const int perFolder = (files + Subfolders - 1) / Subfolders;
    int made = 0;
    for (int d = 0; d < Subfolders && made < files; ++d) {
        const QString dir = root + QStringLiteral("/disc %1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int f = 0; f < perFolder && made < files; ++f, ++made) {
            QFile file(dir + QStringLiteral("/%1 - Track.flac").arg(f, 3, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
    }
    return root;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    int files = 30000;
    int runItems = 10000;
    int jobs = 2;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--files"))
            files = std::max(2, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--run"))
            runItems = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--jobs"))
            jobs = std::max(1, args.at(i + 1).toInt());
    }

    QTemporaryDir tmp;
    const QString appDir = tmp.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    const QString folder = makeFolder(tmp.filePath(QStringLiteral("music")), files);
    const QString standIn = tmp.filePath(QStringLiteral("ffmpeg"));
    {
        QFile f(standIn);
        // The output file is the last argument.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write("#!/bin/sh\nfor out; do :; done\nprintf RIFF > \"$out\"\n") < 0)
            qFatal("cannot write the stand-in");
    }
    QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(appDir + QStringLiteral("/Kelvarn.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings");
    ini.write(QStringLiteral("[MAIN]\r\nLeft=0\r\nTop=0\r\nWidth=918\r\nHeight=615\r\nJobs=%1\r\n"
                             "OutIn=1\r\nDragAcceptDirectories=1\r\n")
                  .arg(jobs)
                  .toUtf8());
    ini.close();
    // WAV output: the stand-in's file takes no tag.
    QDir().mkpath(appDir + QStringLiteral("/profiles"));
    QFile profile(appDir + QStringLiteral("/profiles/__Last.ini"));
    if (!profile.open(QIODevice::WriteOnly) || profile.write("[AUDIO]\r\nOutputFormat=WAV\r\n") < 0)
        qFatal("cannot write the profile");
    profile.close();

    FormMain window(appDir, {QStringLiteral("-FFMPEG=") + standIn});
    window.show();
    settle(50);
    Lateness lateness;
    std::printf("%d files in %d folders; a run of %d items at %d jobs\n", files, Subfolders,
                runItems, jobs);

    lateness.restart();
    report("drop the folder", timeStep([&] { window.dropPaths({folder}); }));
    report("  event loop late at most", lateness.worstMs());
    if (window.files().rowCount() != files)
        qFatal("the list holds %d rows", window.files().rowCount());
    const auto command = [&](const char *name) {
        return timeStep([&] { window.action(QLatin1String(name))->trigger(); });
    };
    report("Check all", command("actCheckAll"), CommandTargetMs);
    report("Invert selection", command("actInvertSelection"), CommandTargetMs);
    report("Invert selection again", command("actInvertSelection"), CommandTargetMs);
    setChecks(window.files(), [](int row) { return row % 2 == 1; });
    settle();
    report("Remove every second row", command("actRemoveChecked"), CommandTargetMs);
    if (window.files().rowCount() != files - files / 2)
        qFatal("%d rows after removing", window.files().rowCount());

    setChecks(window.files(), [&](int row) { return row < runItems; });
    settle(20);
    QElapsedTimer sinceConvert;
    double firstJobMs = -1;
    QObject::connect(&window.driver(), &BatchDriver::jobStarted, &window, [&](int no) {
        if (no == 1)
            firstJobMs = sinceConvert.nsecsElapsed() / 1e6;
    });
    lateness.restart();
    sinceConvert.start();
    window.action(QStringLiteral("actConvert"))->trigger(); // returns when the run has ended
    const double runMs = sinceConvert.nsecsElapsed() / 1e6;
    settle(30); // a tick after the run's last step
    report("first job after CONVERT", firstJobMs, FirstJobTargetMs);
    std::printf("%-30s %9.1f s    %.0f items/s\n", "the run", runMs / 1000,
                runItems / (runMs / 1000));
    report("event loop late at most", lateness.worstMs(), LatenessTargetMs);
    std::printf("%-30s %9.1f s after CONVERT; the window's thread ran %.1f ms of it\n",
                "  the latest answer came", lateness.worstAtMs() / 1000, lateness.worstCpuMs());
    std::printf("%-30s %9d, late by over 20 / 50 / 100 ms: %d / %d / %d\n",
                "timer ticks during the run", lateness.ticks(), lateness.over(0), lateness.over(1),
                lateness.over(2));
    int done = 0;
    for (int row = 0; row < runItems && row < window.files().rowCount(); ++row)
        done += window.files().rec(row).Status == QLatin1String("Done") ? 1 : 0;
    std::printf("%-30s %9d of %d\n", "items done", done, runItems);
    std::printf("load average: %s", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?\n");
                }())));
    window.close();
    return 0;
}
