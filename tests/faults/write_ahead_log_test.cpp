// A database another program switched to WAL mode: while that program holds
// it open the file is used as it is (a connection, a creation and a save
// all work), and once it lets go every workstation writes and the file is
// back in DELETE mode, the mode a shared folder needs. A file that cannot be
// written in WAL mode here is refused at connection, saying why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "connection_fixture.h"
#include "core/database/connection.h"
#include "core/database/problem_detail.h"
#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "faults/fault_save.h"
#include "lock_wait_clock.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/text_rules.h"

using namespace qf;
using namespace qf::test;

namespace {

// Another program's connection, through the engine alone, as the sqlite3
// tool with the program's extension loaded keeps it: open and idle between
// its statements.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(db::registerTextRules(m_db), SQLITE_OK);
    }
    ~OtherProgram() { close(); }
    void exec(const char* sql)
    {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &message), SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    void close()
    {
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// Bytes 18 and 19 of the header: 2 in WAL mode, 1 with a journal beside the file.
bool inWalMode(const QString& path)
{
    const QByteArray header = db::readFileHeader(path);
    return header.size() >= 20 && header.at(18) == 2 && header.at(19) == 2;
}

class WriteAheadLogTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
        addEngineer(QStringLiteral("AB"));
        exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES (1, 'QF10000'))"));
    }
    int faultCount() { return rows(QStringLiteral(R"(SELECT count(*) FROM "Faults")"))[0][0].toInt(); }

    // Creates a log, then saves a brief to it as its New window would.
    void createAndSave(const QString& brief)
    {
        db::DataSource data1;
        const std::optional<FaultNumber> created = createFaultLog(data1);
        ASSERT_TRUE(created);
        FaultSaveState state;
        state.logNumber = created->number;
        state.logRowKey = data1.recordset().bookmark();
        state.loadedHistory = data1.recordset().text("FAULT DESCRIPTION");
        data1.close();
        FaultFormValues values;
        values.log.status = QStringLiteral("O");
        const std::vector<ProblemDetailEntry> history = parseProblemDetailText(state.loadedHistory);
        for (size_t i = 0; i < history.size(); ++i) values.historyRows.push_back({history[i], int(i)});
        state.loadedValues = values;
        values.log.faultProblem = brief;
        ASSERT_TRUE(SaveFaultRecords(FaultWindowKind::New, values, state));
        EXPECT_EQ(rows(QStringLiteral(R"(SELECT "FAULT PROBLEM" FROM "Faults" WHERE "FAULT REFERENCE NO" = '%1')")
                           .arg(created->number))[0][0]
                      .toString(),
                  brief.toUpper());
    }
};

TEST_F(WriteAheadLogTest, AFileHeldOpenInWalModeIsUsedAsItIsAndPutBackOnceLetGo)
{
    // The other program holds no lock between its statements: nothing waits.
    const LockWaitClock clock;
    OtherProgram other(m_database);
    other.exec("PRAGMA journal_mode=WAL");
    other.exec(R"(SELECT count(*) FROM "Faults")");
    ASSERT_TRUE(inWalMode(m_database));

    ConnectDatabase();
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    createAndSave(QStringLiteral("while held"));
    // The other program writes meanwhile, and reads what this one wrote.
    other.exec(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES ('A9999', 'CD'))");
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_TRUE(inWalMode(m_database)) << "never changed under the program holding it";
    EXPECT_EQ(faultCount(), 2);

    other.close();
    // Two workstations each write, the first keeping its connection while
    // the second writes; the first write puts the file back to its journal.
    db::DataSource first, second;
    for (db::DataSource* source : {&first, &second}) {
        source->setDatabaseName(m_database);
        source->setRecordSource(QStringLiteral("Transfers"));
        source->beginTransaction();
        db::Recordset& transfers = source->Refresh();
        transfers.AddNew();
        transfers.setField("FAULT REFERENCE NO", source == &first ? QStringLiteral("QF10001") : QStringLiteral("QF10000"));
        transfers.Update();
        source->commit();
    }
    first.close();
    second.close();
    createAndSave(QStringLiteral("after"));
    EXPECT_FALSE(inWalMode(m_database));
    EXPECT_FALSE(QFile::exists(m_database + QStringLiteral("-wal")));
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT count(*) FROM "Transfers")"))[0][0].toInt(), 2);
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT count(*) FROM "Engineers")"))[0][0].toInt(), 2);
    EXPECT_EQ(faultCount(), 3);
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(clock.pauses(), 0);
}

// A file in WAL mode whose shared index beside it cannot be made (here a
// folder stands in its place, as an unwritable folder would leave it) can
// be read but not written: the connection refuses it and says why.
TEST_F(WriteAheadLogTest, AFileThatCannotBeWrittenInWalModeIsRefusedSayingWhy)
{
    {
        OtherProgram other(m_database);
        other.exec("PRAGMA journal_mode=WAL");
    }
    ASSERT_TRUE(inWalMode(m_database));
    ASSERT_TRUE(QDir().mkdir(m_database + QStringLiteral("-shm")));
    m_prompts->answerBox(BoxAnswer::Ok);

    ConnectDatabase();

    EXPECT_EQ(appState().DatabaseConnected, kFalse);
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Database Connection Failure"));
    EXPECT_EQ(m_prompts->boxes()[0].text,
              QStringLiteral("There was an error connecting to the database\r\rAnother program has put the database in "
                             "WAL mode, and it cannot be written in that mode from here: the files the mode needs "
                             "beside the database (ending -wal and -shm) cannot be made or written. Put the database "
                             "back in DELETE mode from the program that changed it, then connect again."));
    EXPECT_EQ(statusLines().back(), QStringLiteral("Database not connected"));
    EXPECT_TRUE(statusLines().contains(QStringLiteral(
        "Failed to connect to the database - the database is in WAL mode and cannot be written in that mode here")));
}

} // namespace
