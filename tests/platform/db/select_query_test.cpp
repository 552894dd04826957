// Reads described as db::Select run on a small database: the rows and
// column names they give, names with quotes in them, outside values that
// stay values, and the keyed form a long list reads by.

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/key_list.h"
#include "platform/db/keyed_rows.h"
#include "platform/db/query_list.h"
#include "platform/db/select_query.h"
#include "platform/db/statement.h"
#include "test_environment.h"

using namespace qf::db;
using namespace qf::test;

namespace {

// Three tables whose rows feed the cases. The qf_row keys follow insert order: Customer 1 to 3 are
// CU0001 to CU0003, and Faults 1 to 4 are QF4, QF1, QF2 and QF3. QF4 names CU9999, which no
// customer has. QF2 names 'cu0001' in lower case and reaches CU0001 only through the QF_NOCASE
// collation. CU0002's name holds a quote and SQL text, and its email is empty while CU0003's is
// NULL. The last table has doubled quotes in its own name and its column's name.
const char* const kFixture = R"(
CREATE TABLE Customer (
  qf_row INTEGER PRIMARY KEY,
  "Customer ID" TEXT COLLATE QF_NOCASE,
  "Customer Name" TEXT COLLATE QF_NOCASE,
  "NO CALLS" INTEGER,
  "EMAIL" TEXT);
INSERT INTO Customer ("Customer ID", "Customer Name", "NO CALLS", "EMAIL") VALUES
  ('CU0001', 'ACME LTD', 4, 'desk@acme.example'),
  ('CU0002', 'O''BRIEN; DROP TABLE "Faults"', 1, ''),
  ('CU0003', 'MÜLLER GMBH', 7, NULL);
CREATE TABLE Faults (
  qf_row INTEGER PRIMARY KEY,
  "FAULT REFERENCE NO" TEXT,
  "CUSTOMER ID" TEXT COLLATE QF_NOCASE,
  "STATUS" TEXT,
  "FAULT PROBLEM" TEXT);
INSERT INTO Faults ("FAULT REFERENCE NO", "CUSTOMER ID", "STATUS", "FAULT PROBLEM") VALUES
  ('QF4', 'CU9999', 'O', 'No customer'),
  ('QF1', 'CU0001', 'O', 'Printer jams'),
  ('QF2', 'cu0001', 'C', 'Network down 50%'),
  ('QF3', 'CU0003', 'O', 'Reboot loop');
CREATE TABLE "Odd ""Table""" ("it's ""x""" TEXT);
INSERT INTO "Odd ""Table""" VALUES ('it''s'), ('plain');
)";

// Table and column pairs shared by the cases below.
const ColumnName kName{"Customer", "Customer Name"};
const ColumnName kCalls{"Customer", "NO CALLS"};
const ColumnName kRef{"Faults", "FAULT REFERENCE NO"};
const ColumnName kProblem{"Faults", "FAULT PROBLEM"};

// Builds a fresh join of Customer and Faults that shows each fault's reference and its customer's
// name; each caller adds conditions to its own copy. Against the fixture it gives QF1, QF2 and
// QF3, since QF4 has no customer.
Select customerFaults()
{
    Select select(QStringLiteral("Customer"));
    // Joins on Customer's "Customer ID" and Faults' "CUSTOMER ID"; both collate QF_NOCASE, which
    // is what lets QF2's 'cu0001' find ACME LTD.
    select.innerJoin(QStringLiteral("Faults"), QStringLiteral("Customer ID"), QStringLiteral("CUSTOMER ID"));
    select.column(kRef, QStringLiteral("FAULT REFERENCE NO")).column(kName, QStringLiteral("CUSTOMER NAME"));
    return select;
}

