#pragma once
// Database > View: what the database holds and the next fault log number,
// read through the main window's data source.

#include <QString>
#include <optional>

namespace qf {

namespace db {
class DataSource;
}

// The information box: the versions, the prefix, the number of fault logs
// and the last one; the virgin-database box for an empty Faults table.
void ShowDatabaseInformation(db::DataSource& data1);
// The fault log created during this session, or why there is none yet.
void ShowLastFaultCreated();
// The number the next new fault log would be given, from the last one.
void ShowNextFaultAvailable(db::DataSource& data1);

// The number after lastNumber: its first prefixLength characters, then its
// counter plus one. Empty when the rest is not a counter or the next one
// would not fit 16 bits.
std::optional<QString> nextLogNumber(const QString& lastNumber, qsizetype prefixLength);

} // namespace qf
