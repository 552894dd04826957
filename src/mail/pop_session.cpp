#include "mail/pop_session.h"

#include <QHash>
#include <algorithm>

namespace qf::mail {

namespace {

constexpr int kLoginPauses = 15;
constexpr int kRetrievalPauses = 50;
constexpr int kCommandPauses = 15;
// What one line of the unique-id listing may take, for the time it is given.
constexpr qint64 kListingLineOctets = 80;

QString responderText(const char* text) { return QStringLiteral("Email Responder - ") + QLatin1String(text); }

// "1 answered message", "3 answered messages".
QString answeredMessages(int count)
{
    return QString::number(count)
           + (count == 1 ? QStringLiteral(" answered message") : QStringLiteral(" answered messages"));
}

} // namespace

PopSession::PopSession(Login login, qint64 pauseMs, RetrievalPace pace)
    : m_login(std::move(login)), m_pauseMs(pauseMs), m_pace(pace)
{
}

// --- Effects and waits ---------------------------------------------------------

void PopSession::status(const QString& text) { m_effects.push_back({Effect::Kind::Status, {}, text}); }

void PopSession::log(const QString& text) { m_effects.push_back({Effect::Kind::Log, {}, text}); }

void PopSession::send(const QByteArray& command) { m_effects.push_back({Effect::Kind::Send, command, {}}); }

void PopSession::connect()
{
    m_effects.push_back({Effect::Kind::Connect, {}, {}});
    ++m_connection;
    m_connected = true;
    m_loggedIn = false;
    m_mode = Mode::Replies;
    m_statusPending = false;
    m_line.clear();
    m_lineLength = 0;
    m_lastOctet = 0;
    m_afterCrLf = false;
}

// Ends the connection: nothing more that comes on it is read.
void PopSession::close()
{
    m_effects.push_back({Effect::Kind::Close, {}, {}});
    ++m_connection;
    m_connected = false;
    m_loggedIn = false;
    m_step = Step::None;
    m_mode = Mode::Replies;
    m_message.clear();
    m_message.squeeze();
    m_line.clear();
    m_lineLength = 0;
}

// Awaits the answer to the command just sent: at most the step's pauses,
// counted from the command or, with fromLastArrival, from the last bytes.
void PopSession::expect(Step step, int pauses, qint64 now, bool fromLastArrival)
{
    m_step = step;
    m_need = Need::Bytes;
    m_pausesMs = qMax<qint64>(0, m_pauseMs) * pauses;
    m_fromLastArrival = fromLastArrival;
    m_askedAt = now;
    m_lastArrival = now;
    updateDeadline();
}

// The next command's answer is of lines ended by a "." line, longestMs at
// the most and coming at the least rate after the grace.
void PopSession::expectLines(Mode mode, qint64 longestMs)
{
    m_mode = mode;
    m_statusPending = true;
    m_answerOctets = 0;
    m_longestMs = longestMs;
}

void PopSession::updateDeadline()
{
    m_deadline = (m_fromLastArrival ? m_lastArrival : m_askedAt) + m_pausesMs;
    if (m_mode == Mode::Replies) return;
    m_deadline = qMin(m_deadline, m_askedAt + m_longestMs);
    // What has come must keep up with the least rate once the grace has
    // passed: these octets are due by then, and more must come before it.
    const qint64 grace = m_pace.graceMs >= 0 ? m_pace.graceMs : m_pauseMs * kRetrievalPauses;
    if (m_pace.leastOctetsPerSecond > 0)
        m_deadline = qMin(m_deadline, m_askedAt + retrievalTimeBoundMs(m_answerOctets, grace,
                                                                       m_pace.leastOctetsPerSecond));
}

bool PopSession::awaiting() const { return m_need == Need::Bytes && m_step != Step::None && m_step != Step::Pause; }

void PopSession::start(qint64 now)
{
    status(responderText("starting POP communication"));
    if (m_login.host.isEmpty() || m_login.port == 0) {
        status(responderText("POP details not entered correctly"));
        finishFailed();
        return;
    }
    connect();
    expect(Step::Greeting, kLoginPauses, now);
}

// --- Reading -------------------------------------------------------------------

void PopSession::received(QByteArrayView bytes, qint64 now)
{
    if (!m_connected || m_need == Need::Finished) return;
    // Bytes that come after a deadline do not undo it.
    if (awaiting() && now >= m_deadline) {
        const int connection = m_connection;
        timePassed(now);
        if (m_connection != connection) return;
    }
    if (awaiting()) m_lastArrival = now;
    // The bytes belong to the connection they came on: once it is closed,
    // the rest of them goes, also when the session has connected again.
    const int connection = m_connection;
    for (qsizetype at = 0; at < bytes.size() && m_connection == connection;) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        take(bytes.sliced(at, end - at), now);
        at = end;
        if (lf >= 0 && m_connection == connection) lineEnded(now);
    }
    if (m_connection == connection && awaiting()) updateDeadline();
}

