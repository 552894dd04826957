#include "mail/pop_client.h"

#include <QTcpSocket>
#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "mail/request_actions.h"
#include "mail/responder_log.h"
#include "mail/smtp_client.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kNotFound = QStringLiteral("NOTFOUND");

struct LoginStep {
    const char* command; // followed by the setting it sends, if any
    std::int16_t awaitedStage;
    const char* failureText;
};

const LoginStep kLoginSteps[] = {
    {nullptr, 1, "Email Responder - POP connection failure"},
    {"USER ", 2, "Email Responder - POP username failure"},
    {"PASS ", 3, "Email Responder - POP password failure"},
    {"STAT", 4, "Email Responder - POP stat failure"},
};
constexpr std::int16_t kLoginPauses = 15;
constexpr std::int16_t kRetrievalPauses = 50;
constexpr std::int16_t kCommandPauses = 15;
// What the connection takes in at a time: a server that sends without end
// fills no more than this before the reader has looked at it.
constexpr qint64 kReadBufferOctets = 64 * 1024;

Seam<mail::RetrievalPace> g_paceSeam;
// The pace now: the seam's own, or a test's while its override lasts.
const mail::RetrievalPace& g_pace = g_paceSeam.value();

} // namespace

Seam<mail::RetrievalPace>& mail::retrievalPaceSeam() { return g_paceSeam; }

frmPopClient::frmPopClient()
{
    setObjectName(QStringLiteral("frmPopClient"));
    setWindowTitle(QStringLiteral("Responder Pop Client"));
    setEnabled(false);
    tcpClient = new QTcpSocket(this);
    tcpClient->setObjectName(QStringLiteral("tcpClient"));
    tcpClient->setReadBufferSize(kReadBufferOctets);
    connect(tcpClient, &QTcpSocket::readyRead, this, &frmPopClient::tcpClient_DataArrival);
    connect(tcpClient, &QTcpSocket::disconnected, this, &frmPopClient::tcpClient_Lost);
    connect(tcpClient, &QTcpSocket::errorOccurred, this, &frmPopClient::tcpClient_Lost);
    Form_Load();
}

frmPopClient::~frmPopClient() { tcpClient->abort(); }

void frmPopClient::Form_Load() { CrLf = QByteArrayLiteral("\r\n"); }

void frmPopClient::tcpClient_DataArrival()
{
    const QByteArray bytes = tcpClient->readAll();
    if (bytes.isEmpty()) return;
    m_replies.feed(bytes, PopStage, PopReply);
    m_wait.arrived();
}

void frmPopClient::tcpClient_Lost()
{
    if (tcpClient->bytesAvailable() > 0) tcpClient_DataArrival();
    m_connectionLost = true;
    m_wait.wake();
}

bool frmPopClient::PopStageWait(std::int16_t stageToWaitFor, std::int16_t popPauseRepeats)
{
    // A message is waited for as long as its bytes keep coming: a large one
    // on a slow line takes longer than the pauses allow in all, while a
    // server that falls silent still fails in their time. A server that
    // keeps sending a little but never the end fails when the retrieval has
    // lasted as long as its declared size allows.
    if (stageToWaitFor == mail::kPopRetrieved)
        return m_wait.wait(PopStage, stageToWaitFor, popPauseRepeats, mail::kPopError, m_connectionLost,
                           mail::ReplyWait::Limit::FromLastArrival, m_retrievalEnds);
    return m_wait.wait(PopStage, stageToWaitFor, popPauseRepeats, mail::kPopError, m_connectionLost);
}

void frmPopClient::sendLine(const QByteArray& command)
{
    tcpClient->write(command + CrLf);
    tcpClient->flush();
}

QString frmPopClient::GetMailAddress()
{
    const mail::RetrievedHeaders headers = mail::readRetrievedHeaders(PopReply);
    if (headers.addressUnreadable) {
        LogStatus(QStringLiteral("Email Responder - failure accessing the return address"));
        return kNotFound;
    }
    return headers.address.value_or(kNotFound);
}

QString frmPopClient::GetSubject() { return mail::readRetrievedHeaders(PopReply).subject.value_or(kNotFound); }

