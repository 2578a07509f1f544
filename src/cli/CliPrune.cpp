// -PRUNE=: what a converted library holds whose source is gone, listed or deleted.
#include "cli/CliApp.h"

#include "cli/CliConsole.h"
#include "run/Orphans.h"

#include <QDir>

// Refuses to start without an output folder and at least one source folder, then leaves the search
// to FindOrphans and, unless only a list is wanted, the deleting to DeleteOrphans.
int CliApp::runPrune()
{
    const QString outDir = m_params.RunParams.OutDir;
    if (outDir.isEmpty() || m_folders.isEmpty()) {
        PrintErr(QStringLiteral("kelvarn-cli: -PRUNE needs -OUTDIR= and the source folders"));
        return ExitUsage;
    }
    if (!QDir(outDir).exists()) {
        PrintErr(QStringLiteral("kelvarn-cli: no such output folder: ") + outDir);
        return ExitFailed;
    }
    const Orphans orphans = FindOrphans(outDir, m_folders);
    const QStringList files = orphans.all();
    if (m_prune == Prune::List) {
        for (const QString &file : files)
            PrintOut(QDir::toNativeSeparators(file));
        // The count goes to stderr, so that stdout holds nothing but paths, one to a line, and can
        // be piped on.
        PrintErr(
            QStringLiteral(
                "kelvarn-cli: %1 files to remove (their source is gone, or a killed run left them)")
                .arg(files.size()));
        return ExitOk;
    }
    const QStringList failed = DeleteOrphans(orphans, outDir);
    for (const QString &file : files)
        if (!failed.contains(file))
            PrintOut(QStringLiteral("deleted: ") + QDir::toNativeSeparators(file));
    for (const QString &file : failed)
        PrintErr(QStringLiteral("kelvarn-cli: could not delete ") + QDir::toNativeSeparators(file));
    // The subtraction counts on each failed path being one of `files`: 5 found and 2 failed gives
    // "3 files deleted" and ExitFailed.
    PrintErr(QStringLiteral("kelvarn-cli: %1 files deleted").arg(files.size() - failed.size()));
    return failed.isEmpty() ? ExitOk : ExitFailed;
}
