#include "core/database/problem_detail.h"

#include <algorithm>
#include <array>

#include "core/database/dates.h"
#include "core/database/problem_detail_pairing.h"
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

std::vector<StoredEntry> splitProblemDetailText(const QString& text)
{
    std::vector<StoredEntry> entries;
    const qsizetype separatorSize = QLatin1String(kProblemDetailSeparator).size();
    qsizetype start = 0;
    while (start < text.size()) {
        // The entry's end is found before its stamp gap, so that an entry
        // without a gap never takes its stamp from the entries after it.
        const qsizetype end = entryEnd(text, start);
        const QStringView bytes = QStringView(text).mid(start, (end < 0 ? text.size() : end) - start);
        StoredEntry entry{bytes, {}, bytes};
        if (const qsizetype gap = bytes.indexOf(kStampGap); gap >= 0) {
            entry.stamp = bytes.left(gap);
            entry.description = bytes.mid(gap + kStampGap.size());
        }
        if (entry.stamp == kNoStampMark) entry.stamp = {};
        entries.push_back(entry);
        if (end < 0) break;
        start = end + separatorSize;
    }
    return entries;
}

bool sameEntry(const ProblemDetailEntry& a, const StoredEntry& b)
{
    return a.stamp == b.stamp && a.description == b.description;
}

bool startsWithBlankOrLf(QStringView text)
{
    return !text.isEmpty() && (text.at(0) == QLatin1Char(' ') || text.at(0) == QLatin1Char('\n'));
}

// Joins rows into a stored history, each so that it reads back as its own
// entry.
class HistoryWriter {
public:
    explicit HistoryWriter(qsizetype expectedSize = 0) { m_text.reserve(expectedSize); }

    // An entry as the program writes it; an entry with an empty text is
    // left out. True when the entry was written.
    bool addEntry(QStringView stamp, QStringView description)
    {
        if (description.isEmpty()) return false;
        if (!stamp.isEmpty()) return add(stamp, kStampGap, description);
        if (m_first) {
            // The first entry can start with its gap: nothing comes before
            // it to join.
            if (description.contains(kStampGap)) return add(kStampGap, description);
            return add(description);
        }
        // A bare text reads back as an entry without a stamp as long as it
        // holds no gap and does not join the entry before.
        if (description.contains(kStampGap) || startsWithBlankOrLf(description))
            return add(kNoStampMark, kStampGap, description);
        return add(description);
    }
    bool addEntry(const ProblemDetailEntry& entry) { return addEntry(entry.stamp, entry.description); }
    // An entry kept in the bytes it is stored as; bytes that could stand
    // only first are written anew where they would join the entry before.
    bool addStored(const StoredEntry& stored)
    {
        if (stored.description.isEmpty()) return false;
        if (!m_first && startsWithBlankOrLf(stored.bytes)) return addEntry(stored.stamp, stored.description);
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
    // One row, given in pieces.
    bool add(QStringView a, QStringView b = {}, QStringView c = {})
    {
        std::array<QStringView, 3> row{a, b, c};
        size_t first = 0;
        if (!m_first) {
            // A blank or an LF right after a separator would make the
            // separator part of the entry before; such leading white space
            // (of a stamp typed into the table by hand) is left out so that
            // the entry stays its own.
            for (; first < row.size(); ++first) {
                QStringView& piece = row[first];
                qsizetype lead = 0;
                while (lead < piece.size() && (piece.at(lead) == QLatin1Char(' ') || piece.at(lead) == QLatin1Char('\n')))
                    ++lead;
                piece = piece.mid(lead);
                if (!piece.isEmpty()) break;
            }
            if (first == row.size()) return false;
            m_text += QLatin1String(kProblemDetailSeparator);
        }
        for (size_t i = first; i < row.size(); ++i) m_text += row[i];
        m_first = false;
        m_closeLast = m_text.endsWith(QLatin1String(kProblemDetailSeparator));
        return true;
    }

    QString m_text;
    bool m_first = true;
    bool m_closeLast = false;
};

} // namespace

struct ProblemDetailMerge::Prepared {
    QString baseText;
    std::vector<StoredEntry> base;  // views into baseText
    std::vector<ProblemDetailGridRow> rows;

