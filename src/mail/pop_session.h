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
// multi-line answer ends only at CR LF "." CR LF.
//
// An answer refused ("-ERR") keeps the dialogue in step, so a failure after
// login still sends QUIT and reads its answer. A command not answered in
// time, a retrieval given up or a lost connection does not: nothing more is
// read on that connection, which is closed. Whenever a session ends without
// QUIT's answer, the messages dealt with whose unique id is known are
// deleted by logging in again: the listing of unique ids tells their
// numbers there. A message that cannot be retrieved within its bounds is
// left in the mailbox as a message too large is, and that later login goes
// on with the messages the run has not dealt with.

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mail/reply_lines.h"
#include "platform/seam.h"

namespace qf::mail {

// The largest message the responder retrieves, whatever the server says of
// it: a larger one stays in the mailbox for a person to read.
inline constexpr qint64 kLargestMessageOctets = qint64(64) * 1024 * 1024;

// How fast a retrieval must come: after graceMs from its RETR (by default,
// with a negative value, the time of the retrieval's 50 pauses), what has
// come must keep up with leastOctetsPerSecond counted from the RETR, and the
// message must have come whole by the time its own size (LIST) takes at that
// rate. A retrieval that falls behind, or that keeps arriving past its
// octet bound, is given up.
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
// then the size at the least rate (octets a second). Also the moment, from
// the RETR, at which octets that have come fall behind the least rate.
qint64 retrievalTimeBoundMs(qint64 messageOctets, qint64 graceMs, qint64 leastOctetsPerSecond);

// The answers whose numbers the session reads. Each is "+OK", a blank and
// its fields of digits alone, blanks between them; what follows the last
// field after a blank is passed over.
// The fields after "+OK ", or nothing for any other line.
std::optional<QByteArrayView> positiveFields(QByteArrayView line);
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
    static constexpr qsizetype kLongestReplyLine = mail::kLongestReplyLine;
    // How often logging in again is tried, and the pauses before each try
    // after the first: a server may hold the maildrop for the session that
    // ended until it has noticed the end (300 pauses, a minute at the
    // default timeout, in all).
    static constexpr int kLoginTries = 6;
    static constexpr int kPausesBeforeTry[kLoginTries - 1] = {10, 20, 40, 80, 150};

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
        None, Greeting, User, Pass, Stat,
        Listing,      // a later login's listing of unique ids
        DeleteListed, // a later login's DELE of a message dealt with before
        List, Uidl, Retr, Dele, Quit,
        QuitAfterFailure,
        Pause, // before the next try of logging in again
    };
    enum class Mode { Replies, Retrieval, Listing };

    // Effects and waits.
    void status(const QString& text);
    void log(const QString& text);
    void send(const QByteArray& command);
    void connect();
    void close();
    void expect(Step step, int pauses, qint64 now, bool fromLastArrival = false);
    void expectLines(Mode mode, qint64 longestMs);
    void updateDeadline();
    bool awaiting() const;
    bool inLaterLogin() const { return m_again && !m_continuing; }

    // Reading.
    void take(QByteArrayView segment, qint64 now);
    void lineEnded(qint64 now);
    void multiLineEnded(QByteArray line, bool whole, bool endsCrLf, bool afterCrLf, qint64 now);

    // The answers, step by step.
    void answered(const QByteArray& line, qint64 now);
    void loginAnswered(qint64 now);
    void statAnswered(const QByteArray& line, qint64 now);
    void listAnswered(const QByteArray& line, qint64 now);
    void uidlAnswered(bool positive, const QByteArray& line, qint64 now);
    void quitAnswered();

    // The run's messages.
    void nextMessage(qint64 now);
    void sized(qint64 now);
    void retrieve(qint64 now);
    void retrieved(qint64 now);
    void retrievalGivenUp(qint64 now);

    // Failures and the session's end.
    const char* failureText() const; // the step's status text on failure
    void refused(qint64 now);
    void unanswered(bool lost, qint64 now);
    void failInStep(const char* stepText, qint64 now);
    void failOutOfStep(const char* stepText, qint64 now);
    void sessionEnded(qint64 now);
    void committed();
    void reportDeletions(int deleted, int notDeleted);
    void finishRun();
    void finish(bool failed);
    void finishFailed();

    // Logging in again.
    void loginAgain(qint64 now);
    void connectAgain(qint64 now);
    void listingLine(const QByteArray& line, qint64 now);
    void listingEnded(qint64 now);
    void deleteNextListed(qint64 now);
    void attemptFailed(qint64 now);
    void giveUpLoggingInAgain();

    Login m_login;
    qint64 m_pauseMs;
    RetrievalPace m_pace;
    std::vector<Effect> m_effects;
    Need m_need = Need::Bytes;
    bool m_failed = false;        // the run failed: the caller's box
    bool m_failing = false;       // fail() was called

    // The step awaited.
    Step m_step = Step::None;
    qint64 m_deadline = 0;
    qint64 m_pausesMs = 0;
    bool m_fromLastArrival = false;
    qint64 m_askedAt = 0;
    qint64 m_lastArrival = 0;
    qint64 m_longestMs = -1;      // of a multi-line answer, from its command
    qint64 m_answerOctets = 0;    // of a multi-line answer so far

    // The connection.
    bool m_connected = false;
    int m_connection = 0;         // counts every connect and close
    bool m_loggedIn = false;
    bool m_again = false;         // this connection is a later login of the run
    bool m_continuing = false;    // ... and it goes on with the run's messages

    // Reading.
    Mode m_mode = Mode::Replies;
    bool m_statusPending = false; // the next line is a multi-line reply's status
    QByteArray m_line;            // the first octets of the line under way
    qint64 m_lineLength = 0;      // all its octets so far
    char m_lastOctet = 0;
    bool m_lineEndsCrLf = false;  // the line that ended, by CR LF
    bool m_afterCrLf = false;     // the line before it ended by CR LF
    QByteArray m_message;
    qint64 m_mostOctets = 0;      // a retrieval's bound
    qsizetype m_mostHeld = 0;

    // The run.
    int m_count = 0;
    int m_number = 0;             // the message under way
    qint64 m_size = 0;
    bool m_serverHasUidl = true;
    QByteArray m_uid;             // of the message under way
    QSet<QByteArray> m_dealtWith; // unique ids of the messages dealt with in the run
    QSet<QByteArray> m_left;      // unique ids of the messages left in the mailbox
    QSet<QByteArray> m_pending;   // dealt with, and not yet deleted by QUIT's answer
    int m_pendingUnidentified = 0; // as many, without a unique id
    bool m_goOn = false;          // the next login goes on with the messages
    std::vector<UniqueIdLine> m_queue; // the messages a later login goes on with, the next last

    // Logging in again.
    int m_attempt = 0;
    int m_listed = 0;
    std::vector<UniqueIdLine> m_matches;
    std::vector<int> m_toDelete;
    bool m_reportDeletions = false; // at QUIT's answer
    int m_deleted = 0;
    int m_notDeleted = 0;
};
} // namespace qf::mail
