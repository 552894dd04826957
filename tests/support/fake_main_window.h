/*
 * Implements the main window port with public fields that tests read directly. Each setter stores
 * into a field, and each getter answers from that same field. Names a routine never touched
 * default to enabled or visible.
 */
#pragma once
// A main window for tests of the shared routines: remembers every state the
// routines set, by name and key.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "core/main_window_port.h"

namespace qf::test {

class FakeMainWindow final : public MainWindowPort {
public:
    FakeMainWindow();  // installs itself as the main window
    ~FakeMainWindow() override;

    void setStatusText(const QString& text) override { statusText = text; }
    void setMenuEnabled(const QString& n, bool e) override { menuEnabled[n] = e; }
    void setMenuVisible(const QString& n, bool v) override { menuVisible[n] = v; }
    // A name never set counts as enabled, through value(n, true). The visible, button and panel
    // getters below use the same default.
    bool isMenuEnabled(const QString& n) const override { return menuEnabled.value(n, true); }
    bool isMenuVisible(const QString& n) const override { return menuVisible.value(n, true); }
    void setButtonEnabled(const QString& k, bool e) override { buttonEnabled[k] = e; }
    bool isButtonEnabled(const QString& k) const override { return buttonEnabled.value(k, true); }
    void setPanelVisible(const QString& k, bool v) override { panelVisible[k] = v; }
    void setPanelEnabled(const QString& k, bool e) override { panelEnabled[k] = e; }
    void setPanelText(const QString& k, const QString& t) override { panelText_[k] = t; }
    void setPanelToolTip(const QString& k, const QString& t) override { panelToolTip_[k] = t; }
    bool isPanelVisible(const QString& k) const override { return panelVisible.value(k, true); }
    bool isPanelEnabled(const QString& k) const override { return panelEnabled.value(k, true); }
    // A panel never given text or a tooltip answers with an empty QString.
    QString panelText(const QString& k) const override { return panelText_.value(k); }
    QString panelToolTip(const QString& k) const override { return panelToolTip_.value(k); }
    void setProgressValue(int v) override
    {
        // progress holds only the latest value, while progressValues keeps every value in order.
        progress = v;
        progressValues.push_back(v);
    }
    void setProgressVisible(bool v) override { progressShown = v; }
    bool isProgressVisible() const override { return progressShown; }
    int progressValue() const override { return progress; }
    void setBusyPointer(bool b) override { busy = b; }
    db::DataSource& Data1() override;
    // There is no real widget or MDI area, so code asking for them gets null.
    QWidget* window() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setToolbarVisible(bool v) override { toolbarShown = v; }
    void setStatusbarVisible(bool v) override { statusbarShown = v; }
    void setTitle(const QString& t) override { title = t; }

    QString statusText;
    QHash<QString, bool> menuEnabled, menuVisible, buttonEnabled, panelVisible, panelEnabled;
    QHash<QString, QString> panelText_, panelToolTip_;
    int progress = 0;
    std::vector<int> progressValues;  // every value set, in order
    bool progressShown = false;
    bool busy = false;
    // The toolbar and status bar start out shown, and progress starts hidden.
    bool toolbarShown = true, statusbarShown = true;
    QString title;

private:
    // The window owns this data source, and Data1 hands it out by reference, so it lives as long
    // as the window does.
    std::unique_ptr<db::DataSource> m_data1;
};

} // namespace qf::test
