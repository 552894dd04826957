#pragma once
// The history of a fault log as stored in its FAULT DESCRIPTION: one row
// per entry, each "date   hh:mm    text" with the date in DateFormat, the
// rows joined by LF then CR and nothing after the last one.

#include <QDateTime>
#include <QString>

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

} // namespace qf
