/*
 * Checks how the next identifier of a reference table is worked out, and how a typed name is
 * matched against the names already stored. Each helper opens its own data source on the fixture
 * database. next calls NextReferenceId inside a transaction and then rolls it back, so the rows
 * stay as the case laid them out. exists asks ReferenceNameExists. addRows fills a table's id
 * field, and its name field when the table has one, in the order given, so each case can choose
 * which row comes last.
 */
#include <gtest/gtest.h>

#include "core/database/schema.h"
#include "platform/db/data_source.h"
#include "refdata/reference_ids.h"
#include "refdata_fixture.h"

using namespace qf;

namespace {

class ReferenceIds : public test::RefDataTest {
protected:
    std::optional<QString> next(const char* itemType)
    {
        // A fresh source on each call, so no state carries over from an earlier call.
        db::DataSource source;
        source.setDatabaseName(m_database);
        source.beginTransaction();
        const std::optional<QString> id = NextReferenceId(source, *findReferenceTable(QString::fromLatin1(itemType)));
        // Undoes anything done inside the transaction, so calling next twice sees the same rows.
        source.rollback();
        return id;
    }
    bool exists(const char* itemType, const QString& typed)
    {
        db::DataSource source;
        source.setDatabaseName(m_database);
        return ReferenceNameExists(source, *findReferenceTable(QString::fromLatin1(itemType)), typed);
    }
    // Rows with these identifiers, in this order; names are made unique.
    void addRows(const char* itemType, const QStringList& ids)
    {
        const ReferenceTable& t = *findReferenceTable(QString::fromLatin1(itemType));
        // Static, so the counter is shared by every call in the process: the first rows get N1, N2
        // and later ones keep counting, and names never clash between cases.
        static int serial = 0;
        for (const QString& id : ids) {
            std::vector<std::pair<QString, QVariant>> fields{
                {QString::fromLatin1(t.idField), id.isNull() ? QVariant() : QVariant(id)}};
            // A table without a name field gets only its id.
            if (t.nameField) fields.push_back({QString::fromLatin1(t.nameField), QStringLiteral("N%1").arg(++serial)});
            insert(QString::fromLatin1(t.table), fields);
        }
    }
};

} // namespace

