#pragma once
// Record access on the fault database. A DataSource binds a database file
// and a record source (a table name or an SQL query) and, on Refresh, opens
// a Recordset on it. It keeps its connection from one Refresh to the next
// while the path names the same file (device and inode) and, for a writable
// connection, while the file may still be written. close() leaves the
// connection idle for the next data source on that file, which takes it
// again only while the file is unchanged since (device, inode and change
// time: anyone's write, a change of permissions or another file put in its
// place make it open afresh). Between operations a connection holds no lock
// and no transaction, so each operation sees what was committed before it.
//
// Rows keep table order (the order they were added). Criteria are (field,
// value) pairs joined by AND, compared ignoring letter case, with the values
// bound, never pasted into SQL text. Field names are matched ignoring case.
// Every call that takes a field or table name also takes it as a plain
// C string, read as Latin-1: the way the program spells its own names.
// A Null field reads as an invalid QVariant; an empty text is a valid
// QVariant holding "". Test for Null with isValid() or Recordset::isNull(),
// never QVariant::isNull(), which also answers true for a null QString.
// Written the other way round, only an invalid QVariant stores Null: a
// QString(), null or not, stores "".
//
// A record source that names a table of the database (letter case ignored)
// opens that table: rows are fetched one at a time as the record set moves,
// and can be changed unless the source is read-only or a snapshot. Any
// other record source must be one SELECT statement; its rows are read
// whole when it opens and cannot be changed.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qf::db {

// Every table's hidden INTEGER PRIMARY KEY that keeps table order; the
// engine never gives one of its values to a second row (AUTOINCREMENT).
// Never listed among a record set's fields. Tables without it use rowid.
inline constexpr const char* kRowOrderColumn = "qf_row";

// A record source of only the named fields of every row of table, in table
// order, read whole in one pass. For filling lists: walking the table itself
// reads each row with every field, one query a row.
QString columnsOf(const QString& table, const QStringList& fields);
QString columnsOf(const char* table, std::initializer_list<const char*> fields);

enum class ErrorCode {
    FileMissing,   // the database file does not exist
    NotADatabase,  // the file is not a database
    NoSuchTable,   // the record source names no table of the database
    Busy,          // locked by another workstation past the busy timeout
    NoCurrentRow,  // a read, edit or delete with no current row (EOF/BOF)
    RowGone,       // an update or delete touched no row: another workstation removed it
    Constraint,    // a unique index or a column's type or width refused the value
    NoSuchField,   // a field name the record set does not have
    ReadOnly,      // a write through a read-only source or a snapshot
    WriteAheadLog, // the file is in WAL mode, which another program set, and cannot be written in it here
    Other,
};

class DbError : public std::runtime_error {
public:
    DbError(ErrorCode code, const QString& message);
    ErrorCode code() const { return m_code; }
    QString message() const;

private:
    ErrorCode m_code;
};

// field = value; an invalid value matches Null only, any other value never
// matches Null. Texts compare ignoring letter case.
struct Criterion {
    Criterion(QString field, QVariant value) : field(std::move(field)), value(std::move(value)) {}
    Criterion(const char* field, QVariant value) : field(QString::fromLatin1(field)), value(std::move(value)) {}

    QString field;
    QVariant value;
};
using Criteria = std::vector<Criterion>;

enum class RecordsetType { Dynaset, Snapshot };

class Recordset;

class DataSource {
public:
    DataSource();
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void setDatabaseName(const QString& path);
    QString databaseName() const;
    void setRecordSource(const QString& tableOrSql);
    void setRecordSource(const char* table) { setRecordSource(QString::fromLatin1(table)); }
    QString recordSource() const;
    void setRecordsetType(RecordsetType type);
    RecordsetType recordsetType() const;
    // The type and the read-only mark take effect at the next Refresh.
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // Opens a record set on the record source, on a connection to the
    // database as above, on the first row (EOF when empty). Throws DbError. The returned object is the
    // same for the source's whole life; each Refresh replaces its rows.
    Recordset& Refresh();
    // Refresh, then FindFirst(findFirst), without reading the first row
    // unless nothing matches.
    Recordset& Refresh(const Criteria& findFirst);
    // The record set opened by the last Refresh; throws DbError when none is open.
    Recordset& recordset();
    bool isOpen() const;
    // Closes the record set and leaves the connection idle; rolls back a
    // transaction that was not committed.
    void close();

