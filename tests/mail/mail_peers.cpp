#include "mail_peers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace qf::test {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool waitForListener(quint16 port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200)) {
            socket.abort();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

namespace {
QString sourceFolder()
{
    return qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/tests/mail");
}
} // namespace

SmtpSink::SmtpSink()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_port = freeLoopbackPort();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), sourceFolder());
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -n: stay as the user the tests run as (root in CI) instead of nobody.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                     QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("-c"), QStringLiteral("qf_sink.Sink"),
                     m_dir.path()});
    if (!m_process.waitForStarted(5000) || !waitForListener(m_port, 10000)) {
        m_error = QStringLiteral("the SMTP sink did not start: ") + QString::fromUtf8(m_process.readAll());
        m_process.kill();
        m_process.waitForFinished(2000);
        return;
    }
    m_started = true;
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

std::vector<ReceivedMail> SmtpSink::received() const
{
    std::vector<ReceivedMail> mails;
    const QDir dir(m_dir.path());
    for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        ReceivedMail mail;
        QFile data(dir.filePath(name));
        if (data.open(QIODevice::ReadOnly)) mail.data = data.readAll();
        QFile envelope(dir.filePath(name.left(name.size() - 4) + QStringLiteral(".env")));
        if (envelope.open(QIODevice::ReadOnly)) {
            QStringList lines = QString::fromUtf8(envelope.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!lines.isEmpty()) mail.mailFrom = lines.takeFirst();
            mail.rcptTo = lines;
        }
        mails.push_back(mail);
    }
    return mails;
}

void SmtpSink::clear()
{
    QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
}

} // namespace qf::test
