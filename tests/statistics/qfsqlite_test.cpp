// The text rules every connection has, and the qfsqlite extension that gives
// them to the sqlite3 tool: writing every table of a fresh database, and the
// statistics queries giving the same rows as in the program.

#include <gmock/gmock.h>

#include <QStringDecoder>
#include <algorithm>
#include <random>
#include <string>

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/text_rules.h"
#include "statistics/statistics_catalogue.h"
#include "sqlite3_shell.h"
#include "statistics_fixture.h"

namespace qf::test {
namespace {

using ::testing::HasSubstr;

// A case's text, every character kept: QString::fromUtf8 drops a leading U+FEFF.
QString utf8(const char* text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text));
}

struct PatternCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// The engine's pattern characters, letter case ignored by full folding.
const PatternCase kPatternCases[] = {
    {"MÜLLER GMBH", "*müller*", true},
    {"ΣΊΣΥΦΟΣ", "*σίσυφος*", true},       // final sigma folds like sigma
    {"\u212A ELVIN", "k*", true},          // the Kelvin sign is a K
    {"ÄRGER STRASSE", "*ärger straße*", true},
    {"straße", "STRASSE", true},
    {"abc", "ABC", true},
    {"abc", "ab", false},                  // no wildcard: the whole text
    {"abc", "*", true},
    {"", "*", true},
    {"", "", true},
    {"aXbXc", "a*b*c", true},
    {"ab", "a*b*b", false},                // pieces may not overlap
    {"abab", "*ab*ab*", true},
    {"PRINTER X JAMS", "*printer ? jams*", true},
    {"PRINTER JAMS", "*printer ? jams*", false},
    {"3 JAMS", "*# jams*", true},
    {"X JAMS", "*# jams*", false},
    {"ÄRGER", "*[!x]rger*", true},
    {"XRGER", "[!x]rger", false},
    {"T A C", "*t [a] c*", true},
    {"T [A] C", "*t [a] c*", false},       // a list, not the brackets
    {"BAY 7", "bay [0-9]", true},
    {"BAY Q", "bay [0-9]", false},
    {"bay q", "BAY [A-Z]", true},          // ranges ignore case too
    {"BAY -", "bay [-a]", true},           // a leading hyphen is itself
    {"5*2", "5[*]2", true},
    {"512", "5[*]2", false},
    {"WHY?", "why[?]", true},
    {"WHYS", "why[?]", false},
    {"NO #1", "no [#]1", true},
    {"NO 11", "no [#]1", false},
    {"[DRAFT]", "[[]draft]", true},       // "]" outside a list is itself
    {"ab", "a[]b", true},                  // an empty list takes nothing
    {"50% off", "*0%*", true},             // the SQL wildcards mean themselves
    {"5 off", "*_*", false},
    {"a_c", "a_c", true},
    {"abc", "[abc", false},                // an open list matches nothing
    {"m", "[z-a]", false},                 // and so does a backward range
    // "?" and a list take one character of the text as typed, whatever its
    // fold; a literal run takes whole characters.
    {"Straße", "stra?e", true},
    {"Straße", "stra??e", false},
    {"STRASSE", "stra?e", false},
    {"STRASSE", "stra??e", true},
    {"ß", "?", true},
    {"ß", "[a-z][a-z]", false},
    {"ß", "[a-z]", false},
    {"İzmir", "?zmir", true},
    {"ﬁle", "?le", true},
    {"ﬁle", "file", true},
    {"ﬁle", "f*", false},                  // the ligature is one character
    {"Maße", "ma[!x]e", true},
    {"Maß", "*s", false},                  // ß folds to ss, but is one character
    {"Maß", "*ss", true},
    {"MASS", "*ß", true},
    {"Straße", "stras*", false},
    {"Straße", "*strasse*", true},
    {"STRAẞE", "stra[ß]e", true},          // the capital sharp s folds as ß does
    {"strasse", "stra[ß]e", false},
    {"I\u0307zmir", "?zmir", false},      // a combining mark is a character of its own
    {"I\u0307zmir", "??zmir", true},
    {"\U00010400bc", "?BC", true},        // one character beyond 16 bits
    {"\U00010400", "\U00010428", true},  // and its small letter
    {"\uFEFFabc", "abc", false},          // a leading U+FEFF is a character
    {"\uFEFFabc", "?abc", true},
    {"\uFEFFabc", "*ABC", true},
};