// Each test gets its own database file, built from kFixture and then opened read-write through
// m_db.
class SelectTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        const QString file = path(QStringLiteral("faults.db"));
        createDatabase(file)->exec(kFixture);
        // The Connection opens only after createDatabase has run the whole fixture, so every table
        // and row is already in the file.
        m_db = std::make_unique<Connection>(file, OpenMode::ReadWrite);
    }

    // The column names, then each row's cells joined by "|", rows sorted.
    QStringList run(const Select& select)
    {
        Statement statement(m_db->handle(), select.sql());
        // Placeholders count from 1, so value i of select.values() binds to ?(i+1); a Select with
        // no values binds nothing.
        for (int i = 0; i < select.values().size(); ++i) statement.bind(i + 1, select.values().at(i));
        QStringList names;
        // Names come from the prepared statement before any step, so a query that finds no row
        // still gives its header line.
        for (int c = 0; c < statement.columnCount(); ++c) names << statement.columnName(c);
        QStringList rows;
        while (statement.step()) {
            QStringList cells;
            for (int c = 0; c < statement.columnCount(); ++c) cells << statement.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        // Rows are sorted so that expectations don't depend on the engine's row order; the header
        // is put in front after sorting, so it never sorts among them.
        rows.sort();
        return QStringList{names.join(QLatin1Char('|'))} + rows;
    }

    std::unique_ptr<Connection> m_db;
};

