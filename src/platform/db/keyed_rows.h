#pragma once
// The rows of a long list as a dynaset: the keys of its rows are taken in
// order once, when it is loaded (at open and at each refresh), and every
// page is then read by those keys, never by position. Rows deleted or added
// elsewhere never shift the list: a key that no longer finds its row shows
// that row as deleted in its place, and a row added elsewhere appears only
// at the next load. A list of joined rows also keeps the key of each row's
// partner, so that a page takes both by key rather than searching for the
// partner again as the list's own query did. Each read is a statement of
// its own that is finished before the read returns, so an open list never
// keeps the database locked against other workstations. A few pages are
// kept; the rest are read again when they scroll back into view.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/db_connection.h"
#include "platform/db/keyed_query.h"
#include "platform/db/statement.h"

namespace qf::db {

template <typename RowT>
class KeyedRows {
public:
    // Makes one row of the page statement's current row (column 0 is the key).
    using Reader = std::function<RowT(Statement&)>;

    explicit KeyedRows(int pageRows = 100, int pagesKept = 16) : m_pageRows(pageRows), m_pagesKept(pagesKept) {}

    // Takes effect at the next load.
    void setQuery(const KeyedQuery& query)
    {
        m_query = query;
        m_fullPage.reset();
        m_fullPairs.reset();
    }

    // Takes the keys afresh and forgets the pages read. Throws DbError; the
    // list stays as it was then.
    void load(Connection& db)
    {
        Statement statement(db.handle(), m_query.keySql);
        for (int i = 0; i < m_query.values.size(); ++i) statement.bind(i + 1, m_query.values.at(i));
        std::vector<qint64> keys, partners;
        {
            StatementRun run(statement);
            const bool paired = !m_query.pairSql.isEmpty();
            while (run->step()) {
                keys.push_back(statement.integer(0));
                if (paired) partners.push_back(statement.integer(1));
            }
        }
        m_keys = std::move(keys);
        m_partners = std::move(partners);
        m_positions.clear();
        clear();
    }

    int count() const { return int(m_keys.size()); }
    qint64 key(int index) const { return m_keys.at(std::size_t(index)); }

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

    // The row at index read afresh, past the pages kept (which stay as they
    // are); none past the end and for a row deleted since the keys were
    // taken. Throws DbError.
    std::optional<RowT> rowAfresh(Connection& db, int index, const Reader& read)
    {
        if (index < 0 || index >= count()) return std::nullopt;
        return readRange(db, index, 1, read).front();
    }

    // Hands every row of the list to visit in order, null for a row deleted
    // since the keys were taken. A page kept is handed as it is kept; any
    // other is read and let go once handed, so a walk through a long list
    // leaves the pages the list was showing in place. Throws DbError.
    void forEach(Connection& db, const Reader& read, const std::function<void(const RowT*)>& visit)
    {
        for (int pageNumber = 0; pageNumber * m_pageRows < count(); ++pageNumber) {
            // A copy sharing the kept page's rows, so that visit may read others.
            const auto kept = m_pages.constFind(pageNumber);
            const QVector<std::optional<RowT>> page =
                kept != m_pages.constEnd() ? *kept : readPage(db, pageNumber, read);
            for (const std::optional<RowT>& row : page) visit(row ? &*row : nullptr);
        }
    }

    // Forgets the pages read, so that rows are read afresh. Also to be
    // called before the connection the rows were read through closes.
    void clear()
    {
        m_pages.clear();
        m_fullPage.reset();
        m_fullPairs.reset();
    }

