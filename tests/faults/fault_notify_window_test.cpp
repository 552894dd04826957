// The detail check, the notification and the transfer request driven in the
// fault windows as an engineer drives them, against a real SMTP sink and a
// scripted server, with what lands in the database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <map>

#include "connection_fixture.h"
#include "core/database/transfers.h"
#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "faults/fault_commands.h"
#include "faults/fault_notification.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "faults/install.h"
#include "mail/install.h"
#include "mail/smtp_client.h"
#include "mail_peers.h"
#include "mail_test_fixture.h"
#include "platform/db/data_source.h"
#include "scripted_server.h"
#include "choose_menu_item.h"

using namespace qf;
using namespace qf::test;

namespace {

// The same address the contact row inserted in `SetUp` holds, so windows and the stored contact
// agree.
const QString kAddress = QStringLiteral("jo@acme.test");

// One SMTP sink serves the whole suite and is emptied before each test. `SetUp` turns the
// responder on, points SMTP at the sink, installs the faults and mail subsystems, adds one
// customer with one contact, and shows a `MainForm` for the windows to open in.
class FaultNotifyWindowTest : public ConnectionTest {
protected:
    // The sink is created once per suite; each `SetUp` asserts it started and reports its error
    // text otherwise.
    static void SetUpTestSuite() { s_sink = std::make_unique<SmtpSink>(); }
    static void TearDownTestSuite() { s_sink.reset(); }

    void SetUp() override
    {
        ConnectionTest::SetUp();
        ASSERT_TRUE(s_sink->started()) << s_sink->error().toStdString();
        // Emptied so `received()` holds only this test's mails.
        s_sink->clear();
        settings().CurrentUserInitial = QStringLiteral("AB");
        settings().ResponderEnabled = kTrue;
        settings().ResponderCommsTimeout = 1;
        settings().ResponderSmtpReturnAddress = QStringLiteral("support@quillfern.test");
        pointSmtpAt(s_sink->port());
        installFaultsSubsystem();
        installMailSubsystem();
        // A single customer with a single contact, so index 0 of the window's customer list and
        // contact id CT00001 in later tests refer to these rows.
        exec(R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No","NO CALLS","CONTRACT")
                VALUES ('CU0001','ACME LTD','111',4,'N'))");
        exec(R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                VALUES ('CT00001','CU0001','JO BLOGGS','jo@acme.test'))");
        m_main = new MainForm;
        m_main->show();
    }
    // Closes every MDI child first. A New Fault window is given a No answer so it closes without a
    // prompt left unanswered. `m_main` is a `QPointer`, so it is null if the main form is already
    // gone.
    void TearDown() override
    {
        for (QMdiSubWindow* child : m_main ? m_main->mdiArea()->subWindowList() : QList<QMdiSubWindow*>()) {
            if (qobject_cast<frmNewFault*>(child->widget())) m_prompts->answerBox(BoxAnswer::No);
            child->close();
        }
        delete m_main.data();
        ConnectionTest::TearDown();
    }
    // The host and port are read from settings at send time, so switching them between cases
    // redirects the next notification. The port is stored in the settings' 16-bit field.
    static void pointSmtpAt(quint16 port)
    {
        settings().ResponderSmtpHostname = QStringLiteral("127.0.0.1");
        settings().ResponderSmtpPort = static_cast<std::int16_t>(port);
    }

