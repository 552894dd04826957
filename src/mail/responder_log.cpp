/*
 * Keeps the responder log file, the one ResponderLogFile names. Each entry is a stamped line
 * written as UTF-8 and ending in CR LF. Add appends one line. Clear rewrites the file with a
 * single line. View creates the file if it is missing and then opens it in the desktop editor.
 * Each of these reports its outcome on the status line.
 */
#include "mail/responder_log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/program_files.h"
#include "platform/ui/desktop.h"
#include "platform/whole_file.h"

namespace qf {

namespace {

QString logPath() { return resolveProgramFile(settings().ResponderLogFile); }

// The entry is stamped with the current time and the session's current user initials.
QString lineNow(const QString& text) { return ResponderLogLine(now(), settings().CurrentUserInitial, text); }

QByteArray lineBytes(const QString& line) { return line.toUtf8() + "\r\n"; }

} // namespace

QString ResponderLogLine(const QDateTime& when, const QString& initials, const QString& text)
{
    // Initials AB and text X give "<short date> <short time> [AB] : X".
    return shortDateText(when) + QLatin1Char(' ') + QLocale::system().toString(when.time(), QLocale::ShortFormat)
           + QStringLiteral(" [") + initials + QStringLiteral("] : ") + text;
}

void AddResponderLogEntry(const QString& text)
{
    if (!appendToFile(logPath(), lineBytes(lineNow(text))))
        LogStatus(QStringLiteral("Responder log-entry save failure"));
}

void ClearResponderLog()
{
    LogStatus(QStringLiteral("Email Responder - Attempting to clear log file"));
    // A clear that fails keeps the whole log.
    if (!writeWholeFile(logPath(), lineBytes(lineNow(QStringLiteral("Log cleared"))))) {
        LogStatus(QStringLiteral("Email Responder - Clear log failure"));
        return;
    }
    LogStatus(QStringLiteral("Email Responder - Successfully cleared log file"));
}

void ViewResponderLog()
{
    LogStatus(QStringLiteral("Attempting to view the responder log file"));
    const QString path = logPath();
    // A missing log is created with one line before the editor opens it. If that write fails, the
    // view stops there.
    if (!QFile::exists(path)) {
        LogStatus(QStringLiteral("Cannot locate the email responder log file, will create"));
        if (!writeWholeFile(path, lineBytes(lineNow(QStringLiteral("Log created"))))) {
            LogStatus(QStringLiteral("Failure attempting to view the responder log file"));
            return;
        }
    }
    // The editor is given the path in absolute form.
    if (!openInEditor(QFileInfo(path).absoluteFilePath())) {
        LogStatus(QStringLiteral("Failure attempting to view the responder log file"));
        return;
    }
    LogStatus(QStringLiteral("Successfully viewed the responder log file"));
}

} // namespace qf
