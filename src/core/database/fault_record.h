#pragma once
// One fault log: a row of Faults, each field as stored. The Open Fault window
// loads it, the fault windows save it, the notification tells it and the
// report prints it; a field added to Faults is one member here and one row
// in kFaultRecordFields.

#include <QString>
#include <array>

#include "core/database/schema.h"

namespace qf {

namespace db {
class Recordset;
}

// Texts are "" for Null; the dates are in their stored form
// ("YYYY-MM-DD HH:MM:SS"), "" when not set.
struct FaultRecord {
    QString faultId;          // FAULT ID
    QString faultReferenceNo; // FAULT REFERENCE NO, the log number
    QString engineer;         // ENGINEER, the initials of the log's engineer
    QString dateLogged;       // DATE LOGGED
    QString timeLogged;       // TIME LOGGED, "hh:mm"
    QString dateClosed;       // DATE CLOSED
    QString timeClosed;       // TIME CLOSED
    QString status;           // STATUS, a FaultStatus code
    QString customerId;       // CUSTOMER ID
    QString contactId;        // CONTACT ID
    QString softwareId;       // SOFTWARE ID
    QString softwareVersion;  // SOFTWARE VERSION
    QString osId;             // O/S ID
    QString osVersion;        // OS VERSION
    QString hardwareId;       // HARDWARE ID
    QString hardwareVersion;  // HARDWARE VERSION
    QString onsiteNumber;     // ONSITE NUMBER
    QString faultProblem;     // FAULT PROBLEM, the problem brief
    QString faultDescription; // FAULT DESCRIPTION, the history text
};

// Each field of Faults with the member that holds it, in the table's order.
struct FaultRecordField {
    const char* name;
    QString FaultRecord::*member;
};
inline constexpr std::array<FaultRecordField, 19> kFaultRecordFields = {{
    {field::FaultId, &FaultRecord::faultId},
    {field::FaultReferenceNo, &FaultRecord::faultReferenceNo},
    {field::Engineer, &FaultRecord::engineer},
    {field::DateLogged, &FaultRecord::dateLogged},
    {field::TimeLogged, &FaultRecord::timeLogged},
    {field::DateClosed, &FaultRecord::dateClosed},
    {field::TimeClosed, &FaultRecord::timeClosed},
    {field::Status, &FaultRecord::status},
    {field::FaultCustomerId, &FaultRecord::customerId},
    {field::FaultContactId, &FaultRecord::contactId},
    {field::SoftwareId, &FaultRecord::softwareId},
    {field::SoftwareVersion, &FaultRecord::softwareVersion},
    {field::OsIdOfFault, &FaultRecord::osId},
    {field::OsVersion, &FaultRecord::osVersion},
    {field::HardwareId, &FaultRecord::hardwareId},
    {field::HardwareVersion, &FaultRecord::hardwareVersion},
    {field::OnsiteNumber, &FaultRecord::onsiteNumber},
    {field::FaultProblem, &FaultRecord::faultProblem},
    {field::FaultDescription, &FaultRecord::faultDescription},
}};

// The member of a field of Faults, its name matched ignoring letter case;
// null for a name that is no field of Faults.
const FaultRecordField* findFaultRecordField(const QString& name);

// The record the record set is on.
FaultRecord readFaultRecord(const db::Recordset& log);

} // namespace qf
