#include "statistics/frm_statistics.h"

#include "core/windows/child_menus.h"

#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <exception>

#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "platform/ui/twips.h"
#include "statistics/statistics_export.h"
#include "statistics/statistics_query.h"

namespace qf {

namespace {

constexpr int kWidthTwips = 6255;
constexpr int kHeightTwips = 3630;

const QString kDesignCaption = QStringLiteral("Statistics");

const ChildMenuRow<frmStatistics> kMenus[] = {
    {"mnuAction", "", "&Action", nullptr},
    {"mnuActionOpen", "mnuAction", "&Open Record", &frmStatistics::mnuActionOpen_Click},
    {"mnuData", "", "&Data", nullptr},
    {"mnuDataExport", "mnuData", "&Export", nullptr},
    {"mnuDataExportExcel", "mnuDataExport", "to &Excel", &frmStatistics::mnuDataExportExcel_Click},
    {"mnuDataExportFile", "mnuDataExport", "to &File", &frmStatistics::mnuDataExportFile_Click},
    {"mnuDataRefresh", "mnuData", "&Refresh", &frmStatistics::mnuDataRefresh_Click},
    {"mnuPosition", "", "&Position", nullptr},
    {"mnuPositionFirst", "mnuPosition", "&First Record", &frmStatistics::mnuPositionFirst_Click},
    {"mnuPositionLast", "mnuPosition", "&Last Record", &frmStatistics::mnuPositionLast_Click},
};

QString matchesText(int count)
{
    return QStringLiteral("Status : ") + QString::number(count) + QStringLiteral(" matches found");
}

// The list as the exports read it.
class WindowList final : public ExportList {
public:
    explicit WindowList(frmStatistics& window) : m_window(window) {}
    QStringList captions() override { return m_window.columnCaptions(); }
    int forEachRow(const std::function<void(const QStringList&)>& visit) override
    {
        return m_window.forEachRow(visit);
    }
    void showFirstRow() override { m_window.moveTo(0); }

private:
    frmStatistics& m_window;
};

} // namespace

frmStatistics::frmStatistics()
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(kDesignCaption);
    buildMenus();

    m_model = new StatisticsModel(this);
    connect(m_model, &StatisticsModel::dataError, this, &frmStatistics::showDataError, Qt::QueuedConnection);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdDataGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { mnuActionOpen_Click(); });
    setCentralWidget(m_grid);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const char* designTexts[2] = {"Result : ", "Engineer : "};
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(QString::fromLatin1(designTexts[i]), bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(m_panels[i], 1);
    }
    setStatusBar(bar);
}

frmStatistics::~frmStatistics()
{
    // A window deleted without closing (the main window going) still
    // gives back its share of the window count.
    Form_Unload();
}

void frmStatistics::buildMenus()
{
    buildChildMenus(*this, kMenus);
}

void frmStatistics::Form_Load()
{
    if (m_loaded) return;
    m_loaded = true;
    m_subWindow = openChildWindow(*this, QSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips)),
                                  [this] { Form_Activate(); });
    if (m_subWindow)
        m_subWindow->show();
    else
        show();
}

void frmStatistics::SetFilter([[maybe_unused]] const QString& FILTER, const StatisticsQuery& FIELDS, const QString& CAPTION,
                              int temp, const QString& ENGINEER)
{
    Form_Load();
    m_recordKind = temp;
    m_fields = FIELDS;
    m_caption = CAPTION;

    // A query that cannot be run, or whose rows cannot be counted, lists
    // nothing and so ends like one without rows.
    try {
        auto rows = std::make_unique<StatisticsRows>(settings().DatabaseLocation);
        rows->run(FIELDS);
        m_matchCount = rows->count();
        m_model->setRows(std::move(rows));
        fitColumnsToHeaders();
    } catch (const std::exception&) {
        m_matchCount = 0;
    }

    if (m_matchCount != 0) {
        m_panels[0]->setText(matchesText(m_matchCount));
        m_panels[1]->setText(QStringLiteral("Engineer : ") + ENGINEER);
        moveTo(0);
        setWindowTitle(QStringLiteral("Statistics - ") + CAPTION);
        LogStatus(QStringLiteral("Opening - ") + windowTitle());
        return;
    }
    messageBox(QStringLiteral("There were no matches found"), BoxIcon::Information, programTitle());
    closeWindow();
}

void frmStatistics::fitColumnsToHeaders()
{
    // By the captions alone: sizing by the cells would read the rows.
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::max(header->sectionSizeHint(c), header->defaultSectionSize()));
}

void frmStatistics::closeWindow()
{
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
}

void frmStatistics::moveTo(int row)
{
    if (row < 0 || row >= m_model->rowCount()) return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->scrollTo(m_model->index(row, 0));
}

