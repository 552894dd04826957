#include "core/database/problem_detail.h"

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
    if (history.isEmpty()) return row;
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
    QString text;
    for (const ProblemDetailEntry& entry : entries) {
        if (entry.description.isEmpty()) continue;
        text = AppendProblemDetailRow(text, entry.stamp + kStampGap + entry.description);
    }
    return text;
}

} // namespace qf
