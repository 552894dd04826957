#pragma once
// The database template: an empty database of the current design, shipped
// beside the program and copied to make every new database.

#include <QString>

namespace qf {

// The template's file name in the program folder.
inline constexpr const char* kDatabaseTemplateName = "QFERN.DBS";

// Creates a new database file at path holding the design of schema.h and the
// schema version; refuses a path where a file exists. Throws db::DbError.
void createSchemaDatabase(const QString& path);

// Writes the template to path, replacing an earlier one: the new file is made
// under a temporary name beside it and renamed over the old one, so the path
// never holds a half-written template. Throws db::DbError.
void writeDatabaseTemplate(const QString& path);

} // namespace qf
