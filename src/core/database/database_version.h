#pragma once
// The schema version of a database file. A file without a "Database Info"
// table is version 1.0; the current design is 1.1 (kSchemaVersion).

#include <QString>

namespace qf {

// The version stored in the first row of "Database Info" of the database at
// path, 1.0 when it has no such table, 0 after any failure. Reports through
// status lines only; never throws.
double GetDatabaseVersion(const QString& path);

// The version as GetDatabaseVersion reads it, with its status lines, for a
// caller that must tell a file of another version from one it could not
// read: 0 only for a "Database Info" whose first row holds no version (no
// row, Null, not a number). A file that cannot be read (locked past the
// wait, a failing disk, not a database) throws db::DbError, after the
// status line of the failure.
double ReadDatabaseVersion(const QString& path);

// False only when the database at path is known to have no table of that
// name; true in every other case, also when the file cannot be opened or is
// not a database. Reports nothing; never throws.
bool TableExists(const QString& path, const QString& tableName);

// False when the file at path is no Quillfern database at any version:
// not an SQLite database at all (a text file), or one without the fault
// table (an empty file, another program's database). True otherwise, also
// when the file cannot be read for another reason, which its first use then
// reports. Reports nothing; never throws.
bool IsQuillfernDatabase(const QString& path);

// A version in its shortest plain decimal form, never an exponent:
// "1", "1.1", "1000000".
QString versionNumberText(double version);

} // namespace qf
