#pragma once
// frmPopClient: the hidden window of one responder run's POP3 session. It
// logs into the responder's mailbox, retrieves every message, acts on the
// request it holds, answers it through frmSmtpClient and deletes it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "mail/pop_rules.h"
#include "mail/reply_wait.h"
#include "platform/seam.h"

class QTcpSocket;

namespace qf {

class frmPopClient final : public QWidget {
    Q_OBJECT
public:
    frmPopClient();
    ~frmPopClient() override;

    // The whole POP3 session; reports its own failures.
    void GetPopMail();
    // Waits for PopStage to reach stageToWaitFor, at most popPauseRepeats
    // pauses; false on "-ERR", a lost connection or time out.
    bool PopStageWait(std::int16_t stageToWaitFor, std::int16_t popPauseRepeats);
    // The reply address of the retrieved message, or "NOTFOUND".
    QString GetMailAddress();
    // The subject of the retrieved message, or "NOTFOUND".
    QString GetSubject();
    // Acts on one request; returns the reply body.
    QString ActionMail(const QString& subject, const QString& mailFrom);

    std::int16_t PopStage = mail::kPopStarted;
    QByteArray PopReply;
    QByteArray CrLf;

    // The most octets of the server's replies held at once in this window's
    // sessions, a retrieved message included.
    qsizetype mostOctetsHeld() const { return m_replies.mostHeld(); }

private:
    void Form_Load();
    void tcpClient_DataArrival();
    void tcpClient_Lost();
    void sendLine(const QByteArray& command);
    void failSession(const QString& stepText);
    void closeSession();

    QTcpSocket* tcpClient = nullptr;
    mail::PopReplyReader m_replies;
    mail::ReplyWait m_wait;
    // When the retrieval under way has lasted as long as it may, and how long
    // that is.
    QDeadlineTimer m_retrievalEnds;
    qint64 m_retrievalMs = 0;
    bool m_connectionLost = false;
    bool m_loggedIn = false;
};

namespace mail {
// How long a retrieval may last: graceMs from its RETR (by default, with a
// negative value, the time of the retrieval's pauses), and then the
// maildrop's declared size at leastOctetsPerSecond. A message that has not
// come whole by then ends the retrieval, as one that keeps arriving past the
// declared size does.
struct RetrievalPace {
    qint64 leastOctetsPerSecond = 16'000;
    qint64 graceMs = -1;
};
// The pace every retrieval goes by; tests put in a pace of their own, so
// that their bounds come in seconds.
Seam<RetrievalPace>& retrievalPaceSeam();

// One responder run. Installed behind the core's RunResponder, which
// Responder > Download Mail Requests, the "Responder" button and a
// connection from the offline state call.
void RunResponder();
} // namespace mail

} // namespace qf
