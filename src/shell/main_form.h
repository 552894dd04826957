#pragma once
// The main window: the MDI parent of every other window, with the menu tree,
// the toolbar, the status bar, the progress bar and the minute timer. Other
// windows reach its menu items by name, its toolbar buttons and status-bar
// panels by key. The menu tree and the toolbar are built in
// main_form_menus.cpp, the menu commands run in main_form_commands.cpp.

#include <QHash>
#include <QMainWindow>
#include <memory>

#include "core/main_window_port.h"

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
    QMdiArea* mdiArea() const override { return m_mdiArea; }
    QToolBar* toolBar() const { return m_toolBar; }
    QStatusBar* statusBarWidget() const { return m_statusBar; }
    QProgressBar* progressBar() const;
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
    void setToolbarVisible(bool visible) override;
    void setStatusbarVisible(bool visible) override;
    void setTitle(const QString& title) override { setWindowTitle(title); }

    // Shell handlers.
    void tbToolBar_ButtonClick(const QString& key);
    void sbStatusBar_PanelDblClick(const QString& key);
    void Timer1_Timer();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();

    // The window's own commands; the menus run the subsystems' commands
    // directly.
    void mnuFileOpenConfig_Click();
    void mnuFileSaveConfig_Click();
    void mnuFileSaveConfigas_Click();
    void mnuFileSessionReset_Click();
    void mnuFileSessionWizard_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditOptions_Click();
    void mnuDatabaseConnect_Click();
    void mnuDatabaseDisconnect_Click();
    void mnuDatabaseViewInformation_Click();
    void mnuDatabaseNextfault_Click();
    void mnuDatabaseCreateNew_Click();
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
    // Adds one menu bar menu, submenu, separator or item (flags as in the
    // menu tree), names it and records it for menuItem().
    QAction* addMenuItem(QHash<QString, QMenu*>& menus, const char* name, const char* parent, const char* caption,
                         const char* shortcut, unsigned flags);
    void buildStatisticsMenu(QHash<QString, QMenu*>& menus);
    void buildToolBar();
    void buildStatusBar();
    void storeWindowSize();
    // Gives the progress bar the value last set, to be painted.
    void paintProgressValue();

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QWidget* m_progressArea = nullptr;
    class ProgressBar;
    ProgressBar* m_progressBar = nullptr;
    int m_progressValue = 0;
    QTimer* m_progressFrame = nullptr;  // paints a value held back
    QStatusBar* m_statusBar = nullptr;
    QTimer* m_timer = nullptr;
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QAction*> m_buttons;
    QHash<QString, QLabel*> m_panels;
    std::unique_ptr<db::DataSource> m_data1;
};

} // namespace qf
