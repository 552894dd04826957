/*
 * Checks the status-logging helpers with the clock fixed at 14:03:27: the status line format, the
 * text sent to the window's status panel, the debug file, the error box shown when that file
 * cannot be written, progress bar updates, enabling of edit commands, caps-lock switching and the
 * event-pumping Delay. The debug file is started once with a header and then appended to, and only
 * while DebugOn is -1. The fixture names that file QFERN.DBG in the program folder, and debugLines
 * reads it back split on CR LF. A FakeMainWindow holds what the helpers set on the window, and
 * ScriptedPrompts answers message boxes in the order they were queued.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/log/status_log.h"
#include "fake_main_window.h"
#include "platform/capslock.h"
#include "scripted_prompts.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

class StatusLogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Every timestamp these tests expect is this time, 14:03:27. The date shows only in the
        // header's start line, which is checked by its ends.
        setNow(QDateTime(QDate(2026, 12, 15), QTime(14, 3, 27)));
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
    }
    QStringList debugLines() const
    {
        const QByteArray bytes = readFileBytes(path(QStringLiteral("QFERN.DBG")));
        // Splitting on CR LF leaves an empty last element when the file ends with a line break.
        // For example, "a\r\nb\r\n" gives a, b and an empty string, which the check below expects
        // and removeLast drops.
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.last(), QString()) << "the file ends with CR LF";
        lines.removeLast();
        return lines;
    }
};

TEST_F(StatusLogTest, StatusLineShape)
{
    EXPECT_EQ(StatusLine(QStringLiteral("Database connected")),
              QStringLiteral("Status : 14:03:27 - Database connected"));
}

TEST_F(StatusLogTest, WithDebugOffOnlyThePanelChanges)
{
    FakeMainWindow window;
    // 0 is off. These tests use -1 for on.
    settings().DebugOn = 0;
    LogStatus(QStringLiteral("one"));
    EXPECT_EQ(window.statusText, QStringLiteral("Status : 14:03:27 - one"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("QFERN.DBG"))));
}

TEST_F(StatusLogTest, DebugOnLaterStartsOneFreshFileThenAppends)
{
    // Text from an earlier run. The first line logged while debugging is on starts a fresh file
    // instead of appending, so "old run" is not among the eight lines below.
    writeFileBytes(path(QStringLiteral("QFERN.DBG")), "old run\r\n");
    settings().DebugOn = 0;
    LogStatus(QStringLiteral("not logged"));
    settings().DebugOn = -1;
    LogStatus(QStringLiteral("first"));
    settings().DebugOn = 0;
    LogStatus(QStringLiteral("skipped"));
    settings().DebugOn = -1;
    LogStatus(QStringLiteral("second"));

    const QStringList lines = debugLines();
    // Six header lines (title, blank, rule, start line, rule, blank), then only the two lines
    // logged while DebugOn was -1. The lines logged with it at 0 never reach the file.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Quillfern - Version 1.2.3"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString(52, QLatin1Char('-')));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Debug File - Started at ")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" 14:03:27")));
    EXPECT_EQ(lines[4], QString(52, QLatin1Char('-')));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Status : 14:03:27 - first"));
    EXPECT_EQ(lines[7], QStringLiteral("Status : 14:03:27 - second"));
}

TEST_F(StatusLogTest, BeforeTheMainWindowLinesStillReachTheLog)
{
    settings().DebugOn = -1;
    // No FakeMainWindow exists here, so the file is the only place the line can show. Seven lines
    // are the six header lines plus this one.
    appState().DebugFileStarted = -1;
    StartDebugFile();
    LogStatus(QStringLiteral("String conversion failure"));
    const QStringList lines = debugLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[6], QStringLiteral("Status : 14:03:27 - String conversion failure"));
}

TEST_F(StatusLogTest, UnwritableLogShowsTheBoxForEachLine)
{
    ScriptedPrompts prompts;
    settings().DebugOn = -1;
    // A file inside a folder that does not exist, so every write to it fails.
    settings().DebugFileName = path(QStringLiteral("missing-folder/QFERN.DBG"));
    // Header fails ("Error creating debug file" cannot be appended), then the line itself.
    prompts.answerBox(BoxAnswer::Ok);
    prompts.answerBox(BoxAnswer::Ok);
    LogStatus(QStringLiteral("x"));
    // One box for the failed header and one for the line itself. Both carry the same text, title
    // and icon.
    ASSERT_EQ(prompts.boxes().size(), 2u);
    for (const auto& box : prompts.boxes()) {
        EXPECT_EQ(box.text, QStringLiteral("Failed to add debug information to the log file"));
        EXPECT_EQ(box.title, QStringLiteral("Status Log Failure"));
        EXPECT_EQ(box.icon, BoxIcon::Critical);
    }
}

TEST_F(StatusLogTest, UpdateProgressShowsMovesAndHides)
{
    FakeMainWindow window;
    settings().DisplayProgressbar = -1;
    struct Step {
        std::int16_t percent;
        bool visibleAfter;
        int valueAfter;
    };
    // Each step gives the percent and the bar's state afterwards. 0 and 50 show the bar, 100 hides
    // it, and a later 50 moves the value without showing the bar again.
    const Step steps[] = {{0, true, 0}, {50, true, 50}, {100, false, 100}, {50, false, 50}};
    for (const Step& s : steps) {
        UpdateProgress(s.percent);
        EXPECT_EQ(window.progressShown, s.visibleAfter) << s.percent;
        EXPECT_EQ(window.progress, s.valueAfter) << s.percent;
    }
    // Outside 0 to 100, the bar keeps its last value, 50, and the status panel shows the failure
    // message instead.
    UpdateProgress(150);
    EXPECT_EQ(window.progress, 50);
    EXPECT_TRUE(window.statusText.endsWith(QStringLiteral("Progress update failure")));

    // With the bar setting at 0, a call hides the bar even though the window says it is shown.
    settings().DisplayProgressbar = 0;
    window.progressShown = true;
    UpdateProgress(30);
    EXPECT_FALSE(window.progressShown);
    EXPECT_EQ(window.progress, 50) << "with the bar off the value is left alone";
}

TEST_F(StatusLogTest, SetEditCommandsEnablesOnlyMinusOne)
{
    FakeMainWindow window;
    // Only -1 enables a command; 0 and 1 both disable it. The `value(key, true)` defaults make a
    // command that was never set fail the check instead of passing as false.
    SetEditCommands(-1, 0, 1);
    EXPECT_TRUE(window.menuEnabled.value(QStringLiteral("mnuEditCut")));
    EXPECT_TRUE(window.buttonEnabled.value(QStringLiteral("Cut")));
    EXPECT_FALSE(window.menuEnabled.value(QStringLiteral("mnuEditCopy"), true));
    EXPECT_FALSE(window.buttonEnabled.value(QStringLiteral("Copy"), true));
    EXPECT_FALSE(window.menuEnabled.value(QStringLiteral("mnuEditPaste"), true));
    EXPECT_FALSE(window.buttonEnabled.value(QStringLiteral("Paste"), true));
}

TEST_F(StatusLogTest, SetCapsLockSwitchesOnlyWhenAskedAndNeeded)
{
    struct Case {
        IntBool autoCapsLock;
        bool lockOn;
        std::int16_t state;
        std::optional<bool> switchedTo;
    };
    // State 1 asks for the lock on, 0 for off, and any other value for neither. A switch is
    // expected only when AutoCapsLock is -1 and the lock differs from the state asked for.
    const Case cases[] = {
        {0, false, 1, std::nullopt},   // AutoCapsLock off: nothing at all
        {-1, false, 1, true},
        {-1, true, 0, false},
        {-1, true, 1, std::nullopt},   // already on: a key press would turn it off
        {-1, false, 0, std::nullopt},
        {-1, false, 2, std::nullopt},  // neither on nor off
    };
    for (const Case& c : cases) {
        std::optional<bool> switched;
        // The backend reports the lock state from the case and records any switch in a local
        // instead of pressing the real key.
        setCapsLockBackend([&] { return std::optional<bool>(c.lockOn); },
                           [&](bool on) { switched = on; });
        settings().AutoCapsLock = c.autoCapsLock;
        SetCapsLock(c.state);
        EXPECT_EQ(switched, c.switchedTo)
            << "AutoCapsLock " << c.autoCapsLock << ", on " << c.lockOn << ", state " << c.state;
    }
    // Clears the backend so that no later test calls these lambdas, whose captured `c` and
    // `switched` no longer exist.
    setCapsLockBackend({}, {});
}

TEST_F(StatusLogTest, DelayOfNoTimeReturnsWithoutRunningEvents)
{
    // Zero and negative seconds, down to the smallest int16, wait for nothing. The zero-time timer
    // therefore stays queued until the explicit processEvents.
    for (std::int16_t seconds : {0, -1, -32768}) {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        Delay(seconds);
        EXPECT_FALSE(ran) << seconds;
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran);
    }
}

TEST_F(StatusLogTest, DelayWaitsItsSecondsWhileEventsRun)
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 100 ms ticker fires about ten times during a one-second Delay. At least two ticks show
    // that events were processed while waiting.
    ticker.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    Delay(1);
    EXPECT_GE(elapsed.elapsed(), 1000);
    EXPECT_GE(ticks, 2) << "events ran during the wait";
}

} // namespace
