#include "platform/db/data_source.h"

#include "platform/db/connection.h"
#include "platform/db/query_rows.h"
#include "platform/db/table_rows.h"
#include "platform/db/text_rules.h"

#include <QFile>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::db {

DbError::DbError(ErrorCode code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

QString DbError::message() const { return QString::fromStdString(what()); }

QString columnsOf(const QString& table, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields) quoted << quoteIdentifier(field);
    // The engine's row id is the row-order column where a table has one,
    // and the table order of any other table.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY _rowid_")
        .arg(quoted.join(QStringLiteral(", ")), quoteIdentifier(table));
}

QString columnsOf(const char* table, std::initializer_list<const char*> fields)
{
    QStringList names;
    for (const char* field : fields) names << QString::fromLatin1(field);
    return columnsOf(QString::fromLatin1(table), names);
}

// ---------------------------------------------------------------- Recordset

struct Recordset::Impl {
    enum class Editing { None, Adding, Changing };

    // The connection is shared with the source's transaction, if any; the
    // rows are declared after it so their statements finish first.
    std::shared_ptr<SQLite::Database> connection;
    QString databaseName; // the file the connection is open on
    bool connectionWritable = false;
    std::unique_ptr<RowSource> rows;
    bool readOnly = true;

    Row current;
    bool hasKey = false;  // current.key is a position (a row, a deleted row, or the last row before EOF)
    bool bof = true;
    bool eof = true;
    bool deleted = false; // the current row was deleted through this set
    bool noMatch = false;
    Editing editing = Editing::None;
    FieldValues pending;

    bool onRow() const { return !bof && !eof && !deleted; }

    // Makes the row current; without one, nothing changes.
    void place(const std::optional<Row>& row)
    {
        if (!row) return;
        current = *row;
        hasKey = true;
        bof = eof = deleted = false;
    }
    void placeNowhere()
    {
        bof = eof = true;
        hasKey = deleted = false;
    }
    void cancelEdit()
    {
        editing = Editing::None;
        pending.clear();
    }
    void requireRow() const
    {
        if (deleted) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("The current row was deleted"));
        if (!onRow()) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("No current row"));
    }
    void requireWritable() const
    {
        if (readOnly) throw DbError(ErrorCode::ReadOnly, QStringLiteral("The record set is read-only"));
    }
    int fieldIndex(const QString& name) const
    {
        const int index = rows->fieldIndex(name);
        if (index < 0) throw DbError(ErrorCode::NoSuchField, QStringLiteral("No such field: ") + name);
        return index;
    }
    void moveFirst()
    {
        cancelEdit();
        const std::optional<Row> row = rows->first();
        place(row);
        if (!row) placeNowhere();
    }
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

Recordset::Impl& Recordset::impl() const
{
    if (!d) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("No record set is open"));
    return *d;
}

bool Recordset::isOpen() const { return d != nullptr; }
bool Recordset::eof() const { return !d || d->eof; }
bool Recordset::bof() const { return !d || d->bof; }
bool Recordset::NoMatch() const { return d && d->noMatch; }

void Recordset::MoveFirst() { impl().moveFirst(); }

void Recordset::MoveLast()
{
    Impl& s = impl();
    s.cancelEdit();
    const std::optional<Row> row = s.rows->last();
    s.place(row);
    if (!row) s.placeNowhere();
}

void Recordset::MoveNext()
{
    Impl& s = impl();
    if (s.eof) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("Already past the last row"));
    s.cancelEdit();
    const std::optional<Row> row = s.bof || !s.hasKey ? s.rows->first() : s.rows->after(s.current.key);
    s.place(row);
    if (!row) {
        // Past the end; the key stays as the place to come back from.
        s.eof = true;
        s.bof = s.deleted = false;
    }
}

