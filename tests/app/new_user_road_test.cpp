// The whole program as a new engineer meets it: every subsystem installed as
// the program installs them, a first start through the session wizard, then
// the menus a first day touches, each reaching its real window.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "shell/start_up.h"
#include "core/session/session_settings.h"
#include "main_window_fixture.h"
#include "options/frm_options.h"
#include "options/frm_wizard.h"
#include "refdata/frm_add.h"
#include "refdata/frm_edit.h"
#include "statistics/frm_statistics.h"
#include "subsystems.h"

using namespace qf;
using namespace qf::test;

namespace {

// Adds to MainWindowTest the helpers a first day needs: driving a modal window from inside its own
// event loop, filling and closing Add dialogs through their menu items, and reading rows straight
// from the database file the wizard created.
class NewUserRoadTest : public MainWindowTest {
protected:
    // Runs body on the next modal window of type T once it is up, while
    // trigger (which opens it) waits; false when none came up.
    template <typename T>
    bool onModal(const std::function<void()>& trigger, const std::function<void(T&)>& body)
    {
        // Set only inside the timer's slot; read after trigger returns to tell whether any modal
        // window of type T came up at all.
        bool seen = false;
        // The timer keeps firing inside the nested event loop that a modal window runs, so body
        // can act on the window while trigger is still blocked waiting for it to close.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window) return;
            // Stopped before body runs, so a tick inside body's own nested loops cannot find
            // another modal window and run body a second time.
            poll.stop();
            seen = true;
            body(*window);
        });
        poll.start();
        trigger();
        // Stopped again for the case where no modal window came up and trigger returned with the
        // timer still running.
        poll.stop();
        return seen;
    }

    // A fresh folder started for the first time, walked through the wizard
    // to a new database and a connected session.
    MainForm* startFresh()
    {
        // The template file is put in the folder before Main runs, so it is already there when the
        // wizard creates the new database.
        writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
        m_prompts->answerBox(BoxAnswer::Ok); // no session file yet
        // Main blocks inside the wizard's modal loop, and these steps run in it. Each scripted
        // answer is queued before the click that asks for it: the save-file path before Browse,
        // and the Ok before the Next whose box it answers.
        const bool walked = onModal<frmWizard>([] { Main({}); }, [this](frmWizard& wizard) {
            wizard.NextButton_Click();
            wizard.NextButton_Click();
            m_prompts->answerSaveFile(path(QStringLiteral("faults.mdb")));
            wizard.DatabaseBrowseButton_Click();
            wizard.NextButton_Click();
            wizard.findChild<QLineEdit*>(QStringLiteral("Username"))->setText(QStringLiteral("jb"));
            m_prompts->answerBox(BoxAnswer::Ok); // "Database created successfully"
            wizard.NextButton_Click();
            wizard.CancelButton_Click();
        });
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value, which a
        // function returning MainForm* cannot do; the caller's own check on the form reports the
        // failure.
        EXPECT_TRUE(walked);
        return startedForm();
    }

    frmAdd* newestAdd(MainForm& form) const
    {
        // In creation order the window made last comes at the end, which is the Add dialog the
        // menu just opened. The result is null when there is no window, or when the last one is
        // not an frmAdd.
        const auto windows = form.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.isEmpty() ? nullptr : qobject_cast<frmAdd*>(windows.last()->widget());
    }

    // Opens the Add dialog through its menu item, types the fields and
    // closes it with Yes; the company, when given, is chosen first.
    void addThroughMenu(MainForm& form, const char* item,
                        const std::vector<std::pair<const char*, QString>>& fields,
                        const QString& company = {})
    {
        SCOPED_TRACE(item);
        QAction* action = form.menuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        // Triggering a disabled action does nothing, so this stops the test early with the item
        // named in the trace.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        frmAdd* dialog = newestAdd(form);
        ASSERT_NE(dialog, nullptr);
        // Setting the combo's text does not run its handler, so ContactCompanyName_Click is called
        // by hand to pick the company before the contact's own fields are typed.
        if (!company.isEmpty()) {
            dialog->ContactCompanyName()->setCurrentText(company);
            dialog->ContactCompanyName_Click();
        }
        for (const auto& [name, text] : fields) {
            auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
            // Streaming the field name makes a missing box name itself in the failure.
            ASSERT_NE(box, nullptr) << name;
            box->setText(text);
        }
        // Closing the dialog asks a question, and Yes is queued for it; the rows checked later
        // show that the record was stored.
        m_prompts->answerBox(BoxAnswer::Yes);
        // The QPointer turns null once the dialog is deleted, which shows that close led to
        // deletion and not only to hiding.
        QPointer<frmAdd> watched(dialog);
        EXPECT_TRUE(dialog->close());
        // Deletion through deleteLater waits for DeferredDelete events, and no event loop is
        // running here, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }

    std::string stored(const char* sql) const
    {
        // A separate read-only connection on the file sees what the program committed, independent
        // of the program's own connection.
        SQLite::Database db(path(QStringLiteral("faults.mdb")).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, sql);
        QStringList rows;
        while (query.executeStep()) {
            QStringList cells;
            for (int c = 0; c < query.getColumnCount(); ++c)
                cells << QString::fromStdString(query.getColumn(c).getString());
            // Cells are joined by '|' and rows by ';', so two rows of two cells read as "a|b;c|d",
            // and an empty table reads as "".
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';')).toStdString();
    }
};

