/*
 * Tests how responder request subjects are split into a command, a separator flag and a log
 * number, then what actionMail does with them over a small database of two contacts, one product
 * and five fault logs. The fixture must run ConnectionTest::SetUp before anything else, since the
 * settings, the database and the helpers come from it. Its helpers read the results back: a log's
 * row, the responder log file without its stamps, and the reply text expected for a subject and
 * body. The tests check the replies, the log lines, the changes to Faults and Messages, how
 * senders are matched, the date layout and the failure path.
 */
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "mail/mail_footer.h"
#include "mail/request_actions.h"

using namespace qf;
using namespace qf::test;

namespace {

TEST(RequestGrammar, CommandSeparatorAndNumber)
{
    using C = RequestCommand;
    // The cases show that RE: is skipped but FWD: is not, that REOPEN counts as OPEN, and that
    // only one space is taken as the separator, so "CLOSE  QF10000" keeps a leading space in its
    // number. Where the number starts depends on how many characters come first: with three emoji
    // it is "QF1", with four it is "INFO QF1".
    const struct {
        const char* subject; // already upper-cased
        C command;
        bool separator;
        const char* number;
    } cases[] = {
        {"CLOSE QF10000", C::Close, true, "QF10000"},
        {"REOPEN QF10000", C::Open, true, "QF10000"},
        {"OPEN QF10000 CLOSE", C::Close, true, "QF10000 CLOSE"},
        {"CLOSED QF1", C::Close, true, "QF1"},
        {"PLEASE INFO QF1", C::Info, true, "INFO QF1"},
        {"REMIND QF10000", C::Remind, true, "QF10000"},
        {"RE: INFO QF10000", C::Info, true, "QF10000"},
        {"FWD: CLOSE QF10000", C::Close, true, "CLOSE QF10000"},
        {"CLOSE", C::Close, false, ""},
        {"CLOSEQF10000", C::Close, false, ""},
        {"CLOSE  QF10000", C::Close, true, " QF10000"},
        {"CLOSE QF10000 ", C::Close, true, "QF10000 "},
        {"INFO", C::Info, false, ""},
        {"HELLO THERE", C::None, true, "THERE"},
        {"", C::None, false, ""},
        // Positions count characters: each of these emoji is one, held in
        // two UTF-16 units.
        {"\U0001F600\U0001F600: CLOSE QF10113", C::Close, true, "QF10113"},
        {"\U0001F600\U0001F600\U0001F600 INFO QF1", C::Info, true, "QF1"},
        {"\U0001F600\U0001F600\U0001F600\U0001F600 INFO QF1", C::Info, true, "INFO QF1"},
        {"\U0001F600\U0001F600 CLOSE", C::Close, false, ""},
    };
    for (const auto& c : cases) {
        // The subjects are decoded as UTF-8 because some hold emoji.
        const ResponderRequest r = parseResponderRequest(QString::fromUtf8(c.subject));
        EXPECT_EQ(r.command, c.command) << c.subject;
        EXPECT_EQ(r.hasSeparator, c.separator) << c.subject;
        EXPECT_EQ(r.logNumber, QString::fromUtf8(c.number)) << c.subject;
    }
}

class RequestActionsTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // The log file name has to match the one logEntries reads.
        settings().CurrentUserInitial = QStringLiteral("ABC");
        settings().ResponderLogFile = QStringLiteral("QFERN.RLF");
        m_window->Data1().setDatabaseName(m_database);
        // CT00002 has a NULL Email, so no sender can match it; that is why CLOSE QF10003 is
        // refused.
        exec(QStringLiteral(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name", "Email")
                               VALUES ('CT00001', 'CU0001', 'JOHN SMITH', 'JOHN.SMITH@EXAMPLE.COM'),
                                      ('CT00002', 'CU0001', 'NO MAIL', NULL))"));
        exec(QStringLiteral(R"(INSERT INTO "Software"("SW Id", "Product Description") VALUES ('SW00001', 'PRINT SERVER'))"));
        // The statuses are O, C with a close date, A without a product, O for the contact without
        // mail, and O.
        addLog("QF10000", "O", "CT00001", "SW00001");
        addLog("QF10001", "C", "CT00001", "SW00001", "2026-12-10 16:20:00");
        addLog("QF10002", "A", "CT00001", nullptr);
        addLog("QF10003", "O", "CT00002", "SW00001");
        addLog("QF10004", "O", "CT00001", "SW00001");
    }
    // When a log is not closed, DATE CLOSED is stored as NULL and TIME CLOSED as an empty string;
    // the checks after a reopen expect the same two forms.
    void addLog(const char* number, const char* status, const char* contact, const char* product,
                const char* closed = nullptr)
    {
        exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT REFERENCE NO", "ENGINEER", "STATUS", "CONTACT ID",
                               "SOFTWARE ID", "SOFTWARE VERSION", "FAULT PROBLEM", "DATE LOGGED", "DATE CLOSED",
                               "TIME CLOSED", "FAULT DESCRIPTION") VALUES (?, 'JB', ?, ?, ?, '4.2', 'Printer jams',
                               '2026-12-01 09:14:00', ?, ?, '01/12/26   09:14    Opened by JB'))"),
             {QString::fromLatin1(number), QString::fromLatin1(status), QString::fromLatin1(contact),
              product ? QVariant(QString::fromLatin1(product)) : QVariant(),
              closed ? QVariant(QString::fromLatin1(closed)) : QVariant(),
              closed ? QVariant(QStringLiteral("16:20")) : QVariant(QString())});
    }
    // STATUS, DATE CLOSED, TIME CLOSED and FAULT DESCRIPTION of a log.
    std::vector<QVariant> log(const char* number)
    {
        // The number is placed into the SQL text, so only the test's own literals are passed in.
        const auto r = rows(QStringLiteral(R"(SELECT "STATUS", "DATE CLOSED", "TIME CLOSED", "FAULT DESCRIPTION"
                                              FROM "Faults" WHERE "FAULT REFERENCE NO" = '%1')")
                                .arg(QString::fromLatin1(number)));
        // An empty vector means no log has that number.
        return r.empty() ? std::vector<QVariant>{} : r[0];
    }
    // The responder log's entries without their stamps.
    QStringList logEntries() const
    {
        // Empty lines are skipped, and each entry keeps the text after the first "] : ", which
        // drops the stamp before it.
        QStringList entries;
        for (const QString& line : QString::fromUtf8(readFileBytes(path(QStringLiteral("QFERN.RLF"))))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entries << line.section(QStringLiteral("] : "), 1);
        return entries;
    }
    static QString reply(const QString& subject, const QStringList& body)
    {
        // A reply echoes the subject, then a blank line, the body and the footer lines, all joined
        // with CR LF.
        return (QStringList{QStringLiteral("Your request was - '") + subject + QStringLiteral("'"), QString()} + body
                + MailFooterLines())
            .join(QStringLiteral("\r\n"));
    }
    static QStringList found(const QString& number, const QStringList& outcome)
    {
        // A found log starts with its number, a rule of 37 underscores and a blank line.
        return QStringList{QStringLiteral("Fault Log Number : ") + number, QString(37, QLatin1Char('_')), QString()}
               + outcome;
    }
};

