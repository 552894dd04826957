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
#include "platform/db/key_list.h"
#include "platform/db/keyed_query.h"
#include "platform/db/statement.h"

namespace qf::db {

template <typename RowT>
class KeyedRows {
public:
    // Makes one row of the page statement's current row (column 0 is the key).
    using Reader = std::function<RowT(Statement&)>;
    // The same, filling a row made before, whose buffers it may reuse.
    using Filler = std::function<void(Statement&, RowT&)>;

    explicit KeyedRows(int pageRows = 100, int pagesKept = 16) : m_pageRows(pageRows), m_pagesKept(pagesKept) {}

    // Takes effect at the next load.
    void setQuery(const KeyedQuery& query)
    {
        m_query = query;
        m_pairsRead.reset();
        m_keysRead.reset();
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
    // leaves the pages the list was showing in place. The rows read are
    // filled into one page's worth of rows made once, page after page, so
    // that a long walk reuses their buffers instead of making every row
    // afresh; a row handed is valid until visit returns. Throws DbError.
    void forEach(Connection& db, const Filler& fill, const std::function<void(const RowT*)>& visit)
    {
        std::vector<RowT> rows(std::size_t(std::min(m_pageRows, count())));
        std::vector<char> placed;
        for (int pageNumber = 0; pageNumber * m_pageRows < count(); ++pageNumber) {
            const auto kept = m_pages.constFind(pageNumber);
            if (kept != m_pages.constEnd()) {
                // A copy sharing the kept page's rows, so that visit may read others.
                const QVector<std::optional<RowT>> page = *kept;
                for (const std::optional<RowT>& row : page) visit(row ? &*row : nullptr);
                continue;
            }
            const int first = pageNumber * m_pageRows;
            placed.assign(std::size_t(std::min(m_pageRows, count() - first)), 0);
            readRangeInto(db, first, placed,
                          [&](Statement& statement, int place) { fill(statement, rows[std::size_t(place)]); });
            for (std::size_t i = 0; i < placed.size(); ++i) visit(placed[i] ? &rows[i] : nullptr);
        }
    }

    // Forgets the pages read, so that rows are read afresh. Also to be
    // called before the connection the rows were read through closes.
    void clear()
    {
        m_pages.clear();
        m_pairsRead.reset();
        m_keysRead.reset();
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
    // The read of the rows whose keys (with pairs, and their partners'
    // keys) are bound to ?1 as a KeyList: prepared once for any number.
    std::unique_ptr<Statement> prepare(Connection& db, bool pairs) const
    {
        const QString keys = QStringLiteral("WITH qf_keys AS (SELECT qf_key, qf_partner FROM qf_key_list(?1)) ");
        QString sql;
        if (pairs)
            sql = keys + m_query.pairSql;
        else if (!m_query.keyListSql.isEmpty())
            sql = keys + m_query.keyListSql;
        else
            sql = m_query.pageSql + QStringLiteral(" (SELECT qf_key FROM qf_key_list(?1))");
        return std::make_unique<Statement>(db.handle(), sql);
    }

    // The read by keys and partners' keys, or by keys alone; kept for the
    // connection.
    Statement& statementFor(Connection& db, bool pairs)
    {
        if (m_readsDb != &db) {
            m_pairsRead.reset();
            m_keysRead.reset();
            m_readsDb = &db;
        }
        std::unique_ptr<Statement>& kept = pairs ? m_pairsRead : m_keysRead;
        if (!kept) kept = prepare(db, pairs);
        return *kept;
    }

    // Runs statement and hands each of its rows to take with its place
    // (0-based) among the rows from the list's row first on, one place for
    // each of placed, which marks the places taken. The rows mostly come in
    // the list's order, so each place is looked for from the one after the last.
    template <typename Take>
    void placeRows(Statement& statement, int first, std::vector<char>& placed, Take& take) const
    {
        const int size = int(placed.size());
        int next = 0;
        StatementRun run(statement);
        while (run->step()) {
            const qint64 key = statement.integer(0);
            for (int tried = 0; tried < size; ++tried, ++next) {
                if (next == size) next = 0;
                if (m_keys[std::size_t(first + next)] == key && !placed[std::size_t(next)]) {
                    take(statement, next);
                    placed[std::size_t(next)] = 1;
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
        std::vector<char> placed(std::size_t(size), 0);
        readRangeInto(db, first, placed, [&](Statement& statement, int place) { page[place] = read(statement); });
        return page;
    }

    // Reads the rows of the list from first on, one for each of placed, each
    // by its key, handing each row read to take with its place and marking
    // that in placed; the places left unmarked are rows gone.
    template <typename Take>
    void readRangeInto(Connection& db, int first, std::vector<char>& placed, Take take)
    {
        const std::size_t size = placed.size();
        KeyList list{m_keys.data() + first, nullptr, size};
        std::vector<qint64> byOwnKey;
        if (!m_partners.empty()) {
            list.partners = m_partners.data() + first;
            Statement& statement = statementFor(db, true);
            statement.bindKeyList(1, list);
            placeRows(statement, first, placed, take);
            // Rows whose partner changed, and rows gone.
            for (std::size_t i = 0; i < size; ++i)
                if (!placed[i]) byOwnKey.push_back(m_keys[std::size_t(first) + i]);
            if (byOwnKey.empty()) return;
            list = KeyList{byOwnKey.data(), nullptr, byOwnKey.size()};
        }
        Statement& statement = statementFor(db, false);
        statement.bindKeyList(1, list);
        placeRows(statement, first, placed, take);
    }

    int m_pageRows;
    int m_pagesKept;
    KeyedQuery m_query;
    std::vector<qint64> m_keys;
    std::vector<qint64> m_partners;  // by position, with pairSql
    mutable QHash<qint64, int> m_positions;
    QHash<int, QVector<std::optional<RowT>>> m_pages;
    std::unique_ptr<Statement> m_pairsRead;
    std::unique_ptr<Statement> m_keysRead;
    const Connection* m_readsDb = nullptr;
};

} // namespace qf::db
