#include "shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "core/database/connection.h"
#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/transfers.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "faults/fault_commands.h"
#include "faults/open_fault_commands.h"
#include "mail/responder_log.h"
#include "platform/clock.h"
#include "platform/db/data_source.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/ui/desktop.h"
#include "platform/ui/qt_prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"
#include "refdata/refdata_commands.h"
#include "shell/about_form.h"
#include "shell/database_view.h"
#include "shell/product_picture.h"
#include "shell/session_commands.h"
#include "shell/toolbar_icons.h"
#include "statistics/fault_print.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_catalogue.h"
#include "statistics/statistics_export.h"

namespace qf {

namespace {

const QString kSizeSection = QStringLiteral("Settings");
const QString kWidthKey = QStringLiteral("MainWidth");
const QString kHeightKey = QStringLiteral("MainHeight");
constexpr int kDefaultSizeTwips = 6500;

// What a menu item or toolbar button runs: one of the window's own handlers
// or a subsystem's command.
using Handler = void (*)(MainForm&);

template <void (MainForm::*Method)()>
void member(MainForm& form)
{
    (form.*Method)();
}
template <auto Command>
void call(MainForm&)
{
    Command();
}
template <RecordKind Kind>
void addOf(MainForm&)
{
    addRecord(Kind);
}
template <RecordKind Kind>
void editOf(MainForm&)
{
    editRecord(Kind);
}
template <RecordKind Kind>
void deleteOf(MainForm&)
{
    deleteRecord(Kind);
}
template <RecordKind Kind>
void administrateOf(MainForm&)
{
    administrateRecords(Kind);
}

enum MenuFlag : unsigned { Plain = 0, Disabled = 1, Hidden = 2, Submenu = 4, Separator = 8 };

struct MenuEntry {
    const char* name;
    const char* parent; // "" for the menu bar
    const char* caption;
    const char* shortcut;
    unsigned flags;
    Handler handler;
};

// The whole menu tree, each submenu before its items, items in menu order.
// The Statistics menu's submenus and items come from the query catalogue.
const MenuEntry kMenuTree[] = {
    {"mnuFile", "", "&File", "", Submenu, nullptr},
    {"mnuFileOpenConfig", "mnuFile", "&Open Session ...", "", Plain, &member<&MainForm::mnuFileOpenConfig_Click>},
    {"mnuFileSaveConfig", "mnuFile", "&Save Session", "", Disabled, &member<&MainForm::mnuFileSaveConfig_Click>},
    {"mnuFileSaveConfigas", "mnuFile", "Save Session &As ...", "", Plain, &member<&MainForm::mnuFileSaveConfigas_Click>},
    {"mnuFileBar1", "mnuFile", "-", "", Separator, nullptr},
    {"mnuFileSessionReset", "mnuFile", "Session &Reset", "", Plain, &member<&MainForm::mnuFileSessionReset_Click>},
    {"mnuFileSessionWizard", "mnuFile", "&Session Wizard", "", Plain, &member<&MainForm::mnuFileSessionWizard_Click>},
    {"mnuFileBar2", "mnuFile", "-", "", Separator, nullptr},
    {"mnuFilePageSetup", "mnuFile", "Print Set&up ...", "", Plain, &call<PrintSetup>},
    {"mnuFileBar3", "mnuFile", "-", "", Separator, nullptr},
    {"mnuFileExit", "mnuFile", "&Exit", "", Plain, &member<&MainForm::mnuFileExit_Click>},

    {"mnuEdit", "", "&Edit", "", Submenu, nullptr},
    {"mnuEditCut", "mnuEdit", "Cu&t", "Ctrl+X", Disabled, &member<&MainForm::mnuEditCut_Click>},
    {"mnuEditCopy", "mnuEdit", "&Copy", "Ctrl+C", Disabled, &member<&MainForm::mnuEditCopy_Click>},
    {"mnuEditPaste", "mnuEdit", "&Paste", "Ctrl+V", Disabled, &member<&MainForm::mnuEditPaste_Click>},
    {"mnuEditBar1", "mnuEdit", "-", "", Separator, nullptr},
    {"mnuEditOptions", "mnuEdit", "&Options", "", Plain, &member<&MainForm::mnuEditOptions_Click>},

    {"mnuDatabase", "", "&Database", "", Submenu, nullptr},
    {"mnuDatabaseConnect", "mnuDatabase", "&Connect", "", Plain, &member<&MainForm::mnuDatabaseConnect_Click>},
    {"mnuDatabaseDisconnect", "mnuDatabase", "&Disconnect", "", Plain, &member<&MainForm::mnuDatabaseDisconnect_Click>},
    {"mnuDatabaseBar0", "mnuDatabase", "-", "", Separator, nullptr},
    {"mnuDatabaseCheckfor", "mnuDatabase", "Chec&k", "", Submenu, nullptr},
    {"mnuDatabaseMessages", "mnuDatabaseCheckfor", "&Messages", "", Plain, &call<CheckMessages>},
    {"mnuDatabaseTransfers", "mnuDatabaseCheckfor", "Fault &Transfer Requests", "", Plain, &call<CheckTransferRequests>},
    {"mnuDatabaseData", "mnuDatabase", "&Data", "", Submenu, nullptr},
    {"mnuDatabaseAdd", "mnuDatabaseData", "&Add", "", Submenu, nullptr},
    {"mnuDatabaseAddContact", "mnuDatabaseAdd", "Con&tact", "", Plain, &addOf<RecordKind::Contact>},
    {"mnuDatabaseAddContract", "mnuDatabaseAdd", "Cont&ract Level", "", Plain, &addOf<RecordKind::ContractLevel>},
    {"mnuDatabaseAddCustomer", "mnuDatabaseAdd", "&Customer", "", Plain, &addOf<RecordKind::Customer>},
    {"mnuDatabaseAddHardware", "mnuDatabaseAdd", "&Hardware", "", Plain, &addOf<RecordKind::Hardware>},
    {"mnuDatabaseAddOs", "mnuDatabaseAdd", "&Operating System", "", Plain, &addOf<RecordKind::OperatingSystem>},
    {"mnuDatabaseAddSoftware", "mnuDatabaseAdd", "&Product", "", Plain, &addOf<RecordKind::Product>},
    {"mnuDatabaseAddUser", "mnuDatabaseAdd", "&User", "", Disabled, &addOf<RecordKind::User>},
    {"mnuDatabaseEdit", "mnuDatabaseData", "&Edit", "", Submenu, nullptr},
    {"mnuDatabaseEditContact", "mnuDatabaseEdit", "Con&tact", "", Plain, &editOf<RecordKind::Contact>},
    {"mnuDatabaseEditContract", "mnuDatabaseEdit", "Cont&ract Level", "", Plain, &editOf<RecordKind::ContractLevel>},
    {"mnuDatabaseEditCustomer", "mnuDatabaseEdit", "&Customer", "", Plain, &editOf<RecordKind::Customer>},
    {"mnuDatabaseDelete", "mnuDatabaseData", "&Delete", "", Submenu, nullptr},
    {"mnuDatabaseDeleteContact", "mnuDatabaseDelete", "Con&tact", "", Plain, &deleteOf<RecordKind::Contact>},
    {"mnuDatabaseDeleteContract", "mnuDatabaseDelete", "Cont&ract Level", "", Plain, &deleteOf<RecordKind::ContractLevel>},
    {"mnuDatabaseDeleteCustomer", "mnuDatabaseDelete", "&Customer", "", Plain, &deleteOf<RecordKind::Customer>},
    {"mnuDatabaseDeleteFault", "mnuDatabaseDelete", "&Fault Log", "", Plain, &deleteOf<RecordKind::Fault>},
    {"mnuDatabaseDeleteHardware", "mnuDatabaseDelete", "&Hardware", "", Plain, &deleteOf<RecordKind::Hardware>},
    {"mnuDatabaseDeleteOs", "mnuDatabaseDelete", "&Operating System", "", Plain, &deleteOf<RecordKind::OperatingSystem>},
    {"mnuDatabaseDeleteSoftware", "mnuDatabaseDelete", "&Product", "", Plain, &deleteOf<RecordKind::Product>},
    {"mnuDatabaseDeleteUser", "mnuDatabaseDelete", "&User", "", Disabled, &deleteOf<RecordKind::User>},
    {"mnuDatabaseBar2", "mnuDatabaseData", "-", "", Separator, nullptr},
    {"mnuDatabaseAdmin", "mnuDatabaseData", "&Administrate", "", Submenu | Disabled, nullptr},
    {"mnuDatabaseAdminContacts", "mnuDatabaseAdmin", "&Contacts", "", Plain, &administrateOf<RecordKind::Contact>},
    {"mnuDatabaseAdminContracts", "mnuDatabaseAdmin", "Contract &Levels", "", Plain, &administrateOf<RecordKind::ContractLevel>},
    {"mnuDatabaseAdminCustomers", "mnuDatabaseAdmin", "Cus&tomers", "", Plain, &administrateOf<RecordKind::Customer>},
    {"mnuDatabaseAdminFaults", "mnuDatabaseAdmin", "&Faults", "", Plain, &administrateOf<RecordKind::Fault>},
    {"mnuDatabaseAdminHardware", "mnuDatabaseAdmin", "&Hardware", "", Plain, &administrateOf<RecordKind::Hardware>},
    {"mnuDatabaseAdminOS", "mnuDatabaseAdmin", "&Operating System", "", Plain, &administrateOf<RecordKind::OperatingSystem>},
    {"mnuDatabaseAdminSoftware", "mnuDatabaseAdmin", "&Product", "", Plain, &administrateOf<RecordKind::Product>},
    {"mnuDatabaseAdminUsers", "mnuDatabaseAdmin", "&Users", "", Plain, &administrateOf<RecordKind::User>},
    {"mnuDatabaseView", "mnuDatabase", "&View", "", Submenu, nullptr},
    {"mnuDatabaseViewInformation", "mnuDatabaseView", "&Information", "", Plain, &member<&MainForm::mnuDatabaseViewInformation_Click>},
    {"mnuDatabaseViewLastfault", "mnuDatabaseView", "&Last Fault Created", "Ctrl+L", Plain, &call<ShowLastFaultCreated>},
    {"mnuDatabaseNextfault", "mnuDatabaseView", "&Next Fault Available", "Ctrl+A", Plain, &member<&MainForm::mnuDatabaseNextfault_Click>},
    {"mnuDatabaseBar1", "mnuDatabase", "-", "", Separator, nullptr},
    {"mnuDatabaseTools", "mnuDatabase", "&Tools", "", Submenu, nullptr},
    {"mnuDatabaseToolsCompact", "mnuDatabaseTools", "Com&pact", "", Plain, &call<CompactDatabaseFile>},
    {"mnuDatabaseCreateNew", "mnuDatabaseTools", "&Create", "", Plain, &member<&MainForm::mnuDatabaseCreateNew_Click>},
    {"mnuDatabaseToolsRepair", "mnuDatabaseTools", "&Repair", "", Plain, &call<RepairDatabaseFile>},
    {"mnuDatabaseToolsSync", "mnuDatabaseTools", "&Synchronize", "", Plain, &call<SynchronizeDatabase>},

    {"mnuFaults", "", "&Faults", "", Submenu, nullptr},
    {"mnuFaultsNew", "mnuFaults", "&New", "Ctrl+N", Plain, &call<newFaultCommand>},
    {"mnuFaultsOpen", "mnuFaults", "&Open", "Ctrl+O", Plain, &call<openFaultCommand>},
    {"mnuFaultsBar1", "mnuFaults", "-", "", Separator, nullptr},
    {"mnuFilePrintPreview", "mnuFaults", "Print Pre&view", "", Disabled, &call<PrintPreviewFault>},
    {"mnuFilePrint", "mnuFaults", "&Print", "Ctrl+P", Disabled, &call<PrintFault>},
    {"mnuFaultsBar2", "mnuFaults", "-", "", Separator, nullptr},
    {"mnuFaultsSave", "mnuFaults", "&Save", "Ctrl+S", Disabled, &call<saveActiveFault>},
    {"mnuFaultsEmail", "mnuFaults", "Send &Notification", "", Disabled, &call<notifyActiveFault>},
    {"mnuFaultsTransfer", "mnuFaults", "&Transfer", "", Disabled, &call<transferActiveFault>},

    {"mnuResponder", "", "&Responder", "", Submenu, nullptr},
    {"mnuResponderDownload", "mnuResponder", "&Download Mail Requests", "", Plain, &call<RunResponder>},
    {"mnuResponderBar1", "mnuResponder", "-", "", Separator, nullptr},
    {"mnuResponderLogging", "mnuResponder", "&Responder Log", "", Submenu, nullptr},
    {"mnuResponderClear", "mnuResponderLogging", "&Clear", "", Plain, &call<ClearResponderLog>},
    {"mnuResponderLog", "mnuResponderLogging", "&View", "", Plain, &call<ViewResponderLog>},

    {"mnuFaultsView", "", "&Statistics", "", Submenu, nullptr},

    {"mnuHelp", "", "&Help", "", Submenu, nullptr},
    {"mnuHelpContents", "mnuHelp", "&Contents", "", Plain, &member<&MainForm::mnuHelpContents_Click>},
    {"mnuHelpSearch", "mnuHelp", "&Search for help on ...", "", Plain, &member<&MainForm::mnuHelpSearch_Click>},
    {"mnuHelpBar1", "mnuHelp", "-", "", Separator, nullptr},
    {"mnuHelpAbout", "mnuHelp", "&About", "", Plain, &member<&MainForm::mnuHelpAbout_Click>},
};

struct ButtonEntry {
    const char* key; // null for a separator
    const char* toolTip;
    const char* themeIcon;
    QStyle::StandardPixmap fallbackIcon; // where neither the theme nor the program has themeIcon
    Handler handler;
};

const ButtonEntry kButtons[] = {
    {"New", "New Fault", "document-new", QStyle::SP_FileIcon, &call<newFaultCommand>},
    {"Open", "Open Fault", "document-open", QStyle::SP_DialogOpenButton, &call<openFaultCommand>},
    {"Save", "Save Fault", "document-save", QStyle::SP_DialogSaveButton, &call<saveActiveFault>},
    {"Print", "Print", "document-print", QStyle::SP_FileDialogDetailedView, &call<PrintFault>},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    // The program ships its own Cut, Copy and Paste icons.
    {"Cut", "Cut", "edit-cut", QStyle::SP_CustomBase, &member<&MainForm::mnuEditCut_Click>},
    {"Copy", "Copy", "edit-copy", QStyle::SP_CustomBase, &member<&MainForm::mnuEditCopy_Click>},
    {"Paste", "Paste", "edit-paste", QStyle::SP_CustomBase, &member<&MainForm::mnuEditPaste_Click>},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"Connect", "Connect Database", "network-connect", QStyle::SP_DriveNetIcon, &member<&MainForm::mnuDatabaseConnect_Click>},
    {"Disconnect", "Disconnect Database", "network-disconnect", QStyle::SP_BrowserStop, &member<&MainForm::mnuDatabaseDisconnect_Click>},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"Responder", "Check for Mail Requests", "mail-receive", QStyle::SP_ArrowDown, &call<RunResponder>},
    {"Messages", "Check for Messages", "mail-message-new", QStyle::SP_MessageBoxInformation, &call<CheckMessages>},
    {"Transfers", "Check for Fault Transfer Requests", "go-jump", QStyle::SP_ArrowRight, &call<CheckTransferRequests>},
    {nullptr, nullptr, nullptr, QStyle::SP_CustomBase, nullptr},
    {"Help", "Help", "help-contents", QStyle::SP_DialogHelpButton, &member<&MainForm::mnuHelpContents_Click>},
};

