/*
 * Tests the database maintenance operations on SQLite files in a temporary program folder:
 * compacting, repairing, synchronising with the template QFERN.DBS, and creating a new database
 * from that template. Each test queues answers for the message boxes in the order they will
 * appear, runs one operation, then checks the boxes recorded, the status lines in the debug file,
 * the files left in the folder and the database contents. The helpers open their own connections
 * through db::openDatabase and read results back as strings of values joined by "|". Overrides of
 * replaceHookSeam run code at chosen replacement stages to throw or to commit a concurrent write.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <sys/stat.h>

#include "core/database/database_template.h"
#include "core/database/database_version.h"
#include "core/database/maintenance.h"
#include "core/database/support_team.h"
#include "core/database/table_rekeying.h"
#include "core/session/session_settings.h"
#include "database_rows.h"
#include "fake_main_window.h"
#include "faulty_disk.h"
#include "lock_wait_clock.h"
#include "platform/db/connection.h"
#include "scripted_prompts.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;
using maintenance_internal::ReplaceStage;

// Declared inside Qt's namespace so that googletest finds PrintTo by argument-dependent lookup
// when it prints a QString from a failed comparison.
QT_BEGIN_NAMESPACE
// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Compact and repair ask this first; answering Yes makes the backup.
const QString kYesNoQuestion = QStringLiteral("Would you like to create a backup of the existing database");

std::unique_ptr<SQLite::Database> openRw(const QString& path)
{
    return db::openDatabase(path, db::OpenMode::ReadWrite);
}

// The string may hold several statements separated by semicolons. The connection closes when the
// temporary unique_ptr is destroyed at the end of the statement.
void exec(const QString& path, const QString& sql)
{
    openRw(path)->exec(sql.toStdString());
}

// Every row of a query, each row's values joined by "|".
QStringList rows(const QString& path, const QString& sql)
{
    auto db = db::openDatabase(path, db::OpenMode::ReadOnly);
    SQLite::Statement query(*db, sql.toStdString());
    QStringList result;
    while (query.executeStep()) {
        QStringList values;
        // A NULL value reads as "<null>", so it is told apart from an empty string.
        for (int i = 0; i < query.getColumnCount(); ++i)
            values << (query.getColumn(i).isNull() ? QStringLiteral("<null>")
                                                   : QString::fromStdString(query.getColumn(i).getString()));
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

QStringList schemaOf(const QString& path)
{
    // Ordered by name, so two files compare equal whatever order their objects were created in.
    return rows(path, QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY name"));
}

QStringList objectNames(const QString& path)
{
    return rows(path, QStringLiteral("SELECT type, name FROM sqlite_schema ORDER BY name"));
}

QString integrity(const QString& path)
{
    // A single line "ok" when the check finds nothing; otherwise one line per problem found.
    return rows(path, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n'));
}

class MaintenanceTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The version the program expects. Synchronize compares the template's version with it, as
        // the "1.1" in status lines and in refusal reasons shows.
        appState().LatestDatabaseVersion = 1.1;
        // Logging on, so every operation's status lines reach QFERN.DBG for statusLines to read.
        settings().DebugOn = kTrue;
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        m_database = path(QStringLiteral("faults.mdb"));
        // The operations act on the file this setting names.
        settings().DatabaseLocation = m_database;
        createSchemaDatabase(m_database);
        writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
        m_window = std::make_unique<FakeMainWindow>();
        m_prompts = std::make_unique<ScriptedPrompts>();
    }
    void TearDown() override
    {
        m_prompts.reset();
        m_window.reset();
        ProgramFolderTest::TearDown();
    }

    // Customers CU0001.. in table order; every second one deleted again, so
    // the file holds free pages for compaction to drop.
    void addCustomers(int count)
    {
        auto db = openRw(m_database);
        db->exec("BEGIN");
        SQLite::Statement insert(
            *db, "INSERT INTO Customer (\"Customer id\", \"Customer Name\", \"Notes\") VALUES (?, ?, ?)");
        for (int i = 1; i <= count; ++i) {
            // IDs CU0001, CU0002, … padded to four digits.
            insert.bind(1, QStringLiteral("CU%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
            insert.bind(2, QStringLiteral("Customer %1's site").arg(i).toStdString());
            // 400 bytes of notes per row, so the deleted rows leave whole free pages behind.
            insert.bind(3, std::string(400, 'n'));
            insert.exec();
            insert.reset();
        }
        // qf_row is the row key. With 300 inserted, keys 2, 4, … 300 are deleted, leaving 150 rows
        // keyed 1, 3, … 299.
        db->exec("DELETE FROM Customer WHERE qf_row % 2 = 0");
        db->exec("COMMIT");
    }
    QStringList customers() const
    {
        return rows(m_database, QStringLiteral("SELECT qf_row, \"Customer id\", \"Customer Name\", "
                                               "\"NO CALLS\" FROM Customer ORDER BY qf_row"));
    }

    // Makes an index disagree with its table's rows: its stored definition
    // changes while its entries stay as they were.
    void damageCustomerNameIndex()
    {
        // writable_schema lets the stored CREATE text change without the index being rebuilt. The
        // entries still hold plain names while the definition says `upper()`.
        exec(m_database, QStringLiteral(
                             "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                             "'CREATE UNIQUE INDEX \"Customer by Customer Name\" ON \"Customer\" "
                             "(upper(\"Customer Name\"))' WHERE name = 'Customer by Customer Name'"));
        // Confirms the damage is there before the test relies on it.
        ASSERT_NE(integrity(m_database), QStringLiteral("ok"));
    }

    QStringList statusLines() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }
    QStringList folderEntries() const
    {
        // Hidden files are listed too, so leftovers are caught. The debug log is dropped because
        // every test writes it.
        QStringList entries = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        entries.removeAll(QStringLiteral("QFERN.DBG"));
        entries.sort();
        return entries;
    }
    void expectBoxes(const std::vector<RecordedBox>& expected)
    {
        const auto& boxes = m_prompts->boxes();
        // On a count mismatch, the message shows the last box's text.
        ASSERT_EQ(boxes.size(), expected.size())
            << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, expected[i].text);
            EXPECT_EQ(boxes[i].title, expected[i].title);
            EXPECT_EQ(boxes[i].icon, expected[i].icon) << boxes[i].text.toStdString();
            EXPECT_EQ(boxes[i].buttons, expected[i].buttons) << boxes[i].text.toStdString();
        }
    }

    QString m_database;
    std::unique_ptr<FakeMainWindow> m_window;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

RecordedBox info(const char* text, const char* title)
{
    return {QString::fromUtf8(text), QString::fromUtf8(title), BoxIcon::Information, BoxButtons::Ok};
}
// The backup question under the given title, with Yes and No buttons.
RecordedBox question(const char* title)
{
    return {kYesNoQuestion, QString::fromUtf8(title), BoxIcon::Question, BoxButtons::YesNo};
}

// ---------------------------------------------------------------------------
// Compaction

class CompactionTest : public MaintenanceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompactionTest, KeepsEveryRowInOrderAndMakesTheBackupOnlyWhenAsked)
{
    // True answers Yes to the backup question; false answers No.
    const bool backup = GetParam();
    {
        addCustomers(300);
        // An earlier backup whose name differs in letter case is the one replaced.
        writeFileBytes(path(QStringLiteral("Database.bak")), "backup of an earlier run");
        const QStringList before = customers();
        const qint64 sizeBefore = QFileInfo(m_database).size();

        // The first answer is for the backup question, the second for the result box.
        m_prompts->answerBox(backup ? BoxAnswer::Yes : BoxAnswer::No);
        m_prompts->answerBox(BoxAnswer::Ok);
        CompactDatabaseFile();

        expectBoxes({question("Database Compact"),
                     info("The database was compacted successfully", "Database Compact")});
        // The backup line appears only when Yes was answered.
        QStringList expectedLines = {QStringLiteral("Attempting to compact database")};
        if (backup) expectedLines << QStringLiteral("Making a backup of the existing database");
        expectedLines << QStringLiteral("Creating temporary database")
                      << QStringLiteral("Removing existing database")
                      << QStringLiteral("Inserting compacted database")
                      << QStringLiteral("Removing temporary database")
                      << QStringLiteral("Database compact procedure completed successfully");
        EXPECT_EQ(statusLines(), expectedLines);

        EXPECT_EQ(customers(), before);
        EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
        // Smaller, because the free pages left by the deleted rows are gone.
        EXPECT_LT(QFileInfo(m_database).size(), sizeBefore);
        // The temporary copy is gone. The earlier Database.bak name stays in both runs, holding
        // the new backup after Yes and the old text after No.
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Database.bak"), QStringLiteral("QFERN.DBS"),
                                                QStringLiteral("faults.mdb")}));
        if (backup) {
            EXPECT_EQ(rows(path(QStringLiteral("Database.bak")),
                           QStringLiteral("SELECT qf_row, \"Customer id\", \"Customer Name\", \"NO CALLS\" "
                                          "FROM Customer ORDER BY qf_row")),
                      before);
            // The backup has the size of the file before compacting, so it is a copy of the
            // uncompacted database.
            EXPECT_EQ(QFileInfo(path(QStringLiteral("Database.bak"))).size(), sizeBefore);
        } else {
            EXPECT_EQ(readFileBytes(path(QStringLiteral("Database.bak"))), "backup of an earlier run");
        }
    }
}
// Names the two instances Yes and No in test output.
INSTANTIATE_TEST_SUITE_P(Backup, CompactionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(MaintenanceTest, LeftoverCompactedCopyIsRemovedOnlyWhileTheDatabaseExists)
{
    // A leftover under the temporary name while the database exists: it is removed and the
    // compaction carries on.
    writeFileBytes(path(QStringLiteral("DATABASE.COM")), "left by an earlier run");
    m_prompts->answerBox(BoxAnswer::No);
    m_prompts->answerBox(BoxAnswer::Ok);
    CompactDatabaseFile();
    EXPECT_EQ(statusLines().mid(0, 3),
              (QStringList{QStringLiteral("Attempting to compact database"),
                           QStringLiteral("Found temporary database and removed it"),
                           QStringLiteral("Creating temporary database")}));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Database compact procedure completed successfully"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("DATABASE.COM"))));

    // Without the database the leftover may be the only copy of the data, and
    // a database kept under the temporary name is no leftover.
    struct Case {
        const char* name;
        QString location;
        bool backup;
    };
    const Case cases[] = {
        {"database missing", m_database, true},
        {"no database location", QString(), false},
        {"database kept as the temporary file", QStringLiteral("DATABASE.COM"), false},
    };
    // From here on the database file is absent for every case.
    QFile::remove(m_database);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->clear();
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        settings().DatabaseLocation = c.location;
        // Only the third case makes DATABASE.COM a real database and names it as the location.
        const bool isDatabase = c.location == QLatin1String("DATABASE.COM");
        if (isDatabase)
            createSchemaDatabase(path(QStringLiteral("DATABASE.COM")));
        else
            writeFileBytes(path(QStringLiteral("DATABASE.COM")), "the only copy");
        const QByteArray before = readFileBytes(path(QStringLiteral("DATABASE.COM")));
        m_prompts->answerBox(c.backup ? BoxAnswer::Yes : BoxAnswer::No);
        m_prompts->answerBox(BoxAnswer::Ok);
        CompactDatabaseFile();
        expectBoxes({question("Database Compact"),
                     info("There was an error attempting to compact the database", "Database Compact Failure")});
        EXPECT_EQ(statusLines(), (QStringList{QStringLiteral("Attempting to compact database"),
                                              c.backup ? QStringLiteral("Making a backup of the existing database")
                                                       : QStringLiteral("Creating temporary database"),
                                              QStringLiteral("Failed to compact the database, general error")}));
        // In every case the file under the temporary name is left byte for byte.
        EXPECT_EQ(readFileBytes(path(QStringLiteral("DATABASE.COM"))), before);
        // Nothing else was created, not even a backup when Yes was answered.
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("DATABASE.COM"), QStringLiteral("QFERN.DBS")}));
        QFile::remove(path(QStringLiteral("DATABASE.COM")));
    }
}

// A copy that fails its check, or a failure while it is written into the live
// file, leaves the database exactly as it was.
class FailedCompactionTest : public MaintenanceTest {
protected:
    // Answers No to the backup, so afterwards the folder must hold only the template and the
    // database.
    void compactExpectingGeneralFailure()
    {
        const QByteArray before = readFileBytes(m_database);
        m_prompts->answerBox(BoxAnswer::No);
        m_prompts->answerBox(BoxAnswer::Ok);
        CompactDatabaseFile();

        expectBoxes({question("Database Compact"),
                     info("There was an error attempting to compact the database", "Database Compact Failure")});
        EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to compact the database, general error"));
        // Byte for byte the database as it was.
        EXPECT_EQ(readFileBytes(m_database), before);
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("QFERN.DBS"), QStringLiteral("faults.mdb")}));
    }
};

TEST_F(FailedCompactionTest, CopyThatFailsItsCheckNeverReplacesTheDatabase)
{
    addCustomers(300);
    // The damaged index makes the compacted copy fail its check before the live file is touched.
    damageCustomerNameIndex();
    compactExpectingGeneralFailure();
    // The step that removes the live database was never reached.
    EXPECT_FALSE(statusLines().contains(QStringLiteral("Removing existing database")));
}

TEST_F(FailedCompactionTest, FaultWhileWritingIntoTheDatabaseRollsBack)
{
    addCustomers(300);
    // The hook runs at each replacement stage. Throwing at Writing fails the run while the copy is
    // being written into the live file. The override lasts for the rest of this test.
    const Seam<maintenance_internal::ReplaceHook>::Override failing(
        maintenance_internal::replaceHookSeam(), [](ReplaceStage stage) {
            if (stage == ReplaceStage::Writing) throw std::runtime_error("disk full");
        });
    compactExpectingGeneralFailure();
    // The rolled-back file still passes the full check.
    EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
}

// A write that another workstation commits while the compacted copy is made
// is not lost by replacing the database with a copy that lacks it.
TEST_F(MaintenanceTest, CompactionGivesWayToAWriteMadeMeanwhile)
{
    addCustomers(10);
    // At BeforeLock, another connection commits a new customer that the compacted copy lacks.
    const Seam<maintenance_internal::ReplaceHook>::Override writeMeanwhile(
        maintenance_internal::replaceHookSeam(), [this](ReplaceStage stage) {
            if (stage == ReplaceStage::BeforeLock)
                exec(m_database, QStringLiteral("INSERT INTO Customer (\"Customer id\", \"Customer Name\") "
                                                "VALUES ('CU0099', 'Late arrival')"));
        });
    m_prompts->answerBox(BoxAnswer::No);
    m_prompts->answerBox(BoxAnswer::Ok);
    CompactDatabaseFile();
    expectBoxes({question("Database Compact"),
                 info("The database is still being accessed by a user, disconnect before attempting this",
                      "Database Compact Failure")});
    // The late customer survives because the compaction gave up.
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to compact the database, still being accessed"));
    EXPECT_EQ(rows(m_database, QStringLiteral("SELECT \"Customer Name\" FROM Customer WHERE \"Customer id\" = 'CU0099'")),
              QStringList{QStringLiteral("Late arrival")});
}

// ---------------------------------------------------------------------------
// Refusals and a database held elsewhere

TEST_F(MaintenanceTest, WhileConnectedOnlyTheRefusal)
{
    struct Case {
        // run is the operation; text and title are the refusal box; attempt and failure are the
        // first and last status lines.
        std::function<void()> run;
        const char* text;
        const char* title;
        const char* failure;
        const char* attempt;
    };
    const Case cases[] = {
        {CompactDatabaseFile, "You must disconnect from the database before attempting to compact",
         "Database Compact Failure", "Failed to compact the database", "Attempting to compact database"},
        {RepairDatabaseFile, "You must disconnect from the database before attempting to repair",
         "Database Repair Failure", "Failed to repair the database", "Attempting to repair database"},
        {SynchronizeDatabase, "You must disconnect from the database before attempting to synchronize",
         "Database Synchronization Failure", "Failed to synchronize database",
         "Attempting to synchronize database"},
    };
    // A leftover temporary file, which compaction removes when it gets that far, must still be
    // there afterwards.
    addCustomers(10);
    writeFileBytes(path(QStringLiteral("DATABASE.COM")), "leftover");
    const QByteArray before = readFileBytes(m_database);
    const QByteArray templateBefore = readFileBytes(path(QStringLiteral("QFERN.DBS")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        m_prompts->clear();
        // Set again on each pass, so that every operation starts connected.
        appState().DatabaseConnected = kTrue;
        m_prompts->answerBox(BoxAnswer::Ok);
        c.run();
        expectBoxes({info(c.text, c.title)});
        EXPECT_EQ(statusLines(), (QStringList{QString::fromUtf8(c.attempt),
                                              QStringLiteral("User still connected to database"),
                                              QString::fromUtf8(c.failure)}));
        // Database, template and folder listing are all unchanged.
        EXPECT_EQ(readFileBytes(m_database), before);
        EXPECT_EQ(readFileBytes(path(QStringLiteral("QFERN.DBS"))), templateBefore);
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("DATABASE.COM"), QStringLiteral("QFERN.DBS"),
                                                QStringLiteral("faults.mdb")}));
    }
}

// Another workstation is inside a transaction: a second connection writing,
// or another process (the engine's shell) reading.
TEST_F(MaintenanceTest, DatabaseHeldInAnotherTransactionIsStillBeingAccessed)
{
    struct Case {
        std::function<void()> run;
        const char* title;
        const char* failure;
    };
    const Case cases[] = {
        {CompactDatabaseFile, "Database Compact Failure", "Failed to compact the database, still being accessed"},
        {RepairDatabaseFile, "Database Repair Failure", "Failed to repair the database, still being accessed"},
    };
    addCustomers(10);
    // false holds the file from a second connection in this process; true holds it from the
    // sqlite3 shell as another process.
    for (const bool otherProcess : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (otherProcess ? ", other process" : ", other connection"));
            m_prompts->clear();
            const QStringList before = customers();
            {
                // Declared inside the block so the holder is released before the checks that read
                // the database.
                std::unique_ptr<SQLite::Database> other;
                QProcess shell;
                if (otherProcess) {
                    // Started by name, so the sqlite3 shell must be on the PATH.
                    shell.start(QStringLiteral("sqlite3"), {m_database});
                    ASSERT_TRUE(shell.waitForStarted());
                    // A table without text columns: the shell lacks our collation.
                    shell.write("BEGIN;\nSELECT count(*) FROM \"Database Info\";\n");
                    // The count arrives once the shell holds its read lock.
                    ASSERT_TRUE(shell.waitForReadyRead(30000));
                } else {
                    other = openRw(m_database);
                    // BEGIN IMMEDIATE takes the write lock at once, and the update leaves
                    // uncommitted changes inside it.
                    other->exec("BEGIN IMMEDIATE");
                    other->exec("UPDATE Customer SET \"Notes\" = 'being edited'");
                }
                // No to the backup question; the second box is the refusal.
                m_prompts->answerBox(BoxAnswer::No);
                m_prompts->answerBox(BoxAnswer::Ok);
                c.run();
                if (otherProcess) {
                    // Ends the shell's transaction and quits it, releasing its read lock before
                    // the folder is checked.
                    shell.write("ROLLBACK;\n.quit\n");
                    shell.closeWriteChannel();
                    ASSERT_TRUE(shell.waitForFinished(30000));
                } else {
                    other->exec("ROLLBACK");
                }
            }
            // Two boxes: the backup question, then the refusal.
            ASSERT_EQ(m_prompts->boxes().size(), 2u);
            EXPECT_EQ(m_prompts->boxes()[1].text,
                      QStringLiteral("The database is still being accessed by a user, disconnect before attempting this"));
            EXPECT_EQ(m_prompts->boxes()[1].title, QString::fromUtf8(c.title));
            EXPECT_EQ(statusLines().last(), QString::fromUtf8(c.failure));
            // The other transaction's changes were rolled back, and the operation changed nothing.
            EXPECT_EQ(customers(), before);
            EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
            EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("QFERN.DBS"), QStringLiteral("faults.mdb")}));
        }
    }
}

// ---------------------------------------------------------------------------
// Repair

TEST_F(MaintenanceTest, RepairRebuildsADamagedIndexAndKeepsTheRows)
{
    addCustomers(50);
    const QStringList before = customers();
    damageCustomerNameIndex();
    // Yes: a backup is taken before the repair.
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    RepairDatabaseFile();

    expectBoxes({question("Database Repair"),
                 info("The database was repaired successfully", "Database Repair")});
    EXPECT_EQ(statusLines(), (QStringList{QStringLiteral("Attempting to repair database"),
                                          QStringLiteral("Making a backup of the existing database"),
                                          QStringLiteral("Database repair procedure completed successfully")}));
    EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
    EXPECT_EQ(customers(), before);
    // The schema, damaged definition included, matches the backup. Only the index's entries were
    // rebuilt to agree with it.
    EXPECT_EQ(schemaOf(m_database), schemaOf(path(QStringLiteral("DATABASE.BAK"))));
    // The backup is the database as it was, damage included.
    EXPECT_NE(integrity(path(QStringLiteral("DATABASE.BAK"))), QStringLiteral("ok"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("DATABASE.BAK"), QStringLiteral("QFERN.DBS"),
                                            QStringLiteral("faults.mdb")}));
}

// The order an earlier version gave the case-insensitive collation: simple
// case folding, under which "ß" is a letter of its own.
int simpleFoldingOrder(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QString left = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    // Case-sensitive code-unit comparison after simple folding. "STRAẞE 1" folds to "straße 1",
    // which sorts after "strasse 1" and "strassf 1" because ß comes after every ASCII letter.
    return left.toCaseFolded().compare(right.toCaseFolded());
}

// Customers whose name index an earlier version wrote.
void addCustomersUnderSimpleFolding(const QString& database, const QStringList& names)
{
    auto db = openRw(database);
    // Registered under QF_NOCASE on this connection only, so the index entries these inserts write
    // follow the older order.
    sqlite3_create_collation(db->getHandle(), "QF_NOCASE", SQLITE_UTF8, nullptr, &simpleFoldingOrder);
    SQLite::Statement insert(*db, "INSERT INTO Customer (\"Customer id\", \"Customer Name\") VALUES (?, ?)");
    for (int i = 0; i < names.size(); ++i) {
        insert.bind(1, QStringLiteral("CU%1").arg(i + 1, 4, 10, QLatin1Char('0')).toStdString());
        insert.bind(2, names.at(i).toStdString());
        insert.exec();
        insert.reset();
    }
}

int customersNamed(const QString& database, const QString& name)
{
    auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
    // INDEXED BY forces the search through the name index, so entries in the wrong place show as
    // rows not found.
    SQLite::Statement count(*db, "SELECT count(*) FROM Customer INDEXED BY \"Customer by Customer Name\" "
                                 "WHERE \"Customer Name\" = ?");
    count.bind(1, name.toStdString());
    count.executeStep();
    return count.getColumn(0).getInt();
}

TEST_F(MaintenanceTest, RepairOrdersIndexesWrittenUnderTheOlderRuleOfLetterCaseAnew)
{
    QStringList names;
    // Eighty names: STRAẞE i and STRASSF i for each i, so the two orders place them differently.
    for (int i = 0; i < 40; ++i) names << QStringLiteral("STRAẞE %1").arg(i) << QStringLiteral("STRASSF %1").arg(i);
    addCustomersUnderSimpleFolding(m_database, names);
    // Searched through the index, today's rule misses names the old order put elsewhere.
    int found = 0;
    // Fewer than 40 hits shows that the index, searched under today's rule, misses rows the old
    // order put elsewhere.
    for (int i = 0; i < 40; ++i) found += customersNamed(m_database, QStringLiteral("strasse %1").arg(i));
    ASSERT_LT(found, 40);

    // No to the backup question.
    m_prompts->answerBox(BoxAnswer::No);
    m_prompts->answerBox(BoxAnswer::Ok);
    RepairDatabaseFile();
    expectBoxes({question("Database Repair"), info("The database was repaired successfully", "Database Repair")});
    EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
    // After the repair each name is found exactly once through the index.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(customersNamed(m_database, QStringLiteral("strasse %1").arg(i)), 1) << i;
}

TEST_F(MaintenanceTest, RepairFailsWhenAUniqueIndexNowFindsTwoNamesEqual)
{
    // Different under the old order but equal under today's, so rebuilding the unique name index
    // cannot succeed.
    addCustomersUnderSimpleFolding(m_database, {QStringLiteral("STRASSE"), QStringLiteral("STRAẞE")});
    const QStringList before = customers();
    m_prompts->answerBox(BoxAnswer::No);
    m_prompts->answerBox(BoxAnswer::Ok);
    RepairDatabaseFile();
    expectBoxes({question("Database Repair"),
                 info("There was an error attempting to repair the database", "Database Repair Failure")});
    // The status log names the table whose rows broke the rebuild.
    EXPECT_TRUE(statusLines().contains(QStringLiteral("Rows of table Customer break its constraints")));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to repair the database, general error"));
    // The rows are as before the failed repair.
    EXPECT_EQ(customers(), before);
}

TEST_F(MaintenanceTest, RepairOfAFileThatIsNoDatabaseFailsAndLeavesIt)
{
    // 8192 bytes of 'x', which is no SQLite file.
    writeFileBytes(m_database, QByteArray(8192, 'x'));
    writeFileBytes(path(QStringLiteral("DATABASE.BAK")), "earlier backup");
    // Only one answer is queued, because no backup question comes.
    m_prompts->answerBox(BoxAnswer::Ok);
    RepairDatabaseFile();
    // Refused before the backup question: a backup of it would replace the earlier one.
    expectBoxes({info("There was an error attempting to repair the database", "Database Repair Failure")});
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to repair the database, general error"));
    EXPECT_EQ(readFileBytes(m_database), QByteArray(8192, 'x'));
    EXPECT_EQ(readFileBytes(path(QStringLiteral("DATABASE.BAK"))), "earlier backup");
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("DATABASE.BAK"), QStringLiteral("QFERN.DBS"),
                                            QStringLiteral("faults.mdb")}));
}

// ---------------------------------------------------------------------------
// Creation

TEST_F(MaintenanceTest, CreateCopiesTheTemplateWhileConnectedAndLeavesTheSessionAlone)
{
    // Creating works while connected; afterwards the database location and connection state are as
    // they were.
    appState().DatabaseConnected = kTrue;
    const QByteArray templateBefore = readFileBytes(path(QStringLiteral("QFERN.DBS")));
    const QString target = path(QStringLiteral("new site.mdb"));
    m_prompts->answerBox(BoxAnswer::Ok);
    CreateNewDatabase(target);

    expectBoxes({info("Database created successfully", "Database Creation")});
    EXPECT_EQ(statusLines(), (QStringList{QStringLiteral("Attempting to create database ") + target,
                                          QStringLiteral("Database created successfully")}));
    // The new file's schema is the template's.
    EXPECT_EQ(schemaOf(target), schemaOf(path(QStringLiteral("QFERN.DBS"))));
    // The version row 1.1 comes from the template.
    EXPECT_EQ(rows(target, QStringLiteral("SELECT \"Version\" FROM \"Database Info\"")),
              QStringList{QStringLiteral("1.1")});
    EXPECT_EQ(readFileBytes(path(QStringLiteral("QFERN.DBS"))), templateBefore);
    EXPECT_EQ(settings().DatabaseLocation, m_database);
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
}

TEST_F(MaintenanceTest, CreateRefusesAnExistingFileAndAMissingTemplate)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    const QString existing = path(QStringLiteral("existing.mdb"));
    writeFileBytes(existing, "someone's file");
    for (const Case& c : {Case{"existing target", "Can't overwrite an existing database"},
                          Case{"no template", "Could not locate database template"}}) {
        SCOPED_TRACE(c.name);
        m_prompts->clear();
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        // The second case removes the template. Its target is a new name, so only the missing
        // template can be the reason.
        const bool noTemplate = QString::fromUtf8(c.name) == QLatin1String("no template");
        if (noTemplate) QFile::remove(path(QStringLiteral("QFERN.DBS")));
        const QString target = noTemplate ? path(QStringLiteral("fresh.mdb")) : existing;
        m_prompts->answerBox(BoxAnswer::Ok);
        CreateNewDatabase(target);
        expectBoxes({info("Failed to create database", "Database Creation")});
        EXPECT_EQ(statusLines(), (QStringList{QStringLiteral("Attempting to create database ") + target,
                                              QString::fromUtf8(c.reason),
                                              QStringLiteral("Failed to create database")}));
    }
    EXPECT_EQ(readFileBytes(existing), "someone's file");
    // Neither case wrote a file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fresh.mdb"))));
}

TEST_F(MaintenanceTest, TemplateNameResolvesIgnoringLetterCase)
{
    // The template under a lower-case name is still found.
    QFile::rename(path(QStringLiteral("QFERN.DBS")), path(QStringLiteral("qfern.dbs")));
    m_prompts->answerBox(BoxAnswer::Ok);
    // A relative name. The check below reads the new file from the test folder.
    CreateNewDatabase(QStringLiteral("relative.mdb"));
    expectBoxes({info("Database created successfully", "Database Creation")});
    EXPECT_EQ(schemaOf(path(QStringLiteral("relative.mdb"))), schemaOf(path(QStringLiteral("qfern.dbs"))));
}

// A relative name that starts like an engine URI is still the plain file.
TEST_F(MaintenanceTest, CreateWritesTheFileOfExactlyTheGivenName)
{
    m_prompts->answerBox(BoxAnswer::Ok);
    CreateNewDatabase(QStringLiteral("file:branch.mdb"));
    expectBoxes({info("Database created successfully", "Database Creation")});
    EXPECT_EQ(schemaOf(path(QStringLiteral("file:branch.mdb"))), schemaOf(path(QStringLiteral("QFERN.DBS"))));
    // No branch.mdb, so the name was not taken as a URI.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("branch.mdb"))));
}

// ---------------------------------------------------------------------------
// Synchronisation

// An older database: no Transfers table, Customer without NUM SITE VISITS,
// Contact without its customer index, and the given version (Null when invalid).
void makeOlderDatabase(const QString& database, const QVariant& version = 1.05)
{
    exec(database, QStringLiteral("DROP TABLE Transfers; DROP INDEX \"Contact by Customer id\"; "
                                  "ALTER TABLE Customer DROP COLUMN \"NUM SITE VISITS\""));
    auto db = openRw(database);
    SQLite::Statement update(*db, "UPDATE \"Database Info\" SET \"Version\" = ?");
    // Left unbound, the parameter is NULL, which gives the Null version.
    if (version.isValid()) update.bind(1, version.toDouble());
    update.exec();
}

// The version of an older database: a number below 1.1, or none.
class SynchronizeTest : public MaintenanceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SynchronizeTest, AddsWhatTheTemplateHasAndRaisesTheVersion)
{
    // true makes the older database's version Null; false makes it 1.05.
    const bool nullVersion = GetParam();
    {
        addCustomers(20);
        exec(m_database, QStringLiteral("INSERT INTO Contact (\"Contact id\", \"Customer id\", \"Contact Name\") "
                                        "VALUES ('CT00001', 'CU0001', 'Ann O''Neill')"));
        // The default version is 1.05.
        makeOlderDatabase(m_database, nullVersion ? QVariant() : QVariant(1.05));
        const QStringList before = rows(m_database, QStringLiteral(
            "SELECT qf_row, \"Customer id\", \"Customer Name\", \"Notes\" FROM Customer ORDER BY qf_row"));
        const QStringList contactsBefore = rows(m_database, QStringLiteral("SELECT * FROM Contact"));
        const QByteArray templateBefore = readFileBytes(path(QStringLiteral("QFERN.DBS")));

        m_prompts->answerBox(BoxAnswer::Ok);
        SynchronizeDatabase();

        expectBoxes({info("Database synchronization completed successfully", "Database Synchronization")});
        EXPECT_EQ(statusLines(),
                  (QStringList{QStringLiteral("Attempting to synchronize database"),
                               QStringLiteral("Attempting to determine the database (QFERN.DBS) version"),
                               QStringLiteral("Successfully determined database version as 1.1"),
                               QStringLiteral("Database synchronization completed successfully")}));
        EXPECT_EQ(readFileBytes(path(QStringLiteral("QFERN.DBS"))), templateBefore);
        // Afterwards the database has the same objects as the template: Transfers, the contact
        // index and the rest.
        EXPECT_EQ(objectNames(m_database), objectNames(path(QStringLiteral("QFERN.DBS"))));
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT qf_row, \"Customer id\", \"Customer Name\", \"Notes\" "
                                                  "FROM Customer ORDER BY qf_row")),
                  before);
        // The added column holds 0 in every existing row.
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT DISTINCT \"NUM SITE VISITS\" FROM Customer")),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT * FROM Contact")), contactsBefore);
        // The added table starts empty.
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT count(*) FROM Transfers")),
                  QStringList{QStringLiteral("0")});
        // The added column keeps the template's check of its kind.
        EXPECT_THROW(exec(m_database, QStringLiteral("UPDATE Customer SET \"NUM SITE VISITS\" = 'many'")),
                     SQLite::Exception);
        EXPECT_DOUBLE_EQ(GetDatabaseVersion(m_database), 1.1);
        EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
    }
}
INSTANTIATE_TEST_SUITE_P(OlderDatabase, SynchronizeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NullVersion" : "Version105"; });

// The key the engine gives the next customer added.
qint64 nextCustomerKey(const QString& database)
{
    auto db = openRw(database);
    // Each call uses up a key. Under a key that is never given again two calls return n and n+1;
    // under a reusable key both return n.
    db->exec("INSERT INTO Customer (\"Customer id\", \"Customer Name\") VALUES ('CU9999', 'Next')");
    const qint64 key = db->getLastInsertRowid();
    db->exec("DELETE FROM Customer WHERE \"Customer id\" = 'CU9999'");
    return key;
}

// A file made before keys were never given again takes the template's keys,
// along with what else it lacks: its rows keep their order and keys, and a
// deleted row's key stays unused.
TEST_F(MaintenanceTest, SynchronizeGivesAnOlderFileKeysThatAreNeverGivenAgain)
{
    addCustomers(20);  // keys 1, 3, ... 19
    exec(m_database, QStringLiteral("INSERT INTO Contact (\"Contact id\", \"Customer id\", \"Contact Name\") "
                                    "VALUES ('CT00001', 'CU0001', 'Ann O''Neill')"));
    // After this, Customer's deleted last key is given again, as the two asserts below show with
    // 20 twice.
    makeKeysReusable(m_database);
    makeOlderDatabase(m_database);
    ASSERT_EQ(nextCustomerKey(m_database), 20);
    ASSERT_EQ(nextCustomerKey(m_database), 20) << "the older file gives a deleted last key again";
    const QStringList before = customers();
    const QStringList contactsBefore = rows(m_database, QStringLiteral("SELECT qf_row, * FROM Contact"));
    const QByteArray templateBefore = readFileBytes(path(QStringLiteral("QFERN.DBS")));

    m_prompts->answerBox(BoxAnswer::Ok);
    SynchronizeDatabase();
    expectBoxes({info("Database synchronization completed successfully", "Database Synchronization")});
    EXPECT_EQ(customers(), before);
    EXPECT_EQ(rows(m_database, QStringLiteral("SELECT qf_row, * FROM Contact")), contactsBefore);
    EXPECT_EQ(schemaOf(m_database), schemaOf(path(QStringLiteral("QFERN.DBS"))));
    EXPECT_EQ(readFileBytes(path(QStringLiteral("QFERN.DBS"))), templateBefore);
    EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
    // 20, then 21: after synchronising, a key once given is not given again.
    EXPECT_EQ(nextCustomerKey(m_database), 20);
    EXPECT_EQ(nextCustomerKey(m_database), 21);

    // Nothing is left to add.
    const QByteArray synchronised = readFileBytes(m_database);
    m_prompts->answerBox(BoxAnswer::Ok);
    SynchronizeDatabase();
    EXPECT_EQ(readFileBytes(m_database), synchronised);
}

// Files made or changed by other tools key a table's rows in other shapes.
// Each whose keys the engine may give again is refused at connection, and
// Synchronize gives its table the template's key with its rows, their keys
// and order, and what the file holds beyond the template (its own column,
// index and trigger). A shape Synchronize cannot take without changing what
// the file holds fails and leaves the file as it is.
TEST_F(MaintenanceTest, SynchronizeReKeysEveryTableShapeWhoseKeysCouldBeGivenAgain)
{
    // The template's column definition for qf_row, without AUTOINCREMENT.
    const QString key = QStringLiteral("\"qf_row\" INTEGER PRIMARY KEY");
    struct Case {
        const char* name;
        std::function<void(const QString&)> reshape;
        // refused says whether RowKeysMayBeGivenAgain holds before Synchronize; synchronized says
        // whether Synchronize succeeds.
        bool refused, synchronized;
        QStringList keysAfter;  // the rows' keys after Synchronize, when not the keys before
        QStringList ownColumns = {};
        // What the table's stored definition holds beyond the template's
        // once synchronised, at the end of its list.
        const char* ownDefinition = "";
    };
    // An empty list: every row keeps its key.
    const QStringList kept;
    const Case cases[] = {
        {"AUTOINCREMENT missing", [&](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), key); },
         true, true, kept},
        {"no row-order column, rows keyed by row id",
         [](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), QString()); }, true, true, kept},
        {"the row-order column of another type",
         [](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("qf_row INT PRIMARY KEY")); },
         true, true, kept},
        {"INTEGER PRIMARY KEY DESC, which is no row id",
         [&](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), key + QStringLiteral(" DESC")); },
         true, true, kept},
        {"the key a named table constraint, after a comment",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("QF_ROW INTEGER"),
                          QStringLiteral(", /* the key, ( */ CONSTRAINT \"the key\" PRIMARY KEY (\"qf_row\")"));
         },
         true, true, kept},
        {"the key a table constraint among others without commas",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" INTEGER"),
                          QStringLiteral(", UNIQUE (\"Customer id\") PRIMARY KEY (\"qf_row\") CHECK (\"Notes\" <> 'x')"));
         },
         true, true, kept, {}, ", UNIQUE (\"Customer id\") CHECK (\"Notes\" <> 'x')"},
        {"the key a table constraint before another without a comma",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" INTEGER"),
                          QStringLiteral(", PRIMARY KEY (\"qf_row\") UNIQUE (\"Customer id\")"));
         },
         true, true, kept, {}, ", UNIQUE (\"Customer id\")"},
        {"vertical tabs in runs of blanks before the key constraint and a column of the file's own",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" INTEGER"),
                          QStringLiteral(",\f\v\"Own notes\" TEXT, \vPRIMARY KEY (\"qf_row\")"));
         },
         true, true, kept, {QStringLiteral("Own notes|TEXT|0")}, ",\f\v\"Own notes\" TEXT"},
        {"a table without row ids",
         [&](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), key, QString(), QStringLiteral(" WITHOUT ROWID")); },
         true, true, kept},
        {"a generated column of the file's own, no row-order column",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QString(),
                          QStringLiteral(", \"Name length\" INTEGER GENERATED ALWAYS AS (length(\"Customer Name\"))"));
         },
         true, true, kept, {QStringLiteral("Name length|INTEGER|0")},
         ", \"Name length\" INTEGER GENERATED ALWAYS AS (length(\"Customer Name\"))"},
        {"a row-order column that is no key, a row added without one",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" INTEGER"));
             // This row gets no qf_row. After re-keying it sorts last and takes key 20, after the
             // kept 1, 3, … 19.
             exec(f, QStringLiteral("INSERT INTO Customer (\"Customer id\", \"Customer Name\") VALUES ('CU0021', 'Late')"));
         },
         true, true, {"1", "3", "5", "7", "9", "11", "13", "15", "17", "19", "20"}},
        {"a primary key of the file's own",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QString(), QStringLiteral(", PRIMARY KEY (\"Customer id\")"));
         },
         true, false, kept},
        {"the row-order column one of two key columns",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" INTEGER"),
                          QStringLiteral(", PRIMARY KEY (\"qf_row\", \"Customer id\")"));
         },
         true, false, kept},
        {"keys that are no whole numbers",
         [](const QString& f) {
             reshapeTable(f, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" TEXT PRIMARY KEY"));
             exec(f, QStringLiteral("UPDATE Customer SET qf_row = 'k' || qf_row WHERE qf_row = 3"));
         },
         true, false, kept},
        {"a view in the table's name",
         [](const QString& f) {
             exec(f, QStringLiteral("ALTER TABLE Customer RENAME TO \"Own customers\"; "
                                    "CREATE VIEW Customer AS SELECT * FROM \"Own customers\""));
         },
         false, false, kept},
    };
    const QString templatePath = path(QStringLiteral("QFERN.DBS"));
    const QString columnsSql = QStringLiteral("SELECT name, type, pk FROM pragma_table_xinfo('Customer')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_database);
        createSchemaDatabase(m_database);
        addCustomers(20);  // keys 1, 3, ... 19; 20, the largest given, deleted
        c.reshape(m_database);
        // A view in Customer's name gets no index or trigger, since those need a table.
        const bool view = rows(m_database, QStringLiteral("SELECT type FROM sqlite_schema WHERE name = 'Customer'"))
                          == QStringList{QStringLiteral("view")};
        // The file's own table, index and trigger, which the re-keyed table must keep and which
        // the final checks exercise.
        if (!view)
            exec(m_database, QStringLiteral(
                "CREATE TABLE Removed (id TEXT); "
                "CREATE INDEX \"Customer by Notes\" ON Customer (Notes); "
                "CREATE TRIGGER \"Customer removed\" AFTER DELETE ON Customer "
                "BEGIN INSERT INTO Removed VALUES (old.\"Customer id\"); END"));
        // Tables without a qf_row column are read by rowid.
        const bool keyed = rows(m_database, QStringLiteral("SELECT count(*) FROM pragma_table_xinfo('Customer') "
                                                           "WHERE name = 'qf_row'")) == QStringList{QStringLiteral("1")};
        const QString keySql = keyed ? QStringLiteral("qf_row") : QStringLiteral("rowid");
        // NULL keys sort last, so a row added without a key is the last one in before.
        const QString customersSql = QStringLiteral("SELECT %1, \"Customer id\", \"Customer Name\" FROM Customer "
                                                    "ORDER BY %1 IS NULL, %1").arg(keySql);
        QStringList before = rows(m_database, customersSql);
        const QByteArray bytesBefore = readFileBytes(m_database);
        // Checked before Synchronize against the case's expectation.
        EXPECT_EQ(RowKeysMayBeGivenAgain(m_database), c.refused);

        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        SynchronizeDatabase();
        // A failed Synchronize shows the exclamation box and leaves the file byte for byte
        // unchanged.
        if (!c.synchronized) {
            expectBoxes({{QStringLiteral("Synchronization failed to complete"), QStringLiteral("Database Synchronization"),
                          BoxIcon::Exclamation, BoxButtons::Ok}});
            EXPECT_EQ(readFileBytes(m_database), bytesBefore);
            continue;
        }
        expectBoxes({info("Database synchronization completed successfully", "Database Synchronization")});
        EXPECT_FALSE(RowKeysMayBeGivenAgain(m_database));
        // Puts the expected key in front of the first "|" of the first keysAfter.size() rows. In
        // the one case that has them, the late row becomes "20|CU0021|Late".
        for (int i = 0; i < c.keysAfter.size(); ++i)
            before[i] = c.keysAfter[i] + before[i].mid(before[i].indexOf(QLatin1Char('|')));
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT qf_row, \"Customer id\", \"Customer Name\" FROM Customer "
                                                  "ORDER BY qf_row")),
                  before);
        // The template's columns, with the table's own after them.
        const QStringList columns = rows(m_database, columnsSql);
        // The template's columns come first, matching in name, type and key flag.
        EXPECT_EQ(columns.mid(0, rows(templatePath, columnsSql).size()), rows(templatePath, columnsSql));
        EXPECT_EQ(columns.mid(rows(templatePath, columnsSql).size()), c.ownColumns);
        QString definition = rows(templatePath, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'Customer'")).first();
        // The expected definition is the template's with the file's own part inserted before its
        // last character.
        definition.insert(definition.size() - 1, QString::fromUtf8(c.ownDefinition));
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'Customer'")),
                  QStringList{definition});
        EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
        // The file's own index and trigger are there and at work.
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT name FROM sqlite_schema WHERE tbl_name = 'Customer' "
                                                  "AND name IN ('Customer by Notes', 'Customer removed') ORDER BY name")),
                  (QStringList{QStringLiteral("Customer by Notes"), QStringLiteral("Customer removed")}));
        // Deleting a customer must fire the file's own trigger.
        exec(m_database, QStringLiteral("DELETE FROM Customer WHERE \"Customer id\" = 'CU0003'"));
        EXPECT_EQ(rows(m_database, QStringLiteral("SELECT id FROM Removed")), QStringList{QStringLiteral("CU0003")});
        // 20 when every row kept its key, 21 once the late row has taken 20.
        const qint64 next = c.keysAfter.isEmpty() ? 20 : 21;
        EXPECT_EQ(nextCustomerKey(m_database), next);
        EXPECT_EQ(nextCustomerKey(m_database), next + 1) << "a key is never given again";
    }
}

