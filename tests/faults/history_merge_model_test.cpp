// Two windows on one log, each editing the history it loaded, one saving
// after the other: what is stored is checked against a model of what two
// engineers do to one history, over random histories full of equal entries.
// A history changes in three ways only: an entry's text is edited (its
// stamp stays), an entry is removed, or an entry is appended at the end; the
// status buttons append copies of entries already there in the same minute.
// Where the stored text allows several readings of what the first window
// did, the save may take any of the likeliest; nothing it did, nor anything
// the second did, may then be lost or doubled.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "core/database/problem_detail.h"

using namespace qf;

namespace {

using Entry = ProblemDetailEntry;
using Entries = std::vector<Entry>;
using Rows = std::vector<ProblemDetailGridRow>;

// Few stamps and texts, so that equal entries are common. Rows added after
// the load are stamped in the minute of the last loaded one, or later, and
// never before a row added before them.
const QString kLoadedStamps[] = {QStringLiteral("15/12/26   09:30"), QStringLiteral("15/12/26   09:31")};
const QString kAddedStamp = QStringLiteral("15/12/26   10:00");
const QString kTexts[] = {QStringLiteral("Closed by AB"), QStringLiteral("Re-Opened by AB"),
                          QStringLiteral("Opened by AB")};

// What one window did to one entry of the history it loaded.
enum class Act { Keep, Change, Remove };
struct Done {
    Act act = Act::Keep;
    QString text;  // Change: the new text
};

// One window: what it did to each loaded entry, the rows it added, and its
// grid as the engineer left it.
struct Window {
    std::vector<Done> done;
    Entries added;
    Rows rows;
};

// The model. The history after the other window ("elsewhere") saved, then
// this one ("here"), entry by entry in the loaded order, then the rows added
// elsewhere, then those added here.
std::vector<std::optional<Entry>> entryOutcome(const Entry& loaded, const Done& elsewhere, const Done& here)
{
    const Entry theirs{loaded.stamp, elsewhere.text};
    const Entry mine{loaded.stamp, here.text};
    switch (elsewhere.act) {
    case Act::Keep:
        if (here.act == Act::Keep) return {loaded};
        if (here.act == Act::Change) return {mine};
        return {};
    case Act::Change:
        if (here.act == Act::Change && here.text != elsewhere.text) return {theirs, mine};
        return {theirs};  // left alone or removed here, or changed the same way
    case Act::Remove:
        if (here.act == Act::Change) return {mine};
        return {};
    }
    return {};
}

// A reading of the stored text against the loaded one: for each loaded
// entry, the stored entry it became (the same, or with its stamp and another
// text), or none when it is gone. The stored text is the loaded entries in
// their order, some changed or gone, then the entries appended since: so
// every stored entry before the last one that a loaded entry became is one
// that a loaded entry became. A save sees only the texts, so it can tell
// apart only readings that keep most entries and then change most.
struct Reading {
    std::vector<int> storedOf;  // -1: gone
    int kept = 0;
    int changed = 0;
};

// The history stored after this window's save, under one reading of what
// the other window did.
Entries outcome(const Entries& loaded, const Entries& stored, const Reading& reading, const Window& here)
{
    Entries result;
    int next = 0;  // the first stored entry not yet placed
    for (size_t b = 0; b < loaded.size(); ++b) {
        const int s = reading.storedOf[b];
        Done elsewhere{Act::Remove, {}};
        if (s >= 0) {
            EXPECT_EQ(s, next);
            next = s + 1;
            elsewhere = stored[s] == loaded[b] ? Done{Act::Keep, {}} : Done{Act::Change, stored[s].description};
        }
        for (const std::optional<Entry>& e : entryOutcome(loaded[b], elsewhere, here.done[b]))
            if (e) result.push_back(*e);
    }
    // Appended elsewhere, then here.
    for (; next < int(stored.size()); ++next) result.push_back(stored[next]);
    for (const Entry& e : here.added) result.push_back(e);
    return result;
}

// Every reading of stored against loaded: each loaded entry in turn is gone,
// or is the next stored entry when that has its stamp.
void readings(const Entries& loaded, const Entries& stored, size_t b, int next, Reading& current,
              std::vector<Reading>& all)
{
    if (b == loaded.size()) {
        all.push_back(current);
        return;
    }
    current.storedOf[b] = -1;
    readings(loaded, stored, b + 1, next, current, all);
    if (next < int(stored.size()) && stored[next].stamp == loaded[b].stamp) {
        const bool same = stored[next] == loaded[b];
        current.storedOf[b] = next;
        (same ? current.kept : current.changed) += 1;
        readings(loaded, stored, b + 1, next + 1, current, all);
        (same ? current.kept : current.changed) -= 1;
    }
    current.storedOf[b] = -1;
}

std::pair<int, int> rank(const Reading& r) { return {r.kept, r.changed}; }

// The readings a save cannot tell from one another.
std::vector<Reading> likeliestReadings(const Entries& loaded, const Entries& stored)
{
    std::vector<Reading> all;
    Reading current{std::vector<int>(loaded.size(), -1)};
    readings(loaded, stored, 0, 0, current, all);
    std::pair<int, int> best{-1, -1};
    for (const Reading& r : all) best = std::max(best, rank(r));
    std::vector<Reading> likeliest;
    for (const Reading& r : all)
        if (rank(r) == best) likeliest.push_back(r);
    return likeliest;
}

// A window's random edits of the loaded entries: changes (the same one as
// the other window's, now and then), removals (a row deleted, or emptied as
// the first row must be), rows added, and rows added and left empty. Most
// rows added are what the status buttons add: a copy of an entry the
// history may hold already, in the minute of the last loaded entry (unless
// copiesOfTheLast is false: then all in a later minute).
Window edit(std::mt19937& random, const Entries& loaded, const char* who, const Window* other,
            bool copiesOfTheLast = true)
{
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    Window w;
    for (size_t b = 0; b < loaded.size(); ++b) {
        Done d;
        const int roll = int(random() % 100);
        if (roll < 25) {
            d.act = Act::Change;
            const bool same = other && other->done[b].act == Act::Change && chance(40);
            d.text = same ? other->done[b].text : loaded[b].description + QStringLiteral(" (") + QLatin1String(who) + ")";
        } else if (roll < 45) {
            d.act = Act::Remove;
        }
        w.done.push_back(d);
        if (d.act == Act::Keep)
            w.rows.push_back({loaded[b], int(b)});
        else if (d.act == Act::Change)
            w.rows.push_back({{loaded[b].stamp, d.text}, int(b)});
        else if (b == 0 || chance(30))
            w.rows.push_back({{loaded[b].stamp, QString()}, int(b)});
    }
    // A window adds its rows one after another, so none is stamped before
    // the one added before it.
    bool later = false;
    for (int n = int(random() % 4); n > 0; --n) {
        later = later || !copiesOfTheLast || !chance(70);
        const Entry added{later ? kAddedStamp : loaded.back().stamp, kTexts[random() % 3]};
        w.added.push_back(added);
        w.rows.push_back({added, -1});
    }
    if (chance(10)) w.rows.push_back({{kAddedStamp, QString()}, -1});
    return w;
}

std::string shown(const Entries& entries)
{
    std::ostringstream out;
    for (const Entry& e : entries) out << "[" << e.stamp.toStdString() << "|" << e.description.toStdString() << "] ";
    return out.str();
}

TEST(HistoryMergeModel, TwoWindowsOneSavingAfterTheOther)
{
    int ambiguous = 0;
    int readOtherwise = 0;  // the other window's edits likelier read as something else
    for (unsigned seed = 1; seed <= 20000; ++seed) {
        std::mt19937 random(seed);
        Entries loaded;
        for (int n = 1 + int(random() % 7); n > 0; --n)
            loaded.push_back({kLoadedStamps[random() % 2], kTexts[random() % 3]});
        const QString base = problemDetailText(loaded);
        const Window other = edit(random, loaded, "B", nullptr);
        const Window here = edit(random, loaded, "A", &other);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": loaded " << shown(loaded));

        // The other window saves first, onto the history as loaded.
        const MergedProblemDetail first = mergeProblemDetail(base, other.rows, base);
        const Entries stored = parseProblemDetailText(first.text);
        Entries expectedFirst;
        for (size_t b = 0; b < loaded.size(); ++b)
            for (const std::optional<Entry>& e : entryOutcome(loaded[b], Done{}, other.done[b]))
                if (e) expectedFirst.push_back(*e);
        for (const Entry& e : other.added) expectedFirst.push_back(e);
        ASSERT_EQ(stored, expectedFirst);

        // Then this one. What the engineers did, and what else the stored
        // text could equally say they did.
        Reading truth{std::vector<int>(loaded.size(), -1)};
        for (size_t b = 0, s = 0; b < loaded.size(); ++b) {
            if (other.done[b].act == Act::Remove) continue;
            truth.storedOf[b] = int(s++);
            (other.done[b].act == Act::Keep ? truth.kept : truth.changed) += 1;
        }
        const std::vector<Reading> likeliest = likeliestReadings(loaded, stored);
        std::set<std::string> possible;
        for (const Reading& r : likeliest) possible.insert(shown(outcome(loaded, stored, r, here)));
        const Entries expected = outcome(loaded, stored, truth, here);
        if (rank(truth) == rank(likeliest[0])) {
            ASSERT_TRUE(possible.count(shown(expected)));
        } else {
            ++readOtherwise;
        }
        if (possible.size() > 1) ++ambiguous;

        const MergedProblemDetail second = mergeProblemDetail(base, here.rows, first.text);
        const Entries result = parseProblemDetailText(second.text);
        // Prepared before the save takes the database, the merge stores the
        // same, whether the history changed meanwhile or not.
        const ProblemDetailMerge prepared(base, here.rows);
        EXPECT_EQ(prepared.merge(first.text).text, second.text);
        EXPECT_EQ(prepared.merge(base).text, mergeProblemDetail(base, here.rows, base).text);
        EXPECT_EQ(prepared.merge(base).rowAt, mergeProblemDetail(base, here.rows, base).rowAt);
        SCOPED_TRACE(testing::Message() << "stored " << shown(stored) << "\n  stored now " << shown(result)
                                        << "\n  as done " << shown(expected));
        EXPECT_TRUE(possible.count(shown(result)));

        // A window that changed nothing stores the stored bytes.
        const bool changedNothing = here.added.empty()
                                    && std::all_of(here.done.begin(), here.done.end(),
                                                   [](const Done& d) { return d.act == Act::Keep; });
        if (changedNothing) EXPECT_EQ(second.text, first.text);
        // Each row this window changed or added is where the save says.
        for (size_t r = 0; r < here.rows.size(); ++r) {
            const ProblemDetailGridRow& row = here.rows[r];
            const bool own = row.baseIndex < 0 || row.entry != loaded[row.baseIndex];
            if (!own || row.entry.description.isEmpty()) continue;
            ASSERT_GE(second.rowAt[r], 0);
            ASSERT_LT(size_t(second.rowAt[r]), result.size());
            EXPECT_EQ(result[second.rowAt[r]], row.entry);
        }
        // The other window, saving again without a change, stores the same bytes.
        Rows otherShows;
        for (size_t i = 0; i < stored.size(); ++i) otherShows.push_back({stored[i], int(i)});
        EXPECT_EQ(mergeProblemDetail(first.text, otherShows, second.text).text, second.text);
    }
    // Some stored texts say less than what was done (which of two equal
    // entries went, or that an entry went and a copy of it was appended);
    // those outcomes are only as one of the likeliest readings.
    RecordProperty("ambiguous", ambiguous);
    RecordProperty("readOtherwise", readOtherwise);
}

