#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// Text and number helpers shared by every area. All texts are UTF-16 (QString).

// Removes characters with codes up to 32 at both ends (the classic "blanks and control
// characters" trim that every parser of this program uses).
QString TrimBlanks(const QString &s);
QStringView TrimBlanks(QStringView s); // the same as a view into `s`
QString TrimLeftBlanks(const QString &s);
QString TrimRightBlanks(const QString &s);

QString PadLeft(const QString &s, int width, QChar fill);
QString GroupDigits(qint64 value, QChar separator);

// Signed 32-bit decimal: leading blanks, optional sign, digits, nothing after.
bool IsIntegerText(const QString &s);
std::optional<int> ParseIntegerText(const QString &s);

// Real number under the user's locale (its decimal separator).
bool IsFloatText(const QString &s);
std::optional<double> ParseFloatText(const QString &s);
// "," and "." both act as the decimal sign; a text holding both fails.
double TextToFloatDef(const QString &s, double def);
// The locale's decimal separator used by the two functions above.
QChar LocaleDecimalSeparator();

// Appends the parts of `text` split at `delimiter` to *list (nothing when list is null).
void SplitText(QString text, QStringList *list, const QString &delimiter);

// "\n" -> CR LF, "\t" -> tab, then the first "%s" -> a1, then the next "%s" -> a2.
QString ExpandMessage(const QString &tmpl, const QString &a1 = QString(),
                      const QString &a2 = QString());

// '"' -> '\'', then each of ? * : / \ < > -> replacement.
QString SanitizeFileName(const QString &s, const QString &replacement = QStringLiteral("_"));

// "512 bytes", " 5 bytes", "1.50 KB", "1.00 MB", "1.00 GB".
QString SizeToText(qint64 bytes);
