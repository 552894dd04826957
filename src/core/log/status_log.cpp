/*
 * Formats timestamped status lines, shows them in the main window's Status panel and, while
 * DebugOn is kTrue, appends them to the debug file named in the settings as UTF-8 lines ending in
 * CRLF. The first line logged in a run writes the file's header through StartDebugFile, which
 * replaces any old content. WriteDebugFileFooter appends the closing block. The other routines
 * drive the edit commands, Caps Lock, the progress bar and a delay that keeps events running. Each
 * one skips the window work when there is no main window.
 */
#include "core/log/status_log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "core/main_window_port.h"
#include "platform/capslock.h"
#include "platform/clock.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/whole_file.h"

namespace qf {

namespace {

const QByteArray kLineEnd("\r\n");

QString debugFilePath() { return resolveProgramFile(settings().DebugFileName); }

QByteArray linesBytes(const QStringList& lines)
{
    QByteArray bytes;
    // Every line gets CRLF after it, the last one too, so a later append starts on a fresh line.
    for (const QString& line : lines) bytes += line.toUtf8() + kLineEnd;
    return bytes;
}

QString dateAndTime()
{
    const QDateTime t = now();
    return shortDateText(t) + QLatin1Char(' ') + timeText(t);
}

} // namespace

QString headerRule() { return QString(52, QLatin1Char('-')); }

QString versionHeaderLine() { return QStringLiteral("Quillfern - Version ") + versionText(); }

QString StatusLine(const QString& text)
{
    return QStringLiteral("Status : ") + timeText(now()) + QStringLiteral(" - ") + text;
}

void LogStatus(const QString& text)
{
    const QString line = StatusLine(text);
    if (MainWindowPort* window = mainWindow()) window->setStatusText(line);

    // Only the exact kTrue value turns on the debug file; any other DebugOn value leaves the
    // status in the panel only.
    if (settings().DebugOn != kTrue) return;
    if (appState().DebugFileStarted == kFalse) {
        // The flag is set before StartDebugFile runs. If the header write fails, StartDebugFile
        // calls LogStatus, and without the flag that call would start the file again and recurse.
        appState().DebugFileStarted = kTrue;
        StartDebugFile();
    }
    // Each failed append raises its own message box; the line has already reached the panel.
    if (!appendToFile(debugFilePath(), linesBytes({line}))) {
        messageBox(QStringLiteral("Failed to add debug information to the log file"),
                   BoxIcon::Critical, QStringLiteral("Status Log Failure"));
    }
}

void StartDebugFile()
{
    const QStringList header{
        versionHeaderLine(),
        QString(),
        headerRule(),
        QStringLiteral("Debug File - Started at ") + dateAndTime(),
        headerRule(),
        QString(),
    };
    // The log of an earlier run is replaced whole, never left half-wiped.
    if (!writeWholeFile(debugFilePath(), linesBytes(header)))
        LogStatus(QStringLiteral("Error creating debug file"));
}

void WriteDebugFileFooter()
{
    const QStringList footer{
        QString(),
        headerRule(),
        QStringLiteral("Program closed at : ") + dateAndTime(),
        headerRule(),
    };
    appendToFile(debugFilePath(), linesBytes(footer));
}

void SetEditCommands(IntBool cut, IntBool copy, IntBool paste)
{
    MainWindowPort* window = mainWindow();
    if (!window) return;
    const struct {
        IntBool flag;
        const char* menu;
        const char* key;
    } commands[] = {
        {cut, "mnuEditCut", "Cut"},
        {copy, "mnuEditCopy", "Copy"},
        {paste, "mnuEditPaste", "Paste"},
    };
    for (const auto& c : commands) {
        // Only kTrue enables a command; any other IntBool value, 1 included, disables it.
        const bool on = c.flag == kTrue;
        // The menu item and the toolbar button of each command are set together, so they stay in
        // step.
        window->setMenuEnabled(QString::fromLatin1(c.menu), on);
        window->setButtonEnabled(QString::fromLatin1(c.key), on);
    }
}

void SetCapsLock(std::int16_t state)
{
    if (settings().AutoCapsLock != kTrue) return;
    // 1 asks for on and 0 for off; any other value asks for nothing.
    if (state != 0 && state != 1) return;
    const bool wanted = state == 1;
    const auto current = capsLockState();
    // Switch only when the state must change: a lock that cannot be read is left alone.
    if (current && *current != wanted) setCapsLockState(wanted);
}

void UpdateProgress(std::int16_t percent)
{
    // An out-of-range value is reported and returns at once: the bar is left alone and no events
    // are processed.
    if (percent < 0 || percent > 100) {
        LogStatus(QStringLiteral("Progress update failure"));
        return;
    }
    if (MainWindowPort* window = mainWindow()) {
        // Value 0 shows the bar and 100 hides it, so a run from 0 to 100 brings it up and takes it
        // down again; the values between only move it.
        if (settings().DisplayProgressbar == kTrue) {
            window->setProgressValue(percent);
            if (percent == 100)
                window->setProgressVisible(false);
            else if (percent == 0)
                window->setProgressVisible(true);
        } else if (window->isProgressVisible()) {
            // With the setting off, a bar that is still visible is hidden, and its value is not
            // updated.
            window->setProgressVisible(false);
        }
    }
    // Runs even when there is no main window, so queued events still get through during long
    // loops.
    QCoreApplication::processEvents();
}

void Delay(std::int16_t seconds)
{
    // Zero or a negative count returns at once. Without an application instance there is no event
    // loop to wait in, so that case is only reported.
    if (seconds <= 0) return;
    if (!QCoreApplication::instance()) {
        LogStatus(QStringLiteral("Delay failure"));
        return;
    }
    // A nested loop that ends on a monotonic timer: events keep flowing and
    // the wait does not depend on the time of day.
    QEventLoop loop;
    // The int16 count times 1000 fits an int: the largest count, 32767, gives 32,767,000 ms.
    QTimer::singleShot(static_cast<int>(seconds) * 1000, Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

} // namespace qf
