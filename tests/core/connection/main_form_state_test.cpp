// The two states on the real main window, its widgets found by name, driven
// through its menu items and toolbar buttons.
#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"

using namespace qf;
using namespace qf::test;

namespace {

// Each test gets its own MainForm, built after the connection fixture is ready and destroyed
// before that fixture is torn down.
class MainFormStateTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // The form is created only after ConnectionTest::SetUp, so anything it reads when
        // constructed comes from the state the fixture has prepared.
        m_form = std::make_unique<MainForm>();
    }
    void TearDown() override
    {
        // The form is reset first so the window never outlives the state that
        // ConnectionTest::TearDown clears.
        m_form.reset();
        ConnectionTest::TearDown();
    }
    QAction* action(const QString& name)
    {
        // Finds the action by object name anywhere under the form. A missing action records a
        // failure that names it and returns null, and callers skip their checks on null, so one
        // absent item does not stop the rest.
        auto* a = m_form->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    QLabel* panel(const QString& key)
    {
        // Status bar panels are labels named "sbStatusBar_" plus the key, so the key "Online"
        // finds "sbStatusBar_Online".
        auto* p = m_form->findChild<QLabel*>(QStringLiteral("sbStatusBar_") + key);
        EXPECT_NE(p, nullptr) << key.toStdString();
        return p;
    }
    void expectState(bool connected)
    {
        // These items must be enabled when connected and disabled when offline. offlineItems below
        // must do the reverse.
        const char* connectedItems[] = {"mnuDatabaseDisconnect", "mnuDatabaseCheckfor", "mnuDatabaseData",
                                        "mnuDatabaseAdmin", "mnuDatabaseView", "mnuFaults", "mnuFaultsView",
                                        "mnuResponder", "tbToolBar_New", "tbToolBar_Open", "tbToolBar_Disconnect",
                                        "tbToolBar_Messages", "tbToolBar_Transfers", "tbToolBar_Responder"};
        const char* offlineItems[] = {"mnuDatabaseConnect", "mnuDatabaseToolsCompact", "mnuDatabaseToolsRepair",
                                      "mnuDatabaseToolsSync", "tbToolBar_Connect"};
        for (const char* name : connectedItems)
            if (QAction* a = action(QString::fromLatin1(name))) EXPECT_EQ(a->isEnabled(), connected) << name;
        for (const char* name : offlineItems)
            if (QAction* a = action(QString::fromLatin1(name))) EXPECT_EQ(a->isEnabled(), !connected) << name;
        // isHidden is checked instead of isVisible because the form is never shown, and Qt reports
        // every child of an unshown window as invisible.
        if (QLabel* p = panel(QStringLiteral("Online"))) EXPECT_EQ(!p->isHidden(), connected);
        if (QLabel* p = panel(QStringLiteral("Offline"))) EXPECT_EQ(!p->isHidden(), !connected);
        // The flag in the shared app state must agree with the widgets: kTrue when connected,
        // kFalse otherwise.
        EXPECT_EQ(appState().DatabaseConnected, connected ? kTrue : kFalse);
    }

    std::unique_ptr<MainForm> m_form;
};

TEST_F(MainFormStateTest, MenuAndToolbarDriveBothStates)
{
    // Admin and responder are turned on before connecting because expectState requires
    // mnuDatabaseAdmin and mnuResponder to be enabled once connected.
    settings().AdminUser = kTrue;
    settings().ResponderEnabled = kTrue;
    settings().CurrentUserInitial = QStringLiteral("AB");
    addEngineer(QStringLiteral("AB"));
    addMessage(QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("hello"));
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("CD"));

    action(QStringLiteral("mnuDatabaseConnect"))->trigger();
    expectState(true);
    EXPECT_EQ(panel(QStringLiteral("User"))->text(), QStringLiteral("AB"));

    // Each answer is queued before the command that opens its box. Ok closes the message opened
    // from the Messages button, and No refuses the request opened from the Transfers menu. The
    // titles checked below show which check each command ran.
    m_prompts->answerBox(BoxAnswer::Ok);
    action(QStringLiteral("tbToolBar_Messages"))->trigger();
    m_prompts->answerBox(BoxAnswer::No);
    action(QStringLiteral("mnuDatabaseTransfers"))->trigger();
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Message from CD"));
    EXPECT_EQ(m_prompts->boxes()[1].title, QStringLiteral("Fault Transfer Request"));

    // Disconnecting from the toolbar must put every item back in the offline state, clear the user
    // panel, and disable the contract panel with its tooltip.
    action(QStringLiteral("tbToolBar_Disconnect"))->trigger();
    expectState(false);
    EXPECT_EQ(panel(QStringLiteral("User"))->text(), QString());
    EXPECT_FALSE(panel(QStringLiteral("Contract"))->isEnabled());
    EXPECT_EQ(panel(QStringLiteral("Contract"))->toolTip(), QStringLiteral("Not working on a contract customer"));
}

} // namespace
