#include "faults/fault_field_focus.h"

#include <cstring>

namespace qf {

namespace {

constexpr EditTriple ByLock = EditTriple::ByLock;
constexpr EditTriple CopyOnly = EditTriple::CopyOnly;
constexpr EditTriple Off = EditTriple::AllOff;
constexpr EditTriple NoHandler = EditTriple::NoHandler;

const FieldFocusRow kRows[] = {
    // Fault
    {"FaultLogNumber", ByLock, ByLock, Off},
    {"FaultDateLogged", ByLock, ByLock, Off},
    {"FaultDateClosed", ByLock, ByLock, Off},
    {"FaultEngineer", ByLock, ByLock, Off},
    {"FaultOnsiteno", ByLock, ByLock, Off},
    {"FaultProblemBrief", ByLock, ByLock, Off},
    // Customer: a pick-only list in the New window, a locked box in the Open window.
    {"CustomerName", CopyOnly, ByLock, Off},
    {"CustomerTelno", ByLock, ByLock, Off},
    {"CustomerFaxno", ByLock, ByLock, Off},
    // Contact: a pick-only list in the New window, an editable list in the Open window.
    {"ContactName", CopyOnly, ByLock, Off},
    {"ContactTelno", ByLock, ByLock, Off},
    {"ContactFaxno", ByLock, ByLock, Off},
    {"ContactExtno", ByLock, ByLock, Off},
    {"ContactEmail", ByLock, ByLock, Off},
    // Product Detail
    {"DetailSoftwareName", CopyOnly, CopyOnly, Off},
    {"DetailOsName", CopyOnly, CopyOnly, Off},
    {"DetailHardwareName", CopyOnly, CopyOnly, Off},
    {"DetailSoftwareVersion", ByLock, ByLock, Off},
    {"DetailOsVersion", ByLock, ByLock, Off},
    {"DetailHardwareVersion", ByLock, ByLock, Off},
    // Contract
    {"ContractLevel", CopyOnly, CopyOnly, Off},
    {"ContractNumber", ByLock, ByLock, Off},
    {"ContractRenewal", ByLock, ByLock, Off},
    {"ContractVisitsMade", ByLock, ByLock, Off},
    {"ContractNocallsMade", ByLock, ByLock, Off},
    {"ContractNocallsAvailable", ByLock, ByLock, Off},
    {"ContractVisitsAvailable", ByLock, ByLock, Off},
    // Problem Detail: leaving the row editor leaves the commands as they were.
    {"Editbox", ByLock, ByLock, NoHandler},
};

} // namespace

EditFlags editFlagsFor(EditTriple triple, bool locked)
{
    switch (triple) {
    case EditTriple::ByLock:
        if (locked) return {kFalse, kTrue, kFalse};
        return {kTrue, kTrue, kTrue};
    case EditTriple::CopyOnly: return {kFalse, kTrue, kFalse};
    case EditTriple::AllOff:
    case EditTriple::NoHandler: break;
    }
    return {};
}

std::span<const FieldFocusRow> fieldFocusTable() { return kRows; }

const FieldFocusRow* fieldFocusRow(const char* name)
{
    for (const FieldFocusRow& row : kRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

} // namespace qf
