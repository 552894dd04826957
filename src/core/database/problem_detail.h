#pragma once
// The history of a fault log as stored in its FAULT DESCRIPTION: one row
// per entry, each "date   hh:mm    text" with the date in DateFormat, the
// rows joined by LF then CR and nothing after the last one.

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace qf {

// What joins two history rows: a line feed, then a carriage return.
inline constexpr char kProblemDetailSeparator[] = "\n\r";

// The stamp of an entry: the date in DateFormat, three blanks, "hh:mm".
QString ProblemDetailStamp(const QDateTime& when);

// One history row: the stamp, four blanks, the entry's text.
QString ProblemDetailRow(const QDateTime& when, const QString& text);

// history with row added at its end; an empty history, or one that ends
// with a separator already, gets no separator before the new row.
QString AppendProblemDetailRow(const QString& history, const QString& row);

// One entry as the history grid shows it: the stamp ("date   hh:mm") and
// the entry's text.
struct ProblemDetailEntry {
    QString stamp;
    QString description;
    bool operator==(const ProblemDetailEntry&) const = default;
};

// The entries of a stored history, oldest first; none for an empty text.
// An entry ends at the first LF CR that is not followed by a blank or an LF
// (those belong to the text: line breaks and blank lines inside it). Texts
// the program never writes lose nothing: an entry without the four blanks
// after its stamp comes back with an empty stamp and its whole text, and a
// separator at the very end adds no entry. An entry whose stamp is a lone CR
// is one written without a stamp (see problemDetailText).
std::vector<ProblemDetailEntry> parseProblemDetailText(const QString& text);

// The stored history of the entries: each "stamp    text", joined by LF CR,
// nothing after the last. Entries with an empty text are left out. Whatever
// parseProblemDetailText reads is written so that it reads back as the same
// entries: an entry without a stamp is written as its bare text, or, when
// that would not read back as it is (a text holding four blanks, or one that
// starts with a blank or an LF), the first entry after the four blanks and a
// later one after a CR and the four blanks; a last entry whose text ends
// with LF CR is followed by a separator.
QString problemDetailText(const std::vector<ProblemDetailEntry>& entries);

// One entry's text as the history stores two corrections of it made apart:
// the stored one, then the other, as lines of one text; the same correction
// made twice is stored once.
QString joinProblemDetailCorrections(QStringView stored, QStringView mine);

// What a row editor's OK stores when a save changed the entry it was opened
// on (openedOn) to stored while it was open: stored where nothing was typed,
// else the typed text joined to stored as two corrections are, in place of
// the opened text where the save had joined that on as its last line.
QString correctProblemDetailOverSave(QStringView stored, QStringView openedOn, QStringView typed);

// A row of a fault window's history grid: the entry it shows and the entry
// of the window's base it was read from (baseIndex into the base's entries;
// -1 for a row the window added).
struct ProblemDetailGridRow {
    ProblemDetailEntry entry;
    int baseIndex = -1;
};

// What a fault window's save stores, from three texts: base, the history as
// the window last read or wrote it; rows, the window's grid; stored, the
// history as stored now.
//
// A history changes in three ways only: an entry's text is corrected (its
// stamp stays), an entry is removed, or an entry is added at the end. So
// every history the merge writes has one shape relative to both histories
// it came from, the base and the stored one: their entries in their order,
// each kept, corrected or removed, then the entries added since: those
// added elsewhere first, then this window's, each in the order they were
// added. Nothing is written mid-text that either did not hold, so a window
// holding either as its base reads the result as it was made.
//
// Entry by entry of the base: left alone here, an entry is as stored
// (corrected or removed elsewhere, it is neither doubled nor brought back,
// and it keeps its stored bytes); corrected here, this window's version
// replaces it, unless the stored one was corrected too, the same way (it
// is stored once) or another way (one entry with its stamp, the stored text
// and then this window's as two lines of it, joinProblemDetailCorrections);
// removed here, it goes, unless corrected elsewhere (that correction stays
// where it stands). An entry corrected here that the stored text no longer
// holds is kept after the entries added elsewhere, before the rows this
// window added. A save that changes no entry stores the stored text as it
// is.
//
// The grid's rows pair with the base entries they were read from; a row
// whose base index repeats or steps back (0, 1, 0) is one the window added.
// The base pairs with the stored text under the same rule: the stored
// entries from the first on up to the last one paired each stand for a
// later base entry than the one before, with its stamp, the base entries
// passed over were removed, and the stored entries after it were added. Of
// the readings the texts allow, whatever the order of the stamps, the one
// with the most entries kept, then the most corrected, is taken (where many
// entries share one stamp, of those within ProblemDetailMerge's reach), and
// of those the one pairing earlier entries first; equal entries (two
// "Closed by AB" of one minute) thus stand for the ones at their place.
struct MergedProblemDetail {
    QString text;             // the history to store
    std::vector<int> rowAt;   // for each window row, its entry's index in text; -1 when not stored
};

// The merge in two halves: what needs only the window (its base read and
// indexed by stamp, what its grid did to each entry, and what it stores when
// the history is still stored as the window read it) is made first, before
// the save holds the database; merge() then pairs the stored text and builds
// what to store. Only entries of one stamp can pair, so the pairing costs
// about what the history is long while stamps differ; where many share one
// stamp it weighs every reading up to about a million candidate pairs (a
// thousand entries of one minute), and beyond that a bounded number of
// candidates for each entry.
class ProblemDetailMerge {
public:
    ProblemDetailMerge(const QString& base, std::vector<ProblemDetailGridRow> rows);
    ~ProblemDetailMerge();
    ProblemDetailMerge(const ProblemDetailMerge&) = delete;
    ProblemDetailMerge& operator=(const ProblemDetailMerge&) = delete;

    MergedProblemDetail merge(const QString& stored) const;

private:
    struct Prepared;
    std::unique_ptr<const Prepared> m;
    friend MergedProblemDetail mergeProblemDetail(const QString&, const std::vector<ProblemDetailGridRow>&,
                                                  const QString&);
};

// The merge in one step.
MergedProblemDetail mergeProblemDetail(const QString& base, const std::vector<ProblemDetailGridRow>& rows,
                                       const QString& stored);

} // namespace qf