// One piece of the line under way, its LF included when it ends it. A
// retrieval keeps its octets as they came, up to its bound; of any line only
// the first kLongestReplyLine octets are kept.
void PopSession::take(QByteArrayView segment, qint64 now)
{
    if (segment.isEmpty()) return;
    if (m_mode != Mode::Replies) m_answerOctets = qMin(m_answerOctets + segment.size(), kBeyondAnyMessage);
    if (m_mode == Mode::Retrieval) {
        if (m_message.size() + segment.size() > m_mostOctets) {
            // More than the message's size allows.
            retrievalGivenUp(now);
            return;
        }
        m_message.append(segment);
    }
    if (segment.back() == '\n')
        m_lineEndsCrLf = segment.size() >= 2 ? segment.at(segment.size() - 2) == '\r' : m_lastOctet == '\r';
    m_lastOctet = segment.back();
    if (const qsizetype room = kLongestReplyLine - m_line.size(); room > 0)
        m_line.append(segment.first(qMin(segment.size(), room)));
    m_lineLength += segment.size();
    m_mostHeld = qMax(m_mostHeld, m_message.size() + m_line.size());
}

void PopSession::lineEnded(qint64 now)
{
    QByteArray line = std::exchange(m_line, QByteArray());
    // Without its line end, when the whole line was kept.
    const bool whole = std::exchange(m_lineLength, 0) == line.size();
    const bool endsCrLf = m_lineEndsCrLf;
    const bool afterCrLf = std::exchange(m_afterCrLf, endsCrLf);
    if (whole) {
        line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
    }
    if (m_mode != Mode::Replies) {
        multiLineEnded(std::move(line), whole, endsCrLf, afterCrLf, now);
        return;
    }
    if (!awaiting()) return;
    if (line.startsWith("+OK"))
        answered(line, now);
    else if (line.startsWith("-ERR"))
        m_step == Step::Uidl ? uidlAnswered(false, line, now) : refused(now);
}

// A line of a retrieval or listing. Its end is CR LF "." CR LF alone: a "."
// line after a bare LF is part of the text, as a server doubles only the
// dots that begin a line after CR LF.
void PopSession::multiLineEnded(QByteArray line, bool whole, bool endsCrLf, bool afterCrLf, qint64 now)
{
    if (std::exchange(m_statusPending, false)) {
        if (line.startsWith("-ERR")) {
            // No lines follow.
            m_mode = Mode::Replies;
            m_message.clear();
            refused(now);
        }
        return;
    }
    if (whole && afterCrLf && endsCrLf && line == ".") {
        const Mode mode = std::exchange(m_mode, Mode::Replies);
        if (mode == Mode::Retrieval) retrieved(now);
        if (mode == Mode::Listing) listingEnded(now);
        return;
    }
    if (m_mode == Mode::Listing) {
        if (line.startsWith("..")) line.remove(0, 1);
        listingLine(line, now);
    }
}