QString frmPopClient::ActionMail(const QString& subject, const QString& mailFrom)
{
    return actionMail(subject, mailFrom);
}

void frmPopClient::GetPopMail()
{
    LogStatus(QStringLiteral("Email Responder - starting POP communication"));
    PopStage = mail::kPopStarted;
    m_loggedIn = false;
    try {
        const SessionSettings& settingsNow = settings();
        if (settingsNow.ResponderPopHostname.isEmpty() || settingsNow.ResponderPopPort == 0) {
            failSession(QStringLiteral("Email Responder - POP details not entered correctly"));
            return;
        }
        tcpClient->abort();
        m_replies.clear();
        m_connectionLost = false;
        tcpClient->connectToHost(settingsNow.ResponderPopHostname, static_cast<quint16>(settingsNow.ResponderPopPort));

        for (const LoginStep& step : kLoginSteps) {
            if (step.command) {
                QByteArray command(step.command);
                if (step.awaitedStage == 2) command += settingsNow.ResponderPopUsername.toUtf8();
                if (step.awaitedStage == 3) command += settingsNow.ResponderPopPassword.toUtf8();
                sendLine(command);
            }
            if (!PopStageWait(step.awaitedStage, kLoginPauses)) {
                failSession(QString::fromLatin1(step.failureText));
                return;
            }
            if (step.awaitedStage == mail::kPopLoggedIn) m_loggedIn = true;
        }

        const std::optional<std::int16_t> count = mail::statMessageCount(PopReply);
        if (!count) {
            failSession(QString());
            return;
        }
        LogStatus(QStringLiteral("Email Responder - ") + QString::number(*count)
                  + QStringLiteral(" messages available for download"));
        if (*count == 0) PopStage = mail::kPopDeleted;

        // Each retrieval is bounded by what the server declared: it may hold
        // no more than the maildrop's size allows, and it must come at the
        // least rate.
        const qint64 declared = mail::statMaildropOctets(PopReply);
        const qint64 graceMs = g_pace.graceMs >= 0 ? g_pace.graceMs : mail::pauseLengthMs() * kRetrievalPauses;
        m_retrievalMs = mail::retrievalTimeBoundMs(declared, graceMs, g_pace.leastOctetsPerSecond);

        for (std::int16_t i = 1; i <= *count; ++i) {
            PopStage = mail::kPopRetrieving;
            PopReply.clear();
            m_replies.startRetrieval(mail::retrievalOctetBound(declared));
            m_retrievalEnds = QDeadlineTimer(m_retrievalMs, Qt::PreciseTimer);
            sendLine("RETR " + QByteArray::number(i));
            if (!PopStageWait(mail::kPopRetrieved, kRetrievalPauses)) {
                failSession(QStringLiteral("Email Responder - POP message retieval failure"));
                return;
            }
            LogStatus(QStringLiteral("Email Responder - working on message ") + QString::number(i));

            const QString address = GetMailAddress();
            const QString subject = address == kNotFound ? QString() : GetSubject();
            if (address == kNotFound) {
                LogStatus(QStringLiteral("Email Responder - return path missing"));
            } else if (subject == kNotFound) {
                LogStatus(QStringLiteral("Email Responder - subject missing"));
            } else if (const mail::RetrievedHeaders headers = mail::readRetrievedHeaders(PopReply); headers.automated) {
                // Answering another program's mail could start two responders
                // answering each other for ever.
                LogStatus(QStringLiteral("Email Responder - automated message ignored"));
                AddResponderLogEntry(QStringLiteral("Automated message ignored from ")
                                     + (headers.from.isEmpty() ? QStringLiteral("<>") : headers.from));
            } else {
                const QString reply = ActionMail(subject, address);
                frmSmtpClient::Load().SendMail(QStringLiteral("Email Responder"), QStringLiteral("Fault Request"),
                                               address, reply, mail::MailKind::Reply);
                frmSmtpClient::Unload();
            }

            sendLine("DELE " + QByteArray::number(i));
            if (!PopStageWait(mail::kPopDeleted, kCommandPauses)) {
                failSession(QStringLiteral("Email Responder - POP message removal failure"));
                return;
            }
        }

        sendLine(QByteArrayLiteral("QUIT"));
        m_loggedIn = false; // QUIT is sent: the failure path must not send it again
        if (!PopStageWait(mail::kPopQuitAnswered, kCommandPauses)) {
            failSession(QStringLiteral("Email Responder - POP disconnection failure"));
            return;
        }
        tcpClient->disconnectFromHost();
        LogStatus(QStringLiteral("Email Responder - POP communication completed successfully"));
    } catch (const std::exception&) {
        failSession(QString());
    }
}

