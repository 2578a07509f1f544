#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files the program reads and writes.
// Reading: a byte-order mark selects UTF-8 / UTF-16 LE / UTF-16 BE; without one the ANSI
// code page is used: on Linux valid UTF-8 is taken as is, anything else is decoded by the
// encoding uchardet detects (CP1251, Shift-JIS ...), falling back to Windows-1252.
// Writing: ANSI code page, CR LF after every line, no byte-order mark, atomically.
namespace TextFile {

QString decode(const QByteArray &bytes);
// Name of the encoding decode() would use for bytes without a mark ("UTF-8", "WINDOWS-1251"...).
QByteArray detectEncoding(const QByteArray &bytes);
// Decodes with a named iconv encoding; returns false when the encoding is unknown.
bool decodeWith(const QByteArray &bytes, const QByteArray &encoding, QString *out);

// Whole file as text; *ok false when the file cannot be read.
QString readText(const QString &fileName, bool *ok = nullptr);
// Lines split at CR LF, CR or LF; a final line break does not add an empty line.
QStringList splitLines(const QString &text);
QStringList readLines(const QString &fileName, bool *ok = nullptr);

// Every line followed by CR LF, in the ANSI code page.
QByteArray encodeAnsiLines(const QStringList &lines);
bool writeAnsiLines(const QString &fileName, const QStringList &lines);
// The same in the OEM code page (batch scripts).
bool writeOemLines(const QString &fileName, const QStringList &lines);

} // namespace TextFile
