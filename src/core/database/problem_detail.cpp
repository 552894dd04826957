#include "core/database/problem_detail.h"

#include <algorithm>
#include <cstdint>

#include <QHash>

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

// Marks, after a separator, an entry stored without a stamp: a CR, then
// the stamp gap, then the text. A blank or an LF there would join the entry
// to the one before, and a bare text holding four blanks would be read as a
// stamp and a text; no stamp the program writes is a lone CR.
const QString kNoStampMark = QStringLiteral("\r");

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
        if (entry.stamp == kNoStampMark) entry.stamp.clear();
        entries.push_back({std::move(bytes), std::move(entry)});
        if (end < 0) break;
        start = end + separatorSize;
    }
    return entries;
}

bool startsWithBlankOrLf(const QString& text)
{
    return !text.isEmpty() && (text.at(0) == QLatin1Char(' ') || text.at(0) == QLatin1Char('\n'));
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
        if (m_first) {
            // The first entry can start with its gap: nothing comes before
            // it to join.
            if (entry.description.contains(kStampGap)) return add(kStampGap + entry.description);
            return add(entry.description);
        }
        // A bare text reads back as an entry without a stamp as long as it
        // holds no gap and does not join the entry before.
        if (entry.description.contains(kStampGap) || startsWithBlankOrLf(entry.description))
            return add(kNoStampMark + kStampGap + entry.description);
        return add(entry.description);
    }
    // An entry kept in the bytes it is stored as; bytes that could stand
    // only first are written anew where they would join the entry before.
    bool addStored(const StoredEntry& stored)
    {
        if (stored.entry.description.isEmpty()) return false;
        if (!m_first && startsWithBlankOrLf(stored.bytes)) return addEntry(stored.entry);
        return add(stored.bytes);
    }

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
            // (of a stamp typed into the table by hand) is left out so that
            // the entry stays its own.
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

// How the entries of the base and of the stored text pair: each step of the
// walk through both in order either pairs a base entry with a stored one,
// equal (kept as it was) or with the same stamp and another text (changed:
// a text is all a window can change), or passes over a base entry that is
// no longer stored (removed) or a stored entry the base lacks (added).
enum class Step { Kept, Changed, Removed, Added };
struct Pairing {
    Step step;
    int base;    // -1 for Added
    int stored;  // -1 for Removed
};

