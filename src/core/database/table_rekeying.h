#pragma once
// Giving a table of an older database the row key the template's table has.

#include <SQLiteCpp/Database.h>

#include "core/database/maintenance_steps.h"

namespace qf::maintenance_detail {

// Gives a live table whose row-order key is a plain INTEGER PRIMARY KEY the
// key of templateTable, which the engine never hands out again; does nothing
// when the template's key is not of that kind or the live one already is.
// Fails when the live key is not the table's row id. Runs inside the
// caller's transaction.
void takeTemplateRowKey(SQLite::Database& live, SQLite::Database& templ, const SchemaObject& templateTable);

} // namespace qf::maintenance_detail
