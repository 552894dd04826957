#include "shell/start_up.h"

#include <QApplication>
#include <QDir>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/log/status_log.h"
#include "core/windows/apply_session_settings.h"
#include "shell/main_form.h"
#include "shell/splash_form.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "statistics/statistics_export.h"

namespace qf {

namespace {

void startUp(const QStringList& arguments)
{
    SessionSettings& s = settings();
    AppState& state = appState();

    // A session file named by a relative path is where the engineer was
    // when starting the program, not in the program folder.
    const QString startFolder = QDir::currentPath();
    if (!QDir::setCurrent(programFolder()))
        throw std::runtime_error("the program folder cannot be made current");
    const QString folder = QDir::currentPath();
    state.StartupDrive = folder.left(1);
    state.StartupDirectory = folder;

    removeOldExportWorkbooks();

    state.LatestDatabaseVersion = 1.1;
    s.DebugFileName = QStringLiteral("QFERN.DBG");

    const QString commandLine = arguments.join(QLatin1Char(' '));
    state.CurrentSessionFile =
        commandLine.isEmpty() ? resolveProgramFile(QStringLiteral("DEFAULT.QFS"))
                              : resolveProgramFile(QDir::cleanPath(QDir(startFolder).absoluteFilePath(commandLine)));

    LoadSessionFile(state.CurrentSessionFile);

    // A status line written while the file was read (a conversion failure
    // after DEBUG_ON=-1) has already started the log; starting it again
    // would wipe that line.
    if (s.DebugOn == kTrue) {
        if (state.DebugFileStarted != kTrue) {
            state.DebugFileStarted = kTrue;
            StartDebugFile();
        }
    } else if (state.DebugFileStarted != kTrue) {
        state.DebugFileStarted = kFalse;
    }

    state.OpenWindowCount = 0;

    // The splash is up while the main window is made and loaded. The window
    // lives until it is closed; closing it deletes it.
    std::unique_ptr<frmSplash> splash;
    if (s.DisplayIntroScreen == kTrue) {
        splash = std::make_unique<frmSplash>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }
    auto* form = new MainForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Form_Load();
    if (splash) {
        splash->Form_Unload();
        splash.reset();
    }

    form->show();

    ApplySessionSettings(*form);

    if (s.WizardOnStartup == kTrue) {
        LogStatus(QStringLiteral("Virgin configuration detected, initiating session wizard"));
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
