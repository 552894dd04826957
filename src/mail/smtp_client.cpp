#include "mail/smtp_client.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <exception>

#include "core/log/status_log.h"
#include "mail/reply_wait.h"
#include "platform/clock.h"
#include "platform/prompts.h"

namespace qf {

namespace {
frmSmtpClient* g_window = nullptr;
int g_loads = 0;

// What the connection takes in at a time: a server that sends without end
// fills no more than this before the reply reader has looked at it.
constexpr qint64 kReadBufferOctets = 64 * 1024;

// The failure path's end, once the step (if any) has been reported and the
// connection closed.
bool reportFailure(const QString& callerProgram)
{
    messageBox(QStringLiteral("There was a problem communicating with the SMTP server"), BoxIcon::Information,
               callerProgram);
    LogStatus(callerProgram + QStringLiteral(" - SMTP transfer failed"));
    return false;
}

// A failure found before any connection is made.
bool failBeforeConnecting(const QString& callerProgram, const QString& stepText)
{
    if (!stepText.isEmpty()) LogStatus(callerProgram + stepText);
    return reportFailure(callerProgram);
}
} // namespace

// One send's dialogue: what it sends, and how it ended. It lives on the
// stack of the SendMail that waits for it.
struct frmSmtpClient::Exchange {
    QString callerProgram;
    QByteArray mailFrom;
    QByteArray mailTo;
    QByteArray message;
    bool done = false;
    bool sent = false;
    QEventLoop* wait = nullptr;
};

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
    tcpClient->setReadBufferSize(kReadBufferOctets);
    connect(tcpClient, &QTcpSocket::readyRead, this, &frmSmtpClient::tcpClient_DataArrival);
    connect(tcpClient, &QTcpSocket::disconnected, this, &frmSmtpClient::tcpClient_Lost);
    connect(tcpClient, &QTcpSocket::errorOccurred, this, &frmSmtpClient::tcpClient_Lost);
    m_stepTimer = new QTimer(this);
    m_stepTimer->setSingleShot(true);
    m_stepTimer->setTimerType(Qt::PreciseTimer);
    connect(m_stepTimer, &QTimer::timeout, this, [this] {
        if (m_current) failStep(mail::smtpSteps()[m_step].failureText);
    });
    Form_Load();
}

frmSmtpClient::~frmSmtpClient()
{
    // Every user has unloaded, so no send waits any more; should one still,
    // it ends as failed rather than wait for ever.
    std::deque<Exchange*> left = std::move(m_waiting);
    if (m_current) left.push_front(m_current);
    m_current = nullptr;
    for (Exchange* exchange : left) {
        exchange->done = true;
        if (exchange->wait) exchange->wait->quit();
    }
    tcpClient->abort();
}

void frmSmtpClient::Form_Load() { CrLf = QByteArrayLiteral("\r\n"); }

void frmSmtpClient::sendLine(const QByteArray& command)
{
    tcpClient->write(command + CrLf);
    tcpClient->flush();
}

bool frmSmtpClient::SendMail(const QString& callerProgram, const QString& smtpSubject, const QString& smtpMailTo,
                             const QString& smtpMessage, mail::MailKind kind)
{
    LogStatus(callerProgram + QStringLiteral(" - SMTP transfer attempt"));
    Exchange exchange;
    try {
        const SessionSettings& s = settings();
        if (s.ResponderSmtpHostname.isEmpty() || s.ResponderSmtpPort == 0)
            return failBeforeConnecting(callerProgram, QStringLiteral(" - SMTP details not entered correctly"));
        // An address the server could not take is never sent; a domain in
        // Unicode goes in its ASCII form, the return address's as the
        // recipient's.
        const QString returnAddress = mail::sendingAddress(s.ResponderSmtpReturnAddress);
        if (!mail::isSendableAddress(returnAddress))
            return failBeforeConnecting(callerProgram, QStringLiteral(" - SMTP sender failure"));
        const QString mailTo = mail::sendingAddress(smtpMailTo);
        if (!mail::isSendableAddress(mailTo))
            return failBeforeConnecting(callerProgram, QStringLiteral(" - SMTP recipient failure"));
        exchange.message = mail::buildSmtpMessage({returnAddress, smtpSubject, smtpMessage, kind, now()});
        if (exchange.message.isEmpty()) return failBeforeConnecting(callerProgram, QString());
        exchange.callerProgram = callerProgram;
        exchange.mailFrom = returnAddress.toLatin1();
        exchange.mailTo = mailTo.toLatin1();
    } catch (const std::exception&) {
        return failBeforeConnecting(callerProgram, QString());
    }

    m_waiting.push_back(&exchange);
    if (!m_current) startNextExchange();
    if (!exchange.done) {
        QEventLoop wait;
        exchange.wait = &wait;
        wait.exec();
        exchange.wait = nullptr;
    }
    return exchange.sent || reportFailure(callerProgram);
}

void frmSmtpClient::startNextExchange()
{
    if (m_current || m_waiting.empty()) return;
    // Whatever is left of the last connection goes before the next is made,
    // so none of its signals count for the new dialogue.
    tcpClient->abort();
    m_current = m_waiting.front();
    m_waiting.pop_front();
    SmtpStage = mail::kSmtpStarted;
    m_step = 0;
    m_greeted = false;
    m_connectionLost = false;
    m_replies.clear();
    try {
        const SessionSettings& s = settings();
        tcpClient->connectToHost(s.ResponderSmtpHostname, static_cast<quint16>(s.ResponderSmtpPort));
        startStep();
    } catch (const std::exception&) {
        failStep(nullptr);
    }
}

