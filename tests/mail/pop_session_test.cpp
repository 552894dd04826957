// The POP3 dialogue against bytes and a clock of the test's own: every
// bound and answer shape, without a server and without waiting.

#include "pop_session_fixture.h"

using namespace qf;
using namespace qf::mail;
using namespace qf::test;

namespace {

TEST_F(PopSessionTest, ARunTakesEachMessageAsReceivedWhateverTheChunks)
{
    loginTo("+OK 2 300");
    EXPECT_TRUE(m_status.contains(QStringLiteral("Email Responder - 2 messages available for download")));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 1")});
    reply("+OK 1 60\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("UIDL 1")});
    reply("+OK 1 uid-a\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("RETR 1")});
    // Dots doubled stay doubled; the "." line split over three chunks ends it.
    for (const QByteArray chunk : {"+OK message follows\r\nFrom: a@b.test\r\n\r\n..dot\r\nend.\r\n.", "\r", "\n"})
        reply(chunk);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "+OK message follows\r\nFrom: a@b.test\r\n\r\n..dot\r\nend.\r\n.\r\n");
    EXPECT_TRUE(m_status.contains(QStringLiteral("Email Responder - working on message 1")));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
    reply("+OK\r\n");
    // Bare line feeds: a line ".." is a doubled dot, and a "." line ends
    // the message only between CR LF and CR LF.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
    reply("+OK 2 30\r\n");
    reply("+OK 2 uid-b\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("UIDL 2"), QStringLiteral("RETR 2")}));
    for (const QByteArray chunk : {"+OK\nbody\n..\n", ".\n", ".\r\n", "\r\n"}) reply(chunk);
    EXPECT_EQ(m_messages.size(), 1u);
    reply(".\r\n");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1], "+OK\nbody\n..\n.\n.\r\n\r\n.\r\n");
    reply("+OK\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("DELE 2"), QStringLiteral("QUIT")}));
    reply("+OK bye\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_FALSE(session().failed());
    EXPECT_EQ(m_status.last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

TEST_F(PopSessionTest, StatAnswers)
{
    const struct {
        const char* answer;
        const char* next; // what is sent next; null: the run fails
    } cases[] = {
        {"+OK 2 320", "LIST 1"},
        {"+OK 2  320 more words", "LIST 1"},
        // The maildrop's size bounds nothing: an absurd one is still a number.
        {"+OK 3 99999999999999999999999999", "LIST 1"},
        {"+OK 0 0", "QUIT"},
        {"+OK -1 100", nullptr},
        {"+OK 2 -5", nullptr},
        {"+OK x 100", nullptr},
        {"+OK 2 abc", nullptr},
        {"+OK 2 320x", nullptr},
        {"+OK 2", nullptr},
        {"+OK ", nullptr},
        {"+OK", nullptr},
        {"+OK 40000 1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        make();
        loginTo(c.answer);
        if (c.next) {
            EXPECT_EQ(sent(), QStringList{QString::fromLatin1(c.next)});
            EXPECT_FALSE(finished());
            continue;
        }
        // The failure path with no step text of its own, and QUIT still sent.
        EXPECT_FALSE(m_status.join('\n').contains(QStringLiteral("messages available")));
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        reply("+OK bye\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
        EXPECT_TRUE(finished());
        EXPECT_TRUE(session().failed());
        EXPECT_EQ(m_status.mid(m_status.size() - 1), QStringList{kFailed});
    }
}

TEST_F(PopSessionTest, ListAnswersAndTheLargestMessage)
{
    // A size is judged once the unique id is known, so a later login of
    // the run knows the message left.
    const struct {
        const char* answer; // to LIST 1
        const char* next;   // after UIDL; null: the retrieval failure path
    } cases[] = {
        {"+OK 1 120", "RETR 1"},
        {"+OK 1 120 more", "RETR 1"},
        {"+OK 1 67108864", "RETR 1"}, // 64 MiB exactly is taken
        {"+OK 1 67108865", "LIST 2"},
        {"+OK 1 99999999999999999999999", "LIST 2"},
        {"+OK 1 -1", nullptr},
        {"+OK 1 abc", nullptr},
        {"+OK 1 12x", nullptr},
        {"+OK 1", nullptr},
        {"+OK", nullptr},
        {"+OK 2 120", nullptr}, // another message's size
        {"-ERR no such message", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        make();
        loginTo("+OK 2 99999999999999999999999");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 1")});
        reply(QByteArray(c.answer) + "\r\n");
        if (!c.next) {
            EXPECT_EQ(m_status.last(), kRetrievalFailure);
            EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
            continue;
        }
        EXPECT_EQ(sent(), QStringList{QStringLiteral("UIDL 1")});
        reply("+OK 1 uid-a\r\n");
        EXPECT_EQ(sent(), QStringList{QString::fromLatin1(c.next)});
        const bool tooLarge = QByteArray(c.next) == "LIST 2";
        EXPECT_EQ(m_status.contains(QStringLiteral("Email Responder - message 1 larger than 64 MiB left in the mailbox")),
                  tooLarge);
        EXPECT_EQ(m_log, tooLarge ? QStringList{QStringLiteral("Message larger than 64 MiB left in the mailbox")}
                                  : QStringList{});
    }

    // The run goes on past the message left in the mailbox and ends well;
    // it was never retrieved nor deleted.
    make();
    loginTo("+OK 2 99999999999999999999999");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 1")});
    reply("+OK 1 67108865\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("UIDL 1")});
    reply("+OK 1 uid-a\r\n");
    takeMessage(2, "+OK 2 uid-b");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    reply("+OK\r\n");
    EXPECT_TRUE(finished());
    EXPECT_FALSE(session().failed());
}

TEST_F(PopSessionTest, AFloodEndsAtTheMessagesOwnBoundAndLeavesIt)
{
    const QByteArray line = QByteArray(98, 'A') + "\r\n";
    const struct {
        const char* name;
        QByteArray content; // after the status line, the "." line besides
        bool whole;
    } cases[] = {
        // LIST says 100: the retrieval may hold 2 x 100 + 1024 octets.
        {"exactly the bound, the . line included", QByteArray(1224 - 5 - 3 - 2, 'B') + "\r\n", true},
        {"one octet past it", QByteArray(1224 - 5 + 1 - 2, 'B') + "\r\n", false},
        {"lines past it", line.repeated(20), false},
        {"one endless line", QByteArray(1 << 20, 'A'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        loginTo("+OK 1 100");
        retrievalUnderWay(1, 100);
        reply("+OK\r\n");
        for (qsizetype at = 0; at < c.content.size(); at += 700) reply(c.content.mid(at, 700));
        if (c.whole) reply(".\r\n");
        EXPECT_EQ(m_messages.size(), c.whole ? 1u : 0u);
        EXPECT_LE(session().mostHeld(), 1224 + PopSession::kLongestReplyLine);
        if (c.whole) continue;
        // Left as a message too large is; the rest of it is never read, so
        // nothing in it is taken for an answer. It was the last message and
        // nothing was dealt with: the run has ended.
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{leftInMailbox(1), kCompleted}));
        EXPECT_EQ(m_log, QStringList{QStringLiteral("Message 1 could not be retrieved and was left in the mailbox")});
        EXPECT_TRUE(finished());
        EXPECT_FALSE(session().failed());
    }
}

TEST_F(PopSessionTest, TheLeastRateHoldsThroughoutARetrieval)
{
    // 1 kB/s after half a second. Each case sends octets every 100 ms.
    const struct {
        const char* name;
        qint64 listed;
        qsizetype everyTenthOfASecond;
        qint64 givenUpAfter; // ms from RETR
    } cases[] = {
        // At the rate, a message of 500 octets may take its size's time.
        {"at the rate", 500, 100, 1000},
        // Under it, a retrieval ends soon after the grace however large the
        // message LIST tells: 50 octets are due by 550 ms.
        {"a trickle under a 64 MiB LIST", qint64(64) << 20, 10, 600},
        // The status line's 5 octets were due by 505 ms.
        {"silence after the status line", qint64(64) << 20, 0, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make({1000, 500});
        loginTo("+OK 2 99999999999999999999999999");
        takeMessage(1, "+OK 1 uid-a");
        retrievalUnderWay(2, c.listed, "+OK 1 uid-b");
        const qint64 retr = m_now;
        reply("+OK\r\n");
        while (!m_status.contains(leftInMailbox(2)) && m_now < retr + 100'000) {
            after(100);
            if (c.everyTenthOfASecond > 0 && !m_status.contains(leftInMailbox(2)))
                reply(QByteArray(c.everyTenthOfASecond, 'x'));
        }
        EXPECT_EQ(m_now - retr, c.givenUpAfter);
        // Nothing more is read there: the answered message is deleted by
        // logging in again.
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        EXPECT_EQ(m_status.last(), kLoginToDelete);
    }
    // The bound at the rate is the size's own time.
    EXPECT_EQ(mail::retrievalTimeBoundMs(500, 500, 1000), 1000);
}

TEST_F(PopSessionTest, ARetrievalWaitsOnSilenceCountedFromTheLastBytes)
{
    loginTo("+OK 1 1000000");
    retrievalUnderWay(1, 1'000'000); // 10 s and 62.5 s at 16 kB/s
    // Bytes every 9 s, ahead of the least rate, keep it going past its 50
    // pauses in all; 10 s of silence end it.
    for (int i = 0; i < 4; ++i) {
        after(9000);
        reply(QByteArray(150'000, 'x'));
    }
    after(9999);
    EXPECT_EQ(sent(), QStringList{});
    after(1);
    EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{leftInMailbox(1), kCompleted}));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
}

TEST_F(PopSessionTest, RetrAnswers)
{
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        bool retrieved;
    } cases[] = {
        {"-ERR holds nothing", {"-ERR no such message\r\n"}, false},
        {"a line ending in a dot is no end", {"+OK\r\nend.\r\n..\r\n"}, false},
        {"the status line in pieces", {"+O", "K\r", "\nbody\r\n.\r\n"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        loginTo("+OK 1 100");
        retrievalUnderWay(1, 100);
        for (const QByteArray& chunk : c.chunks) reply(chunk);
        EXPECT_EQ(m_messages.size(), c.retrieved ? 1u : 0u);
        if (QByteArray(c.name).startsWith("-ERR")) {
            EXPECT_EQ(m_status.last(), kRetrievalFailure);
            EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
            // No message follows: QUIT's answer is the next line.
            reply("+OK bye\r\n");
            EXPECT_TRUE(finished());
        }
    }
}

TEST_F(PopSessionTest, ARetrievalGivenUpIsFollowedByALoginThatDeletesByUniqueId)
{
    // Two messages answered, the third given up as it trickles; nothing of
    // it is read after, so no QUIT is sent either.
    make({16'000, 1000});
    loginTo("+OK 3 5000");
    takeMessage(1, "+OK 1 uid-a");
    takeMessage(2, "+OK 2 uid-b");
    retrievalUnderWay(3, 4000, "+OK 1 uid-c");
    reply("+OK\r\nFrom: a@b.test\r\n");
    after(1250);
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{leftInMailbox(3), kLoginToDelete}));

    // Meanwhile another message came, and one went elsewhere: the numbers
    // moved, the unique ids did not.
    loginAgainTo("+OK 4 9000");
    reply("+OK unique-id listing follows\r\n1 uid-b\r\n2 uid-c\r\n3 uid-x\r\n");
    reply("4 uid-a\r\n.\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
    reply("+OK\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 4")});
    reply("+OK\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    reply("+OK bye\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_FALSE(session().failed()) << "a message left is no failure";
    EXPECT_EQ(m_status.mid(m_status.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP 2 answered messages deleted"), kCompleted}));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("Message 3 could not be retrieved and was left in the mailbox"),
                                  QStringLiteral("2 answered messages deleted")}));
}

TEST_F(PopSessionTest, TheSecondLoginRetriesWhileTheMaildropIsHeldAndDeletesOnlyWhatItAnswered)
{
    const QString deleted = QStringLiteral("Email Responder - POP 1 answered message deleted");
    const QString notDeleted = QStringLiteral("Email Responder - POP 1 answered message could not be deleted");
    const struct {
        const char* name;
        int lockedAttempts; // PASS refused this often
        QByteArray listing;  // after the status line
        QStringList deleted;
        QString report;
    } cases[] = {
        {"held once", 1, "1 uid-a\r\n2 uid-b\r\n.\r\n", {QStringLiteral("DELE 1")}, deleted},
        {"held five times", 5, "1 uid-a\r\n.\r\n", {QStringLiteral("DELE 1")}, deleted},
        {"held throughout", PopSession::kLoginTries, {}, {}, notDeleted},
        // An id given to two messages names neither for sure.
        {"an id twice", 0, "1 uid-a\r\n2 uid-a\r\n.\r\n", {}, notDeleted},
        {"none of the ids", 0, "1 uid-x\r\n2 uid-y\r\n.\r\n", {}, notDeleted},
        {"a listing longer than the maildrop", 0, "1 uid-x\r\n2 uid-y\r\n3 uid-z\r\n4 uid-a\r\n.\r\n", {}, {}},
        {"the listing in pieces", 0, "1 uid-b\r\n2 uid-a\r\n.\r\n", {QStringLiteral("DELE 2")}, deleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        // One message answered; then the connection is lost before QUIT.
        loginTo("+OK 2 200");
        takeMessage(1, "+OK 1 uid-a");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
        session().connectionLost(m_now);
        pump();
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{kRetrievalFailure, kLoginToDelete}));
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        // The tries spread over the time a server may hold the maildrop.
        qint64 waited = 0;
        int attempt = 0;
        for (; attempt < c.lockedAttempts; ++attempt) {
            if (attempt > 0) {
                const qint64 pause = PopSession::kPausesBeforeTry[attempt - 1] * kPause;
                waited += pause;
                after(pause - 1);
                EXPECT_EQ(sent(), QStringList{});
                after(1);
                EXPECT_EQ(sent(), QStringList{QStringLiteral("<connect>")});
            }
            reply("+OK\r\n");
            reply("+OK\r\n");
            reply("-ERR [IN-USE] maildrop locked\r\n");
            EXPECT_EQ(sent(), (QStringList{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"),
                                           QStringLiteral("<close>")}));
        }
        if (attempt == PopSession::kLoginTries) {
            EXPECT_EQ(waited, 300 * kPause) << "a minute at the default timeout";
            EXPECT_TRUE(finished());
            EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{c.report, kFailed}));
            EXPECT_EQ(m_log, QStringList{QStringLiteral("1 answered message could not be deleted")});
            continue;
        }
        if (attempt > 0) {
            after(PopSession::kPausesBeforeTry[attempt - 1] * kPause);
            EXPECT_EQ(sent(), QStringList{QStringLiteral("<connect>")});
        }
        loginAgainTo("+OK 2 200");
        reply("+OK\r\n");
        for (qsizetype at = 0; at < c.listing.size(); at += 3) reply(c.listing.mid(at, 3));
        if (QByteArray(c.name).startsWith("a listing longer")) {
            EXPECT_EQ(sent().first(), QStringLiteral("<close>"));
            continue;
        }
        for (const QString& dele : c.deleted) {
            EXPECT_EQ(sent(), QStringList{dele});
            reply("+OK\r\n");
        }
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        EXPECT_FALSE(m_status.contains(c.report)) << "said only once QUIT is answered";
        reply("+OK\r\n");
        EXPECT_TRUE(finished());
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{c.report, kFailed}));
        EXPECT_EQ(m_log, QStringList{c.report.mid(QStringLiteral("Email Responder - POP ").size())});
    }
}

TEST_F(PopSessionTest, AServerWithoutUidlIsAskedOnceAndNotLoggedIntoAgain)
{
    loginTo("+OK 2 200");
    takeMessage(1, "-ERR unknown command");
    takeMessage(2, nullptr);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    after(15 * kPause);
    // The answered messages stay in the mailbox: nothing tells them apart.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_EQ(m_status.mid(m_status.size() - 3),
              (QStringList{QStringLiteral("Email Responder - POP disconnection failure"),
                           QStringLiteral("Email Responder - POP 2 answered messages could not be deleted"), kFailed}));
}

TEST_F(PopSessionTest, WithoutUidlOnlyAnAnswerInStepLetsQuitDelete)
{
    // A retrieval refused keeps the dialogue in step: QUIT's answer deletes
    // the message answered before.
    loginTo("+OK 3 200");
    takeMessage(1, "-ERR unknown command");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
    reply("+OK 2 8000\r\n");
    reply("-ERR no such message\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("RETR 2"), QStringLiteral("QUIT")}));
    reply("+OK bye\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{kRetrievalFailure, kFailed}));

    // A retrieval given up does not: nothing more is read, and without
    // unique ids neither the message answered nor the one after it can be
    // reached by logging in again.
    make({16'000, 5000});
    loginTo("+OK 3 200");
    takeMessage(1, "-ERR unknown command");
    reply("+OK 2 8000\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("LIST 2"), QStringLiteral("RETR 2")}));
    reply("+OK\r\n");
    after(5000);
    EXPECT_EQ(sent(), QStringList{});
    after(1); // the status line's 5 octets at 16 kB/s, rounded up
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_TRUE(session().failed());
    EXPECT_EQ(m_status.mid(m_status.size() - 3),
              (QStringList{leftInMailbox(2), QStringLiteral("Email Responder - POP 1 answered message could not be deleted"),
                           kFailed}));
}

TEST_F(PopSessionTest, AConnectionLostWhileAReplyIsSentKeepsTheMessagesDeletion)
{
    m_dealing = false;
    loginTo("+OK 1 100");
    retrievalUnderWay(1, 100, "+OK 1 uid-a");
    reply("+OK\r\nFrom: a@b.test\r\n\r\n.\r\n");
    ASSERT_EQ(session().need(), PopSession::Need::Message);
    const QByteArray message = session().takeMessage();
    session().connectionLost(m_now);
    session().messageDealtWith(m_now);
    pump();
    EXPECT_EQ(m_status.mid(m_status.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP message removal failure"), kLoginToDelete}));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    loginAgainTo("+OK 1 100");
    reply("+OK\r\n1 uid-a\r\n.\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
}

TEST_F(PopSessionTest, BeforeLoginNothingIsSentToEndTheSession)
{
    start();
    reply("+OK\r\n");
    reply("+OK\r\n");
    reply("-ERR authentication failed\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<connect>"), QStringLiteral("USER support"),
                                   QStringLiteral("PASS s3cret"), QStringLiteral("<close>")}));
    EXPECT_EQ(m_status.mid(m_status.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP password failure"), kFailed}));

    // A silent server fails the greeting in its 15 pauses.
    make();
    start();
    after(15 * kPause - 1);
    EXPECT_FALSE(finished());
    after(1);
    EXPECT_TRUE(finished());
    EXPECT_TRUE(m_status.contains(QStringLiteral("Email Responder - POP connection failure")));
}

} // namespace

namespace {

TEST(PopBounds, EachRetrievalIsBoundedByItsOwnSize)
{
    EXPECT_EQ(retrievalOctetBound(320), 2 * 320 + 1024);
    // 6 MB at 16 kB/s after 50 pauses of 0.2 s: 385 s, time enough for a
    // slow line's 400 kB/s.
    EXPECT_EQ(retrievalTimeBoundMs(6'000'000, 10'000, 16'000), 385'000);
    EXPECT_EQ(retrievalTimeBoundMs(1, 0, 16'000), 1);
    EXPECT_EQ(retrievalTimeBoundMs(0, 500, 16'000), 500);
    // The largest message is given its time, and no size overflows a bound.
    EXPECT_EQ(retrievalTimeBoundMs(kLargestMessageOctets, 10'000, 16'000), 10'000 + 4'194'304);
    EXPECT_GT(retrievalTimeBoundMs(kBeyondAnyMessage, 10'000, 1), qint64(1) << 39);
    EXPECT_GT(retrievalOctetBound(kBeyondAnyMessage), kBeyondAnyMessage);
}

} // namespace