// The buttons whose commands need a fault window or a focused field start
// disabled, like their menu items; the windows switch them from there.
bool startsDisabled(const QString& key)
{
    static const QStringList keys{QStringLiteral("Save"), QStringLiteral("Print"),
                                  QStringLiteral("Cut"), QStringLiteral("Copy"),
                                  QStringLiteral("Paste")};
    return keys.contains(key);
}

struct PanelEntry {
    const char* key;
    const char* text;
    const char* toolTip;
    int widthTwips;
    bool visible;
    bool enabled;
};

const PanelEntry kPanels[] = {
    {"Status", "Status :", "Last status message", 1440, true, true},
    {"Offline", "Working Offline", "Connection status", 1650, false, true},
    {"Online", "Working Online", "Connection status", 1650, false, true},
    {"User", "", "Engineer login", 600, true, true},
    {"Admin", "ADMIN", "Administration mode disabled", 700, true, false},
    {"Contract", "CONTRACT", "Not working with a contract customer", 1050, true, false},
    {"Date", "", "Current date", 900, true, true},
    {"Time", "", "Current time", 600, true, true},
};

const char* const kPanelKeyProperty = "qfPanelKey";
// A hidden action reports itself disabled; the item's own switch is kept
// here so that hiding and showing a menu never changes what it says.
const char* const kEnabledProperty = "qfEnabled";

