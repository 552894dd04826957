#pragma once
// The Edit dialog: changes one existing contact, contract level or customer
// (with its contract on a second tab). The record is picked from lists read
// from the database; one dialog edits one record, and nothing is written
// until it closes with Yes.
//
// From another window:
//   frmEdit* edit = OpenEditDialog(QStringLiteral("Customer"));
//   edit->AutoOpen(customerName);   // loads that customer at once
//   connect(edit, &DataDialog::closed, this, &MyWindow::refresh);

#include <QHash>
#include <QString>
#include <optional>

#include "refdata/data_dialog.h"
#include "refdata/reference_edits.h"


namespace qf {

class frmEdit final : public DataDialog {
    Q_OBJECT

public:
    frmEdit();
    ~frmEdit() override;

    // The kinds are "Contact", "Contract Level" and "Customer". "Existing "
    // followed by the kind.
    QString caption() const override;

    // Fill the kind's lists and bring its panel into view.
    void ContactSetup();
    void ContractSetup();
    void CustomerSetup();

    // Shows the customer of that name as if it had been picked from the list.
    void AutoOpen(const QString& CUSTOMER_NAME);

    // The picks; each locks the list it was made in.
    void ContactCompanyName_Click();
    void ContactName_Click();
    void ContractLevelList_Click();
    void CustomerName_Click();

    // The customer's contract.
    void TabStrip_Click();
    void ContractLevel_Click();
    void ContractOnCheck_Click();
    void ContractIncrementVisitsButton_Click();
    void ContractResetVisitsButton_Click();
    void ContractResetCallsButton_Click();

    // Writes the edited record back.
    void CloseType() override;

    QString SelectedCustomerId() const { return m_selectedCustomerId; }
    QString SelectedContactId() const { return m_selectedContactId; }

protected:
    void setupType(const QString& type) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setEnabledWithLabel(const char* name, bool enabled);
    // Brings the panel of that key into view, or parks it outside the window.
    void setPanelShown(const char* panel, bool shown);
    void setContractBoxesEnabled(bool enabled);
    QString text(const char* name) const;
    void setText(const char* name, const QString& text);
    // The boxes of each kind as they stand.
    ContactValues contactBoxes() const;
    LevelAllowance levelBoxes() const;
    CustomerBoxes customerBoxes() const;

    QString m_selectedCustomerId;
    QString m_selectedContactId;
    bool m_handlersArmed = false;
    bool m_levelFound = false;   // the picked contract level was in Contracts
    // The rows the picks read: the close changes these rows and no other.
    qint64 m_contactKey = 0;
    qint64 m_levelKey = 0;
    std::optional<qint64> m_customerKey;
    bool m_callsReset = false;   // "Reset Faults Opened" was clicked
    // The boxes as the pick filled them from the record: the close writes
    // only what differs.
    ContactValues m_loadedContact;
    LevelAllowance m_loadedLevel;
    CustomerBoxes m_loadedCustomer;
    QHash<QObject*, int> m_rows;  // control -> its row of the control table
};

// A new Edit dialog of the given kind, shown and set up; it deletes itself
// when it closes.
frmEdit* OpenEditDialog(const QString& itemType);

} // namespace qf
