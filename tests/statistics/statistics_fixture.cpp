/*
 * Sets up a program folder for the statistics tests with a new database file holding the program's
 * schema, session settings pointed at that file, a fixed clock, a main window with the statistics
 * subsystem installed, and hooks that record what they are asked to open. Rows go in through exec,
 * which opens a fresh read-write connection for each statement, so rows added before a command
 * runs are in the file the command reads. windows() and newestWindow() look for statistics windows
 * among the main window's MDI subwindows. TearDown takes these down in reverse order: form, hooks,
 * prompts, then the base fixture.
 */
#include "statistics_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <SQLiteCpp/Database.h>

#include "core/database/schema.h"
#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "statistics/frm_statistics.h"
#include "statistics/install.h"
#include "choose_menu_item.h"

namespace qf::test {

void StatisticsTest::SetUp()
{
    // The base fixture is set up before anything here calls path() or settings().
    ProgramFolderTest::SetUp();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_database = path(QStringLiteral("faults.mdb"));
    {
        auto db = db::createDatabase(m_database);
        createSchema(*db);
    }
    SessionSettings& s = settings();
    s.DatabaseLocation = m_database;
    s.CurrentUserInitial = QStringLiteral("JB");
    s.CallCheckingNumber = QStringLiteral("25");
    s.FaultQuickFind = kTrue;
    s.DebugOn = kTrue;
    s.DebugFileName = path(QStringLiteral("QFERN.DBG"));
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    // Renewal dates in addSampleRows are relative to this clock: CU0001's 2026-12-15 is today and
    // CU0002's 2026-12-14 is yesterday.
    setNow(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));

    m_form = new MainForm;
    installStatisticsSubsystem();
    // The hooks are assigned after installStatisticsSubsystem, so these recording lambdas replace
    // whatever it put in these three hooks.
    SubsystemHooks& hooks = subsystemHooks();
    hooks.openFaultLog = [this](const QString& number) {
        m_openedFaults << number;
        // Stores FaultQuickFind as it stands at the moment of each open, one entry per opened
        // fault, in step with m_openedFaults.
        m_quickFindWhileOpening.push_back(settings().FaultQuickFind);
    };
    hooks.openCustomerByName = [this](const QString& name) { m_openedCustomers << name; };
    hooks.showOptionsDialog = [this](int tab) { m_optionsTabs.push_back(tab); };
}

void StatisticsTest::TearDown()
{
    delete m_form;
    m_form = nullptr;
    // The hooks are reset to a default SubsystemHooks because their lambdas capture this fixture,
    // which is going away.
    subsystemHooks() = {};
    m_prompts.reset();
    ProgramFolderTest::TearDown();
}

// Each call opens its own read-write connection and binds values to 1-based positions, so
// values[0] fills the first "?". Only one step runs, which is enough for an INSERT.
void StatisticsTest::exec(const QString& sql, const std::vector<QVariant>& values)
{
    auto db = db::openDatabase(m_database, db::OpenMode::ReadWrite);
    db::Statement statement(db->getHandle(), sql);
    for (std::size_t i = 0; i < values.size(); ++i) statement.bind(int(i) + 1, values[i]);
    statement.step();
    statement.reset();
}

void StatisticsTest::addCustomer(const QString& id, const QString& name, int calls, const QString& contract,
                                 const QVariant& renewal)
{
    exec(QStringLiteral("INSERT INTO Customer (\"Customer id\", \"Customer Name\", \"NO CALLS\", CONTRACT, "
                        "\"RENEWAL DATE\") VALUES (?, ?, ?, ?, ?)"),
         {id, name, calls, contract, renewal});
}

void StatisticsTest::addContact(const QString& id, const QString& customerId, const QString& name,
                                const QVariant& email)
{
    exec(QStringLiteral("INSERT INTO Contact (\"Contact id\", \"Customer id\", \"Contact Name\", Email) "
                        "VALUES (?, ?, ?, ?)"),
         {id, customerId, name, email});
}

