/*
 * Tests that GetDatabaseVersion reads the Version value from the "Database Info" table and logs a
 * status line before and after each attempt. It also tests that TableExists answers false only for
 * a readable database without the table, and that each check looks at the file the name holds at
 * that moment. The fixture builds on ProgramFolderTest and turns on the debug log, so statusTexts
 * can read the logged lines back from QFERN.DBG. Its two helpers make test files: one from the
 * current design, optionally altered by SQL, and one from bare SQL alone.
 */
#include <QFile>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "core/database/database_version.h"
#include "core/log/status_log.h"
#include "fake_main_window.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "test_environment.h"

using namespace qf;

namespace {

class DatabaseVersionTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Debug logging to QFERN.DBG is what statusTexts reads back, so each test here can see the
        // status lines written during it.
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        settings().DebugOn = kTrue;
    }

    // The status texts logged so far, without "Status : hh:mm:ss - ".
    QStringList statusTexts() const
    {
        QStringList texts;
        const QString log = QString::fromUtf8(test::readFileBytes(path(QStringLiteral("QFERN.DBG"))));
        // The log's lines end in CRLF, and mid(20) drops the 9 characters of "Status : " and the
        // 11 of "hh:mm:ss - ", leaving only the message text.
        for (const QString& line : log.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("Status : "))) texts << line.mid(20);
        return texts;
    }

    // A database of the current design, then changed by sql.
    QString database(const char* name, const char* sql = nullptr)
    {
        const QString file = path(QString::fromUtf8(name));
        // The file starts as a full current-design database, and sql, when given, runs on a
        // separate read-write connection to break it in one particular way.
        createSchemaDatabase(file);
        if (sql) db::openDatabase(file, db::OpenMode::ReadWrite)->exec(sql);
        return file;
    }
    // A database holding only what sql makes.
    QString bareDatabase(const char* name, const char* sql)
    {
        const QString file = path(QString::fromUtf8(name));
        // Unlike database(), no schema is laid down here, so a file can be built that has no
        // "Database Info" table at all.
        db::createDatabase(file)->exec(sql);
        return file;
    }
};

} // namespace

TEST_F(DatabaseVersionTest, VersionsAndFailures)
{
    // A plain text file gives the cases a readable file that is not a database.
    test::writeFileBytes(path(QStringLiteral("notes.txt")), "This is not a database.\r\n");
    struct Case {
        const char* what;
        QString file;
        double version;
        const char* outcome;
    };
    // The outcomes show the rules: with no "Database Info" table the version is 1, and a table
    // with no usable Version gives 0 and a failure line. The version is written in its shortest
    // form, as 1.1, 1 or 1000000.
    const Case cases[] = {
        {"current design", database("current.db"), 1.1, "Successfully determined database version as 1.1"},
        {"no Database Info table", bareDatabase("old.db", "CREATE TABLE Faults (x TEXT)"), 1.0,
         "Successfully determined database version as 1"},
        {"Database Info without rows", database("empty.db", "DELETE FROM \"Database Info\""), 0.0,
         "Failed to determine the database version"},
        {"Null Version", database("null.db", "UPDATE \"Database Info\" SET \"Version\" = NULL"), 0.0,
         "Failed to determine the database version"},
        {"Version not a number",
         bareDatabase("text.db", "CREATE TABLE \"Database Info\" (\"Version\" TEXT);"
                                 "INSERT INTO \"Database Info\" VALUES ('one point one')"),
         0.0, "Failed to determine the database version"},
        {"other table-name case",
         bareDatabase("lower.db", "CREATE TABLE \"database info\" (\"VERSION\" REAL);"
                                  "INSERT INTO \"database info\" VALUES (1.05)"),
         1.05, "Successfully determined database version as 1.05"},
        {"a large version, written without an exponent",
         database("large.db", "UPDATE \"Database Info\" SET \"Version\" = 1000000"), 1000000.0,
         "Successfully determined database version as 1000000"},
        {"not a database", path(QStringLiteral("notes.txt")), 0.0, "Failed to determine the database version"},
        {"missing file", path(QStringLiteral("missing.db")), 0.0, "Failed to determine the database version"},
    };
    for (const Case& c : cases) {
        // Removing the log and clearing DebugFileStarted before each case leaves only that case's
        // two lines to compare, so no earlier case's output shifts the expected list.
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        appState().DebugFileStarted = kFalse;
        // The doubles are compared exactly, so 1.05 must come back as the same stored value.
        EXPECT_EQ(GetDatabaseVersion(c.file), c.version) << c.what;
        EXPECT_EQ(statusTexts(),
                  (QStringList{QStringLiteral("Attempting to determine the database (") + c.file +
                                   QStringLiteral(") version"),
                               QString::fromUtf8(c.outcome)}))
            << c.what;
    }
}

