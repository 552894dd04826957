#pragma once
// A read of one table, or of an inner join of two, described by its parts
// rather than written as SQL: the columns it gives (each under a name of
// its own), the conditions every row must meet and the values they
// compare with. The layer writes the statement: every table and column
// name quoted, every outside value bound to a numbered parameter (?1, ?2,
// ... in the order the conditions were added), so no value ever becomes
// part of the text.

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "platform/db/keyed_query.h"

namespace qf::db {

// A column of one of the read's tables; without a table, the engine finds
// it among them.
struct ColumnName {
    QString table;
    QString column;
};

enum class Comparison { Equal, Less, Greater, GreaterOrEqual };

class Select {
public:
    explicit Select(QString table);

    // Pairs each row of table with the row of the first table whose leftKey
    // equals its rightKey; rows without a partner are left out. The left
    // key is to be unique, so each row of the read is one row of table.
    Select& innerJoin(QString table, QString leftKey, QString rightKey);

    // The next column of the read, headed by name.
    Select& column(ColumnName column, QString name);

    // The column compared with a value, which is bound.
    Select& where(ColumnName column, Comparison comparison, QVariant value);
    // The column compared with one of the program's own codes, written
    // into the text as a quoted literal; never for an outside value.
    Select& whereCode(ColumnName column, Comparison comparison, const char* code);
    // The column's text holds the pattern anywhere, letter case ignored, as
    // the QF_LIKE function matches (text_rules.h): the pattern's own
    // wildcards stay wildcards. The pattern is bound.
    Select& whereContains(ColumnName column, const QString& pattern);

    // The statement, and the values for its parameters in order.
    QString sql() const;
    const QVector<QVariant>& values() const { return m_values; }

    // The read as a keyed list takes it (keyed_rows.h). A row's key is that
    // of its own table's row (the joined table's, else the first's), and its
    // partner's the key of the first table's row it is joined with. The
    // pages read the columns, the key first, without the conditions, so a
    // row shows as it is stored now.
    KeyedQuery keyed() const;

private:
    struct Output {
        ColumnName column;
        QString name;
    };
    struct Condition {
        ColumnName column;
        // A comparison; none for a contains match.
        std::optional<Comparison> comparison;
        // The 1-based parameter of the bound value; 0 for a code.
        int parameter = 0;
        QString code;
    };
    struct Join {
        QString table;
        QString leftKey;
        QString rightKey;
    };

    QString rowKey() const;
    QString partnerKey() const;
    QString columnsText() const;
    // " FROM " and the tables, joined.
    QString sourceText() const;
    QString joinCondition() const;
    // " WHERE " and the conditions; "" without any.
    QString conditionsText() const;

    QString m_table;
    std::optional<Join> m_join;
    QVector<Output> m_columns;
    QVector<Condition> m_conditions;
    QVector<QVariant> m_values;
};

} // namespace qf::db
