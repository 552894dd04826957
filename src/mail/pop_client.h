#pragma once
// frmPopClient: the hidden window of one responder run's POP3 session. It
// logs into the responder's mailbox, retrieves every message, acts on the
// request it holds, answers it through frmSmtpClient and deletes it.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>

#include "mail/pop_session.h"
#include "mail/reply_wait.h"

class QTcpSocket;

namespace qf {

// The dialogue is the session's (PopSession); the window keeps the socket,
// feeds the session what arrives and the time, and does what it says.
class frmPopClient final : public QWidget {
    Q_OBJECT
public:
    frmPopClient();
    ~frmPopClient() override;

    // The whole POP3 session; reports its own failures.
    void GetPopMail();
    // The reply address of the retrieved message, or "NOTFOUND".
    QString GetMailAddress();
    // The subject of the retrieved message, or "NOTFOUND".
    QString GetSubject();
    // Acts on one request; returns the reply body.
    QString ActionMail(const QString& subject, const QString& mailFrom);

    // The retrieved message, as the server sent it for RETR.
    QByteArray PopReply;

    // The most octets of the server's replies held at once in this window's
    // sessions, a retrieved message included.
    qsizetype mostOctetsHeld() const { return m_mostHeld; }

private:
    void tcpClient_DataArrival();
    void tcpClient_Lost();
    void drive();
    void applyEffects();
    void dealWithMessage();
    void closeConnection();

    QTcpSocket* tcpClient = nullptr;
    std::optional<mail::PopSession> m_session;
    mail::ReplyWait m_wait;
    qsizetype m_mostHeld = 0;
    bool m_lossReported = false; // for the connection under way
};

namespace mail {
// One responder run. Installed behind the core's RunResponder, which
// Responder > Download Mail Requests, the "Responder" button and a
// connection from the offline state call.
void RunResponder();
} // namespace mail

} // namespace qf
