#pragma once
// Reading the text of a CREATE TABLE statement as the engine stores it in
// its schema, for the steps that change a table's design.

#include <QHash>
#include <QString>

namespace qf::db {

// The column definitions of a CREATE TABLE statement by lower-cased column
// name, exactly as written (type, collation, checks, default).
QHash<QString, QString> columnDefinitions(const QString& createSql);

} // namespace qf::db
