#pragma once
// The fault report: the report file (FAULT.RPT) is an HTML page holding
// placeholders "{{Table.FIELD}}", each replaced by that field of the
// selected fault log ("Faults") or of one of its related rows ("Customer",
// "Contact", "Software", "OperatingSystem", "Hardware"). Table and field
// names are matched ignoring letter case.

#include <QString>
#include <stdexcept>

namespace qf {

class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The report page for the fault log whose FAULT REFERENCE NO equals
// logNumber, read from the database at databasePath. Every value is written
// as text (markup in it shows as typed), its line breaks kept; dates show in
// dateFormat. A related row that is missing leaves its fields empty.
// Throws ReportError when no such log exists or a placeholder names an
// unknown table, and db::DbError when the database cannot be read or a
// placeholder names an unknown field.
QString FaultReportPage(const QString& reportTemplate, const QString& databasePath,
                        const QString& logNumber, const QString& dateFormat);

} // namespace qf