// The key check takes only what the schema says as an answer: the key, no
// key, or the engine's "no such table column" for a table without the
// row-order column, a view or a name no table has. A schema it cannot read
// now fails with the engine's reason, never as a key that may be given
// again (that would ask for Synchronize, or re-key a table by a guess).
TEST_F(MaintenanceTest, TheKeyCheckAnswersOnlyWhatTheSchemaSays)
{
    using maintenance_detail::keyNeverGivenAgain;
    // None for a plain read; Locked for another connection holding the file past the wait;
    // FailingDisk for reads that fail; OutOfMemory for a heap limit just above current use.
    enum class Fault { None, Locked, FailingDisk, OutOfMemory };
    struct Case {
        const char* name;
        std::function<void(const QString&)> shape;
        const char* table;
        Fault fault;
        // A bool when the check answers, otherwise the error code it threw.
        std::variant<bool, db::ErrorCode> outcome;
    };
    const auto none = [](const QString&) {};
    const Case cases[] = {
        {"the AUTOINCREMENT row id", none, "Customer", Fault::None, true},
        {"a plain INTEGER PRIMARY KEY", [](const QString& f) { makeKeysReusable(f); }, "Customer", Fault::None, false},
        {"no row-order column",
         [](const QString& f) { reshapeTable(f, QStringLiteral("Customer"), QString()); }, "Customer", Fault::None, false},
        {"no table of the name", none, "Customers of old", Fault::None, false},
        {"a view of the name",
         [](const QString& f) { exec(f, QStringLiteral("CREATE VIEW \"Customer view\" AS SELECT * FROM Customer")); },
         "Customer view", Fault::None, false},
        {"the file locked past the wait", none, "Customer", Fault::Locked, db::ErrorCode::Busy},
        {"a disk that fails to read", none, "Customer", Fault::FailingDisk, db::ErrorCode::Other},
        {"a damaged schema",
         [](const QString& f) {
             exec(f, QStringLiteral("PRAGMA writable_schema = ON; "
                                    "UPDATE sqlite_schema SET sql = 'CREATE TABLE Customer (' WHERE name = 'Customer'"));
         },
         "Customer", Fault::None, db::ErrorCode::NotADatabase},
        {"a file that is no database",
         [](const QString& f) { writeFileBytes(f, QByteArray("no database, a text\r\n").repeated(300)); }, "Customer",
         Fault::None, db::ErrorCode::NotADatabase},
        {"no memory left", none, "Customer", Fault::OutOfMemory, db::ErrorCode::Other},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("checked%1.mdb").arg(++n));
        // Each case works on its own copy of the database.
        ASSERT_TRUE(QFile::copy(m_database, file));
        c.shape(file);
        std::unique_ptr<SQLite::Database> other;
        if (c.fault == Fault::Locked) {
            // An exclusive transaction on another connection keeps the file locked for longer than
            // the busy wait.
            other = openRw(file);
            other->exec("BEGIN EXCLUSIVE");
        }
        std::variant<bool, db::ErrorCode> outcome;
        {
            // A connection that has read nothing yet, so that the check is
            // what reads the schema.
            SQLite::Database fresh(file.toStdString(), SQLite::OPEN_READONLY);
            db::registerCollation(fresh);
            db::waitForLocks(fresh);
            // For the locked case, clock.waited() below must equal db::kBusyTimeoutMs.
            const LockWaitClock clock;
            // The disk comes into use with the next file opened, and fails
            // once the file's header is read.
            std::optional<FaultyDisk> disk;
            std::optional<SQLite::Database> onDisk;
            if (c.fault == Fault::FailingDisk) {
                disk.emplace();
                onDisk.emplace(file.toStdString(), SQLite::OPEN_READONLY);
                disk->failReads(true);
            }
            SQLite::Database& checked = onDisk ? *onDisk : fresh;
            // The hard limit lowers the soft one with it, which stays so.
            const sqlite3_int64 hardLimit = sqlite3_hard_heap_limit64(-1);
            const sqlite3_int64 softLimit = sqlite3_soft_heap_limit64(-1);
            // Only 16 bytes of headroom above current use, so the check's allocations fail.
            if (c.fault == Fault::OutOfMemory) sqlite3_hard_heap_limit64(sqlite3_memory_used() + 16);
            try {
                outcome = keyNeverGivenAgain(checked, QString::fromLatin1(c.table));
            } catch (const db::DbError& e) {
                outcome = e.code();
            }
            // Restored straight after the check, so nothing later in the test runs under the
            // lowered limit.
            sqlite3_hard_heap_limit64(hardLimit);
            sqlite3_soft_heap_limit64(softLimit);
            if (c.fault == Fault::Locked) EXPECT_EQ(clock.waited(), std::chrono::milliseconds(db::kBusyTimeoutMs));
            if (disk) EXPECT_GE(disk->failedReads(), 1);
        }
        // Releases the lock held for the locked case.
        if (other) other->exec("COMMIT");
        EXPECT_EQ(outcome, c.outcome);
    }
}