TEST_F(DatabaseVersionTest, TableExistsIsFalseOnlyForAReadableDatabaseWithoutTheTable)
{
    test::writeFileBytes(path(QStringLiteral("notes.txt")), "This is not a database.\r\n");
    const QString current = database("current.db");
    const QString old = bareDatabase("old.db", "CREATE TABLE Faults (x TEXT)");
    EXPECT_TRUE(TableExists(current, QStringLiteral("Database Info")));
    EXPECT_TRUE(TableExists(current, QStringLiteral("DATABASE INFO")));
    EXPECT_FALSE(TableExists(old, QStringLiteral("Database Info")));
    // A file that is not a database, or one that does not exist, gives true; only old.db, readable
    // and lacking the table, gives false.
    EXPECT_TRUE(TableExists(path(QStringLiteral("notes.txt")), QStringLiteral("Database Info")));
    EXPECT_TRUE(TableExists(path(QStringLiteral("missing.db")), QStringLiteral("Database Info")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.db")))) << "looking never creates a file";
    EXPECT_EQ(statusTexts(), QStringList()) << "TableExists reports nothing";
}

TEST_F(DatabaseVersionTest, ReadsThroughTheMainWindowsDataSourceAsASnapshot)
{
    test::FakeMainWindow window;
    const QString file = database("current.db");
    // Padding spaces are not trimmed, so the padded name matches no file and the version is 0.
    EXPECT_EQ(GetDatabaseVersion(QStringLiteral("  ") + file + QStringLiteral(" ")), 0.0)
        << "the path is used as given";
    // Only the first logged line is checked here, and it is expected to show the path without its
    // padding.
    EXPECT_EQ(statusTexts().value(0),
              QStringLiteral("Attempting to determine the database (") + file + QStringLiteral(") version"));

    EXPECT_EQ(GetDatabaseVersion(file), 1.1);
    // The version is read through the window's Data1 source, which is left pointing at the file
    // and table as a snapshot and closed afterwards.
    db::DataSource& data1 = window.Data1();
    EXPECT_EQ(data1.databaseName(), file);
    EXPECT_EQ(data1.recordSource(), QStringLiteral("Database Info"));
    EXPECT_EQ(data1.recordsetType(), db::RecordsetType::Snapshot);
    EXPECT_FALSE(data1.isOpen()) << "nothing stays open";
    // The window's own status text carries the same 20-character time prefix as the log line.
    EXPECT_EQ(window.statusText.mid(20), QStringLiteral("Successfully determined database version as 1.1"));
}

// A file put in the database's place between two checks is checked as it is.
TEST_F(DatabaseVersionTest, EachCheckLooksAtTheFileTheNameHoldsNow)
{
    const QString file = database("current.db");
    const QString other = bareDatabase("other.db", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
    EXPECT_EQ(GetDatabaseVersion(file), 1.1);
    EXPECT_TRUE(IsQuillfernDatabase(file));
    // The current database is deleted and a file holding only a notes table takes its name.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(other, file));
    EXPECT_FALSE(TableExists(file, QStringLiteral("Database Info")));
    EXPECT_FALSE(IsQuillfernDatabase(file));
    // With no "Database Info" table, the same name now counts as version 1, the same rule as the
    // old.db case above.
    EXPECT_EQ(GetDatabaseVersion(file), 1.0);
}