void setItemEnabled(QAction* item, bool enabled)
{
    item->setProperty(kEnabledProperty, enabled);
    item->setEnabled(enabled);
}

// A stored size in twips; missing or not a number gives the default.
int storedSizeTwips(const QString& key)
{
    const auto text = readStoredSetting(kSizeSection, key);
    if (!text) return kDefaultSizeTwips;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1.0e9) return kDefaultSizeTwips;
    return static_cast<int>(std::lround(value));
}

// The place of the Status panel in the status bar. Its text changes with
// every status line; standing in the bar itself, each new text would have
// the bar laid out again and every panel and frame of it repainted. Held
// here, the panel fills the holder, whose size is one line of the panel's
// text at the panel's least width, whatever the text says: a new text
// repaints the panel alone.
class PanelHolder final : public QWidget {
public:
    PanelHolder(QLabel* panel, QWidget* parent) : QWidget(parent), m_panel(panel) { panel->setParent(this); }

    QSize sizeHint() const override
    {
        const QMargins frame = m_panel->contentsMargins();
        return {m_panel->minimumWidth(),
                m_panel->fontMetrics().height() + 2 * m_panel->margin() + frame.top() + frame.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_panel->setGeometry(rect()); }

private:
    QLabel* m_panel;
};

} // namespace

