/*
 * Tests the checks a connection runs for log ownership transfer requests and for engineer
 * messages, using the connection fixture's database helpers and scripted prompts. Each test adds
 * rows to Faults, Transfers and Messages, queues box answers in the order the boxes are expected,
 * and runs ConnectDatabase or a check function directly. It then compares the rows left in each
 * table, the boxes shown and the status lines. MeanwhilePrompts replaces the fixture's prompts so
 * the database can change while a box is open, as another workstation might change it. Triggers
 * that abort updates or inserts force failures, which shows how much of an answer is undone.
 */
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "core/database/connection.h"
#include "core/database/messages.h"
#include "core/database/problem_detail.h"
#include "core/database/transfers.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"

using namespace qf;
using namespace qf::test;

namespace {

// Builds the exact question expected for a request from engineer from about log number. The
// question line follows after a bare carriage return.
QString questionText(const QString& from, const QString& number)
{
    return QStringLiteral("Engineer ") + from + QStringLiteral(" has requested you take ownership of the log ") + number
           + QStringLiteral("\rDo you wish to accept ownership of this fault log?");
}

using Rows = std::vector<std::vector<QVariant>>;
// Expected rows hold QString variants, so they compare equal to query results only where those
// columns come back as text.
std::vector<QVariant> row(std::initializer_list<const char*> values)
{
    std::vector<QVariant> r;
    for (const char* v : values) r.push_back(QString::fromUtf8(v));
    return r;
}

class TransferTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // Three engineers exist in every test. The current user is AB, so rows addressed to CD or
        // EF belong to someone else.
        for (const char* e : {"AB", "CD", "EF"}) addEngineer(QString::fromLatin1(e));
        settings().CurrentUserInitial = QStringLiteral("AB");
    }
    // Connected without the automatic checks, as the menu commands run them.
    void connect()
    {
        // An ASSERT inside a void helper returns only from the helper, so a failed connection is
        // recorded but the calling test keeps running.
        ConnectDatabase();
        ASSERT_EQ(appState().DatabaseConnected, kTrue);
    }
    // Rows are ordered by qf_row, so each expected list follows the order in which the rows were
    // added.
    Rows transfers() { return rows(R"(SELECT "FAULT REFERENCE NO", "ENGINEER TO", "ENGINEER FROM" FROM "Transfers" ORDER BY qf_row)"); }
    Rows messages() { return rows(R"(SELECT "MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT" FROM "Messages" ORDER BY qf_row)"); }
    Rows faults() { return rows(R"(SELECT "FAULT REFERENCE NO", "ENGINEER", "FAULT DESCRIPTION" FROM "Faults" ORDER BY qf_row)"); }
};

// An existing history line for logs opened by CD. An accepted transfer appends to it, and a failed
// one must leave it unchanged.
const QString kOpened = QStringLiteral("14/12/26   09:30    Opened by CD");

