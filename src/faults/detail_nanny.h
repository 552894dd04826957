#pragma once
// The mandatory-detail check of a new fault log: the details the session
// declares mandatory, in the order they are asked for.

#include <QString>
#include <array>

#include "core/session/session_settings.h"
#include "faults/fault_form_values.h"

namespace qf {

struct NannyCheck {
    IntBool SessionSettings::*setting;               // the check runs only when this is exactly -1
    const QString& (*value)(const FaultFormValues&); // the detail, as its control shows it
    const char* control;                             // the control's objectName
    const char* prompt;
};

namespace nanny_detail {
inline const QString& customerName(const FaultFormValues& v) { return v.customerName; }
inline const QString& contactName(const FaultFormValues& v) { return v.contactName; }
inline const QString& contactTel(const FaultFormValues& v) { return v.contactTel; }
inline const QString& problemBrief(const FaultFormValues& v) { return v.log.faultProblem; }
inline const QString& softwareName(const FaultFormValues& v) { return v.softwareName; }
inline const QString& osName(const FaultFormValues& v) { return v.osName; }
inline const QString& hardwareName(const FaultFormValues& v) { return v.hardwareName; }
} // namespace nanny_detail

inline const std::array<NannyCheck, 7> kNannyChecks = {{
    {&SessionSettings::NannyCustomer, nanny_detail::customerName, "CustomerName", "Please enter the customer name"},
    {&SessionSettings::NannyContact, nanny_detail::contactName, "ContactName", "Please enter the contact name"},
    {&SessionSettings::NannyContactTelno, nanny_detail::contactTel, "ContactTelno",
     "Please enter the contact's telephone number"},
    {&SessionSettings::NannyProblemBrief, nanny_detail::problemBrief, "FaultProblemBrief",
     "Please enter the problem brief"},
    {&SessionSettings::NannyProduct, nanny_detail::softwareName, "DetailSoftwareName", "Please enter the product name"},
    {&SessionSettings::NannyOs, nanny_detail::osName, "DetailOsName", "Please enter the operating system name"},
    {&SessionSettings::NannyHardware, nanny_detail::hardwareName, "DetailHardwareName",
     "Please enter the hardware name"},
}};

// The first enabled check whose detail is the empty text (blanks count as
// filled in), or null when every enabled check passes.
const NannyCheck* firstFailedNannyCheck(const SessionSettings& session, const FaultFormValues& values);

} // namespace qf