// The cases share one database and run in order, so later cases see earlier writes: QF10002 shows
// Awaiting Patch, is reopened, and then "OPEN QF10002 CLOSE" is refused.
TEST_F(RequestActionsTest, RepliesAndWritesOfEachRequest)
{
    // The contact is stored in capitals, so a sender in mixed case still matches it.
    const QString contact = QStringLiteral("John.Smith@example.com");
    const QString history = QStringLiteral("01/12/26   09:14    Opened by JB");
    const QStringList infoOpen{QStringLiteral("Status : Outstanding"), QStringLiteral("Date Logged : 01/12/26 09:14"),
                               QStringLiteral("Date Closed : "), QString(), QStringLiteral("Owned by Engineer : JB"),
                               QStringLiteral("Problem Description : Printer jams"),
                               QStringLiteral("Product Name : PRINT SERVER"), QStringLiteral("Product Version : 4.2")};
    // A log with no product says Unknown and has no Product Version line.
    const QStringList infoNoProduct{QStringLiteral("Status : Awaiting Patch"),
                                    QStringLiteral("Date Logged : 01/12/26 09:14"),
                                    QStringLiteral("Date Closed : "), QString(),
                                    QStringLiteral("Owned by Engineer : JB"),
                                    QStringLiteral("Problem Description : Printer jams"),
                                    QStringLiteral("Product Name : Unknown")};
    const auto closeLine = [](const QString& from) { return QStringLiteral("Close request received from ") + from; };
    const struct {
        const char* subject;
        QString from;
        QStringList body;
        QStringList logLines;
    } cases[] = {
        {"info qf10000", contact, found("QF10000", infoOpen), {QStringLiteral("Info request received from ") + contact}},
        {"Re: INFO QF10002", contact, found("QF10002", infoNoProduct),
         {QStringLiteral("Info request received from ") + contact}},
        {"OPEN QF10000", contact, found("QF10000", {QStringLiteral("This fault log was already open.")}),
         {QStringLiteral("Open request received from ") + contact}},
        {"CLOSE QF10001", contact, found("QF10001", {QStringLiteral("This fault log was already closed.")}),
         {closeLine(contact)}},
        {"REOPEN QF10002", contact, found("QF10002", {QStringLiteral("This fault log has now been re-opened.")}),
         {QStringLiteral("Open request received from ") + contact}},
        {"close QF10004", contact, found("QF10004", {QStringLiteral("This fault log has now been closed.")}),
         {closeLine(contact)}},
        {"REMIND QF10001", contact,
         found("QF10001", {QStringLiteral("The engineer JB has been given a reminder referencing this fault log.")}),
         {QStringLiteral("Remind request received from ") + contact}},
        {"CLOSE QF10000", QStringLiteral("stranger@example.com"),
         {QStringLiteral("Could not locate the log you specified to close - QF10000.")},
         {closeLine(QStringLiteral("stranger@example.com"))}},
        {"CLOSE QF10003", contact, {QStringLiteral("Could not locate the log you specified to close - QF10003.")},
         {closeLine(contact)}},
        {"FWD: CLOSE QF10000", contact,
         {QStringLiteral("Could not locate the log you specified to close - CLOSE QF10000.")}, {closeLine(contact)}},
        {"CLOSE  QF10000", contact, {QStringLiteral("Could not locate the log you specified to close -  QF10000.")},
         {closeLine(contact)}},
        {"INFO QF10000'", contact,
         {QStringLiteral("Could not locate the log you requested information on - QF10000'.")},
         {QStringLiteral("Info request received from ") + contact}},
        {"OPEN QF10002 CLOSE", contact,
         {QStringLiteral("Could not locate the log you specified to close - QF10002 CLOSE.")}, {closeLine(contact)}},
        {"REMIND", contact, {QStringLiteral("Could not locate the log you specified for a reminder - .")}, {}},
        {"thanks!", contact, {QStringLiteral("Sorry, did not understand your request.")},
         {QStringLiteral("Request received but not understood from ") + contact}},
    };
    QStringList expectedLog;
    for (const auto& c : cases) {
        const QString subject = QString::fromLatin1(c.subject);
        SCOPED_TRACE(c.subject);
        // The echoed subject is upper-cased; comparing std::string values gives a readable diff
        // when they differ.
        EXPECT_EQ(actionMail(subject, c.from).toStdString(), reply(subject.toUpper(), c.body).toStdString());
        // A REMIND with no number adds no log line, so its logLines list is empty.
        expectedLog << c.logLines;
    }
    EXPECT_EQ(logEntries(), expectedLog);

    // This is the expected stamp, written in the same layout as the stored history line.
    const QString stamp = QStringLiteral("15/12/26   14:03    ");
    // Closing sets STATUS to C, fills the close date and time, and appends a line after a "\n\r"
    // break.
    EXPECT_EQ(log("QF10004"), (std::vector<QVariant>{QStringLiteral("C"), QStringLiteral("2026-12-15 14:03:00"),
                                                     QStringLiteral("14:03"),
                                                     history + QStringLiteral("\n\r") + stamp
                                                         + QStringLiteral("Closed by customer (") + contact
                                                         + QStringLiteral(") via email")}));
    // Reopening sets DATE CLOSED back to NULL and TIME CLOSED to an empty string.
    EXPECT_EQ(log("QF10002"), (std::vector<QVariant>{QStringLiteral("O"), QVariant(), QString(),
                                                     history + QStringLiteral("\n\r") + stamp
                                                         + QStringLiteral("Re-Opened by customer (") + contact
                                                         + QStringLiteral(") via email")}));
    // QF10000 is unchanged: the stranger's CLOSE and the malformed requests for it were all
    // refused.
    EXPECT_EQ(log("QF10000"), (std::vector<QVariant>{QStringLiteral("O"), QVariant(), QString(), history}));
    EXPECT_EQ(log("QF10001")[0], QVariant(QStringLiteral("C")));
    // Only REMIND QF10001 stores a message, and it goes to the log's engineer, JB.
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT" FROM "Messages")")),
              (std::vector<std::vector<QVariant>>{
                  {QStringLiteral("JB"), QStringLiteral("customer"),
                   QStringLiteral("Please take a look at the fault log QF10001 and provide me with an update")}}));
}

