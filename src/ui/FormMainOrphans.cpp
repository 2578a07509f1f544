// "Remove outputs whose source is gone...": the outputs this program made in the output
// folder from sources under the listed folders that no longer exist.
#include "ui/FormMain.h"

#include "common/QX_FileSystem.h"
#include "common/QX_Strings.h"
#include "run/Orphans.h"
#include "ui/EncoderPanel.h"
#include "ui/UserDialogs.h"

#include <QDir>

void FormMain::actRemoveOrphansExecute()
{
    const TMainModuleStrings &m = m_strings.Main;
    const EncoderSettings settings = m_panel->settings();
    QStringList roots;
    for (int row = 0; row < m_files.rowCount(); ++row)
        if (const QString base = m_files.baseDir(row); !base.isEmpty() && !roots.contains(base))
            roots << base;
    const QString outDir = settings.OutDirIsInDir ? QString() : ExpandFileName(settings.OutDir);
    if (roots.isEmpty() || outDir.isEmpty() || !DirExists(outDir)) {
        Dialogs().warning(this, m.OrphansNeedFolders);
        return;
    }
    const Orphans orphans = FindOrphans(outDir, roots);
    const QStringList files = orphans.all();
    if (files.isEmpty()) {
        Dialogs().warning(this, ExpandMessage(m.OrphansNone, QDir::toNativeSeparators(outDir)));
        return;
    }
    // A long list is cut: the count says how many there are.
    constexpr int Shown = 25;
    QStringList lines;
    for (const QString &file : files.mid(0, Shown))
        lines << QDir::toNativeSeparators(QDir(outDir).relativeFilePath(file));
    if (files.size() > Shown)
        lines << QStringLiteral("...");
    if (!Dialogs().confirm(this, ExpandMessage(m.OrphansAsk, QString::number(files.size())) +
                                     QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))))
        return;
    const QStringList failed = DeleteOrphans(orphans, outDir);
    if (!failed.isEmpty())
        Dialogs().warning(this, m.OrphansNotDeleted + QStringLiteral("\n\n") +
                                    QDir::toNativeSeparators(failed.join(QLatin1Char('\n'))));
}
