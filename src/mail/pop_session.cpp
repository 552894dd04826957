#include "mail/pop_session.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace qf::mail {

namespace {

constexpr int kLoginPauses = 15;
constexpr int kRetrievalPauses = 50;
constexpr int kCommandPauses = 15;
// The second login is tried this often, 15 pauses apart: a server may hold
// the maildrop for the first session until it notices that it has gone.
constexpr int kLoginAttempts = 3;
// What one line of the unique-id listing may take, for the time it is given.
constexpr qint64 kListingLineOctets = 80;
constexpr int kLongestUniqueId = 70;
constexpr qint64 kLongestRetrievalMs = qint64(1) << 40;

qf::Seam<RetrievalPace> g_paceSeam;

QString responderText(const char* text) { return QStringLiteral("Email Responder - ") + QLatin1String(text); }

// The next field of an answer, blanks before it passed over; rest moves past it.
QByteArrayView nextField(QByteArrayView& rest)
{
    qsizetype at = 0;
    while (at < rest.size() && rest.at(at) == ' ') ++at;
    qsizetype end = at;
    while (end < rest.size() && rest.at(end) != ' ') ++end;
    const QByteArrayView field = rest.sliced(at, end - at);
    rest = rest.sliced(end);
    return field;
}

// A field of digits alone as a number, no larger than ceiling.
std::optional<qint64> digitsValue(QByteArrayView field, qint64 ceiling)
{
    if (field.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = qMin(ceiling, value * 10 + (c - '0'));
    }
    return value;
}

// The fields after "+OK ", or nothing for any other line.
std::optional<QByteArrayView> positiveFields(QByteArrayView line)
{
    if (!line.startsWith("+OK ")) return std::nullopt;
    return line.sliced(4);
}

} // namespace

qf::Seam<RetrievalPace>& retrievalPaceSeam() { return g_paceSeam; }

qint64 retrievalOctetBound(qint64 messageOctets)
{
    return 2 * qBound<qint64>(0, messageOctets, kBeyondAnyMessage) + 1024;
}

qint64 retrievalTimeBoundMs(qint64 messageOctets, qint64 graceMs, qint64 leastOctetsPerSecond)
{
    if (leastOctetsPerSecond <= 0) return kLongestRetrievalMs;
    const qint64 octets = qBound<qint64>(0, messageOctets, kBeyondAnyMessage);
    // Whole milliseconds, rounded up: a size never gives no time.
    const qint64 transfer = (octets * 1000 + leastOctetsPerSecond - 1) / leastOctetsPerSecond;
    return qMin(kLongestRetrievalMs, qMax<qint64>(0, graceMs) + transfer);
}

std::optional<std::int16_t> statMessageCount(QByteArrayView line)
{
    std::optional<QByteArrayView> rest = positiveFields(line);
    if (!rest) return std::nullopt;
    const std::optional<qint64> count = digitsValue(nextField(*rest), 32768);
    const std::optional<qint64> size = digitsValue(nextField(*rest), kBeyondAnyMessage);
    if (!count || !size || *count > 32767) return std::nullopt;
    return static_cast<std::int16_t>(*count);
}

std::optional<qint64> listMessageOctets(QByteArrayView line, int number)
{
    std::optional<QByteArrayView> rest = positiveFields(line);
    if (!rest) return std::nullopt;
    const std::optional<qint64> said = digitsValue(nextField(*rest), 1 << 20);
    const std::optional<qint64> size = digitsValue(nextField(*rest), kBeyondAnyMessage);
    if (!said || *said != number || !size) return std::nullopt;
    return size;
}

std::optional<UniqueIdLine> uniqueIdLine(QByteArrayView fields, int number)
{
    const std::optional<qint64> said = digitsValue(nextField(fields), 1 << 20);
    const QByteArrayView id = nextField(fields);
    if (!said || *said < 1 || (number != 0 && *said != number)) return std::nullopt;
    if (id.isEmpty() || id.size() > kLongestUniqueId) return std::nullopt;
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return std::nullopt;
    return UniqueIdLine{int(*said), id.toByteArray()};
}

// --- The session --------------------------------------------------------------

PopSession::PopSession(Login login, qint64 pauseMs, RetrievalPace pace)
    : m_login(std::move(login)), m_pauseMs(pauseMs), m_pace(pace)
{
}

