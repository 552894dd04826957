#pragma once
// The Add dialog: creates one new reference record (a contact, contract
// level, customer, hardware item, operating system, product or engineer).
// Each request makes a new instance; SetupType chooses the type and shows
// that type's panel. Nothing is written until the dialog closes with Yes.
//
// From another window:
//   frmAdd* add = OpenAddDialog(QStringLiteral("Hardware"));
//   connect(add, &DataDialog::closed, this, &MyWindow::refillHardwareList);
// A contact for a known company:
//   frmAdd* add = OpenAddDialog(QStringLiteral("Contact"));
//   add->ContactCompanyName()->setCurrentText(customerName);
//   add->ContactCompanyName_Click();

#include <QHash>
#include <QString>

#include "refdata/data_dialog.h"

class QComboBox;

namespace qf {

class frmAdd final : public DataDialog {
    Q_OBJECT

public:
    frmAdd();
    ~frmAdd() override;

    // "New " followed by the type.
    QString caption() const override;

    // The setup of each type: bring its panel into view and focus its first
    // field; the contact setup first fills the company list.
    void ContactSetup();
    void ContractSetup();
    void CustomerSetup();
    void HardwareSetup();
    void OsSetup();
    void SoftwareSetup();
    void UserSetup();

    // The company list of the contact panel.
    QComboBox* ContactCompanyName() const;
    // Locks the chosen company and opens the contact fields.
    void ContactCompanyName_Click();

    // Creates the record from the fields as they stand now.
    void CloseType() override;

protected:
    void setupType(const QString& type) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();

    QHash<QObject*, int> m_fieldRows;  // field -> its row of the field table
};

// A new Add dialog of the given type, shown and set up; it deletes itself
// when it closes.
frmAdd* OpenAddDialog(const QString& itemType);

} // namespace qf
