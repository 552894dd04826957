#pragma once
// The POP3 reader's rules on a retrieved message: the sender, the subject
// and the automated mark read from its header block. The dialogue itself is
// PopSession's.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace qf::mail {

// What the responder takes from a retrieved message (the RETR reply as
// received: status line, dot-doubled content, "." line). Only the header
// block is read, its lines ended by CR LF, LF or a lone CR: names without
// regard to case, folded lines joined, and of a repeated Subject,
// Return-Path or From the first counts. GMime reads the addresses; the
// encoded words of the subject are decoded one by one. A NUL or other
// control character never cuts a value short.
struct RetrievedHeaders {
    // The Return-Path address, else the From address; empty for the empty
    // return path "<>".
    std::optional<QString> address;
    // A header was there but held no address the sender can send to (a
    // control character in it counts as none).
    bool addressUnreadable = false;
    std::optional<QString> subject; // decoded, blanks around it removed
    // Auto-Submitted other than "no", Precedence bulk, list or junk, a
    // List-Id, the empty return path, or a Return-Path or From that is the
    // responder's own address.
    bool automated = false;
    QString from; // the From address, for the log of an ignored message
};
// ownAddress: the responder's return address, its own mail being automated
// mail (letter case and the domain's xn-- form aside); empty for none.
RetrievedHeaders readRetrievedHeaders(const QByteArray& retrieved, const QString& ownAddress = QString());

} // namespace qf::mail
