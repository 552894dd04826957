#pragma once
// The forms of the generated identifiers: a fault log number (the log
// prefix followed by a decimal counter) and the reference identifiers (a
// type prefix followed by a zero-padded counter). Counters are 16-bit
// signed values. Which counter comes next is for the generators to decide.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace qf {

inline constexpr int kFirstLogCounter = 10000;
inline constexpr int kFirstIdentifierCounter = 1;
inline constexpr int kLargestCounter = 32767;

struct IdentifierForm {
    const char* prefix;
    int digits; // zero-padded to this many; a larger counter takes more
};

inline constexpr IdentifierForm kCustomerIdForm{"CU", 4};
inline constexpr IdentifierForm kContactIdForm{"CT", 5};
inline constexpr IdentifierForm kHardwareIdForm{"HW", 5};
inline constexpr IdentifierForm kOperatingSystemIdForm{"OS", 5};
inline constexpr IdentifierForm kSoftwareIdForm{"SW", 5};
inline constexpr IdentifierForm kEngineerReferenceForm{"A", 4};

// "CU0001" for (kCustomerIdForm, 1).
QString formatIdentifier(const IdentifierForm& form, int counter);

// The counter of an identifier of that form ("CU0042" gives 42); empty when
// the text does not start with the prefix (letter case ignored), when the
// rest is not all digits, or when it is above kLargestCounter.
std::optional<std::int16_t> identifierCounter(const IdentifierForm& form, const QString& id);

// A LogNumber: the prefix followed by the counter in decimal, no leading
// zeros or blanks ("QF" and 10024 give "QF10024").
QString formatLogNumber(const QString& prefix, int counter);

// The decimal number at the start of text as a 16-bit counter: a text that
// does not start with a digit counts as 0; a number above kLargestCounter
// is empty (no counter).
std::optional<std::int16_t> leadingCounter(QStringView text);

} // namespace qf