    // One BEGIN IMMEDIATE transaction over several record sets: every
    // Refresh until commit or rollback works on the transaction's own
    // connection to this source's database. Throws DbError (Busy when
    // another workstation holds the write lock past the busy timeout). An
    // open writable record set on the file now bound joins the transaction;
    // any other is closed. The transaction's writes are seen only through this source
    // until commit. From BEGIN to its commit or rollback the transaction's
    // waits for locks are one wait of the busy timeout in all (connection.h,
    // OperationLockWait): a commit that finds readers on the file after a
    // long wait for the write lock waits only for what is left.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    Recordset& open(const Criteria* first);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Moves, finds and writes throw DbError. Every row operation is one
// statement of its own (autocommit) unless the source is in a transaction;
// between operations the set holds its connection but no lock.
class Recordset {
public:
    ~Recordset();

    // EOF: past the last row (or empty); BOF: before the first row (or
    // empty). Both are true when the set is closed.
    bool eof() const;
    bool bof() const;
    // Moves in table order. MoveNext at EOF and MovePrevious at BOF throw
    // NoCurrentRow; MovePrevious from EOF reaches the last row. Moving
    // drops an AddNew or Edit that was not updated.
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // The number of rows, counted afresh for a table.
    int RecordCount();

    // The first matching row in table order, or the next one after the
    // current row (from the start when before the first row). Without a
    // match NoMatch() is true and the current row stays as it was. An
    // unknown field throws NoSuchField.
    void FindFirst(const Criteria& criteria);
    void FindNext(const Criteria& criteria);
    bool NoMatch() const;

    // The current row's key, which names that row and no other for ever.
    // Throws NoCurrentRow without a current row.
    qint64 bookmark() const;
    // Makes the row of the key current, as stored now. Throws RowGone when
    // the row was deleted since; the current row then stays as it was.
    void setBookmark(qint64 key);
    // Reaching again a row a window read: makes the row of the key current
    // and answers whether it is still stored and still holds every value of
    // holds (letter case ignored, as a find compares). A row deleted since,
    // whose number or identifier another row may have taken, is never
    // mistaken for that other row. Throws DbError for any other failure.
    bool reachBookmark(qint64 key, const Criteria& holds = {});

    QStringList fieldNames() const;
    // The current row's value; an invalid QVariant for Null.
    QVariant field(const QString& name) const;
    QVariant field(const char* name) const { return field(QString::fromLatin1(name)); }
    // Text of the field, "" for Null.
    QString text(const QString& name) const;
    QString text(const char* name) const { return text(QString::fromLatin1(name)); }
    bool isNull(const QString& name) const;
    bool isNull(const char* name) const { return isNull(QString::fromLatin1(name)); }

    // Writing: AddNew or Edit, then setField, then Update. After AddNew's
    // Update the new row is current, with the table's defaults in the
    // fields not written. Edit starts from the row as stored now. An Update
    // the engine refuses (Constraint) keeps the written values until
    // CancelUpdate. Delete leaves no current row; MoveNext goes on to the
    // row that followed it. Update or Delete of a row another workstation
    // removed throws RowGone. Writes through a read-only source, a snapshot
    // or a query throw ReadOnly.
    void AddNew();
    void Edit();
    void setField(const QString& name, const QVariant& value);
    void setField(const char* name, const QVariant& value) { setField(QString::fromLatin1(name), value); }
    void Update();
    void CancelUpdate();
    void Delete();

    // Releases the rows and the connection.
    void Close();
    bool isOpen() const;

private:
    friend class DataSource;
    struct Impl;
    Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    Impl& impl() const;
    std::unique_ptr<Impl> d;
};

} // namespace qf::db
