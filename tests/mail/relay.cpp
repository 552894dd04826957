/*
 * Relays each connection accepted on a local port to a server on the given port, holding the
 * server's bytes in a per-connection Link and handing them to the client in pump, which a 10 ms
 * timer and every server read drive. Client bytes go to the server only through toServer, which
 * waits until the Link's server bytes have all been handed on. The first connection can also watch
 * for a line starting with the drop prefix, after which it is closed on a timer.
 */
#include "relay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qf::test {

Relay::Relay(quint16 serverPort) : m_listener(new QTcpServer(this)), m_pace(new QTimer(this)), m_serverPort(serverPort)
{
    // Port 0 lets the system pick a free port, which port() reads back from the listener.
    m_listener->listen(QHostAddress::LocalHost, 0);
    connect(m_listener, &QTcpServer::newConnection, this, &Relay::onConnection);
    m_pace->setInterval(10);
    connect(m_pace, &QTimer::timeout, this, &Relay::pump);
    m_pace->start();
}

// Aborting resets both sockets at once rather than waiting for an orderly disconnect.
Relay::~Relay()
{
    for (const auto& link : m_links) {
        if (link->client) link->client->abort();
        if (link->server) link->server->abort();
    }
}

quint16 Relay::port() const { return m_listener->serverPort(); }

void Relay::onConnection()
{
    while (QTcpSocket* client = m_listener->nextPendingConnection()) {
        client->setParent(this);
        auto link = std::make_unique<Link>();
        Link* l = link.get();
        l->client = client;
        l->server = new QTcpSocket(this);
        // m_links is empty only before the first push_back, so only the first connection watches;
        // an empty prefix turns watching off.
        l->dropping = m_links.empty() && !m_dropOn.isEmpty();
        l->since.start();
        m_links.push_back(std::move(link));
        // The lambdas hold the Link's raw address, which stays put because each Link lives in its
        // own unique_ptr and no shown code removes one.
        connect(l->server, &QTcpSocket::readyRead, this, [this, l] {
            l->toClient += l->server->readAll();
            pump();
        });
        connect(l->server, &QTcpSocket::disconnected, this, [this, l] {
            l->serverGone = true;
            pump();
        });
        connect(client, &QTcpSocket::readyRead, this, [this, l] { fromClient(*l); });
        connect(client, &QTcpSocket::disconnected, this, [this, l] { close(*l); });
        l->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }
}

void Relay::fromClient(Link& link)
{
    if (!link.client) return;
    const QByteArray bytes = link.client->readAll();
    // After the drop, client bytes are still read so they do not pile up, then discarded.
    if (link.dropped) return;
    if (link.dropping) {
        link.fromClient += bytes;
        // Each complete line is checked against the prefix and removed; a partial line stays in
        // fromClient until its line feed arrives.
        for (qsizetype end; (end = link.fromClient.indexOf('\n')) >= 0; link.fromClient.remove(0, end + 1)) {
            if (link.fromClient.startsWith(m_dropOn)) {
                link.dropping = false;
                link.dropped = true;
                link.fromClient.clear();
                QTimer::singleShot(m_dropDelayMs, this, [this, l = &link] { close(*l); });
                return;
            }
        }
    }
    link.toServer += bytes;
    toServer(link);
}

// Hands the client's bytes to the server once the server's own have all gone.
void Relay::toServer(Link& link)
{
    // Client bytes wait while any server bytes are still unsent.
    if (!link.server || link.toServer.isEmpty() || !link.toClient.isEmpty()) return;
    link.server->write(link.toServer);
    link.server->flush();
    link.toServer.clear();
}

// Hands on what the rate allows so far of each connection's server bytes.
void Relay::pump()
{
    for (const auto& link : m_links) {
        Link& l = *link;
        if (!l.client) continue;
        qint64 allowed = l.toClient.size();
        // Example: at 1000 B/s with 250 ms since the restart and 200 octets handed on, 50 more may
        // go; a negative result sends nothing.
        if (m_rate > 0) allowed = qMin(allowed, l.since.elapsed() * m_rate / 1000 - l.handedOn);
        if (allowed > 0) {
            l.client->write(l.toClient.constData(), allowed);
            l.client->flush();
            l.toClient.remove(0, allowed);
            l.handedOn += allowed;
        }
        // The rate holds while bytes wait; an idle line saves up no burst.
        if (l.toClient.isEmpty()) {
            l.since.restart();
            l.handedOn = 0;
            toServer(l);
        }
        // Closing only once toClient is empty lets the server's last bytes reach the client first.
        if (l.serverGone && l.toClient.isEmpty()) close(l);
    }
}

void Relay::close(Link& link)
{
    link.toClient.clear();
    link.toServer.clear();
    if (link.client) link.client->disconnectFromHost();
    if (link.server) link.server->disconnectFromHost();
}

} // namespace qf::test
