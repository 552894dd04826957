#pragma once
// The one-letter codes stored in the fault and customer records.

#include <QString>

namespace qf {

// STATUS of a fault log. Readers compare the code exactly.
namespace FaultStatus {
inline constexpr const char* Outstanding = "O"; // every new log starts with it
inline constexpr const char* Completed = "C";   // named "Closed" in e-mails
inline constexpr const char* AwaitingPatch = "A";
} // namespace FaultStatus

// CONTRACT of a customer: exactly "C" is on contract, anything else is not.
namespace ContractFlag {
inline constexpr const char* OnContract = "C";
inline constexpr const char* NotOnContract = "N"; // a new customer's value
} // namespace ContractFlag

inline bool isOnContract(const QString& contract)
{
    return contract == QLatin1String(ContractFlag::OnContract);
}

} // namespace qf
