#pragma once
// The options dialog: six tabs of controls, each bound to a session setting,
// shown modally over the main window. Apply and OK write the controls into
// SessionSettings and switch the main window at once; nothing here writes
// the session file.

#include <QDialog>
#include <QHash>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace qf {

class frmOptions final : public QDialog {
    Q_OBJECT

public:
    explicit frmOptions(QWidget* owner = nullptr);

    // Opens a new dialog on tab 1 to 6, modally over the main window, and
    // returns when it is closed.
    static void showOnTab(int tab);

    // Loading: every tab filled from the settings, then unchanged.
    void Form_Load();
    void DisplayTabSetup();
    void DatabaseTabSetup();
    void PreferencesTabSetup();
    void NannyTabSetup();
    void EmailTabSetup();
    void FaultLoggingTabSetup();

    QTabBar* tbsOptions() const { return m_tabs; }
    // Selects tab 1 to 6 of the strip (its panel follows through tbsOptions_Click).
    void selectTab(int tab);
    int selectedTab() const;
    // Shows the selected tab's panel and moves the others out of view.
    void tbsOptions_Click();
    // A key pressed anywhere in the dialog: Ctrl+Tab and Ctrl+Shift+Tab move
    // between tabs. keyCode 9 is Tab.
    void Form_KeyDown(int keyCode, bool shift, bool ctrl);

    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void BrowseButton_Click();

    // Check boxes whose click also switches other controls.
    void StatusBarCheck_Click();
    void PrefCallCheck_Click();
    void PrefRecordCheck_Click();
    void NannyEnabledCheck_Click();
    void NannyCustomerCheck_Click();
    void NannyContactCheck_Click();
    void EmailEnabledCheck_Click();
    void AutoConnectCheck_Click();

    // Writes the controls into the settings and shows them on the main
    // window; false when a value was refused (nothing is written then).
    bool ApplyOptions();

    // Whether anything changed since loading or the last Apply.
    bool isChanged() const;

    // Esc and the close box close the dialog as Cancel does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    void buildPanels();
    void markChanged();
    void loadPanel(int panel);
    void fillUserList();
    // "Contact" usable or not, and "Contact Tel. No." with it when allowed
    // and "Contact" is checked.
    void enableContactBoxes(bool allowed);
    void refuse(const QString& controlName, const QString& text);
    QWidget* control(const char* name) const;
    template <class W>
    W* control(const char* name) const
    {
        return static_cast<W*>(control(name));
    }
    void setEnabled(const char* name, bool enabled);
    bool isChecked(const char* name) const;

    QTabBar* m_tabs = nullptr;
    std::vector<QWidget*> m_panels;
    QHash<QString, QWidget*> m_controls;  // by objectName: controls, their labels, frames
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    const QEvent* m_keyTaken = nullptr; // the key being passed up from the control that had it
};

} // namespace qf
