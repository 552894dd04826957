#pragma once
// What a Recordset moves over: the rows of one table fetched on demand, or
// the rows of a query read whole. Rows are addressed by a key that grows in
// table order; a Recordset keeps its position as the key of its row.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include "platform/db/data_source.h"

namespace qf::db {

struct Row {
    qint64 key = 0;
    QVector<QVariant> values; // one per field, in fields() order
};

// Field values to write, by field index.
using FieldValues = QMap<int, QVariant>;

class RowSource {
public:
    virtual ~RowSource() = default;

    // The visible fields; the row-order column never shows.
    const QStringList& fields() const { return m_fields; }
    // Index of the field whose name equals name ignoring case; -1 when none.
    int fieldIndex(const QString& name) const;

    virtual std::optional<Row> first() = 0;
    virtual std::optional<Row> last() = 0;
    virtual std::optional<Row> after(qint64 key) = 0;
    virtual std::optional<Row> before(qint64 key) = 0;
    // The first row matching every criterion, after the row of afterKey when given.
    virtual std::optional<Row> find(const Criteria& criteria, std::optional<qint64> afterKey) = 0;
    virtual int count() = 0;

    virtual bool writable() const = 0;
    // The row as stored now; none when it is gone.
    virtual std::optional<Row> fetch(qint64 key) = 0;
    // Writers throw DbError; update and remove throw RowGone when no row
    // has the key any more.
    virtual Row insert(const FieldValues& values) = 0;
    virtual Row update(qint64 key, const FieldValues& values) = 0;
    virtual void remove(qint64 key) = 0;

protected:
    // The field index each criterion names; NoSuchField for an unknown one.
    QVector<int> resolve(const Criteria& criteria) const;

    QStringList m_fields;
};

} // namespace qf::db
