#include "database_rows.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "platform/db/connection.h"

namespace qf::test {

void execOn(const QString& database, const QString& sql, const std::vector<QVariant>& values)
{
    auto db = db::openDatabase(database, db::OpenMode::ReadWrite);
    SQLite::Statement statement(*db, sql.toStdString());
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int index = int(i) + 1;
        if (!v.isValid())
            statement.bind(index);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            statement.bind(index, static_cast<int64_t>(v.toLongLong()));
        else if (v.typeId() == QMetaType::Double)
            statement.bind(index, v.toDouble());
        else
            statement.bind(index, v.toString().toStdString());
    }
    statement.exec();
}

std::vector<std::vector<QVariant>> rowsOf(const QString& database, const QString& sql)
{
    auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
    SQLite::Statement statement(*db, sql.toStdString());
    std::vector<std::vector<QVariant>> result;
    while (statement.executeStep()) {
        std::vector<QVariant> row;
        for (int c = 0; c < statement.getColumnCount(); ++c) {
            const SQLite::Column column = statement.getColumn(c);
            row.push_back(column.isNull() ? QVariant() : QVariant(QString::fromStdString(column.getString())));
        }
        result.push_back(row);
    }
    return result;
}

} // namespace qf::test