void PopSession::status(const QString& text) { m_effects.push_back({Effect::Kind::Status, {}, text}); }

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
}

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

void PopSession::expect(Step step, int pauses, qint64 now, bool fromLastArrival, qint64 longestMs)
{
    m_step = step;
    m_need = Need::Bytes;
    m_pausesMs = qMax<qint64>(0, m_pauseMs) * pauses;
    m_fromLastArrival = fromLastArrival;
    m_endsAt = longestMs < 0 ? -1 : now + longestMs;
    m_deadline = now + m_pausesMs;
    if (m_endsAt >= 0) m_deadline = qMin(m_deadline, m_endsAt);
}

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

void PopSession::received(QByteArrayView bytes, qint64 now)
{
    if (!m_connected || m_need == Need::Finished) return;
    // Bytes that come after a deadline do not undo it.
    if (m_need == Need::Bytes && m_step != Step::None && now >= m_deadline) {
        const int connection = m_connection;
        timePassed(now);
        if (m_connection != connection) return;
    }
    if (m_fromLastArrival && m_step != Step::None) {
        m_deadline = now + m_pausesMs;
        if (m_endsAt >= 0) m_deadline = qMin(m_deadline, m_endsAt);
    }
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
}

// One piece of the line under way, its LF included when it ends it. A
// retrieval keeps its octets as they came, up to its bound; of any line only
// the first kLongestReplyLine octets are kept.
void PopSession::take(QByteArrayView segment, qint64 now)
{
    if (m_mode == Mode::Retrieval) {
        if (m_message.size() + segment.size() > m_mostOctets) {
            // More than the message's size allows: what it held goes, and
            // the rest is passed over.
            failWith("POP message retieval failure", now);
        } else {
            m_message.append(segment);
        }
    }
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
    if (whole) {
        line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
    }
    if (m_mode == Mode::Replies) {
        if (m_step == Step::None || m_step == Step::AgainPause) return;
        if (line.startsWith("+OK"))
            answered(true, line, now);
        else if (line.startsWith("-ERR"))
            answered(false, line, now);
        return;
    }
    const Mode mode = m_mode;
    if (std::exchange(m_statusPending, false)) {
        if (line.startsWith("-ERR")) {
            // No lines follow.
            m_mode = Mode::Replies;
            m_message.clear();
            if (mode != Mode::PassingOver) stepFailed(now);
        }
        return;
    }
    if (whole && line == ".") {
        m_mode = Mode::Replies;
        if (mode == Mode::Retrieval) retrieved(now);
        if (mode == Mode::Listing) listingEnded(now);
        return;
    }
    if (mode == Mode::Listing) {
        if (line.startsWith("..")) line.remove(0, 1);
        listingLine(line, now);
    }
}

