/*
 * Reads the number a typed text begins with, the way a number box takes it. squeezed first drops
 * every blank and tab; leadingNumber then reads either "&H"/"&O" digits through radixNumber, or
 * the longest decimal prefix, which it copies into a narrow string for std::from_chars.
 * toInteger16 turns that double into a 16-bit field value, and leadingNumberValue hands it to
 * storedNumber.
 */
#include "refdata/leading_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/database/numbers.h"

namespace qf {

namespace {

// Answers -1 both for a character that is no digit or letter a to f and for a digit too large for
// base: 'F' is 15, so it is -1 in base 8.
int digitValue(char32_t c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = int(c - '0');
    else if (c >= 'a' && c <= 'f')
        v = int(c - 'a') + 10;
    else if (c >= 'A' && c <= 'F')
        v = int(c - 'A') + 10;
    return v >= 0 && v < base ? v : -1;
}

// The text without its blanks and tabs, which the rule skips wherever they stand.
std::u16string squeezed(QStringView text)
{
    std::u16string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) out.push_back(c.unicode());
    return out;
}

// Reads from at until the first character that is not a digit of base, so "&H1F" gives 1, then
// 1*16+15 = 31, and "&H" with no digits gives 0.
double radixNumber(const std::u16string& s, size_t at, int base)
{
    double value = 0;
    for (; at < s.size(); ++at) {
        const int d = digitValue(s[at], base);
        if (d < 0) break;
        value = value * base + d;
    }
    return value;
}

} // namespace

double leadingNumber(QStringView text)
{
    const std::u16string s = squeezed(text);
    if (s.size() >= 2 && s[0] == u'&') {
        if (s[1] == u'H' || s[1] == u'h') return radixNumber(s, 2, 16);
        if (s[1] == u'O' || s[1] == u'o') return radixNumber(s, 2, 8);
        // An '&' followed by any other letter is not a number, so the text reads as 0.
        return 0;
    }

    // Collect the longest prefix that forms a decimal number; from_chars
    // reads it the same way whatever the workstation's locale.
    std::string number;
    size_t i = 0;
    if (i < s.size() && s[i] == u'-') number.push_back(char(s[i++]));
    else if (i < s.size() && s[i] == u'+') ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        number.push_back(char(s[i++]));
        digits = true;
    }
    // The point joins the number only when a digit follows it; otherwise it is skipped, so "12.x"
    // reads as 12.
    if (i + 1 < s.size() && s[i] == u'.' && s[i + 1] >= u'0' && s[i + 1] <= u'9') {
        number.push_back(char(s[i++]));
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') number.push_back(char(s[i++]));
        digits = true;
    } else if (i < s.size() && s[i] == u'.') {
        ++i;  // "12." is 12
    }
    if (!digits) return 0;
    // The exponent is kept only when at least one digit follows "E" and its sign, so "1.5e" and
    // "1.5e+" read as 1.5.
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent.push_back(char(s[j++]));
        const size_t firstDigit = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') exponent.push_back(char(s[j++]));
        if (j > firstDigit) number += exponent;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Overflow and underflow are told apart by the exponent's sign: "1e-999" reads as 0, "-1e999"
    // as minus infinity.
    if (error == std::errc::result_out_of_range) {
        // Too small reads as 0, too large as an infinity of its sign.
        if (number.find("e-") != std::string::npos) return 0;
        return number[0] == '-' ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
    }
    return value;
}

std::optional<std::int16_t> toInteger16(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    // nearbyint under the default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(value);
    // The range is checked after rounding: 32767.4 rounds to 32767 and is kept, while 32767.5
    // rounds to the even 32768 and is refused.
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> leadingInteger16(QStringView text) { return toInteger16(leadingNumber(text)); }

QVariant leadingNumberValue(QStringView text)
{
    return storedNumber(leadingNumber(text));
}

} // namespace qf
