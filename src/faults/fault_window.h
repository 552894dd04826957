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
#include <functional>
#include <memory>
#include <optional>

#include "core/session/session_settings.h"
#include "faults/fault_history.h"
#include "faults/fault_save.h"
#include "faults/fault_window_kind.h"

class QComboBox;
class QTableWidget;
class QMdiSubWindow;

namespace qf {

namespace db {
class DataSource;
}

class FaultTabStrip;
enum class RecordKind;

// The three lists of the "Product Detail" page.
enum class DetailList { Software, Os, Hardware };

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
    template <class T = QWidget>
    T* control(const char* name) const
    {
        return control<T>(QString::fromLatin1(name));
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

    // The product, operating-system and hardware lists, filled afresh from
    // their tables: sorted, duplicates kept, nothing picked; the version
    // boxes are not touched. Throws db::DbError when the table cannot be
    // read (the list keeps its entries) or a description has no value (the
    // list keeps the entries before it).
    void FillSoftwareBox();
    void FillOsBox();
    void FillHardwareBox();
    void FillDetailBox(DetailList list);
    // A pick in a detail list (by the engineer or the window): the version
    // box is enabled when a name is shown and emptied, always.
    void DetailName_Click(DetailList list);
    // "Add": the main window's Add command for the list's item type; the
    // list is filled again once that Add dialog has closed.
    void DetailAddButton_Click(DetailList list);
    // "Refresh list": fills the list again, reporting a failure.
    void DetailRefreshButton_Click(DetailList list);

    // The field-focus family: a field gaining or losing the focus sets the
    // main window's Cut, Copy and Paste as its row of the focus table says.
    void Field_GotFocus(QWidget& field);
    void Field_LostFocus(QWidget& field);
    // The New window's notes box sets the commands on every change of its text.
    void CustomerNotes_Change();

    // Runs the Add command of a kind of record; when refresh is given it
    // runs once the Add dialog that the command opened has closed, while
    // this window exists.
    void runAddCommand(RecordKind kind, std::function<void()> refresh);

    // The fault commands on the active window: Faults > Save, Send
    // Notification and Transfer.
    //
    // Writes the window back to its log, the log's customer and contact:
    // true when the save ran to its end, false after a failure it has
    // reported. While the window is saving or sending it does nothing and
    // answers false.
    virtual bool SaveFault();
    // E-mails the fault notification to the contact when the responder is
    // enabled, and records a sending that went through in the history.
    virtual void SendNotification();
    // Offers the log to another engineer; only a window that opened an
    // existing log can.
    virtual void TransferFault() {}
    // The mandatory-detail check of a closing New Fault window: false after
    // the first missing detail has been reported.
    bool Nanny_Test();
    // True while a save, a notification or a closing runs: events flow
    // meanwhile, and the window's save, close, notification and transfer
    // wait for it to end.
    bool isBusy() const { return m_busy > 0; }

    // What the controls hold, as the save and the notification read them.
    FaultFormValues formValues() const;
    // What the window keeps between its saves: its log number, the history
    // and the controls as last read or written, the customer whose call it
    // counted.
    FaultSaveState& saveState() { return m_saveState; }
    // The controls as they stand are what the window read from the
    // database: all of them once a log is loaded; the customer's, the
    // contract's and the contact's boxes once a customer pick filled them;
    // the contact's boxes once a contact pick did. A save writes only what
    // differs.
    void takeLoadedValues();
    void takeLoadedCustomer();
    void takeLoadedContact();
    void takeLoadedContact(const FaultFormValues& now);

    // The history on the "Problem Detail" page. The loading routines fill
    // the grid from the stored text (headers, widths, row 1 current) and
    // take it as the base of the next save; the save merges the grid into
    // the stored text. The grid holds the window's copy until then.
    void fillProblemGrid(const QString& storedText);
    QString problemHistoryText() const;
    std::vector<ProblemDetailGridRow> problemHistoryRows() const;
    // After a save: the grid shows the stored history, the row that was
    // current still current (rowAt: each grid row's row in it). Rows that
    // were not stored, being empty, stay at the end, and so does the row
    // open in the row editor with a correction typed whose entry is no
    // longer stored (emptied until the editor's OK).
    void showSavedHistory(const QString& storedText, const std::vector<int>& rowAt);
    // Adds the entries as the grid's last rows; the current row stays.
    void appendHistoryRows(const std::vector<ProblemDetailEntry>& entries);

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
    // The row key of that entry's contact; none when no entry is chosen.
    std::optional<qint64> chosenContactKey() const;

protected:
    // Adds each contact of SelectedCustomerId to ContactName with its id; true when any was added.
    bool addCustomerContacts();
    // After an Add dialog closes: the lists take in what it added, keeping
    // the entry the engineer had chosen.
    void refillCustomersKeepingThePick();
    void refillContactsKeepingThePick();
    // The customer's renewal date as the loading read it; a save of the
    // contract that leaves the date as shown writes it back so.
    void setLoadedRenewal(std::optional<QVariant> renewal) { m_loadedRenewal = std::move(renewal); }
    // That date (invalid for Null or none read).
    QVariant loadedRenewal() const { return m_loadedRenewal.value_or(QVariant()); }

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

    // Loading: places the window in the cascade and counts it among the
    // open windows and the fault windows.
    void countWindowIn();
    // The status-bar panel "Contract" as the On-Contract tick stands.
    void showContractPanel();
    // The last steps of a closing window: the "Contract" panel, the fault
    // and edit commands and Caps Lock off, and the window counted out.
    void countWindowOut();
    // The save itself, for a caller that already holds the window busy.
    bool saveRecords();
    // The closing's notification: sent at most once for the window's life.
    void sendExitNotification();

    // Marks the window busy for the life of the guard.
    class BusyGuard {
    public:
        explicit BusyGuard(FaultWindow& window) : m_window(window) { ++m_window.m_busy; }
        ~BusyGuard() { --m_window.m_busy; }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        FaultWindow& m_window;
    };

private:
    void buildControls();
    void connectDetailAndFocusHandlers();
    void connectHistoryHandlers();
    QTableWidget* problemGrid() const;
    void statusRadioClicked(StatusRadio radio);
    void connectPanelHandlers();

    FaultWindowKind m_kind;
    QHash<QString, QWidget*> m_controls;
    FaultTabStrip* m_tabStrip = nullptr;
    QObject* m_report = nullptr;
    std::unique_ptr<db::DataSource> m_data1;
    QObject* m_fieldEvents = nullptr;  // focus and key events of the fields
    FaultSaveState m_saveState;
    // The customer's renewal date as last read or saved (the box shows its
    // year in two digits); none while no customer is read.
    std::optional<QVariant> m_loadedRenewal;
    int m_busy = 0;
    bool m_exitNotificationSent = false;
    // Sends the notification of what the window shows; true when sent.
    bool sendNotificationMail();
    bool m_countedIn = false;  // the window counts among the open windows
    // The description the row editor was last opened on: its OK corrects
    // that text.
    QString m_rowEditorOpenedOn;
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
// Adds every text as addListItem would, one after another.
void addListItems(QComboBox& list, QStringList texts);
bool isSortedList(const QComboBox& list);

} // namespace qf
