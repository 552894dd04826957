#pragma once
// The rows of one table as the administration grid shows and changes them:
// every field in the table's order (the hidden row-order key never shown),
// in table order or sorted by one field. The rows are held as a dynaset:
// their keys are taken in order at open, at Refresh and at each Sort, and
// rows are read a page at a time by those keys as they scroll into view, so
// a row deleted elsewhere shows in its place as deleted (no cells) and one
// added elsewhere appears at the next Refresh. Find and Sort run in the
// database. Cells are texts: dates in DateFormat, Null as "". Edits are
// written as typed (dates read by DateFormat) and checked by the database's
// own rules.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

#include "platform/db/keyed_rows.h"
#include "platform/db/table_grid.h"

namespace qf {

class AdminRows {
public:
    struct Row {
        qint64 key = 0;      // the row-order key
        QStringList cells;   // as shown
    };

    AdminRows();
    ~AdminRows();
    AdminRows(const AdminRows&) = delete;
    AdminRows& operator=(const AdminRows&) = delete;

    // Opens the database file (never creating one) and the table, and
    // takes the keys of its rows. Throws db::DbError (NoSuchTable for a name
    // that names no table).
    void open(const QString& databasePath, const QString& tableName);

    const QStringList& fields() const;
    // The number of rows the grid holds, deleted ones included.
    int count() const { return m_pages.count(); }
    // The row at index (0-based) as stored now; null when it was deleted
    // since the keys were taken. Throws db::DbError.
    const Row* row(int index);

    // Takes the keys afresh, keeping the order.
    void refresh();
    // Orders the rows by one field (table order among equal values).
    // Throws db::DbError; the previous order stays then.
    void sortBy(int fieldIndex, bool descending);
    // The position of the first row of the grid whose field equals text
    // (letter case ignored; a date compared as typed in DateFormat); none
    // when no row has it. Throws db::DbError.
    std::optional<int> find(int fieldIndex, const QString& text);

    // Writes one cell of a row; "" stores Null in a field that is no text.
    // Throws db::DbError (Constraint when the database refuses the value,
    // RowGone when the row was deleted meanwhile).
    void setCell(int index, int fieldIndex, const QString& text);
    // Deletes the row. Throws db::DbError (RowGone when the row was deleted
    // meanwhile).
    void removeRow(int index);

private:
    qint64 keyAt(int index) const;
    void setQuery();
    QVariant storedValue(int fieldIndex, const QString& text) const;
    Row readRow(db::Statement& statement) const;

    std::unique_ptr<db::TableGrid> m_table;
    QVector<int> m_kinds;      // per field: a FieldKind, or -1 when the design does not know it
    std::optional<int> m_sortField;  // none for table order
    bool m_descending = false;
    db::KeyedRows<Row> m_pages;
};

// The grid's view of an AdminRows: one column per field headed by its name.
// A cell edit asks before it is written; a value the database refuses is
// reported through failed(), a row deleted meanwhile through rowGone(), and
// the row stays as stored.
class AdminGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit AdminGridModel(QObject* parent = nullptr);
    ~AdminGridModel() override;

    void setRows(std::unique_ptr<AdminRows> rows);
    AdminRows* rows() const { return m_rows.get(); }
    // Shows the rows afresh after they were re-read or re-ordered.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // A read or write failed: the field concerned ("" for a read) and the
    // engine's description.
    void failed(const QString& field, const QString& description);
    // A cell edit found its row deleted meanwhile; nothing was written.
    void rowGone(const QString& description);

private:
    std::unique_ptr<AdminRows> m_rows;
    mutable bool m_readFailed = false;
};

} // namespace qf
