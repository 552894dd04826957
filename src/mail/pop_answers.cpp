/*
 * Parses POP3 server answers into checked numbers, and bounds how large and how long a retrieval
 * may grow. Each parser splits fields with nextField and reads digits with digitsValue, whose
 * clamping keeps any answer from overflowing. A malformed or mismatched field gives nothing rather
 * than a guess.
 */
#include "mail/pop_session.h"

#include <algorithm>

// The numbers the session reads from the server's answers, and the bounds
// of a retrieval.

namespace qf::mail {

namespace {

constexpr int kLongestUniqueId = 70;
constexpr qint64 kLongestRetrievalMs = qint64(1) << 40;

qf::Seam<RetrievalPace> g_paceSeam;

// The next field of an answer, blanks before it passed over; rest moves past it.
QByteArrayView nextField(QByteArrayView& rest)
{
    // Leaves rest at the blank after the field, so the next call skips it; an all-blank rest gives
    // an empty field.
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
        // Clamping at every step stops overflow: with a ceiling of 32768, "99999" reaches 9999 and
        // then stops at 32768.
        value = qMin(ceiling, value * 10 + (c - '0'));
    }
    return value;
}

} // namespace

std::optional<QByteArrayView> positiveFields(QByteArrayView line)
{
    // "+OK" with no blank after it, or "-ERR", gives nothing.
    if (!line.startsWith("+OK ")) return std::nullopt;
    return line.sliced(4);
}

qf::Seam<RetrievalPace>& retrievalPaceSeam() { return g_paceSeam; }

qint64 retrievalOctetBound(qint64 messageOctets)
{
    // Twice the clamped size plus 1024 octets: a declared 1000 allows 3024, and a negative size
    // allows 1024.
    return 2 * qBound<qint64>(0, messageOctets, kBeyondAnyMessage) + 1024;
}

qint64 retrievalTimeBoundMs(qint64 messageOctets, qint64 graceMs, qint64 leastOctetsPerSecond)
{
    if (leastOctetsPerSecond <= 0) return kLongestRetrievalMs;
    const qint64 octets = qBound<qint64>(0, messageOctets, kBeyondAnyMessage);
    // Whole milliseconds, rounded up: a size never gives no time.
    const qint64 transfer = (octets * 1000 + leastOctetsPerSecond - 1) / leastOctetsPerSecond;
    // 20000 octets at 16000 a second take 1250 ms, so a grace of 500 gives 1750; a negative grace
    // counts as none.
    return qMin(kLongestRetrievalMs, qMax<qint64>(0, graceMs) + transfer);
}

std::optional<std::int16_t> statMessageCount(QByteArrayView line)
{
    std::optional<QByteArrayView> rest = positiveFields(line);
    if (!rest) return std::nullopt;
    const std::optional<qint64> count = digitsValue(nextField(*rest), 32768);
    const std::optional<qint64> size = digitsValue(nextField(*rest), kBeyondAnyMessage);
    // The count's ceiling is one above what int16 holds, so a larger count is refused rather than
    // cut down.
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
    // A number of 0 accepts any message number from 1 up.
    if (!said || *said < 1 || (number != 0 && *said != number)) return std::nullopt;
    if (id.isEmpty() || id.size() > kLongestUniqueId) return std::nullopt;
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return std::nullopt;
    return UniqueIdLine{int(*said), id.toByteArray()};
}

} // namespace qf::mail