// The progress bar, noting when it was last painted: the frame that paces
// its steps runs from there.
class MainForm::ProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    QElapsedTimer painted;  // invalid until the first paint

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QProgressBar::paintEvent(event);
        painted.start();
    }
};

MainForm::MainForm() : m_data1(std::make_unique<db::DataSource>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillfern"));
    setWindowIcon(productIcon());
    move(twipsToPixels(165), twipsToPixels(450));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child that does not fit the work area (the fault windows at the
    // default window size) can still be scrolled into view.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The keys every window shares come before the area's own.
    installWindowKeys();
    // A child that becomes active with no control chosen puts the focus on
    // its first one, so that typing goes into it.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* child) {
        if (child && child->widget()) focusFirstControl(child->widget());
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(60000);
    connect(m_timer, &QTimer::timeout, this, &MainForm::Timer1_Timer);
    m_timer->start();
    Timer1_Timer();

    // Session files dropped anywhere on the window are opened.
    setAcceptDrops(true);

    setMainWindow(this);
    setPromptOwner(this);
}

MainForm::~MainForm()
{
    if (mainWindow() == this) setMainWindow(nullptr);
    if (promptOwner() == this) setPromptOwner(nullptr);
}

QAction* MainForm::addMenuItem(QHash<QString, QMenu*>& menus, const char* name, const char* parent,
                               const char* caption, const char* shortcut, unsigned flags)
{
    const QString itemName = QString::fromLatin1(name);
    QMenu* parentMenu = menus.value(QString::fromLatin1(parent));
    QAction* action = nullptr;
    if (flags & Submenu) {
        auto* menu = new QMenu(QString::fromUtf8(caption), this);
        menu->setObjectName(itemName);
        menus.insert(itemName, menu);
        action = menu->menuAction();
        if (parentMenu)
            parentMenu->addMenu(menu);
        else
            menuBar()->addMenu(menu);
    } else if (flags & Separator) {
        action = parentMenu->addSeparator();
    } else {
        action = parentMenu->addAction(QString::fromUtf8(caption));
        if (*shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    }
    action->setObjectName(itemName);
    setItemEnabled(action, !(flags & Disabled));
    action->setVisible(!(flags & Hidden));
    m_menuItems.insert(itemName, action);
    return action;
}

void MainForm::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenuTree) {
        QAction* action = addMenuItem(menus, entry.name, entry.parent, entry.caption, entry.shortcut, entry.flags);
        if (entry.handler) {
            const Handler handler = entry.handler;
            connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        }
        if (QLatin1String(entry.name) == QLatin1String(catalogue::kStatisticsMenu)) buildStatisticsMenu(menus);
    }
}