    // With no fault rows, an empty answer is queued for the input box expected when the window
    // opens. Posted events are then flushed so the child exists. Returns the newest MDI child as a
    // New Fault window, or null if none was opened.
    frmNewFault* openNew()
    {
        if (rows(R"(SELECT count(*) FROM "Faults")")[0][0].toInt() == 0) m_prompts->answerInput(QString());
        chooseMenuItem(*m_main, "mnuFaultsNew");
        QCoreApplication::sendPostedEvents();
        const auto children = m_main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return children.isEmpty() ? nullptr : qobject_cast<frmNewFault*>(children.last()->widget());
    }
    // Queues the given answers, closes the window's MDI frame and flushes deferred deletes. The
    // `QPointer` then tells whether the window was destroyed: true means the close went through,
    // false means something refused it.
    bool closeAnswering(FaultWindow* w, std::vector<BoxAnswer> answers)
    {
        for (BoxAnswer a : answers) m_prompts->answerBox(a);
        QPointer<FaultWindow> watched(w);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }
    static void type(FaultWindow& w, const char* box, const QString& text)
    {
        w.control<QLineEdit>(QString::fromLatin1(box))->setText(text);
    }
    // Reads the description column of the last grid row. At least one row must exist.
    static QString lastHistoryRow(FaultWindow& w)
    {
        auto* grid = w.control<QTableWidget>(QStringLiteral("ProblemGrid"));
        return grid->item(grid->rowCount() - 1, 1)->text();
    }
    // True only when the Email menu item, the Responder menu item and the Responder button are all
    // enabled.
    bool mailCommandsOn() const
    {
        return m_main->isMenuEnabled(QStringLiteral("mnuFaultsEmail")) && m_main->isMenuEnabled(QStringLiteral("mnuResponder"))
               && m_main->isButtonEnabled(QStringLiteral("Responder"));
    }
    // The text a mail reader shows of the one message at the sink.
    QString receivedText()
    {
        // Anything other than exactly one mail yields a count text, so the comparison fails and
        // shows how many arrived.
        const auto mails = s_sink->received();
        if (mails.size() != 1) return QStringLiteral("(%1 mails)").arg(mails.size());
        // The reader ends the text with the line end before the end of data.
        QString text = decodeMail(mails[0].data).text;
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        return text;
    }

    QPointer<MainForm> m_main;
    static std::unique_ptr<SmtpSink> s_sink;
};
// Out-of-class definition of the suite's static sink.
std::unique_ptr<SmtpSink> FaultNotifyWindowTest::s_sink;

// The mail text of a notification of what a window shows.
QString asReceived(const QString& number, const QString& status, const QString& dateLogged,
                   const QString& dateClosed, const QString& engineer, const QString& problemBrief)
{
    // Builds the expected text with the same body function and turns CR LF into LF, the form in
    // which the decoded mail text is compared.
    FaultFormValues shown;
    shown.log.faultReferenceNo = number;
    shown.log.status = status;
    shown.dateLoggedText = dateLogged;
    shown.dateClosedText = dateClosed;
    shown.log.engineer = engineer;
    shown.log.faultProblem = problemBrief;
    return FaultNotificationBody(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The first log in an empty table gets QF10000, status O and engineer AB from the current user
// initial. The blanks around the brief survive the send. After sending, a history row names the
// address, the mail counter is back to 0 and the mail commands are enabled again.
TEST_F(FaultNotifyWindowTest, NewWindowSendsWhatItShowsAndRecordsTheSending)
{
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    type(*w, "FaultProblemBrief", QStringLiteral(" printer jams "));
    type(*w, "ContactEmail", kAddress);
    // The logged date is read from the window because the window fills it in itself; the mail must
    // carry exactly what is shown.
    const QString logged = w->control<QLineEdit>(QStringLiteral("FaultDateLogged"))->text();
    notifyActiveFault();  // Faults > Send Notification, whatever the menu item shows offscreen

    EXPECT_EQ(receivedText(), asReceived(QStringLiteral("QF10000"), QStringLiteral("O"), logged, QString(),
                                         QStringLiteral("AB"), QStringLiteral(" printer jams ")));
    EXPECT_EQ(s_sink->received()[0].rcptTo, QStringList{kAddress});
    EXPECT_EQ(lastHistoryRow(*w), "Email notification sent to " + kAddress);
    EXPECT_EQ(appState().MailInProgress, 0);
    EXPECT_TRUE(mailCommandsOn());
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting email notification", "Email Notification - SMTP transfer complete",
                                        "Email notification completed"}));
}

