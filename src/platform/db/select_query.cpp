/*
 * Writes the SQL of a Select from its parts. The builder calls only record columns, conditions and
 * bound values; sql() and keyed() build the text on demand from the same pieces: columnsText,
 * sourceText for the FROM and the join, and conditionsText. Bound values sit in m_values in the
 * order they were added, and each bound condition keeps its 1-based position there, so the ?N in
 * the text names its own value. keyed() reuses these pieces for the key read and the page reads.
 */
#include "platform/db/select_query.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/text_rules.h"

namespace qf::db {

namespace {

// A column with a table is written table-qualified, the quoted table, a dot and the quoted column;
// without one it is the bare quoted column, for the engine to find among the tables.
QString columnText(const ColumnName& name)
{
    const QString column = quoteIdentifier(name.column);
    return name.table.isEmpty() ? column : quoteIdentifier(name.table) + QLatin1Char('.') + column;
}

QString comparisonText(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal: return QStringLiteral(" = ");
    case Comparison::Less: return QStringLiteral(" < ");
    case Comparison::Greater: return QStringLiteral(" > ");
    case Comparison::GreaterOrEqual: return QStringLiteral(" >= ");
    }
    // Reached only for a value outside the four enumerators; it falls back to equality.
    return QStringLiteral(" = ");
}

// Doubles each single quote so the code stays one SQL string literal: it's becomes 'it''s'.
QString codeLiteral(const QString& code)
{
    QString text = code;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A number n gives ?n, so a value binds by its position in m_values wherever its condition lands
// in the text.
QString parameterText(int parameter) { return QLatin1Char('?') + QString::number(parameter); }

} // namespace

Select::Select(QString table) : m_table(std::move(table)) {}

Select& Select::innerJoin(QString table, QString leftKey, QString rightKey)
{
    m_join = Join{std::move(table), std::move(leftKey), std::move(rightKey)};
    return *this;
}

Select& Select::column(ColumnName column, QString name)
{
    m_columns.append({std::move(column), std::move(name)});
    return *this;
}

Select& Select::where(ColumnName column, Comparison comparison, QVariant value)
{
    m_values.append(std::move(value));
    // The value is appended first, so the parameter is the new size: the third bound value gets
    // ?3.
    m_conditions.append({std::move(column), comparison, int(m_values.size()), {}});
    return *this;
}

Select& Select::whereCode(ColumnName column, Comparison comparison, const char* code)
{
    // A code takes parameter 0 and adds no value, so the bound values after it keep their numbers.
    m_conditions.append({std::move(column), comparison, 0, QString::fromUtf8(code)});
    return *this;
}

Select& Select::whereContains(ColumnName column, const QString& pattern)
{
    // The pattern is wrapped in the any-characters wildcard on both sides, so a pattern ab matches
    // ab anywhere in the column's text.
    m_values.append(QChar(kAnyCharacters) + pattern + QChar(kAnyCharacters));
    // An empty comparison marks a contains match for conditionsText.
    m_conditions.append({std::move(column), std::nullopt, int(m_values.size()), {}});
    return *this;
}

QString Select::rowKey() const
{
    // With a join the key is the joined table's rowid, since each row of the read is one row of
    // that table.
    return quoteIdentifier(m_join ? m_join->table : m_table) + QStringLiteral(".rowid");
}

QString Select::partnerKey() const { return quoteIdentifier(m_table) + QStringLiteral(".rowid"); }

QString Select::columnsText() const
{
    QStringList columns;
    for (const Output& output : m_columns)
        columns << columnText(output.column) + QStringLiteral(" AS ") + quoteIdentifier(output.name);
    return columns.join(QStringLiteral(", "));
}

QString Select::joinCondition() const
{
    return columnText({m_table, m_join->leftKey}) + QStringLiteral(" = ") + columnText({m_join->table, m_join->rightKey});
}

QString Select::sourceText() const
{
    QString text = QStringLiteral(" FROM ") + quoteIdentifier(m_table);
    if (m_join)
        text += QStringLiteral(" INNER JOIN ") + quoteIdentifier(m_join->table) + QStringLiteral(" ON ") + joinCondition();
    return text;
}

QString Select::conditionsText() const
{
    if (m_conditions.isEmpty()) return {};
    QStringList conditions;
    for (const Condition& condition : m_conditions) {
        const QString column = columnText(condition.column);
        // A contains match becomes a call to the like function, the column first and the bound
        // pattern second.
        if (!condition.comparison) {
            conditions << QLatin1String(kLikeFunction) + QLatin1Char('(') + column + QStringLiteral(", ") +
                              parameterText(condition.parameter) + QLatin1Char(')');
        } else {
            // A nonzero parameter means a bound value; 0 means a code written in as a quoted
            // literal.
            conditions << column + comparisonText(*condition.comparison) +
                              (condition.parameter ? parameterText(condition.parameter) : codeLiteral(condition.code));
        }
    }
    return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString Select::sql() const { return QStringLiteral("SELECT ") + columnsText() + sourceText() + conditionsText(); }

KeyedQuery Select::keyed() const
{
    KeyedQuery query;
    QString keys = rowKey();
    if (m_join) keys += QStringLiteral(", ") + partnerKey();
    query.keySql = QStringLiteral("SELECT ") + keys + sourceText() + conditionsText();
    query.values = m_values;
    const QString columns = QStringLiteral("SELECT ") + rowKey() + QStringLiteral(", ") + columnsText();
    // The text ends at IN, for the list of keys to follow.
    query.pageSql = columns + sourceText() + QStringLiteral(" WHERE ") + rowKey() + QStringLiteral(" IN");
    // In SQLite a CROSS JOIN keeps its left table as the outer loop, so each key in qf_keys looks
    // up its own row by rowid.
    if (!m_join) {
        query.keyListSql = columns + QStringLiteral(" FROM qf_keys CROSS JOIN ") + quoteIdentifier(m_table) +
                           QStringLiteral(" ON ") + rowKey() + QStringLiteral(" = qf_keys.qf_key");
    } else {
        // The joined table's row first, then its partner, each by its key;
        // the join's own condition still has to hold.
        query.pairSql = columns + QStringLiteral(" FROM qf_keys CROSS JOIN ") + quoteIdentifier(m_join->table) +
                        QStringLiteral(" ON ") + rowKey() + QStringLiteral(" = qf_keys.qf_key CROSS JOIN ") +
                        quoteIdentifier(m_table) + QStringLiteral(" ON ") + partnerKey() +
                        QStringLiteral(" = qf_keys.qf_partner AND ") + joinCondition();
    }
    return query;
}

} // namespace qf::db
