#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application object, a scratch folder for parsers that
// read files, and the input cap that keeps the work per input bounded.
namespace FuzzSupport {

// Larger inputs only make runs slower; no parser here treats big files differently.
inline constexpr std::size_t MaxInputBytes = 64 * 1024;

// Creates the QCoreApplication once (some helpers ask it for the program's folder).
void init();

// The input as bytes, or nothing when it is over the cap.
bool take(const uint8_t *data, std::size_t size, QByteArray *bytes);

// A path inside the process's scratch folder (removed at exit).
QString scratchPath(const QString &name);
// Replaces the file with the bytes; false when writing fails.
bool writeFile(const QString &path, const QByteArray &bytes);

// The bytes as Latin-1 / UTF-8 text cut at CR LF, CR and LF, the way a console line reader
// would hand them over.
QStringList linesOf(const QString &text);

// True when the text starts or ends with a character <= 32 (the program's "blank").
bool hasOuterBlank(const QString &text);

} // namespace FuzzSupport