TEST_F(RequestActionsTest, TheSenderIsItsContactInEitherFormOfTheAddress)
{
    // The stored and sent addresses differ in case, in Unicode versus xn-- domain form, and in the
    // character between domain labels. A different domain or local part is refused.
    const struct {
        const char* stored;
        const char* sender;
        bool accepted;
    } cases[] = {
        // The Add dialog stores an address in capitals.
        {"C@B\xc3\x9c" "CHER.EXAMPLE", "c@xn--bcher-kva.example", true},
        {"c@xn--bcher-kva.example", "c@b\xc3\xbc" "cher.example", true},
        {"c@b\xc3\xbc" "cher\xe3\x80\x82" "example", "C@XN--BCHER-KVA.EXAMPLE", true},
        {"c@b\xc3\xbc" "cher.example", "c@b\xc3\xbc" "cher\xef\xbd\xa1" "example", true},
        {"c@b\xc3\xbc" "cher.example", "c@bucher.example", false},
        {"c@xn--bcher-kva.example", "d@xn--bcher-kva.example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + c.sender);
        // Each case overwrites CT00001's address before the request is made.
        exec(QStringLiteral(R"(UPDATE "Contact" SET "Email" = ? WHERE "Contact id" = 'CT00001')"),
             {QString::fromUtf8(c.stored)});
        const QStringList lines = actionMail(QStringLiteral("INFO QF10000"), QString::fromUtf8(c.sender))
                                      .split(QStringLiteral("\r\n"));
        // Acceptance shows as the found header; refusal shows as the not-located line.
        EXPECT_EQ(lines.contains(QStringLiteral("Fault Log Number : QF10000")), c.accepted);
        EXPECT_EQ(lines.contains(QStringLiteral("Could not locate the log you requested information on - QF10000.")),
                  !c.accepted);
    }
}

TEST_F(RequestActionsTest, InfoDatesReadAsTheSessionShowsThem)
{
    const QString contact = QStringLiteral("john.smith@example.com");
    // With DATE LOGGED set to NULL, QF10002 shows both dates blank.
    exec(QStringLiteral(R"(UPDATE "Faults" SET "DATE LOGGED" = NULL WHERE "FAULT REFERENCE NO" = 'QF10002')"));
    const struct {
        const char* dateFormat;
        const char* number;
        const char* logged;
        const char* closed;
    } cases[] = {
        {"dd/mm/yy", "QF10001", "01/12/26 09:14", "10/12/26 16:20"},
        {"mm/dd/yy", "QF10001", "12/01/26 09:14", "12/10/26 16:20"},
        {"mm/dd/yy", "QF10002", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + c.dateFormat);
        // The session's date format decides the layout: 10 Dec 2026 16:20 reads 10/12/26 under
        // dd/mm/yy and 12/10/26 under mm/dd/yy.
        appState().DateFormat = QString::fromLatin1(c.dateFormat);
        const QStringList lines = actionMail(QStringLiteral("INFO ") + QString::fromLatin1(c.number), contact)
                                      .split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Date Logged : ") + QString::fromLatin1(c.logged)));
        EXPECT_TRUE(lines.contains(QStringLiteral("Date Closed : ") + QString::fromLatin1(c.closed)));
    }
}

TEST_F(RequestActionsTest, AFailureGivesTheErrorReplyAndStoresNothing)
{
    const QString from = QStringLiteral("john.smith@example.com");
    const QString errorReply =
        reply(QStringLiteral("REMIND QF10000"),
              {QStringLiteral("Sorry, there was an error with your request, please try again.")});
    // The reminder cannot be stored: the reply must not claim it was.
    exec(QStringLiteral(R"(CREATE TRIGGER refuse BEFORE INSERT ON "Messages" BEGIN SELECT RAISE(ABORT, 'no'); END)"));
    // The answer is queued for the "Database failure" box that the failure raises.
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_EQ(actionMail(QStringLiteral("REMIND QF10000"), from), errorReply);
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("Database failure")});

    // An update the database refuses: the CLOSE changes nothing and says so.
    exec(QStringLiteral(R"(CREATE TRIGGER refuse2 BEFORE UPDATE ON "Faults" BEGIN SELECT RAISE(ABORT, 'no'); END)"));
    EXPECT_EQ(actionMail(QStringLiteral("CLOSE QF10000"), from),
              reply(QStringLiteral("CLOSE QF10000"),
                    {QStringLiteral("Sorry, there was an error with your request, please try again.")}));
    // STATUS is still O because the trigger aborted the update.
    EXPECT_EQ(log("QF10000")[0], QVariant(QStringLiteral("O")));

    // Each failed request logs its request line first, then a line for the error.
    EXPECT_EQ(logEntries(), QStringList({QStringLiteral("Remind request received from ") + from,
                                         QStringLiteral("Request received from ") + from
                                             + QStringLiteral(" but caused an unexpected error"),
                                         QStringLiteral("Close request received from ") + from,
                                         QStringLiteral("Request received from ") + from
                                             + QStringLiteral(" but caused an unexpected error")}));
    const QStringList status = statusLines();
    // Each of the two failures adds one status line.
    EXPECT_EQ(status.count(QStringLiteral("Email Responder - Failed to action customer request")), 2);
    EXPECT_TRUE(rows(QStringLiteral(R"(SELECT * FROM "Messages")")).empty());
}

} // namespace
