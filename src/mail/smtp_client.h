#pragma once
// frmSmtpClient: the hidden window that sends one plain-text e-mail to one
// recipient through the session's SMTP server, in one complete dialogue
// (HELO, MAIL FROM, RCPT TO, DATA, QUIT) on a fresh connection.
//
// Calling order, for a caller that wants to learn the outcome:
//     appState().MailInProgress = kTrue;
//     frmSmtpClient::Load().SendMail(caller, subject, mailTo, message);
//     frmSmtpClient::Unload();
//     // MailInProgress is 0 when the mail was sent, still -1 when not (the
//     // failure box has then been shown).
// SendMail never sets MailInProgress to -1 itself.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "mail/reply_wait.h"
#include "mail/smtp_message.h"
#include "mail/smtp_rules.h"

class QTcpSocket;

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

    // One whole transfer. callerProgram begins every status line and titles
    // the failure box. Notifications are marked auto-generated, responder
    // replies (kind Reply) auto-replied. Returns when the dialogue has ended
    // or failed, having let events through meanwhile.
    void SendMail(const QString& callerProgram, const QString& smtpSubject, const QString& smtpMailTo,
                  const QString& smtpMessage, mail::MailKind kind = mail::MailKind::Notification);

    // Waits for SmtpStage to reach stageToWaitFor, at most smtpPauseRepeats
    // pauses; false on an error reply, a lost connection or time out.
    bool SmtpStageWait(std::int16_t stageToWaitFor, std::int16_t smtpPauseRepeats);

    std::int16_t SmtpStage = mail::kSmtpStarted;
    QByteArray CrLf;

private:
    frmSmtpClient();
    ~frmSmtpClient() override;
    void Form_Load();
    void tcpClient_DataArrival();
    void tcpClient_Lost();
    bool runDialogue(const QString& callerProgram, const QString& smtpMailTo, const QByteArray& message);
    void failTransfer(const QString& callerProgram, const QString& stepText);
    void sendLine(const QByteArray& command);

    QTcpSocket* tcpClient = nullptr;
    mail::SmtpReplyReader m_replies;
    mail::ReplyWait m_wait;
    bool m_connectionLost = false;
    bool m_greeted = false;
};

namespace mail {
// One notification through a loaded SMTP client window, unloaded again
// afterwards, with frmSmtpClient::SendMail's outcome.
void sendPlainMail(const QString& callerProgram, const QString& subject, const QString& mailTo,
                   const QString& message);
} // namespace mail

} // namespace qf
