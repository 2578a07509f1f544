#pragma once

#include "app/AppParams.h"

#include <QString>
#include <QStringList>

// What the command line asks of the program that hosts it; the desktop program and the
// headless program each implement it.
class TRunParamsHost
{
public:
    virtual ~TRunParamsHost() = default;
    // An existing file offered to the input list (which may refuse its type).
    virtual void addFile(const QString &path) = 0;
    // An existing ".lst" file list.
    virtual void loadFileList(const QString &path) = 0;
    // "-PROFILE=DEFAULT": the encoder defaults, selected in the profile list.
    virtual void loadDefaultProfile() = 0;
    // An existing profile file; the profile list's selection stays as it is.
    virtual void loadProfile(const QString &path) = 0;
};

// Splits one command string: blanks (space and control characters) separate arguments,
// double quotes toggle a stretch where blanks belong to the argument and are dropped, a
// backslash is an ordinary character, empty arguments are skipped, each result is trimmed.
// The first element is the program path when the string is the whole process command line.
QStringList SplitCommandLine(const QString &commandLine);

// How the arguments were split. A command string split by SplitCommandLine keeps no quote
// of its own, so one left in a switch's value is dropped. Arguments that the system hands
// over one by one (a POSIX argv) are exact: a quote there is part of a file's name.
enum class ArgumentQuotes { Drop, Keep };

// Applies the arguments (without the program path) from left to right to params and the
// host. Returns the arguments that are neither a known switch nor an existing file, for a
// usage message; nothing is ever shown here.
QStringList ParseRunParams(const QStringList &arguments, TAppParams &params, TRunParamsHost &host,
                           ArgumentQuotes quotes = ArgumentQuotes::Drop);
