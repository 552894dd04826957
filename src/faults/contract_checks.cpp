/*
 * Reads contract figures out of text and warns through message boxes. contractCount and
 * plainNumber convert numbers. renewalDateOf and defaultRenewalText handle renewal dates in a
 * given date format. The two checks compare the renewal date, the call counts and the
 * CallCheckingNumber threshold. The checks only show boxes and return nothing.
 */
#include "faults/contract_checks.h"

#include <cmath>
#include <limits>

#include "core/database/dates.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "refdata/leading_number.h"

namespace qf {

std::int32_t contractCount(const QString& text)
{
    const double value = leadingNumber(text);
    // A NaN from leadingNumber counts as 0.
    if (std::isnan(value)) return 0;
    // nearbyint rounds by the current mode, which is to nearest, halves to even.
    const double rounded = std::nearbyint(value);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Out-of-range values clamp, so 3e9 gives 2147483647; in range, 2.5 rounds to 2 and 3.5 to 4.
    if (rounded <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (rounded >= highest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

QString plainNumber(double value)
{
    // Whole values under 1e15 print without a fraction, so 12.0 gives "12"; other values use up to
    // 15 significant digits, so 2.5 gives "2.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

std::optional<QDate> renewalDateOf(const QString& text, const QString& dateFormat)
{
    // The size test comes first so that at(5) stays in range; only text with slashes at indexes 2
    // and 5 reaches readDateText.
    if (text.size() < 6 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/')) return std::nullopt;
    return readDateText(text, dateFormat);
}

QString defaultRenewalText(const QDate& today, const QString& dateFormat)
{
    return dateText(today.addDays(365), dateFormat);
}

void CheckContractStatus(const QString& renewalDate, std::int32_t callsAvailable, std::int32_t callsMade,
                         const QVariant& storedRenewal)
{
    std::optional<QDate> renewal = renewalDateOf(renewalDate, appState().DateFormat);
    if (!renewal) {
        messageBox(QStringLiteral("The contract renewal date for this customer is invalid"), BoxIcon::Information,
                   QStringLiteral("Warning"));
        return;
    }
    // A stored renewal that readIso accepts replaces the text date, but only after the text has
    // passed the shape check.
    if (const std::optional<QDateTime> stored = readIso(storedRenewal)) renewal = stored->date();
    // A renewal date equal to today, or calls made equal to calls available, still counts as
    // current.
    if (now().date() > *renewal || callsAvailable < callsMade)
        messageBox(QStringLiteral("This customer's contract has expired"), BoxIcon::Information,
                   QStringLiteral("Contract Status"));
}

void CheckCallCount(const QString& callsMadeText)
{
    const double threshold = leadingNumber(settings().CallCheckingNumber);
    const double made = leadingNumber(callsMadeText);
    // With a threshold of 5 and 5 calls made, the box is shown; a NaN on either side makes the
    // comparison false, and nothing is shown.
    if (threshold <= made)
        messageBox(QStringLiteral("This customer has made ") + plainNumber(made)
                       + QStringLiteral(" calls and does not have a contract"),
                   BoxIcon::Information, QStringLiteral("Warning"));
}

} // namespace qf
