// The POP3 dialogue against bytes and a clock of the test's own: every
// bound and answer shape, without a server and without waiting.

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

#include "mail/pop_session.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using namespace qf;
using namespace qf::mail;

namespace {

constexpr qint64 kPause = 200; // ResponderCommsTimeout 1
const QString kFailed = QStringLiteral("Email Responder - POP communication failed");
const QString kRetrievalFailure = QStringLiteral("Email Responder - POP message retieval failure");

class PopSessionTest : public ::testing::Test {
protected:
    // A new session, and nothing seen of an earlier one.
    void make(RetrievalPace pace = {16'000, -1})
    {
        m_sent.clear();
        m_status.clear();
        m_log.clear();
        m_messages.clear();
        m_session.emplace(PopSession::Login{QStringLiteral("pop.test"), 110, "support", "s3cret"}, kPause, pace);
    }
    PopSession& session()
    {
        if (!m_session) make();
        return *m_session;
    }

    // Does what the session says, as frmPopClient would: commands and the
    // connection's start and end land in sent(), a retrieved message is
    // kept and dealt with at once unless dealing is off.
    void pump()
    {
        for (;;) {
            for (const PopSession::Effect& e : session().takeEffects()) {
                switch (e.kind) {
                case PopSession::Effect::Kind::Connect: m_sent << QStringLiteral("<connect>"); break;
                case PopSession::Effect::Kind::Close: m_sent << QStringLiteral("<close>"); break;
                case PopSession::Effect::Kind::Send: m_sent << QString::fromLatin1(e.command); break;
                case PopSession::Effect::Kind::Status: m_status << e.text; break;
                case PopSession::Effect::Kind::Log: m_log << e.text; break;
                }
            }
            if (session().need() != PopSession::Need::Message || !m_dealing) return;
            m_messages.push_back(session().takeMessage());
            session().messageDealtWith(m_now);
        }
    }
    void start()
    {
        session().start(m_now);
        pump();
    }
    void reply(const QByteArray& bytes)
    {
        session().received(bytes, m_now);
        pump();
    }
    // Time passes.
    void after(qint64 ms)
    {
        m_now += ms;
        session().timePassed(m_now);
        pump();
    }
    // The commands sent since the last look.
    QStringList sent() { return std::exchange(m_sent, {}); }
    bool finished() { return session().need() == PopSession::Need::Finished; }

    // Through the login to the STAT answer given.
    void loginTo(const QByteArray& stat)
    {
        start();
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<connect>")});
        reply("+OK ready\r\n");
        reply("+OK\r\n");
        reply("+OK\r\n");
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"),
                                       QStringLiteral("STAT")}));
        reply(stat + "\r\n");
    }
    // Message n through LIST, UIDL (answered uidl; not asked when null),
    // RETR and DELE.
    void takeMessage(int n, const char* uidl, const QByteArray& content = "From: a@b.test\r\n\r\nbody\r\n")
    {
        const QByteArray number = QByteArray::number(n);
        const QByteArray retrieved = "+OK message follows\r\n" + content + ".\r\n";
        EXPECT_EQ(sent(), QStringList{"LIST " + number});
        reply("+OK " + number + " " + QByteArray::number(content.size()) + "\r\n");
        if (uidl) {
            EXPECT_EQ(sent(), QStringList{"UIDL " + number});
            reply(QByteArray(uidl) + "\r\n");
        }
        EXPECT_EQ(sent(), QStringList{"RETR " + number});
        reply(retrieved);
        ASSERT_FALSE(m_messages.empty());
        EXPECT_EQ(m_messages.back(), retrieved);
        EXPECT_EQ(sent(), QStringList{"DELE " + number});
        reply("+OK\r\n");
    }
    // A retrieval of message n, of the size LIST gives, under way.
    void retrievalUnderWay(int n, qint64 size, const char* uidl = "+OK 1 uid")
    {
        const QByteArray number = QByteArray::number(n);
        EXPECT_EQ(sent(), QStringList{"LIST " + number});
        reply("+OK " + number + " " + QByteArray::number(size) + "\r\n");
        EXPECT_EQ(sent(), QStringList{"UIDL " + number});
        reply(QByteArray(uidl).replace(" 1 ", " " + number + " ") + "\r\n");
        EXPECT_EQ(sent(), QStringList{"RETR " + number});
    }
    // The second login, once connected, up to its listing of unique ids.
    void loginAgainTo(const QByteArray& stat)
    {
        reply("+OK ready\r\n");
        reply("+OK\r\n");
        reply("+OK\r\n");
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"),
                                       QStringLiteral("STAT")}));
        reply(stat + "\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("UIDL")});
    }

    std::optional<PopSession> m_session;
    qint64 m_now = 1'000'000;
    bool m_dealing = true;
    QStringList m_sent;
    QStringList m_status;
    QStringList m_log;
    std::vector<QByteArray> m_messages;
};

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
    // Bare line feeds; a line ".." is a doubled dot, not the end.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
    reply("+OK 2 30\r\n");
    reply("+OK 2 uid-b\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("UIDL 2"), QStringLiteral("RETR 2")}));
    reply("+OK\nbody\n..\n");
    EXPECT_EQ(m_messages.size(), 1u);
    reply(".\n");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1], "+OK\nbody\n..\n.\n");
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
    const struct {
        const char* answer; // to LIST 1
        const char* next;   // null: the retrieval failure path
    } cases[] = {
        {"+OK 1 120", "UIDL 1"},
        {"+OK 1 120 more", "UIDL 1"},
        {"+OK 1 67108864", "UIDL 1"}, // 64 MiB exactly is taken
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
    takeMessage(2, "+OK 2 uid-b");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    reply("+OK\r\n");
    EXPECT_TRUE(finished());
    EXPECT_FALSE(session().failed());
}

