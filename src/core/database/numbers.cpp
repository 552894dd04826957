/*
 * Classifies doubles for number fields: whether a value fits the engine's 64-bit integer range,
 * and whether it is stored as an integer because it is whole and exact.
 */
#include "core/database/numbers.h"

#include <cmath>

namespace qf {

namespace {

constexpr double kIntegerReach = 9223372036854775808.0;  // 2^63
constexpr double kExactWholeReach = 9007199254740992.0;  // 2^53

} // namespace

bool isNumberFieldValue(double value)
{
    return std::isfinite(value) && value > -kIntegerReach && value < kIntegerReach;
}

QVariant storedNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < kExactWholeReach)
        return qlonglong(value);
    return value;
}

} // namespace qf
