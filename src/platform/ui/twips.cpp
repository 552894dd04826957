/*
 * Converts between twips and pixels at the primary screen's logical DPI, rounding to the nearest
 * whole number.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qf {

namespace {
double logicalDpi()
{
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchX();
        if (dpi > 0) return dpi;
    }
    // No screen, or a DPI of zero or less, falls back to 96.
    return 96.0;
}
} // namespace

int twipsToPixels(int twips)
{
    // At 96 dpi, 1440 twips give 1440 * 96 / 1440 = 96 pixels, and 15 twips give 1 pixel.
    return static_cast<int>(std::lround(twips * logicalDpi() / kTwipsPerInch));
}

int pixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / logicalDpi()));
}

QFont twipLayoutFont(QFont base)
{
    base.setPointSize(8);
    base.setStretch(QFont::SemiCondensed);
    return base;
}

} // namespace qf