TEST_F(TransferTest, MixedRequestsAndMessagesOnTheFirstConnection)
{
    addFault(QStringLiteral("QF10000"), QStringLiteral("CD"), kOpened);
    addFault(QStringLiteral("QF10001"), QStringLiteral("EF"), QStringLiteral("14/12/26   10:00    Opened by EF"));
    addFault(QStringLiteral("QF10002"), QStringLiteral("EF"), QStringLiteral("14/12/26   10:30    Opened by EF"));
    addFault(QStringLiteral("QF10003"), QStringLiteral("EF"), QString());
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("CD"));  // accepted
    addTransfer(QStringLiteral("QF10002"), QStringLiteral("CD"), QStringLiteral("EF"));  // someone else's
    addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("EF"));  // refused
    addTransfer(QStringLiteral("QF10009"), QStringLiteral("AB"), QStringLiteral("CD"));  // no such log
    addTransfer(QStringLiteral("QF10004"), QStringLiteral("ab"), QStringLiteral("CD"));  // not exactly AB
    addTransfer(QStringLiteral("QF10003"), QStringLiteral("AB"), QStringLiteral("EF"));  // accepted, empty history
    addMessage(QStringLiteral("CD"), QStringLiteral("EF"), QStringLiteral("for CD"));
    addMessage(QStringLiteral("AB"), QStringLiteral("customer"), QStringLiteral("Please look at QF10000"));
    addMessage(QStringLiteral("ab"), QStringLiteral("EF"), QStringLiteral("not for AB"));

    // Both automatic checks are on, so a single ConnectDatabase runs the transfer check and then
    // the message check. The five queued answers are used in that order.
    settings().DatabaseAutoTransfer = kTrue;
    settings().DatabaseAutoMessages = kTrue;
    // The answers map to boxes in order: Yes accepts QF10000, No refuses QF10001, Yes accepts the
    // missing QF10009, Yes accepts QF10003, and Ok closes the one message for AB. The requests and
    // message addressed to "ab" get no box, so addressees are matched with case.
    for (BoxAnswer a : {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::Yes, BoxAnswer::Ok})
        m_prompts->answerBox(a);
    ConnectDatabase();

    const auto& boxes = m_prompts->boxes();
    ASSERT_EQ(boxes.size(), 5u);
    const std::vector<QString> questions{questionText("CD", "QF10000"), questionText("EF", "QF10001"),
                                         questionText("CD", "QF10009"), questionText("EF", "QF10003")};
    for (size_t i = 0; i < questions.size(); ++i) {
        EXPECT_EQ(boxes[i].text, questions[i]);
        EXPECT_EQ(boxes[i].title, QStringLiteral("Fault Transfer Request"));
        EXPECT_EQ(boxes[i].icon, BoxIcon::Question);
        EXPECT_EQ(boxes[i].buttons, BoxButtons::YesNo);
    }
    EXPECT_EQ(boxes[4].text, QStringLiteral("Please look at QF10000"));
    EXPECT_EQ(boxes[4].title, QStringLiteral("Message from customer"));
    EXPECT_EQ(boxes[4].icon, BoxIcon::Information);

    // Every request addressed to AB is deleted whatever its outcome, including the one for the
    // missing QF10009. Only CD's request and the "ab" one remain.
    EXPECT_EQ(transfers(), (Rows{row({"QF10002", "CD", "EF"}), row({"QF10004", "ab", "CD"})}));
    const QString transferred = QStringLiteral("15/12/26   14:03    Fault transferred from ");
    // An accepted transfer sets ENGINEER to AB and appends a row. With an existing history the two
    // are joined by "\n\r", and with an empty history the new row stands alone.
    EXPECT_EQ(faults(),
              (Rows{{QStringLiteral("QF10000"), QStringLiteral("AB"), kOpened + "\n\r" + transferred + "CD to AB"},
                    row({"QF10001", "EF", "14/12/26   10:00    Opened by EF"}),
                    row({"QF10002", "EF", "14/12/26   10:30    Opened by EF"}),
                    {QStringLiteral("QF10003"), QStringLiteral("AB"), transferred + "EF to AB"}}));
    // Replies are appended after the surviving messages: accepted, rejected, or "had problems" for
    // a log that could not be found. AB's own message is gone because it was deleted once shown.
    EXPECT_EQ(messages(),
              (Rows{row({"CD", "EF", "for CD"}), row({"ab", "EF", "not for AB"}),
                    row({"CD", "AB", "I have accepted your request for the transfer of fault log QF10000"}),
                    row({"EF", "AB", "I have rejected your request for the transfer of fault log QF10001"}),
                    row({"CD", "AB", "I had problems with your requested transfer of fault log QF10009"}),
                    row({"EF", "AB", "I have accepted your request for the transfer of fault log QF10003"})}));

    // QF10009 is accepted first and only then fails to locate the log, which is why its reply
    // reports problems rather than a refusal.
    EXPECT_TRUE(inOrder(statusLines(),
                        {"Checking database for transfer requests", "Requesting transfer of fault QF10000 from CD",
                         "Transfer accepted, making modification to fault QF10000",
                         "Fault located and modified successfully", "Attempting to add a message from AB to CD",
                         "New message added successfully", "Requesting transfer of fault QF10001 from EF",
                         "Transfer refused", "Attempting to add a message from AB to EF",
                         "Requesting transfer of fault QF10009 from CD",
                         "Transfer accepted, making modification to fault QF10009",
                         "Fault could not be located, failed to modify",
                         "Completed checking database for transfer requests", "Checking database for messages",
                         "Message retrieved and displayed", "Completed checking database for messages"}));
    // Even though one request failed along the way, the window must not be left busy and its Data1
    // source must be closed.
    EXPECT_FALSE(m_window->busy);
    EXPECT_FALSE(m_window->Data1().isOpen());
}

