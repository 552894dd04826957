#pragma once
// What the Open Fault window reads from the database: the numbers of the
// logs an engineer may open, a log found by its number with the ownership
// rule, its customer, and the entries of a detail list (the log itself is
// a FaultRecord). Every read goes through the window's data source and
// throws db::DbError on failure.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/session/session_settings.h"

namespace qf {

namespace db {
class DataSource;
class Recordset;
}

// The numbers for the find list, in table order.
struct FaultLogNumberList {
    QStringList numbers;
};

// Fills list with the numbers of every log (FaultAccessUnlimited non-zero) or
// of the logs whose ENGINEER is CurrentUserInitial exactly, letter case
// counting, moving the progress bar across the table. letEventsRun runs once
// before the first row. Leaves data1 open, read-only, on Faults. What was
// read before a failure stays in list.
void readFaultLogNumbers(db::DataSource& data1, FaultLogNumberList& list, const std::function<void()>& letEventsRun);

// A log found by its number (letter case ignored); data1 stays on its record.
struct FoundFaultLog {
    QString number;    // as stored
    QVariant engineer; // invalid for Null
    qint64 rowKey = 0; // the row's key, which names it for ever
};
std::optional<FoundFaultLog> findFaultLog(db::DataSource& data1, const QString& number);

// The ownership rule: every log opens with unlimited access; otherwise the
// engineer's own (letter case counting) and logs of no engineer.
bool mayOpen(const QVariant& engineer, IntBool accessUnlimited, const QString& currentEngineer);

// The customer of a log; empty when no customer has the id.
struct CustomerFields {
    qint64 rowKey = 0;  // the row's key
    QString name, tel, fax, notes, calls;
    bool onContract = false;  // CONTRACT is "C" exactly
    QString contractNumber, visits, level;
    QVariant renewal;
};
std::optional<CustomerFields> customerFields(db::DataSource& data1, const QString& customerId);

// Every value of one field of table, in table order ("" for Null), read in
// one pass.
QStringList readColumn(db::DataSource& data1, const char* table, const char* field);

// The descriptions of a detail table in table order, read in one pass, with
// the description whose identifier is selectedId ("" when none is) and the
// place of the first row without a description (-1 when every row has one).
struct DetailEntries {
    QStringList descriptions; // "" for Null
    QString selected;
    int firstNull = -1;
};
DetailEntries readDetailEntries(db::DataSource& data1, const char* table, const char* descriptionField,
                                const char* idField, const QString& selectedId);

} // namespace qf
