#pragma once
// What the subsystems, the shared routines and the connection may ask of the
// main window: its status panel, menu items by name, toolbar buttons and
// status panels by key, the progress bar, the mouse pointer, its data source
// and the MDI area its child windows open in. The shell's MainForm
// implements it; tests use a fake. Before the main window exists there is
// none, and the routines that use it skip what needs a window.

#include <QString>

class QMdiArea;
class QWidget;

namespace qf {

namespace db {
class DataSource;
}

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // The text of the "Status" panel.
    virtual void setStatusText(const QString& text) = 0;

    // Menu items and submenus by their object name ("mnuEditCut").
    virtual void setMenuEnabled(const QString& name, bool enabled) = 0;
    virtual void setMenuVisible(const QString& name, bool visible) = 0;
    virtual bool isMenuEnabled(const QString& name) const = 0;
    virtual bool isMenuVisible(const QString& name) const = 0;

    // Toolbar buttons by key ("Cut").
    virtual void setButtonEnabled(const QString& key, bool enabled) = 0;
    virtual bool isButtonEnabled(const QString& key) const = 0;

    // Status-bar panels by key ("Online").
    virtual void setPanelVisible(const QString& key, bool visible) = 0;
    virtual void setPanelEnabled(const QString& key, bool enabled) = 0;
    virtual void setPanelText(const QString& key, const QString& text) = 0;
    virtual void setPanelToolTip(const QString& key, const QString& tip) = 0;
    virtual bool isPanelVisible(const QString& key) const = 0;
    virtual bool isPanelEnabled(const QString& key) const = 0;
    virtual QString panelText(const QString& key) const = 0;
    virtual QString panelToolTip(const QString& key) const = 0;

    // The progress bar, range 0 to 100.
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual bool isProgressVisible() const = 0;
    virtual int progressValue() const = 0;

    // Hourglass while busy, normal pointer otherwise.
    virtual void setBusyPointer(bool busy) = 0;

    // The main window's shared data source.
    virtual db::DataSource& Data1() = 0;

    // The window itself, owner of modal dialogs; may be null in tests.
    virtual QWidget* window() = 0;

    // The MDI area the child windows open in; null when there is none, and
    // a child window then stands alone.
    virtual QMdiArea* mdiArea() const = 0;

    // The toolbar and the status bar shown or hidden as a whole, and the
    // window's title.
    virtual void setToolbarVisible(bool visible) = 0;
    virtual void setStatusbarVisible(bool visible) = 0;
    virtual void setTitle(const QString& title) = 0;
};

// The main window, or null before it exists.
MainWindowPort* mainWindow();
void setMainWindow(MainWindowPort* window);

// The main window's shared data source; throws std::runtime_error when there
// is no main window.
db::DataSource& mainData1();
// The hourglass (busy) or the normal mouse pointer on the main window, when
// there is one.
void setMainBusyPointer(bool busy);

} // namespace qf
