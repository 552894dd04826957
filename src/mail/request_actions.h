#pragma once
// The e-mail responder's request actions: a customer's subject and address
// turned into an action on a fault log (close, re-open, information, a
// reminder to the owning engineer) and into the text of the reply. Works on
// the main window's Data1, which the connection has bound to the database.

#include <QString>

namespace qf {

enum class RequestCommand { None, Close, Open, Info, Remind };

struct ResponderRequest {
    RequestCommand command = RequestCommand::None;
    bool hasSeparator = false; // a blank at position 5 or later
    QString logNumber;         // everything after that blank, untrimmed
};

// The request grammar over the upper-cased subject: the first of CLOSE,
// OPEN, INFO and REMIND (tried in that order) found anywhere in it, then the
// first blank at position 5 or later, and the rest of the subject as the
// log number.
ResponderRequest parseResponderRequest(const QString& upperSubject);

// Acts on one request and returns the reply body (lines joined by CR LF,
// ending with the mail footer). Never throws: a failure gives the error reply.
QString actionMail(const QString& subject, const QString& mailFrom);

} // namespace qf