TEST_F(NewUserRoadTest, AFirstDayFromVirginStartToExit)
{
    installAllSubsystems();
    // Starts from an empty folder with no session file, so the program takes its first-start path
    // through the wizard.
    MainForm* form = startFresh();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(appState().DatabaseConnected, kTrue);

    addThroughMenu(*form, "mnuDatabaseAddCustomer", {{"CustomerName", "Acme Labs"}, {"CustomerTelno", "0100"}});
    addThroughMenu(*form, "mnuDatabaseAddContact",
                   {{"ContactName", "Jo Bloggs"}, {"ContactEmail", "jo@acme.test"}}, QStringLiteral("ACME LABS"));
    addThroughMenu(*form, "mnuDatabaseAddSoftware", {{"SoftwareName", "Ledger"}});
    addThroughMenu(*form, "mnuDatabaseAddOs", {{"OsName", "Linux"}});
    addThroughMenu(*form, "mnuDatabaseAddHardware", {{"HardwareName", "Desktop PC"}});
    // The names were typed in mixed case and come back upper-cased. Each table's first key is its
    // prefix followed by counter 1, in that table's own width, for example CU0001 beside CT00001.
    EXPECT_EQ(stored("SELECT [Customer id], [Customer Name] FROM Customer"), "CU0001|ACME LABS");
    EXPECT_EQ(stored("SELECT [Contact id], [Customer id], [Contact Name] FROM Contact"), "CT00001|CU0001|JO BLOGGS");
    EXPECT_EQ(stored("SELECT [SW Id], [Product Description] FROM Software"), "SW00001|LEDGER");
    EXPECT_EQ(stored("SELECT [OS Id], [OS Description] FROM OperatingSystem"), "OS00001|LINUX");
    EXPECT_EQ(stored("SELECT [HW Id], [HW Description] FROM Hardware"), "HW00001|DESKTOP PC");
    // Every Add dialog has closed, so no child window is left counted.
    EXPECT_EQ(appState().OpenWindowCount, 0);

    int tabShown = 0;
    EXPECT_TRUE(onModal<frmOptions>([form] { form->menuItem(QStringLiteral("mnuEditOptions"))->trigger(); },
                                    [&](frmOptions& options) {
                                        tabShown = options.selectedTab();
                                        options.cmdCancel_Click();
                                    }));
    // On a connected first day, the options dialog opens on tab 1.
    EXPECT_EQ(tabShown, 1);

    form->menuItem(QStringLiteral("mnuFaultsViewOtherEmail"))->trigger();
    QMdiSubWindow* listWindow = form->mdiArea()->activeSubWindow();
    ASSERT_NE(listWindow, nullptr);
    auto* list = qobject_cast<frmStatistics*>(listWindow->widget());
    ASSERT_NE(list, nullptr);
    // One match: the single contact stored above with an email address.
    EXPECT_EQ(list->MatchCount(), 1);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Statistics - Contacts with email addresses"));
    // Open Record on a customer row brings that customer up in an Edit dialog.
    list->mnuActionOpen_Click();
    QMdiSubWindow* editWindow = form->mdiArea()->activeSubWindow();
    ASSERT_NE(editWindow, nullptr);
    auto* edit = qobject_cast<frmEdit*>(editWindow->widget());
    ASSERT_NE(edit, nullptr);
    auto* customerName = edit->findChild<QComboBox*>(QStringLiteral("CustomerName"));
    ASSERT_NE(customerName, nullptr);
    EXPECT_EQ(customerName->currentText(), QStringLiteral("ACME LABS"));
    // No is queued for the question the Edit window asks as it closes, so the edit is not saved.
    m_prompts->answerBox(BoxAnswer::No);
    editWindow->close();
    listWindow->close();
    // Processes the pending deletions of both closed windows before the open-window count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(appState().OpenWindowCount, 0);

    // Printing needs a fault window: with none open both stay disabled.
    EXPECT_FALSE(form->menuItem(QStringLiteral("mnuFilePrint"))->isEnabled());
    EXPECT_FALSE(form->menuItem(QStringLiteral("mnuFilePrintPreview"))->isEnabled());

    form->menuItem(QStringLiteral("mnuResponderLog"))->trigger();
    // Triggering the responder log leaves at least one entry in the fixture's record of opened
    // items.
    EXPECT_FALSE(m_opened.isEmpty());

    form->menuItem(QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After Exit the form is either gone or no longer visible; either outcome passes.
    EXPECT_TRUE(startedForm() == nullptr || !startedForm()->isVisible());
}

} // namespace
