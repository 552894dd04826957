// Two workstations on one database: one gives numbers and identifiers as
// the New Fault window and the Add dialog give them, the other deletes the
// row holding the highest by each path there is. The next one given is
// never the deleted one. (A New window closed with No: the New Fault
// window's tests.)

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "choose_menu_item.h"
#include "core/database/connection.h"
#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "refdata/frm_data_grid.h"
#include "refdata/frm_del.h"
#include "refdata/reference_ids.h"
#include "refdata_fixture.h"

using namespace qf;
using qf::test::chooseMenuItem;

namespace {

struct Kind {
    const char* itemType;  // the dialogs' ItemType
    const char* table;
    const char* idField;
    const char* nameField; // what the Delete dialog picks the row by
    const char* gridItem;  // the administration grid's menu item
    const char* deleteControl;
    const char* given[3];  // the first two given, then the one after the second is deleted
};

const Kind kKinds[] = {
    {"Customer", "Customer", "Customer id", "Customer Name", "mnuDatabaseAdminCustomers", "CustomerName",
     {"CU0001", "CU0002", "CU0003"}},
    {"Contact", "Contact", "Contact id", "Contact Name", "mnuDatabaseAdminContacts", "ContactName",
     {"CT00001", "CT00002", "CT00003"}},
    {"Hardware", "Hardware", "HW Id", "HW Description", "mnuDatabaseAdminHardware", "HardwareName",
     {"HW00001", "HW00002", "HW00003"}},
    {"Operating System", "OperatingSystem", "OS Id", "OS Description", "mnuDatabaseAdminOS", "OsName",
     {"OS00001", "OS00002", "OS00003"}},
    {"Product", "Software", "SW Id", "Product Description", "mnuDatabaseAdminSoftware", "SoftwareName",
     {"SW00001", "SW00002", "SW00003"}},
    {"User", "Engineers", "ENGINEERS REFERENCE NO", "ENGINEERS INITIALS", "mnuDatabaseAdminUsers", "UserInitial",
     {"A0001", "A0002", "A0003"}},
    {"Fault", "Faults", "FAULT REFERENCE NO", "FAULT REFERENCE NO", "mnuDatabaseAdminFaults", "FaultNumber",
     {"QF10000", "QF10001", "QF10002"}},
};

enum class Path { DeleteDialog, AdministrationGrid, AnotherProgram };

class NumbersGivenTest : public test::RefDataWindowTest {
protected:
    void SetUp() override
    {
        RefDataWindowTest::SetUp();
        settings().AdminUser = kTrue;
        ConnectDatabase();
        ASSERT_EQ(appState().DatabaseConnected, kTrue);
    }

    static QString latin(const char* text) { return QString::fromLatin1(text); }

    // The other workstation gives the next number or identifier and adds its
    // row, as the New Fault window or the Add dialog does; the row's name
    // is N followed by serial.
    QString give(const Kind& kind, int serial)
    {
        db::DataSource source;
        if (qstrcmp(kind.itemType, "Fault") == 0) {
            if (rows(QStringLiteral("SELECT 1 FROM Faults")).empty()) m_prompts->answerInput(QString());
            const std::optional<FaultNumber> created = createFaultLog(source);
            return created ? created->number : QString();
        }
        const ReferenceTable& table = *findReferenceTable(latin(kind.itemType));
        source.setDatabaseName(m_database);
        source.beginTransaction();
        const std::optional<QString> id = NextReferenceId(source, table);
        if (!id) return QString();
        db::Recordset& rows = source.recordset();
        rows.AddNew();
        rows.setField(latin(kind.idField), *id);
        rows.setField(latin(kind.nameField), QStringLiteral("N%1").arg(serial));
        if (qstrcmp(kind.itemType, "Contact") == 0) rows.setField(QStringLiteral("Customer id"), QStringLiteral("CU9000"));
        rows.Update();
        source.commit();
        return *id;
    }

    // This workstation deletes the row given last, whose name is N2.
    void deleteSecond(const Kind& kind, Path path, const QString& id)
    {
        switch (path) {
        case Path::DeleteDialog: {
            // The engineers offered are those this workstation's last connection read.
            if (qstrcmp(kind.itemType, "User") == 0) ConnectDatabase();
            frmDel* dialog = OpenDeleteDialog(latin(kind.itemType));
            ASSERT_NE(dialog, nullptr);
            if (auto* number = dialog->findChild<QLineEdit*>(latin(kind.deleteControl))) {
                number->setText(id);
            } else {
                if (qstrcmp(kind.itemType, "Contact") == 0)
                    controlOf<QComboBox>(dialog, "ContactCompanyName")->setCurrentText(QStringLiteral("ACME"));
                auto* list = controlOf<QComboBox>(dialog, kind.deleteControl);
                list->setCurrentIndex(list->findText(QStringLiteral("N2")));
                ASSERT_EQ(list->currentText(), QStringLiteral("N2"));
            }
            ASSERT_TRUE(closeAnswering(dialog, BoxAnswer::Yes));
            break;
        }
        case Path::AdministrationGrid: {
            chooseMenuItem(*m_form, kind.gridItem);
            frmDataGrid* grid = newestChild<frmDataGrid>();
            ASSERT_NE(grid, nullptr);
            grid->mnuPositionLast_Click();
            m_prompts->answerBox(BoxAnswer::Yes);
            grid->deleteCurrentRow();
            break;
        }
        case Path::AnotherProgram:
            exec(QStringLiteral(R"(DELETE FROM "%1" WHERE qf_row = (SELECT max(qf_row) FROM "%1"))").arg(latin(kind.table)));
            break;
        }
    }
};

} // namespace

TEST_F(NumbersGivenTest, TheHighestDeletedByAnyPathIsNotGivenAgain)
{
    const std::pair<Path, const char*> paths[] = {{Path::DeleteDialog, "the Delete dialog"},
                                                  {Path::AdministrationGrid, "the administration grid"},
                                                  {Path::AnotherProgram, "another program's SQL"}};
    for (const Kind& kind : kKinds) {
        for (const auto& [path, pathName] : paths) {
            SCOPED_TRACE(std::string(kind.itemType) + " deleted through " + pathName);
            exec(QStringLiteral(R"(DELETE FROM "%1")").arg(latin(kind.table)));
            exec(QStringLiteral(R"(DELETE FROM "Numbers Given")"));
            if (qstrcmp(kind.itemType, "Contact") == 0)  // the contacts' company
                exec(QStringLiteral(R"(INSERT OR IGNORE INTO Customer("Customer id", "Customer Name") VALUES ('CU9000', 'ACME'))"));
            m_prompts->clear();

            ASSERT_EQ(give(kind, 1), latin(kind.given[0]));
            ASSERT_EQ(give(kind, 2), latin(kind.given[1]));
            deleteSecond(kind, path, latin(kind.given[1]));
            const QString idField = db::quoteIdentifier(latin(kind.idField));
            ASSERT_EQ(column(QStringLiteral("SELECT %1 FROM \"%2\"").arg(idField, latin(kind.table))),
                      QStringList{latin(kind.given[0])});

            EXPECT_EQ(give(kind, 3), latin(kind.given[2]));
            if (qstrcmp(kind.itemType, "Fault") == 0) {
                EXPECT_EQ(column(QStringLiteral(R"(SELECT "FAULT ID" FROM Faults ORDER BY qf_row)")),
                          (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
            }
        }
    }
}
