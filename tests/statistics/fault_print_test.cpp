/*
 * Tests printing and previewing of fault logs through PrintSetup, PrintFault, PrintPreviewFault
 * and FaultReportPage. They run against the shipped report file, a small database holding one
 * fully filled log (QF10023) and one bare log (QF10024), and a shown MainForm. Most fault windows
 * are plain widgets added to the MDI area, carrying the child names the printing code looks up,
 * with FaultWindowCount raised to match. Output goes to a PDF chosen through a scripted printer
 * setup and is read back with pdftotext and pdfinfo. Outcomes are judged from the debug log's
 * status lines and from the scripted message boxes.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTimer>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "shell/main_form.h"
#include "faults/frm_open_fault.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "scripted_prompts.h"
#include "statistics/fault_print.h"
#include "statistics/fault_print_report.h"
#include "statistics/install.h"
#include "test_environment.h"
#include "choose_menu_item.h"

namespace qf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A program folder with the shipped report file, a database holding one
// fully described fault log (QF10023) and a bare one (QF10024), and a main
// window whose MDI area takes stand-ins for the fault windows.
class FaultPrintTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Debugging is on so status texts reach the log that statusLines reads.
        settings().DebugOn = kTrue;
        settings().DebugFileName = QStringLiteral("QFERN.DBG");
        settings().FaultReportLocation = QStringLiteral("FAULT.RPT");
        appState().DateFormat = QStringLiteral("dd/mm/yy");
        // The report file is copied from the source tree into the program folder, where
        // FaultReportLocation points.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/resources/FAULT.RPT"),
                                path(QStringLiteral("FAULT.RPT"))));
        settings().DatabaseLocation = path(QStringLiteral("faults.mdb"));
        // Creates the empty schema; rows are then added one statement at a time through exec.
        createSchemaDatabase(settings().DatabaseLocation);
        // The angle brackets here and in the problem text check that such characters print exactly
        // as stored.
        exec(R"(INSERT INTO "Customer"("Customer id", "Customer Name", "Tel No") VALUES ('CU0001', 'ACME <LABS>', '0161 555 0100'))");
        exec(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name") VALUES ('CT00001', 'CU0001', 'JOHN SMITH'))");
        exec(R"(INSERT INTO "Software"("SW Id", "Product Description") VALUES ('SW00001', 'LEDGER'))");
        exec(R"(INSERT INTO "OperatingSystem"("OS Id", "OS Description") VALUES ('OS00001', 'UNIX'))");
        exec(R"(INSERT INTO "Hardware"("HW Id", "HW Description") VALUES ('HW00001', 'TOWER PC'))");
        // The two history entries are joined by char(10) and char(13); the print test expects each
        // entry on a line of its own.
        exec("INSERT INTO \"Faults\"(\"FAULT ID\", \"FAULT REFERENCE NO\", \"ENGINEER\", \"DATE LOGGED\", \"TIME LOGGED\","
             " \"CUSTOMER ID\", \"CONTACT ID\", \"SOFTWARE ID\", \"O/S ID\", \"HARDWARE ID\", \"SOFTWARE VERSION\","
             " \"FAULT PROBLEM\", \"FAULT DESCRIPTION\") VALUES (1, 'QF10023', 'JB', '2026-12-15 14:03:00', '14:03',"
             " 'CU0001', 'CT00001', 'SW00001', 'OS00001', 'HW00001', '4.2', 'Screen shows <blank>',"
             " '15/12/26   14:03    Opened by JB' || char(10) || char(13) || '15/12/26   14:10    Called back')");
        // Only key columns are set, so the other fields stay Null and must print empty.
        exec(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO", "ENGINEER") VALUES (2, 'QF10024', 'AK'))");

        // reportPrinter is shared across tests, and printToPdf points it at a PDF, so its output
        // file name is cleared for each test.
        reportPrinter().setOutputFileName(QString()); // back to the system's printer
        m_prompts = std::make_unique<ScriptedPrompts>();
        // Owned by the fixture and destroyed first in TearDown, before the prompts it may still
        // use.
        m_form = std::make_unique<MainForm>();
        m_form->show();
    }
    void TearDown() override
    {
        m_form.reset();
        m_prompts.reset();
        ProgramFolderTest::TearDown();
    }

    void exec(const char* sql)
    {
        // Opens a new connection for each statement, which closes when db goes out of scope.
        auto db = db::openDatabase(settings().DatabaseLocation, db::OpenMode::ReadWrite);
        SQLite::Statement(*db, sql).exec();
    }

    // A stand-in fault window made the active child: its caption, its
    // report control, its number box and, when given, its number list.
    QWidget* openFaultWindow(const QString& caption, const QString& number,
                             std::optional<QString> listNumber = std::nullopt, bool listHidden = false)
    {
        // The window carries only what the printing code reads: a caption that tells New Fault
        // from Open Fault, a report object with a preview title, the number box and, optionally,
        // the number list.
        auto* window = new QWidget;
        window->setWindowTitle(caption);
        auto* report = new QObject(window);
        report->setObjectName(QStringLiteral("CrystalReport"));
        report->setProperty("WindowTitle", QStringLiteral("Quillfern Fault Print Preview"));
        auto* box = new QLineEdit(number, window);
        box->setObjectName(QStringLiteral("FaultLogNumber"));
        if (listNumber) {
            auto* list = new QComboBox(window);
            list->setObjectName(QStringLiteral("FaultLogNumberList"));
            // The list holds a first entry plus listNumber, and listNumber is made current, so
            // reading the current item gives a different number from reading the first.
            list->addItems({QStringLiteral("QF10000"), *listNumber});
            list->setCurrentText(*listNumber);
            // A hidden list stands for a window opened in typed-number mode.
            if (listHidden) list->hide();
        }
        QMdiSubWindow* sub = m_form->mdiArea()->addSubWindow(window);
        sub->show();
        m_form->mdiArea()->setActiveSubWindow(sub);
        // The printing commands check this count before they look at any window.
        appState().FaultWindowCount += 1;
        return window;
    }

    QString printToPdf()
    {
        const QString pdf = path(QStringLiteral("report.pdf"));
        // The scripted setup accepts and points the chosen printer at a PDF file; PrintSetup then
        // keeps that printer for later prints.
        m_prompts->answerPrinterSetup(true, [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        });
        PrintSetup();
        return pdf;
    }

    static QString pdfText(const QString& pdf)
    {
        QProcess pdftotext;
        // -layout keeps label and value on one line for the regex checks, and "-" sends the text
        // to standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    static QString pdfTitle(const QString& pdf)
    {
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(pdfinfo.waitForFinished(30000));
        // The title is whatever follows "Title:", trimmed; an empty string is returned if pdfinfo
        // prints no title.
        for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Title:"))) return line.mid(6).trimmed();
        return {};
    }

    // Only the status texts from the debug log, without the header or times.
    QStringList statusLines() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }

    void expectOneBox(const QString& text, const QString& title, BoxIcon icon)
    {
        // An ASSERT failure inside this void helper ends only the helper; the calling test goes
        // on.
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, text);
        EXPECT_EQ(m_prompts->boxes()[0].title, title);
        EXPECT_EQ(m_prompts->boxes()[0].icon, icon);
    }

    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<MainForm> m_form;
};

TEST_F(FaultPrintTest, PrintsTheActiveFaultLogOnThePrinterChosenInSetup)
{
    const QString pdf = printToPdf();
    // The printer setup dialog must be asked for with this title.
    EXPECT_EQ(m_prompts->printerSetupTitle, QStringLiteral("Printer Setup"));
    openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
    PrintFault();

    // A successful print shows no box.
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_THAT(statusLines(),
                ElementsAre("Attempting to print fault log QF10023", "Fault log QF10023 printed successfully"));
    const QString text = pdfText(pdf);
    for (const char* shown : {"QF10023", "ACME <LABS>", "0161 555 0100", "JOHN SMITH", "LEDGER", "4.2", "UNIX",
                              "TOWER PC", "15/12/26 14:03", "Screen shows <blank>", "Opened by JB", "Called back"})
        EXPECT_THAT(text.toStdString(), HasSubstr(shown));
    // Codes print as words: the status as the notification names it.
    EXPECT_THAT(text.toStdString(), testing::ContainsRegex("Status +Outstanding"));
    EXPECT_THAT(text.toStdString(), testing::ContainsRegex("Contract +Not on contract"));
    // pdfinfo must report the fault number as the PDF's title.
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("QF10023"));
    // The two history rows print on lines of their own.
    EXPECT_LT(text.indexOf(QStringLiteral("Opened by JB")), text.indexOf(QStringLiteral("14:10")));
    // Counted so that the history entry cannot appear twice.
    EXPECT_EQ(text.count(QStringLiteral("Opened by JB")), 1);
}

TEST_F(FaultPrintTest, LogNumberComesFromTheControlTheWindowShows)
{
    struct Case {
        const char* name;
        IntBool quickFind;
        const char* caption;
        bool listHidden;
        const char* printed;
    };
    // The list is read only when quick find is on, the window is Open Fault and the list is shown;
    // every other case reads the box. For example, quick find in a New Fault window still prints
    // QF10023.
    const Case cases[] = {
        {"quick find, Open Fault: the list", kTrue, "Open Fault", false, "QF10024"},
        {"quick find, New Fault: the box", kTrue, "New Fault", false, "QF10023"},
        {"typed numbers, Open Fault: the box", 0, "Open Fault", false, "QF10023"},
        {"Open Fault opened from a list in typed-number mode: the box", kTrue, "Open Fault", true, "QF10023"},
    };
    // Setup runs once; each case's print overwrites the same PDF.
    printToPdf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is deleted so each case sees only its own two lines.
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        settings().FaultQuickFind = c.quickFind;
        // Each case adds a new window and makes it active; earlier windows stay open but are no
        // longer active.
        openFaultWindow(QString::fromLatin1(c.caption), QStringLiteral("QF10023"), QStringLiteral("QF10024"), c.listHidden);
        PrintFault();
        EXPECT_THAT(statusLines(), ElementsAre(QStringLiteral("Attempting to print fault log ") + c.printed,
                                               QStringLiteral("Fault log ") + c.printed + " printed successfully"));
    }
    EXPECT_TRUE(m_prompts->boxes().empty());
}

TEST_F(FaultPrintTest, AnOpenFaultWindowIsPrintedFromTheNumberControlItShows)
{
    printToPdf();
    settings().FaultQuickFind = kTrue;
    auto* window = new frmOpenFault;
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("FaultLogNumber"));
    auto* list = window->findChild<QComboBox*>(QStringLiteral("FaultLogNumberList"));
    ASSERT_TRUE(box && list);
    box->setText(QStringLiteral("QF10023"));
    list->addItems({QStringLiteral("QF10023"), QStringLiteral("QF10024")});
    list->setCurrentIndex(1);
    m_form->mdiArea()->setActiveSubWindow(m_form->mdiArea()->addSubWindow(window));
    // Set by hand because openFaultWindow, which does the counting, is not used here.
    appState().FaultWindowCount = 1;

    // Opened from a statistics list: typed-number mode, the list hidden.
    PrintFault();
    // Quick find: the list is shown instead of the box.
    list->show();
    box->hide();
    PrintFault();
    // The first print reads the box while the list is hidden; the second reads the list's current
    // item, QF10024.
    EXPECT_THAT(statusLines(), ElementsAre("Attempting to print fault log QF10023", "Fault log QF10023 printed successfully",
                                           "Attempting to print fault log QF10024", "Fault log QF10024 printed successfully"));
    EXPECT_TRUE(m_prompts->boxes().empty());
}

TEST_F(FaultPrintTest, WithoutFaultWindowsOnlyABoxShows)
{
    using Command = void (*)();
    // Each command is paired with the box text and title it must show.
    const std::pair<Command, std::pair<const char*, const char*>> cases[] = {
        {PrintFault, {"There are currently no fault logs open to print", "Print Failure"}},
        {PrintPreviewFault, {"There are currently no faults open to preview", "Print Preview Failure"}},
    };
    // A statistics window may still be open and active.
    m_form->mdiArea()->addSubWindow(new QWidget)->show();
    // FaultWindowCount stays 0, so both commands refuse even though a window is active.
    for (const auto& [command, box] : cases) {
        SCOPED_TRACE(box.first);
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        command();
        expectOneBox(QString::fromLatin1(box.first), QString::fromLatin1(box.second), BoxIcon::Information);
    }
    // Refusals write no status lines.
    EXPECT_TRUE(statusLines().isEmpty());
}

TEST_F(FaultPrintTest, WithoutAPrinterPrintSaysNoPrinterSelected)
{
    // Meaningful only without a default printer; PrintSetup is not called here, so no printer has
    // been chosen.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
    m_prompts->answerBox(BoxAnswer::Ok);
    PrintFault();
    expectOneBox(QStringLiteral("No printer selected"), QStringLiteral("Print Error"), BoxIcon::Exclamation);
    // The attempt is logged, then the failure, with no success line.
    EXPECT_THAT(statusLines(), ElementsAre("Attempting to print fault log QF10023", "Failed to print fault QF10023"));
}

TEST_F(FaultPrintTest, PrintFailuresNameTheNumberAsFarAsItWasRead)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList lines;
    };
    // Each case breaks one thing and lists the status lines it expects. A line naming the report
    // file comes between the attempt and the failure only when the file itself cannot be used.
    const Case cases[] = {
        {"report file missing",
         [this] {
             QFile::remove(path(QStringLiteral("FAULT.RPT")));
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Report file " + path("FAULT.RPT") + " not found",
          "Failed to print fault QF10023"}},
        {"report file of random bytes",
         [this] {
             QByteArray noise;
             // Fixed, repeatable bytes with no template structure.
             for (int i = 0; i < 4096; ++i) noise.append(char((i * 7919 + 13) % 256));
             writeFileBytes(path(QStringLiteral("FAULT.RPT")), noise);
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Report file " + path("FAULT.RPT") + " is not a report template",
          "Failed to print fault QF10023"}},
        {"report file of plain text",
         [this] {
             writeFileBytes(path(QStringLiteral("FAULT.RPT")), "Fault {{Faults.FAULT REFERENCE NO}}\n");
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Report file " + path("FAULT.RPT") + " is not a report template",
          "Failed to print fault QF10023"}},
        {"report naming an unknown field",
         [this] {
             // A well-formed template that names a field the log lacks; it fails without a
             // report-file line.
             writeFileBytes(path(QStringLiteral("FAULT.RPT")), "<p>{{Faults.NO SUCH FIELD}}</p>");
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Failed to print fault QF10023"}},
        {"database missing",
         [this] {
             // A path to a database file that does not exist.
             settings().DatabaseLocation = path(QStringLiteral("gone.mdb"));
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Failed to print fault QF10023"}},
        // The printer reports the failure only through its state.
        {"PDF file that cannot be written",
         [this] {
             // Runs after printToPdf, so it replaces the PDF chosen in setup with one inside a
             // folder that does not exist.
             reportPrinter().setOutputFileName(path(QStringLiteral("no such folder/report.pdf")));
             openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
         },
         {"Attempting to print fault log QF10023", "Failed to print fault QF10023"}},
        {"a number holding a quote selects nothing",
         [this] { openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF1' OR '1'='1")); },
         {"Attempting to print fault log QF1' OR '1'='1", "Failed to print fault QF1' OR '1'='1"}},
        {"active child is no fault window",
         [this] {
             // This active child has no number controls, so no attempt line is written and the
             // failure line ends with an empty number.
             m_form->mdiArea()->setActiveSubWindow(m_form->mdiArea()->addSubWindow(new QWidget));
             appState().FaultWindowCount = 1;
         },
         {"Failed to print fault "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setup comes first in every case, so arrange can override the printer it chose.
        const QString pdf = printToPdf();
        c.arrange();
        m_prompts->clear();
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        m_prompts->answerBox(BoxAnswer::Ok);
        PrintFault();
        expectOneBox(QStringLiteral("Unable to print fault"), QStringLiteral("Print Error"), BoxIcon::Exclamation);
        EXPECT_EQ(statusLines(), c.lines);
        // A failed print must not leave a PDF behind.
        EXPECT_FALSE(QFile::exists(pdf));
        // Fresh surroundings for the next case.
        for (QMdiSubWindow* sub : m_form->mdiArea()->subWindowList()) delete sub;
        // Restores the count and the database, then puts the shipped report file back, since
        // several cases overwrite or delete it.
        appState().FaultWindowCount = 0;
        settings().DatabaseLocation = path(QStringLiteral("faults.mdb"));
        QFile::remove(path(QStringLiteral("FAULT.RPT")));
        QFile::copy(qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/resources/FAULT.RPT"),
                    path(QStringLiteral("FAULT.RPT")));
    }
}

// Any field of the log may stand in a report, named in any letter case,
// not only those the shipped report prints.
TEST_F(FaultPrintTest, ReportPageFillsEveryFieldOfTheLogByItsName)
{
    // Field names in mixed letter case, including fields the shipped report need not print, with
    // the values separated by |.
    const QString page = QStringLiteral("{{faults.fault id}}|{{FAULTS.O/S ID}}|{{Faults.Customer Id}}|"
                                        "{{Faults.STATUS}}|{{Faults.date logged}}|{{Faults.DATE CLOSED}}|"
                                        "{{Faults.TIME CLOSED}}|{{Faults.ONSITE NUMBER}}");
    // The number is given in lower case and still finds QF10023. The date logged is formatted with
    // the given dd/mm/yy, and STATUS prints as a word.
    EXPECT_EQ(FaultReportPage(page, settings().DatabaseLocation, QStringLiteral("qf10023"), QStringLiteral("dd/mm/yy")),
              "1|OS00001|CU0001|Outstanding|15/12/26|||");
    // Fields left Null print empty.
    EXPECT_EQ(FaultReportPage(page, settings().DatabaseLocation, QStringLiteral("QF10024"), QStringLiteral("mm/dd/yy")),
              "2|||Outstanding||||");
    // A number with no log throws ReportError instead of producing an empty page.
    EXPECT_THROW(FaultReportPage(page, settings().DatabaseLocation, QStringLiteral("QF10099"), QStringLiteral("dd/mm/yy")),
                 ReportError);
}

TEST_F(FaultPrintTest, PreviewOpensTitledAndLogsNothing)
{
    openFaultWindow(QStringLiteral("Open Fault"), QStringLiteral("QF10023"));
    QString title;
    // The preview dialog is modal and blocks. A zero-time timer fires inside its event loop, reads
    // the title and rejects the dialog so PrintPreviewFault can return.
    QTimer::singleShot(0, [&title] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            title = preview->windowTitle();
            preview->reject();
        }
    });
    PrintPreviewFault();
    EXPECT_EQ(title, QStringLiteral("Quillfern Fault Print Preview"));
    EXPECT_TRUE(m_prompts->boxes().empty());
    // A preview writes no status lines.
    EXPECT_TRUE(statusLines().isEmpty());
}

TEST_F(FaultPrintTest, PreviewOfALogThatCannotBeReportedFails)
{
    // A number that has no log in the database.
    openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF99999"));
    m_prompts->answerBox(BoxAnswer::Ok);
    PrintPreviewFault();
    expectOneBox(QStringLiteral("Unable to generate print preview for fault"), QStringLiteral("Print Preview Error"),
                 BoxIcon::Exclamation);
    // A failed preview logs a single line, with no attempt line before it.
    EXPECT_THAT(statusLines(), ElementsAre("Failed to print preview"));
}

TEST_F(FaultPrintTest, PreviewOfAReportFileThatIsNoTemplateFailsNamingTheFile)
{
    // The length is given explicitly so that all ten bytes are written.
    writeFileBytes(path(QStringLiteral("FAULT.RPT")), QByteArray("\xff\xfe<html>\x01\x02", 10));
    openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10023"));
    m_prompts->answerBox(BoxAnswer::Ok);
    PrintPreviewFault();
    expectOneBox(QStringLiteral("Unable to generate print preview for fault"), QStringLiteral("Print Preview Error"),
                 BoxIcon::Exclamation);
    // The report-file line comes before the failure line.
    EXPECT_EQ(statusLines(), (QStringList{"Report file " + path("FAULT.RPT") + " is not a report template",
                                          "Failed to print preview"}));
}

TEST_F(FaultPrintTest, MainWindowCommandsRunPrintingOnceInstalled)
{
    // Installing the subsystem connects the main window's menu and toolbar commands to the
    // printing code.
    installStatisticsSubsystem();
    const QString pdf = printToPdf();
    // Cancelling the setup keeps the printer chosen before.
    m_prompts->answerPrinterSetup(false);
    // The setup is cancelled through the menu, so the printer chosen by printToPdf must remain.
    chooseMenuItem(*m_form, "mnuFilePageSetup");
    EXPECT_EQ(reportPrinter().outputFileName(), pdf);

    openFaultWindow(QStringLiteral("New Fault"), QStringLiteral("QF10024"));
    // The toolbar's Print, as the New Fault window's print on exit does.
    m_form->toolbarButton(QStringLiteral("Print"))->setEnabled(true);
    m_form->toolbarButton(QStringLiteral("Print"))->trigger();
    EXPECT_THAT(statusLines(),
                ElementsAre("Attempting to print fault log QF10024", "Fault log QF10024 printed successfully"));
    EXPECT_THAT(pdfText(pdf).toStdString(), HasSubstr("QF10024"));
}

} // namespace
} // namespace qf::test