TEST_F(TransferTest, NothingForTheEngineerShowsNoBox)
{
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("CD"), QStringLiteral("EF"));
    addMessage(QStringLiteral("CD"), QStringLiteral("EF"), QStringLiteral("hello"));
    // Rows without an addressee belong to nobody, not to a missing current engineer.
    addTransfer(QStringLiteral("QF10001"), QString(), QStringLiteral("EF"));
    // The addressee column is left out of this insert, so it takes the column's default rather
    // than the text that addTransfer writes.
    exec(R"(INSERT INTO "Transfers"("FAULT REFERENCE NO", "ENGINEER FROM") VALUES ('QF10002', 'EF'))");
    addMessage(QString(), QStringLiteral("EF"), QStringLiteral("to nobody"));
    exec(R"(INSERT INTO "Messages"("MESSAGE FROM", "MESSAGE TEXT") VALUES ('EF', 'to no one'))");
    // Runs once as AB and once with no current engineer. The second round shows that an empty
    // initial matches neither empty nor missing addressees.
    for (const QString& current : {QStringLiteral("AB"), QString()}) {
        settings().CurrentUserInitial = current;
        connect();
        CheckTransferRequests();
        CheckMessages();
    }
    EXPECT_TRUE(m_prompts->boxes().empty());
    // All three requests and all three messages survive both rounds, because none is addressed to
    // AB.
    EXPECT_EQ(transfers().size(), 3u);
    EXPECT_EQ(messages().size(), 3u);
}

// Prompts that let something happen on another workstation while a box is
// open (the first, or the one numbered atBox from 0), then answer it.
class MeanwhilePrompts final : public Prompts {
public:
    // Runs at most once, since std::exchange empties it before calling it. Later boxes are
    // answered normally.
    std::function<void()> meanwhile;
    // Zero-based index of the box during which meanwhile runs: box n triggers it when texts holds
    // n + 1 entries.
    size_t atBox = 0;
    std::vector<QString> texts;
    BoxAnswer messageBox(const QString& text, BoxButtons, BoxIcon, const QString&) override
    {
        texts.push_back(text);
        if (meanwhile && texts.size() == atBox + 1) std::exchange(meanwhile, {})();
        // Every box is answered Yes, whatever its buttons.
        return BoxAnswer::Yes;
    }
    // All other prompts decline: no input, no file, and printer setup cancelled.
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return {}; }
    bool printerSetup(QPrinter&, const QString&) override { return false; }
};

