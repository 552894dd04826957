#pragma once
// The reference tables that the Add dialog and the session wizard add rows
// to: how the next identifier of a table is made (NextReferenceId) and how
// a typed name is checked against the names already stored.
//
// Typical use, adding one engineer as one step that no other workstation
// can interleave with:
//
//   const ReferenceTable& engineers = *findReferenceTable(u"User");
//   db::DataSource source;
//   source.setDatabaseName(settings().DatabaseLocation);
//   source.beginTransaction();
//   if (ReferenceNameExists(source, engineers, typed)) { source.rollback(); ... }
//   const std::optional<QString> id = NextReferenceId(source, engineers);
//   if (!id) { source.rollback(); ... }                 // counter failure
//   db::Recordset& rows = source.recordset();          // the Engineers table
//   rows.AddNew(); rows.setField(engineers.idField, *id); ...; rows.Update();
//   source.commit();
//
// Database failures throw db::DbError; closing the source (or leaving the
// transaction uncommitted) writes nothing, not even the record of the
// identifier given.

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

#include "core/database/identifiers.h"

namespace qf {

namespace db {
class DataSource;
}

// A field of another table that holds identifiers of a reference table.
struct ReferringField {
    const char* table;
    const char* field;
};

struct ReferenceTable {
    const char* itemType;   // the dialogs' ItemType: "Contact", "Customer", "User", ...
    const char* table;
    const char* idField;    // null for Contracts, whose level is its own key
    IdentifierForm idForm;  // prefix and digit count of idField
    const char* nameField;  // compared by the duplicate check; null for Contact (not checked)
    // Where other tables keep this table's identifiers; a new identifier
    // passes over those still in use so that it never inherits old rows.
    ReferringField referrers[2];
};

// The seven reference tables in the order of the Add menu: Contact,
// Contract Level, Customer, Hardware, Operating System, Product, User.
std::span<const ReferenceTable> referenceTables();
// The table of an ItemType, exactly as spelled; null for any other text.
const ReferenceTable* findReferenceTable(QStringView itemType);

// The counter that follows a table's last identifier: the characters of the
// prefix are dropped, the rest is read as a typed number (blanks ignored, 0
// when it does not begin with one) and rounded to a 16-bit value, and 1 is
// added. Empty when the identifier is empty or shorter than the prefix,
// when the value lies outside the 16-bit range, or when the next counter
// would pass 32767.
std::optional<int> counterAfterIdentifier(const QString& lastId, const IdentifierForm& form);

// The next identifier of the table (which must have an idField): the first
// value ("CU0001") for an empty table, else the counter after the last row's
// identifier in table order, raised past the highest the file records as
// given (numbers_given.h); a counter whose identifier is already stored in
// the table or still named by a referring field is passed over. Empty on a
// counter failure (see counterAfterIdentifier, and passing 32767 while
// raising or passing over). Works through source, which the caller has bound
// to the database; call it inside source's transaction so that the
// identifier and the row added with it are one step. Records the identifier
// as given in that transaction and writes nothing else (nothing at all on a
// failure), and returns with source refreshed on the table, ready for
// AddNew. Throws db::DbError.
std::optional<QString> NextReferenceId(db::DataSource& source, const ReferenceTable& table);

// Whether the table (which must have a nameField) holds a row whose name
// equals the typed text with its leading and trailing blanks removed,
// ignoring letter case in every alphabet, so " dell " finds "DELL". The
// text is a bound value: quotes in it are matched literally. Leaves source
// refreshed on the table. Throws db::DbError.
bool ReferenceNameExists(db::DataSource& source, const ReferenceTable& table, const QString& typedName);

// The typed text without its leading and trailing blanks: the form names
// and numbers are compared and stored in.
QString trimBlanks(const QString& text);

} // namespace qf
