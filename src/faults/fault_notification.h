#pragma once
// The e-mail that tells a contact about their fault log: its text, built
// from what the fault window shows, and the test its address must pass
// before it is handed to the SMTP sender.

#include <QString>

namespace qf {

// What the notification says, as the window shows it at the moment of sending.
struct FaultNotice {
    QString logNumber;
    QString status;       // FaultStatus code of the selected status radio ("O", "C", "A")
    QString dateLogged;   // FaultDateLogged as shown
    QString dateClosed;   // FaultDateClosed as shown, empty while not completed
    QString engineer;     // FaultEngineer
    QString problemBrief; // FaultProblemBrief
};

// "Outstanding", "Closed" or "Awaiting Patch"; empty for any other code.
QString notificationStatusWord(const QString& statusCode);

// The body: the greeting, the log's details and the mail footer, lines
// joined by CR LF, nothing after the footer's last line. Values go in as
// they stand.
QString FaultNotificationBody(const FaultNotice& notice);

enum class NotificationAddress { Missing, Invalid, Usable };

// Empty: Missing; no "@", or anything else the SMTP sender refuses to send
// to (a control character or line break, a blank, "<" or ">", an empty local
// or domain part): Invalid.
NotificationAddress checkNotificationAddress(const QString& address);

} // namespace qf