// While the question about the last request is open, the engineer's other
// workstation answers it and CD asks again: the answer given here is not
// acted on, and the new request, another row, waits for the next check.
TEST_F(TransferTest, ARequestAnsweredElsewhereMeanwhileIsSkippedAndOneMadeAgainWaits)
{
    addFault(QStringLiteral("QF10000"), QStringLiteral("CD"), kOpened);
    addFault(QStringLiteral("QF10001"), QStringLiteral("CD"), kOpened);
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("CD"));
    addTransfer(QStringLiteral("QF10002"), QStringLiteral("CD"), QStringLiteral("EF"));
    addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("CD"));
    connect();
    MeanwhilePrompts prompts;
    // The fixture's prompts are swapped out for this check and restored afterwards, so later
    // answers queue on m_prompts again.
    setPrompts(&prompts);
    prompts.atBox = 1;
    // Runs while the second question, about QF10001, is open. It deletes that request and adds an
    // identical new row, as if the other workstation answered and CD then asked again.
    prompts.meanwhile = [this] {
        exec(R"(DELETE FROM "Transfers" WHERE "FAULT REFERENCE NO" = 'QF10001')");
        addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("CD"));
    };
    CheckTransferRequests();
    setPrompts(m_prompts.get());

    // Both questions were answered Yes, yet only QF10000 changes owner. The check finds the row it
    // asked about gone, does not act on the answer, and does not pick up the new row in the same
    // pass.
    ASSERT_EQ(prompts.texts, (std::vector<QString>{questionText("CD", "QF10000"), questionText("CD", "QF10001")}));
    EXPECT_EQ(transfers(), (Rows{row({"QF10002", "CD", "EF"}), row({"QF10001", "AB", "CD"})}));
    EXPECT_EQ(faults()[0][1], QVariant(QStringLiteral("AB")));
    EXPECT_EQ(faults()[1][1], QVariant(QStringLiteral("CD")));
    EXPECT_EQ(messages(), (Rows{row({"CD", "AB", "I have accepted your request for the transfer of fault log QF10000"})}));
    EXPECT_TRUE(inOrder(statusLines(), {"Requesting transfer of fault QF10001 from CD",
                                        "Transfer request for fault QF10001 already answered elsewhere",
                                        "Completed checking database for transfer requests"}));

    // The next check finds the new row, and answering No refuses and deletes it. Only CD's request
    // is left.
    m_prompts->answerBox(BoxAnswer::No);
    CheckTransferRequests();
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{questionText("CD", "QF10001")});
    EXPECT_EQ(transfers(), (Rows{row({"QF10002", "CD", "EF"})}));
}

TEST_F(TransferTest, AFailedFaultChangeUndoesTheWholeAnswer)
{
    addFault(QStringLiteral("QF10000"), QStringLiteral("CD"), kOpened);
    addFault(QStringLiteral("QF10001"), QStringLiteral("CD"), kOpened);
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("CD"));  // refused
    addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("CD"));  // accepted, fails
    addTransfer(QStringLiteral("QF10002"), QStringLiteral("AB"), QStringLiteral("EF"));  // never reached
    // Every update to Faults now aborts, so accepting a transfer fails partway through.
    exec(R"(CREATE TRIGGER refuse BEFORE UPDATE ON "Faults" BEGIN SELECT RAISE(ABORT, 'locked'); END)");
    connect();
    // No refuses QF10000, which needs no fault update. Yes accepts QF10001, whose update aborts,
    // and Ok closes the error box. The check stops there, so QF10002 is never asked about.
    m_prompts->answerBox(BoxAnswer::No);
    m_prompts->answerBox(BoxAnswer::Yes);
    m_prompts->answerBox(BoxAnswer::Ok);
    CheckTransferRequests();

    ASSERT_EQ(m_prompts->boxes().size(), 3u);
    EXPECT_EQ(m_prompts->boxes()[2].text, QStringLiteral("Transfer request checking error"));
    EXPECT_EQ(m_prompts->boxes()[2].title, QStringLiteral("Transfer Check Failure"));
    EXPECT_EQ(m_prompts->boxes()[2].icon, BoxIcon::Exclamation);
    // The refusal of QF10000 stays stored with its reply, while the failed answer is undone.
    // QF10001's request remains, its fault keeps CD and its history, and no acceptance reply is
    // stored.
    EXPECT_EQ(transfers(), (Rows{row({"QF10001", "AB", "CD"}), row({"QF10002", "AB", "EF"})}));
    EXPECT_EQ(faults()[1], row({"QF10001", "CD", "14/12/26   09:30    Opened by CD"}));
    EXPECT_EQ(messages(), (Rows{row({"CD", "AB", "I have rejected your request for the transfer of fault log QF10000"})}));
    EXPECT_TRUE(statusLines().contains("Transfer request checking error"));
    // Even after the error, the window is not left busy and Data1 is closed.
    EXPECT_FALSE(m_window->busy);
    EXPECT_FALSE(m_window->Data1().isOpen());
}