void MainForm::buildStatisticsMenu(QHash<QString, QMenu*>& menus)
{
    // The catalogue's submenus (a "-" caption is a separator), then one item
    // per query, then the hidden Customers by period item.
    for (const catalogue::MenuPlace& at : catalogue::submenus()) {
        const bool separator = QLatin1String(at.caption) == QLatin1String("-");
        addMenuItem(menus, at.name, at.parent, at.caption, "", separator ? Separator : Submenu);
    }
    for (const catalogue::Entry& entry : catalogue::entries()) {
        QAction* action = addMenuItem(menus, entry.menuItem, entry.parentMenu, entry.menuCaption, "", Plain);
        connect(action, &QAction::triggered, this, [&entry] { runStatisticsEntry(entry); });
    }
    const catalogue::MenuPlace& hidden = catalogue::kCustomersByPeriod;
    QAction* action = addMenuItem(menus, hidden.name, hidden.parent, hidden.caption, "", Hidden);
    connect(action, &QAction::triggered, this, [] { catalogue::runCustomersByPeriod(); });
}

void MainForm::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    for (const ButtonEntry& entry : kButtons) {
        if (!entry.key) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(entry.key);
        const QIcon icon = toolbarIcon(QString::fromLatin1(entry.themeIcon), entry.fallbackIcon, *style());
        QAction* button = m_toolBar->addAction(icon, QString::fromUtf8(entry.toolTip));
        button->setObjectName(QStringLiteral("tbToolBar_") + key);
        button->setData(key);
        button->setToolTip(QString::fromUtf8(entry.toolTip));
        button->setEnabled(!startsDisabled(key));
        m_buttons.insert(key, button);
    }
    connect(m_toolBar, &QToolBar::actionTriggered, this,
            [this](QAction* button) { tbToolBar_ButtonClick(button->data().toString()); });
}

