/*
 * Drives ConnectDatabase, DisconnectDatabase and SynchronizeDatabase against real database files.
 * It checks which menus, buttons and panels each state enables, which boxes come up, which status
 * lines are logged and what the file holds afterwards. The cases cover the version gate, files
 * that are not a database of this design, an interrupted write, files locked or unreadable, the
 * record of numbers given and how it is rebuilt, tables whose keys the engine could give again,
 * missing files, open child windows, the log prefix, the engineer list and the checks run at the
 * first connection. Each case queues one answer per box it expects and then compares the boxes
 * that were recorded.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <chrono>
#include <map>
#include <string_view>

#include "connection_fixture.h"
#include "database_rows.h"
#include "faulty_disk.h"
#include "lock_wait_clock.h"
#include "statement_watch.h"
#include "core/database/connection.h"
#include "core/database/database_template.h"
#include "core/database/maintenance.h"
#include "core/database/numbers_given.h"
#include "core/database/support_team.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

using namespace qf;
using namespace qf::test;

namespace {

const QString kFailureTitle = QStringLiteral("Database Connection Failure");
const QString kErrorConnecting = QStringLiteral("There was an error connecting to the database");

// The elements the two states switch, with their state when connected
// (AdminUser and ResponderEnabled on) and when offline.
struct Element {
    // Menu items and toolbar buttons are read through different calls of the fake window, so each
    // entry says which kind it is.
    enum Kind { Menu, Button } kind;
    const char* name;
    bool connected;
    bool offline;
};
// The connected column holds only with AdminUser and ResponderEnabled on, since those two settings
// also decide mnuDatabaseAdmin, mnuResponder and the Responder button.
const Element kStateTable[] = {
    {Element::Menu, "mnuDatabaseConnect", false, true},
    {Element::Menu, "mnuDatabaseDisconnect", true, false},
    {Element::Menu, "mnuDatabaseCheckfor", true, false},
    {Element::Menu, "mnuDatabaseData", true, false},
    {Element::Menu, "mnuDatabaseAdmin", true, false},
    {Element::Menu, "mnuDatabaseView", true, false},
    {Element::Menu, "mnuDatabaseToolsCompact", false, true},
    {Element::Menu, "mnuDatabaseToolsRepair", false, true},
    {Element::Menu, "mnuDatabaseToolsSync", false, true},
    {Element::Menu, "mnuFaults", true, false},
    {Element::Menu, "mnuFaultsView", true, false},
    {Element::Menu, "mnuResponder", true, false},
    {Element::Button, "New", true, false},
    {Element::Button, "Open", true, false},
    {Element::Button, "Disconnect", true, false},
    {Element::Button, "Messages", true, false},
    {Element::Button, "Transfers", true, false},
    {Element::Button, "Connect", false, true},
    {Element::Button, "Responder", true, false},
};

class ConnectDatabaseTest : public ConnectionTest {
protected:
    void expectState(bool connected)
    {
        for (const Element& e : kStateTable) {
            const QString name = QString::fromLatin1(e.name);
            // Every element of the table is checked against the column for the expected state, and
            // a mismatch names the element and the state.
            const bool enabled = e.kind == Element::Menu ? m_window->isMenuEnabled(name) : m_window->isButtonEnabled(name);
            EXPECT_EQ(enabled, connected ? e.connected : e.offline) << e.name << (connected ? " connected" : " offline");
        }
        // The Online and Offline panels always show the opposite of each other.
        EXPECT_EQ(m_window->isPanelVisible(QStringLiteral("Online")), connected);
        EXPECT_EQ(m_window->isPanelVisible(QStringLiteral("Offline")), !connected);
        EXPECT_EQ(appState().DatabaseConnected, connected ? kTrue : kFalse);
    }
};

TEST_F(ConnectDatabaseTest, BothStatesSetEveryElementOfTheTable)
{
    // Both settings are on, so the connected column of the state table applies as it stands.
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    settings().CurrentUserInitial = QStringLiteral("AB");
    addEngineer(QStringLiteral("AB"));
    // A stored fault number gives the connection a log prefix to read, here "QF".
    addFault(QStringLiteral("QF10000"));

    ConnectDatabase();
    expectState(true);
    EXPECT_EQ(m_window->panelText(QStringLiteral("User")), QStringLiteral("AB"));
    EXPECT_EQ(appState().LogPrefix, QStringLiteral("QF"));
    EXPECT_EQ(appState().DatabaseVersion, 1.1);
    // Nothing stays open, and Data1 keeps the binding as an updatable dynaset.
    db::DataSource& data1 = m_window->Data1();
    EXPECT_FALSE(data1.isOpen());
    // Data1 stays bound as an updatable dynaset even though it is closed between uses.
    EXPECT_FALSE(data1.readOnly());
    EXPECT_EQ(data1.recordsetType(), db::RecordsetType::Dynaset);
    EXPECT_EQ(data1.databaseName(), m_database);
    EXPECT_FALSE(m_window->busy);
    EXPECT_TRUE(m_prompts->boxes().empty());
    // The lines may have others between them, but the prefix must be logged after the attempt
    // starts and before "Database connected".
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to connect to the database",
                                        "Log prefix retrieved from database as - QF", "Database connected"}));

    DisconnectDatabase();
    expectState(false);
    // Disconnecting clears the user panel and the log prefix, and leaves the contract panel
    // disabled with its not-working tip.
    EXPECT_EQ(m_window->panelText(QStringLiteral("User")), QString());
    EXPECT_FALSE(m_window->isPanelEnabled(QStringLiteral("Contract")));
    EXPECT_EQ(m_window->panelToolTip(QStringLiteral("Contract")), QStringLiteral("Not working on a contract customer"));
    EXPECT_EQ(appState().LogPrefix, QString());
    EXPECT_TRUE(inOrder(statusLines(), {"Database connected", "Attempting to disconnect from the database",
                                        "Database disconnected"}));
}

TEST_F(ConnectDatabaseTest, AdministrateAndResponderFollowTheirSettings)
{
    // With both settings off, the elements they gate stay disabled even though the connection
    // succeeds.
    settings().AdminUser = kFalse;
    settings().ResponderEnabled = kFalse;
    ConnectDatabase();
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_FALSE(m_window->isMenuEnabled(QStringLiteral("mnuDatabaseAdmin")));
    EXPECT_FALSE(m_window->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_FALSE(m_window->isButtonEnabled(QStringLiteral("Responder")));
}

TEST_F(ConnectDatabaseTest, ConnectionPanelsAreLeftAloneWhenNotShown)
{
    // With connection status turned off, neither connecting nor disconnecting touches the two
    // panels, so both stay hidden.
    settings().StatusbarConnectionStatus = kFalse;
    m_window->setPanelVisible(QStringLiteral("Online"), false);
    m_window->setPanelVisible(QStringLiteral("Offline"), false);
    ConnectDatabase();
    DisconnectDatabase();
    EXPECT_FALSE(m_window->isPanelVisible(QStringLiteral("Online")));
    EXPECT_FALSE(m_window->isPanelVisible(QStringLiteral("Offline")));
}

// A file in the database's place that is no Quillfern database at all.
enum class Foreign { None, TextFile, EmptyFile, OtherProgram };

struct VersionCase {
    const char* name;
    // nullopt drops the "Database Info" table instead of writing a version.
    std::optional<double> version;  // nullopt: no "Database Info" table
    Foreign foreign;
    // The boxes expected, in the order they should appear.
    std::vector<RecordedBox> boxes;
    bool connected;
};

class VersionGateTest : public ConnectDatabaseTest, public ::testing::WithParamInterface<VersionCase> {};

const RecordedBox kConversionBox{
    QStringLiteral("The database version is at a level where it requires maintenance\r\r"
                   "Please contact the Quillfern Support Team (")
        + QString::fromUtf8(kSupportEmail) + QStringLiteral(") for assistance"),
    kFailureTitle, BoxIcon::Exclamation, BoxButtons::Ok};
const RecordedBox kSynchroniseBox{
    QStringLiteral("The database version is at a lower level than the latest available (1.1)\r\r"
                   "You need to synchronize your database before you can connect"),
    kFailureTitle, BoxIcon::Information, BoxButtons::Ok};
const RecordedBox kErrorBox{kErrorConnecting, kFailureTitle, BoxIcon::Exclamation, BoxButtons::Ok};

// Each case sets up the file, queues one Ok per expected box, connects, and compares boxes,
// element states and status lines.
TEST_P(VersionGateTest, BoxesAndResultingState)
{
    const VersionCase& c = GetParam();
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    // The three foreign kinds replace the file with text, with zero bytes, or with a valid
    // database that holds only an unrelated table.
    if (c.foreign == Foreign::TextFile) {
        writeFileBytes(m_database, QByteArray("this is no database, only a text file\r\n").repeated(200));
    } else if (c.foreign == Foreign::EmptyFile) {
        writeFileBytes(m_database, QByteArray());
    } else if (c.foreign == Foreign::OtherProgram) {
        QFile::remove(m_database);
        // Created after the fixture file is removed, so the new file holds nothing but the notes
        // table.
        SQLite::Database other(m_database.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
    } else if (!c.version)
        exec(QStringLiteral(R"(DROP TABLE "Database Info")"));
    else
        exec(QStringLiteral(R"(UPDATE "Database Info" SET "Version" = ?)"), {*c.version});
    // A box too many or too few then shows as a size mismatch, not as a wait for an answer.
    for (size_t i = 0; i < c.boxes.size(); ++i) m_prompts->answerBox(BoxAnswer::Ok);

    ConnectDatabase();

    ASSERT_EQ(m_prompts->boxes().size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        EXPECT_EQ(m_prompts->boxes()[i].text, c.boxes[i].text) << i;
        EXPECT_EQ(m_prompts->boxes()[i].title, c.boxes[i].title) << i;
        EXPECT_EQ(m_prompts->boxes()[i].icon, c.boxes[i].icon) << i;
    }
    expectState(c.connected);
    EXPECT_FALSE(m_window->busy);
    EXPECT_FALSE(m_window->Data1().isOpen());
    if (!c.connected) {
        const QStringList lines = statusLines();
        EXPECT_TRUE(inOrder(lines, {"Failed to connect to the database", "Database not connected"}));
        // Which explanation is logged depends on the cause: a foreign file, a version needing
        // conversion, or a version below the latest.
        if (c.foreign != Foreign::None)
            EXPECT_TRUE(lines.contains("Database connection failure - " + m_database + " is not a Quillfern database"));
        else if (c.boxes.front().text == kConversionBox.text)
            EXPECT_TRUE(lines.contains("Database needs to be sent to support for conversion"));
        else
            EXPECT_TRUE(lines.contains("Database version is lower than the latest available (1.1)"));
    }
}

// A missing table or version 1.0 needs conversion (two boxes); 1.05 needs synchronising (two
// boxes); 1.1 and 2.0 connect with no box. Every foreign file gets only the general error box.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionGateTest,
    ::testing::Values(
        VersionCase{"NoDatabaseInfo", std::nullopt, Foreign::None, {kConversionBox, kErrorBox}, false},
        VersionCase{"Exactly1_0", 1.0, Foreign::None, {kConversionBox, kErrorBox}, false},
        VersionCase{"Below1_1", 1.05, Foreign::None, {kSynchroniseBox, kErrorBox}, false},
        VersionCase{"Current", 1.1, Foreign::None, {}, true},
        VersionCase{"Newer", 2.0, Foreign::None, {}, true},
        // Files that are no Quillfern database get no version advice.
        VersionCase{"TextFile", 1.1, Foreign::TextFile, {kErrorBox}, false},
        VersionCase{"EmptyFile", 1.1, Foreign::EmptyFile, {kErrorBox}, false},
        VersionCase{"OtherProgramsDatabase", 1.1, Foreign::OtherProgram, {kErrorBox}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDatabaseTest, AFailedConnectionWhileConnectedGoesOffline)
{
    ConnectDatabase();
    ASSERT_EQ(appState().DatabaseConnected, kTrue);
    // Dropping a table the connection reads makes the second attempt fail while the first
    // connection is still up.
    exec(QStringLiteral(R"(DROP TABLE "Engineers")"));
    m_prompts->answerBox(BoxAnswer::Ok);
    ConnectDatabase();
    ASSERT_EQ(m_prompts->boxTexts(), std::vector<QString>{kErrorConnecting});
    // The failed attempt takes the program offline instead of leaving the earlier connected state.
    expectState(false);
}

// The program or the machine stopped in the middle of a write: the file holds
// pages of the unfinished transaction and a hot journal lies beside it.
TEST_F(ConnectDatabaseTest, HotJournalOfAnInterruptedWriteIsRolledBackAndTheCommittedRowsConnect)
{
    settings().CurrentUserInitial = QStringLiteral("AB");
    addEngineer(QStringLiteral("AB"));
    addFault(QStringLiteral("QF10000"), QStringLiteral("AB"));
    const QString crashed = path(QStringLiteral("crashed.mdb"));
    // Needed for the byte comparison at the end: the recovered copy must differ from the original
    // only by what the rollback restores.
    KeepNumbersGiven(m_database); // a record whole, so the connection writes nothing of its own
    {
        auto writer = db::openDatabase(m_database, db::OpenMode::ReadWrite);
        // A cache this small writes changes into the file before the commit.
        writer->exec("PRAGMA cache_size = 2");
        writer->exec("BEGIN");
        writer->exec(R"(DELETE FROM "Faults"; DELETE FROM "Engineers")");
        // 500 rows, each with 600 hex characters of notes, overflow a two-page cache many times
        // over, so uncommitted pages reach the file and the journal becomes hot.
        writer->exec(R"(INSERT INTO "Customer" ("Customer id", "Customer Name", "Notes")
                        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
                        SELECT printf('CU%04d', i), printf('Customer %d', i), hex(zeroblob(300)) FROM n)");
        // What a crash at this moment leaves: the file and its journal as they are.
        ASSERT_TRUE(QFile::copy(m_database, crashed));
        ASSERT_TRUE(QFile::copy(m_database + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        // The live file rolls back and ends as it was before BEGIN, which is the state the crashed
        // copy should come back to.
        writer->exec("ROLLBACK");
    }
    // The crashed copy still holds pages of the unfinished transaction, so its bytes differ from
    // the rolled-back file.
    ASSERT_NE(readFileBytes(crashed), readFileBytes(m_database));
    // The engine cannot roll back a hot journal on a read-only open, so opening the copy read-only
    // throws; connecting must still succeed below.
    ASSERT_THROW(db::openDatabase(crashed, db::OpenMode::ReadOnly), db::DbError);

    settings().DatabaseLocation = crashed;
    ConnectDatabase();

    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(appState().DatabaseVersion, 1.1);
    EXPECT_EQ(appState().LogPrefix, QStringLiteral("QF"));
    // The engineer row deleted in the unfinished transaction is back, followed by the list's empty
    // entry.
    EXPECT_EQ(appState().EngineerList, (QStringList{QStringLiteral("AB"), QString()}));
    // The journal is gone and the copy matches the rolled-back file byte for byte, so the
    // interrupted transaction was undone.
    EXPECT_FALSE(QFile::exists(crashed + QStringLiteral("-journal")));
    EXPECT_EQ(readFileBytes(crashed), readFileBytes(m_database));
}

// The file's record of the highest counter given, by generated field.
std::map<QString, int> numbersGiven(const QString& database)
{
    // One entry per row, keyed by the generated field's name, with HIGHEST GIVEN read as an int.
    std::map<QString, int> given;
    for (const auto& row : rowsOf(database, QStringLiteral(R"(SELECT "NUMBERED FIELD", "HIGHEST GIVEN" FROM "Numbers Given")")))
        given[row[0].toString()] = row[1].toInt();
    return given;
}

// The expected record for all eight generated fields, in the order of the arguments.
std::map<QString, int> givenRecord(int logCounter, int faultId, int customer, int contact, int hardware, int os,
                                   int software, int engineer)
{
    return {{QStringLiteral("FAULT REFERENCE NO"), logCounter}, {QStringLiteral("FAULT ID"), faultId},
            {QStringLiteral("Customer id"), customer},         {QStringLiteral("Contact id"), contact},
            {QStringLiteral("HW Id"), hardware},                {QStringLiteral("OS Id"), os},
            {QStringLiteral("SW Id"), software},                {QStringLiteral("ENGINEERS REFERENCE NO"), engineer}};
}

// A file made before the program kept the numbers it gave takes the record
// at its first connection: each counter the highest among the stored
// numbers of its generator's form. Later connections write nothing.
TEST_F(ConnectDatabaseTest, AFileWithoutTheRecordOfNumbersGivenTakesItFromTheStoredRows)
{
    // The table of numbers given is dropped, so the first connection has to rebuild the record
    // from these rows.
    exec(QStringLiteral(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES ('A0001', 'AB'))"));
    exec(QStringLiteral(R"(DROP TABLE "Numbers Given")"));
    exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES
                           (7, 'QF10000'), (3, 'QF10012'), (9, 'QF10004'), (NULL, 'QF99999'), (4, 'QF'))"));
    const char* customers[] = {"CU0003", "cu0011", "CU0007", "CUABCD", "CU 1 2", "CU99999", "C"};
    for (const char* id : customers)
        exec(QStringLiteral(R"(INSERT INTO "Customer"("Customer id", "Customer Name") VALUES (?, ?))"),
             {QString::fromLatin1(id), QStringLiteral("NAME ") + QString::fromLatin1(id)});
    exec(QStringLiteral(R"(INSERT INTO "Software"("SW Id", "Product Description") VALUES ('SW32767', 'LAST'))"));

    ConnectDatabase();
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    // Faults give 10012 and 9, with QF99999 on the row without a FAULT ID and the bare "QF" adding
    // nothing. Customers give 11 from cu0011, so case is ignored, while CUABCD, "CU 1 2", CU99999
    // and C do not count. SW32767 gives 32767, A0001 gives 1, and tables with no rows give 0.
    EXPECT_EQ(numbersGiven(m_database), givenRecord(10012, 9, 11, 0, 0, 0, 32767, 1));

    // Connecting again leaves the file byte-identical, because the record now exists and nothing
    // is written.
    const QByteArray kept = readFileBytes(m_database);
    ConnectDatabase();
    EXPECT_EQ(readFileBytes(m_database), kept);
}

// A workstation that may not write the file still connects; the record waits
// for one that may.
TEST_F(ConnectDatabaseTest, AFileThatMayNotBeWrittenConnectsWithoutTheRecord)
{
    exec(QStringLiteral(R"(DROP TABLE "Numbers Given")"));
    const QByteArray before = readFileBytes(m_database);
    // While readOnly lives, the write-access check answers false for every path, so the connection
    // meets a file it may not write.
    const Seam<db::WriteAccessCheck>::Override readOnly(db::writeAccessSeam(), [](const QString&) { return false; });
    ConnectDatabase();
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    // Unchanged bytes show that the connection skipped the record instead of failing to write it.
    EXPECT_EQ(readFileBytes(m_database), before);
}

// A record that lacks a generator's row, as a new file's empty table does
// or a hand-made one may, takes the missing rows at the first connection,
// each from the stored rows whatever their order; so does a row whose
// counter tells nothing (Null, which the table lets in, negative, or not a
// whole number, which another tool may write). The rows it holds stay.
TEST_F(ConnectDatabaseTest, ARecordLackingAGeneratorsRowIsFilledFromTheStoredRows)
{
    struct Case {
        const char* name;
        const char* damage; // run as another tool would, the table's own checks off
        int logCounter; // FAULT REFERENCE NO afterwards; recorded as 10020 before
    };
    // The placeholder takes each bad counter in turn: NULL, -4, 2.5 and the text 'many'.
    const char* customers = R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = %1 WHERE "NUMBERED FIELD" = 'Customer id')";
    const QByteArray nullCounter = QString::fromLatin1(customers).arg(QStringLiteral("NULL")).toUtf8();
    const QByteArray negative = QString::fromLatin1(customers).arg(-4).toUtf8();
    const QByteArray fraction = QString::fromLatin1(customers).arg(QStringLiteral("2.5")).toUtf8();
    const QByteArray text = QString::fromLatin1(customers).arg(QStringLiteral("'many'")).toUtf8();
    // With no table or an empty one, every row is rebuilt, and the log counter becomes 0 because
    // no faults are stored. In the other cases only the customer row is rebuilt, and the log
    // counter keeps its recorded 10020.
    const Case cases[] = {
        {"no table", R"(DROP TABLE "Numbers Given")", 0},
        {"an empty table", R"(DELETE FROM "Numbers Given")", 0},
        {"no row for the customers", R"(DELETE FROM "Numbers Given" WHERE "NUMBERED FIELD" = 'Customer id')", 10020},
        {"a Null counter for the customers", nullCounter.constData(), 10020},
        {"a negative counter for the customers", negative.constData(), 10020},
        {"a fraction for the customers", fraction.constData(), 10020},
        {"a text for the customers", text.constData(), 10020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, so damage from one case cannot carry into the next.
        settings().DatabaseLocation = path(QString::fromLatin1(c.name) + QStringLiteral(".mdb"));
        createSchemaDatabase(settings().DatabaseLocation);
        const auto run = [&](const QString& sql) { execOn(settings().DatabaseLocation, sql); };
        // The customers are stored out of order, so the rebuilt counter must come from the highest
        // id and not from the last row.
        for (const char* id : {"CU0001", "CU0005", "CU0003"})
            run(QStringLiteral(R"(INSERT INTO "Customer"("Customer id", "Customer Name") VALUES ('%1', 'NAME %1'))")
                    .arg(QString::fromLatin1(id)));
        // The record starts at 10020 for the log number and 0 for every other field.
        for (const auto& [field, counter] : givenRecord(10020, 0, 0, 0, 0, 0, 0, 0))
            run(QStringLiteral(R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES ('%1', %2))")
                    .arg(field)
                    .arg(counter));
        {
            auto tool = db::openDatabase(settings().DatabaseLocation, db::OpenMode::ReadWrite);
            // Turning check constraints off lets the damaging statement store values that the
            // table's CHECK clauses would refuse.
            tool->exec("PRAGMA ignore_check_constraints = ON");
            tool->exec(c.damage);
        }

        ConnectDatabase();
        EXPECT_TRUE(m_prompts->boxes().empty());
        EXPECT_EQ(appState().DatabaseConnected, kTrue);
        // Customer 5 is the highest of CU0001, CU0005 and CU0003; every other counter is exactly
        // what the case started with.
        EXPECT_EQ(numbersGiven(settings().DatabaseLocation), givenRecord(c.logCounter, 0, 5, 0, 0, 0, 0, 0));
        // Disconnected before the next case switches DatabaseLocation.
        DisconnectDatabase();
    }
}

// A file's first use waits for another workstation's write before it adds
// the record, up to the connection's one wait. Still locked past it, or on
// a disk that refuses it, the connection fails: going on without the
// record could give a deleted log's number again.
TEST_F(ConnectDatabaseTest, TheFirstUseWaitsForTheFileAndFailsWhenTheRecordCannotBeAdded)
{
    const std::chrono::milliseconds limit(db::kBusyTimeoutMs);
    enum class Other { WritesThenLetsGo, KeepsWriting, DiskFull };
    const std::pair<Other, const char*> cases[] = {
        {Other::WritesThenLetsGo, "another workstation writes, then lets go at nine tenths of the wait"},
        {Other::KeepsWriting, "another workstation keeps writing"},
        {Other::DiskFull, "the disk is full"},
    };
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    for (const auto& [other, name] : cases) {
        SCOPED_TRACE(name);
        m_prompts->clear();
        // Every round starts without the record, so each connection has to create the table.
        exec(QStringLiteral(R"(DROP TABLE IF EXISTS "Numbers Given")"));
        exec(QStringLiteral("VACUUM")); // no free page for the table: it must grow the file
        auto writer = db::openDatabase(m_database, db::OpenMode::ReadWrite);
        std::optional<FileSizeLimit> full;
        bool held = false;
        if (other == Other::DiskFull) {
            // A file-size limit at the current size makes any write that grows the file fail, as a
            // full disk would.
            full.emplace(rlim_t(QFileInfo(m_database).size()));
        } else {
            // BEGIN IMMEDIATE takes the write lock, so the connection's attempt to add the record
            // waits on it.
            writer->exec("BEGIN IMMEDIATE");
            held = true;
        }
        const bool fails = other != Other::WritesThenLetsGo;
        if (fails) m_prompts->answerBox(BoxAnswer::Ok);
        LockWaitClock::Duration waited{};
        {
            // The clock calls this with the time waited so far. In the WritesThenLetsGo case it
            // commits at nine tenths of the busy timeout, freeing the lock while the connection is
            // still waiting.
            const LockWaitClock clock([&, other = other](LockWaitClock::Duration soFar) {
                if (held && other == Other::WritesThenLetsGo && soFar >= limit * 9 / 10) {
                    writer->exec("COMMIT");
                    held = false;
                }
            });
            ConnectDatabase();
            waited = clock.waited();
        }
        // The size limit and any held lock are released before the checks, so the checks and
        // SwitchDatabaseOffline are not held up.
        full.reset();
        if (held) writer->exec("COMMIT");
        writer.reset();
        // Held throughout, the wait lasts exactly the busy timeout; released at nine tenths, it
        // lasts at least that long.
        if (other == Other::KeepsWriting) EXPECT_EQ(waited, limit);
        if (other == Other::WritesThenLetsGo) EXPECT_GE(waited, limit * 9 / 10);
        expectState(!fails);
        if (fails) {
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text, kErrorBox.text);
            EXPECT_EQ(m_prompts->boxes()[0].title, kErrorBox.title);
            EXPECT_EQ(m_prompts->boxes()[0].icon, kErrorBox.icon);
            EXPECT_TRUE(statusLines().contains("Failed to connect to the database"));
            // After a failure the record's table does not exist, so nothing half-made is left in
            // the file.
            EXPECT_TRUE(rowsOf(m_database, QStringLiteral(R"(SELECT 1 FROM sqlite_schema WHERE name = 'Numbers Given')")).empty());
        } else {
            EXPECT_TRUE(m_prompts->boxes().empty());
            // Success leaves one row for each of the eight generated fields.
            EXPECT_EQ(numbersGiven(m_database).size(), 8u);
        }
        SwitchDatabaseOffline();
    }
}

// Another workstation holding the file while the record of numbers given is
// read, and only then: the record is locked, not missing nor unreadable,
// and the connection fails rather than go on without it.
TEST_F(ConnectDatabaseTest, ARecordOfNumbersGivenLockedAtTheFirstUseFailsTheConnection)
{
    // A file of its own, so that every connection to it is opened, and
    // watched, from here on.
    settings().DatabaseLocation = path(QStringLiteral("watched.mdb"));
    // Only the customer row is deleted, so the connection must read the record to find the gap.
    createSchemaDatabase(settings().DatabaseLocation);
    execOn(settings().DatabaseLocation,
           QStringLiteral(R"(DELETE FROM "Numbers Given" WHERE "NUMBERED FIELD" = 'Customer id')"));
    const QByteArray before = readFileBytes(settings().DatabaseLocation);
    auto other = db::openDatabase(settings().DatabaseLocation, db::OpenMode::ReadWrite);
    bool taken = false, held = false;
    m_prompts->answerBox(BoxAnswer::Ok);
    {
        const LockWaitClock clock;
        // The watch sees every statement the process runs; only those naming "Numbers Given"
        // matter here.
        const StatementWatch watch([&](StatementWatch::Event event, const char* sql) {
            const bool numbersGiven = std::string_view(sql).find("\"Numbers Given\"") != std::string_view::npos;
            if (!numbersGiven) return;
            // The first read of the record takes an exclusive lock on another connection, so that
            // read meets a locked file.
            if (!taken && event == StatementWatch::Event::Begins) {
                taken = held = true;
                other->exec("BEGIN EXCLUSIVE");
            } else if (held && event == StatementWatch::Event::Ends) {
                // The read of the record is over: the file is free again
                // for whatever the connection would read next.
                other->exec("COMMIT");
                held = false;
            }
        });
        ConnectDatabase();
    }
    // taken shows that the record was read at all; without it the checks below would prove
    // nothing.
    ASSERT_TRUE(taken);
    if (held) other->exec("COMMIT");
    other.reset();
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{kErrorConnecting});
    expectState(false);
    EXPECT_TRUE(statusLines().contains("Failed to connect to the database"));
    // The file's bytes are unchanged, so the failed connection wrote nothing.
    EXPECT_EQ(readFileBytes(settings().DatabaseLocation), before);
}

// A file another program holds, or a disk that fails to read it, tells
// nothing of the file's version: the connection takes the general failure
// path with its one box, never the advice to synchronise, and a connection
// of many steps waits once, not once per step. Let go at nine tenths of
// that wait, the file connects.
TEST_F(ConnectDatabaseTest, AFileThatCannotBeReadFailsTheConnectionNotTheVersion)
{
    const std::chrono::milliseconds limit(db::kBusyTimeoutMs);
    enum class Cause { HeldThroughout, LetGo, DiskFails };
    const std::pair<Cause, const char*> cases[] = {
        {Cause::HeldThroughout, "another program holds the file throughout"},
        {Cause::LetGo, "another program lets go at nine tenths of the wait"},
        {Cause::DiskFails, "the disk fails every read"},
    };
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    settings().CurrentUserInitial = QStringLiteral("AB");
    addEngineer(QStringLiteral("AB"));
    addFault(QStringLiteral("QF10000"), QStringLiteral("AB"));
    // The record is whole, so no connection here has a reason to write, and only the reads meet
    // the lock or the failing disk.
    KeepNumbersGiven(m_database);
    int copy = 0;
    for (const auto& [cause, name] : cases) {
        SCOPED_TRACE(name);
        // A copy of its own, so that no connection left idle on the file
        // reads it past the failing disk.
        settings().DatabaseLocation = path(QStringLiteral("copy%1.mdb").arg(++copy));
        ASSERT_TRUE(QFile::copy(m_database, settings().DatabaseLocation));
        m_prompts->clear();
        // The lines already logged are skipped, so each case checks only its own.
        const qsizetype linesBefore = statusLines().size();
        auto other = db::openDatabase(settings().DatabaseLocation, db::OpenMode::ReadWrite);
        bool held = cause != Cause::DiskFails;
        // An exclusive lock blocks readers as well, so every read the connection makes waits on
        // it.
        if (held) other->exec("BEGIN EXCLUSIVE");
        const bool fails = cause != Cause::LetGo;
        if (fails) m_prompts->answerBox(BoxAnswer::Ok);
        LockWaitClock::Duration waited{};
        {
            std::optional<FaultyDisk> disk;
            if (cause == Cause::DiskFails) {
                // The faulty disk fails reads only while it lives; it is destroyed at the end of
                // the block, before the copy is checked.
                disk.emplace();
                disk->failReads(true);
            }
            const LockWaitClock clock([&, cause = cause](LockWaitClock::Duration soFar) {
                if (held && cause == Cause::LetGo && soFar >= limit * 9 / 10) {
                    other->exec("COMMIT");
                    held = false;
                }
            });
            ConnectDatabase();
            waited = clock.waited();
        }
        if (held) other->exec("COMMIT");
        other.reset();

        const QStringList lines = statusLines().mid(linesBefore);
        expectState(!fails);
        if (fails) {
            EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{kErrorConnecting});
            // The version could not be read, so the general failure follows without the
            // lower-version line or the advice to synchronise.
            EXPECT_TRUE(inOrder(lines, {"Failed to determine the database version", "Failed to connect to the database"}));
            EXPECT_FALSE(lines.contains("Database version is lower than the latest available (1.1)"));
        } else {
            EXPECT_TRUE(m_prompts->boxes().empty());
            EXPECT_EQ(appState().DatabaseVersion, 1.1);
            EXPECT_EQ(appState().LogPrefix, QStringLiteral("QF"));
        }
        // Held throughout, a connection of many steps waits one busy timeout in all; let go at
        // nine tenths, it waits less than that.
        if (cause == Cause::HeldThroughout) EXPECT_EQ(waited, limit);
        if (cause == Cause::LetGo) EXPECT_LT(waited, limit);
        SwitchDatabaseOffline();
    }
}

// A file made before row keys were never given again would give a deleted
// row's key to the next row; it connects only once synchronised.
TEST_F(ConnectDatabaseTest, AFileWhoseKeysMayBeGivenAgainIsRefusedUntilSynchronised)
{
    settings().CurrentUserInitial = QStringLiteral("AB");
    exec(QStringLiteral(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES ('A0001', 'AB'))"));
    addFault(QStringLiteral("QF10000"), QStringLiteral("AB"));
    addFault(QStringLiteral("QF10006"), QStringLiteral("AB"));
    // Made before both the keys and the record of numbers given.
    exec(QStringLiteral(R"(DROP TABLE "Numbers Given")"));
    // The file is reshaped so that the engine could give a deleted row's key to a new row.
    makeKeysReusable(m_database);
    const QByteArray before = readFileBytes(m_database);

    // One Ok for the synchronise box and one for the general error box that follows it.
    m_prompts->answerBox(BoxAnswer::Ok);
    m_prompts->answerBox(BoxAnswer::Ok);
    ConnectDatabase();
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const RecordedBox& wanted = i == 0 ? kSynchroniseBox : kErrorBox;
        EXPECT_EQ(m_prompts->boxes()[i].text, wanted.text);
        EXPECT_EQ(m_prompts->boxes()[i].icon, wanted.icon);
        EXPECT_EQ(m_prompts->boxes()[i].title, wanted.title);
    }
    expectState(false);
    EXPECT_TRUE(statusLines().contains("Database version is lower than the latest available (1.1)"));
    // A refused file is left untouched; refusing does not reshape it.
    EXPECT_EQ(readFileBytes(m_database), before);

    // The template file is written to the program folder before synchronising.
    writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
    m_prompts->clear();
    m_prompts->answerBox(BoxAnswer::Ok);
    SynchronizeDatabase();
    ASSERT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("Database synchronization completed successfully")});
    // Synchronising also builds the record: 10006 from QF10006, 1 from A0001, and 0 for fields
    // with no rows.
    EXPECT_EQ(numbersGiven(m_database), givenRecord(10006, 0, 0, 0, 0, 0, 0, 1));

    m_prompts->clear();
    ConnectDatabase();
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(appState().LogPrefix, QStringLiteral("QF"));
    EXPECT_EQ(appState().EngineerList, (QStringList{QStringLiteral("AB"), QString()}));
}

// A table another tool made or changed may key its rows in other shapes the
// engine can give a key again in; each is refused as the file above is, and
// connects once synchronised.
TEST_F(ConnectDatabaseTest, EveryTableShapeWhoseKeysMayBeGivenAgainIsRefusedUntilSynchronised)
{
    writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
    const struct {
        const char* name;
        const char* key;
        const char* options;
        const char* strict;  // the table's strictness, as the engine lists it, once synchronised
    } shapes[] = {
        {"no row-order column", "", "", "0"},
        {"a row-order column that is no key", "qf_row INTEGER", "", "0"},
        {"a strict table without row ids", "\"qf_row\" INTEGER PRIMARY KEY", " STRICT, WITHOUT ROWID", "1"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        QFile::remove(m_database);
        createSchemaDatabase(m_database);
        addFault(QStringLiteral("QF10000"));
        // Faults is rebuilt in the shape under test, with one fault already stored.
        reshapeTable(m_database, QStringLiteral("Faults"), QString::fromUtf8(shape.key), QString(),
                     QString::fromUtf8(shape.options));
        const QByteArray before = readFileBytes(m_database);

        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        m_prompts->answerBox(BoxAnswer::Ok);
        ConnectDatabase();
        ASSERT_EQ(m_prompts->boxes().size(), 2u);
        EXPECT_EQ(m_prompts->boxes()[0].text, kSynchroniseBox.text);
        EXPECT_EQ(m_prompts->boxes()[1].text, kErrorBox.text);
        expectState(false);
        EXPECT_EQ(readFileBytes(m_database), before);

        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        SynchronizeDatabase();
        ASSERT_EQ(m_prompts->boxTexts(),
                  std::vector<QString>{QStringLiteral("Database synchronization completed successfully")});
        m_prompts->clear();
        ConnectDatabase();
        EXPECT_TRUE(m_prompts->boxes().empty());
        EXPECT_EQ(appState().DatabaseConnected, kTrue);
        EXPECT_EQ(appState().LogPrefix, QStringLiteral("QF"));
        EXPECT_EQ(rows(QStringLiteral("SELECT wr, strict FROM pragma_table_list('Faults')")),
                  (std::vector<std::vector<QVariant>>{{QStringLiteral("0"), QString::fromUtf8(shape.strict)}}));
        DisconnectDatabase();
    }
}

TEST_F(ConnectDatabaseTest, MissingDatabaseDisconnectsAndOpensTheDatabaseTab)
{
    // An empty location and a path that does not exist take the same route.
    for (const QString& location : {QString(), path(QStringLiteral("nowhere.mdb"))}) {
        SCOPED_TRACE(location.toStdString());
        settings().DatabaseLocation = location;
        m_prompts->clear();
        m_optionsTabs.clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        ConnectDatabase();
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("The database cannot be located or has not been selected"));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Database connection failure"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
        // The options dialog is opened on tab 2, once per attempt.
        EXPECT_EQ(m_optionsTabs, std::vector<int>{2});
        expectState(false);
        EXPECT_FALSE(m_window->busy);
        EXPECT_TRUE(inOrder(statusLines(), {"Database connection failure - missing database",
                                            "Attempting to disconnect from the database", "Database disconnected"}));
    }
}

TEST_F(ConnectDatabaseTest, MissingDatabaseWithAChildWindowOpenStaysConnected)
{
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    ConnectDatabase();
    // A child window counted as open blocks the disconnect that a missing database leads to, so a
    // second box appears and the state stays connected.
    appState().OpenWindowCount = 1;
    QFile::remove(m_database);
    m_prompts->answerBox(BoxAnswer::Ok);
    m_prompts->answerBox(BoxAnswer::Ok);
    ConnectDatabase();
    EXPECT_EQ(m_prompts->boxTexts(),
              (std::vector<QString>{QStringLiteral("The database cannot be located or has not been selected"),
                                    QStringLiteral("You cannot disconnect the database whilst windows remain open")}));
    EXPECT_EQ(m_prompts->boxes()[1].title, QStringLiteral("Warning"));
    EXPECT_EQ(m_prompts->boxes()[1].icon, BoxIcon::Information);
    EXPECT_EQ(m_optionsTabs, std::vector<int>{2});
    expectState(true);
    EXPECT_FALSE(m_window->busy);
}

TEST_F(ConnectDatabaseTest, DisconnectRefusedWhileAChildWindowIsOpen)
{
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    ConnectDatabase();
    appState().OpenWindowCount = 1;
    m_prompts->answerBox(BoxAnswer::Ok);
    DisconnectDatabase();
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Warning"));
    expectState(true);
    EXPECT_EQ(appState().LogPrefix, QString());  // a virgin database has none
    // The refusal comes before the disconnect starts, so its first status line is never logged.
    EXPECT_FALSE(statusLines().contains("Attempting to disconnect from the database"));
}

TEST_F(ConnectDatabaseTest, DisconnectWhileOfflineSetsTheOfflineStateAgain)
{
    DisconnectDatabase();
    DisconnectDatabase();  // closing twice is harmless
    expectState(false);
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to disconnect from the database", "Database disconnected",
                                        "Attempting to disconnect from the database", "Database disconnected"}));
    EXPECT_TRUE(m_prompts->boxes().empty());
}

struct PrefixCase {
    const char* name;
    // Null entries are stored as Null and empty strings as empty text.
    std::vector<QVariant> numbers;  // FAULT REFERENCE NO of the rows, in table order
    QString prefix;
    QString statusLine;
};

class LogPrefixTest : public ConnectDatabaseTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(LogPrefixTest, FromTheFirstUsableNumber)
{
    const PrefixCase& c = GetParam();
    for (const QVariant& n : c.numbers) addFault(n);
    // A stale value shows that each connection sets the prefix again, clearing it when no number
    // is usable.
    appState().LogPrefix = QStringLiteral("stale");
    ConnectDatabase();
    EXPECT_EQ(appState().DatabaseConnected, kTrue);
    EXPECT_EQ(appState().LogPrefix, c.prefix);
    EXPECT_TRUE(statusLines().contains(c.statusLine));
}

const QString kVirgin = QStringLiteral("No log prefix as this is a virgin database");
// The first usable number sets the prefix: its first two characters, or only the first when the
// second is a digit (Q110000 gives Q). Null, empty and one-character numbers are skipped, so "Q"
// then AB10001 gives AB.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, LogPrefixTest,
    ::testing::Values(
        PrefixCase{"EmptyTable", {}, QString(), kVirgin},
        PrefixCase{"TwoLetters", {QStringLiteral("QF10000"), QStringLiteral("XY10001")}, QStringLiteral("QF"),
                   QStringLiteral("Log prefix retrieved from database as - QF")},
        PrefixCase{"OneLetter", {QStringLiteral("Q10000")}, QStringLiteral("Q"),
                   QStringLiteral("Log prefix retrieved from database as - Q")},
        PrefixCase{"SecondIsADigit", {QStringLiteral("Q110000")}, QStringLiteral("Q"),
                   QStringLiteral("Log prefix retrieved from database as - Q")},
        PrefixCase{"NullFirstNumber", {QVariant(), QStringLiteral("QF10001")}, QStringLiteral("QF"),
                   QStringLiteral("Log prefix retrieved from database as - QF")},
        PrefixCase{"TooShortFirstNumber", {QStringLiteral("Q"), QStringLiteral("AB10001")}, QStringLiteral("AB"),
                   QStringLiteral("Log prefix retrieved from database as - AB")},
        PrefixCase{"NoUsableNumber", {QVariant(), QString()}, QString(), kVirgin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDatabaseTest, EngineerListSkipsRowsWithoutInitials)
{
    addEngineer(QStringLiteral("AB"));
    addEngineer(QVariant());
    addEngineer(QString());
    addEngineer(QStringLiteral("CD"));
    settings().CurrentUserInitial = QStringLiteral("CD");
    ConnectDatabase();
    // Null and empty initials are left out, and the list ends with an empty entry.
    EXPECT_EQ(appState().EngineerList, (QStringList{"AB", "CD", ""}));
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("CD"));
    EXPECT_EQ(m_window->panelText(QStringLiteral("User")), QStringLiteral("CD"));
}

TEST_F(ConnectDatabaseTest, CurrentEngineerClearedWhenNotFoundExactly)
{
    struct Case {
        const char* name;
        std::vector<QString> engineers;
    };
    // Both cases clear the current user: an empty table has no match, and "ab" does not match "AB"
    // because matching is exact.
    for (const Case& c : {Case{"empty table", {}}, Case{"other case", {QStringLiteral("AB")}}}) {
        SCOPED_TRACE(c.name);
        DisconnectDatabase();
        exec(QStringLiteral(R"(DELETE FROM "Engineers")"));
        for (const QString& e : c.engineers) addEngineer(e);
        settings().CurrentUserInitial = QStringLiteral("ab");
        ConnectDatabase();
        EXPECT_EQ(appState().DatabaseConnected, kTrue);
        EXPECT_EQ(settings().CurrentUserInitial, QString());
        // One entry per stored engineer, plus the empty one at the end.
        EXPECT_EQ(appState().EngineerList.size(), qsizetype(c.engineers.size() + 1));
        EXPECT_EQ(appState().EngineerList.last(), QString());
    }
}

TEST_F(ConnectDatabaseTest, ReconnectAfterTheEngineerWasDeletedKeepsTheInitials)
{
    addEngineer(QStringLiteral("AB"));
    addEngineer(QStringLiteral("CD"));
    settings().CurrentUserInitial = QStringLiteral("AB");
    ConnectDatabase();
    exec(QStringLiteral(R"(DELETE FROM "Engineers" WHERE "ENGINEERS INITIALS" = 'AB')"));
    // On a reconnection the current initials are kept, even though they are no longer in the list.
    ConnectDatabase();
    EXPECT_EQ(appState().EngineerList, (QStringList{"CD", ""}));
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("AB"));
    EXPECT_EQ(m_window->panelText(QStringLiteral("User")), QStringLiteral("AB"));
}

TEST_F(ConnectDatabaseTest, FirstConnectionRunsTheChecksInOrderOnce)
{
    settings().DatabaseAutoTransfer = kTrue;
    settings().DatabaseAutoMessages = kTrue;
    settings().DatabaseAutoResponder = kTrue;
    int responderRuns = 0;
    // The hook counts its runs and logs a line, so its place among the status lines can be
    // checked.
    subsystemHooks().runResponder = [&] {
        ++responderRuns;
        LogStatus(QStringLiteral("responder pass"));
    };
    ConnectDatabase();
    ConnectDatabase();
    // The second connection does not run the checks again: the responder ran once and each check
    // line appears once.
    EXPECT_EQ(responderRuns, 1);
    const QStringList lines = statusLines();
    EXPECT_TRUE(inOrder(lines, {"Database connected", "Checking database for transfer requests",
                                "Completed checking database for transfer requests", "Checking database for messages",
                                "Completed checking database for messages", "responder pass", "Database connected"}));
    EXPECT_EQ(lines.count("Checking database for transfer requests"), 1);
    EXPECT_EQ(lines.count("Checking database for messages"), 1);
    // The checks leave Data1 closed afterwards.
    EXPECT_FALSE(m_window->Data1().isOpen());
}

TEST_F(ConnectDatabaseTest, ChecksTheSessionTurnsOffDoNotRun)
{
    // Only the message check is on, so the transfer check and the responder are skipped.
    settings().DatabaseAutoTransfer = kFalse;
    settings().DatabaseAutoMessages = kTrue;
    settings().DatabaseAutoResponder = kFalse;
    bool responder = false;
    subsystemHooks().runResponder = [&] { responder = true; };
    ConnectDatabase();
    EXPECT_FALSE(responder);
    EXPECT_FALSE(statusLines().contains("Checking database for transfer requests"));
    EXPECT_TRUE(statusLines().contains("Checking database for messages"));
}

} // namespace