    // What the window did to each entry of its base, and the grid row that
    // shows it (-1: none).
    enum class Mine { Kept, Changed, Removed };
    std::vector<Mine> mine;
    std::vector<int> rowOf;
    std::vector<int> added;  // the rows the window added, in its order
    bool changed = false;
    qsizetype ownSize = 0;   // the length of the rows the window changed or added, as stored

    HistoryPairing pairing;  // of the base with a stored text

    // What merge(baseText) gives, for a ProblemDetailMerge.
    MergedProblemDetail asRead;

    Prepared(const QString& baseText, std::vector<ProblemDetailGridRow> gridRows);
    MergedProblemDetail merge(const QString& stored) const;
};

ProblemDetailMerge::Prepared::Prepared(const QString& text, std::vector<ProblemDetailGridRow> gridRows)
    : baseText(text), base(splitProblemDetailText(baseText)), rows(std::move(gridRows)), pairing(base)
{
    const int baseCount = int(base.size());
    const int rowCount = int(rows.size());
    // The grid keeps the base's order, so a row that would stand at or
    // before an entry already shown is one the window added.
    mine.assign(baseCount, Mine::Removed);
    rowOf.assign(baseCount, -1);
    int lastShown = -1;
    for (int r = 0; r < rowCount; ++r) {
        const int b = rows[r].baseIndex;
        const bool empty = rows[r].entry.description.isEmpty();
        if (b > lastShown && b < baseCount) {
            lastShown = b;
            rowOf[b] = r;
            // An empty row is never stored, whether the window emptied it
            // or read it so.
            if (!empty) mine[b] = sameEntry(rows[r].entry, base[b]) ? Mine::Kept : Mine::Changed;
            if (mine[b] != Mine::Changed) continue;
        } else {
            if (empty) continue;
            added.push_back(r);
        }
        ownSize += rows[r].entry.stamp.size() + rows[r].entry.description.size() + 8;
    }
    changed = !added.empty() || std::any_of(mine.begin(), mine.end(), [](Mine m) { return m != Mine::Kept; });
}

ProblemDetailMerge::ProblemDetailMerge(const QString& base, std::vector<ProblemDetailGridRow> rows)
{
    auto prepared = std::make_unique<Prepared>(base, std::move(rows));
    // Most saves find the history as the window read it: what they store
    // then is known before the save takes the database.
    prepared->asRead = prepared->merge(prepared->baseText);
    m = std::move(prepared);
}

ProblemDetailMerge::~ProblemDetailMerge() = default;

QString joinProblemDetailCorrections(QStringView stored, QStringView mine)
{
    if (mine == stored) return stored.toString();
    QString text;
    text.reserve(stored.size() + mine.size() + 4);
    text += stored;
    // Where the line break would meet an LF CR at the end of the first or a
    // CR at the start of the second, a blank keeps the two from making a
    // separator that would split the entry.
    if (stored.endsWith(QLatin1String(kProblemDetailSeparator))) text += QLatin1Char(' ');
    text += QLatin1String("\r\n");
    if (mine.startsWith(QLatin1Char('\r'))) text += QLatin1Char(' ');
    text += mine;
    return text;
}

QString correctProblemDetailOverSave(QStringView stored, QStringView openedOn, QStringView typed)
{
    if (typed == openedOn) return stored.toString();
    if (stored == openedOn) return typed.toString();
    // The save joined the text the editor was opened on after another
    // correction: what was typed corrects that last line, so it takes its
    // place rather than standing beside it.
    const QStringView before = stored.chopped(std::min(stored.size(), openedOn.size()));
    if (!openedOn.isEmpty() && stored.endsWith(openedOn) && before.size() > 2 && before.endsWith(u"\r\n"))
        return joinProblemDetailCorrections(before.chopped(2), typed);
    return joinProblemDetailCorrections(stored, typed);
}

std::vector<ProblemDetailEntry> parseProblemDetailText(const QString& text)
{
    std::vector<ProblemDetailEntry> entries;
    for (const StoredEntry& stored : splitProblemDetailText(text))
        entries.push_back({stored.stamp.toString(), stored.description.toString()});
    return entries;
}

