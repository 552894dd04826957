/*
 * Checks that kFaultRecordFields mirrors the Faults table definition in name and order, with each
 * entry pointing at its own FaultRecord member. It also checks that findFaultRecordField finds
 * those entries by name. readFaultRecord is tested by reading a stored row back into text members,
 * with Null read as empty text.
 */
#include "core/database/fault_record.h"

#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "core/database/schema.h"
#include "platform/db/data_source.h"
#include "test_environment.h"

namespace qf::test {
namespace {

// A field of Faults the record does not hold would be lost to every reader
// and writer of a log.
TEST(FaultRecord, HoldsEveryFieldOfFaultsInTableOrderEachInItsOwnMember)
{
    const TableDef* faults = findTable(QString::fromLatin1(table::Faults));
    ASSERT_NE(faults, nullptr);
    QStringList tableFields, recordFields;
    for (const FieldDef& f : faults->fields) tableFields << QString::fromLatin1(f.name);
    for (const FaultRecordField& f : kFaultRecordFields) {
        recordFields << QString::fromLatin1(f.name);
        // Every pair of entries is compared by member pointer, so two fields writing into one
        // member fail and name both fields.
        for (const FaultRecordField& other : kFaultRecordFields)
            EXPECT_TRUE(&other == &f || other.member != f.member) << f.name << " shares " << other.name;
    }
    EXPECT_EQ(recordFields, tableFields);

    // The lookup ignores case ("o/s id" finds the "O/S ID" field) but needs the exact spelling, so
    // "OS ID" without the slash finds nothing.
    EXPECT_EQ(findFaultRecordField(QStringLiteral("o/s id"))->member, &FaultRecord::osId);
    EXPECT_EQ(findFaultRecordField(QStringLiteral("Fault Problem"))->member, &FaultRecord::faultProblem);
    EXPECT_EQ(findFaultRecordField(QStringLiteral("OS ID")), nullptr);
    EXPECT_EQ(findFaultRecordField(QString()), nullptr);
}

class FaultRecordRead : public ProgramFolderTest {};

TEST_F(FaultRecordRead, ReadsTheCurrentRowAsStoredWithNullAsEmpty)
{
    const QString file = path(QStringLiteral("fixture.db"));
    createSchemaDatabase(file);
    db::DataSource source;
    source.setDatabaseName(file);
    source.setRecordSource(QString::fromLatin1(table::Faults));
    db::Recordset& rows = source.Refresh();
    for (const char* number : {"QF10000", "QF10001"}) {
        rows.AddNew();
        // The fault id comes from the last digit plus 7, so QF10000 gets 7 and QF10001 gets 8.
        rows.setField(QString::fromLatin1(field::FaultId), QString::fromLatin1(number).right(1).toInt() + 7);
        rows.setField(QString::fromLatin1(field::FaultReferenceNo), QString::fromLatin1(number));
        rows.setField(QString::fromLatin1(field::DateLogged), QStringLiteral("2026-12-15 14:03:00"));
        rows.setField(QString::fromLatin1(field::TimeLogged), QStringLiteral("14:03"));
        rows.setField(QString::fromLatin1(field::OsIdOfFault), QStringLiteral("OS00001"));
        rows.setField(QString::fromLatin1(field::FaultDescription), QStringLiteral("first\r\nsecond"));
        rows.Update();
    }
    // Closing and then refreshing makes the second read come from the stored file and not from the
    // rows just written.
    source.close();

    db::Recordset& again = source.Refresh();
    // The search text is lower case, so FindFirst must match QF10001 regardless of case.
    again.FindFirst({{QString::fromLatin1(field::FaultReferenceNo), QStringLiteral("qf10001")}});
    ASSERT_FALSE(again.NoMatch());
    const FaultRecord log = readFaultRecord(again);
    // The integer fault id is read back as its text "8".
    EXPECT_EQ(log.faultId, "8");
    EXPECT_EQ(log.faultReferenceNo, "QF10001");
    EXPECT_EQ(log.dateLogged, "2026-12-15 14:03:00");
    EXPECT_EQ(log.timeLogged, "14:03");
    EXPECT_EQ(log.osId, "OS00001");
    EXPECT_EQ(log.faultDescription, "first\r\nsecond");
    // Status was never written, so it holds the table's default; fields with no default come back
    // as empty text.
    EXPECT_EQ(log.status, "O");      // the field's default
    EXPECT_EQ(log.engineer, "");     // Null
    EXPECT_EQ(log.dateClosed, "");   // Null
    source.close();
}

} // namespace
} // namespace qf::test
