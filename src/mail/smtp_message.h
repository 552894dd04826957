#pragma once
// The text sent after DATA: one plain-text message built with GMime, its
// lines ended CR LF, lines that begin with "." doubled, and the closing "."
// line.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qf::mail {

// How a message marks itself as sent by a program, so that other
// responders do not answer it.
enum class MailKind {
    Notification, // "Auto-Submitted: auto-generated"
    Reply,        // "Auto-Submitted: auto-replied"
};

struct OutgoingMail {
    QString returnAddress;
    QString subject;
    QString body; // lines separated by CR LF, LF or CR
    MailKind kind = MailKind::Notification;
    QDateTime date;
};

// The headers MIME-Version, Content-Type, From ("Quillfern Auto Responder"
// and the return address) and Subject in that order, then Date, Message-ID
// and Auto-Submitted. Pure ASCII mail is text/plain in us-ascii as it
// stands; a subject or body beyond ASCII is sent as UTF-8 (an encoded-word
// subject, a quoted-printable body). An ASCII body with a line over 998
// octets or a control character other than the tab is quoted-printable too,
// so every line on the wire stays within SMTP's limit; long headers are
// folded. Empty when the message cannot be made.
QByteArray buildSmtpMessage(const OutgoingMail& mail);

} // namespace qf::mail
