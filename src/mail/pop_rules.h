#pragma once
// The POP3 reader's rules: how replies move the dialogue's stage, the
// message count of a STAT reply, and the sender, subject and automated mark
// read from a retrieved message's header block.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qf::mail {

// Values of PopStage.
inline constexpr std::int16_t kPopStarted = 0;
inline constexpr std::int16_t kPopLoggedIn = 3;
inline constexpr std::int16_t kPopRetrieving = 4;
inline constexpr std::int16_t kPopRetrieved = 5;
inline constexpr std::int16_t kPopDeleted = 6;
inline constexpr std::int16_t kPopQuitAnswered = 7;
inline constexpr std::int16_t kPopError = 99;

// Whole reply lines applied to the stage and the last reply. Outside a
// retrieval a "+OK" line becomes the reply and counts one stage, "-ERR" is
// an error, anything else is passed over. A retrieval's first line is the
// RETR status ("-ERR" is an error at once, and no message follows); the
// octets received are kept in the reply as they came, up to the "." line
// alone, which completes it (stage 5). A retrieval holds at most the octets
// it was given: one that would hold more is an error, and the rest of its
// message is passed over unheld. Of any other line only its first
// kLongestReplyLine octets are kept, so no peer can make the reader hold
// more than that and the retrieval's octets.
class PopReplyReader {
public:
    static constexpr qsizetype kLongestReplyLine = 1024;

    void feed(const QByteArray& bytes, std::int16_t& stage, QByteArray& reply);
    // The next line is the status line of a RETR reply, whose message may
    // hold mostOctets in the reply, status and "." lines included.
    void startRetrieval(qint64 mostOctets);
    // What was awaited is given up: the rest of a message under way is
    // passed over unheld (the replies after it count again once its "."
    // line has come), and an unfinished reply line is forgotten.
    void giveUp();
    // The rest of a message given up, or past its bound, is still to come.
    bool passingOver() const { return m_mode == Mode::PassingOver; }
    void clear();
    // The most octets held at once, in the reply and the line under way,
    // since the reader was made.
    qsizetype mostHeld() const { return m_mostHeld; }

private:
    enum class Mode { Replies, Message, PassingOver };
    void take(QByteArrayView segment, std::int16_t& stage, QByteArray& reply);
    void lineEnded(std::int16_t& stage, QByteArray& reply);

    Mode m_mode = Mode::Replies;
    bool m_statusPending = false;
    qint64 m_mostOctets = 0;
    QByteArray m_line;       // the first octets of the line under way
    qint64 m_lineLength = 0; // all its octets so far
    qsizetype m_mostHeld = 0;
};

// The message count of a STAT reply ("+OK 2 320" gives 2): from the fifth
// character up to the first blank after it, its leading digits read as a
// number. Empty when there is no blank there or the count does not fit a
// 16-bit signed integer.
std::optional<std::int16_t> statMessageCount(const QByteArray& reply);
// The maildrop's size in octets that a STAT reply declares ("+OK 2 320"
// gives 320): the leading digits after the count's blank, 0 when there are
// none; a size beyond any maildrop reads as the largest one.
qint64 statMaildropOctets(const QByteArray& reply);

// The most octets one retrieval may hold, for a maildrop of the declared
// size: each octet of it may come with a doubled dot or a CR added, and the
// status and "." lines come besides.
qint64 retrievalOctetBound(qint64 declaredOctets);
// The longest one retrieval may last, counted from its RETR: graceMs, and
// then the declared size at the least rate (octets a second).
qint64 retrievalTimeBoundMs(qint64 declaredOctets, qint64 graceMs, qint64 leastOctetsPerSecond);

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
