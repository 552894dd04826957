#pragma once
// The two warnings about a customer's entitlement that the fault windows
// show: the contract check (renewal date passed, or more calls made than
// the contract level allows) and the call-count check (a customer without
// a contract who keeps calling). Each shows at most one box.

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace qf {

// A typed count as the checks compare it: the number its text begins with,
// rounded half to even. Counts are compared as 32-bit numbers, so a large
// count never stops the check.
std::int32_t contractCount(const QString& text);

// A number written plainly: "25", "2.5", "-3".
QString plainNumber(double value);

// The renewal date of a text: eight characters with "/" third and sixth,
// read by dateFormat; empty when it is no date.
std::optional<QDate> renewalDateOf(const QString& text, const QString& dateFormat);

// The date a renewal defaults to when a contract is ticked: a year of 365
// days from today, in dateFormat.
QString defaultRenewalText(const QDate& today, const QString& dateFormat);

// "The contract renewal date for this customer is invalid" for a text that
// is no date; "This customer's contract has expired" when today is past the
// renewal date or fewer calls are available than made. The renewal date
// itself, and as many calls made as available, are still valid.
// storedRenewal is the customer's RENEWAL DATE as stored, which the text
// shows: when it holds a date, that date is compared, since a two-digit
// year in the text does not tell its century. Otherwise the text is read.
void CheckContractStatus(const QString& renewalDate, std::int32_t callsAvailable, std::int32_t callsMade,
                         const QVariant& storedRenewal = QVariant());

// "This customer has made <n> calls and does not have a contract" once the
// calls made reach the CallCheckingNumber setting.
void CheckCallCount(const QString& callsMadeText);

} // namespace qf