void PopSession::answered(bool positive, const QByteArray& line, qint64 now)
{
    if (!positive && m_step != Step::Uidl) {
        stepFailed(now);
        return;
    }
    switch (m_step) {
    case Step::Greeting:
    case Step::AgainGreeting:
        send("USER " + m_login.user);
        expect(m_step == Step::Greeting ? Step::User : Step::AgainUser, kLoginPauses, now);
        return;
    case Step::User:
    case Step::AgainUser:
        send("PASS " + m_login.password);
        expect(m_step == Step::User ? Step::Pass : Step::AgainPass, kLoginPauses, now);
        return;
    case Step::Pass:
    case Step::AgainPass:
        m_loggedIn = true;
        send(QByteArrayLiteral("STAT"));
        expect(m_step == Step::Pass ? Step::Stat : Step::AgainStat, kLoginPauses, now);
        return;
    case Step::Stat: {
        const std::optional<std::int16_t> count = statMessageCount(line);
        if (!count) {
            failWith(nullptr, now);
            return;
        }
        m_count = *count;
        status(QStringLiteral("Email Responder - ") + QString::number(m_count)
               + QStringLiteral(" messages available for download"));
        m_number = 0;
        nextMessage(now);
        return;
    }
    case Step::List: {
        m_uid.clear();
        const std::optional<qint64> size = listMessageOctets(line, m_number);
        if (!size) {
            failWith("POP message retieval failure", now);
            return;
        }
        m_size = *size;
        if (m_size > kLargestMessageOctets) {
            // Left for a person: it is neither retrieved nor deleted.
            status(QStringLiteral("Email Responder - message ") + QString::number(m_number)
                   + QStringLiteral(" larger than 64 MiB left in the mailbox"));
            m_effects.push_back(
                {Effect::Kind::Log, {}, QStringLiteral("Message larger than 64 MiB left in the mailbox")});
            nextMessage(now);
            return;
        }
        if (m_serverHasUidl) {
            send("UIDL " + QByteArray::number(m_number));
            expect(Step::Uidl, kCommandPauses, now);
        } else {
            retrieve(now);
        }
        return;
    }
    case Step::Uidl: {
        m_uid.clear();
        if (!positive) {
            m_serverHasUidl = false;
        } else if (const std::optional<QByteArrayView> fields = positiveFields(line)) {
            if (const std::optional<UniqueIdLine> id = uniqueIdLine(*fields, m_number)) m_uid = id->id;
        }
        retrieve(now);
        return;
    }
    case Step::Dele:
        nextMessage(now);
        return;
    case Step::Quit:
        close();
        status(responderText("POP communication completed successfully"));
        finish(false);
        return;
    case Step::QuitAfterFailure:
        close();
        finishFailed();
        return;
    case Step::AgainStat: {
        const std::optional<std::int16_t> count = statMessageCount(line);
        if (!count) {
            attemptFailed(now);
            return;
        }
        m_count = *count;
        m_listed = 0;
        m_matches.clear();
        m_mode = Mode::Listing;
        m_statusPending = true;
        send(QByteArrayLiteral("UIDL"));
        const qint64 grace = m_pace.graceMs >= 0 ? m_pace.graceMs : m_pauseMs * kRetrievalPauses;
        expect(Step::AgainListing, kCommandPauses, now, true,
               retrievalTimeBoundMs(m_count * kListingLineOctets, grace, m_pace.leastOctetsPerSecond));
        return;
    }
    case Step::AgainDele:
        deleteNextAgain(now);
        return;
    case Step::AgainQuit:
        close();
        status(responderText("POP answered messages deleted"));
        finishFailed();
        return;
    case Step::None:
    case Step::Retr:
    case Step::AgainListing:
    case Step::AgainPause:
        return;
    }
}

void PopSession::stepFailed(qint64 now)
{
    switch (m_step) {
    case Step::Greeting: failWith("POP connection failure", now); return;
    case Step::User: failWith("POP username failure", now); return;
    case Step::Pass: failWith("POP password failure", now); return;
    case Step::Stat: failWith("POP stat failure", now); return;
    case Step::List:
    case Step::Uidl:
    case Step::Retr: failWith("POP message retieval failure", now); return;
    case Step::Dele: failWith("POP message removal failure", now); return;
    case Step::Quit:
        // QUIT was sent: the failure path does not send it again.
        status(responderText("POP disconnection failure"));
        m_failing = true;
        sessionEnded(now);
        return;
    case Step::QuitAfterFailure: sessionEnded(now); return;
    case Step::AgainPause:
        ++m_attempt;
        connect();
        expect(Step::AgainGreeting, kLoginPauses, now);
        return;
    case Step::AgainGreeting:
    case Step::AgainUser:
    case Step::AgainPass:
    case Step::AgainStat:
    case Step::AgainListing:
    case Step::AgainDele:
    case Step::AgainQuit: attemptFailed(now); return;
    case Step::None: return;
    }
}

void PopSession::timePassed(qint64 now)
{
    if (m_need != Need::Bytes || now < m_deadline) return;
    if (m_step == Step::None) {
        // Nothing awaited and nothing to do: no session can end that way.
        close();
        finishFailed();
        return;
    }
    stepFailed(now);
}

void PopSession::connectionLost(qint64 now)
{
    if (!m_connected) return;
    m_connected = false;
    if (m_need == Need::Bytes && m_step != Step::None) stepFailed(now);
}

void PopSession::nextMessage(qint64 now)
{
    ++m_number;
    if (m_number > m_count) {
        send(QByteArrayLiteral("QUIT"));
        expect(Step::Quit, kCommandPauses, now);
        return;
    }
    send("LIST " + QByteArray::number(m_number));
    expect(Step::List, kCommandPauses, now);
}

