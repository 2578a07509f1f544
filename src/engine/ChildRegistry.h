#pragma once

#include <QList>
#include <QString>

class ConsoleProcess;

// Every ConsoleProcess of this program, so that abort and TerminateApp reach all children,
// also those running side by side. Only ConsoleProcess itself adds and removes entries.
namespace ChildRegistry {
void add(ConsoleProcess *child);
void remove(ConsoleProcess *child);
} // namespace ChildRegistry

// The children of this program that are running now, optionally only those whose executable
// is `program` (a relative path is taken against the current directory, a child's bare
// program name as found on the search path; letters compared without case).
QList<ConsoleProcess *> LiveChildren(const QString &program = QString());

// Kills every running child of this program whose executable is appPath; true when at
// least one was ended.
bool TerminateApp(const QString &appPath);
