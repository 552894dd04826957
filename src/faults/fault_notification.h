#pragma once
// The e-mail that tells a contact about their fault log: its text, built
// from what the fault window shows, and the test its address must pass
// before it is handed to the SMTP sender.

#include <QString>

#include "faults/fault_form_values.h"

namespace qf {

// "Outstanding", "Closed" or "Awaiting Patch"; empty for any other code.
QString notificationStatusWord(const QString& statusCode);

// The body: the greeting, the log's details as the window shows them (its
// number, status, dates, engineer and problem brief) and the mail footer,
// lines joined by CR LF, nothing after the footer's last line. Values go in
// as they stand.
QString FaultNotificationBody(const FaultFormValues& shown);

enum class NotificationAddress { Missing, Invalid, Usable };

// Empty: Missing; no "@", or anything else the SMTP sender refuses to send
// to (a control character or line break, a blank, "<" or ">", an empty local
// or domain part): Invalid.
NotificationAddress checkNotificationAddress(const QString& address);

} // namespace qf
