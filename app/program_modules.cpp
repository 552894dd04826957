// The program's hooks into its modules. Each module is loaded the first time
// one of its services is called; a module that cannot be loaded is reported
// on every call, and the call fails the way its own failures do.
#include <QString>

#include "core/log/services.h"
#include "core/log/status_log.h"
#include "platform/program_module.h"
#include "platform/prompts.h"
#include "statistics/print_commands.h"
#include "statistics/statistics_export.h"
#include "subsystems.h"

namespace qf {

namespace {

const char* const kMailModule = "libqf_mail_module.so";
const char* const kWorkbookModule = "libqf_workbook_module.so";
const char* const kPrintModule = "libqf_print_module.so";

void logMissingModule(const char* fileName, const QString& error)
{
    LogStatus(QStringLiteral("Failed to load ") + QString::fromLatin1(fileName) + QStringLiteral(" - ") + error);
}

void reportMissingModule(const char* fileName, const QString& error, const QString& title)
{
    logMissingModule(fileName, error);
    messageBox(QStringLiteral("Quillfern cannot load its module ") + QString::fromLatin1(fileName) +
                   QStringLiteral(": ") + error,
               BoxIcon::Critical, title);
}

// What a module's install entry put in Services, or why it could not.
template <typename Services>
struct InstalledModule {
    Services services;
    QString error;
};

template <typename Services>
InstalledModule<Services> loadInstalledModule(const char* fileName, const char* entry)
{
    InstalledModule<Services> loaded;
    using Install = void (*)(Services&);
    if (auto install = reinterpret_cast<Install>(programModuleEntry(QString::fromLatin1(fileName), entry, loaded.error)))
        install(loaded.services);
    return loaded;
}

// The mail module's services, or null after reporting why there are none.
const NeighbourServices* mailServices(const QString& title)
{
    static const auto module = loadInstalledModule<NeighbourServices>(kMailModule, "qf_install_mail");
    if (module.services.runResponder && module.services.sendPlainMail) return &module.services;
    reportMissingModule(kMailModule, module.error, title);
    return nullptr;
}

// The printing module's commands, or null after reporting why there are none.
const PrintCommands* printingCommands(const QString& title)
{
    static const auto module = loadInstalledModule<PrintCommands>(kPrintModule, "qf_install_printing");
    if (module.services.printSetup && module.services.printFault && module.services.printPreviewFault)
        return &module.services;
    reportMissingModule(kPrintModule, module.error, title);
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
        const NeighbourServices* mail = mailServices(callerProgram);
        return mail && mail->sendPlainMail(callerProgram, subject, mailTo, message);
    };

    // Each print command runs the module's, or reports the module missing
    // under the title of that command's own errors.
    const auto fromPrintModule = [](std::function<void()> PrintCommands::*command, const char* errorTitle) {
        return [command, errorTitle] {
            if (const PrintCommands* printing = printingCommands(QString::fromLatin1(errorTitle)))
                (printing->*command)();
        };
    };
    PrintCommands& print = printCommands();
    print.printSetup = fromPrintModule(&PrintCommands::printSetup, "Printer Setup Error");
    print.printFault = fromPrintModule(&PrintCommands::printFault, "Print Error");
    print.printPreviewFault = fromPrintModule(&PrintCommands::printPreviewFault, "Print Preview Error");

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
