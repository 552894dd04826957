/*
 * Sets up each mail test on top of ProgramFolderTest with fresh scripted prompts, debugging on
 * into QFERN.DBG and a responder log, and offers helpers that run the Qt event loop so sockets
 * make progress while a test waits.
 */
#include "mail_test_fixture.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/session/session_settings.h"

namespace qf::test {

void MailTest::SetUp()
{
    ProgramFolderTest::SetUp();
    m_prompts = std::make_unique<ScriptedPrompts>();
    SessionSettings& s = settings();
    s.DebugOn = kTrue;
    s.DebugFileName = QStringLiteral("QFERN.DBG");
    s.ResponderCommsTimeout = 1;
    s.ResponderSmtpReturnAddress = QStringLiteral("support@quillfern.test");
    s.ResponderLogFile = QStringLiteral("QFERN.RLF");
}

void MailTest::TearDown()
{
    // The prompts go before the program folder is torn down.
    m_prompts.reset();
    ProgramFolderTest::TearDown();
}

QStringList MailTest::statusTexts() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }

void MailTest::pointSmtpAt(quint16 port)
{
    settings().ResponderSmtpHostname = QStringLiteral("127.0.0.1");
    settings().ResponderSmtpPort = static_cast<std::int16_t>(port);
}

void pumpEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool eventsUntil(const std::function<bool()>& done, int mostMs)
{
    QDeadlineTimer limit(mostMs);
    // done() is looked at again whenever events have run, and at least
    // every few milliseconds.
    while (!done() && !limit.hasExpired()) pumpEvents(5);
    // done() is asked once more after the limit, so a condition met during the last pump still
    // counts.
    return done();
}

} // namespace qf::test