// The pairing with the most entries kept (a longest common subsequence),
// then the most entries changed. Of equal pairings the one that pairs
// earlier entries first is taken, so of two equal entries where one is
// gone, the first stands for the one left.
std::vector<Pairing> pairEntries(const std::vector<ProblemDetailEntry>& base, const std::vector<StoredEntry>& stored)
{
    const int nb = int(base.size());
    const int ns = int(stored.size());
    std::vector<Pairing> steps;
    // Most saves find the base as it was with rows appended: its entries
    // pair one to one up to the first difference.
    int prefix = 0;
    while (prefix < nb && prefix < ns && base[prefix] == stored[prefix].entry) {
        steps.push_back({Step::Kept, prefix, prefix});
        ++prefix;
    }
    const int n = nb - prefix;
    const int m = ns - prefix;
    if (n == 0 || m == 0) {
        for (int b = prefix; b < nb; ++b) steps.push_back({Step::Removed, b, -1});
        for (int s = prefix; s < ns; ++s) steps.push_back({Step::Added, -1, s});
        return steps;
    }

    std::vector<size_t> stampHash(nb), textHash(nb), storedStampHash(ns), storedTextHash(ns);
    for (int b = prefix; b < nb; ++b) {
        stampHash[b] = qHash(base[b].stamp);
        textHash[b] = qHash(base[b].description);
    }
    for (int s = prefix; s < ns; ++s) {
        storedStampHash[s] = qHash(stored[s].entry.stamp);
        storedTextHash[s] = qHash(stored[s].entry.description);
    }
    const auto sameStamp = [&](int b, int s) {
        return stampHash[b] == storedStampHash[s] && base[b].stamp == stored[s].entry.stamp;
    };
    const auto sameText = [&](int b, int s) {
        return textHash[b] == storedTextHash[s] && base[b].description == stored[s].entry.description;
    };

    // score(i, j): the best pairing of the base from prefix + i and the
    // stored text from prefix + j on, as entries kept times weight plus
    // entries changed, so that one more kept outweighs any number changed.
    const std::int64_t weight = std::int64_t(std::max(n, m)) + 1;
    const size_t width = size_t(m) + 1;
    std::vector<std::int64_t> score((size_t(n) + 1) * width, 0);
    const auto at = [&](int i, int j) -> std::int64_t& { return score[size_t(i) * width + size_t(j)]; };
    const auto paired = [&](int i, int j) -> std::int64_t {
        const int b = prefix + i, s = prefix + j;
        if (!sameStamp(b, s)) return -1;
        return (sameText(b, s) ? weight : 1) + at(i + 1, j + 1);
    };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j) at(i, j) = std::max({paired(i, j), at(i + 1, j), at(i, j + 1)});

    int i = 0, j = 0;
    while (i < n && j < m) {
        const int b = prefix + i, s = prefix + j;
        const std::int64_t best = at(i, j);
        if (paired(i, j) == best) {
            steps.push_back({sameText(b, s) ? Step::Kept : Step::Changed, b, s});
            ++i;
            ++j;
        } else if (at(i + 1, j) == best) {
            steps.push_back({Step::Removed, b, -1});
            ++i;
        } else {
            steps.push_back({Step::Added, -1, s});
            ++j;
        }
    }
    for (; i < n; ++i) steps.push_back({Step::Removed, prefix + i, -1});
    for (; j < m; ++j) steps.push_back({Step::Added, -1, prefix + j});
    return steps;
}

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
    const int rowCount = int(rows.size());

    // What the window did to each entry of its base: the grid row that
    // shows it, left alone or changed; without a row, or emptied, it was
    // removed. The grid keeps the base's order, so a row that would stand
    // before an entry already shown is one the window added.
    enum class Mine { Kept, Changed, Removed };
    std::vector<Mine> mine(baseCount, Mine::Removed);
    std::vector<int> rowOf(baseCount, -1);
    std::vector<int> added;
    bool changed = false;
    int lastShown = -1;
    for (int r = 0; r < rowCount; ++r) {
        const int b = rows[r].baseIndex;
        const bool empty = rows[r].entry.description.isEmpty();
        if (b > lastShown && b < baseCount) {
            lastShown = b;
            rowOf[b] = r;
            // An empty row is never stored, whether the window emptied it
            // or read it so.
            if (!empty) mine[b] = rows[r].entry == baseEntries[b] ? Mine::Kept : Mine::Changed;
        } else if (!empty) {
            added.push_back(r);
        }
    }
    for (int b = 0; b < baseCount; ++b)
        if (mine[b] != Mine::Kept) changed = true;
    if (!added.empty()) changed = true;

    const std::vector<Pairing> steps = pairEntries(baseEntries, storedEntries);
    MergedProblemDetail merged;
    merged.rowAt.assign(rowCount, -1);
    if (!changed) {
        for (const Pairing& p : steps)
            if (p.base >= 0 && p.stored >= 0) merged.rowAt[rowOf[p.base]] = p.stored;
        merged.text = stored;
        return merged;
    }

    HistoryWriter writer;
    int index = 0;
    const auto place = [&](int row, bool written) {
        if (!written) return;
        if (row >= 0) merged.rowAt[row] = index;
        ++index;
    };
    const auto keepStored = [&](int row, int s) { place(row, writer.addStored(storedEntries[s])); };
    const auto writeRow = [&](int row) { place(row, writer.addEntry(rows[row].entry)); };
    for (const Pairing& p : steps) {
        const int row = p.base >= 0 ? rowOf[p.base] : -1;
        switch (p.step) {
        case Step::Added:
            keepStored(-1, p.stored);
            break;
        case Step::Kept:
            // Stored as the window read it: what the window did stands.
            if (mine[p.base] == Mine::Kept) keepStored(row, p.stored);
            else if (mine[p.base] == Mine::Changed) writeRow(row);
            break;
        case Step::Changed:
            // Changed elsewhere: that change stays, removed here or not; a
            // different change made here follows it, the same one is stored
            // once.
            if (mine[p.base] == Mine::Changed && rows[row].entry != storedEntries[p.stored].entry) {
                keepStored(-1, p.stored);
                writeRow(row);
            } else {
                keepStored(mine[p.base] == Mine::Removed ? -1 : row, p.stored);
            }
            break;
        case Step::Removed:
            // Removed elsewhere: it stays removed unless changed here.
            if (mine[p.base] == Mine::Changed) writeRow(row);
            break;
        }
    }
    for (int r : added) writeRow(r);
    merged.text = writer.text();
    return merged;
}

} // namespace qf