TEST_F(TransferTest, AFailedReplyUndoesTheAnswerAndTheCheckGoesOn)
{
    addFault(QStringLiteral("QF10000"), QStringLiteral("CD"), kOpened);
    addTransfer(QStringLiteral("QF10000"), QStringLiteral("AB"), QStringLiteral("CD"));
    addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("EF"));
    // Every insert into Messages aborts, so the reply to each answer fails.
    exec(R"(CREATE TRIGGER refuse BEFORE INSERT ON "Messages" BEGIN SELECT RAISE(ABORT, 'full'); END)");
    connect();
    // Each question is followed by a failure box: Yes then Ok for QF10000, and No then Ok for
    // QF10001. The check continues after a failed reply instead of stopping.
    for (BoxAnswer a : {BoxAnswer::Yes, BoxAnswer::Ok, BoxAnswer::No, BoxAnswer::Ok}) m_prompts->answerBox(a);
    CheckTransferRequests();

    EXPECT_EQ(m_prompts->boxTexts(), (std::vector<QString>{questionText("CD", "QF10000"), "Database failure",
                                                           questionText("EF", "QF10001"), "Database failure"}));
    EXPECT_EQ(m_prompts->boxes()[1].title, QStringLiteral("Message Add Error"));
    // Both requests remain because each answer is undone along with its failed reply, and QF10000
    // keeps CD as its engineer.
    EXPECT_EQ(transfers().size(), 2u);
    EXPECT_EQ(faults()[0][1], QVariant(QStringLiteral("CD")));
    EXPECT_TRUE(statusLines().contains("Message add database failure"));
    EXPECT_TRUE(statusLines().contains("Completed checking database for transfer requests"));
}

TEST_F(TransferTest, AddMessageAppendsOrReportsItsFailure)
{
    connect();
    // The first argument is the sender and the second the addressee, so the stored row reads
    // MESSAGE TO "CD" and MESSAGE FROM "customer".
    AddMessage(QStringLiteral("customer"), QStringLiteral("CD"), QStringLiteral("Customer requests a reminder"));
    EXPECT_EQ(messages(), (Rows{row({"CD", "customer", "Customer requests a reminder"})}));
    EXPECT_TRUE(inOrder(statusLines(), {"Attempting to add a message from customer to CD", "New message added successfully"}));

    // With the table gone, the next insert fails. That shows one error box and leaves the failure
    // as the last status line.
    exec(R"(DROP TABLE "Messages")");
    m_prompts->answerBox(BoxAnswer::Ok);
    AddMessage(QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("lost"));
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Database failure"));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Message Add Error"));
    EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Message add database failure"));
}

TEST_F(TransferTest, MessagesInTableOrderEachDeletedOnceShown)
{
    addMessage(QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("first"));
    addMessage(QStringLiteral("CD"), QStringLiteral("AB"), QStringLiteral("not mine"));
    addMessage(QStringLiteral("AB"), QStringLiteral("EF"), QStringLiteral("second"));
    addMessage(QStringLiteral("AB"), QStringLiteral("EF"), QStringLiteral("third"));
    connect();
    // One Ok for each of AB's three messages. The message to CD gets no box.
    for (int i = 0; i < 3; ++i) m_prompts->answerBox(BoxAnswer::Ok);
    CheckMessages();
    // AB's messages are shown in table order and each is deleted after it is shown, leaving only
    // the message to CD.
    EXPECT_EQ(m_prompts->boxTexts(), (std::vector<QString>{"first", "second", "third"}));
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Message from CD"));
    EXPECT_EQ(messages(), (Rows{row({"CD", "AB", "not mine"})}));
    EXPECT_EQ(statusLines().count("Message retrieved and displayed"), 3);
}

