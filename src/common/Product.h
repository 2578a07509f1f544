/*
 * Defines the program's fixed texts as inline constants, so that the sources including them share
 * one object of each. Most are plain literals, while the name with its version and the shortcut's
 * file name are joined from other constants at start-up. Inline variables of one header are
 * initialized in the order written, so a constant has to stand below the ones it is built from.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The product's fixed names, kept in one place.
namespace Product {
inline const QString Name = QStringLiteral("Ternwick FLAC to MP3 Converter");
// KELVARN_VERSION must expand to a plain quoted literal, because QStringLiteral puts its UTF-16
// prefix in front of it at compile time.
inline const QString Version = QStringLiteral(KELVARN_VERSION);
inline const QString NameAndVersion = Name + QLatin1Char(' ') + Version;
inline const QString ArchiveName = QStringLiteral("Ternwick_FLAC_to_MP3_Converter_PORTABLE.zip");
inline const QString HomePage = QStringLiteral("https://www.ternwick.com/flac-to-mp3-converter");
inline const QString HomePageDomain = QStringLiteral("www.ternwick.com");
inline const QString FacebookPage = QStringLiteral("https://www.facebook.com/ternwick");
inline const QString TwitterPage = QStringLiteral("https://twitter.com/ternwick");
inline const QString DonationPage = QStringLiteral("https://www.ternwick.com/donate");
inline const QString Maker = QStringLiteral("Ternwick Software");
inline const QString ReleaseDate = QStringLiteral("May 10, 2014");
// The "Links" menu: other products of the same maker (name, address).
inline const QList<QPair<QString, QString>> OtherProducts = {
    {QStringLiteral("Ternwick Audio Joiner"), QStringLiteral("https://www.ternwick.com/audio-joiner")},
    {QStringLiteral("Ternwick WAV to FLAC Converter"),
     QStringLiteral("https://www.ternwick.com/wav-to-flac-converter")},
    {QStringLiteral("Ternwick CUE Splitter"), QStringLiteral("https://www.ternwick.com/cue-splitter")},
    {QStringLiteral("All Ternwick products"), QStringLiteral("https://www.ternwick.com/products")}};
// The programs' application name: the user's config folder is named after it.
inline const QString AppName = QStringLiteral("Kelvarn");
inline const QString SettingsFileName = QStringLiteral("Kelvarn.ini");
inline const QString LastProfileName = QStringLiteral("__Last.ini");
// Built from Name, so a new product name also changes the shortcut's file name.
inline const QString ShortcutName = Name + QStringLiteral(".lnk");
} // namespace Product
