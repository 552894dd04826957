#pragma once
// The rows of one SELECT statement, read whole when the record set opens
// (statistics lists). They cannot be changed. Criteria are matched here
// the way the engine would: Null only by Null, texts ignoring letter case.

#include <SQLiteCpp/Database.h>
#include <vector>

#include "platform/db/row_source.h"

namespace qf::db {

class QueryRows : public RowSource {
public:
    // True when the record source reads as a query rather than a table name.
    static bool looksLikeQuery(const QString& source);

    QueryRows(SQLite::Database& db, const QString& sql);

    std::optional<Row> first() override;
    std::optional<Row> last() override;
    std::optional<Row> after(qint64 key) override;
    std::optional<Row> before(qint64 key) override;
    std::optional<Row> find(const Criteria& criteria, std::optional<qint64> afterKey) override;
    int count() override { return int(m_rows.size()); }

    bool writable() const override { return false; }
    std::optional<Row> fetch(qint64 key) override;
    Row insert(const FieldValues& values) override;
    Row update(qint64 key, const FieldValues& values) override;
    void remove(qint64 key) override;

private:
    std::optional<Row> at(qint64 index) const;

    std::vector<QVector<QVariant>> m_rows;
};

} // namespace qf::db
