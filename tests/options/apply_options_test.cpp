// Applying the options dialog: every control reaches its own setting, the
// typed numbers and texts the session file must hold, and the main window
// switched at once.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <variant>

#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "options/option_controls.h"
#include "options_fixture.h"

using namespace qf;
using namespace qf::test;

namespace {

using S = SessionSettings;
using Field = std::variant<IntBool S::*, QString S::*>;

// Each control with the setting it edits.
struct Binding {
    // Object name of a widget in the options dialog, looked up with findChild; change() treats a
    // name ending in "Port" as a numeric text box.
    const char* control;
    // Variant index 0 holds an IntBool member and index 1 a QString member; the flag test relies
    // on index 0 meaning a number.
    Field field;
};

// One row per dialog control. The first test asserts this table has as many rows as
// options::optionControls(), so a control added to the dialog without a row here fails. The flag
// test also depends on the row order, because it gathers checked boxes in this order and compares
// the list as a whole.
const Binding kBindings[] = {
    {"DisplayTitleDesc", &S::TitleDescription},
    {"ToolBarCheck", &S::DisplayToolbar},
    {"StatusBarCheck", &S::DisplayStatusbar},
    {"ProgressBarCheck", &S::DisplayProgressbar},
    {"DisplayStatusbarMessages", &S::StatusbarDebug},
    {"DisplayStatusbarConnection", &S::StatusbarConnectionStatus},
    {"DisplayStatusbarEngineer", &S::StatusbarEngineer},
    {"DisplayStatusbarAdmin", &S::StatusbarAdminMode},
    {"DisplayStatusbarContract", &S::StatusbarContract},
    {"DisplayStatusbarDate", &S::StatusbarDate},
    {"DisplayStatusbarTime", &S::StatusbarTime},
    {"DisplayMenuFileCheck", &S::MenubarFile},
    {"DisplayMenuEditCheck", &S::MenubarEdit},
    {"DisplayMenuDatabaseCheck", &S::MenubarDatabase},
    {"DisplayMenuFaultsCheck", &S::MenubarFaults},
    {"DisplayMenuResponderCheck", &S::MenubarResponder},
    {"DisplayMenuStatisticsCheck", &S::MenubarStatistics},
    {"DisplayMenuHelpCheck", &S::MenubarHelp},
    {"DatabaseFilePath", &S::DatabaseLocation},
    {"DatabaseAutoTransferCheck", &S::DatabaseAutoTransfer},
    {"DatabaseAutoResponderCheck", &S::DatabaseAutoResponder},
    {"DatabaseAutoMessagesCheck", &S::DatabaseAutoMessages},
    {"UserList", &S::CurrentUserInitial},
    {"IntroScreenCheck", &S::DisplayIntroScreen},
    {"AutoConnectCheck", &S::DatabaseAutoConnect},
    {"SaveCheck", &S::AutoSaveConfig},
    {"PrefRegionList", &S::RegionalSetting},
    {"PrefRecordCheck", &S::DebugOn},
    {"PrefQuickviewCheck", &S::DebugShortcut},
    {"NannyEnabledCheck", &S::NewFaultDetailChecking},
    {"NannyCustomerCheck", &S::NannyCustomer},
    {"NannyContactCheck", &S::NannyContact},
    {"NannyContactTelCheck", &S::NannyContactTelno},
    {"NannyProblemCheck", &S::NannyProblemBrief},
    {"NannyProductCheck", &S::NannyProduct},
    {"NannyOsCheck", &S::NannyOs},
    {"NannyHardwareCheck", &S::NannyHardware},
    {"EmailEnabledCheck", &S::ResponderEnabled},
    {"EmailSmtpHostname", &S::ResponderSmtpHostname},
    {"EmailSmtpPort", &S::ResponderSmtpPort},
    {"EmailSmtpAddress", &S::ResponderSmtpReturnAddress},
    {"EmailPopHostname", &S::ResponderPopHostname},
    {"EmailPopPort", &S::ResponderPopPort},
    {"EmailPopUsername", &S::ResponderPopUsername},
    {"EmailPopPassword", &S::ResponderPopPassword},
    {"PrefContractCheck", &S::ContractChecking},
    {"PrefAutoprintCheck", &S::PrintOnExit},
    {"PrefAutoemailCheck", &S::EmailOnExit},
    {"DisplayCapsAutoCheck", &S::AutoCapsLock},
    {"PrefFaultAccessCheck", &S::FaultAccessUnlimited},
    {"PrefQuickfindCheck", &S::FaultQuickFind},
    {"PrefCallCheck", &S::CallChecking},
    {"PrefCallNumber", &S::CallCheckingNumber},
};

// Fixture on top of OptionsTest that gives the dialog a connected database, an engineer list and
// known starting texts before each test opens it.
class ApplyOptionsTest : public OptionsTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so that appState() and settings() exist before the values
        // below overwrite them.
        OptionsTest::SetUp();
        // Connected, with three engineers, so the user list can change too.
        appState().DatabaseConnected = kTrue;
        // change() flips the UserList combo between its first two entries, so the list needs at
        // least two names; with "JB" current, a flip selects "AK".
        appState().EngineerList = {QStringLiteral("JB"), QStringLiteral("AK"), QStringLiteral("MW"), QString()};
        settings().CurrentUserInitial = QStringLiteral("JB");
        // Known starting texts make the old and new values of the path and host boxes easy to tell
        // apart.
        settings().DatabaseLocation = QStringLiteral("/data/faults.mdb");
        settings().ResponderSmtpHostname = QStringLiteral("smtp.example.org");
    }

    // Changes one control as a person would and returns the value its
    // setting must take.
    QVariant change(const Binding& b)
    {
        // The same object name is tried as a checkbox, then a combo box, then a line edit, in that
        // order.
        const QString name = QString::fromLatin1(b.control);
        // A flipped checkbox stores -1 when ticked and 0 when cleared, which is the same pair the
        // flag test expects after an apply.
        if (auto* box = m_dialog->findChild<QCheckBox*>(name)) {
            box->setChecked(!box->isChecked());
            return box->isChecked() ? -1 : 0;
        }
        // Combos move between index 0 and 1. PrefRegionList stores the index as a number, while
        // the other combos store the shown text.
        if (auto* combo = m_dialog->findChild<QComboBox*>(name)) {
            combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
            if (name == QLatin1String("PrefRegionList")) return combo->currentIndex();
            return combo->currentText();
        }
        auto* box = m_dialog->findChild<QLineEdit*>(name);
        // 1234 fits within the 16-bit range that the out-of-range test enforces on ports.
        if (name.endsWith(QLatin1String("Port"))) {
            box->setText(QStringLiteral("1234"));
            return 1234;
        }
        // For example, "DatabaseFilePath" becomes "new Dat". The text has no comma, quote, colon,
        // semicolon or line break, so none of the refusals tested below are triggered.
        box->setText(QStringLiteral("new ") + name.left(3)); // within every box's limit
        return box->text();
    }
};

