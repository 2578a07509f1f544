#include "engine/ChildRegistry.h"

#include "common/QX_FileSystem.h"
#include "engine/ConRun.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QList<ConsoleProcess *> &registry()
{
    static QList<ConsoleProcess *> children;
    return children;
}

// A path as given to TerminateApp: relative to the current directory.
QString comparablePath(const QString &path)
{
    return QDir::cleanPath(ExpandFileName(path)).toUpper();
}

// The executable a child really runs: a bare name was looked up on the search path.
QString childProgramPath(const QString &program)
{
    if (!HasDirectoryPart(program)) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return comparablePath(found);
    }
    return comparablePath(program);
}
} // namespace

void ChildRegistry::add(ConsoleProcess *child)
{
    if (!registry().contains(child))
        registry().append(child);
}

void ChildRegistry::remove(ConsoleProcess *child)
{
    registry().removeAll(child);
}

QList<ConsoleProcess *> LiveChildren(const QString &program)
{
    QList<ConsoleProcess *> result;
    for (ConsoleProcess *child : registry()) {
        if (child->isRunning() &&
            (program.isEmpty() || childProgramPath(child->program()) == comparablePath(program)))
            result.append(child);
    }
    return result;
}

bool TerminateApp(const QString &appPath)
{
    // Copied first: killing may run handlers that start or end other children.
    const QList<ConsoleProcess *> matching = LiveChildren(appPath);
    for (ConsoleProcess *child : matching)
        child->kill();
    return !matching.isEmpty();
}
