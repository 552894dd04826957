#pragma once
// Making a table of a database anew: an older table takes the row key the
// template's table has, or one column takes another definition.

#include <SQLiteCpp/Database.h>

#include "core/database/maintenance_steps.h"

namespace qf::maintenance_detail {

// Gives a live table whose rows are keyed by anything but a row id declared
// AUTOINCREMENT (a plain INTEGER PRIMARY KEY, no row-order column, one that
// is not the row id, a table without row ids) the key of templateTable,
// which the engine never hands out again, keeping its rows with their keys
// and order and its own columns, constraints, indexes and triggers; does
// nothing when the template's key is not of that kind or the live one
// already is. Fails when the table can take the key only by changing what
// it holds: a primary key of its own, keys that are not distinct whole
// numbers, a view or a virtual table. Runs inside the caller's transaction.
void takeTemplateRowKey(SQLite::Database& live, SQLite::Database& templ, const SchemaObject& templateTable);

// Makes a live table's column the one columnDefinition gives (its name, type
// and constraints), as the engine can change a column's type only by making
// the table anew: the table's rows keep their keys, order and values, which
// the engine converts to the column's new type where it can and keeps as
// stored where it cannot, and everything else of the table stays as the
// file has it. For a table whose row keys are never given again; throws
// db::DbError (Other, saying why) for one it cannot make so, and
// SQLite::Exception for a write the engine refuses. Runs inside the
// caller's transaction.
void takeColumnDefinition(SQLite::Database& live, const QString& table, const QString& column,
                          const QString& columnDefinition);

// Whether the table's row-order column is its row id declared AUTOINCREMENT,
// the one key the engine never hands out again. The engine knows it only of
// a table whose column of that name is its INTEGER PRIMARY KEY; a view, a
// virtual table, a table without row ids or without the column, and a name
// no table has, get false. A schema that cannot be read now is no answer:
// throws db::DbError (Busy for a lock past the wait).
bool keyNeverGivenAgain(SQLite::Database& db, const QString& table);

} // namespace qf::maintenance_detail
