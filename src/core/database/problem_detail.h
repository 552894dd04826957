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

// history with row added at its end; an empty history gets no separator
// before its first row.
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
// nothing after the last. Entries with an empty text are left out.
QString problemDetailText(const std::vector<ProblemDetailEntry>& entries);

} // namespace qf
