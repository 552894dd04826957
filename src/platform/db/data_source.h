#pragma once
// Record access on the fault database. A DataSource binds a database file
// and a record source (a table name or an SQL query) and, on Refresh, opens
// the database and a Recordset on it afresh; closing ends the operation and
// nothing stays open between operations.
//
// Rows keep table order (the order they were added). Criteria are (field,
// value) pairs joined by AND, compared ignoring letter case, with the values
// bound, never pasted into SQL text. Field names are matched ignoring case.
// A Null field reads as an invalid QVariant; an empty text is a valid
// QVariant holding "".

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qf::db {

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

struct Criterion {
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
    QString recordSource() const;
    void setRecordsetType(RecordsetType type);
    RecordsetType recordsetType() const;
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // Opens the database and a record set on the record source, on the
    // first row (EOF when empty). Throws DbError.
    Recordset& Refresh();
    // The record set opened by the last Refresh; throws DbError when none is open.
    Recordset& recordset();
    bool isOpen() const;
    // Closes the record set and the database.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class Recordset {
public:
    ~Recordset();

    bool eof() const;
    bool bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // The number of rows (all of them after MoveLast).
    int RecordCount();

    void FindFirst(const Criteria& criteria);
    void FindNext(const Criteria& criteria);
    bool NoMatch() const;

    QStringList fieldNames() const;
    // The current row's value; an invalid QVariant for Null.
    QVariant field(const QString& name) const;
    // Text of the field, "" for Null.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const;

    // Writing: AddNew or Edit, then setField, then Update.
    void AddNew();
    void Edit();
    void setField(const QString& name, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();

    void Close();

private:
    friend class DataSource;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace qf::db
