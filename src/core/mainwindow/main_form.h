#pragma once
// The main window: the MDI parent of every other window, with the menu tree,
// the toolbar, the status bar, the progress bar and the minute timer. Other
// windows reach its menu items by name, its toolbar buttons and status-bar
// panels by key.

#include <QHash>
#include <QMainWindow>
#include <memory>

#include "core/log/main_window_port.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMimeData;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace qf {

// True, with a status line, while mail is being fetched or sent
// (MailInProgress): the commands that change the session or the connection
// refuse then.
bool mailRefusesSessionChange();

namespace db {
class DataSource;
}

class MainForm final : public QMainWindow, public MainWindowPort {
    Q_OBJECT

public:
    // Builds the window hidden, in its design state, and makes it the
    // program's main window and the owner of its boxes.
    MainForm();
    ~MainForm() override;

    // The Load handler: sizes the window from the stored size.
    void Form_Load();
    // The close handler's checks and closing steps; false refuses the close.
    bool queryUnload();

    // The window's parts, as other windows address them.
    QMdiArea* mdiArea() const { return m_mdiArea; }
    QToolBar* toolBar() const { return m_toolBar; }
    QStatusBar* statusBarWidget() const { return m_statusBar; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QTimer* timer() const { return m_timer; }
    // A menu item or submenu by its name; null for an unknown name.
    QAction* menuItem(const QString& name) const;
    // A toolbar button by its key; null for an unknown key.
    QAction* toolbarButton(const QString& key) const;
    // A status-bar panel by its key; null for an unknown key.
    QLabel* statusPanel(const QString& key) const;
    // The toolbar's keys left to right, separators as empty entries.
    static QStringList toolbarLayout();

    // MainWindowPort
    void setStatusText(const QString& text) override;
    void setMenuEnabled(const QString& name, bool enabled) override;
    void setMenuVisible(const QString& name, bool visible) override;
    bool isMenuEnabled(const QString& name) const override;
    bool isMenuVisible(const QString& name) const override;
    void setButtonEnabled(const QString& key, bool enabled) override;
    bool isButtonEnabled(const QString& key) const override;
    void setPanelVisible(const QString& key, bool visible) override;
    void setPanelEnabled(const QString& key, bool enabled) override;
    void setPanelText(const QString& key, const QString& text) override;
    void setPanelToolTip(const QString& key, const QString& tip) override;
    bool isPanelVisible(const QString& key) const override;
    bool isPanelEnabled(const QString& key) const override;
    QString panelText(const QString& key) const override;
    QString panelToolTip(const QString& key) const override;
    void setProgressValue(int value) override;
    void setProgressVisible(bool visible) override;
    bool isProgressVisible() const override;
    int progressValue() const override;
    void setBusyPointer(bool busy) override;
    db::DataSource& Data1() override;
    QWidget* window() override { return this; }

    // Shell handlers.
    void tbToolBar_ButtonClick(const QString& key);
    void sbStatusBar_PanelDblClick(const QString& key);
    void Timer1_Timer();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();

    // Commands of the menus. Those not carried out here are filled in by
    // the subsystems that own them.
    void mnuFileOpenConfig_Click();
    void mnuFileSaveConfig_Click();
    void mnuFileSaveConfigas_Click();
    void mnuFileSessionReset_Click();
    void mnuFileSessionWizard_Click();
    void mnuFilePageSetup_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditOptions_Click();
    void mnuDatabaseConnect_Click();
    void mnuDatabaseDisconnect_Click();
    void mnuDatabaseMessages_Click();
    void mnuDatabaseTransfers_Click();
    void mnuDatabaseAddContact_Click();
    void mnuDatabaseAddContract_Click();
    void mnuDatabaseAddCustomer_Click();
    void mnuDatabaseAddHardware_Click();
    void mnuDatabaseAddOs_Click();
    void mnuDatabaseAddSoftware_Click();
    void mnuDatabaseAddUser_Click();
    void mnuDatabaseEditContact_Click();
    void mnuDatabaseEditContract_Click();
    void mnuDatabaseEditCustomer_Click();
    void mnuDatabaseDeleteContact_Click();
    void mnuDatabaseDeleteContract_Click();
    void mnuDatabaseDeleteCustomer_Click();
    void mnuDatabaseDeleteFault_Click();
    void mnuDatabaseDeleteHardware_Click();
    void mnuDatabaseDeleteOs_Click();
    void mnuDatabaseDeleteSoftware_Click();
    void mnuDatabaseDeleteUser_Click();
    void mnuDatabaseAdminContacts_Click();
    void mnuDatabaseAdminContracts_Click();
    void mnuDatabaseAdminCustomers_Click();
    void mnuDatabaseAdminFaults_Click();
    void mnuDatabaseAdminHardware_Click();
    void mnuDatabaseAdminOS_Click();
    void mnuDatabaseAdminSoftware_Click();
    void mnuDatabaseAdminUsers_Click();
    void mnuDatabaseViewInformation_Click();
    void mnuDatabaseViewLastfault_Click();
    void mnuDatabaseNextfault_Click();
    void mnuDatabaseToolsCompact_Click();
    void mnuDatabaseCreateNew_Click();
    void mnuDatabaseToolsRepair_Click();
    void mnuDatabaseToolsSync_Click();
    void mnuFaultsNew_Click();
    void mnuFaultsOpen_Click();
    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFaultsSave_Click();
    void mnuFaultsEmail_Click();
    void mnuFaultsTransfer_Click();
    void mnuResponderDownload_Click();
    void mnuResponderClear_Click();
    void mnuResponderLog_Click();
    void mnuFaultsViewAllBetween_Click();
    void mnuFaultsViewAllAllBegin_Click();
    void mnuFaultsViewAllDate_Click();
    void mnuFaultsViewAllAwaiting_Click();
    void mnuFaultsViewAllCompleted_Click();
    void mnuFaultsViewAllOutstanding_Click();
    void mnuFaultsViewEngineerAllDates_Click();
    void mnuFaultsViewEngineerAllBegin_Click();
    void mnuFaultsViewEngineerAllDate_Click();
    void mnuFaultsViewEngineerAwaiting_Click();
    void mnuFaultsViewEngineerCompleted_Click();
    void mnuFaultsViewEngineerOutstanding_Click();
    void mnuFaultsViewSelectAllBetween_Click();
    void mnuFaultsViewSelectAllBegin_Click();
    void mnuFaultsViewSelectAllDate_Click();
    void mnuFaultsViewSelectAwaiting_Click();
    void mnuFaultsViewSelectCompleted_Click();
    void mnuFaultsViewSelectOutstanding_Click();
    void mnuFaultsViewOtherContractAll_Click();
    void mnuFaultsViewOtherContractExpired_Click();
    void mnuFaultsViewOtherContractValid_Click();
    void mnuFaultsViewOtherEmail_Click();
    void mnuFaultsViewOtherFrequent_Click();
    void mnuFaultsViewOtherCustPeriod_Click();
    void mnuFaultsViewSearchCustomer_Click();
    void mnuFaultsViewSearchContact_Click();
    void mnuFaultsViewSearchHardware_Click();
    void mnuFaultsViewSearchOs_Click();
    void mnuFaultsViewSearchProblem_Click();
    void mnuFaultsViewSearchProduct_Click();
    void mnuFaultsViewSearchProdprob_Click();
    void mnuHelpContents_Click();
    void mnuHelpSearch_Click();

    // Data dropped on the window: a session file to open.
    void MDIForm_OLEDragDrop(const QMimeData* data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void storeWindowSize();

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_progressArea = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QTimer* m_timer = nullptr;
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QAction*> m_buttons;
    QHash<QString, QLabel*> m_panels;
    std::unique_ptr<db::DataSource> m_data1;
};

} // namespace qf
