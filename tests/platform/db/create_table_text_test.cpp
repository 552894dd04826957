// The column definitions read from CREATE TABLE text: names in every quoting
// the engine accepts, definitions holding commas, brackets and quotes, and
// table constraints, which name no column.

#include <QHash>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "platform/db/create_table_text.h"

using qf::db::columnDefinitions;

namespace {

// Held as plain strings so that a failure prints the pairs readably.
using Definitions = std::map<std::string, std::string>;

Definitions read(const char* sql)
{
    Definitions read;
    const QHash<QString, QString> definitions = columnDefinitions(QString::fromUtf8(sql));
    for (auto it = definitions.begin(); it != definitions.end(); ++it)
        read[it.key().toStdString()] = it.value().toStdString();
    return read;
}

struct Case {
    const char* what;
    const char* sql;
    Definitions expected;
};

TEST(CreateTableText, ReadsEachColumnDefinitionByItsLowerCasedName)
{
    const Case cases[] = {
        {"plain names, definitions trimmed", "CREATE TABLE t (a TEXT,\n  b INTEGER DEFAULT 0\n)",
         {{"a", "a TEXT"}, {"b", "b INTEGER DEFAULT 0"}}},
        {"double-quoted names with blanks, letter case folded",
         R"(CREATE TABLE "Customer" (qf_row INTEGER PRIMARY KEY AUTOINCREMENT, "Customer Name" TEXT COLLATE QF_NOCASE))",
         {{"qf_row", "qf_row INTEGER PRIMARY KEY AUTOINCREMENT"},
          {"customer name", R"("Customer Name" TEXT COLLATE QF_NOCASE)"}}},
        {"doubled quotes inside a name", R"(CREATE TABLE t ("say ""hi""" TEXT, `a``b` INT))",
         {{R"(say "hi")", R"("say ""hi""" TEXT)"}, {"a`b", "`a``b` INT"}}},
        {"bracketed and single-quoted names", "CREATE TABLE t ([O/S ID] TEXT, 'Notes' TEXT)",
         {{"o/s id", "[O/S ID] TEXT"}, {"notes", "'Notes' TEXT"}}},
        {"commas and brackets inside a definition",
         "CREATE TABLE t (a NUMERIC(10, 2) DEFAULT (1), b TEXT CHECK (b IN ('x,y', 'z)')))",
         {{"a", "a NUMERIC(10, 2) DEFAULT (1)"}, {"b", "b TEXT CHECK (b IN ('x,y', 'z)'))"}}},
        {"a quote doubled inside a default", "CREATE TABLE t (c TEXT DEFAULT 'it''s, here', d INT)",
         {{"c", "c TEXT DEFAULT 'it''s, here'"}, {"d", "d INT"}}},
        {"table constraints name no column",
         "CREATE TABLE t (a TEXT, b TEXT, PRIMARY KEY (a), unique (a, b), CONSTRAINT named CHECK (a <> ''), "
         "check (b <> ''), FOREIGN KEY (b) REFERENCES u (b))",
         {{"a", "a TEXT"}, {"b", "b TEXT"}}},
        {"a quoted column named like a constraint is a column", R"(CREATE TABLE t ("CHECK" TEXT, [Unique] INT))",
         {{"check", R"("CHECK" TEXT)"}, {"unique", "[Unique] INT"}}},
        {"a bracket in the table's name, text after the list",
         R"(CREATE TABLE "odd (name" (a TEXT, b INT) WITHOUT ROWID, STRICT)",
         {{"a", "a TEXT"}, {"b", "b INT"}}},
        {"no column list", "CREATE TABLE t AS SELECT 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.sql), c.expected);
    }
}

} // namespace
