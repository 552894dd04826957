#include "mail/responder_log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/program_files.h"
#include "platform/ui/desktop.h"

namespace qf {

namespace {

QString logPath() { return resolveProgramFile(settings().ResponderLogFile); }

QString lineNow(const QString& text) { return ResponderLogLine(now(), settings().CurrentUserInitial, text); }

// Writes one line ended CR LF and closes the file again.
bool writeLogLine(const QString& line, QIODevice::OpenMode mode)
{
    QFile file(logPath());
    if (!file.open(mode)) return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const bool written = file.write(bytes) == bytes.size();
    const bool flushed = file.flush();
    file.close();
    return written && flushed;
}

} // namespace

QString ResponderLogLine(const QDateTime& when, const QString& initials, const QString& text)
{
    return shortDateText(when) + QLatin1Char(' ') + QLocale::system().toString(when.time(), QLocale::ShortFormat)
           + QStringLiteral(" [") + initials + QStringLiteral("] : ") + text;
}

void AddResponderLogEntry(const QString& text)
{
    if (!writeLogLine(lineNow(text), QIODevice::WriteOnly | QIODevice::Append))
        LogStatus(QStringLiteral("Responder log-entry save failure"));
}

void ClearResponderLog()
{
    LogStatus(QStringLiteral("Email Responder - Attempting to clear log file"));
    if (!writeLogLine(lineNow(QStringLiteral("Log cleared")), QIODevice::WriteOnly | QIODevice::Truncate)) {
        LogStatus(QStringLiteral("Email Responder - Clear log failure"));
        return;
    }
    LogStatus(QStringLiteral("Email Responder - Successfully cleared log file"));
}

void ViewResponderLog()
{
    LogStatus(QStringLiteral("Attempting to view the responder log file"));
    const QString path = logPath();
    if (!QFile::exists(path)) {
        LogStatus(QStringLiteral("Cannot locate the email responder log file, will create"));
        if (!writeLogLine(lineNow(QStringLiteral("Log created")), QIODevice::WriteOnly | QIODevice::NewOnly)) {
            LogStatus(QStringLiteral("Failure attempting to view the responder log file"));
            return;
        }
    }
    if (!openInEditor(QFileInfo(path).absoluteFilePath())) {
        LogStatus(QStringLiteral("Failure attempting to view the responder log file"));
        return;
    }
    LogStatus(QStringLiteral("Successfully viewed the responder log file"));
}

} // namespace qf