TEST_F(PopSessionTest, AFloodEndsAtTheMessagesOwnBoundAndIsPassedOverUnheld)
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
        EXPECT_EQ(m_status.last(), kRetrievalFailure);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        // The flood goes on, a "+OK" in it no answer, until QUIT's
        // 15 pauses have passed since it was sent.
        for (int i = 0; i < 14; ++i) {
            reply(line.repeated(10000) + "+OK in the body\r\n");
            after(kPause);
        }
        EXPECT_FALSE(finished());
        EXPECT_LE(session().mostHeld(), 1224 + PopSession::kLongestReplyLine);
        reply(line);
        after(kPause);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
        EXPECT_TRUE(finished());
        EXPECT_TRUE(session().failed());
    }
}

TEST_F(PopSessionTest, ATrickleEndsAtTheMessagesOwnTimeBoundAndSoDoesQuitsWait)
{
    // 500 octets at 1 kB/s after half a second: a second from RETR.
    make({1000, 500});
    loginTo("+OK 1 99999999999999999999999999");
    retrievalUnderWay(1, 500);
    reply("+OK\r\n");
    const qint64 retr = m_now;
    while (m_now + 100 < retr + 1000) {
        m_now += 100;
        reply("x");
    }
    EXPECT_EQ(sent(), QStringList{});
    after(retr + 999 - m_now);
    EXPECT_EQ(sent(), QStringList{});
    after(1);
    EXPECT_EQ(m_status.last(), kRetrievalFailure);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    // The rest of the message trickling in does not lengthen QUIT's wait.
    const qint64 quit = m_now;
    while (m_now + 100 < quit + 15 * kPause) {
        m_now += 100;
        reply("x");
    }
    EXPECT_FALSE(finished());
    after(quit + 15 * kPause - m_now);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_EQ(m_status.last(), kFailed);
}