// IntBool is returned as a plain int so it compares equal to the QVariant that change() returns.
QVariant valueOf(const SessionSettings& s, const Field& field)
{
    if (const auto* number = std::get_if<IntBool S::*>(&field)) return int(s.**number);
    return s.*std::get<QString S::*>(field);
}

// Mirrors valueOf: the QVariant is converted to the field's own type before it is written through
// the member pointer.
void setValue(SessionSettings& s, const Field& field, const QVariant& value)
{
    if (const auto* number = std::get_if<IntBool S::*>(&field))
        s.**number = static_cast<IntBool>(value.toInt());
    else
        s.*std::get<QString S::*>(field) = value.toString();
}

// Each control alone: changing it enables Apply, and OK writes its own
// setting and no other.
TEST_F(ApplyOptionsTest, EveryControlWritesItsOwnSettingAndNothingElse)
{
    // Guards coverage: a dialog control missing from kBindings would otherwise go untested.
    ASSERT_EQ(std::size(kBindings), options::optionControls().size());
    for (const Binding& b : kBindings) {
        SCOPED_TRACE(b.control);
        // Each pass starts from this snapshot and restores it at the end of the loop, so one
        // control's change cannot leak into the next pass's expected settings.
        const SessionSettings before = settings();
        frmOptions& dialog = openDialog();
        // A freshly opened dialog must not count as changed; otherwise the isChanged check after
        // change() would prove nothing.
        ASSERT_FALSE(dialog.isChanged());
        const QVariant wanted = change(b);
        EXPECT_TRUE(dialog.isChanged());
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);

        // The expected settings are the snapshot with only this row's field replaced. The
        // whole-struct comparison then catches a write to any other setting, while the
        // single-field check gives a clearer failure message.
        SessionSettings expected = before;
        setValue(expected, b.field, wanted);
        EXPECT_EQ(valueOf(settings(), b.field), wanted);
        EXPECT_TRUE(settings() == expected);
        settings() = before;
    }
}

