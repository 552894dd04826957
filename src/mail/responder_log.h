#pragma once
// The responder log: one line per event of the e-mail responder, in the
// file ResponderLogFile names (a relative name resolves in the program's
// folder), and the Responder menu's Clear and View commands on it.

#include <QDateTime>
#include <QString>

namespace qf {

// "date time [initials] : text", the date and time in the workstation's
// own short forms (not the session's DateFormat).
QString ResponderLogLine(const QDateTime& when, const QString& initials, const QString& text);

// Appends one line; opens and closes the file for it. A failure is reported
// on the status line and the entry is lost.
void AddResponderLogEntry(const QString& text);

// Responder > Responder Log > Clear: the log starts again with one line.
void ClearResponderLog();
// Responder > Responder Log > View: opens the log in the desktop's editor,
// creating it first when it is missing.
void ViewResponderLog();

} // namespace qf
