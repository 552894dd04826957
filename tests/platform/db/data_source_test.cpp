/*
 * Tests a DataSource and the Recordset it opens over an SQLite file. Each fixture test builds
 * faults.db from kFixture in its own program folder, binds m_source to that file and reaches a
 * record source through open(), which sets the source and calls Refresh. A source is either a
 * table name or a SELECT or WITH query. The tests cover case-insensitive finds that keep Null
 * apart from empty text, navigation, edits, constraints, error codes, read-only modes, files
 * replaced or redesigned underneath, transactions and waiting on locks. codeOf turns whatever a
 * step throws into an ErrorCode, so each expectation compares codes.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <optional>
#include <unistd.h>

#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/query_rows.h"
#include "lock_wait_clock.h"
#include "test_environment.h"

using namespace qf::db;
using namespace qf::test;

namespace {

// Every table has a qf_row INTEGER PRIMARY KEY, and its text columns use the QF_NOCASE collation.
// Customer holds an apostrophe (CU0001), non-ASCII letters (CU0002), empty text (CU0003) and Null
// (CU0004), so the tests can tell each case apart. Its unique indexes and the 30-character CHECK
// give the constraint failures. Contact has three rows for CU0002, in table order ANNE, BOB and
// CLAIRE, and one for CU0001. Transfers has a single row.
const char* const kFixture = R"(
CREATE TABLE Customer (
  qf_row INTEGER PRIMARY KEY,
  "Customer id" TEXT COLLATE QF_NOCASE,
  "Customer Name" TEXT COLLATE QF_NOCASE CHECK (length("Customer Name") <= 30),
  "NO CALLS" INTEGER DEFAULT 0,
  "Notes" TEXT);
CREATE UNIQUE INDEX CustomerId ON Customer ("Customer id");
CREATE UNIQUE INDEX CustomerName ON Customer ("Customer Name");
INSERT INTO Customer ("Customer id", "Customer Name", "NO CALLS") VALUES
  ('CU0001', 'O''BRIEN LTD', 1),
  ('CU0002', 'ÉLAN SA', 5),
  ('CU0003', '', NULL),
  ('CU0004', NULL, 2);
CREATE TABLE Contact (
  qf_row INTEGER PRIMARY KEY,
  "Contact id" TEXT COLLATE QF_NOCASE,
  "Customer id" TEXT COLLATE QF_NOCASE,
  "Contact Name" TEXT COLLATE QF_NOCASE);
INSERT INTO Contact ("Contact id", "Customer id", "Contact Name") VALUES
  ('CT00001', 'CU0002', 'ANNE'),
  ('CT00002', 'CU0001', 'ANNE'),
  ('CT00003', 'CU0002', 'BOB'),
  ('CT00004', 'CU0002', 'CLAIRE');
CREATE TABLE Transfers (qf_row INTEGER PRIMARY KEY, "FAULT REFERENCE NO" TEXT COLLATE QF_NOCASE);
INSERT INTO Transfers ("FAULT REFERENCE NO") VALUES ('QF10001');
)";

// Writes through a connection of its own rather than through m_source, so the change reaches the
// file from outside, as another workstation's change would.
void exec(const QString& path, const char* sql)
{
    auto db = openDatabase(path, OpenMode::ReadWrite);
    db->exec(sql);
}

// An invalid QVariant is Null. The criteria cases show that QString() is not Null but empty text:
// it finds CU0003, not CU0004.
QVariant null() { return QVariant(); }

// Runs body and returns the DbError code it threw (engine errors mapped).
std::optional<ErrorCode> codeOf(const std::function<void()>& body)
{
    // A nullopt result means body ran to the end; the tests compare against it to expect success.
    try {
        body();
    } catch (const DbError& e) {
        // Errors raised by the DataSource layer already carry their own code.
        return e.code();
    } catch (const SQLite::Exception& e) {
        // Calls made straight on a connection, such as other->exec, throw the engine's exception.
        // Mapping its extended code through engineError lets those steps be compared against the
        // same codes, for example Busy.
        return engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what())).code();
    }
    return std::nullopt;
}

// Fixture that gives each test a fresh faults.db and a DataSource bound to it but not yet opened.
class DataSourceTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // path() places the file inside this test's own folder, so no two tests share a database.
        m_path = path(QStringLiteral("faults.db"));
        createDatabase(m_path)->exec(kFixture);
        // This only names the file. The bad-path test shows that a missing or unusable file is
        // reported later, by Refresh or beginTransaction.
        m_source.setDatabaseName(m_path);
    }
    Recordset& open(const QString& recordSource)
    {
        // The record source must be set before Refresh. The reference returned is m_source's
        // record set, which later steps also reach through m_source.recordset().
        m_source.setRecordSource(recordSource);
        return m_source.Refresh();
    }
    // The values of one field over every row, in table order.
    QStringList column(const QString& recordSource, const QString& field)
    {
        // The source is reopened from the start, so m_source is left at EOF of this fresh set
        // afterwards.
        Recordset& rs = open(recordSource);
        QStringList values;
        // Null is listed as "<null>" so that it shows apart from empty text. Customer Name, for
        // example, lists as O'BRIEN LTD, ÉLAN SA, "" and <null>.
        for (; !rs.eof(); rs.MoveNext()) values.append(rs.isNull(field) ? QStringLiteral("<null>") : rs.text(field));
        return values;
    }

    // Path of the test's fixture database. Tests also hand it to exec() and openDatabase() for
    // their outside connections.
    QString m_path;
    // Shared by every helper, so open() and column() replace whatever record set a test had open
    // before.
    DataSource m_source;
};

// Each case runs against both a table and an equivalent query, and the two must give the same
// match.
TEST_F(DataSourceTest, CriteriaMatchIgnoringCaseWithNullApartFromEmpty)
{
    struct Case {
        const char* name;
        Criteria criteria;
        const char* expectedId; // nullptr: NoMatch
    };
    // Matching ignores letter case in values and field names alike. Empty text matches only CU0003
    // and Null only CU0004. A quoted injection is compared as a literal and matches nothing. "5"
    // as text and 2 as a number both match the integer column. A prefix never matches.
    const std::vector<Case> cases = {
        {"apostrophe, lower case", {{"Customer Name", "o'brien ltd"}}, "CU0001"},
        {"field name in another case", {{"CUSTOMER NAME", "O'BRIEN LTD"}}, "CU0001"},
        {"non-ASCII letters", {{"Customer Name", QStringLiteral("élan sa")}}, "CU0002"},
        {"identifier typed in lower case", {{"customer id", "cu0003"}}, "CU0003"},
        {"empty text is not Null", {{"Customer Name", ""}}, "CU0003"},
        {"Null is not empty text", {{"Customer Name", null()}}, "CU0004"},
        {"null QString is the empty text", {{"Customer Name", QString()}}, "CU0003"},
        {"injection stays a value", {{"Customer Name", "x' OR '1'='1"}}, nullptr},
        {"two fields, both match", {{"Customer id", "CU0002"}, {"Customer Name", QStringLiteral("ÉLAN SA")}}, "CU0002"},
        {"two fields, one differs", {{"Customer id", "CU0001"}, {"Customer Name", QStringLiteral("ÉLAN SA")}}, nullptr},
        {"number given as text", {{"NO CALLS", "5"}}, "CU0002"},
        {"number given as number", {{"NO CALLS", 2}}, "CU0004"},
        {"prefix is not a match", {{"Customer Name", "O'BRIEN"}}, nullptr},
    };
    // A query source is matched in memory; both kinds must agree.
    for (const QString& source : {QStringLiteral("Customer"), QStringLiteral("SELECT * FROM Customer")}) {
        Recordset& rs = open(source);
        for (const Case& c : cases) {
            SCOPED_TRACE(source.toStdString() + ": " + c.name);
            // Each case starts on the first row, so a row left by an earlier case cannot affect
            // the result.
            rs.MoveFirst();
            rs.FindFirst(c.criteria);
            // ASSERT stops the case before text() would be read on a row that no match produced.
            ASSERT_EQ(rs.NoMatch(), c.expectedId == nullptr);
            if (c.expectedId) {
                EXPECT_EQ(rs.text("Customer id"), QString::fromUtf8(c.expectedId));
            }
        }
    }
}

TEST_F(DataSourceTest, FindNextWalksMatchesInTableOrderAndKeepsTheRowOnNoMatch)
{
    // A table and a query over Contact must walk the same matches.
    for (const QString& source : {QStringLiteral("Contact"), QStringLiteral("SELECT * FROM Contact")}) {
        SCOPED_TRACE(source.toStdString());
        Recordset& rs = open(source);
        // The lower-case "cu0002" still matches the stored CU0002 rows: CT00001, CT00003 and
        // CT00004.
        const Criteria ofCustomer = {{"Customer id", "cu0002"}};
        QStringList names;
        // FindFirst and then FindNext until NoMatch. After the last match, FindNext fails and
        // leaves the row on CT00004.
        for (rs.FindFirst(ofCustomer); !rs.NoMatch(); rs.FindNext(ofCustomer)) names.append(rs.text("Contact Name"));
        EXPECT_EQ(names, (QStringList{"ANNE", "BOB", "CLAIRE"}));
        EXPECT_EQ(rs.text("Contact id"), "CT00004");
        // A failed FindFirst also keeps the current row, CT00004, instead of moving or leaving no
        // row.
        rs.FindFirst({{"Contact Name", "nobody"}});
        EXPECT_TRUE(rs.NoMatch());
        EXPECT_EQ(rs.text("Contact id"), "CT00004");
    }
}

// Refresh with criteria opens the set already positioned on the first match.
TEST_F(DataSourceTest, RefreshingOntoTheFirstMatch)
{
    struct Case {
        const char* name;
        Criteria criteria;
        bool noMatch;
        const char* current; // nullptr: EOF
    };
    // A table with no rows, for the EOF case.
    exec(m_path, "CREATE TABLE Empty (qf_row INTEGER PRIMARY KEY, \"Contact id\" TEXT)");
    const std::vector<std::pair<const char*, Case>> cases = {
        {"Contact", {"a match", {{"Customer id", "cu0002"}}, false, "CT00003"}},
        {"SELECT * FROM Contact", {"a match in a query", {{"Customer id", "cu0002"}}, false, "CT00003"}},
        {"Contact", {"no match stays on the first row", {{"Contact Name", "nobody"}}, true, "CT00001"}},
        {"Empty", {"an empty table", {{"Contact id", "CT00001"}}, true, nullptr}},
    };
    for (const auto& [source, c] : cases) {
        SCOPED_TRACE(c.name);
        m_source.setRecordSource(QString::fromUtf8(source));
        // For cu0002 the first match is CT00001, so FindNext then moves to CT00003. With no match,
        // NoMatch is set and the set stays on its first row. On the Empty table it is at both BOF
        // and EOF.
        Recordset& rs = m_source.Refresh(c.criteria);
        EXPECT_EQ(rs.NoMatch(), c.noMatch);
        // Only a match lands on CT00001 and has a further match to step to.
        if (!c.noMatch) {
            EXPECT_EQ(rs.text("Contact id"), "CT00001");
            rs.FindNext(c.criteria);
        }
        if (c.current)
            EXPECT_EQ(rs.text("Contact id"), c.current);
        else
            EXPECT_TRUE(rs.eof() && rs.bof());
    }
}

TEST_F(DataSourceTest, AFileReplacedUnderItsNameIsReadAfresh)
{
    // The copy differs from the original only in the Transfers value, so a reading of QF20002
    // proves which file was read.
    const QString replacement = path(QStringLiteral("replacement.db"));
    ASSERT_TRUE(QFile::copy(m_path, replacement));
    exec(replacement, R"(UPDATE Transfers SET "FAULT REFERENCE NO" = 'QF20002')");
    // The first read also leaves m_source with a connection to the original file.
    EXPECT_EQ(column("Transfers", "FAULT REFERENCE NO"), QStringList{"QF10001"});
    {
        // Closed, its connection waits for the next data source.
        DataSource closed;
        // A second source reads the same file and then closes, so its connection is left behind
        // for later sources.
        closed.setDatabaseName(m_path);
        closed.setRecordSource(QStringLiteral("Transfers"));
        EXPECT_EQ(closed.Refresh().text("FAULT REFERENCE NO"), "QF10001");
        closed.close();
    }
    // As a restored backup or a compacted copy takes the database's place.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QFile::rename(replacement, m_path));
    // Both the source's own connection and the one left behind must read the new file's QF20002
    // rather than the replaced file's QF10001.
    EXPECT_EQ(column("Transfers", "FAULT REFERENCE NO"), QStringList{"QF20002"}) << "the source's own connection";
    DataSource next;
    next.setDatabaseName(m_path);
    next.setRecordSource(QStringLiteral("Transfers"));
    EXPECT_EQ(next.Refresh().text("FAULT REFERENCE NO"), "QF20002") << "a connection left by a closed source";
}

// What a read-write open has to roll back or turn back lies beside the file
// (the engine follows a symbolic link to name its journal) or in its header.
TEST_F(DataSourceTest, OnlyAJournalOrWriteAheadLogModeMayHoldAnInterruptedWrite)
{
    // A symbolic link to the fixture, so both names can be asked about the same file.
    const QString link = path(QStringLiteral("link.db"));
    ASSERT_TRUE(QFile::link(m_path, link));
    // With no transaction open and the default journal mode, nothing needs rolling back.
    EXPECT_FALSE(mayHoldInterruptedWrite(m_path));
    EXPECT_FALSE(mayHoldInterruptedWrite(link));
    {
        auto writer = openDatabase(link, OpenMode::ReadWrite);
        // A DELETE inside an open transaction makes the engine keep a rollback journal beside the
        // file while the write is pending.
        writer->exec("BEGIN; DELETE FROM Contact");
        EXPECT_TRUE(mayHoldInterruptedWrite(m_path));
        EXPECT_TRUE(mayHoldInterruptedWrite(link));
        // Rolling back inside the scope lets the journal go before the next check.
        writer->exec("ROLLBACK");
    }
    EXPECT_FALSE(mayHoldInterruptedWrite(m_path)) << "the journal went with the transaction";

    // Once the header records WAL mode, the answer is true even with no write pending.
    exec(m_path, "PRAGMA journal_mode=WAL");
    EXPECT_TRUE(mayHoldInterruptedWrite(m_path));

    // Text in place of a database has no valid header, and a missing file has nothing at all; both
    // give false.
    writeFileBytes(m_path, "This is not a database.\r\n");
    EXPECT_FALSE(mayHoldInterruptedWrite(m_path));
    EXPECT_FALSE(mayHoldInterruptedWrite(path(QStringLiteral("missing.db"))));
}

// As another workstation's synchronisation adds and removes columns.
TEST_F(DataSourceTest, ADesignChangedMeanwhileIsReadAtTheNextRefresh)
{
    // This first open reads the design that has only one field.
    EXPECT_EQ(open(QStringLiteral("Transfers")).fieldNames(), QStringList{"FAULT REFERENCE NO"});
    // Added with a default, so the existing row reads AB at the next refresh.
    exec(m_path, R"(ALTER TABLE Transfers ADD COLUMN "ENGINEER" TEXT DEFAULT 'AB')");
    Recordset& rs = open(QStringLiteral("Transfers"));
    EXPECT_EQ(rs.fieldNames(), (QStringList{"FAULT REFERENCE NO", "ENGINEER"}));
    EXPECT_EQ(rs.text("ENGINEER"), "AB");
    // Dropping the column must shrink fieldNames back at the next open.
    exec(m_path, R"(ALTER TABLE Transfers DROP COLUMN "ENGINEER")");
    EXPECT_EQ(open(QStringLiteral("Transfers")).fieldNames(), QStringList{"FAULT REFERENCE NO"});
}

TEST_F(DataSourceTest, AFileMadeReadOnlyMeanwhileRefusesWrites)
{
    // The superuser writes whatever the permissions say: run so, the test
    // asks the permissions as an engineer's workstation would.
    const qf::Seam<WriteAccessCheck>::Override check(
        writeAccessSeam(), ::geteuid() == 0 ? WriteAccessCheck([](const QString& file) {
            return QFileInfo(file).permission(QFileDevice::WriteOwner);
        })
                                            : WriteAccessCheck());
    // Reopens Transfers on each call, so every attempt goes through a fresh Refresh on whatever
    // connection is then available.
    const auto addTransfer = [this] {
        Recordset& rs = open(QStringLiteral("Transfers"));
        rs.AddNew();
        rs.setField("FAULT REFERENCE NO", "QF10002");
        rs.Update();
    };
    open(QStringLiteral("Transfers")); // the source keeps a writable connection
    {
        DataSource closed; // and leaves one behind
        closed.setDatabaseName(m_path);
        closed.setRecordSource(QStringLiteral("Transfers"));
        closed.Refresh();
    }
    // Read permission only, taken away while both connections are already open.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(codeOf(addTransfer), ErrorCode::ReadOnly) << "the source's own connection";
    // With m_source closed, the next attempt has to use the connection the scoped source left
    // behind.
    m_source.close();
    EXPECT_EQ(codeOf(addTransfer), ErrorCode::ReadOnly) << "a connection left by a closed source";
    // Restoring the write bit must make the same steps succeed again, so the refusal came from the
    // permissions alone.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(codeOf(addTransfer), std::nullopt) << "writable again";
}

TEST_F(DataSourceTest, UnknownFieldsAreRefused)
{
    Recordset& rs = open(QStringLiteral("Customer"));
    // A name one letter short is refused, not treated as a match on nothing.
    EXPECT_EQ(codeOf([&] { rs.FindFirst({{"Customer Nam", "X"}}); }), ErrorCode::NoSuchField);
    EXPECT_EQ(codeOf([&] { rs.field("Nope"); }), ErrorCode::NoSuchField);
    // The row-order column is not a field either.
    EXPECT_EQ(codeOf([&] { rs.field(kRowOrderColumn); }), ErrorCode::NoSuchField);
    // Only the four user columns are listed; the row-order column stays hidden.
    EXPECT_EQ(rs.fieldNames(), (QStringList{"Customer id", "Customer Name", "NO CALLS", "Notes"}));
    // setField is checked for the field name only after AddNew, and CancelUpdate drops the new row
    // again.
    rs.AddNew();
    EXPECT_EQ(codeOf([&] { rs.setField("Nope", 1); }), ErrorCode::NoSuchField);
    rs.CancelUpdate();
    // A field named with quotes is quoted, not pasted.
    EXPECT_EQ(codeOf([&] { rs.FindFirst({{"Customer id\" = 'CU0001' OR \"x", "1"}}); }), ErrorCode::NoSuchField);
}

TEST_F(DataSourceTest, NavigationOverAnEmptyTableAndPastTheEnds)
{
    // The empty Transfers table gives the case of a set with no rows at all.
    exec(m_path, "DELETE FROM Transfers");
    Recordset& empty = open(QStringLiteral("Transfers"));
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    // On an empty set MoveLast and FindFirst do not throw. They leave EOF and NoMatch set.
    empty.MoveLast();
    EXPECT_TRUE(empty.eof());
    empty.FindFirst({{"FAULT REFERENCE NO", "QF10001"}});
    EXPECT_TRUE(empty.NoMatch());
    // Reading a field, or MoveNext, with no current row throws NoCurrentRow instead.
    EXPECT_EQ(codeOf([&] { empty.field("FAULT REFERENCE NO"); }), ErrorCode::NoCurrentRow);
    EXPECT_EQ(codeOf([&] { empty.MoveNext(); }), ErrorCode::NoCurrentRow);

    Recordset& rs = open(QStringLiteral("Contact"));
    EXPECT_EQ(rs.text("Contact id"), "CT00001");
    EXPECT_FALSE(rs.bof());
    // Stepping before the first row gives BOF, and MoveNext comes back to CT00001.
    rs.MovePrevious();
    EXPECT_TRUE(rs.bof());
    rs.MoveNext();
    EXPECT_EQ(rs.text("Contact id"), "CT00001");
    rs.MoveLast();
    EXPECT_EQ(rs.text("Contact id"), "CT00004");
    // Stepping past the last row gives EOF, and MovePrevious comes back to CT00004.
    rs.MoveNext();
    EXPECT_TRUE(rs.eof());
    rs.MovePrevious();
    EXPECT_EQ(rs.text("Contact id"), "CT00004");
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(DataSourceTest, TableOrderSurvivesDeletesInsertsAndCompaction)
{
    // Inserted out of alphabetical order, so any sort by value would show.
    exec(m_path, R"(DELETE FROM Contact;
        INSERT INTO Contact ("Contact id") VALUES ('CT00009'), ('CT00002'), ('CT00007'), ('CT00001');)");
    Recordset& rs = open(QStringLiteral("Contact"));
    // CT00002 is deleted, then the last row, CT00001. The two added rows, CT00005 and CT00003, go
    // at the end, giving the order in expected.
    rs.FindFirst({{"Contact id", "CT00002"}});
    rs.Delete();
    rs.MoveLast();
    rs.Delete();
    for (const char* id : {"CT00005", "CT00003"}) {
        rs.AddNew();
        rs.setField("Contact id", id);
        rs.Update();
    }
    const QStringList expected{"CT00009", "CT00007", "CT00005", "CT00003"};
    EXPECT_EQ(column("Contact", "Contact id"), expected);
    // The source is closed before the file is copied.
    m_source.close();

    const QString compacted = path(QStringLiteral("compacted.db"));
    {
        auto db = openDatabase(m_path, OpenMode::ReadOnly);
        // VACUUM INTO writes a compacted copy. The path is bound as a parameter rather than
        // written into the SQL text.
        SQLite::Statement vacuum(*db, "VACUUM INTO ?");
        vacuum.bind(1, compacted.toStdString());
        vacuum.exec();
    }
    // Rebinding to the copy; it must list the same four ids in the same order.
    m_source.setDatabaseName(compacted);
    EXPECT_EQ(column("Contact", "Contact id"), expected);
    // recordset() is the set column() left open. Its last row must be the last one added.
    m_source.recordset().MoveLast();
    EXPECT_EQ(m_source.recordset().text("Contact id"), "CT00003");
}

TEST_F(DataSourceTest, TableWithoutRowOrderColumnFallsBackToRowid)
{
    // Plain has no qf_row. Rows b, a and c are inserted, then a is deleted and d added, so its
    // rowid order is b, c, d. An index on name also exists.
    exec(m_path, R"(CREATE TABLE Plain (name TEXT COLLATE QF_NOCASE);
        INSERT INTO Plain VALUES ('b'), ('a'), ('c'); DELETE FROM Plain WHERE name = 'a';
        INSERT INTO Plain VALUES ('d'); CREATE INDEX PlainByName ON Plain (name);)");
    // Reading only the named columns of a table must keep the same order as reading the whole
    // table.
    EXPECT_EQ(column(columnsOf(QStringLiteral("Plain"), {QStringLiteral("name")}), "name"),
              (QStringList{"b", "c", "d"}))
        << "the columns of a table read whole keep its order";
    // Asking for "NAME" finds the column declared as name.
    EXPECT_EQ(column("Plain", "NAME"), (QStringList{"b", "c", "d"}));
    Recordset& rs = m_source.recordset();
    // Neither qf_row nor rowid appears among the fields.
    EXPECT_EQ(rs.fieldNames(), QStringList{"name"});
    rs.MoveLast();
    EXPECT_EQ(rs.text("name"), "d");
}

TEST_F(DataSourceTest, AddNewBecomesCurrentWithDefaultsAndKeepsNullApartFromEmpty)
{
    Recordset& rs = open(QStringLiteral("Customer"));
    rs.AddNew();
    // A field name given in another case is accepted on write too.
    rs.setField("customer id", "CU0005");
    rs.setField("Customer Name", null());
    rs.setField("Notes", QString());
    rs.Update();
    EXPECT_EQ(rs.text("Customer id"), "CU0005");
    // NO CALLS is never set, so it takes the column default 0, read back as a qlonglong.
    EXPECT_EQ(rs.field("NO CALLS"), QVariant(qlonglong(0))) << "a field not written keeps its default";
    EXPECT_TRUE(rs.isNull("Customer Name"));
    EXPECT_TRUE(rs.field("Notes").isValid());
    EXPECT_EQ(rs.field("Notes").toString(), "");
    // The new row is current and is the last in table order, so MoveNext reaches EOF.
    rs.MoveNext();
    EXPECT_TRUE(rs.eof());

    // A fresh read sees what was stored, not a cached copy.
    Recordset& again = open(QStringLiteral("Customer"));
    again.FindFirst({{"Customer id", "CU0005"}});
    ASSERT_FALSE(again.NoMatch());
    EXPECT_TRUE(again.isNull("Customer Name"));
    // text() gives "" for Null, so isNull is the only way to tell Null from empty.
    EXPECT_EQ(again.text("Customer Name"), "");
    EXPECT_FALSE(again.isNull("Notes"));
    // The fixture rows have Null Notes, so an empty-text search for Notes finds only CU0005.
    again.FindFirst({{"Notes", ""}});
    EXPECT_EQ(again.text("Customer id"), "CU0005");
}

TEST_F(DataSourceTest, EditUpdateCancelAndDelete)
{
    Recordset& rs = open(QStringLiteral("Contact"));
    rs.FindFirst({{"Contact id", "CT00003"}});
    rs.Edit();
    rs.setField("Contact Name", "ROBERT");
    // A pending value is visible on the row before Update, and CancelUpdate restores BOB.
    EXPECT_EQ(rs.text("Contact Name"), "ROBERT");
    rs.CancelUpdate();
    EXPECT_EQ(rs.text("Contact Name"), "BOB");
    rs.Edit();
    rs.setField("Contact Name", "ROBERT");
    rs.Update();
    // After Update the set stays on the edited row.
    EXPECT_EQ(rs.text("Contact id"), "CT00003");

    rs.MoveFirst();
    // Deleting CT00001 leaves no current row, and the failed find below brings none back.
    rs.Delete();
    EXPECT_EQ(codeOf([&] { rs.text("Contact id"); }), ErrorCode::NoCurrentRow);
    rs.FindFirst({{"Contact id", "CT00099"}});
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(codeOf([&] { rs.text("Contact id"); }), ErrorCode::NoCurrentRow) << "a failed find brings no row back";
    // Edit also needs a current row.
    EXPECT_EQ(codeOf([&] { rs.Edit(); }), ErrorCode::NoCurrentRow);
    // MoveNext from the deleted position lands on the row that followed it, CT00002.
    rs.MoveNext();
    EXPECT_EQ(rs.text("Contact id"), "CT00002");
    // The rows left are CT00002 ANNE, CT00003 ROBERT and CT00004 CLAIRE.
    EXPECT_EQ(column("Contact", "Contact Name"), (QStringList{"ANNE", "ROBERT", "CLAIRE"}));
    // Writing a field with neither AddNew nor Edit pending gives Other.
    EXPECT_EQ(codeOf([&] { m_source.recordset().setField("Contact Name", "X"); }), ErrorCode::Other)
        << "a field is written only after AddNew or Edit";
}

TEST_F(DataSourceTest, ChangesToARowAnotherWorkstationRemovedAreRowGone)
{
    Recordset& rs = open(QStringLiteral("Contact"));
    rs.FindFirst({{"Contact id", "CT00002"}});
    rs.Edit();
    rs.setField("Contact Name", "LATE");
    // The row under edit is deleted from outside before Update runs.
    exec(m_path, R"(DELETE FROM Contact WHERE "Contact id" = 'CT00002')");
    // The update finds no row to change and reports RowGone.
    EXPECT_EQ(codeOf([&] { rs.Update(); }), ErrorCode::RowGone);
    // The set steps past the removed CT00002 to CT00003.
    rs.MoveNext();
    EXPECT_EQ(rs.text("Contact id"), "CT00003") << "the set moves on past the removed row";

    exec(m_path, R"(DELETE FROM Contact WHERE "Contact id" = 'CT00003')");
    // Deleting a row already removed from outside gives RowGone, and afterwards there is no
    // current row for Edit.
    EXPECT_EQ(codeOf([&] { rs.Delete(); }), ErrorCode::RowGone);
    EXPECT_EQ(codeOf([&] { rs.Edit(); }), ErrorCode::NoCurrentRow);
    // MovePrevious skips back over the removed rows to CT00001.
    rs.MovePrevious();
    EXPECT_EQ(rs.text("Contact id"), "CT00001");
    exec(m_path, R"(DELETE FROM Contact WHERE "Contact id" = 'CT00001')");
    // Removed while current, the row gives RowGone at Edit rather than NoCurrentRow.
    EXPECT_EQ(codeOf([&] { rs.Edit(); }), ErrorCode::RowGone);
    EXPECT_EQ(column("Contact", "Contact id"), QStringList{"CT00004"});
}

TEST_F(DataSourceTest, RefusedValuesAreConstraintAndChangeNothing)
{
    Recordset& rs = open(QStringLiteral("Customer"));
    struct Case {
        const char* name;
        const char* field;
        QVariant value;
    };
    // 'élan sa' clashes with ÉLAN SA under QF_NOCASE, and 'cu0001' clashes with CU0001. Thirty-one
    // X characters break the CHECK limit of 30.
    const std::vector<Case> cases = {
        {"name unique ignoring case", "Customer Name", QStringLiteral("élan sa")},
        {"identifier unique ignoring case", "Customer id", "cu0001"},
        {"longer than the column", "Customer Name", QString(31, QLatin1Char('X'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs.AddNew();
        // CU0009 is a new id, so only c.field can break a constraint on insert.
        rs.setField("Customer id", "CU0009");
        rs.setField(c.field, c.value);
        EXPECT_EQ(codeOf([&] { rs.Update(); }), ErrorCode::Constraint);
        rs.CancelUpdate();
        // The same value is then tried as an edit of the first row, CU0001.
        rs.MoveFirst();
        rs.Edit();
        rs.setField(c.field, c.value);
        // Setting cu0001 on CU0001's own row clashes with nothing, so the identifier case writes
        // CU0002 instead, which collides with the second row.
        if (QString::fromUtf8(c.field) == "Customer id") rs.setField(c.field, "CU0002");
        EXPECT_EQ(codeOf([&] { rs.Update(); }), ErrorCode::Constraint);
        rs.CancelUpdate();
    }
    // The failures added nothing: there are still four rows with their original names.
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(column("Customer", "Customer Name"), (QStringList{"O'BRIEN LTD", QStringLiteral("ÉLAN SA"), "", "<null>"}));
}

TEST_F(DataSourceTest, BadDatabasePathsGiveTheirCodeAndCreateNothing)
{
    const QString folder = path(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString text = path(QStringLiteral("notes.txt"));
    const QByteArray textBytes("These are not the tables you are looking for.\r\n");
    writeFileBytes(text, textBytes);
    struct Case {
        const char* name;
        QString path;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"missing file", path(QStringLiteral("missing.db")), ErrorCode::FileMissing},
        {"missing folder", path(QStringLiteral("nowhere/missing.db")), ErrorCode::FileMissing},
        {"empty path", QString(), ErrorCode::FileMissing},
        {"not a database", text, ErrorCode::NotADatabase},
        {"a folder", folder, ErrorCode::NotADatabase},
    };
    // Hidden entries are listed too, so a journal or any other file created by a failed open would
    // show as a difference.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh source per case, so no connection from an earlier case can be reused.
        DataSource source;
        source.setDatabaseName(c.path);
        source.setRecordSource(QStringLiteral("Customer"));
        EXPECT_EQ(codeOf([&] { source.Refresh(); }), c.code);
        // A failed Refresh leaves the source closed.
        EXPECT_FALSE(source.isOpen());
        // beginTransaction checks the file and gives the same code as Refresh.
        EXPECT_EQ(codeOf([&] { source.beginTransaction(); }), c.code);
    }
    // Nothing was created in the test folder or in the empty folder, and the text file's bytes are
    // unchanged.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(readFileBytes(text), textBytes);
}

TEST_F(DataSourceTest, AFileNamedLikeAUriIsOpenedAsThatFile)
{
    // Relative to the current folder; the engine would read it as a URI
    // asking to create "made.db".
    const QString uriLike = QStringLiteral("file:made.db?mode=rwc");
    // A file with exactly this name is placed in the test folder.
    ASSERT_TRUE(QFile::copy(m_path, path(uriLike)));
    DataSource source;
    source.setDatabaseName(uriLike);
    source.setRecordSource(QStringLiteral("Contact"));
    // All four Contact rows are read from that file, and no made.db appears.
    EXPECT_EQ(source.Refresh().RecordCount(), 4);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("made.db"))));
    // Creating over the existing file is refused with Other, and made.db still does not appear.
    EXPECT_EQ(codeOf([&] { createDatabase(uriLike); }), ErrorCode::Other) << "never replaces a file";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("made.db"))));
}

TEST_F(DataSourceTest, RecordSourcesThatAreNoTableOrNoPlainQuery)
{
    const QByteArray before = readFileBytes(m_path);
    struct Case {
        const char* source;
        ErrorCode code;
    };
    // A name with a statement tacked on is still only a table name, so NoSuchTable. Two statements
    // give Other. A WITH that deletes counts as a query, and it is refused as ReadOnly.
    const std::vector<Case> cases = {
        {"Faults", ErrorCode::NoSuchTable},
        {"Customer; DROP TABLE Contact", ErrorCode::NoSuchTable},
        {"", ErrorCode::NoSuchTable},
        {"SELECT * FROM Faults", ErrorCode::NoSuchTable},
        {"SELECT 1; DELETE FROM Contact", ErrorCode::Other},
        {"WITH x AS (SELECT 1) DELETE FROM Contact", ErrorCode::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(codeOf([&] { open(QString::fromUtf8(c.source)); }), c.code);
        // Each failing source leaves m_source closed.
        EXPECT_FALSE(m_source.isOpen());
    }
    // Both tables still hold four rows, so nothing in the sources ran. The lower-case table name
    // is found as well.
    EXPECT_EQ(column("customer", "Customer id").size(), 4) << "table names ignore letter case";
    EXPECT_EQ(column("Contact", "Contact id").size(), 4);
}

// A source is a query when, after white space, it starts with SELECT or
// WITH as a whole word; anything else names a table.
TEST(RecordSourceKind, OnlyAWholeLeadingSelectOrWithIsAQuery)
{
    // A keyword ends where a character follows that cannot continue a word, as in "wItH(" or
    // "SELECT*". An underscore or a digit does continue it. A leading non-ASCII space, or any
    // other text before the keyword, makes the source a table name.
    const struct {
        const char* source;
        bool query;
    } cases[] = {
        {"SELECT 1", true},
        {"select\t1", true},
        {" \t\r\n\v\fWith x AS (SELECT 1) SELECT * FROM x", true},
        {"SELECT", true},
        {"wItH(", true},
        {"SELECT*FROM Faults", true},
        {"Selection", false},
        {"WITHDRAWN", false},
        {"select_rows", false},
        {"select2", false},
        {"Faults", false},
        {"", false},
        {"x SELECT 1", false},
        {"\xc2\xa0SELECT 1", false},  // a no-break space is no white space here
        {"SELEC T", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueryRows::looksLikeQuery(QString::fromUtf8(c.source)), c.query) << c.source;
}

TEST_F(DataSourceTest, ReadOnlySourcesRefuseEveryWrite)
{
    struct Case {
        const char* name;
        const char* source;
        RecordsetType type;
        bool readOnlyMark;
    };
    // Three ways to be read-only: a Snapshot type, the read-only mark on a Dynaset, and a query
    // source.
    const std::vector<Case> cases = {
        {"snapshot", "Contact", RecordsetType::Snapshot, false},
        {"read-only mark", "Contact", RecordsetType::Dynaset, true},
        {"query", "SELECT * FROM Contact", RecordsetType::Dynaset, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type and mark are set before open, so the Refresh opens the set with them.
        m_source.setRecordsetType(c.type);
        m_source.setReadOnly(c.readOnlyMark);
        Recordset& rs = open(QString::fromUtf8(c.source));
        // Reading works as usual.
        EXPECT_EQ(rs.text("Contact id"), "CT00001");
        EXPECT_EQ(codeOf([&] { rs.AddNew(); }), ErrorCode::ReadOnly);
        EXPECT_EQ(codeOf([&] { rs.Edit(); }), ErrorCode::ReadOnly);
        EXPECT_EQ(codeOf([&] { rs.Delete(); }), ErrorCode::ReadOnly);
    }
    // Restoring the defaults lets column() read Contact, and its four rows show that no write got
    // through.
    m_source.setRecordsetType(RecordsetType::Dynaset);
    m_source.setReadOnly(false);
    EXPECT_EQ(column("Contact", "Contact id").size(), 4);
}

TEST_F(DataSourceTest, AnOpenRecordSetHoldsNoLockBetweenOperations)
{
    auto other = openDatabase(m_path, OpenMode::ReadWrite);
    // A busy timeout of 0 makes any lock held by m_source fail other's write at once instead of
    // waiting.
    other->setBusyTimeout(0);
    const auto otherWrites = [&] {
        // An exclusive transaction succeeds only if no other connection holds even a read lock.
        other->exec("BEGIN EXCLUSIVE");
        other->exec("COMMIT");
    };
    Recordset& rs = open(QStringLiteral("Contact"));
    // Navigation, finds and counting must all release the file before returning.
    rs.MoveNext();
    rs.FindFirst({{"Customer id", "CU0002"}});
    rs.FindNext({{"Customer id", "CU0002"}});
    rs.MoveLast();
    rs.RecordCount();
    EXPECT_NO_THROW(otherWrites());
    // After an edit completes, the file must be free again.
    rs.Edit();
    rs.setField("Contact Name", "X");
    rs.Update();
    EXPECT_NO_THROW(otherWrites());
    // A query part-way through its rows must not keep the file locked either.
    Recordset& query = open(QStringLiteral("SELECT * FROM Customer"));
    query.MoveNext();
    EXPECT_NO_THROW(otherWrites());
}

TEST_F(DataSourceTest, ATransactionSpansRecordSourcesUntilCommitOrRollback)
{
    auto other = openDatabase(m_path, OpenMode::ReadWrite);
    // A timeout of 0 lets the Busy check inside accept fail at once.
    other->setBusyTimeout(0);
    // Accepting a transfer: the fault changes hands and the request goes.
    const auto accept = [&] {
        // Begun before either open, so the edit to Contact and the delete from Transfers form one
        // transaction.
        m_source.beginTransaction();
        Recordset& contact = open(QStringLiteral("Contact"));
        contact.FindFirst({{"Contact id", "CT00001"}});
        contact.Edit();
        contact.setField("Contact Name", "CHANGED");
        contact.Update();
        Recordset& transfer = open(QStringLiteral("Transfers"));
        transfer.Delete();
        // While the transaction is open, the outside write is refused as Busy.
        EXPECT_EQ(codeOf([&] { other->exec("DELETE FROM Contact"); }), ErrorCode::Busy)
            << "other workstations wait for the transaction";
    };
    // A separate reader sees only committed data. It returns the first contact's name and the
    // count of Transfers rows.
    const auto state = [&] {
        DataSource reader;
        reader.setDatabaseName(m_path);
        reader.setRecordSource(QStringLiteral("Transfers"));
        const int transfers = reader.Refresh().RecordCount();
        reader.setRecordSource(QStringLiteral("Contact"));
        return std::make_pair(reader.Refresh().text("Contact Name"), transfers);
    };

    accept();
    // Rollback undoes both changes: ANNE and one transfer.
    m_source.rollback();
    EXPECT_FALSE(m_source.inTransaction());
    EXPECT_EQ(state(), std::make_pair(QStringLiteral("ANNE"), 1));

    accept();
    // Closing with the transaction still open rolls it back too.
    m_source.close();
    EXPECT_EQ(state(), std::make_pair(QStringLiteral("ANNE"), 1)) << "closing rolls back";

    accept();
    // Commit keeps both changes: CHANGED and no transfers.
    m_source.commit();
    EXPECT_EQ(state(), std::make_pair(QStringLiteral("CHANGED"), 0));
    // After commit, the outside connection can write again.
    EXPECT_NO_THROW(other->exec("DELETE FROM Transfers"));
}

TEST_F(DataSourceTest, ATransactionBegunAfterRebindingWorksOnTheNewFile)
{
    const QString other = path(QStringLiteral("other.db"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    // The record set left open here still belongs to the first file.
    open(QStringLiteral("Transfers")); // left open on the first file
    // The transaction and the delete that follow must go to other.db, not to the open set's file.
    m_source.setDatabaseName(other);
    m_source.beginTransaction();
    open(QStringLiteral("Transfers")).Delete();
    m_source.commit();
    m_source.close();
    // Reading with m_source now bound to other.db finds its only transfer deleted.
    EXPECT_EQ(column("Transfers", "FAULT REFERENCE NO"), QStringList()) << "the file now bound";
    m_source.setDatabaseName(m_path);
    // The original file still has its transfer.
    EXPECT_EQ(column("Transfers", "FAULT REFERENCE NO"), QStringList{"QF10001"}) << "the file bound before";
}

} // namespace

// A transaction runs on a writable connection of its own: a record set the
// caller opened read-only, or as a snapshot, is closed; a writable one on
// the same file joins it and stays on its row.
TEST_F(DataSourceTest, BeginTransactionClosesARecordSetThatMayNotWrite)
{
    struct Case {
        const char* name;
        bool readOnly;
        RecordsetType type;
        bool staysOpen;
    };
    // Only a writable Dynaset stays open across beginTransaction.
    const Case cases[] = {
        {"read-only", true, RecordsetType::Dynaset, false},
        {"snapshot", false, RecordsetType::Snapshot, false},
        {"writable", false, RecordsetType::Dynaset, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_source.setReadOnly(c.readOnly);
        m_source.setRecordsetType(c.type);
        // The set is opened with the case's settings, then moved to the last row, CT00004.
        open(QStringLiteral("Contact")).MoveLast();
        // Settings go back to writable before beginTransaction, so only the set already open
        // differs between cases.
        m_source.setReadOnly(false);
        m_source.setRecordsetType(RecordsetType::Dynaset);

        // Whether the open set survives this call is the behaviour under test.
        m_source.beginTransaction();
        EXPECT_EQ(m_source.isOpen(), c.staysOpen);
        if (c.staysOpen) {
            Recordset& joined = m_source.recordset();
            // The joined set is still on CT00004, and its edit falls inside the transaction.
            EXPECT_EQ(joined.text("Contact id"), QStringLiteral("CT00004"));
            joined.Edit();
            joined.setField("Contact Name", "IN THE TRANSACTION");
            joined.Update();
        } else {
            // With the set closed, recordset() gives NoCurrentRow.
            EXPECT_EQ(codeOf([&] { m_source.recordset(); }), ErrorCode::NoCurrentRow);
        }
        // The rollback undoes the joined edit, so the last contact reads CLAIRE again.
        m_source.rollback();
        m_source.close();
        EXPECT_EQ(column("Contact", "Contact Name").last(), QStringLiteral("CLAIRE"));
        // Closes the set column() opened, so the next case starts with nothing open.
        m_source.close();
    }
}

// Every connection waits for another workstation's lock, and gives up with
// Busy only once the file stays locked past the whole limit, trying again
// every millisecond or two: a transaction's start waits for another's
// write, its commit for another's read, and a single write for either. Let
// go at nine tenths of the limit, the write goes through.
TEST_F(DataSourceTest, ALockedFileIsWaitedForUpToTheLimit)
{
    using std::chrono::milliseconds;
    // The limit comes from kBusyTimeoutMs. The checks below are fractions of it.
    const milliseconds limit(kBusyTimeoutMs);
    struct Case {
        const char* name;
        const char* otherHolds; // what the other workstation runs first
        std::function<void(DataSource&)> write;
        // A transaction that writes nothing keeps the one row, and the delete cases leave 0.
        int transfersWritten;   // the rows of Transfers once the write went through
    };
    const Case cases[] = {
        {"a transaction begun while another writes", "BEGIN IMMEDIATE",
         [](DataSource& source) {
             source.beginTransaction();
             source.commit();
         },
         1},
        {"a commit while another reads", "BEGIN; SELECT count(*) FROM Transfers",
         [](DataSource& source) {
             source.beginTransaction();
             source.setRecordSource(QStringLiteral("Transfers"));
             source.Refresh().Delete();
             source.commit();
         },
         0},
        {"a single write while another writes", "BEGIN IMMEDIATE",
         [](DataSource& source) {
             source.setRecordSource(QStringLiteral("Transfers"));
             source.Refresh().Delete();
         },
         0},
    };
    for (const Case& c : cases) {
        for (const bool letGo : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (letGo ? ", then let go" : ", held"));
            // Each run starts again with a single Transfers row.
            exec(m_path, "DELETE FROM Transfers; INSERT INTO Transfers (\"FAULT REFERENCE NO\") VALUES ('QF10001')");
            // Stands for the other workstation. It keeps the lock from otherHolds until it
            // commits.
            auto other = openDatabase(m_path, OpenMode::ReadWrite);
            other->exec(c.otherHolds);
            // Records whether the other connection still holds the lock, so the run commits it at
            // the end if the callback has not.
            bool held = true;
            std::optional<ErrorCode> failure;
            LockWaitClock::Duration waited{};
            {
                // The callback receives the wait so far. With let-go, the other connection commits
                // once 9/10 of the limit is reached; for a 1000 ms limit that is 900 ms.
                LockWaitClock clock([&](LockWaitClock::Duration waitedSoFar) {
                    if (held && letGo && waitedSoFar >= limit * 9 / 10) {
                        other->exec("COMMIT");
                        held = false;
                    }
                });
                DataSource source;
                source.setDatabaseName(m_path);
                // A fresh source per run, so no connection from earlier runs is reused.
                failure = codeOf([&] { c.write(source); });
                source.close();
                waited = clock.waited();
                // No pause is longer than 2 ms, so the count must be at least the wait divided by
                // 2 ms. For a 900 ms wait that is 450 pauses.
                EXPECT_LE(clock.longestPause(), milliseconds(2));
                EXPECT_GE(clock.pauses(), (letGo ? limit * 9 / 10 : limit) / milliseconds(2));
            }
            // In the held runs the other connection still holds its lock here and must commit
            // before the next run.
            if (held) other->exec("COMMIT");
            EXPECT_EQ(failure, letGo ? std::nullopt : std::optional(ErrorCode::Busy));
            if (letGo) {
                // With let-go the wait stops between 9/10 of the limit and the limit. Held, it
                // must reach exactly the limit before giving Busy.
                EXPECT_GE(waited, limit * 9 / 10);
                EXPECT_LT(waited, limit);
            } else {
                EXPECT_EQ(waited, limit);
            }
            // A separate read-only connection counts the rows. A held run wrote nothing and still
            // has 1.
            const int transfers = openDatabase(m_path, OpenMode::ReadOnly)->execAndGet("SELECT count(*) FROM Transfers");
            EXPECT_EQ(transfers, letGo ? c.transfersWritten : 1);
        }
    }
}

// Within an operation the waits of all its steps are one wait of the limit:
// a step that finds the file locked after the earlier ones waited most of
// it gives up once the limit is spent in all. Without one, each wait has
// the limit of its own.
TEST_F(DataSourceTest, AnOperationsStepsShareOneWait)
{
    using std::chrono::milliseconds;
    const milliseconds limit(kBusyTimeoutMs);
    // The same two writes run once inside one OperationLockWait and once without one.
    for (const bool oneOperation : {true, false}) {
        SCOPED_TRACE(oneOperation ? "one operation" : "separate operations");
        auto other = openDatabase(m_path, OpenMode::ReadWrite);
        other->exec("BEGIN IMMEDIATE");
        bool held = true;
        // The callback lets go once, at 6/10 of the limit. After that held is false, and the
        // second lock stays until it is committed below.
        LockWaitClock clock([&](LockWaitClock::Duration waitedSoFar) {
            if (held && waitedSoFar >= limit * 6 / 10) {
                other->exec("COMMIT");
                held = false;
            }
        });
        const auto write = [&] {
            DataSource source;
            source.setDatabaseName(m_path);
            const std::optional<ErrorCode> failure = codeOf([&] {
                source.beginTransaction();
                source.commit();
            });
            source.close();
            return failure;
        };
        // The operation's shared wait applies only while it is emplaced. It is reset before the
        // other connection lets go.
        std::optional<OperationLockWait> operation;
        if (oneOperation) operation.emplace();
        // The first write waits 0.6 of the limit and then succeeds.
        EXPECT_EQ(write(), std::nullopt) << "the first step waits six tenths of the limit";
        other->exec("BEGIN IMMEDIATE"); // and now keeps the file
        // Within one operation only 0.4 of the limit is left for this write. On its own it waits a
        // whole limit before giving Busy.
        EXPECT_EQ(write(), ErrorCode::Busy);
        operation.reset();
        other->exec("COMMIT");
        // The totals: 0.6 + 0.4 = 1.0 of the limit for one operation, and 0.6 + 1.0 = 1.6 for
        // separate operations.
        EXPECT_EQ(clock.waited(), oneOperation ? limit : limit * 16 / 10);
    }
}
