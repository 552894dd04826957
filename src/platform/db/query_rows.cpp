/*
 * Serves a read-only query as a record source. The constructor checks that the query is one
 * statement that only reads, then copies every row into memory without the row-order column. A
 * row's key is its position in that copy, so first, last, after, before and fetch are index
 * arithmetic over at. find scans forward and compares values by the loose rules of matches. Every
 * change throws ReadOnly, and rows added or changed elsewhere appear only in a new QueryRows.
 */
#include "platform/db/query_rows.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace qf::db {

namespace {

// Integers and reals count alike; any other type is treated as text or bytes by matches.
bool isNumber(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::Double;
}

// Whether a stored value equals a criterion's value.
bool matches(const QVariant& stored, const QVariant& wanted)
{
    const QVariant value = storedForm(wanted);
    // An invalid wanted value stands for Null and matches only a Null stored value.
    if (!value.isValid()) return !stored.isValid();
    if (!stored.isValid()) return false;
    if (isNumber(stored) || isNumber(value)) {
        if (isNumber(stored) && isNumber(value)) return stored.toDouble() == value.toDouble();
        // A number against a text: equal when the text reads as that number.
        const QVariant& number = isNumber(stored) ? stored : value;
        const QVariant& text = isNumber(stored) ? value : stored;
        bool ok = false;
        // E.g. a stored 5 against a wanted " 5.0 " reads as 5.0 and matches; "5x" fails to read
        // and does not match.
        const double read = text.toString().trimmed().toDouble(&ok);
        return ok && read == number.toDouble();
    }
    // Bytes compare byte for byte, ahead of the case-insensitive text comparison.
    if (stored.metaType().id() == QMetaType::QByteArray || value.metaType().id() == QMetaType::QByteArray)
        return stored.toByteArray() == value.toByteArray();
    return compareNoCase(stored.toString(), value.toString()) == 0;
}

} // namespace

bool QueryRows::looksLikeQuery(const QString& source)
{
    // White space, then SELECT or WITH in any letter case as a whole word:
    // what follows is not a letter, digit or underscore.
    const auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto isWordCharacter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    };
    QStringView rest(source);
    while (!rest.isEmpty() && isSpace(rest.front().unicode())) rest = rest.sliced(1);
    // Only the first word that is a prefix decides: "Selected" fails on SELECT without WITH being
    // tried, while "with(" and a bare "SELECT" pass.
    for (const QLatin1StringView word : {QLatin1StringView("SELECT"), QLatin1StringView("WITH")}) {
        if (!rest.startsWith(word, Qt::CaseInsensitive)) continue;
        return rest.size() == word.size() || !isWordCharacter(rest.at(word.size()).unicode());
    }
    return false;
}

QueryRows::QueryRows(SQLite::Database& db, const QString& sql)
{
    Statement query(db.getHandle(), sql);
    QString rest = query.trailingText();
    rest.remove(QLatin1Char(';'));
    if (!rest.trimmed().isEmpty())
        throw DbError(ErrorCode::Other, QStringLiteral("A record source holds one query only"));
    if (!query.isReadOnly())
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("A record source may only read"));
    // The row-order column stays hidden in a query's result as in a table.
    QVector<int> visible;
    for (int i = 0; i < query.columnCount(); ++i) {
        const QString name = query.columnName(i);
        // A skipped column is left out of both the names and each row's values, so field positions
        // count only the visible columns.
        if (name.compare(QLatin1String(kRowOrderColumn), Qt::CaseInsensitive) == 0) continue;
        visible.append(i);
        m_fields.append(name);
    }
    // Every row is read here, before the constructor returns, so later reads never touch the
    // database.
    StatementRun run(query);
    while (run->step()) {
        QVector<QVariant> values;
        values.reserve(visible.size());
        for (int column : visible) values.append(run->value(column));
        m_rows.push_back(std::move(values));
    }
}

std::optional<Row> QueryRows::at(qint64 index) const
{
    if (index < 0 || index >= qint64(m_rows.size())) return std::nullopt;
    return Row{index, m_rows[size_t(index)]};
}

std::optional<Row> QueryRows::first() { return at(0); }
std::optional<Row> QueryRows::last() { return at(qint64(m_rows.size()) - 1); }
// Clamped at 0, so after(-1) or after(-9) gives the first row; a key at or past the last row gives
// none.
std::optional<Row> QueryRows::after(qint64 key) { return at(std::max<qint64>(key + 1, 0)); }
std::optional<Row> QueryRows::before(qint64 key)
{
    // A key past the end counts as the size: with 3 rows, before(10) gives row 2, the last one,
    // and before(0) gives none.
    return at(std::min<qint64>(key, qint64(m_rows.size())) - 1);
}
std::optional<Row> QueryRows::fetch(qint64 key) { return at(key); }

std::optional<Row> QueryRows::find(const Criteria& criteria, std::optional<qint64> afterKey)
{
    const QVector<int> indexes = resolve(criteria);
    // Starts just after afterKey, or at row 0 without one; each criterion is compared with the
    // column that resolve gives at the same position.
    for (qint64 i = afterKey ? *afterKey + 1 : 0; i < qint64(m_rows.size()); ++i) {
        const QVector<QVariant>& row = m_rows[size_t(i)];
        bool all = true;
        for (int c = 0; c < indexes.size() && all; ++c)
            all = matches(row.at(indexes.at(c)), criteria.at(size_t(c)).value);
        if (all) return at(i);
    }
    return std::nullopt;
}

// All three changes throw ReadOnly before doing anything.
Row QueryRows::insert(const FieldValues&)
{
    throw DbError(ErrorCode::ReadOnly, QStringLiteral("The rows of a query cannot be changed"));
}

Row QueryRows::update(qint64, const FieldValues&)
{
    throw DbError(ErrorCode::ReadOnly, QStringLiteral("The rows of a query cannot be changed"));
}

void QueryRows::remove(qint64)
{
    throw DbError(ErrorCode::ReadOnly, QStringLiteral("The rows of a query cannot be changed"));
}

} // namespace qf::db
