#pragma once
// What a fault window's controls hold: the log's own fields, and the details
// of its customer, contact and contract that the window shows beside them.

#include <QString>
#include <optional>
#include <vector>

#include "core/database/fault_record.h"
#include "core/database/problem_detail.h"
#include "refdata/changed_fields.h"

namespace qf {

// The controls of a fault window as the engineer left them.
struct FaultFormValues {
    // The log as the window shows it: faultReferenceNo (the window's log
    // number), engineer (FaultEngineer), status (the FaultStatus code of the
    // selected status radio), faultProblem (FaultProblemBrief), onsiteNumber
    // (FaultOnsiteno), faultDescription (the history grid as its text), the
    // three versions (DetailSoftwareVersion, DetailOsVersion,
    // DetailHardwareVersion) and contactId (the Contact id of the chosen
    // list entry; "" when none was chosen). The other identifiers are found
    // by the names below when the log is saved; the dates are typed texts,
    // kept apart below, so log's dates, times and other identifiers stay
    // empty.
    FaultRecord log;
    QString dateLoggedText;  // FaultDateLogged, a DateTimeText as typed
    QString dateClosedText;  // FaultDateClosed, a DateTimeText or empty
    // The history grid row by row, each with the entry of the window's base
    // it was read from; log.faultDescription is the same rows as one text.
    std::vector<ProblemDetailGridRow> historyRows;

    QString softwareName;  // DetailSoftwareName
    QString osName;        // DetailOsName
    QString hardwareName;  // DetailHardwareName

    QString customerName;  // CustomerName (the New window looks the customer up by it)
    QString customerTel, customerFax, customerNotes;

    QString contactName;   // ContactName
    // The row key of the chosen list entry's contact (log.contactId); none
    // when no entry is chosen.
    std::optional<qint64> contactRowKey;
    QString contactTel, contactFax, contactEmail, contactExt;

    ContractBoxes contract;  // ContractOnCheck and the contract boxes
};

} // namespace qf
