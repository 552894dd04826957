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

// One entry of a stored text with the bytes it is stored as: the text from
// the end of the separator before it to the start of the one after it.
struct StoredEntry {
    QString bytes;
    ProblemDetailEntry entry;
};

std::vector<StoredEntry> splitProblemDetailText(const QString& text)
{
    std::vector<StoredEntry> entries;
    const qsizetype separatorSize = QLatin1String(kProblemDetailSeparator).size();
    qsizetype start = 0;
    while (start < text.size()) {
        // The entry's end is found before its stamp gap, so that an entry
        // without a gap never takes its stamp from the entries after it.
        const qsizetype end = entryEnd(text, start);
        QString bytes = text.mid(start, end < 0 ? -1 : end - start);
        const qsizetype gap = bytes.indexOf(kStampGap);
        ProblemDetailEntry entry = gap < 0 ? ProblemDetailEntry{QString(), bytes}
                                           : ProblemDetailEntry{bytes.left(gap), bytes.mid(gap + kStampGap.size())};
        entries.push_back({std::move(bytes), std::move(entry)});
        if (end < 0) break;
        start = end + separatorSize;
    }
    return entries;
}

// Joins rows into a stored history, each so that it reads back as its own
// entry.
class HistoryWriter {
public:
    // An entry as the program writes it; an entry with an empty text is
    // left out. True when the entry was written.
    bool addEntry(const ProblemDetailEntry& entry)
    {
        if (entry.description.isEmpty()) return false;
        if (!entry.stamp.isEmpty()) return add(entry.stamp + kStampGap + entry.description);
        // Only the first entry can start with its gap: after a separator a
        // blank would join it to the entry before.
        if (m_first && entry.description.contains(kStampGap)) return add(kStampGap + entry.description);
        // An entry without a stamp is stored as its bare text, which reads
        // back as an entry without a stamp.
        return add(entry.description);
    }
    // An entry in the bytes it is stored as.
    bool addStored(const QString& bytes) { return add(bytes); }

    QString text() const
    {
        // A last entry whose text ends with LF CR keeps it only when a
        // separator follows: a pair at the very end of the text closes the
        // entry.
        return m_closeLast ? m_text + QLatin1String(kProblemDetailSeparator) : m_text;
    }

private:
    bool add(QString row)
    {
        if (!m_first) {
            // A blank or an LF right after a separator would make the
            // separator part of the entry before; such leading white space
            // of an entry is left out so that the entry stays its own.
            qsizetype lead = 0;
            while (lead < row.size() && (row.at(lead) == QLatin1Char(' ') || row.at(lead) == QLatin1Char('\n')))
                ++lead;
            row.remove(0, lead);
            if (row.isEmpty()) return false;
            m_text += QLatin1String(kProblemDetailSeparator);
        }
        m_text += row;
        m_first = false;
        m_closeLast = row.endsWith(QLatin1String(kProblemDetailSeparator));
        return true;
    }

    QString m_text;
    bool m_first = true;
    bool m_closeLast = false;
};

} // namespace

std::vector<ProblemDetailEntry> parseProblemDetailText(const QString& text)
{
    std::vector<ProblemDetailEntry> entries;
    for (StoredEntry& stored : splitProblemDetailText(text)) entries.push_back(std::move(stored.entry));
    return entries;
}

QString problemDetailText(const std::vector<ProblemDetailEntry>& entries)
{
    HistoryWriter writer;
    for (const ProblemDetailEntry& entry : entries) writer.addEntry(entry);
    return writer.text();
}

MergedProblemDetail mergeProblemDetail(const QString& base, const std::vector<ProblemDetailGridRow>& rows,
                                       const QString& stored)
{
    const std::vector<ProblemDetailEntry> baseEntries = parseProblemDetailText(base);
    const std::vector<StoredEntry> storedEntries = splitProblemDetailText(stored);
    const int baseCount = int(baseEntries.size());
    const int storedCount = int(storedEntries.size());
    const int rowCount = int(rows.size());

    // The stored entry each entry of the base stands for: equal entries pair
    // off in their order, each counted as often as it occurs. An entry of
    // the base without a partner was changed or removed elsewhere.
    std::vector<int> storedOf(baseCount, -1);
    std::vector<bool> paired(storedCount, false);
    for (int b = 0; b < baseCount; ++b) {
        for (int s = 0; s < storedCount; ++s) {
            if (paired[s] || storedEntries[s].entry != baseEntries[b]) continue;
            storedOf[b] = s;
            paired[s] = true;
            break;
        }
    }

    // What the window did to each stored entry, and what it added.
    std::vector<int> replacedBy(storedCount, -1);  // the window row that replaces it
    std::vector<int> keptAs(storedCount, -1);      // the window row that left it alone
    std::vector<bool> removed(storedCount, false);
    std::vector<bool> shown(baseCount, false);
    std::vector<int> added;
    bool changed = false;
    for (int r = 0; r < rowCount; ++r) {
        const int b = rows[r].baseIndex;
        const bool fromBase = b >= 0 && b < baseCount && !shown[b];
        if (fromBase) shown[b] = true;
        const int s = fromBase ? storedOf[b] : -1;
        // An empty row is never stored, whether the window emptied it or
        // read it so.
        if (rows[r].entry.description.isEmpty()) {
            if (s >= 0) {
                removed[s] = true;
                changed = true;
            }
            continue;
        }
        if (fromBase && rows[r].entry == baseEntries[b]) {
            if (s >= 0) keptAs[s] = r;
            continue;
        }
        changed = true;
        // A changed entry whose stored original is gone loses nothing: it
        // goes where the window's own new rows go.
        if (s >= 0)
            replacedBy[s] = r;
        else
            added.push_back(r);
    }
    for (int b = 0; b < baseCount; ++b) {
        if (shown[b] || storedOf[b] < 0) continue;
        removed[storedOf[b]] = true;
        changed = true;
    }

    MergedProblemDetail merged;
    merged.rowAt.assign(rowCount, -1);
    if (!changed) {
        merged.text = stored;
        for (int s = 0; s < storedCount; ++s)
            if (keptAs[s] >= 0) merged.rowAt[keptAs[s]] = s;
        return merged;
    }
    HistoryWriter writer;
    int index = 0;
    const auto place = [&](int row, bool written) {
        if (!written) return;
        if (row >= 0) merged.rowAt[row] = index;
        ++index;
    };
    for (int s = 0; s < storedCount; ++s) {
        if (removed[s]) continue;
        if (replacedBy[s] >= 0) {
            place(replacedBy[s], writer.addEntry(rows[replacedBy[s]].entry));
        } else if (!storedEntries[s].entry.description.isEmpty()) {
            place(keptAs[s], writer.addStored(storedEntries[s].bytes));
        }
    }
    for (int r : added) place(r, writer.addEntry(rows[r].entry));
    merged.text = writer.text();
    return merged;
}

} // namespace qf