// This window saves, the other window, loaded before, saves over it, and
// this window, its base now what its own save stored, edits that and saves
// again. The other's save stores entries this window never read (the other
// version of an entry both changed, beside this window's; one this window
// removed and the other changed, where it stood) and removes others; this
// window's second edits must land on the entries they were made to, and
// nothing the other did may be lost or doubled. Each loaded entry has its
// own minute, so that what the stored text says the other window did has
// one reading.
TEST(HistoryMergeModel, AWindowSavingAgainAfterAConflictingSave)
{
    for (unsigned seed = 1; seed <= 10000; ++seed) {
        std::mt19937 random(seed);
        Entries loaded;
        for (int n = 1 + int(random() % 7), i = 0; i < n; ++i)
            loaded.push_back({QStringLiteral("15/12/26   09:%1").arg(10 + i), kTexts[random() % 3]});
        const QString base = problemDetailText(loaded);
        const Window first = edit(random, loaded, "A", nullptr, false);
        const Window other = edit(random, loaded, "B", &first, false);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": loaded " << shown(loaded));

        const QString ownSave = mergeProblemDetail(base, first.rows, base).text;
        const QString otherSave = mergeProblemDetail(base, other.rows, ownSave).text;
        const Entries mine = parseProblemDetailText(ownSave);
        const Window again = edit(random, mine, "C", nullptr, false);
        const MergedProblemDetail merged = mergeProblemDetail(ownSave, again.rows, otherSave);
        const Entries result = parseProblemDetailText(merged.text);

        // What the other window's save did, entry by entry of this
        // window's base: each kept, changed or removed, and the entries it
        // stored that this window never read, in their place.
        struct Item {
            int own = -1;  // the base entry; -1: one this window never read
            Done elsewhere;
            Entry entry;  // own < 0: the entry stored
        };
        std::vector<Item> items;
        Entries expectedOther;
        int own = 0;
        for (size_t b = 0; b < loaded.size(); ++b) {
            const Done& mineDone = first.done[b];
            const Done& otherDone = other.done[b];
            for (const std::optional<Entry>& e : entryOutcome(loaded[b], mineDone, otherDone))
                if (e) expectedOther.push_back(*e);
            if (mineDone.act == Act::Remove) {
                if (otherDone.act == Act::Change) items.push_back({-1, {}, {loaded[b].stamp, otherDone.text}});
                continue;
            }
            // This window's version stays as its save stored it, unless
            // that was the entry as loaded.
            Done elsewhere;
            if (mineDone.act == Act::Keep) elsewhere = otherDone;
            items.push_back({own++, elsewhere, {}});
            if (mineDone.act == Act::Change && otherDone.act == Act::Change && otherDone.text != mineDone.text)
                items.push_back({-1, {}, {loaded[b].stamp, otherDone.text}});
        }
        for (const Entry& e : first.added) {
            expectedOther.push_back(e);
            items.push_back({own++, {}, {}});
        }
        for (const Entry& e : other.added) {
            expectedOther.push_back(e);
            items.push_back({-1, {}, e});
        }
        ASSERT_EQ(parseProblemDetailText(otherSave), expectedOther);

        // Then this window's second save. An entry the other removed and
        // this one changed comes back; where it stood among entries this
        // window never read the texts cannot tell, and it is put before the
        // next entry both still hold (after the last one, when none follows).
        Entries expected, cameBack;
        size_t afterLastHeld = 0;
        for (const Item& item : items) {
            if (item.own < 0) {
                expected.push_back(item.entry);
                continue;
            }
            const Entry& entry = mine[size_t(item.own)];
            const Done& now = again.done[size_t(item.own)];
            if (item.elsewhere.act == Act::Remove) {
                if (now.act == Act::Change) cameBack.push_back({entry.stamp, now.text});
                continue;
            }
            expected.insert(expected.end(), cameBack.begin(), cameBack.end());
            cameBack.clear();
            for (const std::optional<Entry>& e : entryOutcome(entry, item.elsewhere, now))
                if (e) expected.push_back(*e);
            afterLastHeld = expected.size();
        }
        expected.insert(expected.begin() + std::ptrdiff_t(afterLastHeld), cameBack.begin(), cameBack.end());
        expected.insert(expected.end(), again.added.begin(), again.added.end());
        SCOPED_TRACE(testing::Message() << "own save " << shown(mine) << "\n  other's save "
                                        << shown(expectedOther) << "\n  stored now " << shown(result)
                                        << "\n  as done " << shown(expected));
        ASSERT_EQ(result, expected);
        for (size_t r = 0; r < again.rows.size(); ++r) {
            const ProblemDetailGridRow& row = again.rows[r];
            if (row.entry.description.isEmpty() || (row.baseIndex >= 0 && row.entry == mine[row.baseIndex])) continue;
            ASSERT_GE(merged.rowAt[r], 0);
            EXPECT_EQ(result.at(size_t(merged.rowAt[r])), row.entry);
        }
    }
}

} // namespace
