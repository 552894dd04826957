#pragma once
// The responder's POP3 dialogue as rules, without a socket or a window: the
// session is fed the bytes that arrive, the loss of the connection and the
// time (milliseconds on a clock that only goes forward), and says in order
// what to do: connect, send a command, close, report a status line or a
// responder-log line, deal with a retrieved message, or nothing until more
// bytes or the next deadline. frmPopClient drives it with its socket.
//
// One run: greeting, USER, PASS, STAT; for each message LIST (its size,
// which bounds its retrieval), UIDL (its unique id, while the server knows
// UIDL), RETR, the message dealt with by the caller, DELE; then QUIT. A
// failure after login still sends QUIT. When the session ends without QUIT's
// answer, the messages dealt with whose unique id is known are deleted by a
// second login: the listing of unique ids tells their numbers there.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/seam.h"

namespace qf::mail {

// The largest message the responder retrieves, whatever the server says of
// it: a larger one stays in the mailbox for a person to read.
inline constexpr qint64 kLargestMessageOctets = qint64(64) * 1024 * 1024;

// How long a retrieval may last: graceMs from its RETR (by default, with a
// negative value, the time of the retrieval's 50 pauses), and then the
// message's own size (LIST) at leastOctetsPerSecond. A message that has not
// come whole by then ends the retrieval, as one that keeps arriving past
// its bound does.
struct RetrievalPace {
    qint64 leastOctetsPerSecond = 16'000;
    qint64 graceMs = -1;
};
// The pace every retrieval goes by; tests put in a pace of their own, so
// that their bounds come in seconds.
qf::Seam<RetrievalPace>& retrievalPaceSeam();
inline RetrievalPace retrievalPace() { return retrievalPaceSeam().value(); }

// The most octets the retrieval of a message of the given size may hold:
// each octet may come with a doubled dot or a CR added, and the status and
// "." lines come besides.
qint64 retrievalOctetBound(qint64 messageOctets);
// The longest one retrieval may last, counted from its RETR: graceMs, and
// then the size at the least rate (octets a second).
qint64 retrievalTimeBoundMs(qint64 messageOctets, qint64 graceMs, qint64 leastOctetsPerSecond);

// The answers whose numbers the session reads. Each is "+OK", a blank and
// its fields of digits alone, blanks between them; what follows the last
// field after a blank is passed over.
// STAT "+OK count size": the count, when both are non-negative numbers and
// the count fits a 16-bit signed integer.
std::optional<std::int16_t> statMessageCount(QByteArrayView line);
// LIST n "+OK n size": the size, when the answer is about message n and
// the size is a non-negative number; a size beyond any message reads as
// kBeyondAnyMessage.
inline constexpr qint64 kBeyondAnyMessage = qint64(1) << 50;
std::optional<qint64> listMessageOctets(QByteArrayView line, int number);
// UIDL n "+OK n id", or a line "n id" of the listing: the unique id, when
// the line is about message n (any n for a listing line, given as 0) and the
// id is 1 to 70 printable ASCII characters.
struct UniqueIdLine {
    int number = 0;
    QByteArray id;
};
std::optional<UniqueIdLine> uniqueIdLine(QByteArrayView fields, int number);

class PopSession {
public:
    struct Login {
        QString host;
        int port = 0;
        QByteArray user;
        QByteArray password;
    };
    struct Effect {
        enum class Kind { Connect, Send, Close, Status, Log };
        Kind kind;
        QByteArray command; // Send: one command, without its CR LF
        QString text;       // Status, Log
    };
    enum class Need {
        Bytes,   // more bytes, the loss of the connection or the deadline
        Message, // the caller deals with message(), then calls messageDealtWith
        Finished,
    };

    // The longest line of any reply kept; the rest of a longer one is passed over.
    static constexpr qsizetype kLongestReplyLine = 1024;

    // pauseMs: one pause of the dialogue (ResponderCommsTimeout x 0.2 s).
    PopSession(Login login, qint64 pauseMs, RetrievalPace pace = retrievalPace());

