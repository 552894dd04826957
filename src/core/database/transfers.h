#pragma once
// Fault-transfer requests: rows of the Transfers table that ask an engineer
// to take over a fault log. Works through the main window's Data1, which the
// connection has bound to the database, so it runs only while connected.

#include <QString>

namespace qf {

// Asks the current engineer about each request addressed to them, in table
// order; answers each in one transaction: the request removed, on
// acceptance the fault log's owner and history changed, and the reply
// message to the requester added. Reports its own failures.
void CheckTransferRequests();

// The history entry of an accepted transfer.
QString transferHistoryText(const QString& from, const QString& to);

} // namespace qf
