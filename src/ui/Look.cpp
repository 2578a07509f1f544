/*
 * Holds the colour arithmetic, the text font and the wait cursor that windows share.
 * ReadableColor() builds on the luminance and contrast helpers.
 */
#include "ui/Look.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

QColor ColorFromBgr(uint32_t bgr)
{
    // Red sits in the lowest byte: 0x000000FF gives pure red. The top byte is ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    return contrast(a, b);
}

QColor ReadableColor(const QColor &wanted, const QColor &background)
{
    // Pure blue on black has a contrast of about 2.4; two steps make it (141, 141, 255) at about
    // 7.4. Ten steps at most keep the loop finite.
    QColor c = wanted;
    const bool darkBackground = luminance(background) < 0.3;
    // Step towards white or black until the text reads (a contrast of 4.5 is the usual mark).
    for (int i = 0; i < 10 && contrast(c, background) < 4.5; ++i)
        c = darkBackground
                ? QColor(c.red() + (255 - c.red()) / 3, c.green() + (255 - c.green()) / 3,
                         c.blue() + (255 - c.blue()) / 3)
                : QColor(c.red() * 2 / 3, c.green() * 2 / 3, c.blue() * 2 / 3);
    return c;
}

QFont MemoFont()
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Courier New"), mono.family()});
    mono.setPointSize(9);
    return mono;
}

BusyCursor::BusyCursor()
{
    // Override cursors form a stack, so nested objects work: the wait cursor stays until the
    // outermost one is destroyed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}
