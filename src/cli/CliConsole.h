#pragma once

#include <QString>

// Text to the terminal in the locale's encoding, flushed at once so that lines of stdout and
// stderr keep their order.
void PrintOut(const QString &text);
void PrintErr(const QString &text);

// Whether standard output is a terminal.
bool StdoutIsTerminal();

// The program's exit codes.
enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };
