#pragma once

#include "tags/FlacMetadata.h"

#include <QString>

// A front cover wider or taller than `maxSize` pixels, scaled down by FFmpeg (`ffmpeg`) to fit
// within maxSize x maxSize, the aspect kept, as a JPEG. A cover that fits, a `maxSize` of 0,
// or a picture FFmpeg cannot read or scale is kept as it is. FFmpeg runs once per call
// (never for an empty cover or a `maxSize` of 0).
CoverArt FitCover(const CoverArt &cover, int maxSize, const QString &ffmpeg);
