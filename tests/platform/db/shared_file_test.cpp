// What other connections to the file do to this program's writes: a file
// another program switched to WAL mode and put back meanwhile, and the one
// wait a write has for other workstations' locks.

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "lock_wait_clock.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "statement_watch.h"
#include "test_environment.h"

using namespace qf::db;
using namespace qf::test;

namespace {

const char* const kFixture = R"(
CREATE TABLE Customer (qf_row INTEGER PRIMARY KEY, "Customer id" TEXT COLLATE QF_NOCASE, "Notes" TEXT);
INSERT INTO Customer ("Customer id") VALUES ('CU0001'), ('CU0002');
CREATE TABLE Contact (qf_row INTEGER PRIMARY KEY, "Contact Name" TEXT COLLATE QF_NOCASE);
INSERT INTO Contact ("Contact Name") VALUES ('ANNE'), ('BOB');
CREATE TABLE Transfers (qf_row INTEGER PRIMARY KEY, "FAULT REFERENCE NO" TEXT COLLATE QF_NOCASE);
INSERT INTO Transfers ("FAULT REFERENCE NO") VALUES ('QF10001');
)";

class SharedFileTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        m_path = path(QStringLiteral("faults.db"));
        createDatabase(m_path)->exec(kFixture);
    }
    int count(const char* sql) { return openDatabase(m_path, OpenMode::ReadOnly)->execAndGet(sql).getInt(); }

    QString m_path;
};

// Another program that switched the file to WAL mode writes, then lets go,
// between a read-write open's first read and its putting the file back to
// DELETE mode: the connection the open gives reads the file as it is now,
// the design and the rows that program wrote included, and writes to it
// without harm.
TEST_F(SharedFileTest, AFilePutBackFromWalModeIsUsedAsItIsNow)
{
    std::unique_ptr<SQLite::Database> other = openDatabase(m_path, OpenMode::ReadWrite);
    other->exec("PRAGMA journal_mode=WAL");
    other->exec("SELECT count(*) FROM Transfers");
    bool wrote = false;
    std::unique_ptr<SQLite::Database> db;
    {
        const StatementWatch watch([&](StatementWatch::Event event, const char* sql) {
            if (wrote || event != StatementWatch::Event::Ends || std::string_view(sql) != "SELECT count(*) FROM sqlite_schema")
                return;
            wrote = true;
            other->exec("ALTER TABLE Contact RENAME COLUMN \"Contact Name\" TO \"Name\"; "
                        "UPDATE Customer SET \"Notes\" = 'changed'");
            other.reset();
        });
        db = openDatabase(m_path, OpenMode::ReadWrite);
    }
    ASSERT_TRUE(wrote);
    EXPECT_EQ(db->execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_EQ(db->execAndGet("SELECT count(\"Name\") FROM Contact").getInt(), 2);
    EXPECT_EQ(db->execAndGet("SELECT count(*) FROM Customer WHERE \"Notes\" = 'changed'").getInt(), 2);
    db->exec("CREATE TABLE Later (b); INSERT INTO Later VALUES (1)");
    EXPECT_EQ(db->execAndGet("PRAGMA integrity_check").getString(), "ok");
}

// A transaction, from BEGIN to its commit, and a single write (one
// statement, to the engine one wait however many locks it waits for) are
// each one wait of the limit: another's write lock, then another's read
// lock that keeps the commit waiting, together past the limit fail the
// write at the limit with nothing written.
TEST_F(SharedFileTest, AWritesWaitForTheWriteLockAndForTheReadersAtItsCommitAreOneWait)
{
    using std::chrono::milliseconds;
    const milliseconds limit(kBusyTimeoutMs);
    struct Case {
        const char* name;
        std::function<void(DataSource&)> write;
    };
    const auto addTransfer = [](DataSource& source) {
        source.setRecordSource(QStringLiteral("Transfers"));
        Recordset& transfers = source.Refresh();
        transfers.AddNew();
        transfers.setField("FAULT REFERENCE NO", "QF10002");
        transfers.Update();
    };
    const Case cases[] = {
        {"a transaction",
         [&](DataSource& source) {
             source.beginTransaction();
             addTransfer(source);
             source.commit();
         }},
        {"a single write", addTransfer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = openDatabase(m_path, OpenMode::ReadWrite);
        other->exec("DELETE FROM Transfers WHERE \"FAULT REFERENCE NO\" <> 'QF10001'; BEGIN IMMEDIATE");
        enum class Holds { Write, Read, Nothing } holds = Holds::Write;
        std::optional<ErrorCode> failure;
        LockWaitClock::Duration waited{};
        {
            const LockWaitClock clock([&](LockWaitClock::Duration soFar) {
                if (holds == Holds::Write && soFar >= limit * 2 / 3) {
                    other->exec("COMMIT; BEGIN; SELECT count(*) FROM Transfers");
                    holds = Holds::Read;
                } else if (holds == Holds::Read && soFar >= limit * 4 / 3) {
                    other->exec("COMMIT");
                    holds = Holds::Nothing;
                }
            });
            DataSource source;
            source.setDatabaseName(m_path);
            try {
                c.write(source);
            } catch (const DbError& e) {
                failure = e.code();
            }
            source.close();
            waited = clock.waited();
        }
        EXPECT_EQ(holds, Holds::Read) << "the write lock was waited for, the read lock not past the limit";
        if (holds != Holds::Nothing) other->exec("COMMIT");
        EXPECT_EQ(failure, ErrorCode::Busy);
        EXPECT_EQ(waited, limit);
        EXPECT_EQ(count("SELECT count(*) FROM Transfers"), 1);
    }
}

} // namespace