// Sends the current step's command and waits for its reply: at most the
// step's pauses of ResponderCommsTimeout x 0.2 s. A pause of zero or less
// lets no event through, so the stage is looked at once, as it stands.
void frmSmtpClient::startStep()
{
    const Exchange* exchange = m_current;
    const mail::SmtpStep& step = mail::smtpSteps()[m_step];
    switch (step.command) {
    case mail::SmtpCommand::None:
        break;
    case mail::SmtpCommand::Helo:
        sendLine(QByteArrayLiteral("HELO ") + mail::kHeloDomain);
        break;
    case mail::SmtpCommand::MailFrom:
        sendLine("MAIL FROM:<" + m_current->mailFrom + '>');
        break;
    case mail::SmtpCommand::RcptTo:
        sendLine("RCPT TO:<" + m_current->mailTo + '>');
        break;
    case mail::SmtpCommand::Data:
        sendLine(QByteArrayLiteral("DATA"));
        break;
    case mail::SmtpCommand::Message:
        // Already ends with CR LF "." CR LF.
        tcpClient->write(m_current->message);
        tcpClient->flush();
        break;
    case mail::SmtpCommand::Quit:
        sendLine(QByteArrayLiteral("QUIT"));
        // QUIT is sent now: the failure path must not send it again.
        m_greeted = false;
        break;
    }
    // Sending can find the connection gone, and that ends the dialogue.
    if (m_current != exchange) return;
    const qint64 pauseMs = mail::pauseLengthMs();
    if (step.pauses <= 0 || pauseMs <= 0) {
        if (step.pauses > 0 && SmtpStage == step.awaitedStage)
            checkStage();
        else
            failStep(step.failureText);
        return;
    }
    m_stepTimer->start(static_cast<int>(qMin<qint64>(pauseMs * step.pauses, 1 << 30)));
    // Replies that came before the command went out count as well.
    checkStage();
}

void frmSmtpClient::tcpClient_DataArrival()
{
    const QByteArray bytes = tcpClient->readAll();
    if (!m_current) return;
    for (const int code : m_replies.feed(bytes)) {
        if (code == 220) m_greeted = true;
        SmtpStage = mail::nextSmtpStage(SmtpStage, code);
    }
    checkStage();
}

// A refused, failed or closed connection: no reply can come any more, so a
// step need not sit out its pauses. Bytes that came before the end count first.
void frmSmtpClient::tcpClient_Lost()
{
    const Exchange* exchange = m_current;
    if (tcpClient->bytesAvailable() > 0) tcpClient_DataArrival();
    // The last replies may have ended the dialogue, and the next one started.
    if (!m_current || m_current != exchange) return;
    m_connectionLost = true;
    checkStage();
}

void frmSmtpClient::checkStage()
{
    if (!m_current) return;
    const mail::SmtpStep& step = mail::smtpSteps()[m_step];
    if (SmtpStage == step.awaitedStage) {
        m_stepTimer->stop();
        if (++m_step < mail::smtpSteps().size()) {
            try {
                startStep();
            } catch (const std::exception&) {
                failStep(nullptr);
            }
            return;
        }
        LogStatus(m_current->callerProgram + QStringLiteral(" - SMTP transfer complete"));
        endExchange(true);
    } else if (SmtpStage == mail::kSmtpError || m_connectionLost) {
        failStep(step.failureText);
    }
}

void frmSmtpClient::failStep(const char* stepText)
{
    if (stepText) LogStatus(m_current->callerProgram + QString::fromLatin1(stepText));
    endExchange(false);
}

void frmSmtpClient::endExchange(bool sent)
{
    // The dialogue is over before its connection closes, so nothing the
    // closing signals counts for it.
    Exchange* ended = m_current;
    m_current = nullptr;
    m_stepTimer->stop();
    if (sent) {
        tcpClient->disconnectFromHost();
    } else if (m_greeted && tcpClient->state() == QAbstractSocket::ConnectedState) {
        // Once the server has greeted, it is told the session ends, so it can
        // close it cleanly instead of waiting for a lost connection.
        sendLine(QByteArrayLiteral("QUIT"));
        tcpClient->disconnectFromHost();
    } else {
        tcpClient->abort();
    }
    m_greeted = false;
    ended->sent = sent;
    ended->done = true;
    if (ended->wait) ended->wait->quit();
    // The next dialogue starts once the handler that ended this one has
    // returned: the socket's own clean-up after an error or a lost
    // connection would otherwise reset the connection just made.
    if (!m_waiting.empty()) QMetaObject::invokeMethod(this, &frmSmtpClient::startNextExchange, Qt::QueuedConnection);
}

bool mail::sendPlainMail(const QString& callerProgram, const QString& subject, const QString& mailTo,
                         const QString& message)
{
    frmSmtpClient& client = frmSmtpClient::Load();
    struct Unload {
        ~Unload() { frmSmtpClient::Unload(); }
    } unload;
    return client.SendMail(callerProgram, subject, mailTo, message);
}

} // namespace qf
