/*
 * Serves one loopback client at a time from a list of turns. A new connection replaces the current
 * client and clears the line buffer. With per-connection scripts it also takes up that
 * connection's script, then plays its first turn. onReadable cuts incoming bytes at CR LF, records
 * each command (or one "<data>" per data block), calls onCommand, then plays the next turn. play
 * splits a turn at a hold marker, and schedule sends each chunk 30 ms after the one before; marker
 * chunks close, reset, or start a timer that keeps sending a piece.
 */
#include "scripted_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

#include <sys/socket.h>

namespace qf::test {

namespace {
const QByteArray kEndless = QByteArrayLiteral("\x01endless:");
// What an endless chunk leaves unsent before it sends more: enough to keep
// the line full, little enough that the server itself holds no flood.
constexpr qint64 kEndlessBacklog = 256 * 1024;
} // namespace

// Port 0 lets the system pick a free loopback port, which port() reads back.
ScriptedServer::ScriptedServer(std::vector<Turn> script, QByteArray dataCommand)
    : m_server(new QTcpServer(this)), m_script(std::move(script)), m_dataCommand(std::move(dataCommand)),
      m_endless(new QTimer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
    connect(m_endless, &QTimer::timeout, this, &ScriptedServer::sendEndless);
}

QByteArray ScriptedServer::endless(const QByteArray& piece, int everyMs)
{
    // For example endless("x", 5) is the prefix followed by "5:x"; startEndless splits at the
    // first colon after the prefix, so the piece may itself hold colons.
    return kEndless + QByteArray::number(everyMs) + ':' + piece;
}

void ScriptedServer::startEndless(const QByteArray& chunk)
{
    const QByteArray rest = chunk.mid(kEndless.size());
    const qsizetype colon = rest.indexOf(':');
    m_endlessPiece = rest.mid(colon + 1);
    m_endless->start(rest.left(colon).toInt());
}

void ScriptedServer::sendEndless()
{
    if (!m_client || m_client->state() != QAbstractSocket::ConnectedState) {
        m_endless->stop();
        return;
    }
    // While more than 256 KiB waits unsent, the tick is skipped, so a client that stops reading
    // never makes the server buffer without bound.
    if (m_client->bytesToWrite() > kEndlessBacklog) return;
    m_client->write(m_endlessPiece);
    m_endlessOctets += m_endlessPiece.size();
}

ScriptedServer::ScriptedServer(std::vector<std::vector<Turn>> scripts, QByteArray dataCommand)
    : ScriptedServer(std::vector<Turn>{}, std::move(dataCommand))
{
    m_perConnection = std::move(scripts);
}

ScriptedServer::~ScriptedServer()
{
    if (m_client) m_client->abort();
}

quint16 ScriptedServer::port() const { return m_server->serverPort(); }

void ScriptedServer::onConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_endless->stop();
        if (m_client) m_client->abort();
        m_client = socket;
        m_client->setParent(this);
        m_buffer.clear();
        m_inData = false;
        connect(m_client, &QTcpSocket::readyRead, this, &ScriptedServer::onReadable);
        if (!m_perConnection.empty()) {
            const std::size_t index = std::size_t(m_connections - 1);
            // Connection n, counted from 1, gets script n-1, so with two scripts a third
            // connection gets an empty script and therefore silence. With a single script m_next
            // is not reset, so a later connection goes on from the next unplayed turn.
            m_script = index < m_perConnection.size() ? m_perConnection[index] : std::vector<Turn>{};
            m_next = 0;
        }
        if (m_next < m_script.size()) play(m_script[m_next++]);
    }
}

void ScriptedServer::onReadable()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket != m_client) return;
    m_buffer += socket->readAll();
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) return;
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        if (m_inData) {
            // Lines of a data block are dropped up to the lone dot; the block then counts as one
            // command and plays one turn.
            if (line != ".") continue;
            m_inData = false;
            m_received.append(QStringLiteral("<data>"));
        } else {
            m_received.append(QString::fromUtf8(line));
            // Data follows only when the script lets the server take it.
            if (!m_dataCommand.isEmpty() && line == m_dataCommand && m_next < m_script.size()
                && !m_script[m_next].isEmpty() && m_script[m_next].first().startsWith("354"))
                m_inData = true;
        }
        if (onCommand) onCommand(m_received.last());
        if (m_next < m_script.size()) play(m_script[m_next++]);
    }
}

void ScriptedServer::release()
{
    m_released = true;
    // std::exchange empties m_held, so the held chunks go out once; holds in later turns are
    // passed over from now on.
    schedule(std::exchange(m_held, {}));
}

void ScriptedServer::play(const Turn& turn)
{
    m_endless->stop();
    m_held.clear();
    const qsizetype hold = turn.indexOf(kHold);
    if (hold < 0 || m_released) {
        // After release() the marker is just cut out, so {kHold, greeting} sends the greeting
        // alone.
        schedule(hold < 0 ? turn : turn.sliced(0, hold) + turn.sliced(hold + 1));
        return;
    }
    schedule(turn.sliced(0, hold));
    m_held = turn.sliced(hold + 1);
}

void ScriptedServer::schedule(const Turn& chunks)
{
    // Chunks are tied to the client of this moment: the QPointer turns null if that socket is
    // deleted, and an aborted socket fails the state check, so a late chunk never reaches a newer
    // connection.
    QPointer<QTcpSocket> socket = m_client;
    int delay = 0;
    for (const QByteArray& chunk : chunks) {
        QTimer::singleShot(delay, this, [this, socket, chunk] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
            if (chunk.startsWith(kEndless)) {
                startEndless(chunk);
            } else if (chunk == kClose) {
                socket->disconnectFromHost();
            } else if (chunk == kReset) {
                // No linger: closing sends a reset instead of the orderly end.
                const linger now{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                socket->abort();
            } else {
                socket->write(chunk);
                socket->flush();
            }
        });
        delay += 30;
    }
}

} // namespace qf::test
