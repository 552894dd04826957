#pragma once
// Reading the text of a CREATE TABLE statement as the engine stores it in
// its schema, for the steps that change a table's design. The text is read
// token by token as the engine reads it: blanks and comments ("--" to the
// end of the line, "/* */") only part tokens, names come in any of the
// engine's quotings ("x", [x], `x`, 'x', a quote doubled inside), and
// brackets, commas and keywords inside quoted text or comments are text.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qf::db {

// A stretch of the text: the characters from start up to, not including, end.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - start; }
};

struct ColumnText {
    QString name;             // as the engine names the column: its quotes taken off
    TextSpan definition;      // name, type and constraints, without the blanks and comments around them
    bool primaryKey = false;  // carries a PRIMARY KEY constraint of its own
};

struct TableConstraintText {
    TextSpan span;           // the constraint, with its CONSTRAINT name when it has one
    QStringList primaryKey;  // the columns of a PRIMARY KEY constraint in order; empty for any other
    bool afterComma = true;  // false when it follows the constraint before it with no comma between
};

struct CreateTableText {
    // False for CREATE TABLE ... AS SELECT, a virtual table (whose list the
    // module reads), and text that is no complete CREATE TABLE statement.
    bool columnList = false;
    QVector<ColumnText> columns;
    QVector<TableConstraintText> constraints;
    // The table options (WITHOUT ROWID, STRICT): from the end of the list to
    // the end of the last option, empty when there are none.
    TextSpan options;
    bool withoutRowid = false;
    bool strict = false;

    // The column of that name, -1 for none; names compare as the engine
    // compares them, ASCII letters without regard to case.
    int column(const QString& name) const;
};

CreateTableText readCreateTable(const QString& sql);

// Whether two names are one to the engine: equal but for the case of ASCII letters.
bool sameName(const QString& a, const QString& b);

} // namespace qf::db
