#pragma once
// The text rules of the fault database, registered on every connection the
// program opens and, through the qfsqlite extension, on the connections of
// any other SQLite program (sqlite3 included), so both read and write the
// file the same way:
//   QF_NOCASE          collation: letter case ignored by full case folding
//                      ("straße", "STRASSE" and "strasse" are equal), in
//                      the order of the folded texts. Every character
//                      counts, a leading U+FEFF included.
//   QF_LIKE(text, p)   1 when text matches the pattern p, letter case
//                      ignored the same way; Null when either is Null.
// The pattern characters are those of the engine the fault database was
// made for: "*" any run of characters, "?" any one character, "#" one digit,
// "[list]" one character of the list, "[!list]" one not in it, ranges such
// as "[a-z]" inside the brackets. Inside brackets "*", "?", "#" and "["
// stand for themselves ("[*]" matches a star); "[]" takes no character and
// "[!]" takes any one. "%" and "_" are plain characters. A pattern with a "["
// that is never closed, or a range that runs backwards ("[z-a]"), matches
// no text.
// A character is one code point of the text as stored: "?" and each list
// take exactly one ("Straße" matches "stra?e", "İzmir" matches "?zmir"), and
// a combining mark is a character of its own. A list takes a character whose
// fold is that of one of its members ("[ß]" takes "ẞ", not "s"), or that lies
// in one of its ranges in upper or lower case. Between them, a run of plain
// pattern characters matches the whole characters of the text whose folds
// together equal the run's fold: "strasse" finds "Straße" and "straße"
// finds "STRASSE", but "*s" does not match "Maß", whose last character
// folds to "ss".
// Only the engine's C interface and Qt Core are used here, so the same
// source builds into the program and into the extension.

#include <QString>

struct sqlite3;

namespace qf::db {

inline constexpr const char* kNoCaseCollation = "QF_NOCASE";
inline constexpr const char* kLikeFunction = "QF_LIKE";
// The pattern's any-characters wildcard.
inline constexpr char16_t kAnyCharacters = u'*';

// The text with letter case folded away: full Unicode case folding (ß to
// ss, the Kelvin sign to k, Ǆ and ǅ to ǆ). Two texts are equal ignoring
// case when their folded forms are equal.
QString foldCase(const QString& text);

// The order QF_NOCASE gives two texts: negative, 0 or positive; the order
// of their folded forms.
int compareNoCase(const QString& a, const QString& b);

// Whether text matches pattern as QF_LIKE matches them.
bool matchesPattern(const QString& text, const QString& pattern);

// Registers the collation and the function on a connection; the engine's
// result code (SQLITE_OK when both are in place).
int registerTextRules(sqlite3* db);

} // namespace qf::db
