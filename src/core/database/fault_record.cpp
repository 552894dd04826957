/*
 * Matches Faults field names ignoring case and fills a FaultRecord from the current row, each
 * kFaultRecordFields entry's member pointer naming the string that takes that field's text.
 */
#include "core/database/fault_record.h"

#include "platform/db/data_source.h"

namespace qf {

const FaultRecordField* findFaultRecordField(const QString& name)
{
    for (const FaultRecordField& f : kFaultRecordFields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

FaultRecord readFaultRecord(const db::Recordset& log)
{
    FaultRecord record;
    for (const FaultRecordField& f : kFaultRecordFields) record.*f.member = log.text(QString::fromLatin1(f.name));
    return record;
}

} // namespace qf