// The settings a re-keying switches on its connection (renaming the legacy
// way, taking rows past the table's checks) are as they were after it,
// also when it fails part-way.
TEST_F(MaintenanceTest, AReKeyingThatFailsLeavesTheConnectionsSettingsAsItFoundThem)
{
    addCustomers(4);
    // A key that is no whole number, which the template's key cannot take.
    reshapeTable(m_database, QStringLiteral("Customer"), QStringLiteral("\"qf_row\" TEXT PRIMARY KEY"));
    exec(m_database, QStringLiteral("UPDATE Customer SET qf_row = 'k' || qf_row WHERE qf_row = 3"));
    auto live = openRw(m_database);
    auto templ = db::openDatabase(path(QStringLiteral("QFERN.DBS")), db::OpenMode::ReadOnly);
    // Set to ON beforehand, so the value checked afterwards shows it was put back rather than
    // reset to the default.
    live->exec("PRAGMA legacy_alter_table = ON");
    const auto setting = [&](const char* pragma) { return live->execAndGet(std::string("PRAGMA ") + pragma).getInt(); };
    std::optional<maintenance_detail::SchemaObject> customer;
    // Picks the template's Customer table out of its schema objects.
    for (const maintenance_detail::SchemaObject& object : maintenance_detail::schemaObjects(*templ))
        if (object.type == QLatin1String("table") && object.name == QLatin1String("Customer")) customer = object;
    ASSERT_TRUE(customer);

    // The re-keying runs inside the caller's transaction, which is rolled back once it throws.
    live->exec("BEGIN IMMEDIATE");
    EXPECT_ANY_THROW(maintenance_detail::takeTemplateRowKey(*live, *templ, *customer));
    live->exec("ROLLBACK");
    EXPECT_EQ(setting("legacy_alter_table"), 1);
    EXPECT_EQ(setting("ignore_check_constraints"), 0);
}

