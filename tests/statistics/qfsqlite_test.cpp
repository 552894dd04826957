// The text rules every connection has, and the qfsqlite extension that gives
// them to the sqlite3 tool: writing every table of a fresh database, and the
// statistics queries giving the same rows as in the program.

#include <gmock/gmock.h>

#include <algorithm>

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

struct PatternCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// The engine's pattern characters, letter case ignored by full folding.
const PatternCase kPatternCases[] = {
    {"MÜLLER GMBH", "*müller*", true},
    {"ΣΊΣΥΦΟΣ", "*σίσυφος*", true},       // final sigma folds like sigma
    {"\u212A ELVIN", "k*", true},          // the Kelvin sign is a K
    {"ÄRGER STRASSE", "*ärger straße*", true},
    {"straße", "STRASSE", true},
    {"abc", "ABC", true},
    {"abc", "ab", false},                  // no wildcard: the whole text
    {"abc", "*", true},
    {"", "*", true},
    {"", "", true},
    {"aXbXc", "a*b*c", true},
    {"ab", "a*b*b", false},                // pieces may not overlap
    {"abab", "*ab*ab*", true},
    {"PRINTER X JAMS", "*printer ? jams*", true},
    {"PRINTER JAMS", "*printer ? jams*", false},
    {"3 JAMS", "*# jams*", true},
    {"X JAMS", "*# jams*", false},
    {"ÄRGER", "*[!x]rger*", true},
    {"XRGER", "[!x]rger", false},
    {"T A C", "*t [a] c*", true},
    {"T [A] C", "*t [a] c*", false},       // a list, not the brackets
    {"BAY 7", "bay [0-9]", true},
    {"BAY Q", "bay [0-9]", false},
    {"bay q", "BAY [A-Z]", true},          // ranges ignore case too
    {"BAY -", "bay [-a]", true},           // a leading hyphen is itself
    {"5*2", "5[*]2", true},
    {"512", "5[*]2", false},
    {"WHY?", "why[?]", true},
    {"WHYS", "why[?]", false},
    {"NO #1", "no [#]1", true},
    {"NO 11", "no [#]1", false},
    {"[DRAFT]", "[[]draft]", true},       // "]" outside a list is itself
    {"ab", "a[]b", true},                  // an empty list takes nothing
    {"50% off", "*0%*", true},             // the SQL wildcards mean themselves
    {"5 off", "*_*", false},
    {"a_c", "a_c", true},
    {"abc", "[abc", false},                // an open list matches nothing
    {"m", "[z-a]", false},                 // and so does a backward range
};

// Pairs that are equal, or not, ignoring letter case.
struct FoldCase {
    const char* a;
    const char* b;
    bool equal;
};
const FoldCase kFoldCases[] = {
    {"straße", "STRASSE", true},
    {"STRAẞE", "strasse", true},       // the capital sharp s
    {"ss", "ß", true},
    {"\u01C4", "\u01C6", true},        // Ǆ and ǆ
    {"\u01C5", "\u01C6", true},        // and the title-case ǅ
    {"\u212A", "k", true},              // the Kelvin sign
    {"ÉLAN", "élan", true},
    {"ﬁle", "FILE", true},             // a ligature
    {"ı", "i", false},                  // the dotless i is a letter of its own
    {"a", "b", false},
    {"straße", "strase", false},
};

TEST(TextRulesTest, PatternsMatchAsTheEnginesPatternsDo)
{
    for (const PatternCase& c : kPatternCases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(db::matchesPattern(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches);
    }
}

TEST(TextRulesTest, LetterCaseIsFoldedInFullAndGivesOneOrder)
{
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(db::compareNoCase(a, b) == 0, c.equal);
        EXPECT_EQ(db::matchesPattern(a, b), c.equal);
        // The order is one order: each way round gives the opposite sign.
        EXPECT_EQ(db::compareNoCase(a, b) < 0, db::compareNoCase(b, a) > 0);
    }
    // Sorting mixed texts by the collation keeps equal texts together and
    // agrees with every pair's own comparison.
    QStringList texts = {"Strasse", "STRAẞE", "straße", "Stras", "\u212Aelvin", "kelvin", "ärger", "ÄRGER", "zebra", "a"};
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return db::compareNoCase(a, b) < 0; });
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) EXPECT_LE(db::compareNoCase(texts[i], texts[j]), 0);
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

// A text as an SQL literal for the tool's script.
QString literal(const char* text) { return QLatin1Char('\'') + QString::fromUtf8(text).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\''); }

TEST_F(QfsqliteTest, SqliteMatchesAndFoldsAsTheProgramDoes)
{
    QString script;
    QStringList expected;
    for (const PatternCase& c : kPatternCases) {
        script += QStringLiteral("SELECT %1(%2, %3);\n").arg(QLatin1String(db::kLikeFunction), literal(c.text), literal(c.pattern));
        expected << (c.matches ? QStringLiteral("1") : QStringLiteral("0"));
    }
    for (const FoldCase& c : kFoldCases) {
        script += QStringLiteral("SELECT %1 = %2 COLLATE %3;\n").arg(literal(c.a), literal(c.b), QLatin1String(db::kNoCaseCollation));
        expected << (c.equal ? QStringLiteral("1") : QStringLiteral("0"));
    }
    EXPECT_EQ(sqlite3(script), expected);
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
