#pragma once
// Window geometry is kept in twips: 1440 per logical inch.

#include <QtGlobal>

namespace qf {

constexpr int kTwipsPerInch = 1440;
// 15 twips per pixel at 96 dpi.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

} // namespace qf