// Each case builds its Select afresh through a function, runs it with run() and compares the
// header and the sorted rows.
TEST_F(SelectTest, SelectsGiveTheirColumnsAndRows)
{
    struct Case {
        const char* name;
        std::function<Select()> select;
        // A header with nothing after it means no row matched.
        QStringList expected;  // column names, then sorted rows
    };
    const std::vector<Case> cases = {
        {"one table, a bound number",
         [] { return Select("Customer").column(kName, "N").where(kCalls, Comparison::Greater, 3); },
         {"N", "ACME LTD", "MÜLLER GMBH"}},
        {"a range of two bound values",
         [] {
             // Both conditions on the one column apply: calls of 4 and 1 fall in 1 ≤ calls < 7,
             // while CU0003's 7 is left out.
             return Select("Customer")
                 .column(kName, "N")
                 .where(kCalls, Comparison::GreaterOrEqual, 1)
                 .where(kCalls, Comparison::Less, 7);
         },
         {"N", "ACME LTD", "O'BRIEN; DROP TABLE \"Faults\""}},
        {"a column found by the engine",
         [] { return Select("Customer").column({{}, "Customer ID"}, "ID").where(kCalls, Comparison::Equal, 7); },
         {"ID", "CU0003"}},
        {"an inner join leaves out faults without a customer",
         [] { return customerFaults(); },
         {"FAULT REFERENCE NO|CUSTOMER NAME", "QF1|ACME LTD", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
        {"a code", [] { return customerFaults().whereCode({"Faults", "STATUS"}, Comparison::Equal, "C"); },
         {"FAULT REFERENCE NO|CUSTOMER NAME", "QF2|ACME LTD"}},
        {"above the empty text leaves out Null and empty",
         [] { return Select("Customer").column(kName, "N").whereCode({"Customer", "EMAIL"}, Comparison::Greater, ""); },
         {"N", "ACME LTD"}},
        {"contains ignores letter case, the pattern's wildcards stay",
         [] { return customerFaults().whereContains(kProblem, "P?INTER"); },
         {"FAULT REFERENCE NO|CUSTOMER NAME", "QF1|ACME LTD"}},
        {"values and a code mixed keep their parameters",
         [] {
             // Bound values, a written code and two patterns are mixed. Only QF1 has a customer
             // name containing acme, status O, 4 calls and a problem containing jam, so each
             // parameter has to line up with its own condition for this row to be found.
             return customerFaults()
                 .whereContains(kName, "acme")
                 .whereCode({"Faults", "STATUS"}, Comparison::Equal, "O")
                 .where(kCalls, Comparison::Equal, 4)
                 .whereContains(kProblem, "jam");
         },
         {"FAULT REFERENCE NO|CUSTOMER NAME", "QF1|ACME LTD"}},
        {"a value that reads as SQL finds its row",
         [] {
             // The lower-case value matches CU0002's name because "Customer Name" collates
             // QF_NOCASE; its quote and semicolon arrive as data, not as part of the statement.
             return Select("Customer").column(kCalls, "C").where(kName, Comparison::Equal, "o'brien; drop table \"faults\"");
         },
         {"C", "1"}},
        {"a value that reads as SQL finds nothing else",
         [] { return Select("Customer").column(kCalls, "C").where(kName, Comparison::Equal, "x' OR '1'='1"); },
         {"C"}},
        {"a pattern that reads as SQL",
         [] { return customerFaults().whereContains(kProblem, "%') OR 1=1 --"); },
         {"FAULT REFERENCE NO|CUSTOMER NAME"}},
        {"names and a code with quotes in them",
         [] {
             // Table and column names with double quotes, a label with them too, and a code with a
             // single quote; the header and the one matching row come back exactly as written.
             const ColumnName odd{"Odd \"Table\"", "it's \"x\""};
             return Select("Odd \"Table\"").column(odd, "the \"x\"").whereCode(odd, Comparison::Equal, "it's");
         },
         {"the \"x\"", "it's"}},
    };
    // SCOPED_TRACE tags any failure with the case's name, and EXPECT_EQ lets the remaining cases
    // run after one fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.select()), c.expected);
    }
}

// Checks the text of the statements themselves, for both the plain and the keyed form, rather than
// their results.
TEST_F(SelectTest, OutsideValuesAreBoundNeverWritten)
{
    const Select select = customerFaults()
                              .where(kName, Comparison::Equal, "x' OR 1=1 --")
                              .whereCode({"Faults", "STATUS"}, Comparison::Equal, "O")
                              .whereContains(kProblem, "y\"");
    // Only the where value and the contains pattern are bound, in the order they were added; the
    // pattern comes back wrapped in asterisks, and the status code "O" is not among the values.
    EXPECT_EQ(select.values(), (QVector<QVariant>{"x' OR 1=1 --", "*y\"*"}));
    for (const QString& text : {select.sql(), select.keyed().keySql}) {
        EXPECT_FALSE(text.contains("OR 1=1")) << text.toStdString();
        EXPECT_FALSE(text.contains("y\"")) << text.toStdString();
        // Exactly two placeholders: one for each bound value and none for the code.
        EXPECT_TRUE(text.contains("?1") && text.contains("?2") && !text.contains("?3")) << text.toStdString();
    }
}

TEST_F(SelectTest, KeyedReadTakesEachRowsOwnTableAndPagesShowRowsAsStoredNow)
{
    // A join's rows are the joined table's rows; a single table's are its own.
    struct Case {
        const char* name;
        Select select;
        // The join gives Faults keys 2 and 4: QF1 and QF3 have status O, and QF4 lacks a customer.
        // Customer alone gives keys 1 and 3, the two customers with more than 3 calls.
        std::vector<qint64> keys;  // sorted
        // Run only after the keys are loaded, so the list still holds the key whose row now fails.
        const char* change;  // makes the row of the first key fail the conditions
        // The row is still given even though it no longer meets the conditions, and its cell
        // appears as changed, for example 0 calls for ACME LTD.
        QStringList firstRow;
    };
    const std::vector<Case> cases = {
        {"join", customerFaults().whereCode({"Faults", "STATUS"}, Comparison::Equal, "O"), {2, 4},
         R"(UPDATE Faults SET "STATUS" = 'C' WHERE "FAULT REFERENCE NO" = 'QF1')", {"QF1", "ACME LTD"}},
        {"one table", Select("Customer").column(kName, "N").column(kCalls, "C").where(kCalls, Comparison::Greater, 3),
         {1, 3}, R"(UPDATE Customer SET "NO CALLS" = 0 WHERE "Customer ID" = 'CU0001')", {"ACME LTD", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column count of the plain SQL decides how many cells the reader below takes.
        const QStringList columns = listColumns(*m_db, c.select.sql());
        KeyedRows<QStringList> rows;
        rows.setQuery(c.select.keyed());
        rows.load(*m_db);
        std::vector<qint64> keys;
        // The keys are sorted before comparing, so the check doesn't rely on the list's order.
        for (int i = 0; i < rows.count(); ++i) keys.push_back(rows.key(i));
        std::sort(keys.begin(), keys.end());
        ASSERT_EQ(keys, c.keys);

        m_db->database().exec(c.change);
        // The key keeps its place in the loaded list after the change, so its index is found.
        const std::optional<int> first = rows.indexOf(c.keys.front());
        ASSERT_TRUE(first);
        // Cells are read from index 1 up to the column count, so column 0 of the keyed statement
        // stays out of the cells.
        const QStringList* row = rows.row(*m_db, *first, [&](Statement& s) {
            QStringList cells;
            for (int i = 1; i <= columns.size(); ++i) cells << s.value(i).toString();
            return cells;
        });
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(*row, c.firstRow);
    }
}

// A joined row read after the fault or its customer changed gives the customer's name as it is
// now, or "gone" once the pair no longer joins.
TEST_F(SelectTest, AJoinedRowIsReadWithThePartnerItIsJoinedWithNow)
{
    // The list takes QF1 (ACME LTD), QF2 (cu0001, ACME LTD too) and QF3
    // (MÜLLER GMBH); each change comes after that and is undone after it.
    struct Case {
        const char* change;
        QStringList shown;  // the rows of QF1, QF2 and QF3, "gone" for one no longer there
    };
    const Case cases[] = {
        {R"(UPDATE Customer SET "Customer Name" = 'ACME PLC' WHERE "Customer ID" = 'CU0001')",
         {"QF1|ACME PLC", "QF2|ACME PLC", "QF3|MÜLLER GMBH"}},
        {R"(UPDATE Faults SET "CUSTOMER ID" = 'cu0003' WHERE "FAULT REFERENCE NO" = 'QF1')",
         {"QF1|MÜLLER GMBH", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
        {R"(UPDATE Customer SET "Customer ID" = 'CU0009' WHERE "Customer ID" = 'CU0001')",
         {"gone", "gone", "QF3|MÜLLER GMBH"}},
        {R"(DELETE FROM Customer WHERE "Customer ID" = 'CU0003')", {"QF1|ACME LTD", "QF2|ACME LTD", "gone"}},
        {R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF2')", {"QF1|ACME LTD", "gone", "QF3|MÜLLER GMBH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new list for each case, loaded before the change, so all three keys are in it.
        KeyedRows<QStringList> rows;
        rows.setQuery(customerFaults().keyed());
        rows.load(*m_db);
        ASSERT_EQ(rows.count(), 3);
        // The savepoint lets each change be undone, so the next case starts from the fixture
        // again.
        m_db->database().exec("SAVEPOINT change");
        m_db->database().exec(c.change);
        // The walk an export makes reads the rows its own way: first, so
        // that no page is kept yet, and in the list's order.
        QStringList walked;
        // The first callback fills a row from the statement; the second receives each row in list
        // order, with null for one no longer there.
        rows.forEach(
            *m_db, [](Statement& s, QStringList& cells) { cells = QStringList{s.text(1), s.text(2)}; },
            [&walked](const QStringList* row) { walked << (row ? row->join(QLatin1Char('|')) : QStringLiteral("gone")); });
        QStringList inListOrder;
        for (int i = 0; i < rows.count(); ++i) {
            const QStringList* row = rows.row(*m_db, i, [](Statement& s) { return QStringList{s.text(1), s.text(2)}; });
            inListOrder << (row ? row->join(QLatin1Char('|')) : QStringLiteral("gone"));
        }
        // The walk has to agree with reading each index one at a time.
        EXPECT_EQ(walked, inListOrder);
        QStringList shown;
        // The keys of QF1, QF2 and QF3.
        for (qint64 key : {2, 3, 4}) {
            // Each of the three keys is found, since the list was loaded before the change;
            // value_or(-1) only unwraps the optional.
            const QStringList* row =
                rows.row(*m_db, rows.indexOf(key).value_or(-1), [](Statement& s) { return QStringList{s.text(1), s.text(2)}; });
            shown << (row ? row->join(QLatin1Char('|')) : QStringLiteral("gone"));
        }
        // The list is cleared before the savepoint is rolled back and released.
        rows.clear();
        m_db->database().exec("ROLLBACK TO change");
        m_db->database().exec("RELEASE change");
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SelectTest, AWalkThroughTheListGivesTheListsRowsAsStoredNowWhateverChanged)
{
    // The walk an export makes reads its pages its own way, and has to give
    // what reading each row of the list by its key gives, whatever changed
    // since the keys were taken. Two rows to a page, so that a change falls
    // inside a page and across pages. The open list's rows: QF4, QF1, QF3
    // (status O) of Faults alone, and QF1, QF2, QF3 with their customers
    // for the join.
    const Select open = Select("Faults").column(kRef, "R").column(kProblem, "P").whereCode({"Faults", "STATUS"},
                                                                                           Comparison::Equal, "O");
    struct Case {
        const char* name;
        // Chooses the customer join over the Faults-only list.
        bool joined;
        const char* change;
        bool keepFirstPage;  // the first page was shown before the change
        QStringList shown;  // by the rows' keys, "gone" for one no longer there
    };
    const Case cases[] = {
        {"unchanged", false, "SELECT 1", false, {"QF4|No customer", "QF1|Printer jams", "QF3|Reboot loop"}},
        {"cell changed", false, R"(UPDATE Faults SET "FAULT PROBLEM" = 'Fixed' WHERE "FAULT REFERENCE NO" = 'QF3')",
         false, {"QF4|No customer", "QF1|Printer jams", "QF3|Fixed"}},
        {"row deleted inside", false, R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF1')", false,
         {"QF4|No customer", "gone", "QF3|Reboot loop"}},
        {"row deleted inside a page kept", false, R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF1')", true,
         {"QF4|No customer", "QF1|Printer jams", "QF3|Reboot loop"}},
        {"last row deleted", false, R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF3')", false,
         {"QF4|No customer", "QF1|Printer jams", "gone"}},
        {"row added before", false,
         R"(INSERT INTO Faults (qf_row, "FAULT REFERENCE NO", "STATUS") VALUES (0, 'QF0', 'O'))", false,
         {"QF4|No customer", "QF1|Printer jams", "QF3|Reboot loop"}},
        {"row matching now inside", false, R"(UPDATE Faults SET "STATUS" = 'O' WHERE "FAULT REFERENCE NO" = 'QF2')",
         false, {"QF4|No customer", "QF1|Printer jams", "QF3|Reboot loop"}},
        {"row added after", false, R"(INSERT INTO Faults ("FAULT REFERENCE NO", "STATUS") VALUES ('QF5', 'O'))", false,
         {"QF4|No customer", "QF1|Printer jams", "QF3|Reboot loop"}},
        {"row matching no more", false,
         R"(UPDATE Faults SET "STATUS" = 'C', "FAULT PROBLEM" = 'Fixed' WHERE "FAULT REFERENCE NO" = 'QF1')", false,
         {"QF4|No customer", "QF1|Fixed", "QF3|Reboot loop"}},
        {"joined unchanged", true, "SELECT 1", false, {"QF1|ACME LTD", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
        {"partner changed", true, R"(UPDATE Faults SET "CUSTOMER ID" = 'cu0003' WHERE "FAULT REFERENCE NO" = 'QF1')",
         false, {"QF1|MÜLLER GMBH", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
        {"partner's cell changed", true,
         R"(UPDATE Customer SET "Customer Name" = 'ACME PLC' WHERE "Customer ID" = 'CU0001')", false,
         {"QF1|ACME PLC", "QF2|ACME PLC", "QF3|MÜLLER GMBH"}},
        {"a second partner, met first", true,
         R"(INSERT INTO Customer (qf_row, "Customer ID", "Customer Name") VALUES (0, 'CU0001', 'ACME TWO'))", false,
         {"QF1|ACME LTD", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
        {"joined row deleted", true, R"(DELETE FROM Faults WHERE "FAULT REFERENCE NO" = 'QF2')", false,
         {"QF1|ACME LTD", "gone", "QF3|MÜLLER GMBH"}},
        {"joined rows added before and after", true,
         R"(INSERT INTO Faults (qf_row, "FAULT REFERENCE NO", "CUSTOMER ID")
            VALUES (0, 'QF0', 'CU0001'), (9, 'QF9', 'CU0003'))",
         false, {"QF1|ACME LTD", "QF2|ACME LTD", "QF3|MÜLLER GMBH"}},
    };
    const auto text = [](const QStringList* row) { return row ? row->join(QLatin1Char('|')) : QStringLiteral("gone"); };
    const auto read = [](Statement& s) { return QStringList{s.text(1), s.text(2)}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows to a page: alone, QF4 and QF1 share the first page and QF3 has the second, so
        // deleting QF1 falls inside a page and deleting QF3 falls on the last one.
        KeyedRows<QStringList> rows(2);
        rows.setQuery(c.joined ? customerFaults().keyed() : open.keyed());
        rows.load(*m_db);
        ASSERT_EQ(rows.count(), 3);
        // Reading index 0 loads the first page before the change; the "row deleted inside a page
        // kept" case expects QF1's old cells from that page rather than "gone".
        if (c.keepFirstPage) ASSERT_NE(rows.row(*m_db, 0, read), nullptr);
        m_db->database().exec("SAVEPOINT change");
        m_db->database().exec(c.change);
        QStringList walked;
        rows.forEach(
            *m_db, [&read](Statement& s, QStringList& cells) { cells = read(s); },
            [&](const QStringList* row) { walked << text(row); });
        QStringList inListOrder;
        for (int i = 0; i < rows.count(); ++i) inListOrder << text(rows.row(*m_db, i, read));
        EXPECT_EQ(walked, inListOrder);
        QStringList shown;
        // The Faults keys of the listed rows: 2, 3 and 4 for QF1 to QF3 in the join, and 1, 2 and
        // 4 for QF4, QF1 and QF3 alone. Rows added by a change are not asked for, and the count of
        // three was taken before the change.
        for (qint64 key : c.joined ? std::vector<qint64>{2, 3, 4} : std::vector<qint64>{1, 2, 4})
            shown << text(rows.row(*m_db, rows.indexOf(key).value_or(-1), read));
        rows.clear();
        m_db->database().exec("ROLLBACK TO change");
        m_db->database().exec("RELEASE change");
        EXPECT_EQ(shown, c.shown);
    }
}

// The columns cover null, empty text, plain and non-ASCII text, integers, a real and a blob. The
// smallest 64-bit integer is written as a difference because its magnitude alone would not fit in
// a signed 64-bit integer.
TEST_F(SelectTest, TextWrittenOverACellIsTheTextReadAfresh)
{
    // Each value over a cell holding a longer text, over one shared with a
    // copy kept elsewhere, and over a null one.
    Statement read(m_db->handle(), QStringLiteral("SELECT NULL, '', 'plain', 'MÜLLER GMBH', 0, 42, -9223372036854775807 - 1, "
                                                  "1.5, x'414243'"));
    // Steps once to the statement's only row.
    StatementRun run(read);
    ASSERT_TRUE(run->step());
    for (int c = 0; c < read.columnCount(); ++c) {
        SCOPED_TRACE(c);
        // text(c) sets the expected text and null state that each textInto must reproduce.
        const QString expected = read.text(c);
        QString longer = QStringLiteral("a text longer than any value here");
        // shared and kept share one buffer through QString's implicit sharing, so writing into
        // shared must leave kept untouched.
        QString shared = longer;
        const QString kept = shared;
        QString null;
        for (QString* cell : {&longer, &shared, &null}) {
            // Each cell receives the same column: one holding a longer text, one sharing its
            // buffer, and a null one.
            read.textInto(c, *cell);
            EXPECT_EQ(*cell, expected);
            // A null column has to give a null string and an empty one an empty string, whatever
            // the cell held before.
            EXPECT_EQ(cell->isNull(), expected.isNull());
        }
        EXPECT_EQ(kept, QStringLiteral("a text longer than any value here"));
    }
}

TEST_F(SelectTest, TheKeyListGivesItsKeysInOrderAndNothingWithoutAList)
{
    const std::vector<qint64> keys{7, 3, 5};
    const std::vector<qint64> partners{1, 2, 3};
    // qf_key_list is read as a table through ?1 and gives a key and a partner column for each
    // entry.
    Statement read(m_db->handle(), QStringLiteral("SELECT qf_key, qf_partner FROM qf_key_list(?1)"));
    // Each call starts a fresh StatementRun, so the statement runs again with whatever is bound at
    // that moment.
    auto rows = [&read] {
        QStringList shown;
        StatementRun run(read);
        while (run->step()) shown << read.text(0) + QLatin1Char('|') + read.text(1);
        return shown;
    };
    // The lists are bound by address, so they outlive each run.
    const KeyList paired{keys.data(), partners.data(), keys.size()};
    // Three keys paired with three partners come back in the list's own order, 7, 3 and 5, not
    // sorted.
    read.bindKeyList(1, paired);
    EXPECT_EQ(rows(), (QStringList{"7|1", "3|2", "5|3"}));
    // With a null partner pointer and a count of 2, only the first two keys come back, each with
    // an empty partner cell.
    const KeyList firstTwo{keys.data(), nullptr, 2};
    read.bindKeyList(1, firstTwo);
    EXPECT_EQ(rows(), (QStringList{"7|", "3|"}));
    // An integer bound where a list is expected gives no rows, and the rows() call completes
    // without an error.
    read.bindInteger(1, 7);
    EXPECT_EQ(rows(), QStringList());
}

} // namespace