// Cancel, Esc and the close box leave every setting as it was, however
// many controls were changed.
TEST_F(ApplyOptionsTest, CancelWritesNothing)
{
    const SessionSettings before = settings();
    // Three ways to leave: 0 is the Cancel button, 1 is reject() (as Esc does), and 2 is close()
    // (as the close box does).
    for (int way = 0; way < 3; ++way) {
        frmOptions& dialog = openDialog();
        // Every control is changed, so the test also shows that many pending changes are thrown
        // away together.
        for (const Binding& b : kBindings) change(b);
        if (way == 0) dialog.cmdCancel_Click();
        if (way == 1) dialog.reject();
        if (way == 2) dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(settings() == before) << way;
    }
}

// A flag stored as 1: the boxes that accept any non-zero value show it
// checked, the others unchecked; an apply stores -1 or 0.
TEST_F(ApplyOptionsTest, AFlagStoredAsOneShowsCheckedOnlyWhereAnyNonZeroCounts)
{
    // Every IntBool field is set to 1, including the ports and the region, before the dialog reads
    // the settings.
    for (const Binding& b : kBindings)
        if (const auto* flag = std::get_if<IntBool S::*>(&b.field)) settings().**flag = 1;
    frmOptions& dialog = openDialog();
    QStringList checked;
    // Only checkboxes are collected. Line edits and combos fail the QCheckBox lookup and are
    // skipped.
    for (const Binding& b : kBindings)
        if (auto* box = m_dialog->findChild<QCheckBox*>(QLatin1String(b.control)); box && box->isChecked())
            checked << QLatin1String(b.control);
    // These names are listed in kBindings order because the QStringList comparison is
    // order-sensitive. Every checkbox not listed, such as the Nanny boxes, must show unchecked for
    // a stored 1.
    const QStringList anyNonZero = {
        "ToolBarCheck", "StatusBarCheck", "ProgressBarCheck", "DisplayStatusbarMessages",
        "DisplayStatusbarConnection", "DisplayStatusbarEngineer", "DisplayStatusbarAdmin",
        "DisplayStatusbarContract", "DisplayStatusbarDate", "DisplayStatusbarTime", "DisplayMenuFileCheck",
        "DisplayMenuEditCheck", "DisplayMenuDatabaseCheck", "DisplayMenuFaultsCheck",
        "DisplayMenuResponderCheck", "DisplayMenuStatisticsCheck", "DisplayMenuHelpCheck",
        "DatabaseAutoTransferCheck", "DatabaseAutoResponderCheck", "DatabaseAutoMessagesCheck",
        "AutoConnectCheck", "DisplayCapsAutoCheck"};
    EXPECT_EQ(checked, anyNonZero);
    // The region list reads any non-zero setting as "United States".
    EXPECT_EQ(list("PrefRegionList")->currentText(), QStringLiteral("United States"));

    // Apply writes back what the boxes show, so a flag that was stored as 1 becomes -1 or 0.
    dialog.cmdApply_Click();
    for (const Binding& b : kBindings) {
        // QString fields (index 1) are skipped, and so are the ports, which hold numbers rather
        // than flags.
        if (b.field.index() != 0 || QLatin1String(b.control).endsWith(QLatin1String("Port"))) continue;
        const int stored = valueOf(settings(), b.field).toInt();
        // The region keeps the index its list shows; a stored 1 was shown as entry 1, "United
        // States".
        if (QLatin1String(b.control) == QLatin1String("PrefRegionList"))
            EXPECT_EQ(stored, 1);
        else
            EXPECT_EQ(stored, anyNonZero.contains(QLatin1String(b.control)) ? -1 : 0) << b.control;
    }
    // The date format follows the region that was applied: "United States" gives "mm/dd/yy", and
    // the connected test shows "Europe" giving "dd/mm/yy".
    EXPECT_EQ(appState().DateFormat, QStringLiteral("mm/dd/yy"));
}

