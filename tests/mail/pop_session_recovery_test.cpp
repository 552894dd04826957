// The POP3 dialogue where it must not lose its step: a message's end, an
// answer that comes too late, a QUIT that is not answered, a message that
// cannot come, and what logging in again says it did.

#include "pop_session_fixture.h"

using namespace qf;
using namespace qf::test;

namespace {

class PopRecoveryTest : public PopSessionTest {
protected:
    // Message n of a later login, whose unique id its listing gave: LIST,
    // RETR and DELE.
    void takeListedMessage(int n)
    {
        const QByteArray number = QByteArray::number(n);
        EXPECT_EQ(sent(), QStringList{"LIST " + number});
        reply("+OK " + number + " 60\r\n");
        EXPECT_EQ(sent(), QStringList{"RETR " + number});
        const std::size_t before = m_messages.size();
        reply("+OK\r\nFrom: a@b.test\r\nSubject: INFO QF" + number + "\r\n\r\n.\r\n");
        EXPECT_EQ(m_messages.size(), before + 1);
        EXPECT_EQ(sent(), QStringList{"DELE " + number});
        reply("+OK\r\n");
    }
};

TEST_F(PopRecoveryTest, AMessageEndsOnlyAtCrLfDotCrLf)
{
    // A "." line after a bare LF is text, and so is every line after it
    // that looks like an answer, up to the end.
    const QByteArray retrieved = "+OK message follows\r\nFrom: a@b.test\r\nSubject: INFO QF1\r\n\r\nhello\n.\r\n"
                                 "+OK\r\n+OK 2 60\r\n+OK 2 uid-x\r\n+OK\r\nSubject: CLOSE QF63004\r\n\r\n"
                                 "end\n.\n\r\n.\r\n";
    for (const qsizetype chunk : {retrieved.size(), qsizetype(1), qsizetype(7)}) {
        SCOPED_TRACE(chunk);
        make();
        loginTo("+OK 2 400");
        retrievalUnderWay(1, retrieved.size(), "+OK 1 uid-a");
        for (qsizetype at = 0; at < retrieved.size(); at += chunk) reply(retrieved.mid(at, chunk));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], retrieved);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
        reply("+OK\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
    }
}

TEST_F(PopRecoveryTest, NoAnswerAfterItsWaitRanOutIsTakenForAnother)
{
    // The answer comes as the wait runs out: the connection is ended, and
    // that answer is no greeting of the next one.
    const struct {
        const char* name;
        const char* late;
        QString stepText;
    } cases[] = {
        {"LIST", "+OK 2 60", kRetrievalFailure},
        {"UIDL", "+OK 2 uid-b", kRetrievalFailure},
        {"DELE", "+OK", QStringLiteral("Email Responder - POP message removal failure")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        loginTo("+OK 2 200");
        takeMessage(1, "+OK 1 uid-a");
        const QByteArray name(c.name);
        if (name != "LIST") {
            reply("+OK 2 60\r\n");
            if (name == "DELE") {
                reply("+OK 2 uid-b\r\n");
                reply("+OK\r\n\r\n.\r\n");
            }
        }
        EXPECT_EQ(sent().last().section(' ', 0, 0), QString::fromLatin1(c.name));
        m_now += 15 * kPause;
        reply(QByteArray(c.late) + "\r\n");
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{c.stepText, kLoginToDelete}));
        // The second login starts at its own greeting.
        loginAgainTo("+OK 2 200");
        reply("+OK\r\n1 uid-a\r\n2 uid-b\r\n.\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
    }

    // Before anything was dealt with: the run ends without QUIT.
    make();
    start();
    reply("+OK\r\n");
    reply("+OK\r\n");
    reply("+OK\r\n");
    EXPECT_EQ(sent().last(), QStringLiteral("STAT"));
    m_now += 15 * kPause;
    reply("+OK 1 100\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    EXPECT_TRUE(finished());
    EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{QStringLiteral("Email Responder - POP stat failure"), kFailed}));
}

TEST_F(PopRecoveryTest, AFinalQuitRefusedOrUnansweredIsFollowedByTheSecondLogin)
{
    const struct {
        const char* name;
        bool refused;
        QByteArray listing;
        QStringList deleted;
        QString report;
    } cases[] = {
        {"refused", true, "1 uid-a\r\n2 uid-b\r\n.\r\n", {QStringLiteral("DELE 1"), QStringLiteral("DELE 2")},
         QStringLiteral("Email Responder - POP 2 answered messages deleted")},
        // The listing names one of the two.
        {"unanswered", false, "1 uid-b\r\n2 uid-x\r\n.\r\n", {QStringLiteral("DELE 1")},
         QStringLiteral("Email Responder - POP 1 answered message deleted, 1 could not be deleted")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        loginTo("+OK 2 200");
        takeMessage(1, "+OK 1 uid-a");
        takeMessage(2, "+OK 2 uid-b");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        if (c.refused) {
            reply("-ERR some deleted messages not removed\r\n");
        } else {
            // Its answer as the wait runs out is too late.
            m_now += 15 * kPause;
            reply("+OK bye\r\n");
        }
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        EXPECT_EQ(m_status.mid(m_status.size() - 2),
                  (QStringList{QStringLiteral("Email Responder - POP disconnection failure"), kLoginToDelete}));
        loginAgainTo("+OK 2 200");
        reply("+OK\r\n" + c.listing);
        for (const QString& dele : c.deleted) {
            EXPECT_EQ(sent(), QStringList{dele});
            reply("+OK\r\n");
        }
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        reply("+OK\r\n");
        EXPECT_TRUE(finished());
        EXPECT_TRUE(session().failed());
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{c.report, kFailed}));
        EXPECT_EQ(m_log, QStringList{c.report.mid(QStringLiteral("Email Responder - POP ").size())});
    }
}

