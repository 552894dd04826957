/*
 * Sets up and tears down ConnectionTest, and gives it helpers that run SQL on the fixture
 * database, add engineers, faults, transfers and messages, and read the status lines back from the
 * debug log. SetUp fixes the clock, date format and debug settings, creates the schema database,
 * and routes the options-dialog hook into m_optionsTabs. TearDown clears every hook before it
 * releases the window and the prompts.
 */
#include "connection_fixture.h"

#include <QFile>

#include "core/database/database_template.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "database_rows.h"
#include "platform/db/connection.h"

namespace qf::test {

void ConnectionTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // A fixed clock keeps the times in logged lines and stored dates the same from run to run.
    setNow(QDateTime(QDate(2026, 12, 15), QTime(14, 3, 27)));
    appState().LatestDatabaseVersion = 1.1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().DebugOn = kTrue;
    settings().DebugFileName = QStringLiteral("QFERN.DBG");
    settings().StatusbarConnectionStatus = kTrue;
    m_database = path(QStringLiteral("faults.mdb"));
    settings().DatabaseLocation = m_database;
    createSchemaDatabase(m_database);
    m_window = std::make_unique<FakeMainWindow>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // The hook captures this, so TearDown clears the hooks first and the lambda never outlives the
    // fixture.
    subsystemHooks().showOptionsDialog = [this](int tab) { m_optionsTabs.push_back(tab); };
}

void ConnectionTest::TearDown()
{
    subsystemHooks() = {};
    m_prompts.reset();
    m_window.reset();
    ProgramFolderTest::TearDown();
}

void ConnectionTest::exec(const QString& sql, const std::vector<QVariant>& values)
{
    execOn(m_database, sql, values);
}

std::vector<std::vector<QVariant>> ConnectionTest::rows(const QString& sql) { return rowsOf(m_database, sql); }

void ConnectionTest::addEngineer(const QVariant& initials)
{
    // Static, so the count keeps rising across every test in the process and each engineer gets a
    // reference no earlier call used: A0001, A0002 and so on, zero-padded to four digits.
    static int counter = 0;
    exec(QStringLiteral(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES (?, ?))"),
         {QStringLiteral("A%1").arg(++counter, 4, 10, QLatin1Char('0')), initials});
}

void ConnectionTest::addFault(const QVariant& number, const QString& engineer, const QString& description)
{
    exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT REFERENCE NO", "ENGINEER", "FAULT DESCRIPTION") VALUES (?, ?, ?))"),
         {number, engineer, description});
}

void ConnectionTest::addTransfer(const QString& number, const QString& to, const QString& from)
{
    exec(QStringLiteral(R"(INSERT INTO "Transfers"("FAULT REFERENCE NO", "ENGINEER TO", "ENGINEER FROM") VALUES (?, ?, ?))"),
         {number, to, from});
}

void ConnectionTest::addMessage(const QString& to, const QString& from, const QString& text)
{
    exec(QStringLiteral(R"(INSERT INTO "Messages"("MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT") VALUES (?, ?, ?))"),
         {to, from, text});
}

QStringList ConnectionTest::statusLines() const
{
    return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG")));
}

bool ConnectionTest::inOrder(const QStringList& lines, const QStringList& wanted)
{
    // Each search starts just past the previous match. So {"a","b"} needs a "b" after the first
    // "a", and a wanted line that appears only earlier is not found.
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = lines.indexOf(w, at);
        if (at < 0) return false;
        ++at;
    }
    return true;
}

} // namespace qf::test