// Port boxes by the leading-number rule; an empty box stands for the
// usual port.
TEST_F(ApplyOptionsTest, PortBoxesReadTheNumberTheirTextBeginsWith)
{
    // Each case gives the typed text and the value stored for SMTP and for POP. An empty box gives
    // each server's usual port, 25 and 110. Half values round to the even neighbour, so "2.5"
    // gives 2 and "3.5" gives 4. The space in "1 10" is skipped to give 110, and "&H1F" is read as
    // hexadecimal 1F, which is 31.
    const struct {
        const char* typed;
        std::int16_t smtp, pop;
    } cases[] = {
        {"", 25, 110},   {"0", 0, 0},     {"abc", 0, 0},  {"25ab", 25, 25}, {"2.5", 2, 2},
        {"3.5", 4, 4},   {"-1", -1, -1},  {"1 10", 110, 110}, {"&H1F", 31, 31},
    };
    // A fresh dialog is opened for each case, and both port boxes get the same text so their
    // results can be compared side by side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        frmOptions& dialog = openDialog();
        text("EmailSmtpPort")->setText(QString::fromLatin1(c.typed));
        text("EmailPopPort")->setText(QString::fromLatin1(c.typed));
        dialog.cmdOK_Click();
        EXPECT_EQ(settings().ResponderSmtpPort, c.smtp);
        EXPECT_EQ(settings().ResponderPopPort, c.pop);
    }
}

// A port stored as 0 or less is not set: the box shows the usual port and
// the settings take it at once, even when the dialog is cancelled.
TEST_F(ApplyOptionsTest, APortNotSetShowsAndKeepsTheUsualPort)
{
    // Zero and negative values are both treated as not set.
    settings().ResponderSmtpPort = 0;
    settings().ResponderPopPort = -5;
    frmOptions& dialog = openDialog();
    EXPECT_EQ(text("EmailSmtpPort")->text(), QStringLiteral("25"));
    EXPECT_EQ(text("EmailPopPort")->text(), QStringLiteral("110"));
    // Filling in the usual port does not count as a user change, so Cancel is not treated as
    // discarding anything.
    EXPECT_FALSE(dialog.isChanged());
    dialog.cmdCancel_Click();
    // The usual port reaches the settings when the dialog opens, so it survives Cancel.
    EXPECT_EQ(settings().ResponderSmtpPort, 25);
    EXPECT_EQ(settings().ResponderPopPort, 110);
}

// A port beyond the 16-bit range is refused before anything is written:
// the settings and the main window stay, the dialog stays open and changed;
// once corrected, OK applies and closes.
TEST_F(ApplyOptionsTest, APortOutOfRangeRefusesTheWholeApply)
{
    // The status line is marked now so that statusMoved() can later show that nothing was
    // reported.
    markStatus();
    const SessionSettings before = settings();
    frmOptions& dialog = openDialog();
    check("ToolBarCheck")->setChecked(false);
    text("DisplayTitleDesc")->setText(QStringLiteral("changed"));
    // "9E9" is taken as nine thousand million, far above 32767, so the range check refuses it even
    // though the text begins with a digit.
    text("EmailPopPort")->setText(QStringLiteral("9E9"));
    // The answer is queued before the click, because the message box appears inside cmdOK_Click().
    m_prompts->answerBox(BoxAnswer::Ok);
    dialog.cmdOK_Click();

    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("\"TCP Port\" in \"POP Server\" must be a number from -32768 to 32767"));
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
    // The toolbar and title changes made before the bad port were not written either, because the
    // check runs before any setting is stored.
    EXPECT_TRUE(settings() == before);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Quillfern"));
    EXPECT_FALSE(m_form->toolBar()->isHidden());
    EXPECT_FALSE(m_form->isMenuEnabled(QStringLiteral("mnuFileSaveConfig")));
    EXPECT_FALSE(statusMoved());
    // A result of 0 means the dialog was neither accepted nor rejected, so it is still open.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.isChanged());
    // Tab 5 is the page that holds the POP port box.
    EXPECT_EQ(dialog.selectedTab(), 5); // the box is brought forward

    // After the correction, one OK applies every pending change, including the title typed
    // earlier.
    text("EmailPopPort")->setText(QStringLiteral("995"));
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings().ResponderPopPort, 995);
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("changed"));
}

