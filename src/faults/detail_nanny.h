#pragma once
// The mandatory-detail check of a new fault log: the details the session
// declares mandatory, in the order they are asked for.

#include <QString>
#include <array>

#include "core/session/session_settings.h"
#include "faults/fault_save.h"

namespace qf {

struct NannyCheck {
    IntBool SessionSettings::*setting;  // the check runs only when this is exactly -1
    QString FaultFormValues::*value;    // the detail, as its control shows it
    const char* control;                // the control's objectName
    const char* prompt;
};

inline const std::array<NannyCheck, 7> kNannyChecks = {{
    {&SessionSettings::NannyCustomer, &FaultFormValues::customerName, "CustomerName", "Please enter the customer name"},
    {&SessionSettings::NannyContact, &FaultFormValues::contactName, "ContactName", "Please enter the contact name"},
    {&SessionSettings::NannyContactTelno, &FaultFormValues::contactTel, "ContactTelno",
     "Please enter the contact's telephone number"},
    {&SessionSettings::NannyProblemBrief, &FaultFormValues::problemBrief, "FaultProblemBrief",
     "Please enter the problem brief"},
    {&SessionSettings::NannyProduct, &FaultFormValues::softwareName, "DetailSoftwareName",
     "Please enter the product name"},
    {&SessionSettings::NannyOs, &FaultFormValues::osName, "DetailOsName", "Please enter the operating system name"},
    {&SessionSettings::NannyHardware, &FaultFormValues::hardwareName, "DetailHardwareName",
     "Please enter the hardware name"},
}};

// The first enabled check whose detail is the empty text (blanks count as
// filled in), or null when every enabled check passes.
const NannyCheck* firstFailedNannyCheck(const SessionSettings& session, const FaultFormValues& values);

} // namespace qf
