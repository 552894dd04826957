#include "core/database/problem_detail.h"

#include <algorithm>

#include "core/database/dates.h"
#include "core/session/session_settings.h"

namespace qf {

namespace {
// What follows the stamp of a stored row.
const QString kStampGap = QStringLiteral("    ");
} // namespace

QString ProblemDetailStamp(const QDateTime& when)
{
    return dateText(when.date(), appState().DateFormat) + QStringLiteral("   ")
           + when.time().toString(QStringLiteral("hh:mm"));
}

QString ProblemDetailRow(const QDateTime& when, const QString& text)
{
    return ProblemDetailStamp(when) + kStampGap + text;
}

QString AppendProblemDetailRow(const QString& history, const QString& row)
{
    // A separator at the very end already closes the last entry; another one
    // would join it to the entry before the new row.
    if (history.isEmpty() || history.endsWith(QLatin1String(kProblemDetailSeparator))) return history + row;
    return history + QLatin1String(kProblemDetailSeparator) + row;
}

namespace {

// Where the entry that starts at from ends: the index of the LF CR that
// closes it, or -1 when the entry runs to the end of the text.
qsizetype entryEnd(const QString& text, qsizetype from)
{
    const QLatin1String separator(kProblemDetailSeparator);
    for (qsizetype at = text.indexOf(separator, from); at >= 0; at = text.indexOf(separator, at + 1)) {
        const qsizetype next = at + separator.size();
        if (next < text.size() && (text.at(next) == QLatin1Char(' ') || text.at(next) == QLatin1Char('\n')))
            continue;
        return at;
    }
    return -1;
}

} // namespace

std::vector<ProblemDetailEntry> parseProblemDetailText(const QString& text)
{
    std::vector<ProblemDetailEntry> entries;
    const qsizetype separatorSize = QLatin1String(kProblemDetailSeparator).size();
    qsizetype start = 0;
    while (start < text.size()) {
        // The entry's end is found before its stamp gap, so that an entry
        // without a gap never takes its stamp from the entries after it.
        const qsizetype end = entryEnd(text, start);
        const QString entry = text.mid(start, end < 0 ? -1 : end - start);
        const qsizetype gap = entry.indexOf(kStampGap);
        if (gap < 0)
            entries.push_back({QString(), entry});
        else
            entries.push_back({entry.left(gap), entry.mid(gap + kStampGap.size())});
        if (end < 0) break;
        start = end + separatorSize;
    }
    return entries;
}

QString problemDetailText(const std::vector<ProblemDetailEntry>& entries)
{
    const QLatin1String separator(kProblemDetailSeparator);
    QString text;
    bool first = true;
    bool closeLast = false;
    for (const ProblemDetailEntry& entry : entries) {
        if (entry.description.isEmpty()) continue;
        QString row;
        if (!entry.stamp.isEmpty())
            row = entry.stamp + kStampGap + entry.description;
        else if (first && entry.description.contains(kStampGap))
            // Only the first entry can start with its gap: after a separator
            // a blank would join it to the entry before.
            row = kStampGap + entry.description;
        else
            // An entry without a stamp is stored as its bare text, which
            // reads back as an entry without a stamp.
            row = entry.description;
        if (!first) {
            // A blank or an LF right after a separator would make the
            // separator part of the entry before; such leading white space
            // of an entry is left out so that the entry stays its own.
            qsizetype lead = 0;
            while (lead < row.size() && (row.at(lead) == QLatin1Char(' ') || row.at(lead) == QLatin1Char('\n')))
                ++lead;
            row.remove(0, lead);
            if (row.isEmpty()) continue;
            text += separator;
        }
        text += row;
        first = false;
        closeLast = row.endsWith(separator);
    }
    // A last entry whose text ends with LF CR keeps it only when a separator
    // follows: a pair at the very end of the text closes the entry.
    if (closeLast) text += separator;
    return text;
}

MergedProblemDetail mergeProblemDetail(const QString& window, const QString& base, const QString& stored)
{
    std::vector<ProblemDetailEntry> known = parseProblemDetailText(base);
    std::vector<ProblemDetailEntry> rows;
    for (ProblemDetailEntry& entry : parseProblemDetailText(window))
        if (!entry.description.isEmpty()) rows.push_back(std::move(entry));
    MergedProblemDetail merged;
    const std::vector<ProblemDetailEntry> storedRows = parseProblemDetailText(stored);
    for (const ProblemDetailEntry& entry : storedRows) {
        // Each entry of the base accounts for one stored entry like it.
        const auto at = std::find(known.begin(), known.end(), entry);
        if (at != known.end()) {
            known.erase(at);
            continue;
        }
        if (entry.description.isEmpty()) continue;
        merged.appended.push_back(entry);
        rows.push_back(entry);
    }
    // Rows that are stored already keep their stored text byte for byte.
    merged.text = rows == storedRows ? stored : problemDetailText(rows);
    return merged;
}

} // namespace qf