void StatisticsTest::addFault(const QString& number, const QString& customerId, const QString& engineer,
                              const QString& logged, const QString& status, const QString& problem,
                              const QString& contactId, const QString& hardwareId, const QString& osId,
                              const QString& softwareId)
{
    // FAULT ID is the current row count plus one, taken in the same statement. In addSampleRows,
    // QF10000 gets 1 and QF10005 gets 6.
    exec(QStringLiteral("INSERT INTO Faults (\"FAULT ID\", \"FAULT REFERENCE NO\", \"CUSTOMER ID\", ENGINEER, "
                        "\"DATE LOGGED\", STATUS, \"FAULT PROBLEM\", \"CONTACT ID\", \"HARDWARE ID\", \"O/S ID\", "
                        "\"SOFTWARE ID\") VALUES ((SELECT count(*) + 1 FROM Faults), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {number, customerId, engineer, logged, status, problem, contactId, hardwareId, osId, softwareId});
}

void StatisticsTest::addSampleRows()
{
    // Today is 15/12/26.
    addCustomer("CU0001", "ACME LTD", 26, "C", "2026-12-15");
    addCustomer("CU0002", "MÜLLER GMBH", 25, "C", "2026-12-14");
    // CU0003 passes no renewal date, so it is bound from the default empty QVariant.
    addCustomer("CU0003", "O'BRIEN & CO", 3, "C");
    addCustomer("CU0004", "NETWORK HOUSE", 0, "N", "2027-01-01");
    addContact("CT00001", "CU0001", "JOHN SMITH", "JS@ACME.COM");
    // ANNA BELL's email is an empty text, while EVA below passes the default empty QVariant, so
    // the sample has both ways of lacking an email.
    addContact("CT00002", "CU0001", "ANNA BELL", "");
    addContact("CT00003", "CU0002", "HANS MÜLLER", "HM@MU.DE");
    addContact("CT00004", "CU0002", "EVA");
    exec("INSERT INTO Hardware (\"HW Id\", \"HW Description\") VALUES ('HW00001', 'NETWORK CARD'), "
         "('HW00002', 'ETHERNET HUB')");
    exec("INSERT INTO OperatingSystem (\"OS Id\", \"OS Description\") VALUES ('OS00001', 'LINUX 6')");
    exec("INSERT INTO Software (\"SW Id\", \"Product Description\") VALUES ('SW00001', 'LEDGER PRO'), "
         "('SW00002', 'PAYROLL')");
    // QF10000 at 00:00 of the begin date 01/12/26 and QF10002 on the stop
    // date 10/12/26 are the boundary rows; QF10004's customer is missing.
    addFault("QF10000", "CU0001", "JB", "2026-12-01 00:00:00", "O", "Printer jams", "CT00001", "HW00001",
             "OS00001", "SW00001");
    addFault("QF10001", "CU0001", "JB", "2026-12-01 09:30:00", "A", "Network down 50% of time", "CT00001",
             "HW00002", "OS00001", "SW00002");
    // QF10002 has an empty O/S id, and QF10003 below has empty hardware, O/S and software ids.
    addFault("QF10002", "CU0002", "AK", "2026-12-10 14:00:00", "C", "Ledger won't post", "CT00003",
             "HW00001", "", "SW00001");
    addFault("QF10003", "CU0003", "AK", "2026-12-09 23:59:00", "O", "Slow [login]", "CT00003", "", "", "");
    addFault("QF10004", "CU9999", "JB", "2026-12-05 10:00:00", "O", "Orphan fault", "CT00001", "HW00002",
             "OS00001", "SW00002");
    // QF10005 was logged on 20/11/26, before the begin date 01/12/26, and belongs to CU0004, which
    // is not on contract.
    addFault("QF10005", "CU0004", "JB", "2026-11-20 08:00:00", "C", "Reboot loop", "CT00002", "HW00002", "",
             "SW00002");
}

// The name passes through Latin-1 because chooseMenuItem takes a char* and rebuilds the QString
// with fromLatin1. Characters outside Latin-1 come out as '?'.
void StatisticsTest::runCommand(const QString& menuItem) { chooseMenuItem(*m_form, menuItem.toLatin1().constData()); }

std::vector<frmStatistics*> StatisticsTest::windows() const
{
    // Closed windows are deleted on the way back to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<frmStatistics*> found;
    // CreationOrder gives oldest first. Subwindows whose widget is not a frmStatistics make
    // qobject_cast return null and are skipped.
    for (QMdiSubWindow* sub : m_form->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = qobject_cast<frmStatistics*>(sub->widget())) found.push_back(w);
    return found;
}

frmStatistics* StatisticsTest::newestWindow() const
{
    const auto all = windows();
    // Returns null when no statistics window is open.
    return all.empty() ? nullptr : all.back();
}

QStringList StatisticsTest::statusLines() const
{
    // Reads the same file that SetUp named in DebugFileName.
    return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG")));
}

QStringList sortedRows(const frmStatistics& window)
{
    QStringList rows;
    // Each row becomes one text, for example "QF10001|ACME LTD", so the sort orders whole rows by
    // their first differing cell.
    window.forEachRow([&rows](const QStringList& cells) { rows << cells.join(QLatin1Char('|')); });
    rows.sort();
    return rows;
}

} // namespace qf::test