void MainForm::buildStatusBar()
{
    // The progress bar sits in its own strip under the work area, just above
    // the status bar. A plain strip: a toolbar's bevel would be painted anew
    // with every progress step.
    auto* work = new QWidget(this);
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    workLayout->setSpacing(0);
    workLayout->addWidget(m_mdiArea, 1);
    m_progressArea = new QWidget(work);
    m_progressArea->setObjectName(QStringLiteral("ProgressBarArea"));
    auto* stripLayout = new QHBoxLayout(m_progressArea);
    stripLayout->setContentsMargins(4, 4, 4, 4);
    workLayout->addWidget(m_progressArea);
    setCentralWidget(work);
    m_progressBar = new ProgressBar(m_progressArea);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressFrame = new QTimer(this);
    m_progressFrame->setSingleShot(true);
    connect(m_progressFrame, &QTimer::timeout, this, &MainForm::paintProgressValue);
    stripLayout->addWidget(m_progressBar);
    setProgressVisible(false);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(m_statusBar);
    for (const PanelEntry& entry : kPanels) {
        const QString key = QString::fromLatin1(entry.key);
        auto* panel = new QLabel(QString::fromUtf8(entry.text), m_statusBar);
        panel->setObjectName(QStringLiteral("sbStatusBar_") + key);
        panel->setProperty(kPanelKeyProperty, key);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setToolTip(QString::fromUtf8(entry.toolTip));
        panel->setMinimumWidth(twipsToPixels(entry.widthTwips));
        panel->setEnabled(entry.enabled);
        panel->setVisible(entry.visible);
        panel->installEventFilter(this);
        if (key == QLatin1String("Status")) {
            auto* holder = new PanelHolder(panel, m_statusBar);
            holder->setVisible(entry.visible);
            m_statusBar->addWidget(holder, 1);
        } else {
            m_statusBar->addWidget(panel);
        }
        m_panels.insert(key, panel);
    }
}

