// Windows on one log, each editing the history it loaded, saving one after
// another: what is stored is checked against a model of what the engineers
// do to one history, over random histories full of equal entries.
// A history changes in three ways only: an entry's text is edited (its
// stamp stays), an entry is removed, or an entry is appended at the end; the
// status buttons append copies of entries already there in the same minute.
// Where the stored text allows several readings of what the other windows
// did, the save may take any of the likeliest; nothing it did, nor anything
// the others did, may then be lost or doubled. Every text stored must keep
// one shape relative to every history it came from: the entries of that
// history in their order, each kept, corrected or removed, then the entries
// added since.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "core/database/problem_detail.h"

using namespace qf;

namespace {

using Entry = ProblemDetailEntry;
using Entries = std::vector<Entry>;
using Rows = std::vector<ProblemDetailGridRow>;

const QString kTexts[] = {QStringLiteral("Closed by AB"), QStringLiteral("Re-Opened by AB"),
                          QStringLiteral("Opened by AB")};
// Two corrections of one entry, stored as lines of one text.
const QString kLineBreak = QStringLiteral("\r\n");

// The stamp of a minute counted from 09:00.
QString stampAt(int minute)
{
    return QStringLiteral("15/12/26   %1:%2").arg(9 + minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}
int minuteOf(const QString& stamp) { return (stamp.mid(11, 2).toInt() - 9) * 60 + stamp.mid(14, 2).toInt(); }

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

// How a window stamps the rows it adds. By default the first are in the
// minute of the last loaded entry (what the status buttons make), the rest
// in a later minute, none before the one added before it; with clocks that
// disagree, each may be stamped up to clockBehind minutes before the entry
// before it.
struct Stamping {
    bool copiesOfTheLast = true;
    int clockBehind = 0;
};

// A window's random edits of the loaded entries: changes (the same as
// another window's, now and then), removals (a row deleted, or emptied as
// the first row must be), rows added, and rows added and left empty. Most
// rows added are copies of entries the history may hold already.
Window edit(std::mt19937& random, const Entries& loaded, const char* who, const std::vector<const Window*>& others,
            Stamping stamping = {})
{
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    Window w;
    for (size_t b = 0; b < loaded.size(); ++b) {
        Done d;
        const int roll = int(random() % 100);
        if (roll < 25) {
            d.act = Act::Change;
            d.text = loaded[b].description + QStringLiteral(" (") + QLatin1String(who) + ")";
            for (const Window* other : others)
                if (other->done[b].act == Act::Change && chance(40)) d.text = other->done[b].text;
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
    int minute = loaded.empty() ? 60 : minuteOf(loaded.back().stamp);
    bool later = false;
    for (int n = int(random() % 4); n > 0; --n) {
        if (stamping.clockBehind > 0) {
            minute = chance(50) ? std::max(0, minute - int(random() % (stamping.clockBehind + 1)))
                                : minute + int(random() % 2);
        } else if (!later && (!stamping.copiesOfTheLast || !chance(70))) {
            later = true;
            minute = 60;
        }
        const Entry added{stampAt(minute), kTexts[random() % 3]};
        w.added.push_back(added);
        w.rows.push_back({added, -1});
    }
    if (chance(10)) w.rows.push_back({{stampAt(minute), QString()}, -1});
    return w;
}

// A history of the model: each entry with what it is, kept through
// corrections, so that what a window read can be told from what was added.
struct Item {
    Entry entry;
    int id;
};
using History = std::vector<Item>;

Entries entriesOf(const History& history)
{
    Entries entries;
    for (const Item& item : history) entries.push_back(item.entry);
    return entries;
}

std::string shown(const Entries& entries)
{
    std::ostringstream out;
    for (const Entry& e : entries)
        out << "[" << e.stamp.toStdString() << "|" << QString(e.description).replace(kLineBreak, "/").toStdString()
            << "] ";
    return out.str();
}

// A reading of the stored text against the loaded one: for each loaded
// entry, the stored entry it became (the same, or with its stamp and another
// text), or none when it is gone. The stored entries a loaded one became
// come first, in the loaded order; the rest were appended since. A save sees
// only the texts, so it can tell apart only readings that keep most entries
// and then change most.
struct Reading {
    std::vector<int> storedOf;  // -1: gone
    int kept = 0;
    int changed = 0;
};
std::pair<int, int> rank(const Reading& r) { return {r.kept, r.changed}; }

// The model's save: the history stored after a window that loaded `loaded`
// saves onto `stored`, read as `reading` says. Entry by entry in the loaded
// order: as stored where the window left it alone; the window's version
// where it changed it and the stored one is as loaded or changed the same
// way; both texts as lines of one entry where both changed it differently;
// gone where the window removed it and the stored one is as loaded. Then
// the entries appended elsewhere, the window's changes of entries removed
// elsewhere, and its own added rows.
History saveAsRead(const History& loaded, const History& stored, const Reading& reading, const Window& here,
                   int& nextId)
{
    History result, changedWhereRemoved;
    int next = 0;
    for (size_t b = 0; b < loaded.size(); ++b) {
        const Done& d = here.done[b];
        const Entry mine{loaded[b].entry.stamp, d.text};
        const int s = reading.storedOf[b];
        if (s < 0) {
            if (d.act == Act::Change) changedWhereRemoved.push_back({mine, nextId++});
            continue;
        }
        EXPECT_EQ(s, next);
        next = s + 1;
        const Item& now = stored[size_t(s)];
        if (now.entry == loaded[b].entry) {
            if (d.act == Act::Keep) result.push_back(now);
            if (d.act == Act::Change) result.push_back({mine, now.id});
        } else if (d.act == Act::Change && d.text != now.entry.description) {
            result.push_back({{now.entry.stamp, now.entry.description + kLineBreak + d.text}, now.id});
        } else {
            result.push_back(now);
        }
    }
    result.insert(result.end(), stored.begin() + next, stored.end());
    result.insert(result.end(), changedWhereRemoved.begin(), changedWhereRemoved.end());
    for (const Entry& e : here.added) result.push_back({e, nextId++});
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

// What the model says the stored history became since `from` was read: each
// entry of from found by what it is. Checks that this is one of the
// readings, that is, that the stored text keeps the one shape relative to
// from.
std::optional<Reading> truthOf(const History& from, const History& to)
{
    Reading truth{std::vector<int>(from.size(), -1)};
    int next = 0;
    for (size_t b = 0; b < from.size(); ++b) {
        for (size_t s = 0; s < to.size(); ++s)
            if (to[s].id == from[b].id) truth.storedOf[b] = int(s);
        const int s = truth.storedOf[b];
        if (s < 0) continue;
        if (s != next || to[size_t(s)].entry.stamp != from[b].entry.stamp) return std::nullopt;
        ++next;
        (to[size_t(s)].entry == from[b].entry ? truth.kept : truth.changed) += 1;
    }
    for (size_t s = size_t(next); s < to.size(); ++s)
        for (const Item& item : from)
            if (item.id == to[s].id) return std::nullopt;
    return truth;
}

// How a result differs from what was expected, line by line of the entries'
// texts: the same lines in another order or form, or lines lost or added.
std::string faultOf(const Entries& result, const std::vector<Entries>& possible)
{
    const auto lines = [](const Entries& entries) {
        std::multiset<std::string> all;
        for (const Entry& e : entries)
            for (const QString& line : e.description.split(kLineBreak))
                all.insert((e.stamp + QLatin1Char('|') + line).toStdString());
        return all;
    };
    const std::multiset<std::string> got = lines(result);
    for (const Entries& p : possible)
        if (lines(p) == got) return "fault: the same lines in another order or form";
    const std::multiset<std::string> meant = lines(possible.front());
    std::vector<std::string> lost, extra;
    std::set_difference(meant.begin(), meant.end(), got.begin(), got.end(), std::back_inserter(lost));
    std::set_difference(got.begin(), got.end(), meant.begin(), meant.end(), std::back_inserter(extra));
    std::ostringstream out;
    out << "fault: lines lost or added; lost";
    for (const std::string& l : lost) out << " [" << l << "]";
    out << ", added";
    for (const std::string& l : extra) out << " [" << l << "]";
    return out.str();
}

// A history as a window holds it: its text and the model's items.
struct Held {
    QString text;
    History items;
};

struct Counts {
    int ambiguous = 0;      // stored texts that say less than what was done
    int readOtherwise = 0;  // what was done likelier read as something else
    int faults = 0;
};

// A window that loaded `loaded` saves through the merge onto `stored`. The
// stored result must be what the model's save gives under one of the
// likeliest readings, and under the model's own reading when that is one
// of them. Returns what was stored, with the model's items of the reading
// the save took; none after a failure.
std::optional<Held> saveThroughTheMerge(const Held& loaded, const Held& stored, const Window& here, int& nextId,
                                        Counts& counts)
{
    const Entries loadedEntries = entriesOf(loaded.items), storedEntries = entriesOf(stored.items);
    EXPECT_EQ(parseProblemDetailText(loaded.text), loadedEntries);
    EXPECT_EQ(parseProblemDetailText(stored.text), storedEntries);
    const std::optional<Reading> truth = truthOf(loaded.items, stored.items);
    if (!truth) {
        ADD_FAILURE() << "the stored history is not of the one shape relative to the loaded one";
        return std::nullopt;
    }
    std::map<std::string, History> possible;
    std::vector<Entries> possibleEntries;
    const std::vector<Reading> likeliest = likeliestReadings(loadedEntries, storedEntries);
    for (const Reading& r : likeliest) {
        History items = saveAsRead(loaded.items, stored.items, r, here, nextId);
        if (possible.emplace(shown(entriesOf(items)), items).second) possibleEntries.push_back(entriesOf(items));
    }
    const History asDone = saveAsRead(loaded.items, stored.items, *truth, here, nextId);
    if (rank(*truth) == rank(likeliest[0])) {
        EXPECT_TRUE(possible.count(shown(entriesOf(asDone))));
    } else {
        ++counts.readOtherwise;
    }
    if (possible.size() > 1) ++counts.ambiguous;

    const MergedProblemDetail merged = mergeProblemDetail(loaded.text, here.rows, stored.text);
    const Entries result = parseProblemDetailText(merged.text);
    SCOPED_TRACE(testing::Message() << "loaded " << shown(loadedEntries) << "\n  stored " << shown(storedEntries)
                                    << "\n  stored now " << shown(result) << "\n  as done "
                                    << shown(entriesOf(asDone)));
    const auto found = possible.find(shown(result));
    if (found == possible.end()) {
        ++counts.faults;
        ADD_FAILURE() << faultOf(result, possibleEntries);
        return std::nullopt;
    }
    // Prepared before the save takes the database, the merge stores the
    // same, whether the history changed meanwhile or not.
    const ProblemDetailMerge prepared(loaded.text, here.rows);
    EXPECT_EQ(prepared.merge(stored.text).text, merged.text);
    EXPECT_EQ(prepared.merge(loaded.text).rowAt, mergeProblemDetail(loaded.text, here.rows, loaded.text).rowAt);
    // A window that changed nothing stores the stored bytes.
    const bool changedNothing = here.added.empty()
                                && std::all_of(here.done.begin(), here.done.end(),
                                               [](const Done& d) { return d.act == Act::Keep; });
    if (changedNothing) {
        EXPECT_EQ(merged.text, stored.text);
    }
    // Each row this window changed or added is where the save says.
    for (size_t r = 0; r < here.rows.size(); ++r) {
        const ProblemDetailGridRow& row = here.rows[r];
        const bool own = row.baseIndex < 0 || row.entry != loadedEntries[size_t(row.baseIndex)];
        if (!own || row.entry.description.isEmpty()) continue;
        if (merged.rowAt[r] < 0 || size_t(merged.rowAt[r]) >= result.size()) {
            ADD_FAILURE() << "row " << r << " not found where the save says";
            continue;
        }
        const Entry& at = result[size_t(merged.rowAt[r])];
        EXPECT_TRUE(at == row.entry
                    || (at.stamp == row.entry.stamp && at.description.endsWith(kLineBreak + row.entry.description)))
            << "row " << r;
    }
    // The stored text's own window, saving again without a change, stores
    // the same bytes.
    Rows storedShows;
    for (size_t i = 0; i < storedEntries.size(); ++i) storedShows.push_back({storedEntries[i], int(i)});
    EXPECT_EQ(mergeProblemDetail(stored.text, storedShows, merged.text).text, merged.text);
    // What the save stored keeps the one shape relative to both histories
    // it came from.
    const History& items = shown(result) == shown(entriesOf(asDone)) ? asDone : found->second;
    EXPECT_TRUE(truthOf(loaded.items, items));
    EXPECT_TRUE(truthOf(stored.items, items));
    return Held{merged.text, items};
}

// The loaded history: n entries, in the minutes minute(i) gives.
template <class Minute>
Held loadedHistory(std::mt19937& random, int n, int& nextId, Minute minute)
{
    Held held;
    for (int i = 0; i < n; ++i) held.items.push_back({{stampAt(minute(i)), kTexts[random() % 3]}, nextId++});
    held.text = problemDetailText(entriesOf(held.items));
    return held;
}

// The window's save onto the history as it loaded it: exact, nothing to read.
Held plainSave(const Held& loaded, const Window& w, int& nextId)
{
    Held saved{mergeProblemDetail(loaded.text, w.rows, loaded.text).text,
               saveAsRead(loaded.items, loaded.items, *truthOf(loaded.items, loaded.items), w, nextId)};
    EXPECT_EQ(parseProblemDetailText(saved.text), entriesOf(saved.items));
    return saved;
}

// Runs one case for each seed, with its own random numbers and items, and
// records how many stored texts were ambiguous, read otherwise or wrong.
template <class Run>
void overSeeds(unsigned seeds, Run run)
{
    Counts counts;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        int nextId = 0;
        run(random, nextId, counts);
    }
    testing::Test::RecordProperty("ambiguous", counts.ambiguous);
    testing::Test::RecordProperty("readOtherwise", counts.readOtherwise);
    testing::Test::RecordProperty("faults", counts.faults);
}

// One window saves, then another that loaded the history with it; two
// loaded minutes, in any order, so most entries share one.
TEST(HistoryMergeModel, TwoWindowsOneSavingAfterTheOther)
{
    overSeeds(20000, [](std::mt19937& random, int& nextId, Counts& counts) {
        const Held loaded = loadedHistory(random, 1 + int(random() % 7), nextId, [&](int) { return 30 + int(random() % 2); });
        const Window other = edit(random, entriesOf(loaded.items), "B", {});
        const Window here = edit(random, entriesOf(loaded.items), "A", {&other});
        saveThroughTheMerge(loaded, plainSave(loaded, other, nextId), here, nextId, counts);
    });
}

// Three windows loaded together, saving in a line: C onto the history as
// loaded, B through the merge onto C's, A through the merge onto B's. Half
// the entries share a minute with the one before, copies of entries are
// appended, and corrections that conflict are common.
TEST(HistoryMergeModel, ThreeWindowsSavingInALine)
{
    overSeeds(20000, [](std::mt19937& random, int& nextId, Counts& counts) {
        int minute = 10;
        const Held loaded = loadedHistory(random, 1 + int(random() % 7), nextId, [&](int i) {
            if (i > 0 && random() % 2) ++minute;
            return minute;
        });
        const Entries read = entriesOf(loaded.items);
        const Window c = edit(random, read, "C", {});
        const Window b = edit(random, read, "B", {&c});
        const Window a = edit(random, read, "A", {&c, &b});
        const std::optional<Held> afterB = saveThroughTheMerge(loaded, plainSave(loaded, c, nextId), b, nextId, counts);
        if (afterB) saveThroughTheMerge(loaded, *afterB, a, nextId, counts);
    });
}

// Two windows on workstations whose clocks disagree: the rows each adds may
// be stamped up to three minutes before the entry before them, so that they
// meet the minutes of entries loaded.
TEST(HistoryMergeModel, TwoWindowsWhoseClocksDisagree)
{
    overSeeds(20000, [](std::mt19937& random, int& nextId, Counts& counts) {
        int minute = 10;
        const Held loaded =
            loadedHistory(random, 1 + int(random() % 7), nextId, [&](int) { return minute += 1 + int(random() % 2); });
        const Stamping behind{true, 3};
        const Window other = edit(random, entriesOf(loaded.items), "B", {}, behind);
        const Window here = edit(random, entriesOf(loaded.items), "A", {&other}, behind);
        saveThroughTheMerge(loaded, plainSave(loaded, other, nextId), here, nextId, counts);
    });
}

// A window saves; another, loaded before, saves over it through the merge;
// the first, its base now what its own save stored, edits that and saves
// again through the merge. Each loaded entry has its own minute.
TEST(HistoryMergeModel, AWindowSavingAgainAfterAConflictingSave)
{
    overSeeds(10000, [](std::mt19937& random, int& nextId, Counts& counts) {
        const Held loaded = loadedHistory(random, 1 + int(random() % 7), nextId, [](int i) { return 10 + i; });
        const Stamping later{false, 0};
        const Window first = edit(random, entriesOf(loaded.items), "A", {}, later);
        const Window other = edit(random, entriesOf(loaded.items), "B", {&first}, later);
        const Held own = plainSave(loaded, first, nextId);
        const std::optional<Held> afterOther = saveThroughTheMerge(loaded, own, other, nextId, counts);
        if (!afterOther) return;
        const Window again = edit(random, entriesOf(own.items), "C", {}, later);
        saveThroughTheMerge(own, *afterOther, again, nextId, counts);
    });
}

} // namespace
