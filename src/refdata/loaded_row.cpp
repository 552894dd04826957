#include "refdata/loaded_row.h"

#include "platform/db/data_source.h"

namespace qf {

bool reachLoadedRow(db::Recordset& rows, qint64 key, const char* idField, const QString& id)
{
    try {
        rows.setBookmark(key);
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrorCode::RowGone) return false;
        throw;
    }
    return rows.text(QString::fromLatin1(idField)) == id;
}

} // namespace qf
