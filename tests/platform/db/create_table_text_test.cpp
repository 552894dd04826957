// The CREATE TABLE reader against the engine itself: each statement is made
// in an in-memory database, and what the reader finds in the text the engine
// stored (columns in order, the primary key, the table options, and the
// definitions, which must make the same table again) is compared with what
// the engine reports. Generated statements strew comments and blanks between
// every token; broken text of every kind must still leave the reader.

#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/db/create_table_text.h"
#include "platform/db/text_rules.h"

using qf::db::CreateTableText;
using qf::db::readCreateTable;
using qf::db::TextSpan;

namespace {

QString textOf(const QString& sql, TextSpan span) { return sql.mid(span.start, span.size()); }

// ---------------------------------------------------------------------------
// The engine's view

std::unique_ptr<SQLite::Database> memoryDatabase()
{
    // Each call gives a fresh database, so the schema holds only the table made by the one
    // statement being tried, and tables from earlier cases never clash with it.
    auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    qf::db::registerTextRules(db->getHandle());
    return db;
}

struct EngineTable {
    QStringList columns;     // name, type, not null, default, primary key position, hidden: "|"-joined
    QStringList names;
    QStringList primaryKey;  // in key order
    bool withoutRowid = false;
    bool strict = false;
};

EngineTable engineTable(SQLite::Database& db, const std::string& table)
{
    EngineTable t;
    std::map<int, QString> key;
    SQLite::Statement columns(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)");
    columns.bind(1, table);
    while (columns.executeStep()) {
        QStringList values;
        // All six values of a row are kept as text, with a null shown as "<null>", so a missing
        // default and a default written as an empty string give different rows.
        for (int i = 0; i < 6; ++i)
            values << (columns.getColumn(i).isNull() ? QStringLiteral("<null>")
                                                     : QString::fromStdString(columns.getColumn(i).getString()));
        t.columns << values.join(QLatin1Char('|'));
        t.names << values[0];
        // pk is zero for a column outside the primary key and the 1-based position in the key
        // otherwise; the map orders by that position, so "PRIMARY KEY (b, a)" yields b then a, not
        // the column order.
        if (const int position = columns.getColumn(4).getInt()) key[position] = values[0];
    }
    for (const auto& [position, name] : key) t.primaryKey << name;
    SQLite::Statement options(db, "SELECT wr, strict FROM pragma_table_list(?)");
    options.bind(1, table);
    // With no row for the table both options stay false, as for an ordinary rowid table.
    if (options.executeStep()) {
        t.withoutRowid = options.getColumn(0).getInt() != 0;
        t.strict = options.getColumn(1).getInt() != 0;
    }
    return t;
}

// What the reader gets wrong about a table the engine made from sql, empty
// when nothing; "" too when the engine refuses sql, which is then no case.
std::string misreading(const QString& sql, bool* accepted = nullptr)
{
    auto db = memoryDatabase();
    try {
        // A statement the engine refuses counts as no misreading; callers that care tell this
        // apart from a good reading through accepted.
        db->exec(sql.toStdString());
    } catch (const SQLite::Exception&) {
        if (accepted) *accepted = false;
        return {};
    }
    if (accepted) *accepted = true;
    // The reader is given the text the engine stored, not sql itself; names starting with sqlite
    // are skipped so that sqlite_sequence, which AUTOINCREMENT creates, is not taken for the
    // table.
    SQLite::Statement stored(*db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    if (!stored.executeStep()) return "no table made";
    const std::string name = stored.getColumn(0).getString();
    const QString text = QString::fromStdString(stored.getColumn(1).getString());
    const EngineTable engine = engineTable(*db, name);

    const CreateTableText read = readCreateTable(text);
    // A table with no column list read cannot be checked further; the engine-made statements here
    // are expected to have one.
    if (!read.columnList) return "no column list read";
    QStringList names, key, items;
    for (const auto& c : read.columns) {
        names << c.name;
        // The key is built from column-level primary key flags first, then from the constraints'
        // lists; since a table may have only one primary key, this order matches the engine's key
        // order.
        if (c.primaryKey) key << c.name;
        items << textOf(text, c.definition);
    }
    for (const auto& c : read.constraints) {
        key << c.primaryKey;
        items << textOf(text, c.span);
    }
    // Names are compared in column order, so a column read twice, dropped or swapped shows up here
    // before the key is checked.
    if (names != engine.names) return "names " + names.join(QLatin1Char('|')).toStdString();
    if (key != engine.primaryKey) return "primary key " + key.join(QLatin1Char('|')).toStdString();
    // The options must be read exactly as the engine set them: a missed STRICT or WITHOUT ROWID
    // fails here even when columns and key are right.
    if (read.withoutRowid != engine.withoutRowid || read.strict != engine.strict) return "table options";

    // The pieces read make the same table again.
    const QString again = QStringLiteral("CREATE TABLE \"again\" (") + items.join(QStringLiteral(", ")) +
                          QStringLiteral(") ") + textOf(text, read.options);
    try {
        db->exec(again.toStdString());
    } catch (const SQLite::Exception& e) {
        return "pieces refused: " + again.toStdString() + ": " + e.what();
    }
    const EngineTable copy = engineTable(*db, "again");
    // The rebuilt table must match in each column's type, not null flag, default, key position and
    // hidden flag, not only in names; its own table name is not compared.
    if (copy.columns != engine.columns || copy.withoutRowid != engine.withoutRowid || copy.strict != engine.strict)
        return "pieces make another table: " + again.toStdString();
    return {};
}

// Every span lies in the text, in order, and none overlaps another.
bool spansHold(const QString& sql, const CreateTableText& read)
{
    // Spans are checked in the order columns, constraints, then the options span, which must come
    // last.
    std::vector<TextSpan> spans;
    for (const auto& c : read.columns) spans.push_back(c.definition);
    for (const auto& c : read.constraints) spans.push_back(c.span);
    spans.push_back(read.options);
    qsizetype at = 0;
    for (const TextSpan& s : spans) {
        // A span may be empty (end equal to start) and may start where the previous one ended; it
        // must not reach back before that end or past the text.
        if (s.start < at || s.end < s.start || s.end > sql.size()) return false;
        at = s.end;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Cases written out

TEST(CreateTableText, ReadsNamesDefinitionsAndConstraintsAsWritten)
{
    struct Case {
        const char* what;
        const char* sql;
        std::map<std::string, std::string> definitions;  // by the column's name
        std::vector<std::string> constraints;
    };
    // Definitions are expected without the blanks around them but with any comments inside them,
    // and a quoted name is expected decoded, with doubled quotes made single.
    const Case cases[] = {
        {"plain names, definitions without the blanks around them", "CREATE TABLE t (a TEXT,\n  b INTEGER DEFAULT 0\n)",
         {{"a", "a TEXT"}, {"b", "b INTEGER DEFAULT 0"}}, {}},
        {"doubled quotes inside a name", R"(CREATE TABLE t ("say ""hi""" TEXT, `a``b` INT))",
         {{R"(say "hi")", R"("say ""hi""" TEXT)"}, {"a`b", "`a``b` INT"}}, {}},
        {"bracketed and single-quoted names", "CREATE TABLE t ([O/S ID] TEXT, 'Notes' TEXT)",
         {{"O/S ID", "[O/S ID] TEXT"}, {"Notes", "'Notes' TEXT"}}, {}},
        {"commas and brackets inside a definition",
         "CREATE TABLE t (a NUMERIC(10, 2) DEFAULT (1), b TEXT CHECK (b IN ('x,y', 'z)')))",
         {{"a", "a NUMERIC(10, 2) DEFAULT (1)"}, {"b", "b TEXT CHECK (b IN ('x,y', 'z)'))"}}, {}},
        {"comments between and inside definitions",
         "CREATE TABLE t /* ( */ (a /* , b */ TEXT -- c,\n, b INT /* ) */ -- ,d\n)",
         {{"a", "a /* , b */ TEXT"}, {"b", "b INT"}}, {}},
        {"a name followed at once by a quote", R"(CREATE TABLE t (a"b" TEXT, [c]`d`))",
         {{"a", R"(a"b" TEXT)"}, {"c", "[c]`d`"}}, {}},
        {"table constraints, one following another without a comma",
         "CREATE TABLE t (a TEXT, b TEXT, PRIMARY KEY (a) unique (a, b), CONSTRAINT named CHECK (a <> ''))",
         {{"a", "a TEXT"}, {"b", "b TEXT"}},
         {"PRIMARY KEY (a)", "unique (a, b)", "CONSTRAINT named CHECK (a <> '')"}},
        {"a quoted column named like a constraint is a column", R"(CREATE TABLE t ("CHECK" TEXT, [Unique] INT))",
         {{"CHECK", R"("CHECK" TEXT)"}, {"Unique", "[Unique] INT"}}, {}},
        {"a vertical tab inside a run of blanks, which it goes on",
         "CREATE TABLE t (a TEXT, \vb INT,\t\vPRIMARY KEY (a))", {{"a", "a TEXT"}, {"b", "b INT"}}, {"PRIMARY KEY (a)"}},
        {"no column list", "CREATE TABLE t AS SELECT 1", {}, {}},
        {"a virtual table's list is its module's", "CREATE VIRTUAL TABLE t USING m (a, b)", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QString::fromUtf8(c.sql);
        const CreateTableText read = readCreateTable(sql);
        // Keying by name compares the decoded names and each definition, but not the order in
        // which columns are read.
        std::map<std::string, std::string> definitions;
        for (const auto& column : read.columns)
            definitions[column.name.toStdString()] = textOf(sql, column.definition).toStdString();
        std::vector<std::string> constraints;
        for (const auto& constraint : read.constraints) constraints.push_back(textOf(sql, constraint.span).toStdString());
        EXPECT_EQ(definitions, c.definitions);
        EXPECT_EQ(constraints, c.constraints);
    }
}

// Each statement here must be accepted by the engine and read without a misreading; a refusal
// would hide the case, so acceptance is checked too.
TEST(CreateTableText, ReadsWhatTheEngineMakesOfEachStatement)
{
    const char* const statements[] = {
        // The template's own form.
        R"(CREATE TABLE "Customer" ("qf_row" INTEGER PRIMARY KEY AUTOINCREMENT, "Customer id" TEXT COLLATE QF_NOCASE )"
        R"(CHECK (length("Customer id") <= 7), "NO CALLS" NUMERIC DEFAULT 0 CHECK (typeof("NO CALLS") IN ('integer', 'real', 'null'))))",
        // Comments where blanks may stand, holding what would end a name or a list.
        "CREATE TABLE/*x*/t--(\n(--)\na/*,*/INT--,\n,/*(*/b\n)",
        "CREATE TABLE t (a) -- a comment at the very end",
        "CREATE TABLE t (\"a--b\" TEXT, [c/*d*/] INT, 'e,f' /* ' */)",
        // Quotes of every kind, doubled inside, and names right after one another.
        R"(CREATE TABLE "t""1" ("x""y" INT, `p``q`, [r"s], 'u''v' TEXT))",
        R"(CREATE TABLE t (a"b c"(5), [d]'e', `f`[g] NOT NULL))",
        // Keywords the engine takes for names and types.
        "CREATE TABLE t (key ASC, asc KEY DESC, rowid TEXT, replace INT)",
        // Primary keys in every form.
        "CREATE TABLE t (qf_row INTEGER PRIMARY KEY DESC, a)",
        "CREATE TABLE t (a, qf_row INTEGER, CONSTRAINT k PRIMARY KEY (qf_row AUTOINCREMENT))",
        "CREATE TABLE t (a, b, PRIMARY KEY ('b' COLLATE NOCASE DESC, \"a\")) WITHOUT ROWID",
        "CREATE TABLE t (a, b, c, UNIQUE (a) PRIMARY KEY ((b)) CHECK (c <> ')'))",
        "CREATE TABLE t (a CONSTRAINT \"named\" PRIMARY KEY ON CONFLICT REPLACE, b)",
        // Generated columns, with and without a type.
        "CREATE TABLE t (a INT GENERATED ALWAYS AS (1) STORED, b GENERATED ALWAYS AS (a + 1), c AS ('(,)'), d)",
        // Defaults, checks, references.
        "CREATE TABLE t (a TEXT DEFAULT 'it''s, (here)', b BLOB DEFAULT x'00ff', c DEFAULT -1, "
        "d REFERENCES u (x) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED, e CHECK (e IN ('a', 'b)')))",
        // Table options.
        "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT) STRICT, WITHOUT ROWID",
        "CREATE TABLE \"odd (name\" (a TEXT) /* options */ STRICT",
        // A vertical tab, which goes on a run of blanks another blank opened.
        "CREATE TABLE t(a, \vb)",
        "CREATE TABLE t(a\t\v\v,\r\v\"b\" \vINT\n\v,\f\vPRIMARY KEY (a)) \vWITHOUT \vROWID",
        "CREATE TABLE t(a -- a comment up to the line's end\n\v, b)",
        // Names beyond ASCII, which the engine compares in every letter.
        "CREATE TABLE t (\"Ä\" TEXT, \"ä\" TEXT, naïve INT, 名前 TEXT)",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        bool accepted = false;
        EXPECT_EQ(misreading(QString::fromUtf8(sql), &accepted), std::string());
        EXPECT_TRUE(accepted);
    }
    // A vertical tab opens no run of blanks, so the engine makes no table
    // that holds one elsewhere.
    for (const char* sql : {"CREATE TABLE t(a,\vb)", "CREATE TABLE t(a\v, b)", "CREATE TABLE t(a,/**/\vb)"}) {
        // Starting from true means the test passes only if misreading reports a refusal; what the
        // reader makes of the text is not checked.
        bool accepted = true;
        misreading(QString::fromUtf8(sql), &accepted);
        EXPECT_FALSE(accepted) << sql;
    }
}

// ---------------------------------------------------------------------------
// Generated statements

class StatementMaker {
public:
    // A fixed seed gives the same sequence of statements on every run, so a failing statement can
    // be found again.
    explicit StatementMaker(unsigned seed) : m_random(seed) {}

    // Pieces and names are cleared for each statement; the statement is first built as a list of
    // tokens, and separators are chosen only when the pieces are joined.
    QString make()
    {
        m_pieces.clear();
        m_names.clear();
        piece("CREATE");
        piece("TABLE");
        piece(pick({"t", "\"odd (name\"", "[x y]", "`y`", "'z'", "\"t\"\"q\""}));
        piece("(");
        // One to four columns and, below, zero to two table constraints; half the statements get
        // no table options (cases 3 to 5).
        const int columns = 1 + int(m_random() % 4);
        for (int i = 0; i < columns; ++i) {
            if (i) piece(",");
            column(i);
        }
        const int constraints = int(m_random() % 3);
        for (int i = 0; i < constraints; ++i) {
            // The first follows the columns after a comma; others may follow without one.
            if (i == 0 || chance(2)) piece(",");
            tableConstraint(columns);
        }
        piece(")");
        switch (m_random() % 6) {
        case 0: piece("WITHOUT"); piece("ROWID"); break;
        case 1: piece("STRICT"); break;
        case 2: piece("WITHOUT"); piece("ROWID"); piece(","); piece("STRICT"); break;
        default: break;
        }
        QString sql;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            // The separator depends on the pieces on both sides, so two word-like tokens are never
            // glued into one.
            if (i) sql += separator(m_pieces[i - 1], m_pieces[i]);
            sql += m_pieces[i];
        }
        return sql;
    }

private:
    // True about one time in in, e.g. chance(4) for a random value of 8 gives 8 % 4 == 0, so true.
    bool chance(int in) { return m_random() % unsigned(in) == 0; }
    QString pick(std::initializer_list<const char*> choices)
    {
        return QString::fromUtf8(*(choices.begin() + m_random() % choices.size()));
    }
    void piece(const QString& text) { m_pieces.push_back(text); }
    void piece(const char* text) { m_pieces.push_back(QString::fromUtf8(text)); }

    // The names of the columns: by number, so that names differ, each in a
    // quoting of its own.
    QString name(int i)
    {
        // The number keeps the names apart, e.g. i = 2 in case 1 gives "c 2 ""q""", whose decoded
        // name is c 2 "q"; qf_row is used only for column 0, so it never repeats.
        const QString n = QString::number(i);
        switch (m_random() % 9) {
        case 0: return QStringLiteral("c") + n;
        case 1: return QStringLiteral("\"c ") + n + QStringLiteral(" \"\"q\"\"\"");
        case 2: return QStringLiteral("[c/*") + n + QStringLiteral("*/]");
        case 3: return QStringLiteral("`c``") + n + QStringLiteral("`");
        case 4: return QStringLiteral("'c,") + n + QStringLiteral("'");
        case 5: return QStringLiteral("\"--c") + n + QStringLiteral("(\"");
        case 6: return QStringLiteral("KEY") + n;
        case 7: return QStringLiteral("Ç") + n;
        default: return i == 0 ? QStringLiteral("qf_row") : QStringLiteral("C") + n;
        }
    }
    void column(int i)
    {
        m_names.push_back(name(i));
        piece(m_names.back());
        // The type is kept so that AUTOINCREMENT follows a primary key only when the type is
        // INTEGER; other types get DESC instead.
        const unsigned type = m_random() % 9;
        switch (type) {
        case 0: break;
        case 1: piece("INTEGER"); break;
        case 2: piece("text"); break;
        case 3: piece("VARCHAR"); piece("("); piece("30"); piece(")"); break;
        case 4: piece("NUMERIC"); piece("("); piece("10"); piece(","); piece("2"); piece(")"); break;
        case 5: piece("\"my type\""); break;
        case 6: piece("[big]"); piece("INT"); break;
        case 7: piece("'q'"); piece("KEY"); break;
        default: piece("ANY"); break;
        }
        // Up to three constraints may repeat, e.g. two primary keys; the engine refuses such
        // statements, which then only lower the accepted count.
        const int constraints = int(m_random() % 4);
        for (int k = 0; k < constraints; ++k) {
            if (chance(5)) {
                piece("CONSTRAINT");
                piece(pick({"n", "\"n m\"", "[n]"}));
            }
            switch (m_random() % 12) {
            case 0: piece("PRIMARY"); piece("KEY"); if (chance(2)) piece(pick({"ASC", "DESC"})); break;
            case 1: piece("PRIMARY"); piece("KEY"); piece(type == 1 ? "AUTOINCREMENT" : "DESC"); break;
            case 2: piece("NOT"); piece("NULL"); break;
            case 3: piece("UNIQUE"); break;
            case 4: piece("DEFAULT"); piece(pick({"0", "-1", "'a,b)'", "x'00'", "CURRENT_TIME", "'--'"})); break;
            case 5: piece("DEFAULT"); piece("("); piece("1"); piece("+"); piece("2"); piece(")"); break;
            case 6: piece("CHECK"); piece("("); piece(pick({"'('", "1"})); piece("<>"); piece(pick({"')'", "2"})); piece(")"); break;
            case 7: piece("COLLATE"); piece(pick({"NOCASE", "\"BINARY\"", "QF_NOCASE"})); break;
            case 8: piece("REFERENCES"); piece("u"); piece("("); piece("x"); piece(")"); break;
            case 9: piece("GENERATED"); piece("ALWAYS"); piece("AS"); piece("("); piece("1"); piece(")"); break;
            case 10: piece("AS"); piece("("); piece("'/*'"); piece(")"); piece(pick({"STORED", "VIRTUAL"})); break;
            default: piece("NULL"); break;
            }
        }
    }
    void tableConstraint(int columns)
    {
        if (chance(4)) {
            piece("CONSTRAINT");
            piece(pick({"k", "\"k,(\""}));
        }
        const auto list = [&] {
            piece("(");
            // The list names one column and, half the time, the next one, wrapping round: with
            // three columns and first 2, the second name is that of column 0.
            const int first = int(m_random() % unsigned(columns));
            piece(m_names[size_t(first)]);
            if (columns > 1 && chance(2)) {
                piece(",");
                piece(m_names[size_t(first + 1) % m_names.size()]);
            }
            piece(")");
        };
        switch (m_random() % 4) {
        case 0: piece("PRIMARY"); piece("KEY"); list(); break;
        case 1: piece("UNIQUE"); list(); break;
        case 2: piece("CHECK"); piece("("); piece("'),('"); piece("<>"); piece("''"); piece(")"); break;
        default: piece("FOREIGN"); piece("KEY"); list(); piece("REFERENCES"); piece("u"); break;
        }
    }

    // Blanks or comments between two pieces; none at all where the engine
    // would then read one token.
    QString separator(const QString& before, const QString& after)
    {
        // Letters, digits, underscore and any code unit at or above 0x80 count as word characters;
        // e.g. "TABLE" then "t" needs a blank in case 0, while "(" then "c0" gets none.
        const auto wordEnd = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x80; };
        const bool needed = wordEnd(before.back()) && wordEnd(after.front());
        switch (m_random() % 8) {
        case 0: return needed ? QStringLiteral(" ") : QString();
        // Both comments hold brackets, commas and quotes that the reader must skip; the line
        // comment ends at its newline.
        case 1: return QStringLiteral("/* ( , ' */");
        case 2: return QStringLiteral("-- ) , \" [\n");
        case 3: return QStringLiteral("\n\t");
        case 4: return QStringLiteral("/**/");
        // The vertical tab comes after a carriage return, so it goes on a run of blanks another
        // blank opened, which the engine accepts.
        case 5: return QStringLiteral("\r\v\f\v");
        default: return QStringLiteral(" ");
        }
    }

    // Shared by all calls to make, so each statement draws on from where the previous one left
    // off.
    std::mt19937 m_random;
    std::vector<QString> m_pieces;
    std::vector<QString> m_names;
};

TEST(CreateTableText, ReadsGeneratedStatementsWithCommentsAsTheEngineDoes)
{
    // ASSERT stops at the first misreading and prints the statement, which the fixed seed makes
    // reproducible.
    StatementMaker maker(46);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString sql = maker.make();
        bool made = false;
        const std::string wrong = misreading(sql, &made);
        // Refused statements still pass the loop; only this count shows how many were really
        // checked against the engine.
        accepted += made;
        ASSERT_EQ(wrong, std::string()) << sql.toStdString();
    }
    // Enough of them are statements the engine takes for the reading to be tried.
    EXPECT_GT(accepted, 1000);
}

// Text cut anywhere, unbalanced brackets, unterminated quotes and comments
// and random characters: the reader always comes back, with spans inside the
// text.
TEST(CreateTableText, AnyTextLeavesTheReader)
{
    StatementMaker maker(7);
    std::vector<QString> texts;
    for (int i = 0; i < 200; ++i) {
        const QString sql = maker.make();
        // Every prefix is tried, from the empty text up to the whole statement, so text cut inside
        // a quote, comment or bracket is covered.
        for (qsizetype cut = 0; cut <= sql.size(); ++cut) texts.push_back(sql.left(cut));
    }
    std::mt19937 random(11);
    // The alphabet mixes brackets, quotes, comment starts, keyword letters, a non-ASCII letter and
    // a NUL, so random runs often form keywords and unterminated quotes or comments.
    const QString alphabet = QStringLiteral("()[]\"'`,-/* \n\vxXaKEYPRIMARYCONSTRAINTWITHOUTé") + QChar(0);
    for (int i = 0; i < 20000; ++i) {
        QString text = QStringLiteral("CREATE TABLE t(");
        const int length = int(random() % 40);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const QString& text : texts) {
        const CreateTableText read = readCreateTable(text);
        // Only the spans' bounds and order are checked here, not what the reader found.
        ASSERT_TRUE(spansHold(text, read)) << text.toStdString();
    }
}

} // namespace
