#pragma once
// Real mail servers on 127.0.0.1 for the tests, started and stopped by the
// test itself: an SMTP sink (aiosmtpd run by the system python3) that keeps
// every message it receives, and Dovecot's POP3 server on a Maildir the test
// fills (started as root, as CI runs, with Dovecot's own processes as nobody).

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

class PopServer {
public:
    // The mailbox's user and password.
    static constexpr const char* kUser = "support";
    static constexpr const char* kPassword = "s3cret";

    PopServer();  // starts Dovecot; check started()
    ~PopServer(); // stops it

    bool started() const { return m_started; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

    // Drops a message into the mailbox; its line ends become CR LF. The file
    // name is made unique (Dovecot keeps the names it has seen), name only
    // tells the messages apart when reading the folder by hand.
    void put(const QString& name, const QByteArray& message);
    // The number of messages in the mailbox.
    int count() const;
    void clear();

private:
    QString maildir() const;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_started = false;
    QString m_error;
    int m_delivered = 0;
};

} // namespace qf::test