// The refusal follows exactly what the session file can hold: each value
// is refused when, and only when, a save refuses it; and what a save
// writes, a load brings back.
TEST_F(ApplyOptionsTest, TextsTheSessionFileCannotHoldAreRefusedWhereTyped)
{
    // The values mix quotes, commas and line breaks. One of them looks like a further key, which
    // checks that a load does not split it into a second setting.
    const QString values[] = {
        QStringLiteral("plain"), QStringLiteral("\"quoted at the start"), QStringLiteral("a \"quote\" inside"),
        QStringLiteral("comma, and more"), QStringLiteral("two\nlines"), QStringLiteral("carriage\rreturn"),
        QStringLiteral("comma, and \"quote\""), QStringLiteral("\"comma, quoted\""),
        QStringLiteral("North\", DATABASE_LOCATION=C:\\other.mdb"), QStringLiteral("Team \"North\", 2nd line"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        m_prompts->clear();
        settings().TitleDescription = value;
        // sessionValueProblem() returns an empty string for a value the file can hold; any text
        // means the value is refused.
        const bool refused = !sessionValueProblem(value).isEmpty();
        // A refused save shows a message box, so its answer is queued before saving.
        if (refused) m_prompts->answerBox(BoxAnswer::Ok); // "Unable to save configuration file"
        const bool holds = SaveSessionFile(path(QStringLiteral("probe.qfs")));
        // The save must succeed exactly when sessionValueProblem() finds nothing.
        EXPECT_NE(holds, refused);
        // Whatever a save accepts must come back unchanged from a load.
        if (holds) {
            settings().TitleDescription.clear();
            LoadSessionFile(path(QStringLiteral("probe.qfs")));
            EXPECT_EQ(settings().TitleDescription, value);
        }
        // The title is reset so the dialog opens with a value the file can hold, leaving only the
        // path box under test.
        settings().TitleDescription = QStringLiteral("Help desk");

        m_prompts->clear();
        frmOptions& dialog = openDialog();
        text("DatabaseFilePath")->setText(value);
        if (!holds) m_prompts->answerBox(BoxAnswer::Ok);
        dialog.cmdApply_Click();
        // A refused apply keeps the old DatabaseLocation and leaves the dialog changed, so the
        // user can correct the text.
        EXPECT_EQ(settings().DatabaseLocation == value, holds);
        EXPECT_EQ(dialog.isChanged(), !holds);
        if (!holds) {
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_TRUE(m_prompts->boxes()[0].text.startsWith(QStringLiteral("\"File Path\" in \"Location\" cannot hold ")));
        }
    }
}

// The return address goes into From, where a reader would take it apart at
// these characters.
TEST_F(ApplyOptionsTest, AReturnAddressReadersWouldTakeApartIsRefused)
{
    // Each case gives a return address and whether an apply takes it; an empty address is taken.
    const struct {
        const char* value;
        bool taken;
    } cases[] = {
        {"support@quillfern.test", true}, {"", true},  {"support,desk@quillfern.test", false},
        {"support;@quillfern.test", false}, {"support:desk@quillfern.test", false},
        {"\"support\"@quillfern.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every case starts from the same known address, so a refusal shows up as that address
        // left in place.
        settings().ResponderSmtpReturnAddress = QStringLiteral("before@quillfern.test");
        m_prompts->clear();
        frmOptions& dialog = openDialog();
        text("EmailSmtpAddress")->setText(QString::fromLatin1(c.value));
        if (!c.taken) m_prompts->answerBox(BoxAnswer::Ok);
        dialog.cmdApply_Click();
        EXPECT_EQ(settings().ResponderSmtpReturnAddress,
                  c.taken ? QString::fromLatin1(c.value) : QStringLiteral("before@quillfern.test"));
        if (!c.taken) {
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("\"Return Address\" in \"SMTP Server\" cannot hold a "
                                                                 "comma, a semicolon, a colon or a double quote"));
        }
    }
}

// The main window follows an apply at once, without connecting or
// disconnecting, and Save Session is offered.
TEST_F(ApplyOptionsTest, TheMainWindowIsSwitchedAtOnce)
{
    // Offline with no engineers: the window must follow the dialog without any connection state to
    // lean on.
    appState().DatabaseConnected = kFalse;
    appState().EngineerList.clear();
    // The responder menu and button are disabled first, so that any enabling by the apply would be
    // visible.
    m_form->setMenuEnabled(QStringLiteral("mnuResponder"), false);
    m_form->setButtonEnabled(QStringLiteral("Responder"), false);
    markStatus();

    frmOptions& dialog = openDialog();
    for (const char* name : {"ToolBarCheck", "StatusBarCheck", "DisplayMenuFileCheck", "DisplayMenuStatisticsCheck",
                             "DisplayStatusbarAdmin", "DisplayStatusbarEngineer"})
        check(name)->setChecked(false);
    check("DisplayStatusbarDate")->setChecked(true);
    check("EmailEnabledCheck")->setChecked(true);
    // An empty description still leaves the separator, giving "Quillfern - ".
    text("DisplayTitleDesc")->clear();
    dialog.cmdApply_Click();

    EXPECT_TRUE(m_form->toolBar()->isHidden());
    EXPECT_TRUE(m_form->statusBarWidget()->isHidden());
    EXPECT_FALSE(m_form->isMenuVisible(QStringLiteral("mnuFile")));
    EXPECT_FALSE(m_form->isMenuVisible(QStringLiteral("mnuFaultsView")));
    EXPECT_TRUE(m_form->isMenuVisible(QStringLiteral("mnuEdit")));
    // Panels follow their boxes while the bar is hidden, for when it returns.
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("Admin")));
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("User")));
    EXPECT_TRUE(m_form->isPanelVisible(QStringLiteral("Date")));
    // Offline, the Offline panel is shown and the Online panel is hidden.
    EXPECT_TRUE(m_form->isPanelVisible(QStringLiteral("Offline")));
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("Online")));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Quillfern - "));
    // Offline, the responder is switched on but its commands wait for a connection.
    EXPECT_EQ(settings().ResponderEnabled, kTrue);
    EXPECT_FALSE(m_form->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_FALSE(m_form->isButtonEnabled(QStringLiteral("Responder")));
    EXPECT_TRUE(m_form->isMenuEnabled(QStringLiteral("mnuFileSaveConfig")));
    EXPECT_EQ(statusText(), QStringLiteral("Option changes successfully applied"));
    // The apply does not connect to the database.
    EXPECT_EQ(appState().DatabaseConnected, kFalse);
    EXPECT_FALSE(dialog.isChanged());
}

