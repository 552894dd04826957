/*
 * Builds and reads identifier texts: formatIdentifier zero-pads the counter after the form's
 * prefix, and identifierCounter strips the prefix, requires all digits and hands them to
 * leadingCounter, which caps the value at kLargestCounter.
 */
#include "core/database/identifiers.h"

namespace qf {

QString formatIdentifier(const IdentifierForm& form, int counter)
{
    return QLatin1String(form.prefix) +
           QStringLiteral("%1").arg(counter, form.digits, 10, QLatin1Char('0'));
}

std::optional<std::int16_t> identifierCounter(const IdentifierForm& form, const QString& id)
{
    const QLatin1String prefix(form.prefix);
    if (!id.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
    const QStringView digits = QStringView(id).mid(prefix.size());
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return leadingCounter(digits);
}

QString formatLogNumber(const QString& prefix, int counter)
{
    return prefix + QString::number(counter);
}

std::optional<std::int16_t> leadingCounter(QStringView text)
{
    long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so a long run of digits cannot overflow value: "32768" gives
        // no counter, and "12ab" gives 12.
        if (value > kLargestCounter) return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

} // namespace qf