QString problemDetailText(const std::vector<ProblemDetailEntry>& entries)
{
    HistoryWriter writer;
    for (const ProblemDetailEntry& entry : entries) writer.addEntry(entry);
    return writer.text();
}

MergedProblemDetail ProblemDetailMerge::merge(const QString& stored) const
{
    return stored == m->baseText ? m->asRead : m->merge(stored);
}

MergedProblemDetail ProblemDetailMerge::Prepared::merge(const QString& stored) const
{
    // Nothing written elsewhere since the window read the history: the
    // stored text reads as the base, entry for entry.
    const bool unchangedElsewhere = stored == baseText;
    std::vector<StoredEntry> split;
    if (!unchangedElsewhere) split = splitProblemDetailText(stored);
    const std::vector<StoredEntry>& storedEntries = unchangedElsewhere ? base : split;
    std::vector<int> baseOf;
    if (unchangedElsewhere) {
        baseOf.resize(storedEntries.size());
        for (size_t s = 0; s < baseOf.size(); ++s) baseOf[s] = int(s);
    } else {
        baseOf = pairing.pair(storedEntries);
    }

    MergedProblemDetail merged;
    merged.rowAt.assign(rows.size(), -1);
    if (!changed) {
        for (size_t s = 0; s < baseOf.size(); ++s)
            if (const int row = rowOf[size_t(baseOf[s])]; row >= 0) merged.rowAt[size_t(row)] = int(s);
        merged.text = stored;
        return merged;
    }

    HistoryWriter writer(stored.size() + ownSize + 8);
    int index = 0;
    const auto place = [&](int row, bool written) {
        if (!written) return;
        if (row >= 0) merged.rowAt[size_t(row)] = index;
        ++index;
    };
    const auto keepStored = [&](int row, int s) { place(row, writer.addStored(storedEntries[size_t(s)])); };
    const auto writeRow = [&](int row) { place(row, writer.addEntry(rows[size_t(row)].entry)); };
    // Base entries removed elsewhere that this window changed: the change
    // is kept, among the entries added, since in its old place it would
    // stand between stored entries that the stored text's own window reads
    // as its base.
    std::vector<int> changedWhereRemoved;
    const auto removedElsewhere = [&](int b) {
        if (mine[size_t(b)] == Mine::Changed) changedWhereRemoved.push_back(rowOf[size_t(b)]);
    };
    int b = 0;
    for (int s = 0; s < int(baseOf.size()); ++s) {
        for (; b < baseOf[size_t(s)]; ++b) removedElsewhere(b);
        const int row = rowOf[size_t(b)];
        const Mine done = mine[size_t(b)];
        const StoredEntry& now = storedEntries[size_t(s)];
        if (sameEntry(now, base[size_t(b)])) {
            // Stored as the window read it: what the window did stands.
            if (done == Mine::Kept) keepStored(row, s);
            else if (done == Mine::Changed) writeRow(row);
        } else if (done == Mine::Changed && !sameEntry(rows[size_t(row)].entry, now)) {
            // Changed elsewhere and differently here: one entry, the stored
            // text and then this window's as lines of it.
            place(row, writer.addEntry(now.stamp, joinProblemDetailCorrections(
                                                      now.description, rows[size_t(row)].entry.description)));
        } else {
            // Changed elsewhere: that change stays, removed here or not; the
            // same change made here is stored once.
            keepStored(done == Mine::Removed ? -1 : row, s);
        }
        ++b;
    }
    for (; b < int(base.size()); ++b) removedElsewhere(b);
    // The entries added elsewhere, then this window's: its changes of
    // entries removed elsewhere, then the rows it added.
    for (int s = int(baseOf.size()); s < int(storedEntries.size()); ++s) keepStored(-1, s);
    for (int r : changedWhereRemoved) writeRow(r);
    for (int r : added) writeRow(r);
    merged.text = writer.text();
    return merged;
}

MergedProblemDetail mergeProblemDetail(const QString& base, const std::vector<ProblemDetailGridRow>& rows,
                                       const QString& stored)
{
    return ProblemDetailMerge::Prepared(base, rows).merge(stored);
}

} // namespace qf
