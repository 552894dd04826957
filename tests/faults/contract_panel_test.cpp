/*
 * Tests the customer and contract panel of the fault windows: the contract and call-count checks
 * on their own, what a customer pick in the New window shows and warns, what loading a stored
 * fault into the Open window shows and warns, and how closing the Add dialog refills the lists.
 * Each test writes rows into the fixture's database with exec, drives a window through its
 * handlers, and reads results back by control name and from the prompts the fixture records. An
 * expected box is queued as an answer on m_prompts before the action, after clearing it, so box
 * counts belong to that action alone.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>

#include "connection_fixture.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "faults/contract_checks.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "refdata/frm_add.h"
#include "refdata/install.h"

using namespace qf;
using namespace qf::test;

namespace {

// Box texts of the contract check; the expired one comes titled "Contract Status", the invalid one
// "Warning", as the first test checks.
constexpr const char* kExpired = "This customer's contract has expired";
constexpr const char* kInvalid = "The contract renewal date for this customer is invalid";

// The fixture's clock stands at 15/12/26.
class ContractPanelTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
        // Both checks on and a threshold of 25, so the "at the threshold" panel case with 25 calls
        // warns and the one with 24 does not.
        settings().ContractChecking = kTrue;
        settings().CallChecking = kTrue;
        settings().CallCheckingNumber = QStringLiteral("25");
        // GLD gives 10 calls and SIL 5, which the panel shows as calls available for those levels;
        // any other level shows none.
        exec(R"(INSERT INTO "Contracts"("CONTRACTLEVEL","NUMCALLS","NUMSITEVISITS") VALUES ('GLD',10,4),('SIL',5,2))");
    }

    void addCustomer(const QString& id, const QString& name, const char* contract, const QVariant& renewal,
                     const QVariant& calls, const QString& level = QString())
    {
        // Every customer gets Tel No 0101, Notes "a note" and CONTRACT NUM K9, which the pick test
        // expects back; NUM SITE VISITS is always Null, and an empty QVariant renewal stores Null.
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","Notes","NO CALLS","CONTRACT",
                  "CONTRACT NUM","CONTRACT LEVEL","RENEWAL DATE","NUM SITE VISITS")
                VALUES (?,?,'0101','a note',?,?,'K9',?,?,?))",
             {id, name, calls, QString::fromLatin1(contract), level, renewal, QVariant()});
    }
    void addContact(const QString& id, const QString& customer, const QString& name, const QString& tel)
    {
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Contact Tel Num") VALUES (?,?,?,?))",
             {id, customer, name, tel});
    }

    // A New window as its load leaves it: lists filled, handlers armed.
    std::unique_ptr<frmNewFault> newWindow()
    {
        auto w = std::make_unique<frmNewFault>();
        w->FillCustomerBox();
        w->FillContractLevelBox();
        // The pick tests check that this flag is still kTrue after each pick, a failed lookup
        // included.
        w->HandlersArmed = kTrue;
        return w;
    }
    static void pick(FaultWindow& w, const QString& customer)
    {
        auto* list = w.control<QComboBox>(QStringLiteral("CustomerName"));
        // Selecting by text and asserting it took catches a name the list never got; the handler
        // is then called by hand.
        list->setCurrentIndex(list->findText(customer));
        ASSERT_EQ(list->currentText(), customer);
        w.CustomerName_Click();
    }
    static QString text(FaultWindow& w, const char* name)
    {
        // A control of another kind, or a name with no control, gives an empty string, since
        // qobject_cast of null is null.
        QWidget* c = w.control(QString::fromLatin1(name));
        if (auto* box = qobject_cast<QLineEdit*>(c)) return box->text();
        if (auto* list = qobject_cast<QComboBox*>(c)) return list->currentText();
        if (auto* rich = qobject_cast<QTextEdit*>(c)) return rich->toPlainText();
        return {};
    }
    static bool enabled(FaultWindow& w, const char* name) { return ownEnabled(*w.control(QString::fromLatin1(name))); }
    static QCheckBox& tick(FaultWindow& w) { return *w.control<QCheckBox>(QStringLiteral("ContractOnCheck")); }
};

TEST_F(ContractPanelTest, ContractCheckTellsInvalidExpiredAndValid)
{
    struct Case {
        const char* format;
        const char* renewal;
        int available, made;
        const char* box;  // null: no box
        // When given, this is passed as the stored renewal and decides the date compared, while
        // the text alone decides whether the date is invalid.
        const char* stored = nullptr;  // the RENEWAL DATE the text shows; null: none given
    };
    // Today is 15/12/26: "16/01/27" is still ahead, yet 5 made against 4 available expires;
    // "31/12/76" read as dd/mm/yy is 1976 and so past; "15/12/26" under mm/dd/yy has month 15 and
    // is invalid.
    const Case cases[] = {
        {"dd/mm/yy", "15/12/26", 5, 5, nullptr},     // renews today, every call used
        {"dd/mm/yy", "14/12/26", 5, 1, kExpired},
        {"dd/mm/yy", "16/01/27", 4, 5, kExpired},    // one call too many
        {"dd/mm/yy", "31/03/31", 5, 1, nullptr},     // renews in 2031
        {"dd/mm/yy", "31/12/76", 5, 1, kExpired},    // 1976, fifty years back
        {"mm/dd/yy", "12/15/26", 0, 0, nullptr},
        {"mm/dd/yy", "12/14/26", 9, 0, kExpired},
        {"mm/dd/yy", "15/12/26", 9, 0, kInvalid},    // no 15th month
        {"dd/mm/yy", "", 9, 0, kInvalid},
        {"dd/mm/yy", "1/12/99", 9, 0, kInvalid},
        {"dd/mm/yy", "31/02/27", 9, 0, kInvalid},
        {"dd/mm/yy", "01/01/30", 40000, 40001, kExpired},  // counts past 16 bits still compare
        // The stored date is compared, not the century the text's year reads in.
        {"dd/mm/yy", "31/12/75", 5, 1, kExpired, "1975-12-31"},
        {"mm/dd/yy", "01/01/76", 5, 1, nullptr, "2076-01-01"},
        {"dd/mm/yy", "15/12/26", 5, 6, kExpired, "2076-01-01"},  // the calls still count
        {"dd-mm-yy", "31-12-75", 5, 1, kInvalid, "1975-12-31"},  // the text still decides what is invalid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.renewal);
        // The check reads the renewal text in this order, so the same text can be valid under one
        // format and invalid under the other.
        appState().DateFormat = QString::fromLatin1(c.format);
        m_prompts->clear();
        // Exactly one Ok is queued when a box is expected; the count assert then fails if the
        // check shows none or more than one.
        if (c.box) m_prompts->answerBox(BoxAnswer::Ok);
        CheckContractStatus(QString::fromLatin1(c.renewal), c.available, c.made,
                            c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant());
        ASSERT_EQ(m_prompts->boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(m_prompts->boxes()[0].text, QString::fromLatin1(c.box));
            // The title tells the two messages apart: "Contract Status" for expiry, "Warning" for
            // an invalid date.
            EXPECT_EQ(m_prompts->boxes()[0].title, qstrcmp(c.box, kExpired) == 0 ? "Contract Status" : "Warning");
        }
    }
}

TEST_F(ContractPanelTest, CallCountWarnsFromTheThresholdOn)
{
    struct Case {
        const char* threshold;
        const char* made;
        const char* box;
    };
    // The warning comes at the threshold and above; "24.5" stays below 25. An empty or unreadable
    // threshold and an empty count both act as 0, so 0 calls against them warns.
    const Case cases[] = {
        {"25", "25", "This customer has made 25 calls and does not have a contract"},
        {"25", "24", nullptr},
        {"25", "24.5", nullptr},  // not rounded
        {"", "0", "This customer has made 0 calls and does not have a contract"},
        {"many", "", "This customer has made 0 calls and does not have a contract"},
        {"25", "40000", "This customer has made 40000 calls and does not have a contract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threshold) + "/" + c.made);
        settings().CallCheckingNumber = QString::fromLatin1(c.threshold);
        m_prompts->clear();
        if (c.box) m_prompts->answerBox(BoxAnswer::Ok);
        CheckCallCount(QString::fromLatin1(c.made));
        ASSERT_EQ(m_prompts->boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(m_prompts->boxes()[0].text, QString::fromLatin1(c.box));
            EXPECT_EQ(m_prompts->boxes()[0].title, "Warning");
        }
    }
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4), and text after the number is ignored.
    EXPECT_EQ(contractCount(QStringLiteral("2.5")), 2);
    EXPECT_EQ(contractCount(QStringLiteral("3.5 calls")), 4);
}

constexpr const char* kCalls25 = "This customer has made 25 calls and does not have a contract";

// The warnings a customer's pick brings, and what the contract page shows.
// "made" is the count the window shows: in the New window NO CALLS plus one.
struct PanelCase {
    const char* name;
    const char* contract;
    const char* renewal;  // stored; null for none
    // For the Open window this is NO CALLS as stored; the New window stores one less, since it
    // shows NO CALLS plus one.
    int made;
    const char* level;
    const char* newBox;   // the New window's box; null: no box
    const char* openBox;  // the Open window's
};
// Against today's 2026-12-15: a GLD customer gets 10 calls, so 10 made passes and 11 expires; with
// no level no calls are available, so even 1 made expires. Only "C" is a contract; "c" warns on
// calls like "N".
const PanelCase kPanelCases[] = {
    {"expired yesterday", "C", "2026-12-14", 1, "GLD", kExpired, kExpired},
    {"renews today", "C", "2026-12-15", 1, "GLD", nullptr, nullptr},
    // Shown with a two-digit year that reads in another century.
    {"renewed in 1975", "C", "1975-12-31", 1, "GLD", kExpired, kExpired},
    {"renews in 2076", "C", "2076-01-01", 1, "GLD", nullptr, nullptr},
    {"every call used", "C", "2027-01-31", 10, "GLD", nullptr, nullptr},
    {"one call too many", "C", "2027-01-31", 11, "GLD", kExpired, kExpired},
    {"no level: no calls available", "C", "2027-01-31", 1, "", kExpired, kExpired},
    // The New window's tick fills a year from today; loading fills nothing.
    {"no renewal date", "C", nullptr, 1, "SIL", nullptr, kInvalid},
    {"no contract, at the threshold", "N", nullptr, 25, "", kCalls25, kCalls25},
    {"no contract, one below", "N", nullptr, 24, "", nullptr, nullptr},
    {"flag in other letters is no contract", "c", nullptr, 25, "", kCalls25, kCalls25},
};

TEST_F(ContractPanelTest, CustomerPickShowsTheCustomerAndWarnsInBothDateOrders)
{
    for (const char* format : {"dd/mm/yy", "mm/dd/yy"}) {
        appState().DateFormat = QString::fromLatin1(format);
        for (const PanelCase& c : kPanelCases) {
            SCOPED_TRACE(std::string(format) + ": " + c.name);
            exec(R"(DELETE FROM "Customer")");
            // NO CALLS is stored one below the count the case expects to see, because the New
            // window adds one.
            addCustomer(QStringLiteral("CU0001"), QStringLiteral("O'NEIL & CO"), c.contract,
                        c.renewal ? QVariant(QString::fromLatin1(c.renewal)) : QVariant(), double(c.made - 1),
                        QString::fromLatin1(c.level));
            auto w = newWindow();
            m_prompts->clear();
            if (c.newBox) m_prompts->answerBox(BoxAnswer::Ok);
            pick(*w, QStringLiteral("O'NEIL & CO"));
            ASSERT_EQ(m_prompts->boxTexts().size(), c.newBox ? 1u : 0u);
            if (c.newBox) EXPECT_EQ(m_prompts->boxTexts()[0], QString::fromLatin1(c.newBox));

            // The same exact-match rule as the cases: lower-case "c" leaves the tick clear.
            const bool onContract = qstrcmp(c.contract, "C") == 0;
            EXPECT_EQ(w->SelectedCustomerId, "CU0001");
            EXPECT_EQ(text(*w, "CustomerTelno"), "0101");
            EXPECT_EQ(text(*w, "CustomerNotes"), "a note");
            EXPECT_EQ(text(*w, "ContractNocallsMade"), QString::number(c.made));
            EXPECT_EQ(tick(*w).isChecked(), onContract);
            EXPECT_EQ(enabled(*w, "ContractRenewal"), onContract);
            if (onContract) {
                // m_window stands for the main window, whose Contract panel a contract customer
                // turns on.
                EXPECT_TRUE(m_window->panelEnabled.value(QStringLiteral("Contract")));
                EXPECT_EQ(text(*w, "ContractNumber"), "K9");
                EXPECT_EQ(text(*w, "ContractLevel"), QString::fromLatin1(c.level));
                const bool gold = qstrcmp(c.level, "GLD") == 0;
                EXPECT_EQ(text(*w, "ContractNocallsAvailable"), gold ? "10" : qstrcmp(c.level, "SIL") == 0 ? "5" : "");
                // A year from the fixture's today, 2026-12-15, which the tick fills when no date
                // is stored.
                QString renewal = c.renewal ? QString::fromLatin1(c.renewal) : QStringLiteral("2027-12-15");
                // Slices the ISO date by position: "2076-01-01" gives day 01, month 01, year 76,
                // shown as 01/01/76 in either order.
                const QString day = renewal.mid(8, 2), month = renewal.mid(5, 2), year = renewal.mid(2, 2);
                // A contract without a renewal date gets a year from today when ticked.
                EXPECT_EQ(text(*w, "ContractRenewal"),
                          qstrcmp(format, "dd/mm/yy") == 0 ? day + "/" + month + "/" + year
                                                           : month + "/" + day + "/" + year);
            } else {
                EXPECT_EQ(text(*w, "ContractRenewal"), "");
                EXPECT_EQ(text(*w, "ContractLevel"), "");
            }
            EXPECT_EQ(w->HandlersArmed, kTrue);
        }
    }
}

TEST_F(ContractPanelTest, NewWindowTickContactsAndRefreshes)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"), "C", QStringLiteral("2027-01-31"), 2.0,
                QStringLiteral("GLD"));
    // NO CALLS 30 shows as 31 at the pick, above the threshold of 25.
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("BETA"), "N", QVariant(), 30.0);
    addContact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("JO BLOGGS"), QStringLiteral("111"));
    addContact(QStringLiteral("CT00002"), QStringLiteral("CU0001"), QStringLiteral("JO BLOGGS"), QStringLiteral("222"));
    addContact(QStringLiteral("CT00003"), QStringLiteral("CU0001"), QStringLiteral("ANN O'HARA"), QStringLiteral("333"));
    auto w = newWindow();
    auto* contacts = w->control<QComboBox>(QStringLiteral("ContactName"));
    // The tick is off until a customer is picked.
    EXPECT_FALSE(enabled(*w, "ContractOnCheck"));

    pick(*w, QStringLiteral("ACME"));
    ASSERT_EQ(contacts->count(), 3);
    // ANN O'HARA was added last but is listed first, so the list is in name order; no contact is
    // chosen until the engineer picks one.
    EXPECT_EQ(contacts->itemText(0), "ANN O'HARA");
    EXPECT_EQ(contacts->currentIndex(), -1);
    EXPECT_TRUE(enabled(*w, "ContactName"));
    EXPECT_FALSE(enabled(*w, "ContactTelno"));

    // Of two namesakes, the one chosen.
    for (const char* id : {"CT00002", "CT00001"}) {
        // Looked up by id, not text, since both JO BLOGGS share a name; each must bring its own
        // number.
        contacts->setCurrentIndex(contacts->findData(QString::fromLatin1(id)));
        w->ContactName_Click();
        EXPECT_EQ(w->chosenContactId(), QString::fromLatin1(id));
        EXPECT_EQ(text(*w, "ContactTelno"), qstrcmp(id, "CT00002") == 0 ? "222" : "111");
        EXPECT_TRUE(enabled(*w, "ContactTelno"));
    }
    contacts->setCurrentIndex(contacts->findText(QStringLiteral("ANN O'HARA")));
    w->ContactName_Click();
    EXPECT_EQ(text(*w, "ContactTelno"), "333");

    // Unticking asks; No keeps everything, Yes clears the contract.
    m_prompts->answerBox(BoxAnswer::No);
    tick(*w).setChecked(false);
    // Answering No puts the tick back, so the contract boxes keep their values.
    EXPECT_TRUE(tick(*w).isChecked());
    EXPECT_EQ(text(*w, "ContractRenewal"), "31/01/27");
    EXPECT_EQ(text(*w, "ContractNocallsAvailable"), "10");
    m_prompts->answerBox(BoxAnswer::Yes);
    tick(*w).setChecked(false);
    EXPECT_EQ(m_prompts->boxes().back().text, "Are you sure you want to remove the contract from this customer");
    for (const char* box : {"ContractLevel", "ContractNumber", "ContractRenewal", "ContractVisitsMade",
                            "ContractVisitsAvailable", "ContractNocallsAvailable"})
        EXPECT_EQ(text(*w, box), "") << box;
    EXPECT_FALSE(enabled(*w, "ContractInfoFrame"));
    // The calls made stay 3 (NO CALLS 2 plus one); removing the contract does not clear them.
    EXPECT_EQ(text(*w, "ContractNocallsMade"), "3");
    EXPECT_FALSE(m_window->panelEnabled.value(QStringLiteral("Contract")));
    EXPECT_EQ(m_window->panelToolTip_.value(QStringLiteral("Contract")), "Not working on a contract customer");

    // Refreshing the contacts reads the customer again: contract back, no contact chosen.
    w->ContactRefreshButton_Click();
    EXPECT_TRUE(tick(*w).isChecked());
    EXPECT_EQ(text(*w, "ContractLevel"), "GLD");
    EXPECT_EQ(contacts->currentIndex(), -1);
    EXPECT_EQ(w->RefreshingContacts, kFalse);

    // A customer without contract warns at the pick but not at the contacts' refresh.
    m_prompts->answerBox(BoxAnswer::Ok);
    pick(*w, QStringLiteral("BETA"));
    EXPECT_EQ(m_prompts->boxes().back().text, "This customer has made 31 calls and does not have a contract");
    EXPECT_FALSE(tick(*w).isChecked());
    EXPECT_EQ(contacts->count(), 0);
    EXPECT_FALSE(enabled(*w, "ContactName"));
    EXPECT_TRUE(enabled(*w, "ContactAddButton"));
    const size_t shown = m_prompts->boxes().size();
    w->ContactRefreshButton_Click();
    // The refresh shows no call warning, although BETA is still above the threshold.
    EXPECT_EQ(m_prompts->boxes().size(), shown);

    // Deleted since the list was filled: nothing chosen, the customer's boxes off.
    exec(R"(DELETE FROM "Customer" WHERE "Customer id"='CU0002')");
    // BETA is still in the list, filled before the delete, so the pick finds no row.
    pick(*w, QStringLiteral("BETA"));
    EXPECT_EQ(text(*w, "CustomerName"), "");
    EXPECT_EQ(text(*w, "CustomerTelno"), "");
    EXPECT_FALSE(enabled(*w, "CustomerTelno"));
    EXPECT_FALSE(enabled(*w, "ContractOnCheck"));
    EXPECT_FALSE(enabled(*w, "ContactAddButton"));
    // The id of the missing customer stays selected although its boxes are cleared.
    EXPECT_EQ(w->SelectedCustomerId, "CU0002");
    EXPECT_EQ(w->HandlersArmed, kTrue);

    w->CustomerRefreshButton_Click();
    auto* customers = w->control<QComboBox>(QStringLiteral("CustomerName"));
    // Refresh fills the list from the table, now ACME alone, with nothing selected and no box.
    EXPECT_EQ(customers->count(), 1);
    EXPECT_EQ(customers->currentIndex(), -1);
    EXPECT_EQ(m_prompts->boxes().size(), shown);
}

TEST_F(ContractPanelTest, TickingFillsOnlyEmptyBoxesAndAFailedLookupLeavesTheWindowWorking)
{
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"), "N", QVariant(), 2.0);
    // Off so that picking this no-contract customer raises no call warning.
    settings().CallChecking = kFalse;
    // A year of 365 days: with 29 February in between, the day before.
    setNow(QDateTime(QDate(2027, 3, 1), QTime(9, 0)));
    auto w = newWindow();
    pick(*w, QStringLiteral("ACME"));
    // A value typed before ticking survives the tick, which fills only empty boxes.
    w->control<QLineEdit>(QStringLiteral("ContractVisitsMade"))->setText(QStringLiteral("2"));
    tick(*w).setChecked(true);
    EXPECT_EQ(text(*w, "ContractRenewal"), "29/02/28");
    EXPECT_EQ(text(*w, "ContractVisitsMade"), "2");
    EXPECT_TRUE(m_window->panelEnabled.value(QStringLiteral("Contract")));
    EXPECT_EQ(m_window->panelToolTip_.value(QStringLiteral("Contract")), "Working on a contract customer");

    // The database gone: the pick reports and stops; the window goes on.
    QFile::remove(m_database);
    m_prompts->answerBox(BoxAnswer::Ok);
    // Raised by hand to check that the failed pick lowers it again.
    w->RefreshingContacts = kTrue;
    pick(*w, QStringLiteral("ACME"));
    EXPECT_EQ(m_prompts->boxes().back().icon, BoxIcon::Exclamation);
    EXPECT_TRUE(statusLines().last().startsWith("Failed to read the customer ACME"));
    EXPECT_EQ(w->HandlersArmed, kTrue);
    EXPECT_EQ(w->RefreshingContacts, kFalse);
}

// Loading sets the tick without filling defaults and warns once at its end,
// by the count as stored.
TEST_F(ContractPanelTest, LoadingWarnsByTheTickInBothDateOrders)
{
    for (const char* format : {"dd/mm/yy", "mm/dd/yy"}) {
        appState().DateFormat = QString::fromLatin1(format);
        for (const PanelCase& c : kPanelCases) {
            SCOPED_TRACE(std::string(format) + ": " + c.name);
            exec(R"(DELETE FROM "Customer")");
            exec(R"(DELETE FROM "Faults")");
            // Stored as made itself: the Open window shows NO CALLS as it is, with no one added.
            addCustomer(QStringLiteral("CU0001"), QStringLiteral("O'NEIL & CO"), c.contract,
                        c.renewal ? QVariant(QString::fromLatin1(c.renewal)) : QVariant(), double(c.made),
                        QString::fromLatin1(c.level));
            exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","CUSTOMER ID")
                    VALUES (1,'QF10000','AB','CU0001'))");
            frmOpenFault w;
            // Form_Load runs before AutoOpen, as the window's load would, so its lists exist when
            // the fault is opened.
            w.Form_Load();
            m_prompts->clear();
            if (c.openBox) m_prompts->answerBox(BoxAnswer::Ok);
            w.AutoOpen(QStringLiteral("QF10000"));
            ASSERT_TRUE(w.loaded());
            ASSERT_EQ(m_prompts->boxTexts().size(), c.openBox ? 1u : 0u);
            if (c.openBox) EXPECT_EQ(m_prompts->boxTexts()[0], QString::fromLatin1(c.openBox));
            const bool onContract = qstrcmp(c.contract, "C") == 0;
            EXPECT_EQ(tick(w).isChecked(), onContract);
            EXPECT_EQ(enabled(w, "ContractRenewal"), onContract);
            EXPECT_EQ(text(w, "ContractNocallsMade"), QString::number(c.made));
            // Loading fills no default visits, unlike the New window's tick.
            EXPECT_EQ(text(w, "ContractVisitsMade"), "");  // no default
            // A date is shown only for a contract customer with a stored date; "no renewal date"
            // stays empty, since loading fills nothing.
            if (c.renewal && onContract) {
                const QString r = QString::fromLatin1(c.renewal);
                EXPECT_EQ(text(w, "ContractRenewal"), qstrcmp(format, "dd/mm/yy") == 0
                                                          ? r.mid(8, 2) + "/" + r.mid(5, 2) + "/" + r.mid(2, 2)
                                                          : r.mid(5, 2) + "/" + r.mid(8, 2) + "/" + r.mid(2, 2));
            } else {
                EXPECT_EQ(text(w, "ContractRenewal"), "");
            }
        }
    }
}

// The panel's Add buttons open the Add dialog; its closing brings what was
// added into the list that asked, the engineer's pick kept.
TEST_F(ContractPanelTest, ClosingTheAddDialogRefillsTheCustomerAndContactListsKeepingThePick)
{
    installRefDataSubsystem();
    settings().CallChecking = kFalse;
    // An empty CONTRACT and call checking off, so the pick raises no box.
    addCustomer(QStringLiteral("CU0001"), QStringLiteral("ACME"), "", QVariant(), 1);
    MainForm main;
    auto* w = new frmNewFault;
    w->attachToMainForm()->show();
    w->FillCustomerBox();
    w->HandlersArmed = kTrue;
    pick(*w, QStringLiteral("ACME"));
    auto* customers = w->control<QComboBox>(QStringLiteral("CustomerName"));
    auto* contacts = w->control<QComboBox>(QStringLiteral("ContactName"));
    EXPECT_EQ(contacts->count(), 0);
    EXPECT_FALSE(enabled(*w, "ContactName"));

    // The newest MDI subwindow in creation order, cast to frmAdd; anything else gives null, which
    // the asserts catch.
    const auto lastDialog = [&main] {
        return qobject_cast<frmAdd*>(main.mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->widget());
    };
    // No is queued before closing, for the box the close is expected to raise.
    const auto closeDialog = [this](frmAdd* dialog) {
        m_prompts->answerBox(BoxAnswer::No);
        dialog->close();
    };

    w->TabStrip()->select(2);  // the buttons of a page out of view take no clicks
    w->control<QPushButton>(QStringLiteral("CustomerAddButton"))->click();
    frmAdd* dialog = lastDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ItemType(), "Customer");
    addCustomer(QStringLiteral("CU0002"), QStringLiteral("ABLE"), "", QVariant(), 0);  // as the dialog would store it
    closeDialog(dialog);
    EXPECT_EQ(customers->count(), 2);
    // ABLE sorts before ACME, so the refill reorders the list yet keeps ACME selected.
    EXPECT_EQ(customers->itemText(0), "ABLE");
    EXPECT_EQ(customers->currentText(), "ACME");
    EXPECT_EQ(text(*w, "CustomerTelno"), "0101") << "the customer's boxes stay";

    w->TabStrip()->select(3);
    w->control<QPushButton>(QStringLiteral("ContactAddButton"))->click();
    dialog = lastDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ItemType(), "Contact");
    addContact(QStringLiteral("CT00001"), QStringLiteral("CU0001"), QStringLiteral("ZOE"), QStringLiteral("1"));
    closeDialog(dialog);
    ASSERT_EQ(contacts->count(), 1);
    EXPECT_TRUE(enabled(*w, "ContactName")) << "the first contact opens the list";
    // The refill opens the list but chooses no contact.
    EXPECT_EQ(contacts->currentIndex(), -1);

    contacts->setCurrentIndex(0);
    w->ContactName_Click();
    w->control<QPushButton>(QStringLiteral("ContactAddButton"))->click();
    dialog = lastDialog();
    addContact(QStringLiteral("CT00002"), QStringLiteral("CU0001"), QStringLiteral("ANNE"), QStringLiteral("2"));
    closeDialog(dialog);
    ASSERT_EQ(contacts->count(), 2);
    // ANNE sorts first, but the chosen ZOE stays chosen, with her id and number.
    EXPECT_EQ(contacts->currentText(), "ZOE");
    EXPECT_EQ(w->chosenContactId(), "CT00001");
    EXPECT_EQ(text(*w, "ContactTelno"), "1");

    w->close();
}

} // namespace
