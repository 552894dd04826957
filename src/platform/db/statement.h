#pragma once
// One prepared SQL statement on an open connection, with values passed as
// QVariants: an invalid QVariant is Null, every other value is stored as an
// integer, a real, a blob or a text (dates as "YYYY-MM-DD HH:MM:SS" or
// "YYYY-MM-DD"). Engine failures throw DbError.

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace qf::db {

struct KeyList;

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the value to the 1-based parameter index.
    void bind(int index, const QVariant& value);
    // The same for an integer, without making a QVariant: for the keys a
    // long list reads its pages by.
    void bindInteger(int index, qint64 value);
    // Binds the list for qf_key_list (key_list.h); it is to stay as it is
    // until the run ends.
    void bindKeyList(int index, const KeyList& list);
    // Runs to the next row: true when a row is there, false when done.
    bool step();
    // Ends the run and clears the bindings; the statement holds no lock
    // afterwards.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    // The same as value(column).toLongLong() and value(column).toString(),
    // without making a QVariant: for the many cells of a long list.
    qint64 integer(int column) const;
    QString text(int column) const;
    // The same as text(column), written over into: its buffer is reused
    // when it is not shared and large enough, so a long list read into the
    // same cells row after row does not make every cell afresh.
    void textInto(int column, QString& into) const;
    // A text value as the engine holds it, in UTF-8, until the next step;
    // none for a value that is no text.
    std::optional<QByteArrayView> utf8(int column) const;
    // True when the statement cannot change the database.
    bool isReadOnly() const;
    // Whatever followed the first statement in the SQL text.
    QString trailingText() const { return m_trailing; }
    // Rows changed by the last run of an INSERT, UPDATE or DELETE.
    int changes() const;
    qint64 lastInsertRowId() const;

private:
    [[noreturn]] void fail(int resultCode) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_trailing;
};

// Runs reset() on leaving a scope, so that a read that stopped after its
// first row never keeps the database locked.
class StatementRun {
public:
    explicit StatementRun(Statement& statement) : m_statement(statement) {}
    ~StatementRun() { m_statement.reset(); }
    Statement* operator->() { return &m_statement; }

private:
    Statement& m_statement;
};

// The value as it is stored: invalid (Null), qlonglong, double, QByteArray
// or QString (never a null QString).
QVariant storedForm(const QVariant& value);

} // namespace qf::db
