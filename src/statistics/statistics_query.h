#pragma once
// The rows of one statistics list, held as a dynaset: running the query
// takes the keys of its rows in the order the database returns them, and
// learns its columns; rows are then read a page at a time by those keys,
// each page by a statement of its own that is finished before the read
// returns, so an open list never keeps the database locked against other
// workstations. A row deleted elsewhere since the run stays in its place,
// shown as deleted (no cells); a row added elsewhere appears at the next
// run. Cells are the texts the list shows (dates in DateFormat, Null as "").

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/db_connection.h"
#include "platform/db/keyed_rows.h"
#include "statistics/statistics_catalogue.h"

namespace qf {

class StatisticsRows {
public:
    explicit StatisticsRows(QString databasePath);
    ~StatisticsRows();
    StatisticsRows(const StatisticsRows&) = delete;
    StatisticsRows& operator=(const StatisticsRows&) = delete;

    // Opens the database (read-only; never creates a file), checks that the
    // query is one statement that only reads, reads its column names and
    // takes the keys of its rows. Throws db::DbError.
    void run(const StatisticsQuery& query);
    // Closes the database; count() and the columns stay as they were.
    void close();

    // The number of rows the list holds, deleted ones included.
    int count() const { return m_pages.count(); }
    const QStringList& columns() const { return m_columns; }

    // The cells of one row (0-based) as stored now; empty for a row deleted
    // since the run, or past the end. Throws db::DbError.
    QStringList row(int index);
    // The row's key, its first cell as stored now; none for a row deleted
    // since the run (its key names no other row). Throws db::DbError.
    std::optional<QString> keyText(int index);
    // The row's key as stored now, read again from the database by the
    // row's key whatever the list has read before; none for a row deleted
    // since the run. Throws db::DbError.
    std::optional<QString> storedKeyText(int index);
    // Hands every row the list holds that is still there to visit, in the
    // list's order; returns the number of rows left out because they were
    // deleted since the run. Throws db::DbError.
    int forEachRow(const std::function<void(const QStringList&)>& visit);

private:
    void ensureOpen();
    QStringList cellsOf(db::Statement& statement) const;
    // The same, written over cells, whose texts' buffers are reused.
    void fillCells(db::Statement& statement, QStringList& cells) const;

    QString m_path;
    std::unique_ptr<db::Connection> m_db;
    QStringList m_columns;
    QVector<bool> m_withTime;  // per column: a date column, with its time
    QVector<bool> m_isDate;
    db::KeyedRows<QStringList> m_pages;
};

// The grid's view of a StatisticsRows: one column per column of the query,
// headed by its name; nothing can be edited. A row that cannot be read
// shows empty cells and reports the failure once through dataError.
class StatisticsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit StatisticsModel(QObject* parent = nullptr);

    // Shows these rows (owned); null shows nothing.
    void setRows(std::unique_ptr<StatisticsRows> rows);
    StatisticsRows* rows() const { return m_rows.get(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The cells of a row as shown; empty when it cannot be read.
    QStringList rowTexts(int row) const;

Q_SIGNALS:
    // A read failed while rows were being shown; the engine's description.
    void dataError(const QString& description);

private:
    std::unique_ptr<StatisticsRows> m_rows;
    mutable bool m_failed = false;
};

} // namespace qf