// --- The answers ---------------------------------------------------------------

void PopSession::answered(const QByteArray& line, qint64 now)
{
    switch (m_step) {
    case Step::Greeting:
    case Step::User:
    case Step::Pass: loginAnswered(now); return;
    case Step::Stat: statAnswered(line, now); return;
    case Step::List: listAnswered(line, now); return;
    case Step::Uidl: uidlAnswered(true, line, now); return;
    case Step::Dele: nextMessage(now); return;
    case Step::DeleteListed: deleteNextListed(now); return;
    case Step::Quit:
    case Step::QuitAfterFailure: quitAnswered(); return;
    case Step::None:
    case Step::Listing:
    case Step::Retr:
    case Step::Pause: return;
    }
}

void PopSession::loginAnswered(qint64 now)
{
    switch (m_step) {
    case Step::Greeting:
        send("USER " + m_login.user);
        expect(Step::User, kLoginPauses, now);
        return;
    case Step::User:
        send("PASS " + m_login.password);
        expect(Step::Pass, kLoginPauses, now);
        return;
    default:
        m_loggedIn = true;
        send(QByteArrayLiteral("STAT"));
        expect(Step::Stat, kLoginPauses, now);
        return;
    }
}

void PopSession::statAnswered(const QByteArray& line, qint64 now)
{
    const std::optional<std::int16_t> count = statMessageCount(line);
    if (m_again) {
        if (!count) {
            attemptFailed(now);
            return;
        }
        // The listing of unique ids tells the numbers in this session.
        m_count = *count;
        m_listed = 0;
        m_matches.clear();
        send(QByteArrayLiteral("UIDL"));
        const qint64 grace = m_pace.graceMs >= 0 ? m_pace.graceMs : m_pauseMs * kRetrievalPauses;
        expectLines(Mode::Listing,
                    retrievalTimeBoundMs(m_count * kListingLineOctets, grace, m_pace.leastOctetsPerSecond));
        expect(Step::Listing, kCommandPauses, now, true);
        return;
    }
    if (!count) {
        failInStep(nullptr, now);
        return;
    }
    m_count = *count;
    status(QStringLiteral("Email Responder - ") + QString::number(m_count)
           + QStringLiteral(" messages available for download"));
    m_number = 0;
    nextMessage(now);
}

void PopSession::listAnswered(const QByteArray& line, qint64 now)
{
    const std::optional<qint64> size = listMessageOctets(line, m_number);
    if (!size) {
        failInStep("POP message retieval failure", now);
        return;
    }
    m_size = *size;
    // A later login knows the message's unique id from its listing.
    if (m_serverHasUidl && !m_continuing) {
        send("UIDL " + QByteArray::number(m_number));
        expect(Step::Uidl, kCommandPauses, now);
        return;
    }
    sized(now);
}

void PopSession::uidlAnswered(bool positive, const QByteArray& line, qint64 now)
{
    m_uid.clear();
    if (!positive) {
        m_serverHasUidl = false;
    } else if (const std::optional<QByteArrayView> fields = positiveFields(line)) {
        if (const std::optional<UniqueIdLine> id = uniqueIdLine(*fields, m_number)) m_uid = id->id;
    }
    sized(now);
}

void PopSession::quitAnswered()
{
    close();
    committed();
    finishRun();
}

// --- The run's messages -------------------------------------------------------

void PopSession::nextMessage(qint64 now)
{
    if (m_continuing) {
        if (m_queue.empty()) {
            m_number = m_count + 1;
        } else {
            // The queue runs from its back.
            m_number = m_queue.back().number;
            m_uid = m_queue.back().id;
            m_queue.pop_back();
        }
    } else {
        ++m_number;
        m_uid.clear();
    }
    if (m_number > m_count) {
        send(QByteArrayLiteral("QUIT"));
        expect(Step::Quit, kCommandPauses, now);
        return;
    }
    send("LIST " + QByteArray::number(m_number));
    expect(Step::List, kCommandPauses, now);
}

