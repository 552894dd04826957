#include "mail/pop_client.h"

#include <QSignalBlocker>
#include <QTcpSocket>
#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "mail/pop_rules.h"
#include "mail/request_actions.h"
#include "mail/responder_log.h"
#include "mail/smtp_client.h"
#include "platform/clock.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kNotFound = QStringLiteral("NOTFOUND");

// What the connection takes in at a time: a server that sends without end
// fills no more than this before the session has looked at it.
constexpr qint64 kReadBufferOctets = 64 * 1024;

} // namespace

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
}

frmPopClient::~frmPopClient() { closeConnection(); }

void frmPopClient::tcpClient_DataArrival()
{
    const QByteArray bytes = tcpClient->readAll();
    if (bytes.isEmpty() || !m_session) return;
    m_session->received(bytes, monotonicMs());
    m_mostHeld = qMax(m_mostHeld, m_session->mostHeld());
    m_wait.wake();
}

void frmPopClient::tcpClient_Lost()
{
    if (tcpClient->bytesAvailable() > 0) tcpClient_DataArrival();
    // A connection is lost once, though the socket reports an error and
    // then its end: the session may have connected again meanwhile.
    if (!m_session || m_lossReported) return;
    m_lossReported = true;
    m_session->connectionLost(monotonicMs());
    m_wait.wake();
}

// The session's own ending of a connection is no loss to report to it.
void frmPopClient::closeConnection()
{
    const QSignalBlocker quiet(tcpClient);
    tcpClient->abort();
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
    const SessionSettings& settingsNow = settings();
    m_session.emplace(mail::PopSession::Login{settingsNow.ResponderPopHostname, settingsNow.ResponderPopPort,
                                              settingsNow.ResponderPopUsername.toUtf8(),
                                              settingsNow.ResponderPopPassword.toUtf8()},
                      mail::pauseLengthMs());
    m_session->start(monotonicMs());
    for (;;) {
        try {
            drive();
            break;
        } catch (const std::exception&) {
            // The session takes its failure path, without a step's status
            // line, and goes on to its end (a second failure ends it at once).
            m_session->fail(monotonicMs());
        }
    }
    closeConnection();
    const bool failed = m_session->failed();
    m_mostHeld = qMax(m_mostHeld, m_session->mostHeld());
    m_session.reset();
    PopReply.clear();
    if (failed)
        messageBox(QStringLiteral("There was a problem communicating with the POP server"), BoxIcon::Exclamation,
                   QStringLiteral("Email Responder Error"));
}

// Does what the session says until it has finished, waiting for the bytes
// and the time it needs between.
void frmPopClient::drive()
{
    mail::PopSession& session = *m_session;
    for (;;) {
        applyEffects();
        switch (session.need()) {
        case mail::PopSession::Need::Finished:
            return;
        case mail::PopSession::Need::Message:
            dealWithMessage();
            session.messageDealtWith(monotonicMs());
            break;
        case mail::PopSession::Need::Bytes:
            // What a handler changed meanwhile is done before waiting.
            if (session.hasEffects()) break;
            m_wait.waitUntil(session.deadline());
            session.timePassed(monotonicMs());
            break;
        }
    }
}

void frmPopClient::applyEffects()
{
    // A connection handler may add effects while these are done.
    while (m_session->hasEffects()) {
        for (const mail::PopSession::Effect& effect : m_session->takeEffects()) {
            switch (effect.kind) {
            case mail::PopSession::Effect::Kind::Connect: {
                closeConnection();
                const mail::PopSession::Login& login = m_session->login();
                m_lossReported = false;
                tcpClient->connectToHost(login.host, static_cast<quint16>(login.port));
                break;
            }
            case mail::PopSession::Effect::Kind::Send:
                tcpClient->write(effect.command + QByteArrayLiteral("\r\n"));
                tcpClient->flush();
                break;
            case mail::PopSession::Effect::Kind::Close:
                closeConnection();
                break;
            case mail::PopSession::Effect::Kind::Status:
                LogStatus(effect.text);
                break;
            case mail::PopSession::Effect::Kind::Log:
                AddResponderLogEntry(effect.text);
                break;
            }
        }
    }
}

// One retrieved message: answered, or left unanswered as the rules say.
void frmPopClient::dealWithMessage()
{
    PopReply = m_session->takeMessage();
    const QString address = GetMailAddress();
    const QString subject = address == kNotFound ? QString() : GetSubject();
    if (address == kNotFound) {
        LogStatus(QStringLiteral("Email Responder - return path missing"));
    } else if (subject == kNotFound) {
        LogStatus(QStringLiteral("Email Responder - subject missing"));
    } else if (const mail::RetrievedHeaders headers =
                   mail::readRetrievedHeaders(PopReply, settings().ResponderSmtpReturnAddress);
               headers.automated) {
        // Answering another program's mail, or its own, could start two
        // responders answering each other for ever.
        LogStatus(QStringLiteral("Email Responder - automated message ignored"));
        AddResponderLogEntry(QStringLiteral("Automated message ignored from ")
                             + (headers.from.isEmpty() ? QStringLiteral("<>") : headers.from));
    } else {
        const QString reply = ActionMail(subject, address);
        frmSmtpClient::Load().SendMail(QStringLiteral("Email Responder"), QStringLiteral("Fault Request"), address,
                                       reply, mail::MailKind::Reply);
        frmSmtpClient::Unload();
    }
    PopReply.clear();
    PopReply.squeeze();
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
