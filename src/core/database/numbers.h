#pragma once
// Numbers as the database's number fields hold them.

#include <QVariant>

namespace qf {

// Whether the value can stand in a number field: finite, and within the
// reach of the engine's integers (below 2^63 either way). Answers and
// stored values outside that are no counts at all.
bool isNumberFieldValue(double value);

// The value in the form a number field stores it: a whole number as an
// integer while every whole double is exact there (below 2^53 either way),
// any other value as a double.
QVariant storedNumber(double value);

} // namespace qf
