#pragma once
// Creating one reference record from the values typed into an Add dialog:
// the required fields, the duplicate check, the new identifier and the row
// in its stored form (names trimmed and in capitals), with every outcome
// reported on the status line, and a box for a database failure.

#include <QHash>
#include <QString>
#include <optional>

namespace qf {

struct TypedRecord {
    QString itemType;                // "Customer", "Contact", ...
    QHash<QString, QString> fields;  // the texts of the dialog's fields, by control name
    std::optional<QString> company;  // contacts: the company chosen in the list, if any
};

// Creates the record in the session's database, reporting the outcome
// through LogStatus; a refused record writes nothing and shows no box, a
// database failure shows "Failed to create " and the caption, titled
// "Database Add Failure". The identifier and the row are one step that no
// other workstation can interleave with. After a new engineer the program
// re-connects, so that EngineerList holds the new initials.
void CreateReferenceRecord(const TypedRecord& record);

} // namespace qf