// Engineer AB on two workstations, both showing "first message": one clicks
// OK, a reminder arrives, then the other clicks OK. The reminder is not
// deleted in the first one's place, and the second shows it next.
TEST_F(TransferTest, AMessageDeletedElsewhereWhileShownLeavesTheOneAddedAfterIt)
{
    addMessage(QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("first message"));
    connect();
    MeanwhilePrompts prompts;
    setPrompts(&prompts);
    // Runs while "first message" is shown: another workstation deletes it, and then a reminder for
    // AB arrives.
    prompts.meanwhile = [this] {
        exec(R"(DELETE FROM "Messages" WHERE "MESSAGE TEXT" = 'first message')");
        addMessage(QStringLiteral("AB"), QStringLiteral("customer"), QStringLiteral("REMIND: QF10000"));
    };
    CheckMessages();
    setPrompts(m_prompts.get());

    // The check deletes only the row it showed. Finding that row already gone, it logs this and
    // leaves the newer reminder alone. Unlike a new transfer request, the reminder is shown and
    // deleted in the same pass.
    EXPECT_EQ(prompts.texts, (std::vector<QString>{"first message", "REMIND: QF10000"}));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(inOrder(statusLines(), {"Message retrieved and displayed", "Message already deleted elsewhere",
                                        "Message retrieved and displayed", "Completed checking database for messages"}));
    EXPECT_EQ(statusLines().count("Message already deleted elsewhere"), 1);
}

TEST_F(TransferTest, CheckFailuresShowTheirBoxes)
{
    connect();
    // With both tables dropped, each check fails and shows its own error box, so one Ok is queued
    // for each.
    exec(R"(DROP TABLE "Messages")");
    exec(R"(DROP TABLE "Transfers")");
    m_prompts->answerBox(BoxAnswer::Ok);
    m_prompts->answerBox(BoxAnswer::Ok);
    CheckTransferRequests();
    CheckMessages();
    ASSERT_EQ(m_prompts->boxes().size(), 2u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Transfer Check Failure"));
    EXPECT_EQ(m_prompts->boxes()[1].text, QStringLiteral("There was an error checking the database for messages"));
    EXPECT_EQ(m_prompts->boxes()[1].title, QStringLiteral("Message Check Failure"));
    EXPECT_EQ(m_prompts->boxes()[1].icon, BoxIcon::Exclamation);
    EXPECT_TRUE(inOrder(statusLines(), {"Transfer request checking error", "Message checking error"}));
    // The busy flag is cleared even when both checks fail.
    EXPECT_FALSE(m_window->busy);
}

TEST(ProblemDetailTest, RowsAndTheirJoin)
{
    // The test changes the shared DateFormat, so process state is reset before and after to keep
    // the setting from reaching other tests.
    resetProcessState();
    const QDateTime when(QDate(2026, 12, 5), QTime(9, 7, 59));
    struct Case {
        const char* format;
        const char* row;
    };
    // The two formats only swap day and month. In both, the seconds of when are dropped, and the
    // date, time and text are separated by three and four spaces.
    for (const Case& c : {Case{"dd/mm/yy", "05/12/26   09:07    Closed by AB"},
                          Case{"mm/dd/yy", "12/05/26   09:07    Closed by AB"}}) {
        appState().DateFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(ProblemDetailRow(when, QStringLiteral("Closed by AB")), QString::fromLatin1(c.row)) << c.format;
    }
    // Appending to an empty history gives the row alone. Otherwise rows are joined with "\n\r",
    // the same separator the transfer expectations use.
    EXPECT_EQ(AppendProblemDetailRow(QString(), QStringLiteral("row")), QStringLiteral("row"));
    EXPECT_EQ(AppendProblemDetailRow(QStringLiteral("one"), QStringLiteral("two")), QStringLiteral("one\n\rtwo"));
    resetProcessState();
}

} // namespace
