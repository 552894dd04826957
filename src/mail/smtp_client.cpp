#include "mail/smtp_client.h"

#include <QTcpSocket>
#include <exception>

#include "core/log/status_log.h"
#include "platform/clock.h"
#include "platform/prompts.h"

namespace qf {

namespace {
frmSmtpClient* g_window = nullptr;
int g_loads = 0;
} // namespace

frmSmtpClient& frmSmtpClient::Load()
{
    if (!g_window) g_window = new frmSmtpClient;
    ++g_loads;
    return *g_window;
}

void frmSmtpClient::Unload()
{
    if (g_loads > 0) --g_loads;
    if (g_loads == 0 && g_window) {
        frmSmtpClient* window = g_window;
        g_window = nullptr;
        delete window;
    }
}

frmSmtpClient* frmSmtpClient::loaded() { return g_window; }

frmSmtpClient::frmSmtpClient()
{
    setObjectName(QStringLiteral("frmSmtpClient"));
    setWindowTitle(QStringLiteral("SMTP Client"));
    setEnabled(false);
    tcpClient = new QTcpSocket(this);
    tcpClient->setObjectName(QStringLiteral("tcpClient"));
    connect(tcpClient, &QTcpSocket::readyRead, this, &frmSmtpClient::tcpClient_DataArrival);
    connect(tcpClient, &QTcpSocket::disconnected, this, &frmSmtpClient::tcpClient_Lost);
    connect(tcpClient, &QTcpSocket::errorOccurred, this, &frmSmtpClient::tcpClient_Lost);
    Form_Load();
}

frmSmtpClient::~frmSmtpClient() { tcpClient->abort(); }

void frmSmtpClient::Form_Load() { CrLf = QByteArrayLiteral("\r\n"); }

void frmSmtpClient::tcpClient_DataArrival()
{
    for (const int code : m_replies.feed(tcpClient->readAll())) {
        if (code == 220) m_greeted = true;
        SmtpStage = mail::nextSmtpStage(SmtpStage, code);
    }
    m_wait.wake();
}

// A refused, failed or closed connection: no reply can come any more, so a
// wait need not sit out its pauses. Bytes that came before the end count first.
void frmSmtpClient::tcpClient_Lost()
{
    if (tcpClient->bytesAvailable() > 0) tcpClient_DataArrival();
    m_connectionLost = true;
    m_wait.wake();
}

bool frmSmtpClient::SmtpStageWait(std::int16_t stageToWaitFor, std::int16_t smtpPauseRepeats)
{
    return m_wait.wait(SmtpStage, stageToWaitFor, smtpPauseRepeats, mail::kSmtpError, m_connectionLost);
}

void frmSmtpClient::sendLine(const QByteArray& command)
{
    tcpClient->write(command + CrLf);
    tcpClient->flush();
}

void frmSmtpClient::SendMail(const QString& callerProgram, const QString& smtpSubject, const QString& smtpMailTo,
                             const QString& smtpMessage, mail::MailKind kind)
{
    LogStatus(callerProgram + QStringLiteral(" - SMTP transfer attempt"));
    SmtpStage = mail::kSmtpStarted;
    m_greeted = false;
    try {
        const SessionSettings& s = settings();
        if (s.ResponderSmtpHostname.isEmpty() || s.ResponderSmtpPort == 0) {
            failTransfer(callerProgram, QStringLiteral(" - SMTP details not entered correctly"));
            return;
        }
        // An address that would break the command it stands in is never sent.
        if (!mail::isSendableAddress(s.ResponderSmtpReturnAddress)) {
            failTransfer(callerProgram, QStringLiteral(" - SMTP sender failure"));
            return;
        }
        if (!mail::isSendableAddress(smtpMailTo)) {
            failTransfer(callerProgram, QStringLiteral(" - SMTP recipient failure"));
            return;
        }
        const QByteArray message = mail::buildSmtpMessage(
            {s.ResponderSmtpReturnAddress, smtpSubject, smtpMessage, kind, now()});
        if (message.isEmpty()) {
            failTransfer(callerProgram, QString());
            return;
        }
        if (runDialogue(callerProgram, smtpMailTo, message)) {
            LogStatus(callerProgram + QStringLiteral(" - SMTP transfer complete"));
            appState().MailInProgress = kFalse;
            tcpClient->disconnectFromHost();
        }
    } catch (const std::exception&) {
        failTransfer(callerProgram, QString());
    }
}

bool frmSmtpClient::runDialogue(const QString& callerProgram, const QString& smtpMailTo, const QByteArray& message)
{
    const SessionSettings& s = settings();
    tcpClient->abort();
    m_replies.clear();
    m_connectionLost = false;
    tcpClient->connectToHost(s.ResponderSmtpHostname, static_cast<quint16>(s.ResponderSmtpPort));

    for (const mail::SmtpStep& step : mail::smtpSteps()) {
        switch (step.command) {
        case mail::SmtpCommand::None:
            break;
        case mail::SmtpCommand::Helo:
            sendLine(QByteArrayLiteral("HELO ") + mail::kHeloDomain);
            break;
        case mail::SmtpCommand::MailFrom:
            sendLine("MAIL FROM:<" + s.ResponderSmtpReturnAddress.toUtf8() + '>');
            break;
        case mail::SmtpCommand::RcptTo:
            sendLine("RCPT TO:<" + smtpMailTo.toUtf8() + '>');
            break;
        case mail::SmtpCommand::Data:
            sendLine(QByteArrayLiteral("DATA"));
            break;
        case mail::SmtpCommand::Message:
            // Already ends with CR LF "." CR LF.
            tcpClient->write(message);
            tcpClient->flush();
            break;
        case mail::SmtpCommand::Quit:
            sendLine(QByteArrayLiteral("QUIT"));
            // QUIT is sent now: the failure path must not send it again.
            m_greeted = false;
            break;
        }
        if (!SmtpStageWait(step.awaitedStage, step.pauses)) {
            failTransfer(callerProgram, QString::fromLatin1(step.failureText));
            return false;
        }
    }
    return true;
}

void frmSmtpClient::failTransfer(const QString& callerProgram, const QString& stepText)
{
    if (!stepText.isEmpty()) LogStatus(callerProgram + stepText);
    // Once the server has greeted, it is told the session ends, so it can
    // close it cleanly instead of waiting for a lost connection.
    if (m_greeted && tcpClient->state() == QAbstractSocket::ConnectedState) {
        sendLine(QByteArrayLiteral("QUIT"));
        tcpClient->disconnectFromHost();
    } else {
        tcpClient->abort();
    }
    m_greeted = false;
    messageBox(QStringLiteral("There was a problem communicating with the SMTP server"), BoxIcon::Information,
               callerProgram);
    LogStatus(callerProgram + QStringLiteral(" - SMTP transfer failed"));
}

void mail::sendPlainMail(const QString& callerProgram, const QString& subject, const QString& mailTo,
                         const QString& message)
{
    frmSmtpClient& client = frmSmtpClient::Load();
    struct Unload {
        ~Unload() { frmSmtpClient::Unload(); }
    } unload;
    client.SendMail(callerProgram, subject, mailTo, message);
}

} // namespace qf
