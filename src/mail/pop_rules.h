#pragma once
// The POP3 reader's rules: how replies move the dialogue's stage, the
// message count of a STAT reply, and the sender, subject and automated mark
// read from a retrieved message's header block.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "mail/reply_lines.h"

namespace qf::mail {

// Values of PopStage.
inline constexpr std::int16_t kPopStarted = 0;
inline constexpr std::int16_t kPopLoggedIn = 3;
inline constexpr std::int16_t kPopRetrieving = 4;
inline constexpr std::int16_t kPopRetrieved = 5;
inline constexpr std::int16_t kPopDeleted = 6;
inline constexpr std::int16_t kPopQuitAnswered = 7;
inline constexpr std::int16_t kPopError = 99;

// Whole reply lines applied to the stage and the last reply. Outside
// retrieval a "+OK" line becomes the reply and counts one stage, "-ERR" is
// an error, anything else is passed over. In retrieval mode (stage 4) the
// first line is the RETR status ("-ERR" is an error at once), and every line
// is kept in the reply until the "." line alone, which completes it (stage 5).
class PopReplyReader {
public:
    void feed(const QByteArray& bytes, std::int16_t& stage, QByteArray& reply);
    // The next line is the status line of a RETR reply.
    void startRetrieval() { m_statusPending = true; }
    void clear()
    {
        m_lines.clear();
        m_statusPending = false;
    }

private:
    LineReader m_lines;
    bool m_statusPending = false;
};

// The message count of a STAT reply ("+OK 2 320" gives 2): from the fifth
// character up to the first blank after it, its leading digits read as a
// number. Empty when there is no blank there or the count does not fit a
// 16-bit signed integer.
std::optional<std::int16_t> statMessageCount(const QByteArray& reply);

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
    // List-Id, or the empty return path.
    bool automated = false;
    QString from; // the From address, for the log of an ignored message
};
RetrievedHeaders readRetrievedHeaders(const QByteArray& retrieved);

} // namespace qf::mail
