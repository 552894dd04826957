#include <QFile>
#include <gtest/gtest.h>
#include <optional>

#include "connection_fixture.h"
#include "database_rows.h"
#include "core/database/connection.h"
#include "core/database/database_template.h"
#include "core/database/maintenance.h"
#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "refdata/reference_ids.h"

using namespace qf;
using namespace qf::test;

namespace {

// Records of the numbers given as other programs may leave them. Before the
// damage, the file holds the logs QF10000 to QF10004 and the customers
// CU0001 to CU0003, and its record says QF10005 (FAULT ID 6) was given: that
// log was deleted since.
struct OddRecord {
    const char* name;
    const char* damage;        // run as another tool would, the table's own checks off
    const char* number;        // the next log's number; null: the connection refuses
    const char* customer;      // the next customer's identifier
    int customersRecorded;     // "Customer id" in the record once the connection has mended it
};

// A tool's copy of the record with both columns of another type, the rows
// copied over as the engine converts them: texts for the counters.
#define REMADE_WITH(counterType)                                                                       \
    "ALTER TABLE \"Numbers Given\" RENAME TO old; "                                                           \
    "CREATE TABLE \"Numbers Given\" (\"qf_row\" INTEGER PRIMARY KEY AUTOINCREMENT, \"NUMBERED FIELD\" TEXT, " \
    "\"HIGHEST GIVEN\" " counterType "); "                                                                   \
    "INSERT INTO \"Numbers Given\" SELECT * FROM old; DROP TABLE old"

const OddRecord kOddRecords[] = {
    {"a row naming another field without a counter",
     R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES ('OTHER FIELD', NULL))", "QF10006",
     "CU0004", 3},
    {"a row naming no field", R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES (NULL, NULL))",
     "QF10006", "CU0004", 3},
    {"a counter column of text", REMADE_WITH("TEXT"), "QF10006", "CU0004", 3},
    {"a counter column of reals", REMADE_WITH("REAL"), "QF10006", "CU0004", 3},
    {"a text column and a counter that tells nothing",
     REMADE_WITH("TEXT") R"(; UPDATE "Numbers Given" SET "HIGHEST GIVEN" = 'many' WHERE "NUMBERED FIELD" = 'Customer id')",
     "QF10006", "CU0004", 3},
    {"a counter past the largest",
     R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = 40000 WHERE "NUMBERED FIELD" = 'Customer id')", "QF10006",
     "CU0004", 3},
    {"a counter of 2^31",
     R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = 2147483648 WHERE "NUMBERED FIELD" = 'Customer id')", "QF10006",
     "CU0004", 3},
    {"a counter of 2^32 + 1",
     R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = 4294967297 WHERE "NUMBERED FIELD" = 'Customer id')", "QF10006",
     "CU0004", 3},
    {"two rows of one generator that differ in letter case",
     R"(DROP INDEX "Numbers Given by NUMBERED FIELD";
        INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES ('fault reference no', 3), ('customer ID', 7))",
     "QF10006", "CU0008", 7},
    {"case variants, one without a counter",
     R"(DROP INDEX "Numbers Given by NUMBERED FIELD";
        INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES ('Fault Reference No', NULL))",
     "QF10006", "CU0004", 3},
    // The table's own rule undoes every mend: each New would fail.
    {"a trigger that turns the counters away",
     R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = NULL WHERE "NUMBERED FIELD" = 'FAULT ID';
        CREATE TRIGGER "keep" BEFORE UPDATE ON "Numbers Given" BEGIN SELECT RAISE(IGNORE); END)",
     nullptr, nullptr, 0},
};
#undef REMADE_WITH

const QString kForeignRows = QStringLiteral(
    R"(SELECT qf_row, "NUMBERED FIELD", "HIGHEST GIVEN" FROM "Numbers Given" WHERE "NUMBERED FIELD" IS NULL
       OR "NUMBERED FIELD" = 'OTHER FIELD')");

class NumbersGivenRecordTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
        settings().CurrentUserInitial = QStringLiteral("AB");
    }

    // A file holding the rows above, its record damaged so.
    QString oddFile(const OddRecord& odd, const char* suffix)
    {
        const QString file = path(QString::fromLatin1(odd.name) + QString::fromLatin1(suffix) + QStringLiteral(".mdb"));
        createSchemaDatabase(file);
        const auto run = [&](const QString& sql) { execOn(file, sql); };
        run(QStringLiteral(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES ('A0001', 'AB'))"));
        for (int i = 0; i <= 5; ++i)
            run(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO", "ENGINEER") VALUES (%1, 'QF1000%2', 'AB'))")
                    .arg(i + 1)
                    .arg(i));
        run(QStringLiteral(R"(DELETE FROM "Faults" WHERE "FAULT REFERENCE NO" = 'QF10005')"));
        for (int i = 1; i <= 3; ++i)
            run(QStringLiteral(R"(INSERT INTO "Customer"("Customer id", "Customer Name") VALUES ('CU000%1', 'NAME %1'))").arg(i));
        const std::pair<const char*, int> given[] = {{"FAULT REFERENCE NO", 10005}, {"FAULT ID", 6}, {"Customer id", 3},
                                                     {"Contact id", 0},           {"HW Id", 0},     {"OS Id", 0},
                                                     {"SW Id", 0},                {"ENGINEERS REFERENCE NO", 1}};
        for (const auto& [field, counter] : given)
            execOn(file, QStringLiteral(R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES (?, ?))"),
                   {QString::fromLatin1(field), counter});
        auto tool = db::openDatabase(file, db::OpenMode::ReadWrite);
        tool->exec("PRAGMA ignore_check_constraints = ON");
        tool->exec(odd.damage);
        return file;
    }

    // The next log and the next customer identifier the connected program gives.
    void expectNextNumbers(const OddRecord& odd)
    {
        db::DataSource data1;
        const std::optional<FaultNumber> created = createFaultLog(data1);
        data1.close();
        ASSERT_TRUE(created.has_value()) << boxes();
        EXPECT_EQ(created->number.toStdString(), odd.number);
        EXPECT_GE(created->faultId, 7);

        db::DataSource source;
        source.setDatabaseName(settings().DatabaseLocation);
        source.beginTransaction();
        const std::optional<QString> customer = NextReferenceId(source, *findReferenceTable(u"Customer"));
        source.commit();
        source.close();
        EXPECT_EQ(customer.value_or(QStringLiteral("none")).toStdString(), odd.customer);
    }

    // The record's counter for a generator, as a text; "n rows" for other than one row.
    std::string recorded(const char* field)
    {
        const auto found = rowsOf(settings().DatabaseLocation,
                                  QStringLiteral(R"(SELECT "HIGHEST GIVEN" FROM "Numbers Given" WHERE "NUMBERED FIELD" = '%1')")
                                      .arg(QString::fromLatin1(field)));
        return found.size() == 1 ? found[0][0].toString().toStdString() : std::to_string(found.size()) + " rows";
    }

    // The one value a query of the file gives, as a text.
    static std::string value(const QString& sql)
    {
        return rowsOf(settings().DatabaseLocation, sql).at(0).at(0).toString().toStdString();
    }

    // The boxes shown so far, their texts joined.
    std::string boxes() const
    {
        const std::vector<QString> texts = m_prompts->boxTexts();
        return QStringList(texts.begin(), texts.end()).join(QStringLiteral(" | ")).toStdString();
    }
};

// Whatever another program left in the record, the connection either makes
// it serve every generator, which then gives no number twice, or refuses the
// file with its reason.
TEST_F(NumbersGivenRecordTest, AnOddRecordServesEveryGeneratorOrTheConnectionRefusesIt)
{
    for (const OddRecord& odd : kOddRecords) {
        SCOPED_TRACE(odd.name);
        settings().DatabaseLocation = oddFile(odd, "");
        const QByteArray before = readFileBytes(settings().DatabaseLocation);
        const auto foreign = rowsOf(settings().DatabaseLocation, kForeignRows);
        m_prompts->clear();
        if (!odd.number) m_prompts->answerBox(BoxAnswer::Ok);
        const qsizetype linesBefore = statusLines().size();
        ConnectDatabase();
        const QStringList lines = statusLines().mid(linesBefore);
        if (!odd.number) {
            EXPECT_EQ(boxes(), "There was an error connecting to the database");
            EXPECT_NE(appState().DatabaseConnected, kTrue);
            EXPECT_TRUE(lines.contains("Database connection failure - the record of numbers given cannot be kept"));
            EXPECT_EQ(readFileBytes(settings().DatabaseLocation), before);
            continue;
        }
        EXPECT_EQ(boxes(), "");
        if (appState().DatabaseConnected != kTrue) {
            ADD_FAILURE() << "not connected";
            continue;
        }
        // Mended at the connection: one row for each generator, its count told.
        EXPECT_EQ(recorded("Customer id"), std::to_string(odd.customersRecorded));
        EXPECT_EQ(recorded("FAULT REFERENCE NO"), "10005");
        expectNextNumbers(odd);
        EXPECT_EQ(recorded("FAULT REFERENCE NO"), "10006");
        // Rows that name no generator stay as they were.
        EXPECT_EQ(rowsOf(settings().DatabaseLocation, kForeignRows), foreign);
        DisconnectDatabase();
    }
}

