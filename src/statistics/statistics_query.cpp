/*
 * Runs a statistics query over the database and serves its rows to a Qt table view. StatisticsRows
 * opens a read-only connection on first need, learns the query's column names and which ones are
 * dates, then loads the keyed row pages. Cells are read by key on demand, with dates shown in the
 * session's DateFormat. StatisticsModel wraps one StatisticsRows for the grid and reports the
 * first read error as a signal. run must come before row, keyText or forEachRow give any rows.
 */
#include "statistics/statistics_query.h"

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/session/session_settings.h"
#include "platform/db/query_list.h"
#include "platform/db/statement.h"

namespace qf {

namespace {

// The kind of the schema field a list column is named after, when it is a date.
std::optional<FieldKind> dateKindOf(const QString& column)
{
    // A column counts as a date when any table's field of that name is a date; a same-named
    // non-date field in an earlier table does not stop the search.
    for (const TableDef& t : schemaTables())
        if (const FieldDef* f = t.findField(column))
            if (f->kind == FieldKind::DateTime || f->kind == FieldKind::Date) return f->kind;
    return std::nullopt;
}

} // namespace

StatisticsRows::StatisticsRows(QString databasePath) : m_path(std::move(databasePath)) {}

StatisticsRows::~StatisticsRows() = default;

void StatisticsRows::ensureOpen()
{
    // Opened lazily: after close, the next call opens the connection again.
    if (!m_db) m_db = std::make_unique<db::Connection>(m_path, db::OpenMode::ReadOnly);
}

void StatisticsRows::close()
{
    m_pages.clear();
    m_db.reset();
}

void StatisticsRows::run(const StatisticsQuery& query)
{
    ensureOpen();
    // isDate and withTime are built parallel to these columns, one entry per column.
    const QStringList columns = db::listColumns(*m_db, query.sql);
    QVector<bool> isDate, withTime;
    for (const QString& column : columns) {
        const std::optional<FieldKind> kind = dateKindOf(column);
        isDate << kind.has_value();
        withTime << (kind == FieldKind::DateTime);
    }

    // Built in locals and moved in only once load succeeds, so a query that throws leaves the
    // previous list's pages and columns as they were.
    db::KeyedRows<QStringList> pages;
    pages.setQuery(query.keyed);
    pages.load(*m_db);

    m_pages = std::move(pages);
    m_columns = columns;
    m_isDate = isDate;
    m_withTime = withTime;
}

QStringList StatisticsRows::cellsOf(db::Statement& statement) const
{
    QStringList cells;
    fillCells(statement, cells);
    return cells;
}

void StatisticsRows::fillCells(db::Statement& statement, QStringList& cells) const
{
    // Column 0 is the row's key.
    const int columns = int(m_columns.size());
    // Statement column c + 1 holds list column c, because column 0 is the key: list column 0 is
    // read from statement column 1.
    cells.resize(columns);
    QString* cell = cells.data();
    const QString& format = appState().DateFormat;
    for (int c = 0; c < columns; ++c, ++cell) {
        if (m_isDate[c]) {
            // Read where the engine holds it: most lists have a date in every row.
            if (const std::optional<QByteArrayView> stored = statement.utf8(c + 1)) {
                showStoredDateUtf8Into(*stored, format, m_withTime[c], *cell);
            } else {
                // A value the engine holds other than as text is shown through showStoredDate; a
                // null value shows as an empty cell.
                const QVariant value = statement.value(c + 1);
                *cell = value.isValid() ? showStoredDate(value, format, m_withTime[c]) : QString();
            }
        } else {
            statement.textInto(c + 1, *cell);
        }
    }
}

QStringList StatisticsRows::row(int index)
{
    // An index outside the list returns no cells without touching the connection.
    if (index < 0 || index >= count()) return {};
    ensureOpen();
    const QStringList* cells =
        m_pages.row(*m_db, index, [this](db::Statement& statement) { return cellsOf(statement); });
    return cells ? *cells : QStringList();
}

std::optional<QString> StatisticsRows::keyText(int index)
{
    const QStringList cells = row(index);
    if (cells.isEmpty()) return std::nullopt;
    return cells.first();
}

std::optional<QString> StatisticsRows::storedKeyText(int index)
{
    ensureOpen();
    const std::optional<QStringList> cells =
        m_pages.rowAfresh(*m_db, index, [this](db::Statement& statement) { return cellsOf(statement); });
    if (!cells || cells->isEmpty()) return std::nullopt;
    return cells->first();
}

int StatisticsRows::forEachRow(const std::function<void(const QStringList&)>& visit)
{
    ensureOpen();
    int leftOut = 0;
    m_pages.forEach(
        *m_db, [this](db::Statement& statement, QStringList& cells) { fillCells(statement, cells); },
        [&](const QStringList* cells) {
            // A null row is one deleted since the keys were read; it is counted rather than
            // visited.
            if (cells)
                visit(*cells);
            else
                ++leftOut;
        });
    return leftOut;
}

StatisticsModel::StatisticsModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatisticsModel::setRows(std::unique_ptr<StatisticsRows> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Cleared so that a new result set reports its own first error.
    m_failed = false;
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->count();
}

int StatisticsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->columns().size());
}

QStringList StatisticsModel::rowTexts(int row) const
{
    if (!m_rows) return {};
    try {
        return m_rows->row(row);
    } catch (const db::DbError& e) {
        // Reported once: the grid asks for every visible cell again on
        // each repaint.
        if (!m_failed) {
            m_failed = true;
            // rowTexts is const, as data requires, but emitting a signal needs a non-const object.
            Q_EMIT const_cast<StatisticsModel*>(this)->dataError(e.message());
        }
        return {};
    }
}

QVariant StatisticsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // value gives an invalid QVariant past the end of the cells, so a row whose read failed shows
    // empty cells.
    return rowTexts(index.row()).value(index.column());
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rows) return {};
    // Rows get no vertical header text.
    if (orientation == Qt::Horizontal) return m_rows->columns().value(section);
    return {};
}

Qt::ItemFlags StatisticsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace qf
