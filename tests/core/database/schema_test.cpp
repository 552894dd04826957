/*
 * Tests the database template the build writes beside the program and the schema that
 * createSchemaDatabase lays down. The template checks cover its table and column lists, its single
 * version row of 1.1, never reusing a deleted row's key, and replacing an earlier template file.
 * The SchemaTest fixture creates fixture.db in the program folder and keeps a read-write
 * connection to it. Its insert helper binds values into a parameterised INSERT, so the tests can
 * check case-ignoring unique indexes and lookups, column limits, defaults, and record access
 * through DataSource.
 */
#include <QFile>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

#include "core/database/database_template.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "test_environment.h"

using namespace qf;

namespace {

// The template the build wrote beside the program.
QString templatePath() { return QStringLiteral(QF_TEMPLATE_FILE); }

// Every table and field the program uses, in the template's column order.
const std::map<std::string, QStringList>& expectedTables()
{
    // The map is keyed by table name, while each list keeps the template's column order, since
    // column order is compared exactly.
    static const std::map<std::string, QStringList> tables = {
        {"Faults",
         {"FAULT ID", "FAULT REFERENCE NO", "ENGINEER", "DATE LOGGED", "TIME LOGGED", "DATE CLOSED",
          "TIME CLOSED", "STATUS", "CUSTOMER ID", "CONTACT ID", "SOFTWARE ID", "SOFTWARE VERSION",
          "O/S ID", "OS VERSION", "HARDWARE ID", "HARDWARE VERSION", "ONSITE NUMBER",
          "FAULT PROBLEM", "FAULT DESCRIPTION"}},
        {"Customer",
         {"Customer id", "Customer Name", "Tel No", "Fax No", "Notes", "NO CALLS", "CONTRACT",
          "CONTRACT LEVEL", "CONTRACT NUM", "RENEWAL DATE", "NUM SITE VISITS"}},
        {"Contact",
         {"Contact id", "Customer id", "Contact Name", "Contact Tel Num", "Contact Fax Num",
          "Extension", "Email"}},
        {"Contracts", {"CONTRACTLEVEL", "NUMCALLS", "NUMSITEVISITS"}},
        {"Hardware", {"HW Id", "HW Description"}},
        {"OperatingSystem", {"OS Id", "OS Description"}},
        {"Software", {"SW Id", "Product Description"}},
        {"Engineers", {"ENGINEERS REFERENCE NO", "ENGINEERS INITIALS"}},
        {"Messages", {"MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT"}},
        {"Transfers", {"FAULT REFERENCE NO", "ENGINEER TO", "ENGINEER FROM"}},
        {"Database Info", {"Version"}},
        {"Numbers Given", {"NUMBERED FIELD", "HIGHEST GIVEN"}},
    };
    return tables;
}

// Table and column names contain spaces and slashes, so every name put into SQL here is quoted
// with db::quoteIdentifier.
std::string q(const std::string& name) { return db::quoteIdentifier(QString::fromStdString(name)).toStdString(); }

class SchemaTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        createSchemaDatabase(path(QStringLiteral("fixture.db")));
        m_db = db::openDatabase(path(QStringLiteral("fixture.db")), db::OpenMode::ReadWrite);
    }

    // Inserts one row with the given text values; false when the engine refuses it.
    bool insert(const std::string& table, const std::vector<std::pair<std::string, QVariant>>& values)
    {
        // For two values this builds columns as "\"A\", \"B\"" and marks as "?, ?", so the values
        // are never spliced into the SQL text.
        std::string columns, marks;
        for (const auto& [name, value] : values) {
            columns += (columns.empty() ? "" : ", ") + q(name);
            marks += marks.empty() ? "?" : ", ?";
        }
        SQLite::Statement insert(*m_db, "INSERT INTO " + q(table) + " (" + columns + ") VALUES (" + marks + ")");
        // SQLite bind positions start at 1.
        int i = 1;
        for (const auto& [name, value] : values) {
            // A null QVariant binds SQL NULL, Int and Double keep their numeric kinds, and every
            // other value is bound as text, so the tests decide the kind the engine sees.
            if (value.isNull())
                insert.bind(i++);
            else if (value.typeId() == QMetaType::Int)
                insert.bind(i++, value.toInt());
            else if (value.typeId() == QMetaType::Double)
                insert.bind(i++, value.toDouble());
            else
                insert.bind(i++, value.toString().toStdString());
        }
        try {
            insert.exec();
            return true;
        } catch (const SQLite::Exception& e) {
            // Only a constraint error counts as a refusal; any other error fails the expectation
            // while still returning false.
            EXPECT_EQ(e.getErrorCode(), SQLITE_CONSTRAINT) << e.what();
            return false;
        }
    }

    std::unique_ptr<SQLite::Database> m_db;
};

} // namespace