// The saved log number QF10007 is what gets mailed, not the QF99999 typed into the find box. The
// checked Awaiting radio gives status "A", and the typed date closed is carried through.
TEST_F(FaultNotifyWindowTest, OpenWindowSendsItsOpenedLogWhateverTheFindBoxHolds)
{
    auto* w = new frmOpenFault;
    w->showInMainForm();
    w->saveState().logNumber = QStringLiteral("QF10007");
    type(*w, "FaultLogNumber", QStringLiteral("QF99999"));
    type(*w, "FaultEngineer", QStringLiteral("CD"));
    type(*w, "FaultDateLogged", QStringLiteral("14/12/26 09:30"));
    type(*w, "FaultDateClosed", QStringLiteral("15/12/26 14:03"));
    type(*w, "FaultProblemBrief", QStringLiteral("disk full"));
    type(*w, "ContactEmail", kAddress);
    w->control<QRadioButton>(QStringLiteral("FaultAwaitingRadio"))->setChecked(true);
    w->SendNotification();

    EXPECT_EQ(receivedText(), asReceived(QStringLiteral("QF10007"), QStringLiteral("A"),
                                         QStringLiteral("14/12/26 09:30"), QStringLiteral("15/12/26 14:03"),
                                         QStringLiteral("CD"), QStringLiteral("disk full")));
    EXPECT_EQ(lastHistoryRow(*w), "Email notification sent to " + kAddress);
    EXPECT_EQ(appState().MailInProgress, 0);
}

TEST_F(FaultNotifyWindowTest, UnusableAddressesAndFailedSendsAddNoRow)
{
    using Turn = ScriptedServer::Turn;
    // Replies are sent in turn; the 550 reply refuses the recipient, so this case fails after
    // contact with a server rather than before.
    ScriptedServer refusing({Turn{"220 ready\r\n"}, Turn{"250 ok\r\n"}, Turn{"250 ok\r\n"}, Turn{"550 no such user\r\n"},
                             Turn{"221 bye\r\n"}},
                            "DATA");
    const char* kInvalid = "This contact has an invalid email address";
    const char* kFailureTitle = "Notification Failure";
    const char* kInvalidLine = "Email Notification - invalid email address";
    const struct {
        const char* name;
        const char* address;
        bool refusingServer;
        const char* box;
        const char* title;
        const char* statusLine;
    } cases[] = {
        {"missing", "", false, "This contact does not have an email address", kFailureTitle,
         "Email Notification - missing email address"},
        {"no at sign", "jo.acme.test", false, kInvalid, kFailureTitle, kInvalidLine},
        {"a line break", "jo@acme.test\r\nRCPT TO:<other@acme.test>", false, kInvalid, kFailureTitle, kInvalidLine},
        {"a blank", "jo bloggs@acme.test", false, kInvalid, kFailureTitle, kInvalidLine},
        {"angle brackets", "<jo@acme.test>", false, kInvalid, kFailureTitle, kInvalidLine},
        {"no local part", "@acme.test", false, kInvalid, kFailureTitle, kInvalidLine},
        {"no domain", "jo@", false, kInvalid, kFailureTitle, kInvalidLine},
        {"an at sign alone", "@", false, kInvalid, kFailureTitle, kInvalidLine},
        {"beyond ASCII", "j\xc3\xbcrgen@beispiel.de", false, kInvalid, kFailureTitle, kInvalidLine},
        {"a semicolon after it", "jo@acme.test;", false, kInvalid, kFailureTitle, kInvalidLine},
        {"a dot ending the domain", "jo@acme.test.", false, kInvalid, kFailureTitle, kInvalidLine},
        {"server refuses the recipient", "jo@acme.test", true, "There was a problem communicating with the SMTP server",
         "Email Notification", "Email Notification - SMTP transfer failed"},
    };
    // One window is reused for every case; each case only changes the address field and the SMTP
    // target.
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointSmtpAt(c.refusingServer ? refusing.port() : s_sink->port());
        m_prompts->clear();
        // Exactly one box is expected per case, answered Ok.
        m_prompts->answerBox(BoxAnswer::Ok);
        // The last row before the attempt, to prove no notification row is added.
        const QString before = lastHistoryRow(*w);
        const auto linesBefore = statusLines().size();
        type(*w, "ContactEmail", QString::fromUtf8(c.address));
        // The field must hold the address exactly as given, line break included, so the check sees
        // it unaltered.
        ASSERT_EQ(w->control<QLineEdit>(QStringLiteral("ContactEmail"))->text(), QString::fromUtf8(c.address));
        w->SendNotification();
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, c.box);
        EXPECT_EQ(m_prompts->boxes()[0].title, c.title);
        const QStringList lines = statusLines().mid(linesBefore);
        EXPECT_TRUE(inOrder(lines, {c.statusLine, "Email notification completed"}));
        // Missing and invalid addresses stop before SMTP, so no status line mentions it.
        if (c.title == kFailureTitle) {
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains("SMTP")) << "nothing is sent";
        }
        EXPECT_EQ(lastHistoryRow(*w), before);
        EXPECT_EQ(appState().MailInProgress, 0);
        // After a failed SMTP transfer the mail commands come back on.
        if (c.title == QStringLiteral("Email Notification")) EXPECT_TRUE(mailCommandsOn());
    }
    // Nothing reached the sink across all the cases; the refused case went to the scripted server.
    EXPECT_TRUE(s_sink->received().empty());

    // With the responder off nothing happens at all.
    settings().ResponderEnabled = kFalse;
    // With the responder off, sending adds not even a status line.
    const auto linesBefore = statusLines().size();
    w->SendNotification();
    EXPECT_EQ(statusLines().size(), linesBefore);
}

