#pragma once
// The highest counter each generator has given in a database file, kept in
// the "Numbers Given" table: log numbers, FAULT IDs and the reference
// identifiers. A generator takes one past the larger of the stored rows'
// rule and this record, and raises the record in the same BEGIN IMMEDIATE
// transaction that adds the row, so a number or identifier is never given
// twice: not after the row holding it was deleted, whichever program
// deleted it, and not by two workstations at once.
//
// A file made before the record was kept has no such table. Its first
// connection adds it, or synchronisation does, with each counter set from
// the stored rows; until then its generators follow the stored rows alone.
// Every reader of the record (the generators, the connection's check,
// synchronisation) reads it one way: the rows naming a generator, letter
// case aside as the table's unique index compares names, are one counter,
// the highest any of them tells; rows naming no generator are passed over
// and left as they are. A counter that tells no count (Null, negative, a
// fraction, a text, past the largest counter given) fails its generator's
// reading, and so does a record that lacks a column; neither is ever taken
// for no record. A connection and synchronisation fill such a counter again
// from the stored rows, as they fill a missing row.
//
// Typical use, inside the generator's transaction:
//
//   NumbersGiven given(source);                         // reads the record
//   counter = std::max(counter, given.highest(field::CustomerId) + 1);
//   ...                                                 // the limit, passing over ids in use
//   given.record(field::CustomerId, counter);           // source is left on "Numbers Given"
//   source.setRecordSource(...); source.Refresh(); ...  // add the row, commit

#include <QHash>
#include <QString>

namespace SQLite {
class Database;
}

namespace qf {

namespace db {
class DataSource;
}

class NumbersGiven {
public:
    // Reads the record through source, which must be in its transaction.
    // Throws db::DbError.
    explicit NumbersGiven(db::DataSource& source);

    // Whether the file keeps the record at all.
    bool kept() const { return m_kept; }
    // The highest counter given for the generated field (named as stored:
    // "FAULT REFERENCE NO", "FAULT ID", "Customer id", ...); 0 when none is
    // recorded.
    int highest(const char* field) const;
    // Records counter as the highest given for the field, in the source's
    // transaction; nothing when the file keeps no record. Leaves source on
    // the "Numbers Given" table. Throws db::DbError.
    void record(const char* field, int counter);

private:
    db::DataSource& m_source;
    bool m_kept = false;
    QHash<QString, int> m_highest; // by the field's name in lower case
};

// For the connection, a file's first use: gives a file without the record
// the "Numbers Given" table, and a record that lacks a generator's row,
// holds it without a count, holds it more than once or keeps its counters in
// a column that cannot hold a whole number, what fillNumbersGiven gives, in
// one BEGIN IMMEDIATE transaction. Nothing when the record is whole, or when
// it lacks a column (every generator then fails). Returns false, with the
// file left as it was, when the record still cannot serve every generator
// (the table's own rules turn the counters away). Throws db::DbError
// (ReadOnly for a file this workstation may not write).
bool KeepNumbersGiven(const QString& path);

// Mends the record so that every generator reads one counter that tells a
// count: a counter column of another type is made the template's (the rows
// taken as the engine converts them into it), a generator's missing row is
// added, and its rows that differ only in letter case become the first of
// them. The counter is the highest a row of the generator tells; when one
// tells no count, the larger of that and the highest among the field's
// stored numbers or identifiers that have the generator's form. Returns
// whether the record now serves every generator. For a connection inside
// its write transaction, on a file with a "Numbers Given" table whose row
// keys are never given again. Throws SQLite::Exception or db::DbError.
bool fillNumbersGiven(SQLite::Database& db);

} // namespace qf