// A record of the numbers given whose counter tells nothing (Null, which
// the table lets in, negative, or not a whole number from another tool)
// takes it from the stored rows at Synchronize, as a missing row does; the
// counters recorded stay.
TEST_F(MaintenanceTest, SynchronizeFillsEveryCounterTheRecordLacks)
{
    addCustomers(7); // CU0001, CU0003, CU0005, CU0007 stay
    makeOlderDatabase(m_database);
    {
        auto db = openRw(m_database);
        // Lets the invalid counters in despite the table's checks.
        db->exec("PRAGMA ignore_check_constraints = ON");
        db->exec("INSERT INTO \"Numbers Given\" (\"NUMBERED FIELD\", \"HIGHEST GIVEN\") VALUES "
                 "('FAULT REFERENCE NO', 10020), ('FAULT ID', NULL), ('Customer id', -3), ('Contact id', 2.5), "
                 "('HW Id', 'many'), ('OS Id', 4)");
    }
    m_prompts->answerBox(BoxAnswer::Ok);
    SynchronizeDatabase();
    expectBoxes({info("Database synchronization completed successfully", "Database Synchronization")});
    // FAULT REFERENCE NO keeps 10020 and OS Id keeps 4. Customer id takes 7 from the stored rows
    // (CU0007 is the highest); Contact id, FAULT ID and HW Id become 0; the missing ENGINEERS
    // REFERENCE NO and SW Id are added as 0. BINARY keeps the order independent of the program's
    // collation.
    EXPECT_EQ(rows(m_database, QStringLiteral("SELECT \"NUMBERED FIELD\", \"HIGHEST GIVEN\" FROM \"Numbers Given\" "
                                              "ORDER BY \"NUMBERED FIELD\" COLLATE BINARY")),
              (QStringList{"Contact id|0", "Customer id|7", "ENGINEERS REFERENCE NO|0", "FAULT ID|0",
                           "FAULT REFERENCE NO|10020", "HW Id|0", "OS Id|4", "SW Id|0"}));
}

