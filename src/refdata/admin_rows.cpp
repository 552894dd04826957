#include "refdata/admin_rows.h"

#include <SQLiteCpp/Database.h>

#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/table_rows.h"
#include "platform/prompts.h"

namespace qf {

namespace {

bool isDate(int kind) { return kind == int(FieldKind::DateTime) || kind == int(FieldKind::Date); }
bool isText(int kind) { return kind < 0 || kind == int(FieldKind::Text) || kind == int(FieldKind::Memo); }

} // namespace

AdminRows::AdminRows() = default;
AdminRows::~AdminRows() = default;

void AdminRows::open(const QString& databasePath, const QString& tableName)
{
    m_db = db::openDatabase(databasePath, db::OpenMode::ReadWrite);
    const std::optional<QString> name = db::TableRows::findTable(*m_db, tableName);
    if (!name) throw db::DbError(db::ErrorCode::NoSuchTable, QStringLiteral("No such table: ") + tableName);
    m_table = db::quoteIdentifier(*name);
    const TableDef* design = findTable(*name);
    {
        db::Statement info(m_db->getHandle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.bind(1, *name);
        while (info.step()) {
            const QString column = info.value(0).toString();
            if (column.compare(QLatin1String(db::kRowOrderColumn), Qt::CaseInsensitive) == 0) {
                m_key = db::quoteIdentifier(column);
                continue;
            }
            m_fields << column;
            m_quoted << db::quoteIdentifier(column);
            const FieldDef* f = design ? design->findField(column) : nullptr;
            m_kinds << (f ? int(f->kind) : -1);
        }
    }
    if (m_key.isEmpty()) m_key = QStringLiteral("rowid");
    setQuery();
    m_pages.load(m_db->getHandle());
}

void AdminRows::setQuery()
{
    m_pages.setQuery(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(m_key, m_table, orderBy()), {},
                     QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN").arg(m_key, m_quoted.join(QStringLiteral(", ")), m_table));
}

QString AdminRows::orderBy() const
{
    if (m_sortField.isEmpty()) return m_key;
    return m_sortField + (m_descending ? QStringLiteral(" DESC, ") : QStringLiteral(", ")) + m_key;
}

AdminRows::Row AdminRows::readRow(db::Statement& statement) const
{
    Row row;
    row.key = statement.value(0).toLongLong();
    const QString format = appState().DateFormat;
    for (int c = 0; c < m_fields.size(); ++c) {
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
    if (!m_db) return nullptr;
    return m_pages.row(m_db->getHandle(), index, [this](db::Statement& s) { return readRow(s); });
}

void AdminRows::refresh() { m_pages.load(m_db->getHandle()); }

void AdminRows::sortBy(int fieldIndex, bool descending)
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("No such column"));
    const QString oldField = m_sortField;
    const bool oldDescending = m_descending;
    m_sortField = m_quoted.at(fieldIndex);
    m_descending = descending;
    setQuery();
    try {
        // A sort the engine refuses keeps the old order and rows.
        m_pages.load(m_db->getHandle());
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
    if (text.isEmpty()) return isText(kind) ? QVariant(QString()) : QVariant();
    const QString format = appState().DateFormat;
    if (kind == int(FieldKind::DateTime)) {
        if (std::optional<QString> iso = dateTimeTextToIso(text, format)) return *iso;
    } else if (kind == int(FieldKind::Date)) {
        if (std::optional<QString> iso = dateTextToIso(text, format)) return *iso;
    } else if (!isText(kind)) {
        bool ok = false;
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
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("No such column"));
    // The rows that hold the value now; the first of them in the grid's order.
    db::Statement search(m_db->getHandle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 COLLATE %4")
                                                .arg(m_key, m_table, m_quoted.at(fieldIndex),
                                                     QLatin1String(db::kNoCaseCollation)));
    search.bind(1, storedValue(fieldIndex, text));
    std::optional<int> first;
    db::StatementRun run(search);
    while (run->step()) {
        const std::optional<int> at = m_pages.indexOf(run->value(0).toLongLong());
        if (at && (!first || *at < *first)) first = at;
    }
    return first;
}

void AdminRows::setCell(int index, int fieldIndex, const QString& text)
{
    const Row* current = row(index);
    if (!current) throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("The row is no longer there"));
    db::Statement update(m_db->getHandle(), QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2")
                                                .arg(m_table, m_quoted.at(fieldIndex), m_key));
    update.bind(1, storedValue(fieldIndex, text));
    update.bind(2, current->key);
    db::StatementRun run(update);
    run->step();
    if (run->changes() == 0) throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
    m_pages.clear();
}

void AdminRows::removeRow(int index)
{
    const Row* current = row(index);
    if (!current) throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("The row is no longer there"));
    db::Statement remove(m_db->getHandle(), QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(m_table, m_key));
    remove.bind(1, current->key);
    db::StatementRun run(remove);
    run->step();
    if (run->changes() == 0) throw db::DbError(db::ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
    m_pages.removeAt(index);
}

AdminGridModel::AdminGridModel(QObject* parent) : QAbstractTableModel(parent) {}
AdminGridModel::~AdminGridModel() = default;

void AdminGridModel::setRows(std::unique_ptr<AdminRows> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_readFailed = false;
    endResetModel();
}

void AdminGridModel::reset()
{
    beginResetModel();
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
        return row ? row->cells.value(index.column()) : QString();
    } catch (const db::DbError& e) {
        // Reported once: the grid asks for every visible cell again on each repaint.
        if (!m_readFailed) {
            m_readFailed = true;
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
    if (text == data(index, Qt::DisplayRole).toString()) return false;
    if (prompts().messageBox(QStringLiteral("Commit changes?"), BoxButtons::YesNo, BoxIcon::Question, programTitle()) !=
        BoxAnswer::Yes)
        return false;
    try {
        m_rows->setCell(index.row(), index.column(), text);
    } catch (const db::DbError& e) {
        Q_EMIT failed(m_rows->fields().value(index.column()), e.message());
        return false;
    }
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace qf
