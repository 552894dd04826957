#pragma once
// The history of a fault log as stored in its FAULT DESCRIPTION: one row
// per entry, each "date   hh:mm    text" with the date in DateFormat, the
// rows joined by LF then CR and nothing after the last one.

#include <QDateTime>
#include <QString>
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
// separator at the very end adds no entry.
std::vector<ProblemDetailEntry> parseProblemDetailText(const QString& text);

// The stored history of the entries: each "stamp    text", joined by LF CR,
// nothing after the last. Entries with an empty text are left out. Whatever
// parseProblemDetailText reads is written so that it reads back as the same
// entries: an entry without a stamp is written as its bare text (the first
// entry, when its text holds four blanks, after the four blanks), and a last
// entry whose text ends with LF CR is followed by a separator.
QString problemDetailText(const std::vector<ProblemDetailEntry>& entries);

// What a fault window's save stores: the window's entries, then the entries
// that others appended to the stored text since the window's base (the text
// it last read or wrote), each once and in their stored order: an entry of
// the base accounts for one stored entry like it, and every stored entry
// left over was appended elsewhere. When the entries to store are those
// stored already, the stored text is kept as it is, byte for byte.
struct MergedProblemDetail {
    QString text;                              // the history to store
    std::vector<ProblemDetailEntry> appended;  // the entries kept from others
};
MergedProblemDetail mergeProblemDetail(const QString& window, const QString& base, const QString& stored);

} // namespace qf
