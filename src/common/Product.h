#pragma once

#include <QString>

// The product's fixed names, kept in one place.
namespace Product {
inline const QString Name = QStringLiteral("Ternwick FLAC to MP3 Converter");
inline const QString Version = QStringLiteral("1.1");
inline const QString NameAndVersion = Name + QLatin1Char(' ') + Version;
inline const QString ArchiveName = QStringLiteral("Ternwick_FLAC_to_MP3_Converter_PORTABLE.zip");
inline const QString HomePage = QStringLiteral("https://www.ternwick.com/flac-to-mp3-converter");
inline const QString HomePageDomain = QStringLiteral("www.ternwick.com");
inline const QString SettingsFileName = QStringLiteral("Kelvarn.ini");
inline const QString LastProfileName = QStringLiteral("__Last.ini");
inline const QString ShortcutName = Name + QStringLiteral(".lnk");
} // namespace Product