void MainForm::Form_Load()
{
    resize(twipsToPixels(storedSizeTwips(kWidthKey)), twipsToPixels(storedSizeTwips(kHeightKey)));
}

QAction* MainForm::menuItem(const QString& name) const { return m_menuItems.value(name); }
QAction* MainForm::toolbarButton(const QString& key) const { return m_buttons.value(key); }
QLabel* MainForm::statusPanel(const QString& key) const { return m_panels.value(key); }

QStringList MainForm::toolbarLayout()
{
    QStringList keys;
    for (const ButtonEntry& entry : kButtons)
        keys << (entry.key ? QString::fromLatin1(entry.key) : QString());
    return keys;
}

// --- MainWindowPort ---------------------------------------------------------

void MainForm::setStatusText(const QString& text) { setPanelText(QStringLiteral("Status"), text); }

void MainForm::setMenuEnabled(const QString& name, bool enabled)
{
    if (QAction* item = menuItem(name)) setItemEnabled(item, enabled);
}

void MainForm::setMenuVisible(const QString& name, bool visible)
{
    if (QAction* item = menuItem(name)) item->setVisible(visible);
}

bool MainForm::isMenuEnabled(const QString& name) const
{
    const QAction* item = menuItem(name);
    return item && item->property(kEnabledProperty).toBool();
}

bool MainForm::isMenuVisible(const QString& name) const
{
    const QAction* item = menuItem(name);
    return item && item->isVisible();
}

void MainForm::setButtonEnabled(const QString& key, bool enabled)
{
    if (QAction* button = toolbarButton(key)) button->setEnabled(enabled);
}

bool MainForm::isButtonEnabled(const QString& key) const
{
    const QAction* button = toolbarButton(key);
    return button && button->isEnabled();
}

void MainForm::setPanelVisible(const QString& key, bool visible)
{
    QLabel* panel = statusPanel(key);
    if (!panel) return;
    panel->setVisible(visible);
    // A held panel's holder takes its place in the bar, or gives it up.
    if (panel->parentWidget() != m_statusBar) panel->parentWidget()->setVisible(visible);
}

void MainForm::setPanelEnabled(const QString& key, bool enabled)
{
    if (QLabel* panel = statusPanel(key)) panel->setEnabled(enabled);
}

void MainForm::setPanelText(const QString& key, const QString& text)
{
    if (QLabel* panel = statusPanel(key)) panel->setText(text);
}

void MainForm::setPanelToolTip(const QString& key, const QString& tip)
{
    if (QLabel* panel = statusPanel(key)) panel->setToolTip(tip);
}

bool MainForm::isPanelVisible(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel && !panel->isHidden();
}

bool MainForm::isPanelEnabled(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel && panel->isEnabled();
}

QString MainForm::panelText(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel ? panel->text() : QString();
}

QString MainForm::panelToolTip(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel ? panel->toolTip() : QString();
}

// Progress steps often come far faster than a screen shows frames (the
// connection's ten steps take a few milliseconds); painting the bar for each
// is work nobody sees. A value set within a frame of the bar's last paint is
// held back and painted when the frame is due, or sooner when the bar is
// shown or hidden. A caller that then works without letting events through
// shows the bar as it was painted: at most a frame's progress behind.
constexpr int kProgressFrameMs = 16;

QProgressBar* MainForm::progressBar() const { return m_progressBar; }

void MainForm::setProgressValue(int value)
{
    m_progressValue = value;
    if (m_progressBar->isVisible() && m_progressBar->painted.isValid()) {
        const qint64 since = m_progressBar->painted.elapsed();
        if (since < kProgressFrameMs) {
            if (!m_progressFrame->isActive()) m_progressFrame->start(int(kProgressFrameMs - since));
            return;
        }
    }
    paintProgressValue();
}

void MainForm::paintProgressValue()
{
    m_progressFrame->stop();
    // The bar would repaint itself at once; every progress step lets events
    // through straight after, which paints it with the rest of the window.
    m_progressBar->setUpdatesEnabled(false);
    m_progressBar->setValue(m_progressValue);
    m_progressBar->setUpdatesEnabled(true);
}

