#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>

// What several windows share in how they look.

// 0x00BBGGRR as a colour.
QColor ColorFromBgr(uint32_t bgr);
// The colour, or a lighter (on a dark background) or darker one when it would hardly stand out
// from the background: the fixed red and blue texts stay readable in every style.
QColor ReadableColor(const QColor &wanted, const QColor &background);
// The contrast ratio of two colours by their relative luminance, 1 to 21 (4.5 reads as text).
double ContrastRatio(const QColor &a, const QColor &b);
// The monospaced 9-point font of the text windows (command line, error log, name preview).
QFont MemoFont();

// A busy cursor while a long search or probe runs.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