// Pairs that are equal, or not, ignoring letter case.
struct FoldCase {
    const char* a;
    const char* b;
    bool equal;
};
const FoldCase kFoldCases[] = {
    {"straße", "STRASSE", true},
    {"STRAẞE", "strasse", true},       // the capital sharp s
    {"ss", "ß", true},
    {"\u01C4", "\u01C6", true},        // Ǆ and ǆ
    {"\u01C5", "\u01C6", true},        // and the title-case ǅ
    {"\u212A", "k", true},              // the Kelvin sign
    {"ÉLAN", "élan", true},
    {"ﬁle", "FILE", true},             // a ligature
    {"ı", "i", false},                  // the dotless i is a letter of its own
    {"a", "b", false},
    {"straße", "strase", false},
    {"\uFEFFabc", "abc", false},       // a leading U+FEFF counts
    {"\uFEFFabc", "\uFEFFABC", true},
};

TEST(TextRulesTest, PatternsMatchAsTheEnginesPatternsDo)
{
    for (const PatternCase& c : kPatternCases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(db::matchesPattern(utf8(c.text), utf8(c.pattern)), c.matches);
    }
}

TEST(TextRulesTest, LetterCaseIsFoldedInFullAndGivesOneOrder)
{
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = utf8(c.a), b = utf8(c.b);
        EXPECT_EQ(db::compareNoCase(a, b) == 0, c.equal);
        EXPECT_EQ(db::matchesPattern(a, b), c.equal);
        // The order is one order: each way round gives the opposite sign.
        EXPECT_EQ(db::compareNoCase(a, b) < 0, db::compareNoCase(b, a) > 0);
    }
    // Sorting mixed texts by the collation keeps equal texts together and
    // agrees with every pair's own comparison.
    QStringList texts = {"Strasse", "STRAẞE", "straße", "Stras", "\u212Aelvin", "kelvin", "ärger", "ÄRGER", "zebra", "a"};
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return db::compareNoCase(a, b) < 0; });
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) EXPECT_LE(db::compareNoCase(texts[i], texts[j]), 0);
}

// The pattern rules read independently, by brute force: every way of
// giving the text's characters (code points) to the pattern's steps, a
// literal run taking the characters whose text, folded as a whole, equals
// the run folded.
class PatternModel {
public:
    static bool matches(const std::u32string& text, const std::u32string& pattern)
    {
        return match(text, 0, pattern, 0);
    }

    static QString string(std::u32string_view s)
    {
        QString q;  // by hand: fromUcs4 would drop a leading U+FEFF
        for (char32_t c : s) {
            if (QChar::requiresSurrogates(c))
                q.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
            else
                q.append(QChar(char16_t(c)));
        }
        return q;
    }

private:
    static QString fold(std::u32string_view s) { return db::foldCase(string(s)); }

    // A range takes a character when the character, or its fold when that is
    // one character, lies in it in upper or lower case.
    static bool inRange(char32_t c, char32_t low, char32_t high)
    {
        std::vector<char32_t> forms = {c};
        const QList<uint> folded = fold(std::u32string_view(&c, 1)).toUcs4();
        if (folded.size() == 1) forms.push_back(folded.front());
        for (char32_t f : std::vector<char32_t>(forms))
            for (char32_t x : {f, char32_t(QChar::toUpper(f)), char32_t(QChar::toLower(f))})
                if (x >= low && x <= high) return true;
        return false;
    }

    static bool special(char32_t c) { return c == U'*' || c == U'?' || c == U'#' || c == U'['; }

    static bool match(const std::u32string& t, std::size_t i, const std::u32string& p, std::size_t k)
    {
        const std::size_t n = t.size();
        if (k == p.size()) return i == n;
        switch (p[k]) {
        case U'*':
            for (std::size_t j = i; j <= n; ++j)
                if (match(t, j, p, k + 1)) return true;
            return false;
        case U'?':
            return i < n && match(t, i + 1, p, k + 1);
        case U'#':
            return i < n && t[i] >= U'0' && t[i] <= U'9' && match(t, i + 1, p, k + 1);
        case U'[': {
            std::size_t from = k + 1;
            const bool negated = from < p.size() && p[from] == U'!';
            if (negated) ++from;
            const std::size_t close = p.find(U']', from);
            if (close == std::u32string::npos) return false;
            const std::u32string body = p.substr(from, close - from);
            if (body.empty() && !negated) return match(t, i, p, close + 1);
            if (i >= n) return false;
            bool member = false;
            for (std::size_t b = 0; b < body.size();) {
                if (b + 2 < body.size() && body[b + 1] == U'-') {
                    if (body[b] > body[b + 2]) return false;
                    member = member || inRange(t[i], body[b], body[b + 2]);
                    b += 3;
                } else {
                    member = member || fold(std::u32string_view(&t[i], 1)) == fold(std::u32string_view(&body[b], 1));
                    ++b;
                }
            }
            return member != negated && match(t, i + 1, p, close + 1);
        }
        default: {
            // The run of plain characters; "[]" takes nothing, so the run goes on across it.
            std::u32string run;
            std::size_t m = k;
            while (m < p.size()) {
                if (p[m] == U'[' && m + 1 < p.size() && p[m + 1] == U']')
                    m += 2;
                else if (!special(p[m]))
                    run += p[m++];
                else
                    break;
            }
            const QString folded = fold(run);
            for (std::size_t j = i + 1; j <= n; ++j)
                if (fold(std::u32string_view(t).substr(i, j - i)) == folded && match(t, j, p, m)) return true;
            return false;
        }
        }
    }
};

