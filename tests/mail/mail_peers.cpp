/*
 * Starts real mail servers as child processes for the tests and stops them again. One is an
 * aiosmtpd SMTP sink, run by /usr/bin/python3, that writes what it receives into a temporary
 * folder; the other is Dovecot's POP3 server, configured from nothing inside its own temporary
 * folder. Each picks a free loopback port and counts as started only once something accepts
 * connections there within 10 seconds; otherwise error() holds the process output and the process
 * is killed. Tests then read the sink's folder, or fill and empty Dovecot's Maildir, straight on
 * disk.
 */
#include "mail_peers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::test {

// Listening on port 0 lets the system choose an unused port, which is read back and released so
// the peer can bind it; 0 comes back when listening fails.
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
        // Each try uses a fresh socket, waits up to 200 ms, then sleeps 50 ms, so the deadline is
        // looked at about every 250 ms and can be passed by up to that much.
        if (socket.waitForConnected(200)) {
            socket.abort();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

namespace {
// Asks a peer to stop, then makes it.
void stopPeer(QProcess& process)
{
    // A peer that never started, or has already exited, needs nothing; otherwise it gets 5 s to
    // end on its own before it is killed.
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

QString sourceFolder()
{
    // When QF_SOURCE_DIR is unset the folder becomes "/tests/mail".
    return qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/tests/mail");
}
} // namespace

SmtpSink::SmtpSink()
{
    // Without a temporary folder there is nowhere to store messages, so the sink stays unstarted
    // with port 0.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_port = freeLoopbackPort();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PYTHONPATH lets python3 find the qf_sink.Sink handler named after -c, and no bytecode is
    // written into the source folder.
    env.insert(QStringLiteral("PYTHONPATH"), sourceFolder());
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // Merged channels let the single readAll below report both standard output and standard error.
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

SmtpSink::~SmtpSink() { stopPeer(m_process); }

// The messages are the *.eml files sorted by name. For each, the file with the same base name and
// .env in place of the last four characters holds MAIL FROM on its first non-empty line and the
// recipients on the rest; an unreadable file leaves its fields empty.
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
    // Removes the .env files along with the .eml ones.
    for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
}

namespace {

bool chownToNobody(const QString& path)
{
    // Returns false when either account is missing or chown fails, as it does for a process that
    // is not root.
    const passwd* user = getpwnam("nobody");
    const group* grp = getgrnam("nogroup");
    if (!user || !grp) return false;
    return ::chown(QFile::encodeName(path).constData(), user->pw_uid, grp->gr_gid) == 0;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

// The effective uid must be 0, since Dovecot is started as root here and its own processes then
// run as nobody.
PopServer::PopServer()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (::geteuid() != 0) {
        m_error = QStringLiteral("the POP3 tests start Dovecot as root (as CI runs them)");
        return;
    }
    const QString d = m_dir.path();
    m_port = freeLoopbackPort();
    QDir dir(d);
    for (const char* sub : {"run", "state", "pop/support/Maildir/new", "pop/support/Maildir/cur",
                            "pop/support/Maildir/tmp"})
        dir.mkpath(QString::fromLatin1(sub));
    // One passwd-file line serves as both passdb and userdb; the uid, gid and home come from
    // default_fields in the configuration.
    writeText(d + QStringLiteral("/users"), QByteArray(kUser) + ":{PLAIN}" + kPassword + "::::::\n");
    // %1 is the temporary folder and %2 the port, so every path and the instance name belong to
    // this server alone; pop3s gets port 0 and the chroots are empty.
    const QByteArray conf = QStringLiteral(R"(base_dir = %1/run
state_dir = %1/state
instance_name = qf-test-%2
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
log_path = %1/dovecot.log
default_internal_user = nobody
default_internal_group = nogroup
default_login_user = nobody
first_valid_uid = 1
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u %1/users
}
userdb {
  driver = passwd-file
  args = username_format=%u %1/users
  default_fields = uid=nobody gid=nogroup home=%1/pop/%u
}
mail_location = maildir:%1/pop/%u/Maildir
pop3_uidl_format = %08Xu%08Xv
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = %2
  }
  inet_listener pop3s {
    port = 0
  }
}
service anvil {
  chroot =
}
)")
                             .arg(d)
                             .arg(m_port)
                             .toUtf8();
    writeText(d + QStringLiteral("/dovecot.conf"), conf);
    // The userdb gives the mailbox user uid nobody, so its folders must belong to nobody for
    // Dovecot to write there.
    for (const char* sub : {"pop", "pop/support", "pop/support/Maildir", "pop/support/Maildir/new",
                            "pop/support/Maildir/cur", "pop/support/Maildir/tmp"})
        chownToNobody(dir.filePath(QString::fromLatin1(sub)));
    // Dovecot's unprivileged processes must reach the folder: it is opened,
    // and every folder above it is opened for traversal.
    ::chmod(QFile::encodeName(d).constData(), 0755);
    // Walks from the folder's parent up to, but not including, the root, adding execute for others
    // only where it is missing.
    for (QDir up = QFileInfo(d).dir(); !up.isRoot(); up = QFileInfo(up.path()).dir()) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(up.path());
        if (::stat(name.constData(), &st) == 0 && !(st.st_mode & S_IXOTH)) ::chmod(name.constData(), st.st_mode | S_IXOTH);
    }

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("dovecot"), {QStringLiteral("-c"), d + QStringLiteral("/dovecot.conf"),
                                                QStringLiteral("-F")});
    // On failure Dovecot's own log is added, as it usually explains why the listener never came
    // up.
    if (!m_process.waitForStarted(5000) || !waitForListener(m_port, 10000)) {
        QFile log(d + QStringLiteral("/dovecot.log"));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("Dovecot did not start: ") + QString::fromUtf8(m_process.readAll())
                  + QString::fromUtf8(log.readAll());
        m_process.kill();
        m_process.waitForFinished(2000);
        return;
    }
    m_started = true;
}

PopServer::~PopServer() { stopPeer(m_process); }

QString PopServer::maildir() const { return m_dir.path() + QStringLiteral("/pop/support/Maildir"); }

void PopServer::put(const QString& name, const QByteArray& message)
{
    // CR LF first becomes LF and then every LF becomes CR LF, so "a\r\nb\n" turns into
    // "a\r\nb\r\n" rather than "a\r\r\nb\r\n".
    QByteArray text = message;
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    // Written aside and moved in, as mail is delivered to a Maildir.
    const QString unique = QStringLiteral("%1.%2").arg(++m_delivered, 6, 10, QLatin1Char('0')).arg(name);
    const QString staged = maildir() + QStringLiteral("/tmp/") + unique;
    writeText(staged, text);
    // Dovecot's mail process runs as nobody and must be able to move or remove the file.
    chownToNobody(staged);
    QFile::rename(staged, maildir() + QStringLiteral("/new/") + unique);
}

int PopServer::count() const
{
    int n = 0;
    // Dovecot moves the messages it has seen from new to cur, so both are counted; files staged in
    // tmp are not.
    for (const char* sub : {"/new", "/cur"})
        n += QDir(maildir() + QString::fromLatin1(sub)).entryList(QDir::Files).size();
    return n;
}

void PopServer::clear()
{
    for (const char* sub : {"/new", "/cur"}) {
        QDir dir(maildir() + QString::fromLatin1(sub));
        for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
    }
}

} // namespace qf::test
