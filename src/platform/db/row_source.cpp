/*
 * Finds fields by name ignoring letter case, and turns criteria into field indexes for the row
 * sources' searches.
 */
#include "platform/db/row_source.h"

namespace qf::db {

int RowSource::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVector<int> RowSource::resolve(const Criteria& criteria) const
{
    QVector<int> indexes;
    indexes.reserve(int(criteria.size()));
    for (const Criterion& c : criteria) {
        const int index = fieldIndex(c.field);
        // One unknown field fails the whole set of criteria; no partial list of indexes is
        // returned.
        if (index < 0) throw DbError(ErrorCode::NoSuchField, QStringLiteral("No such field: ") + c.field);
        indexes.append(index);
    }
    return indexes;
}

} // namespace qf::db