void Recordset::MovePrevious()
{
    Impl& s = impl();
    if (s.bof) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("Already before the first row"));
    s.cancelEdit();
    const std::optional<Row> row = s.eof || !s.hasKey ? s.rows->last() : s.rows->before(s.current.key);
    s.place(row);
    if (!row) {
        s.bof = true;
        s.eof = s.deleted = false;
    }
}

int Recordset::RecordCount() { return impl().rows->count(); }

void Recordset::FindFirst(const Criteria& criteria)
{
    Impl& s = impl();
    s.cancelEdit();
    const std::optional<Row> row = s.rows->find(criteria, std::nullopt);
    s.noMatch = !row;
    s.place(row);
}

void Recordset::FindNext(const Criteria& criteria)
{
    Impl& s = impl();
    s.cancelEdit();
    const bool fromStart = !s.hasKey || (s.bof && !s.eof);
    const std::optional<Row> row =
        s.rows->find(criteria, fromStart ? std::nullopt : std::optional<qint64>(s.current.key));
    s.noMatch = !row;
    s.place(row);
}

qint64 Recordset::bookmark() const
{
    const Impl& s = impl();
    s.requireRow();
    return s.current.key;
}

void Recordset::setBookmark(qint64 key)
{
    if (!reachBookmark(key)) throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
}

bool Recordset::reachBookmark(qint64 key, const Criteria& holds)
{
    Impl& s = impl();
    const std::optional<Row> row = s.rows->fetch(key);
    if (!row) return false;
    s.cancelEdit();
    s.place(row);
    for (const Criterion& c : holds)
        if (compareNoCase(text(c.field), c.value.toString()) != 0) return false;
    return true;
}

QStringList Recordset::fieldNames() const { return d ? d->rows->fields() : QStringList(); }

QVariant Recordset::field(const QString& name) const
{
    const Impl& s = impl();
    const int index = s.fieldIndex(name);
    if (s.editing != Impl::Editing::None) {
        const auto written = s.pending.constFind(index);
        if (written != s.pending.constEnd()) return storedForm(*written);
        if (s.editing == Impl::Editing::Adding) return {};
    }
    s.requireRow();
    return s.current.values.at(index);
}

QString Recordset::text(const QString& name) const
{
    const QVariant value = field(name);
    return value.isValid() ? value.toString() : QString();
}

bool Recordset::isNull(const QString& name) const { return !field(name).isValid(); }

void Recordset::AddNew()
{
    Impl& s = impl();
    s.requireWritable();
    s.cancelEdit();
    s.editing = Impl::Editing::Adding;
}

void Recordset::Edit()
{
    Impl& s = impl();
    s.requireWritable();
    s.requireRow();
    s.cancelEdit();
    // Edit starts from the row as stored now, not as it was read.
    const std::optional<Row> row = s.rows->fetch(s.current.key);
    if (!row) {
        s.deleted = true;
        throw DbError(ErrorCode::RowGone, QStringLiteral("The row was removed meanwhile"));
    }
    s.current = *row;
    s.editing = Impl::Editing::Changing;
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    Impl& s = impl();
    const int index = s.fieldIndex(name);
    if (s.editing == Impl::Editing::None)
        throw DbError(ErrorCode::Other, QStringLiteral("A field is written only after AddNew or Edit"));
    s.pending.insert(index, value);
}

void Recordset::Update()
{
    Impl& s = impl();
    if (s.editing == Impl::Editing::None)
        throw DbError(ErrorCode::Other, QStringLiteral("Update without AddNew or Edit"));
    if (s.editing == Impl::Editing::Adding) {
        // A refused row keeps the written values, for CancelUpdate or a retry.
        const Row row = s.rows->insert(s.pending);
        s.cancelEdit();
        s.place(row);
        return;
    }
    try {
        const Row row = s.rows->update(s.current.key, s.pending);
        s.cancelEdit();
        s.place(row);
    } catch (const DbError& e) {
        if (e.code() == ErrorCode::RowGone) {
            s.cancelEdit();
            s.deleted = true;
        }
        throw;
    }
}