void frmPopClient::closeSession()
{
    // Once logged in the server is told the session ends, so the messages
    // already answered and marked for deletion go and are never answered twice.
    if (m_loggedIn && tcpClient->state() == QAbstractSocket::ConnectedState) {
        m_loggedIn = false;
        // The server answers QUIT once it has sent the rest of a message
        // under way, which is passed over without being held. On a slow line
        // that rest may take longer than a command's pauses, and a session
        // closed before the answer deletes nothing: the wait goes on as long
        // as bytes keep coming, for as long again as the retrieval was given,
        // so that a server that never ends its message is still left.
        m_replies.giveUp();
        const bool restToCome = m_replies.passingOver();
        PopReply.clear();
        PopStage = mail::kPopDeleted;
        sendLine(QByteArrayLiteral("QUIT"));
        if (restToCome)
            m_wait.wait(PopStage, mail::kPopQuitAnswered, kCommandPauses, mail::kPopError, m_connectionLost,
                        mail::ReplyWait::Limit::FromLastArrival, QDeadlineTimer(m_retrievalMs, Qt::PreciseTimer));
        else
            PopStageWait(mail::kPopQuitAnswered, kCommandPauses);
        tcpClient->disconnectFromHost();
        return;
    }
    m_loggedIn = false;
    tcpClient->abort();
}

void frmPopClient::failSession(const QString& stepText)
{
    if (!stepText.isEmpty()) LogStatus(stepText);
    closeSession();
    LogStatus(QStringLiteral("Email Responder - POP communication failed"));
    messageBox(QStringLiteral("There was a problem communicating with the POP server"), BoxIcon::Exclamation,
               QStringLiteral("Email Responder Error"));
}

// --- The run ----------------------------------------------------------------

namespace {

// The commands a run switches off while it works, and on again after it.
void setRunCommandsEnabled(bool enabled)
{
    MainWindowPort* window = mainWindow();
    if (!window) return;
    window->setMenuEnabled(QStringLiteral("mnuDatabase"), enabled);
    window->setMenuEnabled(QStringLiteral("mnuFaultsOpen"), enabled);
    window->setMenuEnabled(QStringLiteral("mnuResponder"), enabled);
    window->setButtonEnabled(QStringLiteral("Responder"), enabled);
}

bool g_running = false;

} // namespace

void mail::RunResponder()
{
    if (settings().ResponderEnabled == 0) return;
    if (appState().FaultWindowCount >= 1) {
        messageBox(QStringLiteral("The responder cannot operate whilst fault windows remain open"),
                   BoxIcon::Information, QStringLiteral("Email Responder"));
        return;
    }
    // One run at a time: a run started while another waits for a reply would
    // share its connections.
    if (g_running || appState().MailInProgress == kTrue) {
        LogStatus(QStringLiteral("Email Responder - please wait until the responder has finished"));
        return;
    }
    g_running = true;
    {
        // Held for the whole run, whatever other mail is sent meanwhile.
        const MailInProgressHold hold;
        bool smtpLoaded = false;
        try {
            setRunCommandsEnabled(false);
            frmPopClient pop;
            frmSmtpClient::Load();
            smtpLoaded = true;
            pop.GetPopMail();
            smtpLoaded = false;
            frmSmtpClient::Unload();
        } catch (const std::exception&) {
            LogStatus(QStringLiteral("Basic mail failure"));
            if (smtpLoaded) frmSmtpClient::Unload();
        }
        setRunCommandsEnabled(true);
    }
    g_running = false;
}

} // namespace qf