// Compaction copies the record of the keys given with the rows; a repair that
// rebuilds the file does too.
TEST_F(MaintenanceTest, CompactionAndRepairKeepTheKeysGivenSoFar)
{
    const struct {
        const char* name;
        void (*operation)();
        bool damaged;
    } cases[] = {{"compact", CompactDatabaseFile, false}, {"repair", RepairDatabaseFile, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_database);
        createSchemaDatabase(m_database);
        addCustomers(4);  // keys 1 and 3; the largest given, 4, is deleted
        if (c.damaged) damageCustomerNameIndex();
        m_prompts->clear();
        // No to the backup, so the second box is the result.
        m_prompts->answerBox(BoxAnswer::No);
        m_prompts->answerBox(BoxAnswer::Ok);
        c.operation();
        ASSERT_EQ(m_prompts->boxes().size(), 2u);
        EXPECT_TRUE(m_prompts->boxes()[1].text.endsWith(QLatin1String("successfully")));
        EXPECT_EQ(integrity(m_database), QStringLiteral("ok"));
        // 5, one past the deleted 4, so the record of keys given survived the rebuild.
        EXPECT_EQ(nextCustomerKey(m_database), 5);
    }
}

TEST_F(MaintenanceTest, SynchronizeRefusesAMissingOrOutdatedTemplate)
{
    struct Case {
        const char* name;
        QString templateChange;  // empty: no template at all
        const char* reason;
    };
    // Two carriage returns separate the two sentences in the box.
    const QString needsUpdate =
        QStringLiteral("The database template needs to be updated before you can synchronize\r\r"
                       "Please contact the Quillfern Support Team (") +
        QString::fromUtf8(kSupportEmail) + QStringLiteral(") for assistance");
    const Case cases[] = {
        {"no template", QString(), "Could not locate database template"},
        {"template of version 1.0", QStringLiteral("UPDATE \"Database Info\" SET \"Version\" = 1"),
         "Database template (1) is not the latest (1.1)"},
        {"template without version information", QStringLiteral("DROP TABLE \"Database Info\""),
         "Database template (1) is not the latest (1.1)"},
        {"template of version 1.2", QStringLiteral("UPDATE \"Database Info\" SET \"Version\" = 1.2"),
         "Database template (1.2) is not the latest (1.1)"},
        {"template of version 1000000", QStringLiteral("UPDATE \"Database Info\" SET \"Version\" = 1000000"),
         "Database template (1000000) is not the latest (1.1)"},
    };
    // An older database, so Synchronize would have something to add if the template passed.
    makeOlderDatabase(m_database);
    const QByteArray before = readFileBytes(m_database);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->clear();
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        QFile::remove(path(QStringLiteral("QFERN.DBS")));
        if (!c.templateChange.isEmpty()) {
            // A fresh template for each case, then the case's change to it.
            writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
            exec(path(QStringLiteral("QFERN.DBS")), c.templateChange);
        }
        // A template that is present but of the wrong version adds the information box before the
        // general failure box.
        const bool outdated = !c.templateChange.isEmpty();
        if (outdated) m_prompts->answerBox(BoxAnswer::Ok);
        m_prompts->answerBox(BoxAnswer::Ok);
        SynchronizeDatabase();

        std::vector<RecordedBox> expected;
        if (outdated)
            expected.push_back({needsUpdate, QStringLiteral("Database Synchronization Failure"),
                                BoxIcon::Information, BoxButtons::Ok});
        expected.push_back({QStringLiteral("Synchronization failed to complete"),
                            QStringLiteral("Database Synchronization"), BoxIcon::Exclamation, BoxButtons::Ok});
        expectBoxes(expected);
        const QStringList lines = statusLines();
        // The reason appears somewhere among the status lines.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.reason))) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("Failed to synchronize database"));
        EXPECT_EQ(readFileBytes(m_database), before);
    }
}

