#include "core/database/problem_detail_pairing.h"

#include <algorithm>
#include <cstdint>

#include <QHash>

namespace qf {

namespace {

// Each stored entry is tried against the first base entries of its stamp
// that it can follow: about kCandidateBudget over the whole pairing (every
// reading of a thousand entries of one minute), and, whatever the budget,
// up to kLeastCandidates for each entry, so that time and memory stay
// bounded where many entries share one stamp. The earliest reading is
// always among them, so what can pair still pairs.
constexpr std::int64_t kCandidateBudget = std::int64_t(1) << 20;
constexpr int kLeastCandidates = 64;

} // namespace

bool sameEntry(const StoredEntry& a, const StoredEntry& b)
{
    return a.stamp == b.stamp && a.description == b.description;
}

size_t HistoryPairing::ViewHash::operator()(QStringView view) const { return qHash(view); }

HistoryPairing::HistoryPairing(const std::vector<StoredEntry>& base) : m_base(base)
{
    const int baseCount = int(base.size());
    std::vector<int> groupOfEntry(baseCount);
    std::vector<int> counts;
    for (int b = 0; b < baseCount; ++b) {
        const auto [at, isNew] = m_groupOf.try_emplace(base[b].stamp, int(counts.size()));
        if (isNew) counts.push_back(0);
        groupOfEntry[b] = at->second;
        ++counts[at->second];
    }
    m_groupStart.assign(counts.size() + 1, 0);
    for (size_t g = 0; g < counts.size(); ++g) m_groupStart[g + 1] = m_groupStart[g] + counts[g];
    m_positions.resize(baseCount);
    std::vector<int> next(m_groupStart.begin(), m_groupStart.end() - 1);
    for (int b = 0; b < baseCount; ++b) m_positions[next[groupOfEntry[b]]++] = b;
}

std::vector<int> HistoryPairing::pair(const std::vector<StoredEntry>& stored) const
{
    const int baseCount = int(m_base.size());
    const int storedCount = int(stored.size());
    std::vector<int> baseOf;
    // Most saves find the base as it was with rows appended: its entries
    // pair one to one up to the first difference, and no other reading
    // does better there.
    int prefix = 0;
    while (prefix < baseCount && prefix < storedCount && sameEntry(m_base[prefix], stored[prefix]))
        baseOf.push_back(prefix++);
    if (prefix == baseCount || prefix == storedCount) return baseOf;

    // One row for each stored entry from the prefix on, up to the first
    // that cannot pair: its candidates, a run of the base positions of its
    // stamp after the earliest the row before can take, each with the
    // best reading up to it (entries kept weigh more than any number
    // changed) and the candidate of the row before that reading follows.
    const int least = std::max<int>(kLeastCandidates, int(kCandidateBudget / (storedCount - prefix)));
    const std::int64_t keptWeight = std::int64_t(storedCount) + 1;
    struct Row {
        int stored;  // the stored entry
        int first;   // into m_positions
        int count;
        int cells;   // into follows
    };
    std::vector<Row> table;
    std::vector<int> follows;
    std::vector<std::int64_t> before, current;
    std::int64_t best = 0;
    int bestRow = -1, bestCandidate = -1;
    for (int s = prefix; s < storedCount; ++s) {
        const auto group = m_groupOf.find(stored[s].stamp);
        if (group == m_groupOf.end()) break;
        const int* groupEnd = m_positions.data() + m_groupStart[group->second + 1];
        // Only base entries after the earliest one the entry before can be
        // read as.
        const int after = table.empty() ? prefix : m_positions[table.back().first] + 1;
        const int* from = std::lower_bound(m_positions.data() + m_groupStart[group->second], groupEnd, after);
        const int count = int(std::min<std::ptrdiff_t>(groupEnd - from, least));
        if (count == 0) break;
        const Row row{s, int(from - m_positions.data()), count, int(follows.size())};
        follows.resize(follows.size() + size_t(count), -1);
        current.assign(size_t(count), 0);
        const Row* last = table.empty() ? nullptr : &table.back();
        int k = 0, lastBestAt = -1;
        std::int64_t lastBest = 0;
        for (int c = 0; c < count; ++c) {
            const int b = from[c];
            if (last) {
                // The best reading of the row before that ends before b;
                // there is one, as b comes after its first candidate.
                for (; k < last->count && m_positions[size_t(last->first + k)] < b; ++k)
                    if (lastBestAt < 0 || before[size_t(k)] > lastBest) {
                        lastBest = before[size_t(k)];
                        lastBestAt = k;
                    }
                follows[size_t(row.cells + c)] = lastBestAt;
            }
            current[size_t(c)] = lastBest + (sameEntry(m_base[size_t(b)], stored[size_t(s)]) ? keptWeight : 1);
            if (current[size_t(c)] > best) {
                best = current[size_t(c)];
                bestRow = int(table.size());
                bestCandidate = c;
            }
        }
        table.push_back(row);
        std::swap(before, current);
    }
    if (bestRow < 0) return baseOf;
    baseOf.resize(size_t(table[size_t(bestRow)].stored + 1));
    for (int r = bestRow, c = bestCandidate; r >= 0; --r) {
        baseOf[size_t(table[size_t(r)].stored)] = m_positions[size_t(table[size_t(r)].first + c)];
        c = follows[size_t(table[size_t(r)].cells + c)];
    }
    return baseOf;
}

} // namespace qf