TEST_F(ReferenceIds, NextIdentifierFollowsTheLastRowAndPassesOverIdentifiersStillInUse)
{
    struct Case {
        const char* itemType;
        QStringList stored;          // identifiers in table order
        QStringList referredByFaults; // CUSTOMER ID, CONTACT ID, ... of fault logs
        std::optional<QString> next;
    };
    const auto none = std::optional<QString>();
    // Worked expectations: CU0009 gives CU0010, the counter after the prefix plus one. CU9999
    // gives CU10000, so the width can grow. SW32767 gives no identifier. Only the last row counts,
    // so CU0005 then CU0002 gives CU0003. Identifiers still named by faults are passed over, so
    // CU0004 with faults naming CU0005 and CU0006 gives CU0007.
    const Case cases[] = {
        {"Customer", {}, {}, QStringLiteral("CU0001")},
        {"Contact", {}, {}, QStringLiteral("CT00001")},
        {"User", {}, {}, QStringLiteral("A0001")},
        {"Customer", {"CU0009"}, {}, QStringLiteral("CU0010")},
        {"Customer", {"CU9999"}, {}, QStringLiteral("CU10000")},
        {"Hardware", {"HW00041"}, {}, QStringLiteral("HW00042")},
        {"Operating System", {"OS00003"}, {}, QStringLiteral("OS00004")},
        {"User", {"A0999"}, {}, QStringLiteral("A1000")},
        {"User", {"A1000"}, {}, QStringLiteral("A1001")},
        {"Product", {"SW32766"}, {}, QStringLiteral("SW32767")},
        {"Product", {"SW32767"}, {}, none},
        {"Customer", {"CU0005", "CU0002"}, {}, QStringLiteral("CU0003")},  // the last row, not the largest
        {"Customer", {"CUABCD"}, {}, QStringLiteral("CU0001")},             // letters read as 0
        {"Customer", {"CU 1 2"}, {}, QStringLiteral("CU0013")},             // blanks ignored
        {"Customer", {"C"}, {}, none},                                      // shorter than the prefix
        {"Customer", {QString()}, {}, none},                                // no identifier at all
        // A deleted record's identifier still named elsewhere is not reused.
        {"Customer", {}, {"CU0001"}, QStringLiteral("CU0002")},
        {"Customer", {"CU0004"}, {"CU0005", "CU0006"}, QStringLiteral("CU0007")},
        {"Hardware", {"HW00004"}, {"HW00005"}, QStringLiteral("HW00006")},
        {"Product", {"SW32766"}, {"SW32767"}, none},
        // Nor one the table itself still holds further up.
        {"Customer", {"CU0002", "CU0001"}, {}, QStringLiteral("CU0003")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.itemType) + " after " + c.stored.join(u',').toStdString());
        const ReferenceTable& t = *findReferenceTable(QString::fromLatin1(c.itemType));
        // Both tables are emptied before each case so no case sees rows left by the one before.
        exec(QStringLiteral("DELETE FROM %1").arg(QStringLiteral("\"%1\"").arg(QString::fromLatin1(t.table))));
        exec(QStringLiteral("DELETE FROM \"Faults\""));
        addRows(c.itemType, c.stored);
        // Fault rows name the identifier in the table's first referring field; a table with none
        // gets an empty field name.
        const QString faultField = QString::fromLatin1(t.referrers[0].field ? t.referrers[0].field : "");
        int n = 0;
        for (const QString& id : c.referredByFaults)
            insert(QStringLiteral("Faults"), {{QStringLiteral("FAULT REFERENCE NO"), QStringLiteral("QF%1").arg(++n)},
                                              {faultField, id}});
        EXPECT_EQ(next(c.itemType), c.next);
    }
}

TEST_F(ReferenceIds, ACustomerNamedByAContactIsNotReused)
{
    // The customer field of a contact row is also a referrer, so CU0002, though no customer holds
    // it, must not be handed out.
    addRows("Customer", {QStringLiteral("CU0001")});
    insert(QStringLiteral("Contact"), {{QStringLiteral("Contact id"), QStringLiteral("CT00001")},
                                       {QStringLiteral("Customer id"), QStringLiteral("CU0002")}});
    EXPECT_EQ(next("Customer"), QStringLiteral("CU0003"));
}

TEST_F(ReferenceIds, DuplicateNamesAreFoundAsStoredWhateverTheCaseAndSpacing)
{
    // Names are stored in upper case. The customer name holds a single quote, double quotes and an
    // accented letter.
    insert(QStringLiteral("Hardware"), {{QStringLiteral("HW Id"), QStringLiteral("HW00001")},
                                        {QStringLiteral("HW Description"), QStringLiteral("DELL")}});
    insert(QStringLiteral("Customer"), {{QStringLiteral("Customer id"), QStringLiteral("CU0001")},
                                        {QStringLiteral("Customer Name"), QStringLiteral("O'BRIEN \"ÉLAN\"")}});
    struct Case {
        const char* itemType;
        const char* typed;
        bool found;
    };
    // A match ignores case and blanks at either end, but not blanks inside the name or a partial
    // name. Text shaped like SQL is only compared as text, and a type with no rows finds nothing.
    const Case cases[] = {
        {"Hardware", "dell", true},
        {"Hardware", " dell ", true},
        {"Hardware", "DEL", false},
        {"Hardware", "del l", false},
        {"Customer", "o'brien \"élan\"", true},
        {"Customer", "x' OR '1'='1", false},
        {"Product", "dell", false},
    };
    // fromUtf8 keeps the accented letter as typed.
    for (const Case& c : cases) EXPECT_EQ(exists(c.itemType, QString::fromUtf8(c.typed)), c.found) << c.typed;
}