// Notifying on exit is on, and the problem brief is a required detail. The first close is refused
// by the nanny before any mail is sent. The second close mails, but the save fails on a too-wide
// extension, so the window stays. The third close saves without mailing again.
TEST_F(FaultNotifyWindowTest, ClosingMailsOnceAndStoresTheRowWithTheLog)
{
    settings().EmailOnExit = kTrue;
    settings().NewFaultDetailChecking = kTrue;
    settings().NannyProblemBrief = kTrue;
    frmNewFault* w = openNew();
    ASSERT_NE(w, nullptr);
    // Index 0 is the only customer added in `SetUp`; the contact item carries CT00001 as its data.
    w->control<QComboBox>(QStringLiteral("CustomerName"))->setCurrentIndex(0);
    auto* contacts = w->control<QComboBox>(QStringLiteral("ContactName"));
    contacts->addItem(QStringLiteral("JO BLOGGS"), QStringLiteral("CT00001"));
    contacts->setCurrentIndex(0);
    type(*w, "ContactEmail", kAddress);

    // The detail check refuses the close before anything is mailed.
    EXPECT_FALSE(closeAnswering(w, {BoxAnswer::Yes, BoxAnswer::Ok}));
    EXPECT_EQ(m_prompts->boxes().back().text, "Please enter the problem brief");
    EXPECT_EQ(m_prompts->boxes().back().title, "Detail Nanny");
    EXPECT_TRUE(inOrder(statusLines(), {"Performing detail-nanny check", "Failed detail-nanny check"}));
    EXPECT_TRUE(s_sink->received().empty());

    // Mailed, then the save fails: the window stays.
    type(*w, "FaultProblemBrief", QStringLiteral("disk full"));
    type(*w, "ContactExtno", QStringLiteral("1234567"));  // wider than the extension field
    EXPECT_FALSE(closeAnswering(w, {BoxAnswer::Yes, BoxAnswer::Ok}));
    EXPECT_EQ(m_prompts->boxes().back().title, "Fault Save Error");
    EXPECT_EQ(s_sink->received().size(), 1u);

    // Closed again: saved with the row, and not mailed a second time.
    type(*w, "ContactExtno", QStringLiteral("12"));
    EXPECT_TRUE(closeAnswering(w, {BoxAnswer::Yes}));
    EXPECT_EQ(s_sink->received().size(), 1u);
    const QString stored =
        rows(R"(SELECT "FAULT DESCRIPTION" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10000')")[0][0].toString();
    // Exactly one notification row in the stored history, so the failed save neither lost the row
    // nor caused it to be added twice.
    EXPECT_EQ(stored.count("Email notification sent to " + kAddress), 1) << stored.toStdString();
}

