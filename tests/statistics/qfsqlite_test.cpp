// The text rules every connection has, and the qfsqlite extension that gives
// them to the sqlite3 tool: writing every table of a fresh database, and the
// statistics queries giving the same rows as in the program.

#include <gmock/gmock.h>

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/text_rules.h"
#include "statistics/statistics_catalogue.h"
#include "sqlite3_shell.h"
#include "statistics_fixture.h"

namespace qf::test {
namespace {

using ::testing::HasSubstr;

TEST(TextRulesTest, PatternsMatchWholeTextsIgnoringCaseInEveryAlphabet)
{
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"MÜLLER GMBH", "*müller*", true},
        {"ΣΊΣΥΦΟΣ", "*σίσυφος*", true},     // final sigma folds like sigma
        {"\u212A ELVIN", "k*", true},        // the Kelvin sign is a K
        {"abc", "ABC", true},
        {"abc", "ab", false},                // no wildcard: the whole text
        {"abc", "*", true},
        {"", "*", true},
        {"", "", true},
        {"aXbXc", "a*b*c", true},
        {"ab", "a*b*b", false},              // pieces may not overlap
        {"abab", "*ab*ab*", true},
        {"50% off", "*0%*", true},
        {"5 off", "*_*", false},             // the engine's own wildcards mean themselves
        {"a?c", "a?c", true},
        {"abc", "a?c", false},
        {"[x]", "*[x]*", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(db::matchesPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches);
    }
}

class QfsqliteTest : public StatisticsTest {
protected:
    // The tool's output lines; a failing run fails the test.
    QStringList sqlite3(const QString& script)
    {
        const Sqlite3Run run = runSqlite3(m_database, script);
        EXPECT_TRUE(run.finished) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.lines;
    }

    // The rows of a query through the program's own connection, "|"-joined.
    QStringList programRows(const StatisticsQuery& query)
    {
        auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
        db::Statement statement(db->getHandle(), query.sql);
        for (int i = 0; i < query.values.size(); ++i) statement.bind(i + 1, query.values[i]);
        QStringList rows;
        while (statement.step()) {
            QStringList cells;
            for (int c = 0; c < statement.columnCount(); ++c) cells << statement.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        statement.reset();
        return rows;
    }
};

// One row for a table: a value of each field's kind, within its width.
QString insertSql(const TableDef& table, int n)
{
    QStringList names, values;
    for (const FieldDef& f : table.fields) {
        names << db::quoteIdentifier(QString::fromUtf8(f.name));
        switch (f.kind) {
        case FieldKind::Text: values << QStringLiteral("'%1'").arg(QStringLiteral("É%1").arg(n).left(f.width ? f.width : 30)); break;
        case FieldKind::Memo: values << QStringLiteral("'notes'"); break;
        case FieldKind::Number:
        case FieldKind::Integer16: values << QString::number(n); break;
        case FieldKind::Double: values << QStringLiteral("1.5"); break;
        case FieldKind::DateTime: values << QStringLiteral("'2026-12-15 10:00:00'"); break;
        case FieldKind::Date: values << QStringLiteral("'2026-12-15'"); break;
        }
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
        .arg(db::quoteIdentifier(QString::fromUtf8(table.name)), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

TEST_F(QfsqliteTest, WithTheExtensionSqliteWritesEveryTable)
{
    // Without it the tool cannot even write a table with a case-insensitive index.
    const Sqlite3Run plain = runSqlite3(m_database, insertSql(*findTable(QStringLiteral("Customer")), 1), false);
    EXPECT_TRUE(plain.finished);
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_THAT(plain.errors.toStdString(), HasSubstr("QF_NOCASE"));

    QString script;
    for (const TableDef& table : schemaTables()) script += insertSql(table, 1) + insertSql(table, 2);
    // The unique indexes compare with the collation: é1 is É1 again.
    sqlite3(script);
    const Sqlite3Run twice = runSqlite3(
        m_database,
        insertSql(*findTable(QStringLiteral("Customer")), 1).replace(QStringLiteral("É1"), QStringLiteral("é1")));
    EXPECT_NE(twice.exitCode, 0);
    EXPECT_THAT(twice.errors.toStdString(), HasSubstr("UNIQUE"));

    auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
    for (const TableDef& table : schemaTables()) {
        SCOPED_TRACE(table.name);
        db::Statement count(db->getHandle(),
                            QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(QString::fromUtf8(table.name)));
        ASSERT_TRUE(count.step());
        // "Database Info" holds the version row of the new database too.
        EXPECT_EQ(count.value(0).toInt(), QLatin1String(table.name) == QLatin1String("Database Info") ? 3 : 2);
        count.reset();
    }
    EXPECT_EQ(sqlite3(QStringLiteral("PRAGMA integrity_check;\n")), QStringList{"ok"});
}

TEST_F(QfsqliteTest, SqliteRunsTheCataloguesQueriesWithTheSameRows)
{
    addSampleRows();
    const struct {
        const char* item;
        std::vector<QString> answers;
    } cases[] = {
        {"mnuFaultsViewSearchCustomer", {"müller"}},
        {"mnuFaultsViewSearchHardware", {"net"}},
        {"mnuFaultsViewSelectAllBetween", {"ak", "01/12/26", "10/12/26"}},
        {"mnuFaultsViewOtherContractValid", {}},
        {"mnuFaultsViewOtherFrequent", {"25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const StatisticsQuery query = catalogue::buildQuery(*catalogue::findEntry(c.item), c.answers);
        const QString script = sqlite3Script(query);
        const QStringList expected = programRows(query);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(sqlite3(script), expected);
    }
}

} // namespace
} // namespace qf::test
