#pragma once
// Deleting one reference record, or one fault log, chosen in a Delete
// dialog: a record chosen from a list is reached again by the row key its
// entry was read with, and deleted only while that row still holds what the
// dialog shows: the identifier and the name read with it, and for a contact
// the customer it was listed under; a typed fault number and an engineer's
// initials are looked up when the dialog closes. So a row deleted, renamed
// or moved meanwhile on another workstation (its identifier or name perhaps
// taken by another row) is reported "could not locate" rather than a row
// deleted that the engineer never saw. The look-up and the deletion are one
// transaction, so nothing changes the row between them. Every outcome is
// reported on the status line, and a database failure shows a box.
// Nothing that refers to the deleted row is touched, except that a deleted
// fault log takes its customer's call count and its transfer request with it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace qf {

// What a type of the Delete dialog looks up: the table and the field the
// chosen text is compared with.
struct DeleteTarget {
    const char* itemType;
    const char* table;
    const char* field;
    const char* idField;  // what names a row of the table for good
};

// The eight types, in the order of the Delete menu.
const std::vector<DeleteTarget>& deleteTargets();
// The target of an ItemType, exactly as spelled; null for any other text.
const DeleteTarget* findDeleteTarget(const QString& itemType);

struct DeleteChoice {
    QString itemType;
    // The list's text, the typed fault number, or the contact's name.
    QString text;
    // Contacts: the company list's text with the Customer id it was chosen
    // as, and the id of the contact chosen (invalid when none was chosen).
    QString company;
    QString customerId;
    QVariant contactId;
    // The row the chosen entry was read from, and its identifier (idField);
    // no key for a typed fault number or an engineer.
    std::optional<qint64> key;
    QString id;
};

// Deletes the chosen row from the session's database. Reports "Failed to
// delete Existing <type>" for an empty or vanished choice (no box), the
// box "Database Delete Failure" for a database error, and "Existing <type>
// successfully removed" otherwise. A fault log, its customer's lowered
// NO CALLS and its Transfers request go in one transaction. After an
// engineer the program re-connects, so that EngineerList loses the initials.
void DeleteReferenceRecord(const DeleteChoice& choice);

// The engineers the User list offers: EngineerList up to its first empty
// entry, without the current engineer's initials (letter case ignored).
QStringList deletableEngineers(const QStringList& engineerList, const QString& currentUser);

// Tab captions: "Existing " and the type.
QString deleteCaption(const QString& itemType);

} // namespace qf