// A responder run against Dovecot and the sink, with an engineer sending a
// notification from a New Fault window in the middle of it.
class NotifyDuringRunTest : public FaultNotifyWindowTest {
protected:
    static void SetUpTestSuite()
    {
        FaultNotifyWindowTest::SetUpTestSuite();
        s_pop = std::make_unique<PopServer>();
    }
    static void TearDownTestSuite()
    {
        s_pop.reset();
        FaultNotifyWindowTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        FaultNotifyWindowTest::SetUp();
        ASSERT_TRUE(s_pop->started()) << s_pop->error().toStdString();
        s_pop->clear();
        SessionSettings& s = settings();
        s.ResponderLogFile = QStringLiteral("QFERN.RLF");
        s.ResponderPopHostname = QStringLiteral("127.0.0.1");
        s.ResponderPopPort = static_cast<std::int16_t>(s_pop->port());
        s.ResponderPopUsername = QString::fromLatin1(PopServer::kUser);
        s.ResponderPopPassword = QString::fromLatin1(PopServer::kPassword);
        m_main->Data1().setDatabaseName(m_database);
        exec(R"(INSERT INTO "Faults"("FAULT ID","FAULT REFERENCE NO","ENGINEER","STATUS","CONTACT ID",
                "FAULT DESCRIPTION") VALUES (1,'QF10001','AB','O','CT00001',''))");
    }
    // Faults > New, a notification to the contact, and the window closed
    // without creating the log.
    void notifyFromANewWindow()
    {
        frmNewFault* w = openNew();
        ASSERT_NE(w, nullptr);
        type(*w, "ContactEmail", kAddress);
        w->SendNotification();
        EXPECT_EQ(lastHistoryRow(*w), "Email notification sent to " + kAddress);
        EXPECT_TRUE(closeAnswering(w, {BoxAnswer::No}));
    }
    // The recipient and the text of each message at the sink, by subject:
    // "Fault Request" for the reply, "Fault Notification" for the notification.
    std::map<QString, std::pair<QString, QString>> receivedBySubject() const
    {
        std::map<QString, std::pair<QString, QString>> mails;
        for (const ReceivedMail& m : s_sink->received()) {
            const DecodedMail d = decodeMail(m.data);
            mails[d.subject] = {m.rcptTo.value(0), d.text};
        }
        return mails;
    }

    static std::unique_ptr<PopServer> s_pop;
};
std::unique_ptr<PopServer> NotifyDuringRunTest::s_pop;