// Everything is added in one transaction: when one addition is refused, the
// earlier ones are not kept either.
TEST_F(MaintenanceTest, SynchronizeThatFailsPartWayAddsNothing)
{
    makeOlderDatabase(m_database);
    // Two customers of one name stop the unique name index from being added.
    exec(m_database, QStringLiteral("DROP INDEX \"Customer by Customer Name\"; "
                                    "INSERT INTO Customer (\"Customer id\", \"Customer Name\") "
                                    "VALUES ('CU0001', 'Twin'), ('CU0002', 'TWIN')"));
    const QByteArray before = readFileBytes(m_database);
    m_prompts->answerBox(BoxAnswer::Ok);
    SynchronizeDatabase();
    expectBoxes({{QStringLiteral("Synchronization failed to complete"), QStringLiteral("Database Synchronization"),
                  BoxIcon::Exclamation, BoxButtons::Ok}});
    EXPECT_EQ(statusLines().last(), QStringLiteral("Failed to synchronize database"));
    // Nothing of the earlier additions was kept.
    EXPECT_EQ(readFileBytes(m_database), before);
}

// ---------------------------------------------------------------------------
// Files that are no sound Quillfern database of an earlier version

// The full check as a connection that may write runs it: only such a
// connection checks CHECK constraints.
QString fullIntegrity(const QString& path)
{
    auto db = openRw(path);
    SQLite::Statement check(*db, "PRAGMA integrity_check");
    // Joined like integrity(), so a clean file reads "ok".
    QStringList problems;
    while (check.executeStep()) problems << QString::fromStdString(check.getColumn(0).getString());
    return problems.join(QLatin1Char('\n'));
}

