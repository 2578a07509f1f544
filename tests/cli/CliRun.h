#pragma once

// Running a copy of the built headless program, shared by the end-to-end test executables.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult
{
    int code = -1;
    QString out;
    QString err;
};

// Copies the built program into `binDir` (made when missing), so that files it keeps beside
// itself land in the test's own folder. Returns the copy's path, empty on failure.
inline QString InstallCliCopy(const QString &binDir)
{
    const QString bin = binDir + QStringLiteral("/kelvarn-cli");
    if (!QDir().mkpath(binDir) || !QFile::copy(QStringLiteral(KELVARN_CLI_BINARY), bin))
        return {};
    QFile::setPermissions(bin, QFile::permissions(bin) | QFile::ExeOwner);
    return bin;
}

// Runs `bin` in `workDir`; a crash or a run past five minutes leaves the code at -1.
inline CliResult RunCli(const QString &bin, const QString &workDir, const QStringList &args,
                        const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(bin, args);
    CliResult r;
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A POSIX shell with `args` (a job list's line after "-c", say) in `workDir`, the folder
// `firstOnPath` (the program's copy, a stand-in FFmpeg) searched first.
inline CliResult RunSh(const QStringList &args, const QString &firstOnPath, const QString &workDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               firstOnPath + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    return RunCli(QStringLiteral("sh"), workDir, args, env);
}
