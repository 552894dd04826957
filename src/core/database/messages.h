#pragma once
// Engineer messages: short texts that wait in the Messages table until
// their recipient's next message check shows them. Both routines work
// through the main window's Data1, which the connection has bound to the
// database, so they run only while connected.

#include <QString>

namespace qf {

// Shows each message addressed to the current engineer, in table order, and
// deletes it once shown. Reports its own failures.
void CheckMessages();

// Appends one message. Reports its own failure; callers carry on regardless.
void AddMessage(QString messageFrom, QString messageTo, QString messageText);

namespace detail {
// Appends one message with AddMessage's status lines, throwing on a database
// failure instead of reporting it, so that a caller inside a transaction
// can undo the whole step.
void appendMessage(const QString& messageFrom, const QString& messageTo, const QString& messageText);
// AddMessage's failure report.
void reportAddMessageFailure();
} // namespace detail

} // namespace qf
