#pragma once
// The pairing of a fault save's history merge (problem_detail.h): which
// entry of the window's base each entry of the history stored now is read
// as. Used by the merge only.

#include <QStringView>
#include <unordered_map>
#include <vector>

namespace qf {

// One entry of a stored text, as views into that text: the bytes it is
// stored as (from the end of the separator before it to the start of the
// one after it), its stamp and its text.
struct StoredEntry {
    QStringView bytes;
    QStringView stamp;
    QStringView description;
};

bool sameEntry(const StoredEntry& a, const StoredEntry& b);

// A window's base, indexed by stamp, to pair stored texts with.
class HistoryPairing {
public:
    // base: the base's entries; they must outlive the pairing.
    explicit HistoryPairing(const std::vector<StoredEntry>& base);

    // The base entry each stored entry from the first on is read as, up to
    // the last one paired; the stored entries after it were added since.
    // Every stored entry up to that one pairs: each with a later base entry
    // than the one before, of its stamp, and the base entries passed over
    // were removed. The first stored entry no base entry can stand for ends
    // the pairing, so whatever the order of the stamps nothing is read as
    // standing mid-text unpaired. Of these readings the one with the most
    // entries kept equal, then the most changed, and of those the one
    // pairing earlier base entries first.
    std::vector<int> pair(const std::vector<StoredEntry>& stored) const;

private:
    struct ViewHash {
        size_t operator()(QStringView view) const;
    };
    const std::vector<StoredEntry>& m_base;
    // The base's entries by stamp: group g's positions, ascending, are
    // m_positions[m_groupStart[g]] up to m_positions[m_groupStart[g + 1]].
    std::unordered_map<QStringView, int, ViewHash> m_groupOf;
    std::vector<int> m_groupStart;
    std::vector<int> m_positions;
};

} // namespace qf
