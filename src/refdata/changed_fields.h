#pragma once
// What the saves of the Edit dialog and the fault windows write: only the
// fields whose boxes the engineer changed since the window read them, so
// that every other field keeps what is stored now (Null as Null, a date's
// full value, a change made elsewhere meanwhile) and a date shown in
// two-digit years is never read back. The contract boxes count as one
// field: a change to any of them writes them all.

#include <QString>
#include <QVariant>
#include <optional>

namespace qf {

namespace db {
class Recordset;
}

// Writes value to the field when its box changed (shown differs from
// loaded).
void putChanged(db::Recordset& row, const char* field, const QString& shown, const QString& loaded,
                const QVariant& value);

// A customer's contract as a window's contract boxes show it.
struct ContractBoxes {
    bool onContract = false;  // the On-Contract tick
    QString level;            // the contract level chosen; "" for none
    QString number;
    QString visitsMade;       // a typed number
    QString renewal;          // the renewal date as shown or typed, in DateFormat
    // The renewal date as the record held it when the window showed it
    // (invalid for Null); none when the window did not read it. Only the
    // loaded boxes carry it: it is what a save writes for a date left as
    // shown, since the box holds the year in two digits only.
    std::optional<QVariant> storedRenewal = std::nullopt;
};

// Whether the engineer changed any of the contract boxes or the tick.
bool contractChanged(const ContractBoxes& loaded, const ContractBoxes& shown);

// Whether a save writes the renewal date: the contract was taken on, or
// kept with its date changed.
bool renewalToBeWritten(const ContractBoxes& loaded, const ContractBoxes& shown);

// Writes the contract to the customer row being edited. The contract is one
// group: when the engineer changed nothing of it nothing is written, so a
// change made elsewhere stands; when any box or the tick changed, the whole
// group is written as the window shows it, so the stored customer is never
// a mix of two windows' contracts. Off contract that is "N", "", "", 0 and
// Null. On contract it is "C" and every box; the renewal date is written
// from renewalIso (the stored form of the typed date) when it was typed anew
// or the contract taken on (none: the typed date was refused and the stored
// date is kept), and otherwise as loaded.storedRenewal holds it.
void writeContractChanges(db::Recordset& customer, const ContractBoxes& loaded, const ContractBoxes& shown,
                          const std::optional<QString>& renewalIso);

// The renewal date the record holds after a save that wrote the contract
// as writeContractChanges does, for the window's next save: what a
// successful save of shown leaves to compare with.
std::optional<QVariant> renewalAfterSave(const ContractBoxes& loaded, const ContractBoxes& shown,
                                         const std::optional<QString>& renewalIso);

} // namespace qf