// The zero-delay timer fires inside `RunResponder`'s event loop, so the notification, the
// attempted quit and the session reset all happen mid-run. Afterwards the run must still have
// closed QF10001, answered the sender and restored its commands.
TEST_F(NotifyDuringRunTest, ANotificationLeavesTheRunsRefusalsInForce)
{
    s_pop->put(QStringLiteral("01.close"), "From: jo@acme.test\nSubject: CLOSE QF10001\n\n");
    // Starts at 0 and `closed` at true, so a callback that never ran fails the checks that follow.
    IntBool afterNotification = 0;
    bool closed = true;
    bool responderOff = false;
    // While the run waits for the POP server's greeting.
    QTimer::singleShot(0, m_main, [&] {
        notifyFromANewWindow();
        // Read right after the notification: the run's own send is still in progress, so the
        // counter must stay set.
        afterNotification = appState().MailInProgress;
        responderOff = !m_main->isMenuEnabled(QStringLiteral("mnuResponder"))
                       && !m_main->isButtonEnabled(QStringLiteral("Responder"));
        // Ok for the refusal box shown when quitting is attempted mid-run.
        m_prompts->answerBox(BoxAnswer::Ok);
        closed = m_main->close();
        m_main->mnuFileSessionReset_Click();
    });
    RunResponder();

    EXPECT_EQ(afterNotification, kTrue);
    EXPECT_TRUE(responderOff) << "the run's own commands stay off";
    EXPECT_FALSE(closed);
    // The New Fault window's closing question, then the refusal to quit.
    ASSERT_EQ(m_prompts->boxes().size(), 2u) << "the window's question, then the refusal";
    EXPECT_EQ(m_prompts->boxTexts()[1],
              QStringLiteral("You cannot leave the application whilst the email responder is in action"));
    const QStringList lines = statusLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Leaving Quillfern")));
    // The wait message appears once, and the run's last status line is its POP completion, not a
    // leaving message.
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - please wait until the responder has finished")), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("Email Responder - POP communication completed successfully"));
    // The run went on with its session: the request was acted on and answered.
    EXPECT_EQ(rows(R"(SELECT "STATUS" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10001')")[0][0].toString(), "C");
    const auto mails = receivedBySubject();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails.at(QStringLiteral("Fault Notification")).first, kAddress);
    EXPECT_TRUE(mails.at(QStringLiteral("Fault Request")).second.contains(QStringLiteral("This fault log has now been closed.")));
    EXPECT_EQ(appState().MailInProgress, 0);
    EXPECT_TRUE(m_main->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_TRUE(m_main->isButtonEnabled(QStringLiteral("Responder")));
}

TEST_F(NotifyDuringRunTest, ANotificationWaitsForTheReplyOnRcptAndBothAreDelivered)
{
    // The sink holds RCPT TO a second for an address that begins "slow".
    exec(R"(UPDATE "Contact" SET "Email"='slow.jo@acme.test')");
    s_pop->put(QStringLiteral("01.close"), "From: slow.jo@acme.test\nSubject: CLOSE QF10001\n\n");
    bool notified = false;
    QTimer watch;
    watch.setInterval(5);
    // Polls every 5 ms and fires the notification only once, at the stage the comment names, so
    // both transfers overlap.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const frmSmtpClient* smtp = frmSmtpClient::loaded();
        // MAIL FROM accepted: the reply's RCPT TO is with the server.
        if (notified || !smtp || smtp->SmtpStage != 3) return;
        notified = true;
        notifyFromANewWindow();
    });
    watch.start();
    RunResponder();
    watch.stop();

    ASSERT_TRUE(notified);
    // Neither transfer raised a box; the only box is the window's closing question.
    EXPECT_EQ(m_prompts->boxes().size(), 1u) << "only the window's question on closing";
    const auto mails = receivedBySubject();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails.at(QStringLiteral("Fault Request")).first, QStringLiteral("slow.jo@acme.test"));
    EXPECT_TRUE(mails.at(QStringLiteral("Fault Request")).second.contains(QStringLiteral("This fault log has now been closed.")));
    EXPECT_EQ(mails.at(QStringLiteral("Fault Notification")).first, kAddress);
    EXPECT_TRUE(mails.at(QStringLiteral("Fault Notification")).second.startsWith(QStringLiteral("Dear Customer,")));
    // The two attempts and completions interleave in this order, showing that the notification ran
    // while the reply was still waiting.
    EXPECT_TRUE(inOrder(statusLines(), {"Email Responder - SMTP transfer attempt", "Email Notification - SMTP transfer attempt",
                                        "Email Responder - SMTP transfer complete",
                                        "Email Notification - SMTP transfer complete",
                                        "Email Responder - POP communication completed successfully"}));
    EXPECT_FALSE(statusLines().join(QLatin1Char('\n')).contains(QStringLiteral("failed")));
    // The CLOSE message no longer sits on the POP server once the run ends.
    EXPECT_EQ(s_pop->count(), 0);
}

