#pragma once
// The rows of one SELECT read a page at a time by their position, for grids
// that show a long list: a page is read by a statement of its own that is
// finished before the read returns, so an open grid never keeps the
// database locked against other workstations. A few pages are kept; the
// rest are read again when they scroll back into view.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

#include "platform/db/statement.h"

struct sqlite3;

namespace qf::db {

template <typename RowT>
class PagedRows {
public:
    // Makes one row of the page statement's current row.
    using Reader = std::function<RowT(Statement&)>;

    explicit PagedRows(int pageRows = 100, int pagesKept = 16) : m_pageRows(pageRows), m_pagesKept(pagesKept) {}

    // The query (without LIMIT or OFFSET) and the values of its numbered
    // parameters; forgets the pages read so far.
    void setQuery(const QString& sql, const QVector<QVariant>& values)
    {
        m_sql = sql;
        m_values = values;
        clear();
    }
    const QString& sql() const { return m_sql; }
    const QVector<QVariant>& values() const { return m_values; }

    // Forgets the pages read, so that rows are read afresh.
    void clear() { m_pages.clear(); }

    // The row at index (0-based) read through read; null past the last row.
    // Throws DbError.
    const RowT* row(sqlite3* db, int index, const Reader& read)
    {
        if (index < 0) return nullptr;
        const int pageNumber = index / m_pageRows;
        auto found = m_pages.constFind(pageNumber);
        if (found == m_pages.constEnd()) {
            const int limit = int(m_values.size()) + 1;
            Statement statement(db, QStringLiteral("SELECT * FROM (%1) LIMIT ?%2 OFFSET ?%3")
                                        .arg(m_sql)
                                        .arg(limit)
                                        .arg(limit + 1));
            for (int i = 0; i < m_values.size(); ++i) statement.bind(i + 1, m_values.at(i));
            statement.bind(limit, m_pageRows);
            statement.bind(limit + 1, qlonglong(pageNumber) * m_pageRows);
            QVector<RowT> page;
            {
                StatementRun run(statement);
                while (run->step()) page.append(read(statement));
            }
            if (m_pages.size() >= m_pagesKept) m_pages.clear();
            found = m_pages.insert(pageNumber, std::move(page));
        }
        const int at = index % m_pageRows;
        return at < found->size() ? &found->at(at) : nullptr;
    }

private:
    int m_pageRows;
    int m_pagesKept;
    QString m_sql;
    QVector<QVariant> m_values;
    QHash<int, QVector<RowT>> m_pages;
};

} // namespace qf::db
