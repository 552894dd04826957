// The program as it is linked: the mail, workbook and printing code stay out
// of it until first used, and then load from the program folder against it.
#include <QFile>
#include <gtest/gtest.h>

#include "core/log/services.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/program_module.h"
#include "scripted_prompts.h"
#include "statistics/print_commands.h"
#include "statistics/statistics_export.h"
#include "subsystems.h"
#include "test_environment.h"

namespace qf {
namespace {

// Whether a shared library whose file name holds name is mapped into this
// process.
bool libraryMapped(const char* name)
{
    // /proc/self/maps lists every file mapped into the process, shared libraries included. A
    // substring match is enough, so "libgmime" matches whatever version suffix the file carries.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// The four libraries that only the mail, workbook and print modules pull in.
const char* const kModuleLibraries[] = {"libgmime", "libQt6Network", "libxlsxwriter", "libQt6PrintSupport"};

// A list of one column and one row, enough for the writer to produce a real workbook. forEachRow
// returns 0 because it leaves no row out.
class OneRowList final : public ExportList {
public:
    QStringList captions() override { return {QStringLiteral("Log Number")}; }
    int forEachRow(const std::function<void(const QStringList&)>& visit) override
    {
        visit({QStringLiteral("AB0001")});
        return 0;
    }
    void showFirstRow() override {}
};

class ProgramModulesTest : public test::ProgramFolderTest {};

TEST_F(ProgramModulesTest, TheProgramStartsWithoutTheMailWorkbookAndPrintLibraries)
{
    // Checked in a process where no module has been loaded yet, so any of these libraries being
    // mapped would come from the program itself.
    for (const char* library : kModuleLibraries) EXPECT_FALSE(libraryMapped(library)) << library;
}

TEST_F(ProgramModulesTest, EachModuleLoadsAgainstTheProgramAndDoesItsWork)
{
    // The modules are looked up in the program folder, here the directory of the built program.
    setProgramFolder(qEnvironmentVariable("QF_PROGRAM_DIR"));
    QString error;
    using InstallMail = void (*)(NeighbourServices&);
    // The entry is found by name and cast to its known signature; on failure the result is null
    // and error holds the reason, which the assertion prints.
    const auto installMail =
        reinterpret_cast<InstallMail>(programModuleEntry(QStringLiteral("libqf_mail_module.so"), "qf_install_mail", error));
    ASSERT_TRUE(installMail) << error.toStdString();
    NeighbourServices mail;
    installMail(mail);
    EXPECT_TRUE(mail.runResponder && mail.sendPlainMail);

    const auto writer = reinterpret_cast<WorkbookWriteFunction (*)()>(
        programModuleEntry(QStringLiteral("libqf_workbook_module.so"), "qf_workbook_writer", error));
    ASSERT_TRUE(writer) << error.toStdString();
    OneRowList list;
    // writer() hands back the writing function, which is then called with the file and the list;
    // leftOut 0 matches the list's own count.
    EXPECT_EQ(writer()(path(QStringLiteral("list.xlsx")), list).leftOut, 0);
    // An xlsx file is a zip archive, and a zip archive begins with the bytes "PK".
    EXPECT_TRUE(test::readFileBytes(path(QStringLiteral("list.xlsx"))).startsWith("PK"));

    using InstallPrinting = void (*)(PrintCommands&);
    const auto installPrinting = reinterpret_cast<InstallPrinting>(
        programModuleEntry(QStringLiteral("libqf_print_module.so"), "qf_install_printing", error));
    ASSERT_TRUE(installPrinting) << error.toStdString();
    PrintCommands printing;
    installPrinting(printing);
    ASSERT_TRUE(printing.printSetup && printing.printFault && printing.printPreviewFault);
    test::ScriptedPrompts prompts;
    prompts.answerBox(BoxAnswer::Ok);
    // No fault window is open, so printFault only shows this box, which takes the Ok queued above.
    printing.printFault();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("There are currently no fault logs open to print"));

    // Loading the three modules has now mapped all four libraries.
    for (const char* library : kModuleLibraries) EXPECT_TRUE(libraryMapped(library)) << library;
}

TEST_F(ProgramModulesTest, AMissingModuleFailsEachCallTheWayItsOwnFailuresDo)
{
    // The test's own program folder holds no modules.
    test::ScriptedPrompts prompts;
    // One Ok is queued for each of the three failing calls below.
    for (int box = 0; box < 3; ++box) prompts.answerBox(BoxAnswer::Ok);
    installProgramSubsystems();

    // The first two calls need the mail module and PrintFault needs the print module. The send
    // returns false as well as showing its box, and each box carries the title its own command
    // uses for failures.
    RunResponder();
    EXPECT_FALSE(SendPlainMail(QStringLiteral("Fault Notification"), QStringLiteral("Fault Notification"),
                               QStringLiteral("jo@acme.test"), QStringLiteral("body")));
    PrintFault();
    ASSERT_EQ(prompts.boxes().size(), 3u);
    const char* const modules[] = {"libqf_mail_module.so", "libqf_mail_module.so", "libqf_print_module.so"};
    for (size_t i = 0; i < 3; ++i) {
        const QString module = QString::fromLatin1(modules[i]);
        EXPECT_EQ(prompts.boxes()[i].text, QStringLiteral("Quillfern cannot load its module ") + module +
                                               QStringLiteral(": ") + path(module) + QStringLiteral(" not found"));
        EXPECT_EQ(prompts.boxes()[i].icon, BoxIcon::Critical);
    }
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Fault Notification"));
    EXPECT_EQ(prompts.boxes()[2].title, QStringLiteral("Print Error"));

    OneRowList list;
    // Writing a workbook shows no box when its module is missing; it throws ExportError instead.
    EXPECT_THROW(workbookWriter()(path(QStringLiteral("list.xlsx")), list), ExportError);
}

} // namespace
} // namespace qf
