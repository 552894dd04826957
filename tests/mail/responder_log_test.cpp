/*
 * Checks the responder log file: each entry is appended as one UTF-8 line ended CR LF, made of the
 * workstation's short date and time, the current user's initials in brackets, " : " and the text.
 * A write into a folder that does not exist loses the entry and leaves one status line. SetUp
 * fixes the clock and the initials, and replaces the file opener with a recorder whose success
 * each case can set. A table then runs the clear and view commands against a missing and an
 * existing log, and checks the file's bytes, the status lines and what was opened.
 */
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "mail/responder_log.h"
#include "mail_test_fixture.h"
#include "platform/ui/desktop.h"

using namespace qf;
using namespace qf::test;

namespace {

class ResponderLogTest : public MailTest {
protected:
    // The clock is fixed before any entry is written, so stamp() and the program build the same
    // prefix. The opener records each file it is given and fails the test if it is not asked for
    // an editor. It returns m_openerWorks, so a case can make the viewer fail to start.
    void SetUp() override
    {
        MailTest::SetUp();
        setNow(m_now);
        settings().CurrentUserInitial = QStringLiteral("ABC");
        openFilesWith([this](const QString& file, bool editor) {
            m_opened << file;
            EXPECT_TRUE(editor);
            return m_openerWorks;
        });
    }
    // The workstation's own short date and time, whatever the session's DateFormat.
    QString stamp() const
    {
        // Built from QLocale::system() rather than the session's DateFormat or RegionalSetting, so
        // changing RegionalSetting in a test must leave the expected bytes as they are.
        return QLocale::system().toString(m_now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
               + QLocale::system().toString(m_now.time(), QLocale::ShortFormat);
    }
    // Reads the log from the test folder under its default name. A missing file reads as empty
    // bytes, as the missing-log cases rely on.
    QByteArray logBytes() const { return readFileBytes(path(QStringLiteral("QFERN.RLF"))); }

    const QDateTime m_now{QDate(2026, 3, 4), QTime(9, 5, 7)};
    QStringList m_opened;
    // Set per case in ClearAndViewCommands to make the opener report failure.
    bool m_openerWorks = true;
};

TEST_F(ResponderLogTest, EntriesAppendOneLineEach)
{
    // A different regional order still gives the stamp() prefix, which shows the entry ignores the
    // session's date settings.
    settings().RegionalSetting = 1; // the session's date order changes nothing here
    AddResponderLogEntry(QStringLiteral("Close request received from a@b.c"));
    // With no initials the brackets stay, empty, giving " [] : second".
    settings().CurrentUserInitial.clear();
    AddResponderLogEntry(QStringLiteral("second"));
    EXPECT_EQ(logBytes(), (stamp() + QStringLiteral(" [ABC] : Close request received from a@b.c\r\n") + stamp()
                           + QStringLiteral(" [] : second\r\n"))
                              .toUtf8());
    // A successful append adds no status line.
    EXPECT_TRUE(statusTexts().isEmpty());
}

TEST_F(ResponderLogTest, EntryInAMissingFolderIsLostWithAStatusLine)
{
    settings().ResponderLogFile = path(QStringLiteral("no/such/folder/QFERN.RLF"));
    AddResponderLogEntry(QStringLiteral("lost"));
    // The failed write leaves exactly this one line, and the entry itself is lost.
    EXPECT_EQ(statusTexts(), QStringList{QStringLiteral("Responder log-entry save failure")});
}

TEST_F(ResponderLogTest, ClearAndViewCommands)
{
    // A line in a fixed older format. Viewing an existing log must leave it byte for byte, and
    // clearing must replace it.
    const QByteArray existing = "01/01/26 10:00 [ABC] : older line\r\n";
    const QByteArray cleared = (stamp() + QStringLiteral(" [ABC] : Log cleared\r\n")).toUtf8();
    const QByteArray created = (stamp() + QStringLiteral(" [ABC] : Log created\r\n")).toUtf8();
    const QStringList clearLines{QStringLiteral("Email Responder - Attempting to clear log file"),
                                 QStringLiteral("Email Responder - Successfully cleared log file")};
    const QString viewStart = QStringLiteral("Attempting to view the responder log file");
    const QString viewDone = QStringLiteral("Successfully viewed the responder log file");
    const QString viewFailed = QStringLiteral("Failure attempting to view the responder log file");
    const QString willCreate = QStringLiteral("Cannot locate the email responder log file, will create");

    const struct {
        const char* name;
        void (*command)();
        bool fileBefore;
        bool openerWorks;
        QByteArray after;
        QStringList status;
        bool opened;
    } cases[] = {
        {"clear a missing log", &ClearResponderLog, false, true, cleared, clearLines, false},
        {"clear an existing log", &ClearResponderLog, true, true, cleared, clearLines, false},
        {"view a missing log", &ViewResponderLog, false, true, created, {viewStart, willCreate, viewDone}, true},
        {"view an existing log", &ViewResponderLog, true, true, existing, {viewStart, viewDone}, true},
        {"viewer cannot start", &ViewResponderLog, false, false, created, {viewStart, willCreate, viewFailed}, true},
    };
    // Each case starts from no log and no debug file, with the recorder emptied, so one case's
    // files and openings cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        QFile::remove(path(QStringLiteral("QFERN.RLF")));
        appState().DebugFileStarted = 0;
        m_opened.clear();
        m_openerWorks = c.openerWorks;
        // Only the "existing" cases get the older line. The others start with no log, which view
        // answers by creating it with a "Log created" entry.
        if (c.fileBefore) writeFileBytes(path(QStringLiteral("QFERN.RLF")), existing);

        c.command();
        EXPECT_EQ(logBytes(), c.after);
        EXPECT_EQ(statusTexts(), c.status);
        // Viewing opens the log path even when the viewer then fails, and clearing never opens
        // anything.
        EXPECT_EQ(m_opened, c.opened ? QStringList{path(QStringLiteral("QFERN.RLF"))} : QStringList{});
    }
}

TEST_F(ResponderLogTest, ClearFailureIsOneStatusLine)
{
    settings().ResponderLogFile = path(QStringLiteral("no/such/folder/QFERN.RLF"));
    // When the clear fails, the attempt line is followed by a failure line and no success line.
    ClearResponderLog();
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("Email Responder - Attempting to clear log file"),
                                          QStringLiteral("Email Responder - Clear log failure")}));
}

} // namespace
