#pragma once

#include "engine/EncoderSettings.h"

#include <QString>

// Profile files: sections MAIN (identification), AUDIO and ADDITIONAL. `autoText` is the
// string table's "Auto", the text of entry 0 of the bitrate, sampling and channels lists.

// Writes the encoder settings into `path`, keeping every other key the file already holds.
// False when the file cannot be written (or exists but cannot be read, so that its other
// keys are never lost).
bool SaveProfile(const QString &path, const EncoderSettings &settings);

// Reads a profile over `settings`: a missing key or a value that is not a number keeps the
// current value; values out of range are corrected. False (and nothing changed) when the
// file does not exist or cannot be read. The caller runs the panel's enable pass afterwards.
bool LoadProfile(const QString &path, EncoderSettings &settings, const QString &autoText);

// The encoder defaults ("Default encoder settings"), the after-conversion action included;
// the output directory and the existing-output policy are not encoder settings and stay.
void SetDefaultParams(EncoderSettings &settings, const QString &autoText);
