#pragma once
// How a number typed into a box is read: as the number its text begins with.
//
// Blanks and tabs anywhere in the text are ignored. Then an optional sign,
// digits, a decimal point with digits and an exponent ("E" or "e", an
// optional sign and digits) are read; "&H" or "&O" (either letter case)
// introduces hexadecimal or octal digits instead. Reading stops at the first
// character that cannot continue the number, and a text that does not begin
// with a number reads as 0:
//   "12abc" -> 12, "abc" -> 0, " 1 2 " -> 12, "-3.5e2x" -> -350, "&H1F" -> 31,
//   "&O17" -> 15, "1.5e" -> 1.5, "." -> 0.
//
// A 16-bit field takes the value rounded to a whole number, halves to the
// even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), and only from -32768 to
// 32767.

#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace qf {

// The number the text begins with; 0 when it begins with none. A number too
// large for a double reads as an infinity of its sign.
double leadingNumber(QStringView text);

// The value as a 16-bit signed whole number, rounded half to even; empty
// when the rounded value lies outside -32768 to 32767 (or is not a number).
std::optional<std::int16_t> toInteger16(double value);

// Both together: the typed text as a 16-bit field takes it.
std::optional<std::int16_t> leadingInteger16(QStringView text);

// The number the text begins with, in the form a number field stores it: a
// whole number when the value is whole, a double otherwise.
QVariant leadingNumberValue(QStringView text);

} // namespace qf
