#pragma once
// What the saves of the Edit dialog and the fault windows write: only the
// fields whose boxes the engineer changed since the window read them, so
// that every other field keeps what is stored now (Null as Null, a date's
// full value, a change made elsewhere meanwhile) and a date shown in
// two-digit years is never read back.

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
};

// Whether a save writes the renewal date: the contract was taken on, or
// kept with its date changed.
bool renewalToBeWritten(const ContractBoxes& loaded, const ContractBoxes& shown);

// Writes what changed to the customer row being edited. Taking the contract
// off writes "N", "", "", 0 and Null; taking it on writes "C" and every box;
// a contract kept writes each box that changed; no contract before or after
// writes nothing. The renewal date, when it is to be written, is written
// from renewalIso (the stored form of the typed date); none keeps the stored
// date.
void writeContractChanges(db::Recordset& customer, const ContractBoxes& loaded, const ContractBoxes& shown,
                          const std::optional<QString>& renewalIso);

} // namespace qf