void PopSession::retrieve(qint64 now)
{
    m_message.clear();
    m_mostOctets = retrievalOctetBound(m_size);
    m_mode = Mode::Retrieval;
    m_statusPending = true;
    send("RETR " + QByteArray::number(m_number));
    // The pauses count from the last bytes that came, so a large message on
    // a slow line is read whole; the least rate ends one that never ends.
    const qint64 grace = m_pace.graceMs >= 0 ? m_pace.graceMs : m_pauseMs * kRetrievalPauses;
    m_retrievalMs = retrievalTimeBoundMs(m_size, grace, m_pace.leastOctetsPerSecond);
    expect(Step::Retr, kRetrievalPauses, now, true, m_retrievalMs);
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
    if (!m_uid.isEmpty())
        m_dealtWith.push_back(m_uid);
    else
        ++m_unidentified;
    if (!m_connected) {
        m_step = Step::Dele;
        stepFailed(now);
        return;
    }
    send("DELE " + QByteArray::number(m_number));
    expect(Step::Dele, kCommandPauses, now);
}

void PopSession::fail(qint64 now)
{
    if (m_need == Need::Finished) return;
    if (m_failing) {
        close();
        finishFailed();
        return;
    }
    m_need = Need::Bytes;
    failWith(nullptr, now);
}

void PopSession::failWith(const char* stepText, qint64 now)
{
    m_failing = true;
    if (stepText) status(responderText(stepText));
    // The rest of a message or listing under way is passed over unheld.
    if (m_mode == Mode::Retrieval || m_mode == Mode::Listing) m_mode = Mode::PassingOver;
    m_message.clear();
    m_message.squeeze();
    if (m_mode == Mode::Replies) {
        m_line.clear();
        m_lineLength = 0;
    }
    // Once logged in the server is told the session ends, so the messages
    // marked for deletion go.
    if (m_loggedIn && m_connected) {
        send(QByteArrayLiteral("QUIT"));
        // A server answers QUIT once it has sent the rest of a message under
        // way. Messages dealt with whose unique id is unknown are deleted
        // only by that answer: the wait goes on as long as bytes keep
        // coming, for as long again as the retrieval was given. The others
        // are deleted by logging in again, which need not wait for that.
        if (m_mode == Mode::PassingOver && m_unidentified > 0)
            expect(Step::QuitAfterFailure, kCommandPauses, now, true,
                   qMax(m_retrievalMs, qMax<qint64>(0, m_pauseMs) * kCommandPauses));
        else
            expect(Step::QuitAfterFailure, kCommandPauses, now);
        return;
    }
    sessionEnded(now);
}

void PopSession::sessionEnded(qint64 now)
{
    close();
    if (m_dealtWith.empty()) {
        finishFailed();
        return;
    }
    loginAgain(now);
}

void PopSession::loginAgain(qint64 now)
{
    status(responderText("POP logging in again to delete the answered messages"));
    m_attempt = 1;
    connect();
    expect(Step::AgainGreeting, kLoginPauses, now);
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
    const QSet<QByteArray> dealtWith(m_dealtWith.begin(), m_dealtWith.end());
    QHash<QByteArray, int> seen;
    for (const UniqueIdLine& line : m_matches) ++seen[line.id];
    m_toDelete.clear();
    // An id the server gives two messages names neither for sure.
    for (const UniqueIdLine& line : m_matches)
        if (dealtWith.contains(line.id) && seen.value(line.id) == 1) m_toDelete.push_back(line.number);
    std::sort(m_toDelete.begin(), m_toDelete.end(), std::greater<>());
    m_matches.clear();
    deleteNextAgain(now);
}

void PopSession::deleteNextAgain(qint64 now)
{
    if (!m_toDelete.empty()) {
        const int number = m_toDelete.back();
        m_toDelete.pop_back();
        send("DELE " + QByteArray::number(number));
        expect(Step::AgainDele, kCommandPauses, now);
        return;
    }
    send(QByteArrayLiteral("QUIT"));
    expect(Step::AgainQuit, kCommandPauses, now);
}

void PopSession::attemptFailed(qint64 now)
{
    close();
    if (m_attempt >= kLoginAttempts) {
        status(responderText("POP answered messages could not be deleted"));
        finishFailed();
        return;
    }
    m_step = Step::AgainPause;
    m_need = Need::Bytes;
    m_fromLastArrival = false;
    m_endsAt = -1;
    m_deadline = now + qMax<qint64>(0, m_pauseMs) * kCommandPauses;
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

} // namespace qf::mail
