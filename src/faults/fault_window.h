#pragma once
// What the New Fault and Open Fault windows share: the six-tab strip over
// six page panels with every control of the pages, built from the control
// table in its design state, how a tab shows its page, the switch of the
// "Fault" page, the form-level state each window keeps, its data source and
// its place as a child of the main window. frmNewFault and frmOpenFault add
// only what differs.

#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/session/session_settings.h"
#include "faults/fault_history.h"
#include "faults/fault_window_kind.h"

class QComboBox;
class QTableWidget;
class QMdiSubWindow;

namespace qf {

namespace db {
class DataSource;
}

class FaultTabStrip;

class FaultWindow : public QWidget {
    Q_OBJECT

public:
    ~FaultWindow() override;

    FaultWindowKind kind() const { return m_kind; }

    // A control by its name ("FaultEngineer", "picFault(3)"), null when this
    // window has none of that name or it is not a T.
    template <class T = QWidget>
    T* control(const QString& name) const
    {
        return qobject_cast<T*>(m_controls.value(name));
    }
    FaultTabStrip* TabStrip() const { return m_tabStrip; }
    // Page k (0 to 5), the page of tab k + 1.
    QWidget* picFault(int k) const;
    // The report control the print commands drive; it has no surface.
    QObject* CrystalReport() const { return m_report; }
    // The window's own data source: the window points it at the database
    // file and a table and refreshes it for each of its operations.
    db::DataSource& Data1() { return *m_data1; }

    // Shows the page of the selected tab and moves every other page out of
    // sight; only the page in view is enabled, so focus cannot reach the others.
    void TabStrip_Click();
    // Switch the tab strip and the editable fields of the "Fault" page off or on.
    void DisableFaultTab();
    void EnableFaultTab();

    // Makes the window a child of the main window's MDI area with its fixed
    // frame and outer size; the window's events then follow the child's.
    QMdiSubWindow* attachToMainForm();
    // Attaches the window, loads it (Form_Load) and shows it.
    QMdiSubWindow* showInMainForm();

    // Form-level state, kept for this window's life and read only by its
    // own handlers. -1 while control events are the user's actions, 0
    // while the window sets its own controls.
    IntBool HandlersArmed = kFalse;
    // The customer chosen (New) or of the opened log (Open).
    QString SelectedCustomerId;
    // The opened log's contact, hardware, product and operating system (Open only).
    QString SelectedContactId;
    QString SelectedHardwareId;
    QString SelectedSoftwareId;
    QString SelectedOsId;
    // -1 while the contact list's refresh runs the customer pick again (New only).
    IntBool RefreshingContacts = kFalse;

    // The history on the "Problem Detail" page. The loading routines fill
    // the grid from the stored text (headers, widths, row 1 current); the
    // save writes it back. The grid holds the window's copy until then.
    void fillProblemGrid(const QString& storedText);
    QString problemHistoryText() const;

    // Handlers of the history grid, its row editor and the status radios.
    void ProblemAddButton_Click();
    void ProblemEditButton_Click();
    void ProblemDeleteButton_Click();
    void EditOkButton_Click();
    void EditCancelButton_Click();
    void ProblemGrid_DblClick();
    // KeyCode 45 (Insert) adds a row, 46 (Delete) removes one; Shift is ignored.
    void ProblemGrid_KeyDown(int KeyCode, int Shift);
    void ProblemGrid_GotFocus();
    void FaultOutstandingRadio_Click();
    void FaultCompletedRadio_Click();
    void FaultAwaitingRadio_Click();

    // The customer, contact and contract pages. The customer pick, the
    // contact list's fill and the customer buttons are the New window's; the
    // others are both windows'. Nothing here writes the database.
    void CustomerName_Click();
    void FillContactBox();
    void ContactName_Click();
    void ContractLevel_Click();
    // Runs on every change of the On-Contract tick, by the engineer or by the
    // window; with HandlersArmed 0 it only switches controls and the panel.
    void ContractOnCheck_Click();
    void CustomerRefreshButton_Click();
    void ContactRefreshButton_Click();
    void CustomerAddButton_Click();
    void ContactAddButton_Click();
    // The customer list and the contract-level list, filled afresh from
    // their tables with nothing chosen. Throw db::DbError.
    void FillCustomerBox();
    void FillContractLevelBox();
    // The Contact id of the entry chosen in ContactName; "" when none is.
    QString chosenContactId() const;

protected:
    FaultWindow(FaultWindowKind kind, const QString& name, const QString& caption, QWidget* parent = nullptr);

    // The window's events: loading when it is first shown, activation each
    // time it becomes the active child, unloading when it closes (set Cancel
    // to non-zero to keep it open).
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload(IntBool& Cancel) {}

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Appends an entry stamped now as the grid's last row; the current row
    // stays where it is.
    void AddProblemRow(const QString& description);

private:
    void buildControls();
    void connectHistoryHandlers();
    QTableWidget* problemGrid() const;
    void statusRadioClicked(StatusRadio radio);
    void connectPanelHandlers();
    // Adds each contact of SelectedCustomerId to ContactName with its id; true when any was added.
    bool addCustomerContacts();

    FaultWindowKind m_kind;
    QHash<QString, QWidget*> m_controls;
    FaultTabStrip* m_tabStrip = nullptr;
    QObject* m_report = nullptr;
    std::unique_ptr<db::DataSource> m_data1;
};

// A control's own Enabled, whatever its page or frame holds: a control on a
// page out of view keeps its own state.
bool ownEnabled(const QWidget& control);
// Whether a control is shown when its window is, whatever page is in view.
bool ownVisible(const QWidget& control);

// Adds text to a drop-down list: at its alphabetical place (letter case
// ignored) in a sorted list, at the end of any other.
// Answers the index the entry went to.
int addListItem(QComboBox& list, const QString& text);
bool isSortedList(const QComboBox& list);

} // namespace qf
