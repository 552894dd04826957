/*
 * Reads what the Open Fault window needs through one shared data source. Each function repoints
 * the source with setRecordSource before Refresh, so the record set left behind belongs to the
 * last call. The list readers fetch only the named columns in one forward pass. The single-row
 * finders return nothing on NoMatch and otherwise copy the row's values and its bookmark as a row
 * key.
 */
#include "faults/fault_loading.h"

#include <cmath>

#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "platform/db/data_source.h"

namespace qf {

namespace {

// The table's record set on its first row matching criteria.
db::Recordset& findIn(db::DataSource& data1, const char* table, const db::Criteria& criteria)
{
    // Repointing the source drops whatever record set an earlier call left; callers then test
    // NoMatch.
    data1.setRecordSource(table);
    return data1.Refresh(criteria);
}

} // namespace

void readFaultLogNumbers(db::DataSource& data1, FaultLogNumberList& list, const std::function<void()>& letEventsRun)
{
    data1.setReadOnly(true);
    // Only the two columns the list needs, in table order, read in one pass:
    // walking the table itself would fetch every log's whole history.
    data1.setRecordSource(db::columnsOf(table::Faults, {field::FaultReferenceNo, field::Engineer}));
    db::Recordset& rs = data1.Refresh();
    if (rs.eof()) return;
    const bool everyLog = settings().FaultAccessUnlimited != kFalse;
    const QString engineer = settings().CurrentUserInitial;
    rs.MoveLast();
    const int count = rs.RecordCount();
    UpdateProgress(0);
    rs.MoveFirst();
    if (letEventsRun) letEventsRun();
    const QString numberField = QString::fromLatin1(field::FaultReferenceNo);
    const QString engineerField = QString::fromLatin1(field::Engineer);
    // With 400 rows the step is 0.25 a row; the guard keeps a zero count from dividing by zero.
    const float step = 100.0f / float(count > 0 ? count : 1);
    float total = 0;
    int shown = 0;
    for (; !rs.eof(); rs.MoveNext()) {
        if (everyLog) {
            list.numbers << rs.text(numberField);
        } else {
            // Without unlimited access a log with a Null ENGINEER is never listed, although
            // mayOpen lets such a log open; the comparison counts letter case.
            const QVariant owner = rs.field(engineerField);
            if (owner.isValid() && owner.toString() == engineer) list.numbers << rs.text(numberField);
        }
        total += step;
        // The bar only moves when its whole-number value does.
        const int percent = int(std::nearbyint(total));
        // Rounded to nearest even: with a step of 0.25, a total of 0.5 rounds to 0 and 0.75 rounds
        // to 1, so the bar first moves on the third row.
        if (percent != shown) {
            shown = percent;
            UpdateProgress(static_cast<std::int16_t>(percent));
        }
    }
}

std::optional<FoundFaultLog> findFaultLog(db::DataSource& data1, const QString& number)
{
    data1.setReadOnly(true);
    db::Recordset& rs = findIn(data1, table::Faults, {{field::FaultReferenceNo, number}});
    if (rs.NoMatch()) return std::nullopt;
    // On a hit the source stays on the row, and its bookmark becomes rowKey.
    return FoundFaultLog{rs.text(field::FaultReferenceNo), rs.field(field::Engineer), rs.bookmark()};
}

bool mayOpen(const QVariant& engineer, IntBool accessUnlimited, const QString& currentEngineer)
{
    // Unlimited access is tested first, then a Null engineer opens for anyone; otherwise QString
    // equality counts case, so "ab" does not open a log of "AB".
    return accessUnlimited != kFalse || !engineer.isValid() || engineer.toString() == currentEngineer;
}

std::optional<CustomerFields> customerFields(db::DataSource& data1, const QString& customerId)
{
    using namespace field;
    db::Recordset& rs = findIn(data1, table::Customer, {{CustomerId, customerId}});
    if (rs.NoMatch()) return std::nullopt;
    const auto t = [&rs](const char* name) { return rs.text(name); };
    CustomerFields c;
    c.rowKey = rs.bookmark();
    c.name = t(CustomerName);
    c.tel = t(TelNo);
    c.fax = t(FaxNo);
    c.notes = t(Notes);
    c.calls = t(NoCalls);
    // Only an exact "C" counts; "c" or " C" reads as off contract.
    c.onContract = t(Contract) == QLatin1String("C");
    c.contractNumber = t(ContractNum);
    c.visits = t(NumSiteVisits);
    c.level = t(ContractLevel);
    c.renewal = rs.field(RenewalDate);
    return c;
}

QStringList readColumn(db::DataSource& data1, const char* table, const char* fieldName)
{
    data1.setRecordSource(db::columnsOf(table, {fieldName}));
    const QString field = QString::fromLatin1(fieldName);  // once, not once a row
    QStringList values;
    for (db::Recordset& rs = data1.Refresh(); !rs.eof(); rs.MoveNext()) values << rs.text(field);
    return values;
}

DetailEntries readDetailEntries(db::DataSource& data1, const char* table, const char* descriptionName,
                                const char* idName, const QString& selectedId)
{
    data1.setRecordSource(db::columnsOf(table, {descriptionName, idName}));
    // The names once, not once a row.
    const QString descriptionField = QString::fromLatin1(descriptionName);
    const QString idField = QString::fromLatin1(idName);
    db::Recordset& rs = data1.Refresh();
    DetailEntries entries;
    for (; !rs.eof(); rs.MoveNext()) {
        // firstNull takes the count before this row is appended, so it is this row's index: rows
        // A, Null, Null give 1.
        if (entries.firstNull < 0 && rs.isNull(descriptionField)) entries.firstNull = int(entries.descriptions.size());
        const QString description = rs.text(descriptionField);
        entries.descriptions << description;
        // The identifier compare ignores letter case and the first matching row wins; an empty
        // selectedId selects nothing.
        if (!selectedId.isEmpty() && entries.selected.isEmpty()
            && rs.text(idField).compare(selectedId, Qt::CaseInsensitive) == 0)
            entries.selected = description;
    }
    return entries;
}

} // namespace qf
