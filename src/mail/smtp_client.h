#pragma once
// frmSmtpClient: the hidden window that sends one plain-text e-mail to one
// recipient through the session's SMTP server, in one complete dialogue
// (HELO, MAIL FROM, RCPT TO, DATA, QUIT) on a fresh connection.
//
// Calling order:
//     const bool sent = frmSmtpClient::Load().SendMail(caller, subject, mailTo, message);
//     frmSmtpClient::Unload();
//     // When not sent, the failure box has been shown.
// SendMail leaves MailInProgress alone: the caller holds it while it sends
// (MailInProgressHold), so that no send ends another's refusals.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>

#include "mail/smtp_message.h"
#include "mail/smtp_rules.h"

class QTcpSocket;
class QTimer;

namespace qf {

class frmSmtpClient final : public QWidget {
    Q_OBJECT
public:
    // The program's one SMTP client window, made (Form_Load) when it is not
    // loaded. Loads nest: each Load is matched by one Unload, and the window
    // goes when the last user unloads it.
    static frmSmtpClient& Load();
    static void Unload();
    // The loaded window, or null.
    static frmSmtpClient* loaded();

    // One whole transfer; true when the server answered QUIT, false after
    // the failure was reported. callerProgram begins every status line and
    // titles the failure box. Notifications are marked auto-generated,
    // responder replies (kind Reply) auto-replied. One dialogue runs at a
    // time: a send that starts while another is under way waits for it to
    // end, then runs; neither is cut short. Events keep flowing until the
    // send's own dialogue has ended or failed.
    bool SendMail(const QString& callerProgram, const QString& smtpSubject, const QString& smtpMailTo,
                  const QString& smtpMessage, mail::MailKind kind = mail::MailKind::Notification);

    std::int16_t SmtpStage = mail::kSmtpStarted;
    QByteArray CrLf;

private:
    struct Exchange;

    frmSmtpClient();
    ~frmSmtpClient() override;
    void Form_Load();
    void tcpClient_DataArrival();
    void tcpClient_Lost();
    void startNextExchange();
    void startStep();
    void checkStage();
    void failStep(const char* stepText);
    void endExchange(bool sent);
    void sendLine(const QByteArray& command);

    QTcpSocket* tcpClient = nullptr;
    // Ends the current step's wait when its pauses are used up.
    QTimer* m_stepTimer = nullptr;
    mail::SmtpReplyReader m_replies;
    // The dialogue under way, and the sends waiting for it, in order.
    Exchange* m_current = nullptr;
    std::deque<Exchange*> m_waiting;
    std::size_t m_step = 0;
    bool m_connectionLost = false;
    bool m_greeted = false;
};

namespace mail {
// One notification through a loaded SMTP client window, unloaded again
// afterwards; true when it was sent.
bool sendPlainMail(const QString& callerProgram, const QString& subject, const QString& mailTo,
                   const QString& message);
} // namespace mail

} // namespace qf
