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

// A row of a fault window's history grid: the entry it shows and the entry
// of the window's base it was read from (baseIndex into the base's entries;
// -1 for a row the window added).
struct ProblemDetailGridRow {
    ProblemDetailEntry entry;
    int baseIndex = -1;
};

// What a fault window's save stores, from three texts: base, the history as
// the window last read or wrote it; rows, the window's grid; stored, the
// history as stored now. The result is the stored text in its stored order,
// with the entries the window changed replaced where they stand, the entries
// it emptied or removed taken out, and the rows it added after the stored
// ones, in its order. Entries the window left alone are as stored, so an
// entry corrected or removed elsewhere is neither doubled nor brought back,
// and every entry kept keeps its stored bytes.
//
// The grid's rows pair with the base entries they were read from; a row
// whose base index repeats or steps back (0, 1, 0) is one the window added.
// The base pairs with the stored text under the history's own rule: an entry
// is edited in place keeping its stamp, or removed, and new entries come only
// at the end, so the stored text is the base's entries in order, some edited
// or removed, then the entries appended since; a merge's own text may also
// hold entries among them that the base never held (both versions of an
// entry changed in two windows, or one changed elsewhere where this window
// had removed it). A stored entry before the last one paired with the base
// is never read as appended: it is paired too (an entry of the same stamp,
// equal or with its text changed), or, where no base entry can stand for
// it, kept as stored where it stands, the entries after it pairing still.
// Of the readings
// the texts allow, the one with the most entries kept, then the most
// changed, is taken (where many entries share one stamp, of those within
// ProblemDetailMerge's reach), and of those the one pairing earlier entries
// first; equal entries (two "Closed by AB" of one minute) thus stand for the
// ones at their place. An entry changed the same way here and elsewhere is
// stored once; changed differently, both versions stand where it stood, the
// stored one first. Removed on one side and changed on the other, the
// changed version stands where the entry stood. A save that changes no entry
// stores the stored text as it is.
struct MergedProblemDetail {
    QString text;             // the history to store
    std::vector<int> rowAt;   // for each window row, its entry's index in text; -1 when not stored
};

// The merge in two halves: what needs only the window (its base read and
// indexed by stamp, what its grid did to each entry, and what it stores when
// the history is still stored as the window read it) is made first, before
// the save holds the database; merge() then pairs the stored text and builds
// what to store. Only entries of one stamp can pair, so the pairing costs
// about what the history is long while stamps differ, and is held to a
// bounded number of candidates for each entry where many share one stamp.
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