TEST_F(MaintenanceTest, OperationsRefuseWhatIsNoSoundQuillfernDatabaseAndLeaveItUnchanged)
{
    // Refused: nothing is written. Broken: rows break a rule of their table,
    // named in a status line, and nothing is written. Done: the success box.
    enum Result { Refused, Broken, Done };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        Result compact, repair, synchronize;
    };
    // A sound database of the current version.
    const auto fresh = [](const QString& file) { createSchemaDatabase(file); };
    const Case cases[] = {
        {"zero-byte file", [](const QString& file) { writeFileBytes(file, QByteArray()); },
         Refused, Refused, Refused},
        {"another program's database",
         [](const QString& file) {
             writeFileBytes(file, QByteArray());
             exec(file, QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"));
         },
         Refused, Refused, Refused},
        {"no Database Info",
         [&](const QString& file) { fresh(file); exec(file, QStringLiteral("DROP TABLE \"Database Info\"")); },
         Done, Done, Refused},
        {"version 1.0",
         [&](const QString& file) { fresh(file); exec(file, QStringLiteral("UPDATE \"Database Info\" SET \"Version\" = 1.0")); },
         Done, Done, Refused},
        {"a value breaking its column's check",
         [&](const QString& file) {
             fresh(file);
             exec(file, QStringLiteral("PRAGMA ignore_check_constraints = ON; "
                                       "UPDATE \"Database Info\" SET \"Version\" = 'abc'"));
         },
         Broken, Broken, Done},
        {"1.05 missing a column", [&](const QString& file) { fresh(file); makeOlderDatabase(file); }, Done, Done, Done},
        {"clean 1.1", fresh, Done, Done, Done},
    };
    struct Operation {
        const char* name;
        std::function<void()> run;
        // Selects the column of Case that holds this operation's expected result.
        Result Case::*result;
        const char* attempt;
        std::vector<const char*> doneLines;  // after the attempt, when it succeeds
        std::vector<const char*> brokenLines; // between the attempt and the failure line
        const char* failureLine;
        RecordedBox done, failure;
        const char* questionTitle;  // nullptr: no backup question
    };
    const RecordedBox syncFailure{QStringLiteral("Synchronization failed to complete"),
                                  QStringLiteral("Database Synchronization"), BoxIcon::Exclamation, BoxButtons::Ok};
    // The two lines Synchronize logs while reading the template's version.
    const std::vector<const char*> templateVersion = {"Attempting to determine the database (QFERN.DBS) version",
                                                      "Successfully determined database version as 1.1"};
    // The line that names the table whose rows break its rules.
    const char* namedTable = "Rows of table Database Info break its constraints";
    const Operation operations[] = {
        {"compact", CompactDatabaseFile, &Case::compact, "Attempting to compact database",
         {"Creating temporary database", "Removing existing database", "Inserting compacted database",
          "Removing temporary database", "Database compact procedure completed successfully"},
         {"Creating temporary database", namedTable},
         "Failed to compact the database, general error",
         info("The database was compacted successfully", "Database Compact"),
         info("There was an error attempting to compact the database", "Database Compact Failure"),
         "Database Compact"},
        {"repair", RepairDatabaseFile, &Case::repair, "Attempting to repair database",
         {"Database repair procedure completed successfully"},
         {namedTable},
         "Failed to repair the database, general error",
         info("The database was repaired successfully", "Database Repair"),
         info("There was an error attempting to repair the database", "Database Repair Failure"),
         "Database Repair"},
        {"synchronize", SynchronizeDatabase, &Case::synchronize, "Attempting to synchronize database",
         {templateVersion[0], templateVersion[1], "Database synchronization completed successfully"},
         {},
         "Failed to synchronize database",
         info("Database synchronization completed successfully", "Database Synchronization"),
         syncFailure,
         nullptr},
    };

    for (const Case& c : cases) {
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(c.name) + ", " + op.name);
            // The expected result for this case and operation.
            const Result result = c.*op.result;
            QFile::remove(m_database);
            QFile::remove(path(QStringLiteral("QFERN.DBG")));
            c.make(m_database);
            const QByteArray before = readFileBytes(m_database);
            m_prompts->clear();

            // A file that is no Quillfern database is refused before the
            // backup question, so an earlier backup is never replaced by it.
            const bool asked = op.questionTitle && !(result == Refused);
            if (asked) m_prompts->answerBox(BoxAnswer::No);
            m_prompts->answerBox(BoxAnswer::Ok);
            op.run();

            std::vector<RecordedBox> boxes;
            if (asked) boxes.push_back(question(op.questionTitle));
            boxes.push_back(result == Done ? op.done : op.failure);
            expectBoxes(boxes);

            QStringList lines{QString::fromUtf8(op.attempt)};
            // Synchronize reads the template's version before it refuses, so those two lines come
            // right after the attempt.
            if (op.result == &Case::synchronize && result == Refused)
                for (const char* line : templateVersion) lines << QString::fromUtf8(line);
            // Success lines, broken-rule lines, or none for a refusal.
            for (const char* line : result == Done ? op.doneLines : result == Broken ? op.brokenLines
                                                                                      : std::vector<const char*>{})
                lines << QString::fromUtf8(line);
            if (result != Done) lines << QString::fromUtf8(op.failureLine);
            EXPECT_EQ(statusLines(), lines);

            EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("QFERN.DBS"), QStringLiteral("faults.mdb")}));
            // Successful runs must pass the check that includes CHECK constraints; any other
            // result must leave the bytes untouched.
            if (result == Done)
                EXPECT_EQ(fullIntegrity(m_database), QStringLiteral("ok"));
            else
                EXPECT_EQ(readFileBytes(m_database), before);
            if (result == Done && op.result == &Case::synchronize)
                EXPECT_DOUBLE_EQ(GetDatabaseVersion(m_database), 1.1);
        }
    }
}

