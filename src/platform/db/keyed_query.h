#pragma once
// What a keyed list (keyed_rows.h) reads, as SQL texts: plain values, so that
// the code that builds a list's reads needs nothing of the list itself.

#include <QString>
#include <QVariant>
#include <QVector>

namespace qf::db {

// The reads of a keyed list, as KeyedRows::setQuery takes them.
struct KeyedQuery {
    // One row per list row, in the list's order: the row's key (an integer)
    // in column 0 and, with pairSql, the key of the row's partner in column
    // 1. values are bound to its numbered parameters.
    QString keySql;
    QVector<QVariant> values;
    // Reads rows by their keys, the key first; it ends where the list of
    // keys goes ("... WHERE t.rowid IN") and takes no other values.
    QString pageSql;
    // For the rows of a join, else empty: reads the same columns from
    // qf_keys (qf_key, qf_partner), the keys of the rows and of their
    // partners, taking each row and its partner by their keys instead of
    // searching for the partner again, and leaving out a row whose partner
    // is no longer its partner (pageSql reads that one).
    QString pairSql;
    // For the rows of one table, else empty: reads the same columns from
    // qf_keys (qf_key), each row by its key. Cheaper than pageSql, whose
    // keys the engine first gathers into a sorted index of its own; without
    // it the pages are read by pageSql.
    QString keyListSql;
};

} // namespace qf::db