    void start(qint64 now);
    void received(QByteArrayView bytes, qint64 now);
    void connectionLost(qint64 now);
    // Time has passed: a deadline reached ends what was awaited.
    void timePassed(qint64 now);
    // The caller has dealt with the retrieved message (answered it, or left
    // it unanswered as the rules say): it is deleted.
    void messageDealtWith(qint64 now);
    // Something outside the dialogue failed: the failure path, without a
    // step's own status line.
    void fail(qint64 now);

    Need need() const { return m_need; }
    std::vector<Effect> takeEffects() { return std::exchange(m_effects, {}); }
    bool hasEffects() const { return !m_effects.empty(); }
    // When timePassed must come at the latest while bytes are awaited.
    qint64 deadline() const { return m_deadline; }
    // At Finished: whether the run failed (the caller shows the failure box).
    bool failed() const { return m_failed; }
    // The retrieved message as received: the RETR status line, the content
    // with its dots doubled, the "." line.
    QByteArray takeMessage() { return std::exchange(m_message, {}); }
    const Login& login() const { return m_login; }
    // The most octets held at once: a retrieval and the line under way.
    qsizetype mostHeld() const { return m_mostHeld; }

private:
    enum class Step {
        None, Greeting, User, Pass, Stat, List, Uidl, Retr, Dele, Quit, QuitAfterFailure,
        // The second login that deletes by unique id.
        AgainGreeting, AgainUser, AgainPass, AgainStat, AgainListing, AgainDele, AgainQuit, AgainPause,
    };
    enum class Mode { Replies, Retrieval, Listing, PassingOver };

    void status(const QString& text);
    void send(const QByteArray& command);
    void connect();
    void close();
    void expect(Step step, int pauses, qint64 now, bool fromLastArrival = false, qint64 longestMs = -1);
    void take(QByteArrayView segment, qint64 now);
    void lineEnded(qint64 now);
    void answered(bool positive, const QByteArray& line, qint64 now);
    void stepFailed(qint64 now);
    void nextMessage(qint64 now);
    void retrieve(qint64 now);
    void retrieved(qint64 now);
    void listingLine(const QByteArray& line, qint64 now);
    void listingEnded(qint64 now);
    void failWith(const char* stepText, qint64 now);
    void sessionEnded(qint64 now);
    void loginAgain(qint64 now);
    void attemptFailed(qint64 now);
    void deleteNextAgain(qint64 now);
    void finish(bool failed);
    void finishFailed();

    Login m_login;
    qint64 m_pauseMs;
    RetrievalPace m_pace;
    std::vector<Effect> m_effects;
    Need m_need = Need::Bytes;
    bool m_failed = false;

    Step m_step = Step::None;
    qint64 m_deadline = 0;
    qint64 m_pausesMs = 0;       // of the step awaited
    qint64 m_endsAt = -1;        // the step's longest, -1 for none
    bool m_fromLastArrival = false;
    bool m_connected = false;
    int m_connection = 0;        // counts every connect and close
    bool m_loggedIn = false;
    bool m_failing = false;      // on the failure path

    // Reading.
    Mode m_mode = Mode::Replies;
    bool m_statusPending = false; // the next line is a multi-line reply's status
    QByteArray m_line;            // the first octets of the line under way
    qint64 m_lineLength = 0;      // all its octets so far
    QByteArray m_message;
    qint64 m_mostOctets = 0;      // a retrieval's bound
    qsizetype m_mostHeld = 0;

    // The run.
    int m_count = 0;
    int m_number = 0;             // the message under way
    qint64 m_size = 0;
    bool m_serverHasUidl = true;
    QByteArray m_uid;             // of the message under way
    std::vector<QByteArray> m_dealtWith; // unique ids of the messages given DELE
    int m_unidentified = 0;       // messages given DELE without a unique id
    qint64 m_retrievalMs = 0;     // the time the last retrieval was given

    // The second login.
    int m_attempt = 0;
    int m_listed = 0;
    std::vector<UniqueIdLine> m_matches;
    std::vector<int> m_toDelete;
};

} // namespace qf::mail