// Random texts and patterns over a small alphabet rich in characters whose
// folds are longer than one (ß, ẞ, İ, ﬁ) or otherwise odd (ı, the Kelvin
// sign, U+FEFF, a letter beyond 16 bits): the matcher agrees with the model.
TEST(TextRulesTest, PatternsAgreeWithAnIndependentModel)
{
    const std::u32string letters = U"asSßẞeiIİıfFﬁlkK\u212A1\uFEFF\U00010400\U00010428";
    const std::vector<std::u32string> steps = {U"*", U"?", U"#", U"[a-z]", U"[A-Z]", U"[!a-z]", U"[ß]", U"[!ß]",
                                               U"[sS]", U"[ﬁ]", U"[İi]", U"[!s]", U"[]", U"[!]", U"[", U"]"};
    std::mt19937 random(20260415);
    const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    int differences = 0;
    for (int round = 0; round < 200000; ++round) {
        std::u32string text, pattern;
        for (std::size_t i = pick(7); i > 0; --i) text += letters[pick(letters.size())];
        if (round % 2 == 0) {
            for (std::size_t i = pick(6); i > 0; --i) {
                if (pick(2) == 0)
                    pattern += letters[pick(letters.size())];
                else
                    pattern += steps[pick(steps.size())];
            }
        } else {
            // A pattern made from the text, so that many match: each character
            // kept, in another case (ß as SS), or given to a step.
            for (char32_t c : text) {
                const QString one = PatternModel::string(std::u32string_view(&c, 1));
                switch (pick(6)) {
                case 0: pattern += c; break;
                case 1: for (uint u : one.toUpper().toUcs4()) pattern += char32_t(u); break;
                case 2: for (uint u : db::foldCase(one).toUcs4()) pattern += char32_t(u); break;
                case 3: pattern += U'?'; break;
                case 4: pattern += U"[" + std::u32string(1, c) + U"]"; break;
                default: pattern += steps[pick(steps.size())]; break;
                }
            }
        }
        const QString t = PatternModel::string(text), p = PatternModel::string(pattern);
        const bool expected = PatternModel::matches(text, pattern);
        if (db::matchesPattern(t, p) != expected && ++differences <= 10)
            ADD_FAILURE() << t.toStdString() << " ~ " << p.toStdString() << ": the model says " << expected;
    }
    EXPECT_EQ(differences, 0);
}

class QfsqliteTest : public StatisticsTest {
protected:
    // The tool's output lines; a failing run fails the test.
    QStringList sqlite3(const QString& script)
    {
        const Sqlite3Run run = runSqlite3(m_database, script);
        EXPECT_TRUE(run.finished) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.lines;
    }

