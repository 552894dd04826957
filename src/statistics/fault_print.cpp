#include "statistics/fault_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/ui/qt_prompts.h"
#include "statistics/fault_print_report.h"

namespace qf {

namespace {

constexpr const char* kPreviewTitle = "Quillfern Fault Print Preview";
constexpr const char* kDefaultReportFile = "FAULT.RPT";

// Printing was asked for, but there is no printer to print on.
class NoPrinterError : public std::runtime_error {
public:
    NoPrinterError() : std::runtime_error("no printer selected") {}
};

bool printerReady(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

// The text of a fault window's number control: a number box or a list.
std::optional<QString> controlText(const QWidget& window, const char* name)
{
    const QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (!control) return std::nullopt;
    QVariant text = control->property("currentText");
    if (!text.isValid()) text = control->property("text");
    if (!text.isValid()) return std::nullopt;
    return text.toString();
}

QString windowCaption(const QWidget& window)
{
    if (!window.windowTitle().isEmpty()) return window.windowTitle();
    if (const QWidget* sub = qobject_cast<const QMdiSubWindow*>(window.parentWidget())) return sub->windowTitle();
    return {};
}

const QWidget& activeWindowOrThrow()
{
    const QWidget* window = activeFaultWindow();
    if (!window) throw ReportError("no active child window");
    return *window;
}

// The active fault window's log number; throws when there is no fault window.
QString activeLogNumber()
{
    const std::optional<QString> number = faultWindowLogNumber(activeWindowOrThrow());
    if (!number) throw ReportError("the active child window shows no log number");
    return *number;
}

// The report file cannot be used; the status line names it.
class ReportFileError : public ReportError {
public:
    explicit ReportFileError(const QString& line) : ReportError(line.toStdString()), statusLine(line) {}
    QString statusLine;
};

bool isTextCharacter(QChar c)
{
    return !c.isNull() && (c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f');
}

// The report file's text, when it is a report template: valid UTF-8, no
// control characters but tabs and line and page breaks, and the markup of
// a page. Any other file (a report of another program, random bytes) would
// print as a page of garbage.
QString reportTemplateAt(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportFileError(QStringLiteral("Report file ") + path + QStringLiteral(" not found"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.readAll());
    if (utf8.hasError() || !std::all_of(text.cbegin(), text.cend(), isTextCharacter) || !Qt::mightBeRichText(text))
        throw ReportFileError(QStringLiteral("Report file ") + path + QStringLiteral(" is not a report template"));
    return text;
}

// The filled report page of a fault log.
QString reportPageFor(const QString& logNumber)
{
    return FaultReportPage(reportTemplateAt(faultReportPath()), settings().DatabaseLocation, logNumber,
                           appState().DateFormat);
}

void logReportFileFailure(const std::exception& error)
{
    if (const auto* file = dynamic_cast<const ReportFileError*>(&error)) LogStatus(file->statusLine);
}

} // namespace

QPrinter& reportPrinter()
{
    // Made on first use: a printer needs the application to exist.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QWidget* activeFaultWindow()
{
    QMdiArea* area = mainMdiArea();
    if (!area) return nullptr;
    // The current subwindow stays set while the main window itself is not
    // the active window (a box open, the program in the background).
    QMdiSubWindow* sub = area->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

std::optional<QString> faultWindowLogNumber(const QWidget& window)
{
    // An Open Fault window that came up in typed-number mode (opened from a
    // statistics list) hides its list; its log is in the number box then.
    if (settings().FaultQuickFind == kTrue && windowCaption(window) == QLatin1String("Open Fault")) {
        const QWidget* list = window.findChild<QWidget*>(QStringLiteral("FaultLogNumberList"));
        if (list && !list->isHidden()) return controlText(window, "FaultLogNumberList");
    }
    return controlText(window, "FaultLogNumber");
}

QString faultReportPath()
{
    QString name = settings().FaultReportLocation;
    if (name.isEmpty()) name = QString::fromLatin1(kDefaultReportFile);
    if (QFileInfo(name).isRelative()) name = QDir(programFolder()).filePath(name);
    return resolveProgramFile(name);
}

void PrintSetup()
{
    try {
        prompts().printerSetup(reportPrinter(), QStringLiteral("Printer Setup"));
    } catch (const std::exception&) {
        messageBox(QStringLiteral("Unable to open printer setup"), BoxIcon::Exclamation,
                   QStringLiteral("Printer Setup Error"));
        LogStatus(QStringLiteral("Failed to open printer setup"));
    }
}

void PrintFault()
{
    if (appState().FaultWindowCount <= 0) {
        messageBox(QStringLiteral("There are currently no fault logs open to print"), BoxIcon::Information,
                   QStringLiteral("Print Failure"));
        return;
    }
    QString number; // as far as it was read, for the failure line
    try {
        number = activeLogNumber();
        LogStatus(QStringLiteral("Attempting to print fault log ") + number);
        QTextDocument page;
        page.setHtml(reportPageFor(number));
        QPrinter& printer = reportPrinter();
        if (!printerReady(printer)) throw NoPrinterError();
        // The document's title (a PDF's) is the log number.
        printer.setDocName(number);
        page.print(&printer);
        if (printer.printerState() == QPrinter::Error) throw ReportError("the printer refused the report");
    } catch (const std::exception& error) {
        const bool noPrinter = dynamic_cast<const NoPrinterError*>(&error) != nullptr;
        logReportFileFailure(error);
        messageBox(noPrinter ? QStringLiteral("No printer selected") : QStringLiteral("Unable to print fault"),
                   BoxIcon::Exclamation, QStringLiteral("Print Error"));
        LogStatus(QStringLiteral("Failed to print fault ") + number);
        return;
    }
    LogStatus(QStringLiteral("Fault log ") + number + QStringLiteral(" printed successfully"));
}

void PrintPreviewFault()
{
    if (appState().FaultWindowCount <= 0) {
        messageBox(QStringLiteral("There are currently no faults open to preview"), BoxIcon::Information,
                   QStringLiteral("Print Preview Failure"));
        return;
    }
    try {
        const QString number = activeLogNumber();
        QTextDocument page;
        page.setHtml(reportPageFor(number));
        // The title is the one set on the fault window's report control.
        QString title = QString::fromLatin1(kPreviewTitle);
        if (const QObject* report = activeWindowOrThrow().findChild<QObject*>(QStringLiteral("CrystalReport"))) {
            const QString set = report->property("WindowTitle").toString();
            if (!set.isEmpty()) title = set;
        }
        reportPrinter().setDocName(number);
        QPrintPreviewDialog preview(&reportPrinter(), promptOwner());
        preview.setObjectName(QStringLiteral("FaultPrintPreview"));
        preview.setWindowTitle(title);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&page](QPrinter* printer) { page.print(printer); });
        preview.exec();
    } catch (const std::exception& error) {
        logReportFileFailure(error);
        messageBox(QStringLiteral("Unable to generate print preview for fault"), BoxIcon::Exclamation,
                   QStringLiteral("Print Preview Error"));
        LogStatus(QStringLiteral("Failed to print preview"));
    }
}

} // namespace qf
