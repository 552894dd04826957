#pragma once
// A mail server on 127.0.0.1 that plays a script, for the replies real
// servers will not give: silence, errors at a chosen step, replies split
// over several chunks. It runs on the test's own thread; the clients' waits
// let its events run.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace qf::test {

class ScriptedServer : public QObject {
    Q_OBJECT
public:
    // One turn: the chunks sent, a short moment apart so that the client
    // reads them apart, after the client's previous command (the first turn
    // on connection). An empty turn is silence.
    using Turn = QList<QByteArray>;
    // dataEnd: the line that ends a block of data the client sends after a
    // command named dataCommand ("DATA" for SMTP); the block counts as one
    // command. Leave empty when the protocol has none.
    explicit ScriptedServer(std::vector<Turn> script, QByteArray dataCommand = {});
    // One script for each connection in turn; a connection beyond them gets
    // silence.
    ScriptedServer(std::vector<std::vector<Turn>> scripts, QByteArray dataCommand);
    // Chunks that are not sent but end the connection where they stand:
    // closed in order (FIN), or reset (RST).
    static inline const QByteArray kClose = QByteArrayLiteral("\x01close");
    static inline const QByteArray kReset = QByteArrayLiteral("\x01reset");
    // A chunk that holds the rest of its turn back until release() is
    // called (at once, when it was called before).
    static inline const QByteArray kHold = QByteArrayLiteral("\x01hold");
    void release();
    // A chunk that sends piece again and again without end, every everyMs
    // milliseconds (0: as fast as the client takes it in), until the
    // connection ends or the next turn is played. It must be its turn's last.
    static QByteArray endless(const QByteArray& piece, int everyMs);
    ~ScriptedServer() override;

    quint16 port() const;
    // The commands received, one line each; a data block is "<data>".
    QStringList received() const { return m_received; }
    int connections() const { return m_connections; }
    // The octets the endless chunks have sent so far.
    qint64 endlessOctets() const { return m_endlessOctets; }
    // Called with each command as it arrives, before the server answers it.
    std::function<void(const QString& command)> onCommand;

private:
    void onConnection();
    void onReadable();
    void play(const Turn& turn);
    void schedule(const Turn& chunks);
    void startEndless(const QByteArray& chunk);
    void sendEndless();

    QTcpServer* m_server;
    QTcpSocket* m_client = nullptr;
    std::vector<Turn> m_script;
    std::vector<std::vector<Turn>> m_perConnection;
    std::size_t m_next = 0;
    QByteArray m_dataCommand;
    bool m_inData = false;
    QByteArray m_buffer;
    QStringList m_received;
    int m_connections = 0;
    bool m_released = false;
    Turn m_held; // the rest of a turn a hold keeps back
    QTimer* m_endless;
    QByteArray m_endlessPiece;
    qint64 m_endlessOctets = 0;
};

} // namespace qf::test
