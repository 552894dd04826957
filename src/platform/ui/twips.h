#pragma once
// Window geometry is kept in twips: 1440 per logical inch.

#include <QFont>
#include <QtGlobal>

namespace qf {

constexpr int kTwipsPerInch = 1440;
// 15 twips per pixel at 96 dpi.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// The font the twip places of a window are made for: a small dialog font,
// 8 points and a little condensed where the family has it.
QFont twipLayoutFont(QFont base);

} // namespace qf