// Other engineers' accounts read the backup as they read the database, and a
// temporary backup that a stopped run left behind goes at the next backup.
TEST_F(MaintenanceTest, BackupKeepsTheDatabaseModeAndClearsLeftoverTemporaries)
{
    const auto modeOf = [](const QString& file) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
        // Only the permission bits; the file-type bits are dropped.
        return info.st_mode & 07777;
    };
    const std::function<void()> operations[] = {CompactDatabaseFile, RepairDatabaseFile};
    // Group-writable and group-read-only, each run with compaction and with repair.
    for (const mode_t mode : {mode_t(0664), mode_t(0640)}) {
        for (const auto& run : operations) {
            m_prompts->clear();
            QFile::remove(path(QStringLiteral("DATABASE.BAK")));
            ASSERT_EQ(::chmod(QFile::encodeName(m_database).constData(), mode), 0);
            // Files named like a temporary backup and its journal. The folder check below expects
            // both gone.
            writeFileBytes(path(QStringLiteral("DATABASE.BAK.a1B2c3")), "killed mid-backup");
            writeFileBytes(path(QStringLiteral("DATABASE.BAK.a1B2c3-journal")), "its journal");
            // Yes to the backup, so DATABASE.BAK is written.
            m_prompts->answerBox(BoxAnswer::Yes);
            m_prompts->answerBox(BoxAnswer::Ok);
            run();
            ASSERT_EQ(m_prompts->boxes().size(), 2u);
            // The backup takes the database's permission bits.
            EXPECT_EQ(modeOf(path(QStringLiteral("DATABASE.BAK"))), mode);
            // The backup has the database's group as well.
            EXPECT_EQ(QFileInfo(path(QStringLiteral("DATABASE.BAK"))).groupId(), QFileInfo(m_database).groupId());
            EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("DATABASE.BAK"), QStringLiteral("QFERN.DBS"),
                                                    QStringLiteral("faults.mdb")}));
        }
    }
}

} // namespace