void MainForm::setProgressVisible(bool visible)
{
    if (m_progressFrame->isActive()) paintProgressValue();
    m_progressArea->setVisible(visible);
}

bool MainForm::isProgressVisible() const { return !m_progressArea->isHidden(); }

int MainForm::progressValue() const { return m_progressValue; }

void MainForm::setBusyPointer(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

db::DataSource& MainForm::Data1() { return *m_data1; }

void MainForm::setToolbarVisible(bool visible) { m_toolBar->setVisible(visible); }
void MainForm::setStatusbarVisible(bool visible) { m_statusBar->setVisible(visible); }

// --- Shell handlers ---------------------------------------------------------

void MainForm::tbToolBar_ButtonClick(const QString& key)
{
    m_toolBar->update();
    for (const ButtonEntry& entry : kButtons) {
        if (entry.key && key == QLatin1String(entry.key)) {
            entry.handler(*this);
            return;
        }
    }
}

void MainForm::sbStatusBar_PanelDblClick(const QString& key)
{
    const SessionSettings& s = settings();
    if (key == QLatin1String("Status")) {
        if (s.DebugOn == kTrue && s.DebugShortcut == kTrue
            && !openInEditor(resolveProgramFile(s.DebugFileName)))
            LogStatus(QStringLiteral("Failed to open the debug file in the text editor"));
    } else if (key == QLatin1String("Offline")) {
        mnuDatabaseConnect_Click();
    } else if (key == QLatin1String("Online")) {
        mnuDatabaseDisconnect_Click();
    } else if (key == QLatin1String("User")) {
        if (!mailRefusesSessionChange()) ShowOptionsDialog(2);
    } else if (key == QLatin1String("Admin")) {
        if (s.AdminUser == kTrue && !openInEditor(resolveProgramFile(appState().CurrentSessionFile)))
            LogStatus(QStringLiteral("Failed to open the session file in the text editor"));
    }
}

void MainForm::Timer1_Timer()
{
    const QDateTime t = now();
    setPanelText(QStringLiteral("Date"), shortDateText(t));
    setPanelText(QStringLiteral("Time"), QLocale::system().toString(t.time(), QLocale::ShortFormat));
}

void MainForm::mnuFileExit_Click() { close(); }

void MainForm::mnuHelpAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant key = watched->property(kPanelKeyProperty);
        if (key.isValid()) {
            sbStatusBar_PanelDblClick(key.toString());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Only drops that carry files are offered to the window; which file is
// taken is decided when it is dropped.
void MainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    MDIForm_OLEDragDrop(event->mimeData());
}

// The toolbars are fixed parts of the window; no menu offers to hide them.
QMenu* MainForm::createPopupMenu() { return nullptr; }

// --- Closing ----------------------------------------------------------------

void MainForm::closeEvent(QCloseEvent* event)
{
    if (queryUnload())
        event->accept();
    else
        event->ignore();
}

bool MainForm::queryUnload()
{
    const QString title = QStringLiteral("Quillfern Exit Failure");
    if (appState().OpenWindowCount > 0) {
        messageBox(QStringLiteral("You cannot leave the application whilst windows remain open"),
                   BoxIcon::Information, title);
        return false;
    }
    if (appState().MailInProgress == kTrue) {
        messageBox(QStringLiteral("You cannot leave the application whilst the email responder is in action"),
                   BoxIcon::Information, title);
        return false;
    }

    // Each closing step runs whatever became of the one before it.
    const auto step = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
        } catch (...) {
        }
    };
    step([] { LogStatus(QStringLiteral("Leaving Quillfern")); });
    step([this] { storeWindowSize(); });
    step([] {
        if (settings().AutoSaveConfig == kTrue) SaveSessionFile(appState().CurrentSessionFile);
    });
    step([] {
        if (settings().DebugOn == kTrue) WriteDebugFileFooter();
    });
    step([] { SetCapsLock(0); });
    step([] { removeOldExportWorkbooks(); });
    return true;
}

void MainForm::storeWindowSize()
{
    if (isMinimized()) return;
    writeStoredSettings(kSizeSection, {{kWidthKey, QString::number(pixelsToTwips(width()))},
                                       {kHeightKey, QString::number(pixelsToTwips(height()))}});
}

} // namespace qf
