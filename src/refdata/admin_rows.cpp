/*
 * AdminRows holds one table's grid: a db::TableGrid for the database work and a db::KeyedRows page
 * cache of the row keys, which reads rows lazily through readRow when the grid asks for them. Cell
 * texts go out through readRow and come back through storedValue, both driven by m_kinds, the
 * per-field kinds taken from the table design at open. AdminGridModel presents an AdminRows to a
 * Qt view, reports a failing read once per reset through failed() and asks before each cell write.
 * open must come before refresh, sortBy, find and the writes, which use the table directly; only
 * fields() and row() allow none.
 */
#include "refdata/admin_rows.h"

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/session/session_settings.h"
#include "platform/db/statement.h"
#include "platform/prompts.h"

namespace qf {

namespace {

bool isDate(int kind) { return kind == int(FieldKind::DateTime) || kind == int(FieldKind::Date); }
// A field the design does not know (-1) counts as text, so its empty box stores "" rather than
// Null and anything typed in it goes as typed.
bool isText(int kind) { return kind < 0 || kind == int(FieldKind::Text) || kind == int(FieldKind::Memo); }

} // namespace

AdminRows::AdminRows() = default;
AdminRows::~AdminRows() = default;

void AdminRows::open(const QString& databasePath, const QString& tableName)
{
    // Replacing m_table drops any earlier table; m_kinds is rebuilt in the order of fields(),
    // since readRow and storedValue index it by field position.
    m_table = std::make_unique<db::TableGrid>(databasePath, tableName);
    const TableDef* design = findTable(m_table->tableName());
    m_kinds.clear();
    for (const QString& field : m_table->fields()) {
        const FieldDef* f = design ? design->findField(field) : nullptr;
        m_kinds << (f ? int(f->kind) : -1);
    }
    // The query is set before the keys are loaded, because load takes them by running that query.
    setQuery();
    m_pages.load(m_table->connection());
}

const QStringList& AdminRows::fields() const
{
    // A static empty list lets fields() return a reference before any table is open.
    static const QStringList none;
    return m_table ? m_table->fields() : none;
}

void AdminRows::setQuery() { m_pages.setQuery(m_table->rows(m_sortField, m_descending)); }

// Column 0 of the statement is the key and field c is column c + 1: with fields A and B a row
// reads key, A, B. Null becomes "", dates are formatted with DateFormat (the time shown only for
// DateTime), and anything else uses toString().
AdminRows::Row AdminRows::readRow(db::Statement& statement) const
{
    Row row;
    row.key = statement.value(0).toLongLong();
    const QString format = appState().DateFormat;
    for (int c = 0; c < m_kinds.size(); ++c) {
        const QVariant value = statement.value(c + 1);
        if (!value.isValid())
            row.cells << QString();
        else if (isDate(m_kinds.at(c)))
            row.cells << showStoredDate(value, format, m_kinds.at(c) == int(FieldKind::DateTime));
        else
            row.cells << value.toString();
    }
    return row;
}

const AdminRows::Row* AdminRows::row(int index)
{
    if (!m_table) return nullptr;
    // The page cache reads the page holding index when it is not held, through readRow, and
    // answers null for a key whose row is gone.
    return m_pages.row(m_table->connection(), index, [this](db::Statement& s) { return readRow(s); });
}

void AdminRows::refresh() { m_pages.load(m_table->connection()); }

void AdminRows::sortBy(int fieldIndex, bool descending)
{
    if (fieldIndex < 0 || fieldIndex >= fields().size())
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("No such column"));
    // Kept so that the catch below can set the query of the order still shown back in place.
    const std::optional<int> oldField = m_sortField;
    const bool oldDescending = m_descending;
    m_sortField = fieldIndex;
    m_descending = descending;
    setQuery();
    try {
        // A sort the engine refuses keeps the old order and rows.
        m_pages.load(m_table->connection());
    } catch (...) {
        m_sortField = oldField;
        m_descending = oldDescending;
        setQuery();
        throw;
    }
}

QVariant AdminRows::storedValue(int fieldIndex, const QString& text) const
{
    const int kind = m_kinds.at(fieldIndex);
    // An empty box is Null in a number or date field but "" in a text field, so clearing a text
    // cell never stores Null there.
    if (text.isEmpty()) return isText(kind) ? QVariant(QString()) : QVariant();
    const QString format = appState().DateFormat;
    if (kind == int(FieldKind::DateTime)) {
        // A date that does not parse by DateFormat falls through to the text at the end.
        if (std::optional<QString> iso = dateTimeTextToIso(text, format)) return *iso;
    } else if (kind == int(FieldKind::Date)) {
        if (std::optional<QString> iso = dateTextToIso(text, format)) return *iso;
    } else if (!isText(kind)) {
        bool ok = false;
        // Whole numbers are tried first so " 12 " stores the integer 12, while "12.5" fails that
        // and stores the double 12.5.
        const qlonglong whole = text.trimmed().toLongLong(&ok);
        if (ok) return whole;
        const double number = text.trimmed().toDouble(&ok);
        if (ok) return number;
    }
    // Anything else goes as typed, for the field's own check to refuse.
    return text;
}