// A failure while the session waits to try logging in again still says
// which answered messages could not be deleted.
TEST_F(PopRecoveryTest, AFailureBetweenTheTriesToLogInAgainReportsWhatWasNotDeleted)
{
    make();
    loginTo("+OK 2 200");
    takeMessage(1, "+OK 1 uid-a");
    takeMessage(2, "+OK 2 uid-b");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    reply("-ERR not now\r\n");
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    reply("-ERR maildrop busy\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
    session().fail(m_now);
    pump();
    EXPECT_TRUE(finished());
    EXPECT_TRUE(session().failed());
    const QString report = QStringLiteral("Email Responder - POP 2 answered messages could not be deleted");
    EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{report, kFailed}));
}

TEST_F(PopRecoveryTest, AMessageThatCannotComeIsLeftAndTheRunGoesOnWithTheNext)
{
    for (const bool lyingList : {true, false}) {
        SCOPED_TRACE(lyingList ? "a LIST that says 100 octets of 10 MB" : "1 MiB at 8 kB/s");
        make();
        loginTo("+OK 3 99999999");
        takeMessage(1, "+OK 1 uid-a");
        retrievalUnderWay(2, lyingList ? 100 : 1 << 20, "+OK 1 uid-b");
        const qint64 retr = m_now;
        reply("+OK\r\n");
        if (lyingList) {
            reply(QByteArray(64 * 1024, 'A'));
            EXPECT_EQ(m_now, retr);
        } else {
            // 1 MiB at 8 kB/s takes 131 s; the least rate of 16 kB/s after
            // the grace of 10 s gives it 20 s.
            while (!m_status.contains(leftInMailbox(2)) && m_now < retr + 200'000) {
                after(100);
                if (!m_status.contains(leftInMailbox(2))) reply(QByteArray(800, 'A'));
            }
            EXPECT_GE(m_now - retr, 19'900);
            EXPECT_LE(m_now - retr, 20'100);
        }
        // Left in the mailbox, and the run goes on by logging in again.
        EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
        EXPECT_EQ(m_status.mid(m_status.size() - 2), (QStringList{leftInMailbox(2), kLoginToGoOn}));
        EXPECT_EQ(m_log, QStringList{QStringLiteral("Message 2 could not be retrieved and was left in the mailbox")});

        // A message has come meanwhile. The one answered is deleted, the one
        // left is passed over, and the others are answered by their numbers
        // here; an id given twice names neither.
        loginAgainTo("+OK 6 99999999");
        reply("+OK\r\n1 uid-a\r\n2 uid-b\r\n3 uid-c\r\n4 uid-n\r\n5 uid-d\r\n6 uid-d\r\n.\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("DELE 1")});
        reply("+OK\r\n");
        takeListedMessage(3);
        takeListedMessage(4);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
        reply("+OK\r\n");
        EXPECT_EQ(sent(), QStringList{QStringLiteral("<close>")});
        EXPECT_EQ(m_messages.size(), 3u);
        EXPECT_TRUE(finished());
        EXPECT_FALSE(session().failed());
        EXPECT_EQ(m_status.mid(m_status.size() - 2),
                  (QStringList{QStringLiteral("Email Responder - POP 1 answered message deleted"), kCompleted}));
    }
}

TEST_F(PopRecoveryTest, AMessageLeftInALaterLoginIsPassedOverInTheNext)
{
    loginTo("+OK 2 200");
    retrievalUnderWay(1, 100, "+OK 1 uid-a");
    reply("+OK\r\n" + QByteArray(4000, 'A'));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    // Nothing answered yet: the later login only goes on.
    loginAgainTo("+OK 3 200");
    reply("+OK\r\n1 uid-a\r\n2 uid-b\r\n3 uid-c\r\n.\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("LIST 2")});
    reply("+OK 2 100\r\n");
    EXPECT_EQ(sent(), QStringList{QStringLiteral("RETR 2")});
    reply("+OK\r\n" + QByteArray(4000, 'A'));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("<close>"), QStringLiteral("<connect>")}));
    loginAgainTo("+OK 3 200");
    reply("+OK\r\n1 uid-a\r\n2 uid-b\r\n3 uid-c\r\n.\r\n");
    takeListedMessage(3);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("QUIT")});
    reply("+OK\r\n");
    EXPECT_TRUE(finished());
    EXPECT_FALSE(session().failed());
    EXPECT_EQ(m_status.last(), kCompleted);
    EXPECT_EQ(m_status.count(kLoginToGoOn), 2);
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("Message 1 could not be retrieved and was left in the mailbox"),
                                  QStringLiteral("Message 2 could not be retrieved and was left in the mailbox")}));
}

} // namespace
