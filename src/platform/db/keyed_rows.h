#pragma once
// The rows of a long list as a dynaset: the keys of its rows are taken in
// order once, when it is loaded (at open and at each refresh), and every
// page is then read by those keys, never by position. Rows deleted or added
// elsewhere never shift the list: a key that no longer finds its row shows
// that row as deleted in its place, and a row added elsewhere appears only
// at the next load. Each read is a statement of its own that is finished
// before the read returns, so an open list never keeps the database locked
// against other workstations. A few pages are kept; the rest are read again
// when they scroll back into view.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/db_connection.h"
#include "platform/db/statement.h"

namespace qf::db {

// The two reads of a keyed list, as KeyedRows::setQuery takes them.
struct KeyedQuery {
    QString keySql;
    QVector<QVariant> values;
    QString pageSql;
};

template <typename RowT>
class KeyedRows {
public:
    // Makes one row of the page statement's current row (column 0 is the key).
    using Reader = std::function<RowT(Statement&)>;

    explicit KeyedRows(int pageRows = 100, int pagesKept = 16) : m_pageRows(pageRows), m_pagesKept(pagesKept) {}

    // keySql gives one row per list row, in the list's order: the row's key
    // (an integer) in column 0 and, when there is a column 1, the text the
    // row is known by, kept for when the row is gone. values are bound to its
    // numbered parameters. pageSql reads rows by their keys, the key first;
    // it ends where the parenthesised list of keys goes ("... WHERE
    // t.rowid IN") and takes no other values. Takes effect at the next load.
    void setQuery(const QString& keySql, const QVector<QVariant>& values, const QString& pageSql)
    {
        m_keySql = keySql;
        m_values = values;
        m_pageSql = pageSql;
    }

    void setQuery(const KeyedQuery& query) { setQuery(query.keySql, query.values, query.pageSql); }

    // Takes the keys afresh and forgets the pages read. Throws DbError; the
    // list stays as it was then.
    void load(Connection& db)
    {
        Statement statement(db.handle(), m_keySql);
        for (int i = 0; i < m_values.size(); ++i) statement.bind(i + 1, m_values.at(i));
        std::vector<qint64> keys;
        QStringList labels;
        {
            StatementRun run(statement);
            const bool labelled = statement.columnCount() > 1;
            while (run->step()) {
                keys.push_back(statement.value(0).toLongLong());
                if (labelled) labels.append(statement.value(1).toString());
            }
        }
        m_keys = std::move(keys);
        m_labels = std::move(labels);
        m_positions.clear();
        clear();
    }

    int count() const { return int(m_keys.size()); }
    qint64 key(int index) const { return m_keys.at(std::size_t(index)); }
    // The text the row was known by when the keys were taken; "" without one.
    QString label(int index) const { return m_labels.value(index); }

    // The row at index as stored now; null past the end and for a row
    // deleted since the keys were taken. Throws DbError.
    const RowT* row(Connection& db, int index, const Reader& read)
    {
        if (index < 0 || index >= count()) return nullptr;
        const int pageNumber = index / m_pageRows;
        auto found = m_pages.constFind(pageNumber);
        if (found == m_pages.constEnd()) {
            if (m_pages.size() >= m_pagesKept) m_pages.clear();
            found = m_pages.insert(pageNumber, readPage(db, pageNumber, read));
        }
        const std::optional<RowT>& row = found->at(index % m_pageRows);
        return row ? &*row : nullptr;
    }

    // Forgets the pages read, so that rows are read afresh. Also to be
    // called before the connection the rows were read through closes.
    void clear()
    {
        m_pages.clear();
        m_fullPage.reset();
    }

    // Takes a row out of the list (it was deleted through the list).
    void removeAt(int index)
    {
        if (index < 0 || index >= count()) return;
        m_keys.erase(m_keys.begin() + index);
        if (index < m_labels.size()) m_labels.removeAt(index);
        m_positions.clear();
        clear();
    }

    // The position of the row with the key; none when the list lacks it.
    std::optional<int> indexOf(qint64 key) const
    {
        if (m_positions.isEmpty())
            for (int i = count() - 1; i >= 0; --i) m_positions.insert(m_keys[std::size_t(i)], i);
        const auto found = m_positions.constFind(key);
        if (found == m_positions.constEnd()) return std::nullopt;
        return *found;
    }

private:
    std::unique_ptr<Statement> prepare(Connection& db, int size) const
    {
        QString marks;
        for (int i = 1; i <= size; ++i) {
            if (i > 1) marks += QStringLiteral(", ");
            marks += QLatin1Char('?') + QString::number(i);
        }
        return std::make_unique<Statement>(db.handle(), m_pageSql + QStringLiteral(" (") + marks + QLatin1Char(')'));
    }

    QVector<std::optional<RowT>> readPage(Connection& db, int pageNumber, const Reader& read)
    {
        const int first = pageNumber * m_pageRows;
        const int size = std::min(m_pageRows, count() - first);
        // A whole page's statement is prepared once and kept; the last,
        // shorter page gets one of its own.
        std::unique_ptr<Statement> own;
        if (size == m_pageRows && (!m_fullPage || m_fullPageDb != &db)) {
            m_fullPage = prepare(db, size);
            m_fullPageDb = &db;
        }
        if (size != m_pageRows) own = prepare(db, size);
        Statement& statement = own ? *own : *m_fullPage;
        for (int i = 0; i < size; ++i) statement.bind(i + 1, m_keys[std::size_t(first + i)]);
        QHash<qint64, RowT> byKey;
        {
            StatementRun run(statement);
            while (run->step()) byKey.insert(statement.value(0).toLongLong(), read(statement));
        }
        QVector<std::optional<RowT>> page(size);
        for (int i = 0; i < size; ++i) {
            auto it = byKey.find(m_keys[std::size_t(first + i)]);
            if (it != byKey.end()) page[i] = std::move(*it);
        }
        return page;
    }

    int m_pageRows;
    int m_pagesKept;
    QString m_keySql;
    QVector<QVariant> m_values;
    QString m_pageSql;
    std::vector<qint64> m_keys;
    QStringList m_labels;
    mutable QHash<qint64, int> m_positions;
    QHash<int, QVector<std::optional<RowT>>> m_pages;
    std::unique_ptr<Statement> m_fullPage;
    const Connection* m_fullPageDb = nullptr;
};

} // namespace qf::db