    // Takes a row out of the list (it was deleted through the list).
    void removeAt(int index)
    {
        if (index < 0 || index >= count()) return;
        m_keys.erase(m_keys.begin() + index);
        if (std::size_t(index) < m_partners.size()) m_partners.erase(m_partners.begin() + index);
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
    // The page read for size keys, or for size pairs of keys.
    std::unique_ptr<Statement> prepare(Connection& db, int size, bool pairs) const
    {
        QString marks;
        for (int i = 1; i <= size; ++i) {
            if (i > 1) marks += QStringLiteral(", ");
            if (pairs)
                marks += QStringLiteral("(?%1, ?%2)").arg(2 * i - 1).arg(2 * i);
            else
                marks += QLatin1Char('?') + QString::number(i);
        }
        const QString sql = pairs ? QStringLiteral("WITH qf_keys(qf_key, qf_partner) AS (VALUES ") + marks +
                                        QStringLiteral(") ") + m_query.pairSql
                                  : m_query.pageSql + QStringLiteral(" (") + marks + QLatin1Char(')');
        return std::make_unique<Statement>(db.handle(), sql);
    }

    // The statement for size keys (or pairs): a whole page's is prepared
    // once and kept, any other is made into own.
    Statement& statementFor(Connection& db, int size, bool pairs, std::unique_ptr<Statement>& own)
    {
        if (m_fullPageDb != &db) {
            m_fullPage.reset();
            m_fullPairs.reset();
            m_fullPageDb = &db;
        }
        if (size != m_pageRows) {
            own = prepare(db, size, pairs);
            return *own;
        }
        std::unique_ptr<Statement>& kept = pairs ? m_fullPairs : m_fullPage;
        if (!kept) kept = prepare(db, size, pairs);
        return *kept;
    }

    // Puts each row of statement in its place on the page, the page
    // starting at the list's row first. The rows mostly come in the page's
    // order, so each place is looked for from the one after the last.
    void readInto(Statement& statement, const Reader& read, int first, QVector<std::optional<RowT>>& page) const
    {
        const int size = int(page.size());
        int next = 0;
        StatementRun run(statement);
        while (run->step()) {
            const qint64 key = statement.integer(0);
            for (int tried = 0; tried < size; ++tried, ++next) {
                if (next == size) next = 0;
                if (m_keys[std::size_t(first + next)] == key && !page[next]) {
                    page[next] = read(statement);
                    ++next;
                    break;
                }
            }
        }
    }

    QVector<std::optional<RowT>> readPage(Connection& db, int pageNumber, const Reader& read)
    {
        const int first = pageNumber * m_pageRows;
        return readRange(db, first, std::min(m_pageRows, count() - first), read);
    }

    // The size rows of the list from first on, each by its key.
    QVector<std::optional<RowT>> readRange(Connection& db, int first, int size, const Reader& read)
    {
        QVector<std::optional<RowT>> page(size);
        std::vector<qint64> byOwnKey;
        std::unique_ptr<Statement> own;
        if (!m_partners.empty()) {
            Statement& statement = statementFor(db, size, true, own);
            for (int i = 0; i < size; ++i) {
                statement.bindInteger(2 * i + 1, m_keys[std::size_t(first + i)]);
                statement.bindInteger(2 * i + 2, m_partners[std::size_t(first + i)]);
            }
            readInto(statement, read, first, page);
            // Rows whose partner changed, and rows gone.
            for (int i = 0; i < size; ++i)
                if (!page[i]) byOwnKey.push_back(m_keys[std::size_t(first + i)]);
        } else {
            byOwnKey.assign(m_keys.begin() + first, m_keys.begin() + first + size);
        }
        if (!byOwnKey.empty()) {
            Statement& statement = statementFor(db, int(byOwnKey.size()), false, own);
            for (std::size_t i = 0; i < byOwnKey.size(); ++i) statement.bindInteger(int(i + 1), byOwnKey[i]);
            readInto(statement, read, first, page);
        }
        return page;
    }

    int m_pageRows;
    int m_pagesKept;
    KeyedQuery m_query;
    std::vector<qint64> m_keys;
    std::vector<qint64> m_partners;  // by position, with pairSql
    mutable QHash<qint64, int> m_positions;
    QHash<int, QVector<std::optional<RowT>>> m_pages;
    std::unique_ptr<Statement> m_fullPage;
    std::unique_ptr<Statement> m_fullPairs;
    const Connection* m_fullPageDb = nullptr;
};

} // namespace qf::db
