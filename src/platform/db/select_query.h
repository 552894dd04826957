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

    // The same read with the key of each row's own table (the joined one,
    // else the first) put first as "qf_key", taking the same values.
    QString keyedSql() const;
    // The read's columns, that key first, of the rows whose keys follow the
    // text (it ends with "IN", for a parenthesised list of keys), without
    // the conditions; it takes no values of its own.
    QString pageSql() const;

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
    // The columns, the tables and the conditions: what follows "SELECT ".
    QString body(bool withConditions) const;

    QString m_table;
    std::optional<Join> m_join;
    QVector<Output> m_columns;
    QVector<Condition> m_conditions;
    QVector<QVariant> m_values;
};

} // namespace qf::db