std::optional<int> AdminRows::find(int fieldIndex, const QString& text)
{
    if (fieldIndex < 0 || fieldIndex >= fields().size())
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("No such column"));
    // The rows that hold the value now; the first of them in the grid's order.
    std::optional<int> first;
    // The database names every row holding the value now; each key is looked up among the keys
    // held, and one the grid does not hold (a row added since) is skipped. Matches at positions 5
    // and 2 give 2.
    for (const qint64 key : m_table->keysWhere(fieldIndex, storedValue(fieldIndex, text))) {
        const std::optional<int> at = m_pages.indexOf(key);
        if (at && (!first || *at < *first)) first = at;
    }
    return first;
}

qint64 AdminRows::keyAt(int index) const
{
    // An index outside the held keys, deleted rows included, throws NoCurrentRow.
    if (index < 0 || index >= count()) throw db::DbError(db::ErrorCode::NoCurrentRow, QStringLiteral("No such row"));
    return m_pages.key(index);
}

// Both writes name the row by the key the grid took for it. No other row is
// ever given that key, so a row deleted meanwhile is refused (RowGone). The
// rows are read afresh after either, so such a row then shows as deleted.
void AdminRows::setCell(int index, int fieldIndex, const QString& text)
{
    const qint64 key = keyAt(index);
    // The key is taken before the cache is cleared, and the cache is cleared before the write, so
    // even a write that throws leaves the rows to be read afresh.
    m_pages.clear();
    m_table->setValue(key, fieldIndex, storedValue(fieldIndex, text));
}

void AdminRows::removeRow(int index)
{
    const qint64 key = keyAt(index);
    m_pages.clear();
    m_table->remove(key);
    // The key leaves the grid only after the delete succeeded; a delete that throws (RowGone)
    // leaves the index in place, where the row then reads as deleted.
    m_pages.removeAt(index);
}

AdminGridModel::AdminGridModel(QObject* parent) : QAbstractTableModel(parent) {}
AdminGridModel::~AdminGridModel() = default;

void AdminGridModel::setRows(std::unique_ptr<AdminRows> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // A new set of rows may report a read failure again.
    m_readFailed = false;
    endResetModel();
}

void AdminGridModel::reset()
{
    beginResetModel();
    // Clears the one-report latch, so the first read error after the reset is reported.
    m_readFailed = false;
    endResetModel();
}

int AdminGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->count();
}

int AdminGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->fields().size());
}

QVariant AdminGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    try {
        const AdminRows::Row* row = m_rows->row(index.row());
        // A deleted row shows as empty cells, and a column beyond the row's cells reads "" through
        // value().
        return row ? row->cells.value(index.column()) : QString();
    } catch (const db::DbError& e) {
        // Reported once: the grid asks for every visible cell again on each repaint.
        if (!m_readFailed) {
            m_readFailed = true;
            // data() is const, so the signal needs a const_cast; the latch is mutable for the same
            // reason.
            Q_EMIT const_cast<AdminGridModel*>(this)->failed(QString(), e.message());
        }
        return {};
    }
}

QVariant AdminGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rows || orientation != Qt::Horizontal) return {};
    return m_rows->fields().value(section);
}

Qt::ItemFlags AdminGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool AdminGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_rows || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // Text equal to what is shown asks nothing and writes nothing.
    if (text == data(index, Qt::DisplayRole).toString()) return false;
    // Any answer but Yes writes nothing, and the false return leaves the view showing the stored
    // value.
    if (prompts().messageBox(QStringLiteral("Commit changes?"), BoxButtons::YesNo, BoxIcon::Question, programTitle()) !=
        BoxAnswer::Yes)
        return false;
    try {
        m_rows->setCell(index.row(), index.column(), text);
    } catch (const db::DbError& e) {
        if (e.code() == db::ErrorCode::RowGone) {
            Q_EMIT rowGone(e.message());
            // The whole row is re-read, so the deleted row now shows without cells.
            Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        } else {
            Q_EMIT failed(m_rows->fields().value(index.column()), e.message());
        }
        return false;
    }
    // The cache was cleared by setCell, so the whole row is read again as stored.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace qf