// Its size and unique id known, the message is retrieved unless it is too
// large to be.
void PopSession::sized(qint64 now)
{
    if (m_size <= kLargestMessageOctets) {
        retrieve(now);
        return;
    }
    // Left for a person: it is neither retrieved nor deleted.
    if (!m_uid.isEmpty()) m_left.insert(m_uid);
    status(QStringLiteral("Email Responder - message ") + QString::number(m_number)
           + QStringLiteral(" larger than 64 MiB left in the mailbox"));
    log(QStringLiteral("Message larger than 64 MiB left in the mailbox"));
    nextMessage(now);
}

void PopSession::retrieve(qint64 now)
{
    m_message.clear();
    m_mostOctets = retrievalOctetBound(m_size);
    send("RETR " + QByteArray::number(m_number));
    // The pauses count from the last bytes that came, so a large message on
    // a slow line is read whole; the least rate ends one that falls behind.
    const qint64 grace = m_pace.graceMs >= 0 ? m_pace.graceMs : m_pauseMs * kRetrievalPauses;
    expectLines(Mode::Retrieval, retrievalTimeBoundMs(m_size, grace, m_pace.leastOctetsPerSecond));
    expect(Step::Retr, kRetrievalPauses, now, true);
}

void PopSession::retrieved(qint64)
{
    status(QStringLiteral("Email Responder - working on message ") + QString::number(m_number));
    m_step = Step::None;
    m_need = Need::Message;
}

void PopSession::messageDealtWith(qint64 now)
{
    if (m_need != Need::Message) return;
    m_need = Need::Bytes;
    // Dealt with, answered or not: its deletion must not be lost.
    if (!m_uid.isEmpty()) {
        m_dealtWith.insert(m_uid);
        m_pending.insert(m_uid);
    } else {
        ++m_pendingUnidentified;
    }
    m_step = Step::Dele;
    if (!m_connected) {
        unanswered(true, now);
        return;
    }
    send("DELE " + QByteArray::number(m_number));
    expect(Step::Dele, kCommandPauses, now);
}

// A retrieval past its octet bound or behind its time: the message is left
// in the mailbox, as one too large is. What the server still sends of it
// cannot be told from an answer, so the connection ends, and the run goes
// on with the next message by logging in again, which knows the unique ids.
void PopSession::retrievalGivenUp(qint64 now)
{
    const QString number = QString::number(m_number);
    status(QStringLiteral("Email Responder - message ") + number
           + QStringLiteral(" could not be retrieved and was left in the mailbox"));
    log(QStringLiteral("Message ") + number + QStringLiteral(" could not be retrieved and was left in the mailbox"));
    if (!m_uid.isEmpty()) m_left.insert(m_uid);
    const bool more = m_continuing ? !m_queue.empty() : m_number < m_count;
    m_goOn = more && m_serverHasUidl;
    // Without unique ids the messages after it cannot be reached.
    if (more && !m_goOn) m_failed = true;
    close();
    sessionEnded(now);
}

// --- Failures and the session's end -------------------------------------------

const char* PopSession::failureText() const
{
    switch (m_step) {
    case Step::Greeting: return "POP connection failure";
    case Step::User: return "POP username failure";
    case Step::Pass: return "POP password failure";
    case Step::Stat: return "POP stat failure";
    case Step::List:
    case Step::Uidl:
    case Step::Retr: return "POP message retieval failure";
    case Step::Dele: return "POP message removal failure";
    case Step::Quit: return "POP disconnection failure";
    case Step::None:
    case Step::Listing:
    case Step::DeleteListed:
    case Step::QuitAfterFailure:
    case Step::Pause: return nullptr;
    }
    return nullptr;
}

