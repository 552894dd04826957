#pragma once
// The Delete dialog: removes one reference record (a contact, contract
// level, customer, hardware item, operating system, product or engineer) or
// one fault log. Each request makes a new instance; SetupType chooses the
// type, shows its panel and fills its list. Nothing is deleted until the
// dialog closes with Yes.

#include <QString>
#include <utility>
#include <vector>

#include "platform/db/data_source.h"
#include "refdata/data_dialog.h"

class QComboBox;
class QLineEdit;

namespace qf {

class frmDel final : public DataDialog {
    Q_OBJECT

public:
    frmDel();
    ~frmDel() override;

    // "Existing " followed by the type.
    QString caption() const override;
    QString SelectedCustomerId() const { return m_selectedCustomerId; }

    // The setup of each type: fill its list, bring its panel into view and
    // focus its list (the fault number box for "Fault").
    void ContactSetup();
    void ContractSetup();
    void CustomerSetup();
    void FaultSetup();
    void HardwareSetup();
    void OsSetup();
    void SoftwareSetup();
    void UserSetup();

    // What a choice in a list does (run whenever its selection changes).
    void ContactCompanyName_Click();
    void ContactName_Click();
    void CustomerName_Click();
    void ContractLevel_Click();

    // Deletes the chosen item.
    void CloseType() override;

protected:
    void setupType(const QString& type) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    // Fills the list with field of every row of table, each entry with its
    // row's key and idField.
    void fillList(const char* list, const char* table, const char* field, const char* idField, bool sorted);
    // Shows the row of the entry chosen in the list in the display boxes,
    // while it holds the identifier (idField) read with the entry, the name
    // (nameField) the list shows and every value of holds; nothing
    // otherwise.
    void showRow(const char* table, const char* idField, const char* nameField, QComboBox* chosen,
                 const std::vector<std::pair<const char*, const char*>>& boxes, db::Criteria holds = {});
    QComboBox* list(const char* name) const;
    QLineEdit* box(const char* name) const;

    QString m_selectedCustomerId;
};

// A new Delete dialog of the given type, shown and set up; it deletes
// itself when it closes.
frmDel* OpenDeleteDialog(const QString& itemType);

} // namespace qf
