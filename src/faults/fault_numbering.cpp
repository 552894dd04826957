/*
 * Turns a prompt answer into a log prefix and derives each new log's number and FAULT ID from the
 * last stored log, or from the first-log constants. It can also raise both past earlier values.
 * Every path returns nothing rather than go past kLargestCounter.
 */
#include "faults/fault_numbering.h"

#include <algorithm>
#include <limits>

#include "core/database/identifiers.h"

namespace qf {

namespace {

bool isPrefix(const QString& text)
{
    // QChar::isLetter accepts any Unicode letter, not only A to Z.
    if (text.isEmpty() || text.size() > 2) return false;
    for (QChar c : text)
        if (!c.isLetter()) return false;
    return true;
}

std::optional<std::int16_t> storedFaultId(const QVariant& value)
{
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // Trimmed text is parsed as a whole number: " 42 " gives 42, while "1.5" or 40000 give
    // nothing.
    const qlonglong id = value.toString().trimmed().toLongLong(&ok);
    if (!ok || id < std::numeric_limits<std::int16_t>::min() || id > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(id);
}

} // namespace

std::optional<QString> prefixFromAnswer(const std::optional<QString>& answer)
{
    QString prefix = answer ? answer->trimmed().toUpper() : QString();
    if (prefix.isEmpty()) return QString::fromLatin1(kDefaultLogPrefix);
    // The cut comes after upper-casing: "xyz" gives "XY", and "a b" gives "A " trimmed to "A".
    if (prefix.size() > 2) prefix = prefix.left(2).trimmed().toUpper();
    if (!isPrefix(prefix)) return std::nullopt;
    return prefix;
}

QString logNumberHead(const QString& number)
{
    qsizetype length = 0;
    // Only ASCII digits end the head: "QF10056" gives "QF", and a number without digits is all
    // head.
    while (length < number.size() && !(number.at(length) >= QLatin1Char('0') && number.at(length) <= QLatin1Char('9')))
        ++length;
    return number.left(length);
}

FaultNumber firstFaultNumber(const QString& prefix)
{
    return {prefix, formatLogNumber(prefix, kFirstLogCounter), kFirstFaultId, kFirstLogCounter};
}

std::optional<FaultNumber> nextFaultNumber(const QVariant& lastFaultId, const QString& lastNumber)
{
    const std::optional<std::int16_t> id = storedFaultId(lastFaultId);
    // Checking before adding keeps id + 1 within range.
    if (!id || *id >= kLargestCounter) return std::nullopt;
    const QString head = logNumberHead(lastNumber);
    const std::optional<std::int16_t> counter = leadingCounter(QStringView(lastNumber).mid(head.size()));
    if (!counter || *counter >= kLargestCounter) return std::nullopt;
    return FaultNumber{head, formatLogNumber(head, *counter + 1), static_cast<std::int16_t>(*id + 1),
                       static_cast<std::int16_t>(*counter + 1)};
}

std::optional<FaultNumber> pastNumbersGiven(const FaultNumber& next, int highestCounter, int highestFaultId)
{
    // The values are compared as int, so highestCounter + 1 cannot wrap: a next counter of 10057
    // with a highestCounter of 10060 gives 10061.
    const int counter = std::max<int>(next.counter, highestCounter + 1);
    const int faultId = std::max<int>(next.faultId, highestFaultId + 1);
    if (counter > kLargestCounter || faultId > kLargestCounter) return std::nullopt;
    return FaultNumber{next.prefix, formatLogNumber(next.prefix, counter), static_cast<std::int16_t>(faultId),
                       static_cast<std::int16_t>(counter)};
}

} // namespace qf