// An answer "-ERR": the dialogue is still in step.
void PopSession::refused(qint64 now)
{
    if (inLaterLogin()) {
        attemptFailed(now);
        return;
    }
    const char* text = failureText();
    if (m_step == Step::Quit || m_step == Step::QuitAfterFailure)
        failOutOfStep(text, now);
    else
        failInStep(text, now);
}

// A step's time ran out, or its connection was lost.
void PopSession::unanswered(bool lost, qint64 now)
{
    if (inLaterLogin()) {
        attemptFailed(now);
        return;
    }
    if (m_step == Step::Retr && !lost) {
        retrievalGivenUp(now);
        return;
    }
    failOutOfStep(failureText(), now);
}

// The failure path while the dialogue is in step: once logged in the server
// is told the session ends, so the messages marked for deletion go.
void PopSession::failInStep(const char* stepText, qint64 now)
{
    if (stepText) status(responderText(stepText));
    m_failed = true;
    m_goOn = false;
    if (m_loggedIn && m_connected) {
        send(QByteArrayLiteral("QUIT"));
        expect(Step::QuitAfterFailure, kCommandPauses, now);
        return;
    }
    close();
    sessionEnded(now);
}

// The failure path once an answer may still be under way: whatever comes
// later could be read as the answer to another command, so nothing more is
// read on this connection.
void PopSession::failOutOfStep(const char* stepText, qint64 now)
{
    if (stepText) status(responderText(stepText));
    m_failed = true;
    m_goOn = false;
    close();
    sessionEnded(now);
}

// The connection has ended without QUIT's answer: what was dealt with is
// deleted, and the run goes on, by logging in again where unique ids tell
// the messages apart.
void PopSession::sessionEnded(qint64 now)
{
    if (!m_pending.isEmpty() || m_goOn) {
        loginAgain(now);
        return;
    }
    if (m_pendingUnidentified > 0) reportDeletions(0, std::exchange(m_pendingUnidentified, 0));
    finishRun();
}

// QUIT was answered: the server has deleted what was marked.
void PopSession::committed()
{
    if (std::exchange(m_reportDeletions, false)) reportDeletions(m_deleted, m_notDeleted);
    m_pending.clear();
    m_pendingUnidentified = 0;
}

void PopSession::reportDeletions(int deleted, int notDeleted)
{
    QString text;
    if (notDeleted == 0)
        text = answeredMessages(deleted) + QStringLiteral(" deleted");
    else if (deleted == 0)
        text = answeredMessages(notDeleted) + QStringLiteral(" could not be deleted");
    else
        text = answeredMessages(deleted) + QStringLiteral(" deleted, ") + QString::number(notDeleted)
               + QStringLiteral(" could not be deleted");
    status(QStringLiteral("Email Responder - POP ") + text);
    log(text);
    // The next run answers those again.
    if (notDeleted > 0) m_failed = true;
}

void PopSession::finishRun()
{
    if (m_failed) {
        finishFailed();
        return;
    }
    status(responderText("POP communication completed successfully"));
    finish(false);
}

void PopSession::timePassed(qint64 now)
{
    if (m_need != Need::Bytes || now < m_deadline) return;
    if (m_step == Step::Pause) {
        ++m_attempt;
        connectAgain(now);
        return;
    }
    if (m_step == Step::None) {
        // Nothing awaited and nothing to do: no session can end that way.
        close();
        finishFailed();
        return;
    }
    unanswered(false, now);
}

void PopSession::connectionLost(qint64 now)
{
    if (!m_connected) return;
    m_connected = false;
    if (awaiting()) unanswered(true, now);
}

void PopSession::fail(qint64 now)
{
    if (m_need == Need::Finished) return;
    if (std::exchange(m_failing, true)) {
        close();
        finishFailed();
        return;
    }
    // A retrieved message in hand leaves the dialogue in step; a command
    // awaited does not.
    if (m_need == Need::Message) {
        m_need = Need::Bytes;
        failInStep(nullptr, now);
    } else if (m_step == Step::Pause) {
        giveUpLoggingInAgain();
    } else if (inLaterLogin()) {
        attemptFailed(now);
    } else {
        failOutOfStep(nullptr, now);
    }
}

