#include "refdata/loaded_row.h"

#include "platform/db/data_source.h"
#include "platform/db/text_rules.h"

namespace qf {

bool reachLoadedRow(db::Recordset& rows, qint64 key, const char* idField, const QString& id)
{
    try {
        rows.setBookmark(key);
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrorCode::RowGone) return false;
        throw;
    }
    // Identifiers match as the lists that offered them do: letter case aside.
    return db::compareNoCase(rows.text(idField), id) == 0;
}

} // namespace qf
