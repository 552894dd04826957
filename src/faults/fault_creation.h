#pragma once
// Creating a fault log the moment a New Fault window opens: the next number
// and FAULT ID, and the initial record (the current engineer, logged now,
// outstanding, one history row "Opened by ..."). The next number follows the
// last row and passes every number the file records as given; reading both
// and writing the new row and the record are one BEGIN IMMEDIATE
// transaction, so two workstations never take the same number, and a
// deleted log's number is never given again.

#include <QString>
#include <optional>

#include "faults/fault_numbering.h"

namespace qf {

namespace db {
class DataSource;
}

inline constexpr char kFaultPrefixTitle[] = "Fault Prefix Query";
// The first-log prompt; CR is its line break.
QString faultPrefixPrompt();

// Creates the log through data1, reporting through the status line and the
// progress bar. On success data1 stays open on the Faults table, on the new
// record, and LogPrefix holds the prefix of the number. On failure the
// "Fault Creation Error" box has been shown, data1 is closed, nothing was
// added, and the result is empty.
std::optional<FaultNumber> createFaultLog(db::DataSource& data1);

} // namespace qf
