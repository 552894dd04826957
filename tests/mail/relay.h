#pragma once
// A relay on 127.0.0.1 between a client and a real server, for lines real
// servers do not make: it can hand the server's bytes on at a set rate (a
// slow line), and it can drop the first connection when the client sends a
// chosen command. It runs on the test's own thread; the clients' waits let
// its events run.
//
// The client's bytes reach the server only once every byte the server sent
// before them has been handed on, as a server behind a slow line reads its
// next command only after it has sent what it was sending: a QUIT sent in
// the middle of a message is answered after the message.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace qf::test {

class Relay : public QObject {
    Q_OBJECT
public:
    explicit Relay(quint16 serverPort);
    ~Relay() override;

    quint16 port() const;
    // The server's bytes reach the client at no more than this rate; 0 for
    // no limit.
    void setBytesPerSecond(qint64 rate) { m_rate = rate; }
    // The first connection is closed delayMs after the client sends a line
    // beginning with prefix; that line and what follows are not forwarded.
    void dropFirstOn(const QByteArray& prefix, int delayMs)
    {
        m_dropOn = prefix;
        m_dropDelayMs = delayMs;
    }
    int connections() const { return int(m_links.size()); }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        QByteArray toClient; // server bytes not yet handed on
        QByteArray fromClient; // client bytes of an unfinished line, for dropping
        QByteArray toServer;   // client bytes waiting for the server's bytes before them
        QElapsedTimer since;
        qint64 handedOn = 0;
        bool serverGone = false;
        bool dropping = false; // watching for the line that drops it
        bool dropped = false;
    };

    void onConnection();
    void pump();
    void fromClient(Link& link);
    void toServer(Link& link);
    void close(Link& link);

    QTcpServer* m_listener;
    QTimer* m_pace;
    quint16 m_serverPort;
    qint64 m_rate = 0;
    QByteArray m_dropOn;
    int m_dropDelayMs = 0;
    std::vector<std::unique_ptr<Link>> m_links;
};

} // namespace qf::test
