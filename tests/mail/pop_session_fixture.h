#pragma once
// A PopSession driven as frmPopClient drives it, against bytes and a clock
// of the test's own: every bound and answer shape, without a server and
// without waiting.

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

#include "mail/pop_session.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) *out << " \"" << text.toStdString() << '"';
    *out << " }";
}

namespace qf::test {

using mail::PopSession;
using mail::RetrievalPace;

constexpr qint64 kPause = 200; // ResponderCommsTimeout 1
const QString kFailed = QStringLiteral("Email Responder - POP communication failed");
const QString kCompleted = QStringLiteral("Email Responder - POP communication completed successfully");
const QString kRetrievalFailure = QStringLiteral("Email Responder - POP message retieval failure");
const QString kLoginToDelete = QStringLiteral("Email Responder - POP logging in again to delete the answered messages");
const QString kLoginToGoOn = QStringLiteral("Email Responder - POP logging in again to go on with the next message");
// The status line of a message whose retrieval was given up.
inline QString leftInMailbox(int number)
{
    return QStringLiteral("Email Responder - message %1 could not be retrieved and was left in the mailbox").arg(number);
}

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
        answerLogin(stat);
    }
    // A login once connected: the greeting, USER, PASS and the STAT answer.
    void answerLogin(const QByteArray& stat)
    {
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
        answerLogin(stat);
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

} // namespace qf::test
