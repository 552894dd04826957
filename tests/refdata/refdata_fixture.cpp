#include "refdata_fixture.h"

#include <SQLiteCpp/Database.h>

#include "core/database/database_template.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"

namespace qf::test {

void RefDataTest::SetUp()
{
    ProgramFolderTest::SetUp();
    appState().LatestDatabaseVersion = 1.1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().DebugOn = kTrue;
    settings().DebugFileName = QStringLiteral("QFERN.DBG");
    m_database = path(QStringLiteral("faults.mdb"));
    settings().DatabaseLocation = m_database;
    createSchemaDatabase(m_database);
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void RefDataTest::TearDown()
{
    m_prompts.reset();
    ProgramFolderTest::TearDown();
}

void RefDataTest::exec(const QString& sql, const std::vector<QVariant>& values)
{
    auto db = db::openDatabase(m_database, db::OpenMode::ReadWrite);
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

std::vector<std::vector<QVariant>> RefDataTest::rows(const QString& sql)
{
    auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
    SQLite::Statement statement(*db, sql.toStdString());
    std::vector<std::vector<QVariant>> result;
    while (statement.executeStep()) {
        std::vector<QVariant> row;
        for (int c = 0; c < statement.getColumnCount(); ++c) {
            const SQLite::Column col = statement.getColumn(c);
            row.push_back(col.isNull() ? QVariant() : QVariant(QString::fromStdString(col.getString())));
        }
        result.push_back(row);
    }
    return result;
}

QStringList RefDataTest::column(const QString& sql)
{
    QStringList values;
    for (const auto& row : rows(sql)) values << row.at(0).toString();
    return values;
}

void RefDataTest::insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& fields)
{
    QStringList names, marks;
    std::vector<QVariant> values;
    for (const auto& [name, value] : fields) {
        names << db::quoteIdentifier(name);
        marks << QStringLiteral("?");
        values.push_back(value);
    }
    exec(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
             .arg(db::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         values);
}

QStringList RefDataTest::statusLines() const
{
    return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG")));
}

} // namespace qf::test
