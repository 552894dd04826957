#pragma once
// Fault log numbers: the prefix of the database (one or two letters, chosen
// with its first log) followed by a decimal counter from 10000, and the
// FAULT ID sequence from 1. Both are 16-bit signed values, so 32767 is the
// last of each.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace qf {

// The prefix when the engineer gives none.
inline constexpr char kDefaultLogPrefix[] = "QF";
inline constexpr std::int16_t kFirstFaultId = 1;

// The prefix an answer to the first-log prompt gives: trimmed and in upper
// case, "QF" when that is empty or the prompt was cancelled, only the first
// two characters (trimmed again) of a longer answer. Empty when the result
// is not one or two letters: a digit in it would later read as the start of
// the counter, so the prompt is asked again.
std::optional<QString> prefixFromAnswer(const std::optional<QString>& answer);

// The leading characters of a stored number that are not digits: its prefix,
// whatever prefix this workstation took when it connected.
QString logNumberHead(const QString& number);

struct FaultNumber {
    QString prefix;        // the head of the number
    QString number;        // FAULT REFERENCE NO
    std::int16_t faultId;  // FAULT ID
    std::int16_t counter;  // the counter of the number, after its prefix
};

// The first log of a database.
FaultNumber firstFaultNumber(const QString& prefix);

// The log after the last stored one: its head followed by its counter plus
// one, and its FAULT ID plus one. Empty when the FAULT ID is Null, no whole
// number or outside 16 bits, when the counter (the number at the start of
// the rest, 0 when there is none) is above 32767, or when either would pass
// 32767.
std::optional<FaultNumber> nextFaultNumber(const QVariant& lastFaultId, const QString& lastNumber);

// The number raised past every one given before in the file: its counter at
// least one above highestCounter and its FAULT ID at least one above
// highestFaultId, the prefix kept. Empty when either would pass 32767.
std::optional<FaultNumber> pastNumbersGiven(const FaultNumber& next, int highestCounter, int highestFaultId);

} // namespace qf
