#pragma once
// Reaching again the row a dialog read: by its row key, which names that row
// and no other for ever, and only while it still holds the identifier the
// dialog read from it. A row deleted since, whose identifier or name another
// row may have taken, is never mistaken for that other row.

#include <QString>

namespace qf {

namespace db {
class Recordset;
}

// Makes the row of key current in rows (a record set on its table) when it
// is still stored and its idField holds id exactly; false otherwise. Throws
// db::DbError for any other failure of the database.
bool reachLoadedRow(db::Recordset& rows, qint64 key, const char* idField, const QString& id);

} // namespace qf
