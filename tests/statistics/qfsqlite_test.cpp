// The text rules every connection has, and the qfsqlite extension that gives
// them to the sqlite3 tool: writing every table of a fresh database, and the
// statistics queries giving the same rows as in the program.

#include <QProcess>
#include <QStandardPaths>
#include <gmock/gmock.h>

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/text_rules.h"
#include "statistics/statistics_catalogue.h"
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
    static QString extension() { return qEnvironmentVariable("QF_PROGRAM_DIR") + QStringLiteral("/qfsqlite"); }

    // Runs sqlite3 on the fixture database with the script on its input;
    // its output lines.
    QStringList sqlite3(const QString& script, bool load = true, int* exitCode = nullptr,
                        QString* errors = nullptr)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        EXPECT_FALSE(tool.isEmpty()) << "sqlite3 is not installed";
        QProcess process;
        process.start(tool, {QStringLiteral("-bail"), QStringLiteral("-batch"), m_database});
        const QString lead = load ? QStringLiteral(".load ") + extension() + QLatin1Char('\n') : QString();
        process.write((lead + script).toUtf8());
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        if (exitCode) *exitCode = process.exitCode();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (errors) *errors = err;
        else EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    // A value as an SQL literal for the tool's parameter table.
    static QString literal(const QVariant& value)
    {
        if (!value.isValid()) return QStringLiteral("NULL");
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double) return value.toString();
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QStringLiteral("\"'") + text + QStringLiteral("'\"");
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
    int exitCode = 0;
    QString errors;
    sqlite3(insertSql(*findTable(QStringLiteral("Customer")), 1), false, &exitCode, &errors);
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(errors.toStdString(), HasSubstr("QF_NOCASE"));

    QString script;
    for (const TableDef& table : schemaTables()) script += insertSql(table, 1) + insertSql(table, 2);
    // The unique indexes compare with the collation: é1 is É1 again.
    sqlite3(script);
    sqlite3(insertSql(*findTable(QStringLiteral("Customer")), 1).replace(QStringLiteral("É1"), QStringLiteral("é1")),
            true, &exitCode, &errors);
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(errors.toStdString(), HasSubstr("UNIQUE"));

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
        QString script = QStringLiteral(".parameter init\n");
        for (int i = 0; i < query.values.size(); ++i)
            script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(literal(query.values[i]));
        script += query.sql + QStringLiteral(";\n");
        const QStringList expected = programRows(query);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(sqlite3(script), expected);
    }
}

} // namespace
} // namespace qf::test