// Every test here starts with log QF10007 owned by CD. `openLogOf` shows an Open Fault window
// holding that log with the given owner in its engineer box.
class TransferWindowTest : public FaultNotifyWindowTest {
protected:
    void SetUp() override
    {
        FaultNotifyWindowTest::SetUp();
        addFault(QStringLiteral("QF10007"), QStringLiteral("CD"));
    }
    frmOpenFault* openLogOf(const QString& owner)
    {
        auto* w = new frmOpenFault;
        w->showInMainForm();
        w->saveState().logNumber = QStringLiteral("QF10007");
        type(*w, "FaultEngineer", owner);
        return w;
    }
    // Reads the transfer combo's items in display order.
    static QStringList listed(frmOpenFault& w)
    {
        QStringList items;
        auto* list = w.control<QComboBox>(QStringLiteral("FaultTransferUserList"));
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    }
    static bool panelShown(frmOpenFault& w) { return ownVisible(*w.control(QStringLiteral("FaultTransferPic"))); }
    bool transferOn() const { return m_main->isMenuEnabled(QStringLiteral("mnuFaultsTransfer")); }
    std::vector<std::vector<QVariant>> transfers()
    {
        return rows(R"(SELECT "FAULT REFERENCE NO","ENGINEER TO","ENGINEER FROM" FROM "Transfers")");
    }
};

