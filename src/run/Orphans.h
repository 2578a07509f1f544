#pragma once

#include <QString>
#include <QStringList>

// The source path an output's mark holds: relative to the folder above `baseDir` (the folder
// the source was found under) when it lies below it, else absolute.
QString MarkedSourcePath(const QString &source, const QString &baseDir);

// What a converted library holds that no source stands behind any more. Only files this
// program made count: outputs carrying its mark whose source lay under one of the given
// folders, the playlists that list nothing but such outputs, and its own temporary files that
// a killed run left, more than a day old.
struct Orphans
{
    QStringList outputs;
    QStringList playlists;
    QStringList temporaries;
    bool isEmpty() const
    {
        return outputs.isEmpty() && playlists.isEmpty() && temporaries.isEmpty();
    }
    QStringList all() const { return outputs + playlists + temporaries; }
};

Orphans FindOrphans(const QString &outDir, const QStringList &sourceRoots);

// Deletes them, then the folders below `outDir` that the deletions left empty. Returns the
// files that could not be deleted.
QStringList DeleteOrphans(const Orphans &orphans, const QString &outDir);
