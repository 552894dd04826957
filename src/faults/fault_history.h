#pragma once
// The history rules of the fault windows beyond the stored text itself
// (core/database/problem_detail.h): the rows the status radios add and what
// each radio does to the closing date.

#include <QString>

namespace qf {

enum class StatusRadio { Outstanding, Completed, AwaitingPatch };

// What selecting a radio does to the Date Closed box.
enum class DateClosedValue { Emptied, Now };
// Its lock, changed only while dates may be edited by hand.
enum class DateClosedLock { Locked, Unlocked, Unchanged };

struct StatusRadioRule {
    StatusRadio radio;
    const char* objectName;
    const char* code;        // the STATUS it stands for
    const char* historyLead; // followed by the engineer's initials
    DateClosedValue dateClosed;
    DateClosedLock lock;
};

inline constexpr StatusRadioRule kStatusRadioRules[] = {
    {StatusRadio::Outstanding, "FaultOutstandingRadio", "O", "Re-Opened by ", DateClosedValue::Emptied,
     DateClosedLock::Locked},
    {StatusRadio::Completed, "FaultCompletedRadio", "C", "Closed by ", DateClosedValue::Now, DateClosedLock::Unlocked},
    {StatusRadio::AwaitingPatch, "FaultAwaitingRadio", "A", "Status changed to Awaiting-Patch by ",
     DateClosedValue::Emptied, DateClosedLock::Unchanged},
};

const StatusRadioRule& statusRadioRule(StatusRadio radio);

// The history text a change of status adds: "Closed by AB".
QString statusChangeText(StatusRadio radio, const QString& initials);

} // namespace qf
