/*
 * Checks the fault rules on their own, without windows. The detail-nanny cases switch checks on
 * through pointers to `SessionSettings` members and clear fields through the `Detail` accessors,
 * starting from one fully filled value set, and expect `firstFailedNannyCheck` to return the first
 * enabled check whose field is empty. The notification cases compare `FaultNotificationBody` line
 * by line and sort addresses into missing, invalid or usable. The transfer cases cover the
 * candidate list built from the engineer list, and requests stored through a `db::DataSource` on
 * the fixture's database, where a repeat is refused and a database error throws.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "core/session/session_settings.h"
#include "faults/detail_nanny.h"
#include "faults/fault_notification.h"
#include "faults/fault_transfer.h"
#include "platform/db/data_source.h"

namespace qf::test {
namespace {

// The details the checks read, to be emptied one by one.
using Detail = QString& (*)(FaultFormValues&);
// Each accessor returns a reference into the value set, so a case can clear that one field through
// a `Detail` pointer without naming the member.
QString& customerName(FaultFormValues& v) { return v.customerName; }
QString& contactName(FaultFormValues& v) { return v.contactName; }
QString& contactTel(FaultFormValues& v) { return v.contactTel; }
QString& problemBrief(FaultFormValues& v) { return v.log.faultProblem; }
QString& softwareName(FaultFormValues& v) { return v.softwareName; }
QString& osName(FaultFormValues& v) { return v.osName; }
QString& hardwareName(FaultFormValues& v) { return v.hardwareName; }

// Every field a check reads is non-empty here, so in each case only the fields listed in `emptied`
// are empty.
FaultFormValues everyDetailFilled()
{
    FaultFormValues v;
    v.customerName = QStringLiteral("ACME");
    v.contactName = QStringLiteral("JO");
    v.contactTel = QStringLiteral("123");
    v.log.faultProblem = QStringLiteral("jams");
    v.softwareName = QStringLiteral("LEDGER");
    v.osName = QStringLiteral("UNIX");
    v.hardwareName = QStringLiteral("PC");
    return v;
}

// Customer, contact and problem empty with every check on gives the customer prompt, so the
// customer check comes before the other two. With only telephone and OS on, the empty customer
// name is skipped and the OS prompt is the one returned.
TEST(DetailNanny, FirstEnabledEmptyDetailFails)
{
    struct Case {
        const char* name;
        // Switches set to `kTrue` for the case; every other switch keeps its value from a
        // default-constructed `SessionSettings`.
        std::vector<IntBool SessionSettings::*> on;
        std::vector<Detail> emptied;
        const char* prompt;  // null: passes
    };
    const std::vector<IntBool SessionSettings::*> all = {
        &SessionSettings::NannyCustomer, &SessionSettings::NannyContact,  &SessionSettings::NannyContactTelno,
        &SessionSettings::NannyProblemBrief, &SessionSettings::NannyProduct, &SessionSettings::NannyOs,
        &SessionSettings::NannyHardware};
    const Case cases[] = {
        {"all off, everything empty", {}, {customerName, problemBrief, hardwareName}, nullptr},
        {"all on, everything filled", all, {}, nullptr},
        {"first of several empty", all, {customerName, contactName, problemBrief}, "Please enter the customer name"},
        {"an empty detail whose check is off is skipped",
         {&SessionSettings::NannyContactTelno, &SessionSettings::NannyOs},
         {customerName, osName}, "Please enter the operating system name"},
        {"refilled hardware list has no entry chosen", all, {hardwareName}, "Please enter the hardware name"},
        {"telephone", all, {contactTel}, "Please enter the contact's telephone number"},
        {"product", all, {softwareName}, "Please enter the product name"},
    };
    // A new `SessionSettings` for each case, so switches set by one case never carry into the
    // next.
    for (const Case& c : cases) {
        SessionSettings session;
        for (auto setting : c.on) session.*setting = kTrue;
        FaultFormValues values = everyDetailFilled();
        for (Detail detail : c.emptied) detail(values).clear();
        // A null result means every enabled check passed.
        const NannyCheck* failed = firstFailedNannyCheck(session, values);
        if (!c.prompt)
            EXPECT_EQ(failed, nullptr) << c.name;
        else
            EXPECT_STREQ(failed ? failed->prompt : "(passed)", c.prompt) << c.name;
    }
}

// The customer switch holds 1 rather than `kTrue`, so the empty customer name is not checked. A
// problem brief of three blanks counts as filled, so the result is a pass.
TEST(DetailNanny, OnlyExactlyMinusOneSwitchesACheckOnAndBlanksPass)
{
    SessionSettings session;
    FaultFormValues values;
    session.NannyCustomer = 1;
    session.NannyProblemBrief = kTrue;
    values.log.faultProblem = QStringLiteral("   ");
    EXPECT_EQ(firstFailedNannyCheck(session, values), nullptr);
}

// Status "C" is written as "Closed", the apostrophe in the log number and the spaces and angle
// brackets around the problem come through as typed, and the unset date closed gives an empty
// "Date Closed : " line.
TEST(FaultNotification, BodyLineByLine)
{
    FaultFormValues shown;
    shown.log.faultReferenceNo = QStringLiteral("QF1'0");
    shown.log.status = QStringLiteral("C");
    shown.dateLoggedText = QStringLiteral("15/12/26 09:05");
    shown.log.engineer = QStringLiteral("AB");
    shown.log.faultProblem = QStringLiteral(" printer <jams> ");
    const QString body = FaultNotificationBody(shown);
    const QStringList expected = {
        "Dear Customer,",
        "",
        "You recently logged a problem or question with us.",
        "This message is a notification confirming your fault detail and status.",
        QString(37, '_'),
        "",
        "Log Number : QF1'0",
        "Status : Closed",
        "Date Logged : 15/12/26 09:05",
        "Date Closed : ",
        "Engineer : AB",
        "Problem :  printer <jams> ",
        QString(37, '_'),
        "",
        "Quillfern Auto Responder",
        "",
        "Commands",
        QString(27, '-'),
        "INFO <lognumber>",
        "OPEN <lognumber>",
        "CLOSE <lognumber>",
        "REMIND <lognumber>",
        "",
        "Quillfern",
    };
    // Splitting on CR LF gives exactly the expected lines, with no trailing empty element, so the
    // body has no line end after its last line.
    EXPECT_EQ(body.split(QStringLiteral("\r\n")), expected);
    // The pattern matches a CR not followed by LF, or an LF not preceded by CR, so any line end
    // that is not a CR LF pair fails the test.
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    EXPECT_TRUE(body.endsWith(QStringLiteral("Quillfern")));
}

// An empty address is `Missing`. A lone blank, no at sign, an empty local part or domain, or a
// trailing CR LF is `Invalid`.
TEST(FaultNotification, StatusWordsAndAddressTest)
{
    EXPECT_EQ(notificationStatusWord(QStringLiteral("O")), QStringLiteral("Outstanding"));
    EXPECT_EQ(notificationStatusWord(QStringLiteral("A")), QStringLiteral("Awaiting Patch"));
    const struct {
        const char* address;
        NotificationAddress result;
    } cases[] = {
        {"", NotificationAddress::Missing},
        {" ", NotificationAddress::Invalid},
        {"jo.example.com", NotificationAddress::Invalid},
        {"@", NotificationAddress::Invalid},
        {"jo@", NotificationAddress::Invalid},
        {"jo@example.com\r\n", NotificationAddress::Invalid},
        {"jo@example.com", NotificationAddress::Usable},
        // Sent to in its ASCII form, as the SMTP sender sends it.
        {"jo@b\xc3\xbc" "cher.example", NotificationAddress::Usable},
        {"jo@b\xc3\xbc" "cher\xe3\x80\x82" "example", NotificationAddress::Usable},
        {"j\xc3\xb6@example.com", NotificationAddress::Invalid},
    };
    // Each address is read as UTF-8 before the check, so the escaped bytes reach it as their
    // characters.
    for (const auto& c : cases)
        EXPECT_EQ(checkNotificationAddress(QString::fromUtf8(c.address)), c.result) << c.address;
}

// `walked` counts the entries before the first empty one. For example, {"AB","CD","EF",""} with
// owner "CD" walks 3 and offers AB and EF. The owner is compared case-sensitively, so "ab" stays
// on the list when the owner is "AB".
TEST(FaultTransfer, CandidatesStopAtTheFirstEmptyEntryAndLeaveOutTheOwner)
{
    const struct {
        const char* name;
        QStringList list;
        const char* owner;
        QStringList engineers;
        int walked;
    } cases[] = {
        {"one engineer", {"AB", ""}, "AB", {}, 1},
        {"two, owner listed first", {"AB", "CD", ""}, "AB", {"CD"}, 2},
        {"owner is not the current engineer", {"AB", "CD", "EF", ""}, "CD", {"AB", "EF"}, 3},
        {"owner compared exactly", {"AB", "ab", ""}, "AB", {"ab"}, 2},
        {"entries after the first empty one are not walked", {"AB", "", "CD"}, "XY", {"AB"}, 1},
        {"empty list", {}, "AB", {}, 0},
    };
    for (const auto& c : cases) {
        const TransferCandidates got = transferCandidates(c.list, QString::fromLatin1(c.owner));
        EXPECT_EQ(got.engineers, c.engineers) << c.name;
        EXPECT_EQ(got.walked, c.walked) << c.name;
    }
}

class TransferRequestTest : public ConnectionTest {
protected:
    // Each request opens its own `DataSource` on the fixture's database, as a separate workstation
    // would.
    TransferRequestResult request(const QString& log, const QString& to, const QString& from)
    {
        db::DataSource source;
        source.setDatabaseName(m_database);
        return storeTransferRequest(source, log, to, from);
    }
    // Ordered by rowid so the rows come back in the order they were inserted.
    std::vector<std::vector<QVariant>> transfers()
    {
        return rows(QStringLiteral(
            R"(SELECT "FAULT REFERENCE NO","ENGINEER TO","ENGINEER FROM" FROM "Transfers" ORDER BY rowid)"));
    }
};

// One request is already stored for QF10001 by the fixture. A second request for QF10002 is
// refused whoever asks or is named. The lower-case "qf10001" also matches the stored log, so the
// log number is matched without regard to case.
TEST_F(TransferRequestTest, OneRequestPerLogWhoeverAsks)
{
    addTransfer(QStringLiteral("QF10001"), QStringLiteral("AB"), QStringLiteral("CD"));
    EXPECT_EQ(request(QStringLiteral("QF10002"), QStringLiteral("EF"), QStringLiteral("AB")),
              TransferRequestResult::Stored);
    EXPECT_EQ(request(QStringLiteral("QF10002"), QStringLiteral("CD"), QStringLiteral("CD")),
              TransferRequestResult::AlreadyRequested);
    EXPECT_EQ(request(QStringLiteral("qf10001"), QStringLiteral("EF"), QStringLiteral("EF")),
              TransferRequestResult::AlreadyRequested);
    // Two rows: the one added by the fixture and QF10002 from the first request, with its to and
    // from as passed.
    const auto stored = transfers();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1][0].toString(), QStringLiteral("QF10002"));
    EXPECT_EQ(stored[1][1].toString(), QStringLiteral("EF"));
    EXPECT_EQ(stored[1][2].toString(), QStringLiteral("AB"));
}

// The apostrophe is stored as typed and still matches on the repeat, so one row results.
TEST_F(TransferRequestTest, ALogNumberWithAnApostropheIsStoredAsItStands)
{
    EXPECT_EQ(request(QStringLiteral("QF'1"), QStringLiteral("AB"), QStringLiteral("CD")),
              TransferRequestResult::Stored);
    EXPECT_EQ(request(QStringLiteral("QF'1"), QStringLiteral("AB"), QStringLiteral("CD")),
              TransferRequestResult::AlreadyRequested);
    ASSERT_EQ(transfers().size(), 1u);
    EXPECT_EQ(transfers()[0][0].toString(), QStringLiteral("QF'1"));
}

// The database name with ".missing" appended names no existing database, so the store throws and
// the source is not left in a transaction.
TEST_F(TransferRequestTest, AFailureWritesNothingAndLeavesNoTransactionOpen)
{
    db::DataSource source;
    source.setDatabaseName(m_database + QStringLiteral(".missing"));
    EXPECT_THROW(storeTransferRequest(source, QStringLiteral("QF1"), QStringLiteral("AB"), QStringLiteral("CD")),
                 db::DbError);
    EXPECT_FALSE(source.inTransaction());
    // A value too wide for its column is refused by the engine, not taken as a second request.
    db::DataSource wide;
    wide.setDatabaseName(m_database);
    EXPECT_THROW(storeTransferRequest(wide, QStringLiteral("QF1"), QStringLiteral("ABCDEFGHIJ"), QStringLiteral("CD")),
                 db::DbError);
    // Neither failed attempt left a row.
    EXPECT_TRUE(transfers().empty());
}

} // namespace
} // namespace qf::test
