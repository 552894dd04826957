#pragma once
// Real mail servers on 127.0.0.1 for the tests, started and stopped by the
// test itself: an SMTP sink (aiosmtpd run by the system python3) that keeps
// every message it receives.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qf::test {

// A loopback port nothing listens on now.
quint16 freeLoopbackPort();
// Waits up to timeoutMs for something to accept connections on the port.
bool waitForListener(quint16 port, int timeoutMs);

struct ReceivedMail {
    QString mailFrom;
    QStringList rcptTo;
    QByteArray data; // as received, line ends and all
};

class SmtpSink {
public:
    SmtpSink();  // starts the server; check started()
    ~SmtpSink(); // stops it

    bool started() const { return m_started; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // Every message received so far, in order.
    std::vector<ReceivedMail> received() const;
    // Forgets the messages received so far.
    void clear();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_started = false;
    QString m_error;
};

} // namespace qf::test
