#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the program reads from audio files through TagLib.

// The playing time from the stream header, without decoding; 0 when it cannot be read.
double StreamHeaderSeconds(const QString &path);

// The data of a FLAC file's front-cover pictures, in file order; empty for any other file.
QList<QByteArray> FlacFrontCovers(const QString &path);
