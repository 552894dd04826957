/*
 * Makes the program folder current and records it, sets fixed values, chooses a session file from
 * the arguments and loads it, and only then reads the loaded DebugOn, DisplayIntroScreen and
 * WizardOnStartup values. Main catches any exception and only logs it.
 */
#include "core/mainwindow/start_up.h"

#include <QApplication>
#include <QDir>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/log/status_log.h"
#include "core/mainwindow/apply_session_settings.h"
#include "core/mainwindow/main_form.h"
#include "core/mainwindow/splash_form.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"

namespace qf {

namespace {

void startUp(const QStringList& arguments)
{
    SessionSettings& s = settings();
    AppState& state = appState();

    if (!QDir::setCurrent(programFolder()))
        throw std::runtime_error("the program folder cannot be made current");
    const QString folder = QDir::currentPath();
    // For "C:/app" this gives "C".
    state.StartupDrive = folder.left(1);
    state.StartupDirectory = folder;

    state.LatestDatabaseVersion = 1.1;
    // It is set before loading, so a file without DEBUG_FILENAME keeps this value.
    s.DebugFileName = QStringLiteral("QFERN.DBG");

    // For example, {"my", "s.qfs"} becomes "my s.qfs".
    const QString commandLine = arguments.join(QLatin1Char(' '));
    state.CurrentSessionFile =
        resolveProgramFile(commandLine.isEmpty() ? QStringLiteral("DEFAULT.QFS") : commandLine);

    LoadSessionFile(state.CurrentSessionFile);

    if (s.DebugOn == kTrue) {
        state.DebugFileStarted = kTrue;
        StartDebugFile();
    } else {
        state.DebugFileStarted = kFalse;
    }

    state.OpenWindowCount = 0;

    // The window lives until it is closed; closing it deletes it.
    auto* form = new MainForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (s.DisplayIntroScreen == kTrue) {
        auto splash = std::make_unique<frmSplash>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        form->Form_Load();
        // The splash stays up while Form_Load runs and is destroyed when this block ends.
        splash->Form_Unload();
    } else {
        form->Form_Load();
    }

    form->show();

    ApplySessionSettings(*form);

    if (s.WizardOnStartup == kTrue) {
        LogStatus(QStringLiteral("Virgin configuration detected, initiating session wizard"));
        // The wizard goes through the guarded handler, so a responder run can refuse it.
        form->mnuFileSessionWizard_Click();
    }
}

} // namespace

void Main(const QStringList& arguments)
{
    try {
        startUp(arguments);
    } catch (...) {
        LogStatus(QStringLiteral("Main program load failure"));
    }
}

} // namespace qf
