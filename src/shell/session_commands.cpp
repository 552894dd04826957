#include "shell/session_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "core/database/connection.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/apply_session_settings.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kSessionFilter = QStringLiteral("Quillfern Configuration File (*.qfs)");

// After a file dialog in which a file was chosen, relative names resolve in
// the program folder again.
void returnToProgramFolder()
{
    const QString folder = appState().StartupDirectory;
    if (!folder.isEmpty()) QDir::setCurrent(folder);
}

// Disconnects before another session replaces this one; false when the
// disconnect refused (it has shown why) because child windows are open.
bool disconnectForNewSession()
{
    DisconnectDatabase();
    return appState().OpenWindowCount <= 0;
}

// Loads and applies the session at path, which becomes the current one;
// how reports how it came (" via drag'n'drop"), or is empty.
void loadNewSession(const QString& path, const QString& how)
{
    LogStatus(QStringLiteral("Loading new session configuration (") + path + QStringLiteral(")") + how);
    LoadSessionFile(path);
    ApplySessionSettings();
    LogStatus(QStringLiteral("Session configuration loaded successfully"));
    appState().CurrentSessionFile = path;
}

void openSessionFailed()
{
    messageBox(QStringLiteral("Unable to open session file"), BoxIcon::Exclamation,
               QStringLiteral("Open Session Error"));
    LogStatus(QStringLiteral("Failed to open session"));
}

} // namespace

void OpenSession()
{
    if (appState().OpenWindowCount > 0) {
        messageBox(QStringLiteral("Sorry, you cannot alter your configuration whilst fault windows remain open"),
                   BoxIcon::Information, QStringLiteral("Quillfern"));
        return;
    }

    const auto chosen = prompts().openFileName({QStringLiteral("Open Session"), kSessionFilter, {}, {}});
    if (!chosen || chosen->isEmpty()) return;
    const QString path = *chosen;

    try {
        if (QFileInfo(path).isFile() && disconnectForNewSession()) loadNewSession(path, QString());
    } catch (...) {
        openSessionFailed();
    }
    returnToProgramFolder();
}

void SaveSession(MainWindowPort& window)
{
    // The writer reports its own failure; the command stays enabled then, so
    // the changes are not shown as saved.
    if (SaveSessionFile(appState().CurrentSessionFile))
        window.setMenuEnabled(QStringLiteral("mnuFileSaveConfig"), false);
}

void SaveSessionAs()
{
    const auto chosen = prompts().saveFileName({QStringLiteral("Save Session As"), kSessionFilter, {}, {}});
    if (!chosen || chosen->isEmpty()) return;
    const QString path = *chosen;

    try {
        LogStatus(QStringLiteral("Attemping to save session as ") + path);
        // The writer has shown its own box when it fails; the session stays
        // tied to the file it was tied to.
        if (SaveSessionFile(path)) {
            appState().CurrentSessionFile = path;
            LogStatus(QStringLiteral("Saved session successfully"));
        } else {
            LogStatus(QStringLiteral("Failed to save session"));
        }
    } catch (...) {
        messageBox(QStringLiteral("Unable to save session file"), BoxIcon::Exclamation,
                   QStringLiteral("Save Session Error"));
        LogStatus(QStringLiteral("Failed to save session"));
    }
    returnToProgramFolder();
}

void ResetSession()
{
    const BoxAnswer answer = prompts().messageBox(
        QStringLiteral("You will lose all existing settings, are you sure you want to do this"), BoxButtons::YesNo,
        BoxIcon::Question, QStringLiteral("Session Reset"));
    if (answer != BoxAnswer::Yes) return;

    LogStatus(QStringLiteral("Attempting to reset session"));
    try {
        if (appState().DatabaseConnected == kTrue) {
            DisconnectDatabase();
            // Still connected: the disconnect was refused and has said why.
            if (appState().DatabaseConnected == kTrue) return;
        }
        DefaultSettings();
        ApplySessionSettings();
        LogStatus(QStringLiteral("Session reset completed"));
    } catch (...) {
        LogStatus(QStringLiteral("Failed to reset session"));
        messageBox(QStringLiteral("Unable to apply the default session settings"), BoxIcon::Exclamation,
                   QStringLiteral("Session Reset Error"));
    }
}

QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

void OpenDroppedSession(const QMimeData* data)
{
    try {
        const QStringList files = droppedFiles(data);
        if (files.isEmpty()) return;
        const QString path = files.first();
        // The extension is compared exactly: "DEFAULT.QFS" is not taken.
        if (!path.endsWith(QLatin1String(".qfs")) || !QFileInfo(path).isFile()) return;
        if (!disconnectForNewSession()) return;

        loadNewSession(path, QStringLiteral(" via drag'n'drop"));
    } catch (...) {
        openSessionFailed();
    }
}

} // namespace qf
