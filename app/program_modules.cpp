// The program's hooks into its modules. Each module is loaded the first time
// one of its services is called; a module that cannot be loaded is reported
// on every call, and the call fails the way its own failures do.
#include <QString>

#include "core/log/services.h"
#include "core/log/status_log.h"
#include "platform/program_module.h"
#include "platform/prompts.h"
#include "statistics/statistics_export.h"
#include "subsystems.h"

namespace qf {

namespace {

const char* const kMailModule = "libqf_mail_module.so";
const char* const kWorkbookModule = "libqf_workbook_module.so";

void logMissingModule(const char* fileName, const QString& error)
{
    LogStatus(QStringLiteral("Failed to load ") + QString::fromLatin1(fileName) + QStringLiteral(" - ") + error);
}

// The mail module's services, loaded once.
struct MailModule {
    NeighbourServices services;
    QString error;
};

const MailModule& mailModule()
{
    static const MailModule module = [] {
        MailModule loaded;
        using Install = void (*)(NeighbourServices&);
        if (auto install = reinterpret_cast<Install>(programModuleEntry(QString::fromLatin1(kMailModule),
                                                                          "qf_install_mail", loaded.error)))
            install(loaded.services);
        return loaded;
    }();
    return module;
}

// The module's services, or null after reporting why there are none.
const NeighbourServices* mailServices(const QString& title)
{
    const MailModule& module = mailModule();
    if (module.services.runResponder && module.services.sendPlainMail) return &module.services;
    logMissingModule(kMailModule, module.error);
    messageBox(QStringLiteral("Quillfern cannot load its module ") + QString::fromLatin1(kMailModule) +
                   QStringLiteral(": ") + module.error,
               BoxIcon::Critical, title);
    return nullptr;
}

WorkbookWriteFunction workbookWriteFunction(QString& error)
{
    static QString loadError;
    static const auto write = reinterpret_cast<WorkbookWriteFunction (*)()>(
        programModuleEntry(QString::fromLatin1(kWorkbookModule), "qf_workbook_writer", loadError));
    error = loadError;
    return write ? write() : nullptr;
}

} // namespace

void installProgramSubsystems()
{
    installBuiltInSubsystems();

    NeighbourServices& hooks = neighbourServices();
    hooks.runResponder = [] {
        if (const NeighbourServices* mail = mailServices(QStringLiteral("Responder"))) mail->runResponder();
    };
    hooks.sendPlainMail = [](const QString& callerProgram, const QString& subject, const QString& mailTo,
                             const QString& message) {
        if (const NeighbourServices* mail = mailServices(callerProgram))
            mail->sendPlainMail(callerProgram, subject, mailTo, message);
    };

    workbookWriter() = [](const QString& path, ExportList& list) {
        QString error;
        const WorkbookWriteFunction write = workbookWriteFunction(error);
        if (!write) {
            logMissingModule(kWorkbookModule, error);
            throw ExportError("workbook module not loaded");
        }
        return write(path, list);
    };
}

} // namespace qf