TEST(DatabaseTemplate, HasEveryTableAndFieldAndVersionOnePointOne)
{
    ASSERT_TRUE(QFile::exists(templatePath())) << templatePath().toStdString();
    auto db = db::openDatabase(templatePath(), db::OpenMode::ReadOnly);

    QStringList tables;
    // Tables whose names begin with "sqlite_" belong to the engine and are left out; ESCAPE makes
    // the underscore literal instead of a wildcard.
    SQLite::Statement list(*db, "SELECT name FROM sqlite_schema WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    while (list.executeStep()) tables << QString::fromStdString(list.getColumn(0).getString());
    QStringList expectedNames;
    for (const auto& [name, fields] : expectedTables()) expectedNames << QString::fromStdString(name);
    // The expected names are sorted to match the query's ORDER BY name.
    expectedNames.sort();
    EXPECT_EQ(tables, expectedNames);

    for (const auto& [name, fields] : expectedTables()) {
        QStringList columns;
        SQLite::Statement info(*db, "SELECT name, pk FROM pragma_table_info(?) ORDER BY cid");
        info.bind(1, name);
        while (info.executeStep()) columns << QString::fromStdString(info.getColumn(0).getString());
        // Every table starts with db::kRowOrderColumn, followed by its own fields in order.
        EXPECT_EQ(columns, QStringList{QLatin1String(db::kRowOrderColumn)} + fields) << name;
    }

    SQLite::Statement version(*db, "SELECT \"Version\" FROM \"Database Info\"");
    ASSERT_TRUE(version.executeStep());
    EXPECT_EQ(version.getColumn(0).getDouble(), 1.1);
    // A second step must find no row, so the template holds exactly one version row.
    EXPECT_FALSE(version.executeStep()) << "one row only";
}

// A new database is a copy of the template: in none of its tables does the
// row added after the last one was deleted get that row's key.
TEST_F(SchemaTest, TheTemplateNeverGivesADeletedRowsKeyAgain)
{
    const QString copy = path(QStringLiteral("new.db"));
    ASSERT_TRUE(QFile::copy(templatePath(), copy));
    // The copy is made writable for its owner whatever permissions the template file carried, so
    // it can be opened read-write.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = db::openDatabase(copy, db::OpenMode::ReadWrite);
    for (const TableDef& t : schemaTables()) {
        SCOPED_TRACE(t.name);
        const std::string add = "INSERT INTO " + q(t.name) + " DEFAULT VALUES";
        db->exec(add);
        const int64_t last = db->getLastInsertRowid();
        // The newest row is found by the row-order column, which holds the key given to the
        // inserted row.
        db->exec("DELETE FROM " + q(t.name) + " WHERE " + q(db::kRowOrderColumn) + " = " + std::to_string(last));
        db->exec(add);
        // If the first insert got key 5, the next must get 6 after 5 was deleted, rather than 5
        // again.
        EXPECT_EQ(db->getLastInsertRowid(), last + 1);
    }
}

TEST_F(SchemaTest, WritingTheTemplateReplacesAnEarlierFile)
{
    const QString target = path(QStringLiteral("QFERN.DBS"));
    // Junk is written at the target first, so the test sees it replaced and not appended to.
    test::writeFileBytes(target, "an old, broken template");
    writeDatabaseTemplate(target);
    auto db = db::openDatabase(target, db::OpenMode::ReadOnly);
    EXPECT_EQ(db->execAndGet("SELECT \"Version\" FROM \"Database Info\"").getDouble(), 1.1);
    // No file with ".new" added to the target's name is left behind after the write.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".new")));
}

TEST_F(SchemaTest, UniqueIndexesRefuseDuplicatesIgnoringCase)
{
    struct Case {
        std::string table, column;
        QString first, duplicate;
    };
    // Duplicates differ only in case, including non-ASCII letters such as Ü and Θ. The Transfers
    // case repeats the exact same text.
    const Case cases[] = {
        {"Faults", "FAULT REFERENCE NO", "QF10000", "qf10000"},
        {"Customer", "Customer id", "CU0001", "cu0001"},
        {"Customer", "Customer Name", "MÜLLER & SÖHNE", "müller & söhne"},
        {"Contact", "Contact id", "CT00001", "ct00001"},
        {"Contracts", "CONTRACTLEVEL", "GLD", "gld"},
        {"Hardware", "HW Id", "HW00001", "hw00001"},
        {"Hardware", "HW Description", "ΘΕΡΜΟ", "θερμο"},
        {"OperatingSystem", "OS Id", "OS00001", "os00001"},
        {"OperatingSystem", "OS Description", "LINUX", "Linux"},
        {"Software", "SW Id", "SW00001", "Sw00001"},
        {"Software", "Product Description", "O'BRIEN SUITE", "o'brien suite"},
        {"Engineers", "ENGINEERS REFERENCE NO", "A0001", "a0001"},
        {"Engineers", "ENGINEERS INITIALS", "JDS", "jds"},
        {"Transfers", "FAULT REFERENCE NO", "QF10000", "QF10000"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(insert(c.table, {{c.column, c.first}})) << c.table << "." << c.column;
        EXPECT_FALSE(insert(c.table, {{c.column, c.duplicate}})) << c.table << "." << c.column;
    }
    // Identifiers left unwritten do not collide with one another.
    EXPECT_TRUE(insert("Customer", {{"Tel No", "1"}}));
    EXPECT_TRUE(insert("Customer", {{"Tel No", "2"}}));
    // Contact names repeat freely.
    EXPECT_TRUE(insert("Contact", {{"Contact id", "CT00002"}, {"Contact Name", "ANN"}}));
    EXPECT_TRUE(insert("Contact", {{"Contact id", "CT00003"}, {"Contact Name", "ann"}}));
}

TEST_F(SchemaTest, CaseIgnoringLookupsFindTheRowThroughTheirIndex)
{
    // ASSERT stops the test if either setup row is refused, since the lookups below depend on both
    // rows.
    ASSERT_TRUE(insert("Customer", {{"Customer id", "CU0001"}, {"Customer Name", "ÉCOLE D'ÉTÉ"}}));
    ASSERT_TRUE(insert("Faults", {{"FAULT REFERENCE NO", "QF10000"}}));
    struct Case {
        std::string table, column, wanted;
    };
    const Case cases[] = {
        {"Customer", "Customer Name", "école d'été"},
        {"Customer", "CUSTOMER NAME", "École D'Été"},
        {"Customer", "Customer id", "cu0001"},
        {"Faults", "FAULT REFERENCE NO", "qf10000"},
    };
    for (const Case& c : cases) {
        const std::string where = " FROM " + q(c.table) + " WHERE " + q(c.column) + " = ?";
        // The count must be exactly 1, so the equality test ignores case, including the accented
        // É.
        SQLite::Statement find(*m_db, "SELECT count(*)" + where);
        find.bind(1, c.wanted);
        ASSERT_TRUE(find.executeStep());
        EXPECT_EQ(find.getColumn(0).getInt(), 1) << c.column << " = " << c.wanted;

        // EXPLAIN QUERY PLAN returns the plan's detail text in column 3. "USING INDEX" there shows
        // the case-ignoring comparison is answered by an index and not by a scan.
        SQLite::Statement plan(*m_db, "EXPLAIN QUERY PLAN SELECT *" + where);
        plan.bind(1, c.wanted);
        std::string detail;
        while (plan.executeStep()) detail += plan.getColumn(3).getString();
        EXPECT_NE(detail.find("USING INDEX"), std::string::npos) << c.column << ": " << detail;
    }
}

TEST_F(SchemaTest, TheEngineRefusesValuesTooLongOrOfTheWrongKind)
{
    struct Case {
        std::string table, column;
        QVariant value;
        bool accepted;
    };
    // The limits count characters and not bytes: 30 Ü are accepted, and a 31st character is
    // refused.
    const QString thirty(30, QChar(0x00DC)); // 30 characters, 60 bytes
    // QF32767 fits and an extra digit does not. FAULT ID accepts 32767 and the text "12" but
    // refuses 32768, -32769 and "twelve". Date-times must be full "YYYY-MM-DD HH:MM:SS" on a real
    // day, while RENEWAL DATE takes a date alone and refuses the empty string.
    const Case cases[] = {
        {"Faults", "FAULT REFERENCE NO", QStringLiteral("QF32767"), true},
        {"Faults", "FAULT REFERENCE NO", QStringLiteral("QF327670"), false},
        {"Customer", "Customer Name", thirty, true},
        {"Customer", "Customer Name", thirty + QLatin1Char('X'), false},
        {"Customer", "Customer id", QStringLiteral("CU32767"), true},
        {"Engineers", "ENGINEERS REFERENCE NO", QStringLiteral("A32767"), true},
        {"Engineers", "ENGINEERS INITIALS", QStringLiteral("ABCD"), false},
        {"Faults", "FAULT PROBLEM", QString(50, QLatin1Char('P')), true},
        {"Faults", "FAULT PROBLEM", QString(51, QLatin1Char('P')), false},
        {"Faults", "SOFTWARE VERSION", QString(5000, QLatin1Char('v')), true},
        {"Faults", "FAULT DESCRIPTION", QString(100000, QLatin1Char('d')), true},
        {"Messages", "MESSAGE FROM", QStringLiteral("customer"), true},
        {"Faults", "FAULT ID", 32767, true},
        {"Faults", "FAULT ID", 32768, false},
        {"Faults", "FAULT ID", -32769, false},
        {"Faults", "FAULT ID", QStringLiteral("12"), true},
        {"Faults", "FAULT ID", QStringLiteral("twelve"), false},
        {"Customer", "NO CALLS", QStringLiteral("7"), true},
        {"Customer", "NO CALLS", 2.5, true},
        {"Customer", "NO CALLS", QStringLiteral("seven"), false},
        {"Faults", "DATE LOGGED", QStringLiteral("2026-12-15 14:03:00"), true},
        {"Faults", "DATE LOGGED", QStringLiteral("15/12/26 14:03"), false},
        {"Faults", "DATE LOGGED", QStringLiteral("2026-02-31 10:00:00"), false},
        {"Faults", "DATE LOGGED", QStringLiteral("2026-12-15"), false},
        {"Faults", "DATE CLOSED", QVariant(), true},
        {"Customer", "RENEWAL DATE", QStringLiteral("2027-01-31"), true},
        {"Customer", "RENEWAL DATE", QStringLiteral("2027-01-31 00:00:00"), false},
        {"Customer", "RENEWAL DATE", QStringLiteral(""), false},
        {"Database Info", "Version", QStringLiteral("new"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insert(c.table, {{c.column, c.value}}), c.accepted)
            << c.table << "." << c.column << " = " << c.value.toString().left(40).toStdString();
}

TEST_F(SchemaTest, FieldsLeftUnwrittenTakeTheirDefaults)
{
    ASSERT_TRUE(insert("Faults", {{"FAULT REFERENCE NO", "QF10000"}}));
    ASSERT_TRUE(insert("Customer", {{"Customer id", "CU0001"}}));
    SQLite::Statement fault(*m_db, "SELECT \"STATUS\", \"TIME CLOSED\", \"DATE CLOSED\" IS NULL, "
                                   "\"CUSTOMER ID\", \"FAULT DESCRIPTION\", \"FAULT ID\" IS NULL FROM Faults");
    ASSERT_TRUE(fault.executeStep());
    // STATUS defaults to "O" and TIME CLOSED to empty text, while DATE CLOSED and FAULT ID stay
    // NULL.
    EXPECT_EQ(fault.getColumn(0).getString(), "O");
    EXPECT_EQ(fault.getColumn(1).getString(), "");
    EXPECT_EQ(fault.getColumn(2).getInt(), 1);
    EXPECT_EQ(fault.getColumn(3).getString(), "");
    EXPECT_EQ(fault.getColumn(4).getString(), "");
    EXPECT_EQ(fault.getColumn(5).getInt(), 1);

    SQLite::Statement customer(*m_db, "SELECT \"NO CALLS\", \"CONTRACT\", \"CONTRACT LEVEL\", "
                                      "\"RENEWAL DATE\" IS NULL, \"NUM SITE VISITS\" FROM Customer");
    ASSERT_TRUE(customer.executeStep());
    // NO CALLS defaults to 0 and CONTRACT to "N", while RENEWAL DATE stays NULL.
    EXPECT_EQ(customer.getColumn(0).getInt(), 0);
    EXPECT_EQ(customer.getColumn(1).getString(), "N");
    EXPECT_EQ(customer.getColumn(2).getString(), "");
    EXPECT_EQ(customer.getColumn(3).getInt(), 1);
    EXPECT_EQ(customer.getColumn(4).getInt(), 0);
}

TEST_F(SchemaTest, RecordAccessFindsRowsIgnoringCaseAndKeepsTableOrder)
{
    // The fixture's connection is released before the data source opens the same file.
    m_db.reset();
    db::DataSource source;
    source.setDatabaseName(path(QStringLiteral("fixture.db")));
    source.setRecordSource(QStringLiteral("Customer"));
    db::Recordset& rows = source.Refresh();
    // The names are added out of alphabetical order, so MoveLast below can tell table order from
    // name order.
    for (const char* name : {"ZEBRA LTD", "O'NEILL & ÆRØ", "ALPHA"}) {
        rows.AddNew();
        rows.setField(QStringLiteral("Customer Name"), QString::fromUtf8(name));
        rows.Update();
    }
    // The rows are closed and then refreshed, so the search reads them from the stored file.
    source.close();

    db::Recordset& again = source.Refresh();
    // Both the field name and the value differ in case from what was stored, including Æ and Ø.
    again.FindFirst({{QStringLiteral("CUSTOMER NAME"), QString::fromUtf8("o'neill & æRø")}});
    ASSERT_FALSE(again.NoMatch());
    EXPECT_EQ(again.text(QStringLiteral("Customer Name")), QString::fromUtf8("O'NEILL & ÆRØ"));
    // NO CALLS was not written, so it holds its default of 0.
    EXPECT_EQ(again.field(QStringLiteral("NO CALLS")), QVariant(0));
    // The row-order column is hidden from the recordset's field names.
    EXPECT_FALSE(again.fieldNames().contains(QLatin1String(db::kRowOrderColumn), Qt::CaseInsensitive));
    again.MoveLast();
    EXPECT_EQ(again.text(QStringLiteral("Customer Name")), QStringLiteral("ALPHA")) << "table order, not name order";
    source.close();
}