void Recordset::CancelUpdate()
{
    if (d) d->cancelEdit();
}

void Recordset::Delete()
{
    Impl& s = impl();
    s.requireWritable();
    s.requireRow();
    s.cancelEdit();
    try {
        s.rows->remove(s.current.key);
    } catch (const DbError& e) {
        // Removed by another workstation first: gone all the same.
        if (e.code() == ErrorCode::RowGone) s.deleted = true;
        throw;
    }
    s.deleted = true;
}

void Recordset::Close() { d.reset(); }

// --------------------------------------------------------------- DataSource

namespace {

// Which file a path names now: a file replaced under the same name (a
// restored backup, a compacted copy) is another file. An open connection
// holds its file, so no new file can take over its number meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file and when it last changed in any way: its contents, its owner
// or its permissions.
struct FileStamp {
    FileIdentity file;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileStamp{{info.st_dev, info.st_ino}, qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)};
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp) return std::nullopt;
    return stamp->file;
}

// Connections of data sources that were closed, for the next data source on
// the same file: every window opens the file afresh otherwise, reading its
// whole design again. A connection is taken again only when nothing at all
// has changed the file since it was put back (another workstation's write
// or a change of permissions makes it open afresh), and never holds a lock
// or a transaction while it waits.
class IdleConnections {
public:
    static IdleConnections& instance()
    {
        static IdleConnections idle;
        return idle;
    }

    std::shared_ptr<SQLite::Database> take(const QString& path, bool writable)
    {
        const std::optional<FileStamp> now = stampOf(path);
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<SQLite::Database> found;
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            if (it->path != path) {
                ++it;
                continue;
            }
            if (!found && now && it->stamp == *now && it->writable == writable) {
                found = std::move(it->connection);
                it = m_idle.erase(it);
            } else if (!now || it->stamp != *now) {
                it = m_idle.erase(it); // the file changed since: it opens afresh
            } else {
                ++it;
            }
        }
        return found;
    }

    void closeAll(const QString& path)
    {
        std::vector<Idle> closing;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_idle.begin(); it != m_idle.end();) {
                if (it->path == path) {
                    closing.push_back(std::move(*it));
                    it = m_idle.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // They close as closing goes, with the list let go.
    }

    // file: the file the connection was opened on; a connection whose path
    // names another file by now is closed.
    void give(std::shared_ptr<SQLite::Database> connection, const QString& path, bool writable,
              const FileIdentity& file)
    {
        if (!connection || connection.use_count() != 1) return;
        sqlite3* handle = connection->getHandle();
        // Only a connection at rest: no transaction, no statement still open.
        if (!sqlite3_get_autocommit(handle) || sqlite3_next_stmt(handle, nullptr)) return;
        const std::optional<FileStamp> stamp = stampOf(path);
        if (!stamp || stamp->file != file) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back({std::move(connection), path, writable, *stamp});
        if (m_idle.size() > kMostIdle) m_idle.erase(m_idle.begin());
    }

private:
    static constexpr size_t kMostIdle = 4;
    struct Idle {
        std::shared_ptr<SQLite::Database> connection;
        QString path;
        bool writable = false;
        FileStamp stamp;
    };
    std::mutex m_mutex;
    std::vector<Idle> m_idle;
};

} // namespace

void readThroughIdleConnection(const QString& path, const std::function<void(SQLite::Database&)>& read)
{
    const std::optional<FileIdentity> file = identityOf(path);
    std::shared_ptr<SQLite::Database> connection = IdleConnections::instance().take(path, false);
    if (!connection) connection = openDatabase(path, OpenMode::ReadOnly);
    const std::optional<FileIdentity> after = identityOf(path);
    read(*connection);
    // Left idle only when the path named the same file before and after:
    // the connection is then on that file.
    if (file && after && *file == *after)
        IdleConnections::instance().give(std::move(connection), path, false, *after);
}

