#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Text files the program reads and writes.
// Reading: a byte-order mark selects UTF-8 / UTF-16 LE / UTF-16 BE; without one the ANSI
// code page is used: on Linux valid UTF-8 is taken as is, anything else is decoded by the
// encoding uchardet detects (CP1251, Shift-JIS ...); when it names none that fits, the common
// legacy encoding that reads best (legacyEncodings()), else Windows-1252. A caller may also
// name the encoding itself (the user's choice for a CUE sheet).
// Writing: ANSI code page, CR LF after every line, no byte-order mark, atomically.
namespace TextFile {

QString decode(const QByteArray &bytes);
// Name of the encoding decode() would use for bytes without a mark ("UTF-8", "WINDOWS-1251"...).
QByteArray detectEncoding(const QByteArray &bytes);
// Decodes with a named iconv encoding; returns false when the encoding is unknown.
bool decodeWith(const QByteArray &bytes, const QByteArray &encoding, QString *out);
// Whether decodeWith knows the name ("windows-1251", "GB18030", "cp932" ...).
bool isKnownEncoding(const QByteArray &encoding);

// The legacy encodings tried when detection names nothing usable, in the order that wins a
// tie: GB18030, Shift-JIS, Big5, EUC-KR, Windows-1251, Windows-1252.
const QList<QByteArray> &legacyEncodings();
// The legacy encoding that decodes `bytes` without an error and gives the largest share of
// letters of one script among the non-ASCII characters (fewer words that mix scripts break
// a tie); empty when none decodes cleanly.
QByteArray chooseLegacyEncoding(const QByteArray &bytes);

// decode() with an optional encoding chosen by the user (empty: decide as decode() does).
// A byte-order mark of the chosen Unicode encoding is dropped. *used gets the encoding that
// was applied, as shown to the user ("UTF-8", "UTF-16LE", "windows-1251", "GB18030" ...).
QString decodeAs(const QByteArray &bytes, const QByteArray &encoding, QByteArray *used = nullptr);
// The form of an encoding name shown to the user: "WINDOWS-1251" -> "windows-1251".
QByteArray displayEncodingName(const QByteArray &encoding);

// UTF-8 that may hold stray bytes of a legacy tagger: every valid sequence is kept and every
// byte that is not part of one is read as Windows-1252, so nothing is lost.
QString decodeUtf8Lenient(const QByteArray &bytes);

// Whole file as text; *ok false when the file cannot be read.
QString readText(const QString &fileName, bool *ok = nullptr);
// The same with decodeAs().
QString readTextAs(const QString &fileName, const QByteArray &encoding, QByteArray *used,
                   bool *ok = nullptr);
// Lines split at CR LF, CR or LF; a final line break does not add an empty line.
QStringList splitLines(const QString &text);
// The same lines one by one, as views into `text`, until `line` returns false.
void forEachLine(QStringView text, const std::function<bool(QStringView)> &line);
QStringList readLines(const QString &fileName, bool *ok = nullptr);

// Every line followed by CR LF, in the ANSI code page.
QByteArray encodeAnsiLines(const QStringList &lines);
bool writeAnsiLines(const QString &fileName, const QStringList &lines);
// The same in the OEM code page (batch scripts).
bool writeOemLines(const QString &fileName, const QStringList &lines);

} // namespace TextFile
