#pragma once
// The text rules of the fault database, registered on every connection the
// program opens and, through the qfsqlite extension, on the connections of
// any other SQLite program (sqlite3 included), so both read and write the
// file the same way:
//   QF_NOCASE          collation: letter case ignored for every alphabet.
//   QF_LIKE(text, p)   1 when text matches the pattern p, in which "*"
//                      stands for any run of characters and every other
//                      character for itself, letter case ignored; Null
//                      when either is Null.
// Only the engine's C interface and Qt Core are used here, so the same
// source builds into the program and into the extension.

#include <QString>

struct sqlite3;

namespace qf::db {

inline constexpr const char* kNoCaseCollation = "QF_NOCASE";
inline constexpr const char* kLikeFunction = "QF_LIKE";
// The pattern's any-characters wildcard.
inline constexpr char16_t kAnyCharacters = u'*';

// The order QF_NOCASE gives two texts: negative, 0 or positive. Letter case
// is ignored for every alphabet ("ÉLAN" equals "élan").
int compareNoCase(const QString& a, const QString& b);

// Whether text matches pattern as QF_LIKE matches them.
bool matchesPattern(const QString& text, const QString& pattern);

// Registers the collation and the function on a connection; the engine's
// result code (SQLITE_OK when both are in place).
int registerTextRules(sqlite3* db);

} // namespace qf::db