int frmStatistics::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString frmStatistics::panelText(int panel) const
{
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

QStringList frmStatistics::columnCaptions() const
{
    return m_model->rows() ? m_model->rows()->columns() : QStringList();
}

QStringList frmStatistics::rowTexts(int row) const { return m_model->rowTexts(row); }

int frmStatistics::forEachRow(const std::function<void(const QStringList&)>& visit) const
{
    if (!m_model->rows()) return 0;
    return m_model->rows()->forEachRow(visit);
}

void frmStatistics::mnuActionOpen_Click()
{
    bool quickFindSwitched = false;
    try {
        const int row = currentRow();
        if (row < 0) throw std::runtime_error("no current row");
        m_grid->setCurrentIndex(m_model->index(row, 0));
        // The row is read afresh by the key the list took for it, and opened
        // only while it holds the number or name the list shows. A row
        // deleted elsewhere since is refused like no row at all: its log
        // number may have been given to another log by now.
        if (!m_model->rows()) throw std::runtime_error("no rows");
        const std::optional<QString> shown = m_model->rows()->keyText(row);
        if (!shown) throw std::runtime_error("row deleted meanwhile");
        if (m_model->rows()->storedKeyText(row) != shown) throw std::runtime_error("row changed meanwhile");
        const QString& key = *shown;

        if (m_recordKind == kFaultRows) {
            LogStatus(QStringLiteral("Attempting to open fault ") + key + QStringLiteral(" from statistics screen"));
            setMainBusyPointer(true);
            // The new Open Fault window must come up with the typed-number
            // box, which it shows only while quick find is off.
            if (settings().FaultQuickFind == kTrue) {
                settings().FaultQuickFind = kFalse;
                quickFindSwitched = true;
            }
            OpenFaultLog(key);
            if (quickFindSwitched) {
                settings().FaultQuickFind = kTrue;
                quickFindSwitched = false;
            }
        } else {
            LogStatus(QStringLiteral("Attempting to open customer ") + key + QStringLiteral(" from statistics screen"));
            setMainBusyPointer(true);
            OpenCustomerByName(key);
        }
        setMainBusyPointer(false);
    } catch (const std::exception&) {
        if (quickFindSwitched) settings().FaultQuickFind = kTrue;
        setMainBusyPointer(false);
        messageBox(QStringLiteral("There was an error opening the record"), BoxIcon::Information,
                   QStringLiteral("Record Open Failure"));
        LogStatus(QStringLiteral("Error opening record"));
    }
}

void frmStatistics::mnuDataExportExcel_Click()
{
    WindowList list(*this);
    ExportToSpreadsheet(list);
}

void frmStatistics::mnuDataExportFile_Click()
{
    WindowList list(*this);
    ExportToFile(list);
}

void frmStatistics::mnuDataRefresh_Click()
{
    // Run afresh into new rows, so a query that cannot run again leaves
    // the list as it was. The count shown and the count the exports write
    // are renewed together.
    auto rows = std::make_unique<StatisticsRows>(settings().DatabaseLocation);
    try {
        rows->run(m_fields);
    } catch (const std::exception&) {
        return;
    }
    m_matchCount = rows->count();
    m_model->setRows(std::move(rows));
    m_panels[0]->setText(matchesText(m_matchCount));
    moveTo(0);
}

void frmStatistics::mnuPositionFirst_Click() { moveTo(0); }

void frmStatistics::mnuPositionLast_Click() { moveTo(m_model->rowCount() - 1); }

void frmStatistics::Form_Activate()
{
    SetFaultCommands(false);
    SetEditCommands(kFalse, kFalse, kFalse);
}

void frmStatistics::Form_Unload()
{
    if (!m_loaded || m_unloaded) return;
    m_unloaded = true;
    // Each step runs even when one before it failed.
    try {
        if (m_model->rows()) m_model->rows()->close();
    } catch (const std::exception&) {
    }
    releaseChildWindow();
    LogStatus(QStringLiteral("Closing - ") + windowTitle());
    SetEditCommands(kFalse, kFalse, kFalse);
}

void frmStatistics::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

bool frmStatistics::event(QEvent* event)
{
    // Outside the main window's MDI area (tests with a stand-in main
    // window) activation comes as a window event.
    if (event->type() == QEvent::WindowActivate && !m_subWindow) Form_Activate();
    return QMainWindow::event(event);
}

bool frmStatistics::eventFilter(QObject* watched, QEvent* event)
{
    // Only Page Up and Page Down reach the grid; every other key is dropped.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key != Qt::Key_PageUp && key != Qt::Key_PageDown;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmStatistics::showDataError(const QString& description)
{
    prompts().messageBox(QStringLiteral("Data error event hit err:") + description, BoxButtons::Ok, BoxIcon::None,
                         programTitle());
}

void openStatisticsWindow(const StatisticsRequest& request)
{
    // The window keeps itself: it is deleted when it closes.
    auto* window = new frmStatistics;
    window->SetFilter(QString(), request.fields, request.caption, request.temp, request.engineer);
}

void runStatisticsEntry(const catalogue::Entry& entry)
{
    if (const auto request = catalogue::runEntry(entry)) openStatisticsWindow(*request);
}

} // namespace qf
