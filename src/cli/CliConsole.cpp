/*
 * PrintOut and PrintErr differ only in the stream they hand to one helper, which adds a newline
 * when the text does not already end in one, so an empty text prints a blank line.
 */
#include "cli/CliConsole.h"

#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void PrintOut(const QString &text)
{
    print(stdout, text);
}

void PrintErr(const QString &text)
{
    print(stderr, text);
}

bool StdoutIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}
