/*
 * Holds the seven reference tables with their identifier forms and referring fields, and makes new
 * identifiers and duplicate-name checks from them. NextReferenceId works entirely through the
 * caller's source. It takes the counter after the last row's identifier and raises it past the
 * highest that NumbersGiven records. It then steps past any identifier still stored or referred
 * to, and records the counter it gives. Every search moves source to another table, so each
 * function refreshes it back onto the reference table before returning.
 */
#include "refdata/reference_ids.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/database/numbers_given.h"
#include "core/database/schema.h"
#include "platform/db/data_source.h"
#include "refdata/leading_number.h"

namespace qf {

namespace {

using namespace field;
namespace t = table;

// A default-constructed ReferringField has a null table and is skipped by identifierInUse;
// Contract Level has neither an idField nor an identifier form.
const std::array<ReferenceTable, 7> kReferenceTables{{
    {"Contact", t::Contact, ContactId, kContactIdForm, nullptr, {{t::Faults, FaultContactId}, {}}},
    {"Contract Level", t::Contracts, nullptr, {"", 0}, ContractLevelCode, {}},
    {"Customer", t::Customer, CustomerId, kCustomerIdForm, CustomerName,
     {{t::Faults, FaultCustomerId}, {t::Contact, CustomerId}}},
    {"Hardware", t::Hardware, HwId, kHardwareIdForm, HwDescription, {{t::Faults, HardwareId}, {}}},
    {"Operating System", t::OperatingSystem, OsId, kOperatingSystemIdForm, OsDescription,
     {{t::Faults, OsIdOfFault}, {}}},
    {"Product", t::Software, SwId, kSoftwareIdForm, ProductDescription, {{t::Faults, SoftwareId}, {}}},
    // Fault logs and messages name engineers by their initials, not by this number.
    {"User", t::Engineers, EngineersReferenceNo, kEngineerReferenceForm, EngineersInitials, {}},
}};

// Whether the identifier is stored in source's current table or named by
// one of the referring fields. Leaves source on the last table searched.
bool identifierInUse(db::DataSource& source, const ReferenceTable& table, const QString& id)
{
    source.setRecordSource(table.table);
    db::Recordset& own = source.Refresh();
    own.FindFirst({{table.idField, id}});
    if (!own.NoMatch()) return true;
    for (const ReferringField& referrer : table.referrers) {
        // Tables with one referrer, or none, fill the rest of the array with null entries.
        if (!referrer.table) continue;
        source.setRecordSource(referrer.table);
        db::Recordset& rows = source.Refresh();
        rows.FindFirst({{referrer.field, id}});
        if (!rows.NoMatch()) return true;
    }
    return false;
}

} // namespace

std::span<const ReferenceTable> referenceTables() { return kReferenceTables; }

const ReferenceTable* findReferenceTable(QStringView itemType)
{
    for (const ReferenceTable& table : kReferenceTables)
        if (itemType == QLatin1String(table.itemType)) return &table;
    return nullptr;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

std::optional<int> counterAfterIdentifier(const QString& lastId, const IdentifierForm& form)
{
    const qsizetype prefixLength = qsizetype(std::char_traits<char>::length(form.prefix));
    // The prefix is dropped by length alone, without checking that its characters match.
    if (lastId.isEmpty() || lastId.size() < prefixLength) return std::nullopt;
    // For example, with prefix "CU", "CU0041" reads 41 and gives 42.
    const std::optional<std::int16_t> counter = leadingInteger16(QStringView(lastId).mid(prefixLength));
    // A counter already at kLargestCounter has no successor.
    if (!counter || *counter >= kLargestCounter) return std::nullopt;
    return *counter + 1;
}

std::optional<QString> NextReferenceId(db::DataSource& source, const ReferenceTable& table)
{
    source.setRecordSource(table.table);
    db::Recordset& rows = source.Refresh();
    // Only an empty table starts from kFirstIdentifierCounter without reading a last row.
    int counter = kFirstIdentifierCounter;
    if (!rows.eof()) {
        rows.MoveLast();
        const std::optional<int> next = counterAfterIdentifier(rows.text(table.idField), table.idForm);
        if (!next) return std::nullopt;
        counter = *next;
    }

    // Never one given before, also when the record that held the highest
    // has been deleted since.
    NumbersGiven given(source);
    // Example: a last row of "CU0041" gives 42; if the highest given is 50, the counter becomes
    // 51.
    counter = std::max(counter, given.highest(table.idField) + 1);
    if (counter > kLargestCounter) return std::nullopt;

    // A deleted record's identifier may still stand in fault logs or
    // contacts; reusing it would hand the new record those old rows.
    QString id = formatIdentifier(table.idForm, counter);
    while (identifierInUse(source, table, id)) {
        // Checked before incrementing, so no identifier past kLargestCounter is ever formatted.
        if (counter >= kLargestCounter) return std::nullopt;
        id = formatIdentifier(table.idForm, ++counter);
    }
    // Reached only once a free identifier is found, so a failed call records nothing.
    given.record(table.idField, counter);

    // identifierInUse may have left source on Faults or Contact; this returns it to the table so
    // the caller's AddNew lands there.
    source.setRecordSource(table.table);
    source.Refresh();
    return id;
}

bool ReferenceNameExists(db::DataSource& source, const ReferenceTable& table, const QString& typedName)
{
    source.setRecordSource(table.table);
    db::Recordset& rows = source.Refresh();
    rows.FindFirst({{table.nameField, trimBlanks(typedName)}});
    return !rows.NoMatch();
}

} // namespace qf