// Synchronize reports success only on a record every generator can then
// read: the creations that follow give no number twice.
TEST_F(NumbersGivenRecordTest, SynchronizeSucceedsOnlyWhereCreationThenWorks)
{
    for (const OddRecord& odd : kOddRecords) {
        SCOPED_TRACE(odd.name);
        settings().DatabaseLocation = oddFile(odd, " synchronised");
        const QByteArray before = readFileBytes(settings().DatabaseLocation);
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        SynchronizeDatabase();
        if (!odd.number) {
            EXPECT_EQ(boxes(), "Synchronization failed to complete");
            EXPECT_EQ(readFileBytes(settings().DatabaseLocation), before);
            continue;
        }
        if (boxes() != "Database synchronization completed successfully") {
            ADD_FAILURE() << boxes();
            continue;
        }
        // The template's unique index stands again over the merged rows.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'Numbers Given by NUMBERED FIELD'")),
                  "1");
        EXPECT_EQ(recorded("Customer id"), std::to_string(odd.customersRecorded));
        const QByteArray synchronised = readFileBytes(settings().DatabaseLocation);

        m_prompts->clear();
        ConnectDatabase();
        EXPECT_EQ(boxes(), "");
        if (appState().DatabaseConnected != kTrue) {
            ADD_FAILURE() << "not connected";
            continue;
        }
        // Nothing left for the connection to mend.
        EXPECT_EQ(readFileBytes(settings().DatabaseLocation), synchronised);
        expectNextNumbers(odd);
        DisconnectDatabase();
    }
}

// Rows another program adds while the workstation is connected are read as
// the connection reads them: a case variant of a generator's row with a
// lower counter gives no number again, and the creation raises both rows.
TEST_F(NumbersGivenRecordTest, ACaseVariantAddedWhileConnectedIsOneCounterToTheCreation)
{
    const OddRecord whole = {"a whole record", "SELECT 1", "QF10006", "CU0004", 3};
    settings().DatabaseLocation = oddFile(whole, "");
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    execOn(settings().DatabaseLocation, QStringLiteral(R"(DROP INDEX "Numbers Given by NUMBERED FIELD")"));
    execOn(settings().DatabaseLocation,
           QStringLiteral(R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES ('fault reference no', 3))"));
    expectNextNumbers(whole);
    EXPECT_EQ(value(QStringLiteral(R"(SELECT group_concat("HIGHEST GIVEN", ' ') FROM "Numbers Given"
                                      WHERE lower("NUMBERED FIELD") = 'fault reference no')")),
              "10006 10006");
}

// A table made again keeps the engine's record of its largest row key, so
// a row added after keeps clear of the keys of rows deleted before.
TEST_F(NumbersGivenRecordTest, ARecordMadeAgainGivesNoRowKeyAgain)
{
    const OddRecord& textColumn = kOddRecords[2];
    settings().DatabaseLocation = oddFile(textColumn, " keys");
    execOn(settings().DatabaseLocation,
           QStringLiteral(R"(INSERT INTO "Numbers Given"("NUMBERED FIELD") VALUES ('X'), ('Y'))"));
    execOn(settings().DatabaseLocation,
           QStringLiteral(R"(DELETE FROM "Numbers Given" WHERE "NUMBERED FIELD" IN ('X', 'Y'))"));
    const QString largest = QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Numbers Given'");
    ASSERT_EQ(value(largest), "10");
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(value(QStringLiteral("SELECT type FROM pragma_table_info('Numbers Given') WHERE name = 'HIGHEST GIVEN'")),
              "INTEGER");
    EXPECT_EQ(value(largest), "10");
}

} // namespace