void closeIdleConnections(const QString& path) { IdleConnections::instance().closeAll(path); }

struct DataSource::Impl {
    QString databaseName;
    QString recordSource;
    RecordsetType type = RecordsetType::Dynaset;
    bool readOnly = false;
    Recordset recordset;
    std::shared_ptr<SQLite::Database> transaction;
    QString transactionPath;
    // A transaction is one operation for the lock wait: the wait for the
    // write lock at BEGIN and the wait at COMMIT (for the readers to let
    // go) are one wait of the limit together, as are those of an
    // operation the transaction is part of.
    std::optional<OperationLockWait> transactionWait;

    void endTransactionState()
    {
        transaction.reset();
        transactionWait.reset();
    }

    // The connection of the last Refresh, kept for the next one until
    // close(): a load that reads several tables opens the file once. It
    // holds no lock between operations.
    std::shared_ptr<SQLite::Database> kept;
    QString keptPath;
    bool keptWritable = false;
    FileIdentity keptFile;

    // Whether a connection writes exactly when one opened now would: a
    // writable connection on a file made read-only meanwhile (or the other
    // way round) is opened afresh.
    bool writesAsFileAllows(const std::shared_ptr<SQLite::Database>& connection, bool writable) const
    {
        if (!writable) return true;
        const bool connectionReadOnly = sqlite3_db_readonly(connection->getHandle(), "main") == 1;
        const bool fileReadOnly = !mayWriteFile(databaseName);
        return connectionReadOnly == fileReadOnly;
    }

    std::shared_ptr<SQLite::Database> connection(bool writable)
    {
        const std::optional<FileIdentity> file = identityOf(databaseName);
        // A file another program left in WAL mode is put back to DELETE by
        // a read-write open that finds no other connection on it, so a
        // writable connection to it is opened afresh, never one kept or
        // left idle: in that mode a write leaves the file itself unchanged,
        // and one of those would serve for as long as the program runs.
        const bool afresh = writable && inWriteAheadLogMode(databaseName);
        if (!afresh && kept && keptPath == databaseName && keptWritable == writable && file && *file == keptFile &&
            writesAsFileAllows(kept, writable))
            return kept;
        putKeptBack();
        std::shared_ptr<SQLite::Database> opened =
            afresh ? nullptr : IdleConnections::instance().take(databaseName, writable);
        if (opened && !writesAsFileAllows(opened, writable)) opened.reset();
        if (!opened) opened = openDatabase(databaseName, writable ? OpenMode::ReadWrite : OpenMode::ReadOnly);
        // Kept only when the path named the same file before and after: the
        // connection is then on that file.
        const std::optional<FileIdentity> after = identityOf(databaseName);
        if (file && after && *file == *after) {
            kept = opened;
            keptPath = databaseName;
            keptWritable = writable;
            keptFile = *after;
        }
        return opened;
    }

    void putKeptBack()
    {
        if (kept) IdleConnections::instance().give(std::move(kept), keptPath, keptWritable, keptFile);
        kept.reset();
    }

    void endTransaction(const char* sql)
    {
        try {
            transaction->exec(sql);
        } catch (const SQLite::Exception& e) {
            throw engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
        }
        endTransactionState();
    }
};

DataSource::DataSource() : d(std::make_unique<Impl>()) {}

DataSource::~DataSource()
{
    // An uncommitted transaction ends with its connection, rolled back.
    d->recordset.Close();
    d->endTransactionState();
    d->putKeptBack();
}

void DataSource::setDatabaseName(const QString& path) { d->databaseName = path; }
QString DataSource::databaseName() const { return d->databaseName; }
void DataSource::setRecordSource(const QString& s) { d->recordSource = s; }
QString DataSource::recordSource() const { return d->recordSource; }
void DataSource::setRecordsetType(RecordsetType t) { d->type = t; }
RecordsetType DataSource::recordsetType() const { return d->type; }
void DataSource::setReadOnly(bool r) { d->readOnly = r; }
bool DataSource::readOnly() const { return d->readOnly; }