// With engineers EF, CD, AB and owner CD, the list offers AB and EF. Calling `TransferFault` a
// second time lists nobody twice, and Cancel hides the panel, empties the list and turns the
// Transfer menu item back on.
TEST_F(TransferWindowTest, TheListOffersEveryoneButTheOwner)
{
    const struct {
        const char* name;
        QStringList engineers;
        const char* owner;
        QStringList offered;
    } cases[] = {
        {"two engineers, own log", {"CD", "AB", ""}, "AB", {"CD"}},
        {"another engineer's log", {"EF", "CD", "AB", ""}, "CD", {"AB", "EF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appState().EngineerList = c.engineers;
        frmOpenFault* w = openLogOf(QString::fromLatin1(c.owner));
        w->TransferFault();
        EXPECT_TRUE(panelShown(*w));
        EXPECT_FALSE(transferOn());
        // Asked again while shown, nobody is listed twice.
        w->TransferFault();
        EXPECT_EQ(listed(*w), c.offered);
        w->FaultTransferCancelButton_Click();
        EXPECT_FALSE(panelShown(*w));
        EXPECT_TRUE(listed(*w).isEmpty());
        EXPECT_TRUE(transferOn());
        // No answers are queued because an Open Fault window closes without a question here.
        closeAnswering(w, {});
    }
    // Showing and cancelling the panel stores nothing and never starts a request.
    EXPECT_TRUE(transfers().empty());
    EXPECT_FALSE(statusLines().contains("Attempting to make fault transfer request"));

    // One engineer before the empty entry leaves nobody to offer, so an error box is shown instead
    // of the panel.
    appState().EngineerList = {QStringLiteral("AB"), QString()};
    frmOpenFault* alone = openLogOf(QStringLiteral("AB"));
    m_prompts->answerBox(BoxAnswer::Ok);
    alone->TransferFault();
    EXPECT_EQ(m_prompts->boxes().back().text, "There must be more than one engineer available to transfer a fault log");
    EXPECT_EQ(m_prompts->boxes().back().title, "Transfer Error");
    EXPECT_FALSE(panelShown(*alone));
}

// The stored row is {"QF10007","EF","AB"}: the from column holds the current user AB, while the
// status line names the owner CD. A second request naming AB is refused, and the panel stays open
// with AB still chosen. EF's workstation then accepts the request, which moves the log to EF and
// deletes the row.
TEST_F(TransferWindowTest, ARequestIsStoredOnceAndAnsweredByTheAddressee)
{
    appState().EngineerList = {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF"), QString()};
    frmOpenFault* w = openLogOf(QStringLiteral("CD"));
    w->TransferFault();

    // Nothing chosen.
    m_prompts->answerBox(BoxAnswer::Ok);
    w->FaultTransferOkButton_Click();
    EXPECT_EQ(m_prompts->boxes().back().text, "You must first select a user to transfer the log to");
    EXPECT_TRUE(panelShown(*w));
    EXPECT_TRUE(transfers().empty());

    auto* list = w->control<QComboBox>(QStringLiteral("FaultTransferUserList"));
    list->setCurrentIndex(list->findText(QStringLiteral("EF")));
    m_prompts->answerBox(BoxAnswer::Ok);
    w->FaultTransferOkButton_Click();
    EXPECT_EQ(m_prompts->boxes().back().text,
              "The transfer request has been made successfully.\r\rNote: This request will be issued to the "
              "recipient\rwhen they next connect to the database.");
    EXPECT_EQ(m_prompts->boxes().back().title, "Transfer Request Status");
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to make fault transfer request",
                                        "Fault transfer request made successfully from CD to EF"}));
    ASSERT_EQ(transfers().size(), 1u);
    EXPECT_EQ(transfers()[0], (std::vector<QVariant>{"QF10007", "EF", "AB"}));
    EXPECT_FALSE(panelShown(*w));
    EXPECT_TRUE(transferOn());

    // A second request, whoever it names, is refused and the panel stays.
    w->TransferFault();
    list->setCurrentIndex(list->findText(QStringLiteral("AB")));
    m_prompts->answerBox(BoxAnswer::Ok);
    w->FaultTransferOkButton_Click();
    EXPECT_EQ(m_prompts->boxes().back().text, "A transfer request has already been registered with this fault log");
    EXPECT_TRUE(statusLines().contains("Transfer failure, request already exists for QF10007"));
    EXPECT_TRUE(panelShown(*w));
    EXPECT_EQ(list->currentText(), "AB");
    EXPECT_FALSE(transferOn());
    EXPECT_EQ(transfers().size(), 1u);

    // The addressee's workstation accepts it.
    settings().CurrentUserInitial = QStringLiteral("EF");
    // Points the main data source at the test database so `CheckTransferRequests` reads the
    // Transfers table just written.
    mainData1().setDatabaseName(m_database);
    // Yes accepts the transfer when EF's workstation asks.
    m_prompts->answerBox(BoxAnswer::Yes);
    CheckTransferRequests();
    EXPECT_TRUE(transfers().empty());
    EXPECT_EQ(rows(R"(SELECT "ENGINEER" FROM "Faults" WHERE "FAULT REFERENCE NO"='QF10007')")[0][0].toString(), "EF");
}

// With engineers AB and CD and owner AB, index 0 is CD. Dropping Transfers makes the store fail,
// which closes the panel, shows the database failure box and turns the Transfer menu item back on.
TEST_F(TransferWindowTest, ADatabaseFailureClosesThePanel)
{
    appState().EngineerList = {QStringLiteral("AB"), QStringLiteral("CD"), QString()};
    frmOpenFault* w = openLogOf(QStringLiteral("AB"));
    w->TransferFault();
    auto* list = w->control<QComboBox>(QStringLiteral("FaultTransferUserList"));
    list->setCurrentIndex(0);
    exec(R"(DROP TABLE "Transfers")");
    m_prompts->answerBox(BoxAnswer::Ok);
    w->FaultTransferOkButton_Click();
    EXPECT_EQ(m_prompts->boxes().back().text, "Database failure");
    EXPECT_EQ(m_prompts->boxes().back().title, "Transfer Request Error");
    EXPECT_TRUE(statusLines().contains("Transfer request database failure"));
    EXPECT_FALSE(panelShown(*w));
    EXPECT_TRUE(transferOn());
}

} // namespace