    // The rows of a query through the program's own connection, "|"-joined.
    QStringList programRows(const StatisticsQuery& query)
    {
        auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
        db::Statement statement(db->getHandle(), query.sql);
        for (int i = 0; i < query.values.size(); ++i) statement.bind(i + 1, query.values[i]);
        QStringList rows;
        while (statement.step()) {
            QStringList cells;
            for (int c = 0; c < statement.columnCount(); ++c) cells << statement.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        statement.reset();
        return rows;
    }
};

// One row for a table: a value of each field's kind, within its width.
QString insertSql(const TableDef& table, int n)
{
    QStringList names, values;
    for (const FieldDef& f : table.fields) {
        names << db::quoteIdentifier(QString::fromUtf8(f.name));
        switch (f.kind) {
        case FieldKind::Text: values << QStringLiteral("'%1'").arg(QStringLiteral("É%1").arg(n).left(f.width ? f.width : 30)); break;
        case FieldKind::Memo: values << QStringLiteral("'notes'"); break;
        case FieldKind::Number:
        case FieldKind::Integer16: values << QString::number(n); break;
        case FieldKind::Double: values << QStringLiteral("1.5"); break;
        case FieldKind::DateTime: values << QStringLiteral("'2026-12-15 10:00:00'"); break;
        case FieldKind::Date: values << QStringLiteral("'2026-12-15'"); break;
        }
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
        .arg(db::quoteIdentifier(QString::fromUtf8(table.name)), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

TEST_F(QfsqliteTest, WithTheExtensionSqliteWritesEveryTable)
{
    // Without it the tool cannot even write a table with a case-insensitive index.
    const Sqlite3Run plain = runSqlite3(m_database, insertSql(*findTable(QStringLiteral("Customer")), 1), false);
    EXPECT_TRUE(plain.finished);
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_THAT(plain.errors.toStdString(), HasSubstr("QF_NOCASE"));

    QString script;
    for (const TableDef& table : schemaTables()) script += insertSql(table, 1) + insertSql(table, 2);
    // The unique indexes compare with the collation: é1 is É1 again.
    sqlite3(script);
    const Sqlite3Run twice = runSqlite3(
        m_database,
        insertSql(*findTable(QStringLiteral("Customer")), 1).replace(QStringLiteral("É1"), QStringLiteral("é1")));
    EXPECT_NE(twice.exitCode, 0);
    EXPECT_THAT(twice.errors.toStdString(), HasSubstr("UNIQUE"));

    auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
    for (const TableDef& table : schemaTables()) {
        SCOPED_TRACE(table.name);
        db::Statement count(db->getHandle(),
                            QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(QString::fromUtf8(table.name)));
        ASSERT_TRUE(count.step());
        // "Database Info" holds the version row of the new database too.
        EXPECT_EQ(count.value(0).toInt(), QLatin1String(table.name) == QLatin1String("Database Info") ? 3 : 2);
        count.reset();
    }
    EXPECT_EQ(sqlite3(QStringLiteral("PRAGMA integrity_check;\n")), QStringList{"ok"});
}

// A text as an SQL literal for the tool's script.
QString literal(const char* text) { return QLatin1Char('\'') + utf8(text).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\''); }

// The program's connection and the tool with the extension give the same
// answers, through the function and the collation the engine calls.
TEST_F(QfsqliteTest, SqliteMatchesAndFoldsAsTheProgramDoes)
{
    QString script;
    QStringList expected, program;
    auto db = db::openDatabase(m_database, db::OpenMode::ReadOnly);
    const auto ask = [&](const QString& sql, const char* a, const char* b) {
        db::Statement statement(db->getHandle(), sql.arg(QStringLiteral("?1"), QStringLiteral("?2")));
        statement.bind(1, utf8(a));
        statement.bind(2, utf8(b));
        program << (statement.step() ? statement.value(0).toString() : QStringLiteral("no row"));
        statement.reset();
        script += sql.arg(literal(a), literal(b)) + QLatin1Char('\n');
    };
    const QString like = QStringLiteral("SELECT %1(%3, %4);").arg(QLatin1String(db::kLikeFunction), QStringLiteral("%1"), QStringLiteral("%2"));
    const QString equal = QStringLiteral("SELECT %1 = %2 COLLATE ") + QLatin1String(db::kNoCaseCollation) + QLatin1Char(';');
    for (const PatternCase& c : kPatternCases) {
        ask(like, c.text, c.pattern);
        expected << (c.matches ? QStringLiteral("1") : QStringLiteral("0"));
    }
    for (const FoldCase& c : kFoldCases) {
        ask(equal, c.a, c.b);
        expected << (c.equal ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // A leading U+FEFF sorts as the character it is, after the letters.
    ask(QStringLiteral("SELECT group_concat(hex(v), ' ') FROM (SELECT v FROM (SELECT %1 AS v UNION ALL SELECT %2 "
                       "UNION ALL SELECT 'B') ORDER BY v COLLATE QF_NOCASE);"),
        "\uFEFFa", "a");
    expected << QStringLiteral("61 42 EFBBBF61");
    EXPECT_EQ(program, expected);
    EXPECT_EQ(sqlite3(script), expected);
}

TEST_F(QfsqliteTest, SqliteRunsTheCataloguesQueriesWithTheSameRows)
{
    addSampleRows();
    const struct {
        const char* item;
        std::vector<QString> answers;
    } cases[] = {
        {"mnuFaultsViewSearchCustomer", {"müller"}},
        {"mnuFaultsViewSearchHardware", {"net"}},
        {"mnuFaultsViewSelectAllBetween", {"ak", "01/12/26", "10/12/26"}},
        {"mnuFaultsViewOtherContractValid", {}},
        {"mnuFaultsViewOtherFrequent", {"25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const StatisticsQuery query = catalogue::buildQuery(*catalogue::findEntry(c.item), c.answers);
        const QString script = sqlite3Script(query);
        const QStringList expected = programRows(query);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(sqlite3(script), expected);
    }
}

} // namespace
} // namespace qf::test