Recordset& DataSource::open(const Criteria* first)
{
    // The old rows go first; their connection serves again when it is still
    // on the same file in the same mode.
    d->recordset.Close();
    if (d->transaction && d->transactionPath != d->databaseName)
        throw DbError(ErrorCode::Other,
                      QStringLiteral("A transaction is open on another database: ") + d->transactionPath);
    const bool readOnly = d->readOnly || d->type == RecordsetType::Snapshot;
    auto state = std::make_unique<Recordset::Impl>();
    if (d->transaction) {
        state->connection = d->transaction;
        state->connectionWritable = true;
    } else {
        state->connection = d->connection(!readOnly);
        state->connectionWritable = !readOnly;
    }
    state->databaseName = d->databaseName;
    const QString& source = d->recordSource;
    // No table of this database is named like a query.
    if (QueryRows::looksLikeQuery(source))
        state->rows = std::make_unique<QueryRows>(*state->connection, source);
    else
        state->rows = std::make_unique<TableRows>(state->connection, source);
    state->readOnly = readOnly || !state->rows->writable();
    if (first) {
        // The first row is read only when nothing matches, as FindFirst
        // leaves a set where it was.
        const std::optional<Row> row = state->rows->find(*first, std::nullopt);
        state->noMatch = !row;
        if (row)
            state->place(row);
        else
            state->moveFirst();
    } else {
        state->moveFirst();
    }
    d->recordset.d = std::move(state);
    return d->recordset;
}

Recordset& DataSource::Refresh() { return open(nullptr); }

Recordset& DataSource::Refresh(const Criteria& findFirst) { return open(&findFirst); }

Recordset& DataSource::recordset()
{
    if (!d->recordset.isOpen()) throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("No record set is open"));
    return d->recordset;
}

bool DataSource::isOpen() const { return d->recordset.isOpen(); }

void DataSource::close()
{
    d->recordset.Close();
    if (d->transaction) {
        try {
            d->endTransaction("ROLLBACK");
        } catch (const DbError&) {
            // The engine ends a transaction it cannot roll back with the connection.
            d->endTransactionState();
        }
    }
    d->putKeptBack();
}

void DataSource::beginTransaction()
{
    if (d->transaction) throw DbError(ErrorCode::Other, QStringLiteral("A transaction is already open"));
    // The wait begins with opening the connection, which may wait too.
    d->transactionWait.emplace();
    std::shared_ptr<SQLite::Database> connection;
    try {
        Recordset::Impl* open = d->recordset.d.get();
        // The open record set joins the transaction, unless the source has
        // been bound to another file since it was opened.
        if (open && open->connectionWritable && open->databaseName == d->databaseName) {
            connection = open->connection;
        } else {
            // Any other goes, and the transaction runs on the connection a
            // writable Refresh would take: one at rest, so its BEGIN is as on a
            // new one, without reading the whole design again for every write.
            d->recordset.Close();
            connection = d->connection(true);
        }
        connection->exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        d->transactionWait.reset();
        throw engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    } catch (...) {
        d->transactionWait.reset();
        throw;
    }
    d->transaction = std::move(connection);
    d->transactionPath = d->databaseName;
}

void DataSource::commit()
{
    if (!d->transaction) throw DbError(ErrorCode::Other, QStringLiteral("No transaction is open"));
    d->endTransaction("COMMIT");
}

void DataSource::rollback()
{
    if (!d->transaction) return;
    try {
        d->endTransaction("ROLLBACK");
    } catch (const DbError&) {
        d->endTransactionState();
        throw;
    }
}

bool DataSource::inTransaction() const { return d->transaction != nullptr; }

} // namespace qf::db