void PopSession::finish(bool failed)
{
    m_need = Need::Finished;
    m_failed = failed;
    m_step = Step::None;
}

void PopSession::finishFailed()
{
    status(responderText("POP communication failed"));
    finish(true);
}

// --- Logging in again ---------------------------------------------------------

void PopSession::loginAgain(qint64 now)
{
    status(responderText(m_goOn ? "POP logging in again to go on with the next message"
                                : "POP logging in again to delete the answered messages"));
    m_attempt = 1;
    connectAgain(now);
}

void PopSession::connectAgain(qint64 now)
{
    connect();
    m_again = true;
    m_continuing = false;
    expect(Step::Greeting, kLoginPauses, now);
}

void PopSession::listingLine(const QByteArray& line, qint64 now)
{
    // A listing longer than the maildrop is no listing.
    if (++m_listed > m_count) {
        attemptFailed(now);
        return;
    }
    if (const std::optional<UniqueIdLine> id = uniqueIdLine(line, 0); id && id->number <= m_count)
        m_matches.push_back(*id);
}

void PopSession::listingEnded(qint64 now)
{
    QHash<QByteArray, int> seen;
    for (const UniqueIdLine& line : m_matches) ++seen[line.id];
    std::sort(m_matches.begin(), m_matches.end(),
              [](const UniqueIdLine& a, const UniqueIdLine& b) { return a.number < b.number; });
    m_toDelete.clear();
    m_queue.clear();
    // An id the server gives two messages names neither for sure: neither is
    // deleted nor taken.
    for (const UniqueIdLine& line : m_matches) {
        if (seen.value(line.id) != 1) continue;
        if (m_pending.contains(line.id))
            m_toDelete.push_back(line.number);
        else if (m_goOn && !m_dealtWith.contains(line.id) && !m_left.contains(line.id))
            m_queue.push_back(line);
    }
    m_matches.clear();
    m_reportDeletions = !m_pending.isEmpty() || m_pendingUnidentified > 0;
    m_deleted = int(m_toDelete.size());
    m_notDeleted = int(m_pending.size()) - m_deleted + m_pendingUnidentified;
    // Both are taken from their backs, in the order of the numbers.
    std::reverse(m_toDelete.begin(), m_toDelete.end());
    std::reverse(m_queue.begin(), m_queue.end());
    deleteNextListed(now);
}

void PopSession::deleteNextListed(qint64 now)
{
    if (!m_toDelete.empty()) {
        const int number = m_toDelete.back();
        m_toDelete.pop_back();
        send("DELE " + QByteArray::number(number));
        expect(Step::DeleteListed, kCommandPauses, now);
        return;
    }
    if (m_goOn) {
        // The rest of the run, in this session's numbers.
        m_continuing = true;
        nextMessage(now);
        return;
    }
    send(QByteArrayLiteral("QUIT"));
    expect(Step::Quit, kCommandPauses, now);
}

void PopSession::attemptFailed(qint64 now)
{
    close();
    if (m_attempt >= kLoginTries) {
        giveUpLoggingInAgain();
        return;
    }
    m_step = Step::Pause;
    m_need = Need::Bytes;
    m_deadline = now + qMax<qint64>(0, m_pauseMs) * kPausesBeforeTry[m_attempt - 1];
}

// No later login will come: the answered messages stay in the mailbox.
void PopSession::giveUpLoggingInAgain()
{
    if (!m_pending.isEmpty() || m_pendingUnidentified > 0)
        reportDeletions(0, int(m_pending.size()) + m_pendingUnidentified);
    finishFailed();
}

} // namespace qf::mail