TEST_F(PopSessionTest, ARetrievalWaitsOnSilenceCountedFromTheLastBytes)
{
    loginTo("+OK 1 1000000");
    retrievalUnderWay(1, 1'000'000); // 10 s and 62.5 s at 16 kB/s
    // Bytes every 9 s keep it going past its 50 pauses in all.
    for (int i = 0; i < 4; ++i) {
        after(9000);
        reply("more\r\n");
    }
    after(9999);
    EXPECT_EQ(sent(), QStringList{});
    after(1);
    EXPECT_EQ(m_status.last(), kRetrievalFailure);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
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

TEST_F(PopSessionTest, AQuitNeverAnsweredIsFollowedByALoginThatDeletesByUniqueId)
{
    // Two messages answered, the third given up as it trickles; the server
    // reads QUIT only after the message, so never within its wait.
    make({16'000, 1000});
    loginTo("+OK 3 5000");
    takeMessage(1, "+OK 1 uid-a");
    takeMessage(2, "+OK 2 uid-b");
    retrievalUnderWay(3, 4000, "+OK 1 uid-c");
    reply("+OK\r\nFrom: a@b.test\r\n");
    after(1250);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    after(15 * kPause);
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    EXPECT_TRUE(m_status.contains(QStringLiteral("Email Responder - POP logging in again to delete the answered messages")));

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
    EXPECT_TRUE(session().failed());
    EXPECT_EQ(m_status.mid(m_status.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP answered messages deleted"), kFailed}));
}

TEST_F(PopSessionTest, TheSecondLoginRetriesWhileTheMaildropIsHeldAndDeletesOnlyWhatItAnswered)
{
    const struct {
        const char* name;
        int lockedAttempts; // PASS refused this often
        QByteArray listing;  // after the status line
        QStringList deleted;
    } cases[] = {
        {"held once", 1, "1 uid-a\r\n2 uid-b\r\n.\r\n", {QStringLiteral("DELE 1")}},
        {"held twice", 2, "1 uid-a\r\n.\r\n", {QStringLiteral("DELE 1")}},
        {"held throughout", 3, {}, {}},
        // An id given to two messages names neither for sure.
        {"an id twice", 0, "1 uid-a\r\n2 uid-a\r\n.\r\n", {}},
        {"a listing longer than the maildrop", 0, "1 uid-x\r\n2 uid-y\r\n3 uid-z\r\n4 uid-a\r\n.\r\n", {}},
        {"the listing in pieces", 0, "1 uid-b\r\n2 uid-a\r\n.\r\n", {QStringLiteral("DELE 2")}},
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
        EXPECT_EQ(m_status.mid(m_status.size() - 2),
                  (QStringList{kRetrievalFailure,
                               QStringLiteral("Email Responder - POP logging in again to delete the answered messages")}));
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        int attempt = 0;
        for (; attempt < c.lockedAttempts; ++attempt) {
            if (attempt > 0) {
                after(15 * kPause - 1);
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
        if (attempt == 3) {
            EXPECT_TRUE(finished());
            EXPECT_EQ(m_status.mid(m_status.size() - 2),
                      (QStringList{QStringLiteral("Email Responder - POP answered messages could not be deleted"),
                                   kFailed}));
            continue;
        }
        if (attempt > 0) {
            after(15 * kPause);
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
        reply("+OK\r\n");
        EXPECT_TRUE(finished());
        EXPECT_EQ(m_status.last(), kFailed);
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
    EXPECT_EQ(m_status.mid(m_status.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP disconnection failure"), kFailed}));
}

TEST_F(PopSessionTest, WithoutUidlQuitIsWaitedForWhileTheRestOfTheMessageComes)
{
    // Only QUIT's answer deletes the message answered before, and it comes
    // after the rest of the message given up: it is waited for while bytes
    // keep coming, at most as long again as the retrieval was given (5.5 s).
    for (const bool restEnds : {true, false}) {
        SCOPED_TRACE(restEnds ? "the rest ends" : "the rest goes on");
        make({16'000, 5000});
        loginTo("+OK 2 200");
        takeMessage(1, "-ERR unknown command");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
        reply("+OK 2 8000\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("RETR 2")});
        reply("+OK\r\n");
        after(5500);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        const qint64 quit = m_now;
        while (m_now + 100 < quit + (restEnds ? 4000 : 5500)) {
            after(100);
            reply("rest\r\n");
        }
        EXPECT_FALSE(finished()) << "past QUIT's own 15 pauses";
        if (restEnds) {
            reply(".\r\n+OK bye\r\n");
        } else {
            after(quit + 5500 - m_now);
        }
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
        EXPECT_TRUE(finished());
        EXPECT_EQ(m_status.last(), kFailed);
    }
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
              (QStringList{QStringLiteral("Email Responder - POP message removal failure"),
                           QStringLiteral("Email Responder - POP logging in again to delete the answered messages")}));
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