// The database is connected from SetUp, so the engineer and responder changes take effect in the
// window straight away.
TEST_F(ApplyOptionsTest, WhileConnectedTheEngineerAndTheResponderFollowAtOnce)
{
    m_form->setMenuEnabled(QStringLiteral("mnuResponder"), false);
    m_form->setButtonEnabled(QStringLiteral("Responder"), false);
    settings().ResponderEnabled = kFalse;

    frmOptions& dialog = openDialog();
    // "MW" is in the engineer list set up in SetUp, so the combo can select it.
    list("UserList")->setCurrentText(QStringLiteral("MW"));
    check("EmailEnabledCheck")->setChecked(true);
    list("PrefRegionList")->setCurrentText(QStringLiteral("Europe"));
    dialog.cmdApply_Click();
    EXPECT_EQ(settings().CurrentUserInitial, QStringLiteral("MW"));
    EXPECT_EQ(m_form->panelText(QStringLiteral("User")), QStringLiteral("MW"));
    EXPECT_TRUE(m_form->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_TRUE(m_form->isButtonEnabled(QStringLiteral("Responder")));
    EXPECT_TRUE(m_form->isPanelVisible(QStringLiteral("Online")));
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("Offline")));
    EXPECT_EQ(appState().DateFormat, QStringLiteral("dd/mm/yy"));

    // In a second round through OK, clearing the connection box hides both the Online and the
    // Offline panel.
    check("EmailEnabledCheck")->setChecked(false);
    check("DisplayStatusbarConnection")->setChecked(false);
    dialog.cmdOK_Click();
    EXPECT_FALSE(m_form->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_FALSE(m_form->isButtonEnabled(QStringLiteral("Responder")));
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("Online")));
    EXPECT_FALSE(m_form->isPanelVisible(QStringLiteral("Offline")));
}

// OK with nothing changed closes without applying: no status line and
// Save Session stays as it was.
TEST_F(ApplyOptionsTest, OkUnchangedAppliesNothingAndApplyThenCancelKeepsTheApplied)
{
    // The mark lets the test show that an unchanged OK puts no status text in place.
    markStatus();
    frmOptions& dialog = openDialog();
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(statusMoved());
    EXPECT_FALSE(m_form->isMenuEnabled(QStringLiteral("mnuFileSaveConfig")));

    frmOptions& again = openDialog();
    check("PrefQuickfindCheck")->setChecked(true);
    // Apply writes immediately, so the Cancel that follows has nothing left to undo.
    again.cmdApply_Click();
    again.cmdCancel_Click();
    EXPECT_EQ(settings().FaultQuickFind, kTrue);
}

} // namespace
