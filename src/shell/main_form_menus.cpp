// The main window's menu tree and toolbar: the tables they are built from
// and the building, each item and button connected to what it runs.
#include "shell/main_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/transfers.h"
#include "core/subsystem_hooks.h"
#include "faults/fault_commands.h"
#include "faults/open_fault_commands.h"
#include "mail/responder_log.h"
#include "refdata/refdata_commands.h"
#include "shell/database_view.h"
#include "shell/menu_item_state.h"
#include "shell/session_commands.h"
#include "shell/toolbar_icons.h"
#include "statistics/fault_print.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_catalogue.h"

namespace qf {

namespace {

// What a menu item or toolbar button runs: one of the window's own handlers
// or a subsystem's command.
using Handler = void (*)(MainForm&);

// Adapts a MainForm handler with no arguments to the Handler signature, so one table can hold
// window handlers and subsystem commands alike as plain function pointers; each instantiation is a
// separate function.
template <void (MainForm::*Method)()>
void member(MainForm& form)
{
    (form.*Method)();
}
// Wraps a free command that takes no arguments; the MainForm passed in is ignored, and the command
// is fixed at compile time as a non-type template parameter.
template <auto Command>
void call(MainForm&)
{
    Command();
}
// One function per record kind, so the Add, Edit, Delete and Administrate submenus reuse four
// shared commands, told apart only by the Kind baked into each instantiation.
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

// Bits that combine, as in Submenu | Disabled for mnuDatabaseAdmin; addMenuItem tests Submenu
// before Separator, so an entry carrying both is built as a submenu, while Disabled and Hidden
// apply to whatever kind is built.
enum MenuFlag : unsigned { Plain = 0, Disabled = 1, Hidden = 2, Submenu = 4, Separator = 8 };

// One row of the menu tree; submenus and separators carry a null handler, and buildMenus then
// connects nothing to them.
struct MenuEntry {
    const char* name;
    // Names a submenu built earlier, since addMenuItem looks parents up only among submenus
    // already made; an empty parent is never a key there, so the lookup yields null and the
    // submenu goes onto the menu bar.
    const char* parent; // "" for the menu bar
    const char* caption;
    // Empty for none; otherwise parsed as key-sequence text such as "Ctrl+X".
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

// One toolbar button; the key is also stored as the button's data, used as its key in m_buttons
// and matched again by tbToolBar_ButtonClick.
struct ButtonEntry {
    const char* key; // null for a separator
    const char* toolTip;
    const char* themeIcon;
    // Rows with no standard pixmap to fall back on, the separators and Cut, Copy and Paste, carry
    // SP_CustomBase.
    QStyle::StandardPixmap fallbackIcon; // where neither the theme nor the program has themeIcon
    Handler handler;
};

// The toolbar left to right: thirteen buttons in five groups split by four separator rows;
// toolbarLayout reports this same order. The Help button runs the same handler as Help > Contents.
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
    // Built once, on the first call; the comparison is exact and case-sensitive, so "Save" starts
    // disabled while "New" or "save" do not.
    static const QStringList keys{QStringLiteral("Save"), QStringLiteral("Print"),
                                  QStringLiteral("Cut"), QStringLiteral("Copy"),
                                  QStringLiteral("Paste")};
    return keys.contains(key);
}

} // namespace

// Builds one entry: a submenu is recorded in menus so later entries can name it as parent; a
// separator or item is added to its parent; every result is recorded by name in m_menuItems.
QAction* MainForm::addMenuItem(QHash<QString, QMenu*>& menus, const char* name, const char* parent,
                               const char* caption, const char* shortcut, unsigned flags)
{
    const QString itemName = QString::fromLatin1(name);
    // QHash::value returns null for a missing key; for a submenu that places it on the menu bar,
    // whereas a separator or item needs its parent built already.
    QMenu* parentMenu = menus.value(QString::fromLatin1(parent));
    QAction* action = nullptr;
    if (flags & Submenu) {
        // Parented to the window, which owns it from here; the caption is read as UTF-8 and a '&'
        // marks the access key.
        auto* menu = new QMenu(QString::fromUtf8(caption), this);
        menu->setObjectName(itemName);
        menus.insert(itemName, menu);
        // For a submenu its menuAction is what gets recorded, so enabling or hiding by the
        // submenu's name acts on the whole submenu.
        action = menu->menuAction();
        if (parentMenu)
            parentMenu->addMenu(menu);
        else
            menuBar()->addMenu(menu);
    } else if (flags & Separator) {
        action = parentMenu->addSeparator();
    } else {
        action = parentMenu->addAction(QString::fromUtf8(caption));
        // Tests only the first character, so an empty shortcut string adds no shortcut.
        if (*shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    }
    // Separators are named and recorded as well, so they too can be hidden or shown by name; a
    // submenu's QMenu and its action carry the same name.
    action->setObjectName(itemName);
    // Goes through setItemEnabled so the item's own switch is stored beside Qt's enabled state and
    // survives hiding and showing.
    setItemEnabled(action, !(flags & Disabled));
    action->setVisible(!(flags & Hidden));
    // insert replaces an earlier action of the same name, so only the last entry with a given name
    // stays reachable through menuItem.
    m_menuItems.insert(itemName, action);
    return action;
}

void MainForm::buildMenus()
{
    // Lives only while building; afterwards submenus are reached through m_menuItems by the name
    // of their menu action.
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenuTree) {
        QAction* action = addMenuItem(menus, entry.name, entry.parent, entry.caption, entry.shortcut, entry.flags);
        if (entry.handler) {
            const Handler handler = entry.handler;
            // The lambda copies the function pointer and uses the window as the connection's
            // context, so the connection is dropped when the window is destroyed.
            connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        }
        // The Statistics contents are added straight after the entry whose name matches
        // catalogue::kStatisticsMenu, so that menu exists as a parent and its items are built
        // before the remaining table rows, such as the Help menu.
        if (QLatin1String(entry.name) == QLatin1String(catalogue::kStatisticsMenu)) buildStatisticsMenu(menus);
    }
}

void MainForm::buildStatisticsMenu(QHash<QString, QMenu*>& menus)
{
    // The catalogue's submenus (a "-" caption is a separator), then one item
    // per query, then the hidden Customers by period item.
    for (const catalogue::MenuPlace& at : catalogue::submenus()) {
        // The catalogue marks separators by a "-" caption; every other place becomes a submenu,
        // and these are all added before the queries so that each query can name one as its
        // parent.
        const bool separator = QLatin1String(at.caption) == QLatin1String("-");
        addMenuItem(menus, at.name, at.parent, at.caption, "", separator ? Separator : Submenu);
    }
    for (const catalogue::Entry& entry : catalogue::entries()) {
        QAction* action = addMenuItem(menus, entry.menuItem, entry.parentMenu, entry.menuCaption, "", Plain);
        // Captures a reference to the catalogue entry rather than a copy, so the entry must stay
        // alive for as long as the window.
        connect(action, &QAction::triggered, this, [&entry] { runStatisticsEntry(entry); });
    }
    const catalogue::MenuPlace& hidden = catalogue::kCustomersByPeriod;
    // Added with the Hidden flag: invisible, yet enabled, connected and reachable by name, so
    // setMenuVisible can show it later.
    QAction* action = addMenuItem(menus, hidden.name, hidden.parent, hidden.caption, "", Hidden);
    connect(action, &QAction::triggered, this, [] { catalogue::runCustomersByPeriod(); });
}

void MainForm::buildToolBar()
{
    // The toolbar is fixed to the top: it can neither be moved nor floated away.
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
        // toolbarIcon chooses the picture from the theme name, with the row's standard pixmap as
        // the last resort, drawn in the window's style.
        const QIcon icon = toolbarIcon(QString::fromLatin1(entry.themeIcon), entry.fallbackIcon, *style());
        QAction* button = m_toolBar->addAction(icon, QString::fromUtf8(entry.toolTip));
        button->setObjectName(QStringLiteral("tbToolBar_") + key);
        // The key stored as data is what the single actionTriggered connection below reads back to
        // find the command.
        button->setData(key);
        button->setToolTip(QString::fromUtf8(entry.toolTip));
        // Set with plain setEnabled, not setItemEnabled; buttons are never hidden, so no separate
        // switch is kept for them.
        button->setEnabled(!startsDisabled(key));
        m_buttons.insert(key, button);
    }
    // One connection serves every button: QToolBar::actionTriggered passes the clicked action, and
    // its key routes the click through tbToolBar_ButtonClick, the same path any caller that passes
    // a key goes through.
    connect(m_toolBar, &QToolBar::actionTriggered, this,
            [this](QAction* button) { tbToolBar_ButtonClick(button->data().toString()); });
}

// Static, so the layout can be read without a window; it begins "New", "Open", "Save", "Print",
// then an empty string for the first separator.
QStringList MainForm::toolbarLayout()
{
    QStringList keys;
    for (const ButtonEntry& entry : kButtons)
        keys << (entry.key ? QString::fromLatin1(entry.key) : QString());
    return keys;
}

void MainForm::tbToolBar_ButtonClick(const QString& key)
{
    // Requests a repaint of the toolbar before the command runs.
    m_toolBar->update();
    // A linear search over the seventeen rows; separator rows are skipped by their null key, the
    // first match runs and returns, and an unknown key does nothing.
    for (const ButtonEntry& entry : kButtons) {
        if (entry.key && key == QLatin1String(entry.key)) {
            entry.handler(*this);
            return;
        }
    }
}

} // namespace qf
