// The commands that send and fetch mail, write a workbook and print, run in
// the program as it is installed: every subsystem's hooks filled by
// installAllSubsystems, each command chosen from the main window. What only
// those commands need is set up when one of them first runs, not at start-up.

// GLib's names clash with Qt's keywords: GMime comes first.
#include <gmime/gmime.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "choose_menu_item.h"
#include "core/database/database_template.h"
#include "core/session/session_settings.h"
#include "core/subsystem_hooks.h"
#include "database_rows.h"
#include "main_window_fixture.h"
#include "mail_peers.h"
#include "shell/start_up.h"
#include "statistics/frm_statistics.h"
#include "subsystems.h"

using namespace qf;
using namespace qf::test;

namespace {

// Whether the mail message library has been started in this process: its
// default format options exist only once it has.
bool mailLibraryStarted() { return g_mime_format_options_get_default() != nullptr; }

// Whether a printer has been made in this process: the first one loads the
// toolkit's print support plugin.
bool printerMade()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/printsupport/");
}

// A file the program may take a moment to write; its bytes once it is there.
QByteArray awaitFile(const QString& path)
{
    for (int wait = 0; wait < 1000 && !QFile::exists(path); ++wait) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QThread::msleep(50); // the writer may not have finished
    return readFileBytes(path);
}

QString pdfText(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A program folder with the shipped report file and a database holding the
// engineer of the session, one customer, its contact with an address, and
// one fault log of theirs.
class ProgramCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/resources/FAULT.RPT"),
                                path(QStringLiteral("FAULT.RPT"))));
        m_database = path(QStringLiteral("faults.mdb"));
        createSchemaDatabase(m_database);
        execOn(m_database, R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO","ENGINEERS INITIALS") VALUES ('A00001','JB'))");
        execOn(m_database, R"(INSERT INTO "Customer"("Customer id","Customer Name","Tel No") VALUES ('CU0001','ACME LTD','0100'))");
        execOn(m_database, R"(INSERT INTO "Contact"("Contact id","Customer id","Contact Name","Email")
                              VALUES ('CT00001','CU0001','JO BLOGGS','jo@acme.test'))");
        execOn(m_database, R"(INSERT INTO "Faults"("FAULT REFERENCE NO","ENGINEER","CUSTOMER ID","CONTACT ID","FAULT PROBLEM")
                              VALUES ('QF10023','JB','CU0001','CT00001','PRINTER JAMS'))");
        installAllSubsystems();
    }

    // The program started on a session connecting to the database at once.
    MainForm* startConnected(QMap<QString, QString> overrides)
    {
        overrides.insert(QStringLiteral("DATABASE_LOCATION"), m_database);
        overrides.insert(QStringLiteral("DATABASE_AUTOCONNECT"), QStringLiteral("-1"));
        writeSession(QStringLiteral("desk.qfs"), overrides);
        Main({QStringLiteral("desk.qfs")});
        EXPECT_EQ(appState().DatabaseConnected, kTrue);
        return startedForm();
    }

    QString m_database;
};

TEST_F(ProgramCommandsTest, AResponderSwitchedOffDoesNothingAtConnectionAndStartUpSetsUpNoMailOrPrinter)
{
    MainForm* form = startConnected({{"RESPONDER_ENABLED", "0"}, {"DATABASE_AUTORESPONDER", "-1"}});
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_FALSE(mailLibraryStarted());
    EXPECT_FALSE(printerMade());
}

TEST_F(ProgramCommandsTest, EachCommandThatMailsExportsOrPrintsRunsFromTheMainWindow)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.started()) << sink.error().toStdString();
    const QString spreadsheet = path(QStringLiteral("spreadsheet"));
    const QString recorded = path(QStringLiteral("spreadsheet argument"));
    writeFileBytes(spreadsheet, "#!/bin/sh\nprintf '%s' \"$1\" > '" + recorded.toUtf8() + "'\n");
    QFile::setPermissions(spreadsheet, QFile::permissions(spreadsheet) | QFile::ExeOwner);

    MainForm* form = startConnected({{"RESPONDER_ENABLED", "-1"},
                                     {"RESPONDER_SMTP_HOSTNAME", "127.0.0.1"},
                                     {"RESPONDER_SMTP_RETURNADDRESS", "support@quillfern.test"},
                                     {"RESPONDER_COMMS_TIMEOUT", "1"},
                                     {"EXCEL_PATH", spreadsheet}});
    ASSERT_NE(form, nullptr);
    // The sink's port may lie past what a session file holds (32767).
    settings().ResponderSmtpPort = static_cast<std::int16_t>(sink.port());

    // File > Print Setup makes the report printer; the setup chooses a PDF.
    const QString pdf = path(QStringLiteral("report.pdf"));
    m_prompts->answerPrinterSetup(true, [pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    chooseMenuItem(*form, "mnuFilePageSetup");
    EXPECT_TRUE(printerMade());

    OpenFaultLog(QStringLiteral("QF10023"));
    ASSERT_EQ(appState().FaultWindowCount, 1);
    QMdiSubWindow* faultWindow = form->mdiArea()->activeSubWindow();
    ASSERT_NE(faultWindow, nullptr);

    chooseMenuItem(*form, "mnuFilePrint");
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("QF10023")));

    QString previewTitle;
    QTimer::singleShot(0, [&previewTitle] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            previewTitle = preview->windowTitle();
            preview->reject();
        }
    });
    chooseMenuItem(*form, "mnuFilePrintPreview");
    EXPECT_EQ(previewTitle, QStringLiteral("Quillfern Fault Print Preview"));

    EXPECT_FALSE(mailLibraryStarted());
    chooseMenuItem(*form, "mnuFaultsEmail");
    const auto mails = sink.received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].rcptTo, QStringList{QStringLiteral("jo@acme.test")});
    EXPECT_TRUE(mails[0].data.contains("QF10023"));
    EXPECT_TRUE(mailLibraryStarted());

    m_prompts->answerBox(BoxAnswer::No); // the sending added a history row: not saved
    faultWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(appState().FaultWindowCount, 0);

    chooseMenuItem(*form, "mnuFaultsViewOtherEmail");
    auto* list = qobject_cast<frmStatistics*>(form->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(list, nullptr);
    QAction* toExcel = list->findChild<QAction*>(QStringLiteral("mnuDataExportExcel"));
    ASSERT_NE(toExcel, nullptr);
    toExcel->trigger();
    const QString workbook = QString::fromUtf8(awaitFile(recorded));
    ASSERT_TRUE(workbook.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(readFileBytes(workbook).startsWith("PK"));
    QFile::remove(workbook);
    list->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Responder > Download reaches the responder through the hook filled
    // before start-up; with no POP server named it fails as a session does.
    m_prompts->answerBox(BoxAnswer::Ok);
    chooseMenuItem(*form, "mnuResponderDownload");
    ASSERT_FALSE(m_prompts->boxes().empty());
    EXPECT_EQ(m_prompts->boxes().back().text, QStringLiteral("There was a problem communicating with the POP server"));
    EXPECT_EQ(m_prompts->boxes().back().title, QStringLiteral("Email Responder Error"));
}

} // namespace
