#pragma once
// Reading and changing existing reference records for the Edit dialog: the
// lists it picks from, the values of a picked contact, contract level or
// customer, and writing a change back. A record's name only selects it; it
// is never changed here.
//
// The readers throw db::DbError; the caller reports the failure and keeps
// what it shows. The Modify functions report everything themselves through
// LogStatus: "Failed to modify " and the caption when there is nothing to
// change, the caption and " successfully modified" after the write, and for a
// database failure the box "Failed to modify " and the caption titled
// "Database Edit Failure". Each change is one transaction: it is written
// whole or not at all. A change writes only the boxes the engineer changed
// since the pick filled them; every other field keeps what is stored now
// (Null included, and whatever another workstation wrote meanwhile). Names
// are looked up trimmed and ignoring case, and every looked-up value is a
// bound value. A change reaches the record the pick read by its row key,
// and only while the row still holds the identifier the pick read: a record
// deleted since is never confused with one that took its identifier or its
// name, and one renamed elsewhere is still the record changed.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "refdata/changed_fields.h"

namespace qf {

// Every row's value of one text field of a table, in table order.
QStringList ReadFieldColumn(const char* table, const char* field);

// The Customer id of the customer of that name; empty when there is none.
std::optional<QString> FindCustomerIdByName(const QString& customerName);

struct ContactEntry {
    QString id;    // Contact id
    QString name;  // Contact Name
    qint64 key = 0;  // the row's key
};
// The contacts of a customer, in table order.
std::vector<ContactEntry> ReadContactsOf(const QString& customerId);

struct ContactValues {
    QString telno, faxno, extno, email;  // "" for Null
};
// The contact of the row key, when the row still holds that id and belongs
// to that customer.
std::optional<ContactValues> ReadContact(qint64 key, const QString& contactId, const QString& customerId);

struct LevelAllowance {
    QString calls, visits;  // NUMCALLS and NUMSITEVISITS as shown; "" for Null
};
std::optional<LevelAllowance> ReadContractLevel(const QString& level);
// The level's row key with its allowances.
struct StoredLevel {
    qint64 key = 0;
    LevelAllowance allowance;
};
std::optional<StoredLevel> PickContractLevel(const QString& level);

struct CustomerValues {
    qint64 key = 0;  // the row's key
    QString id;
    QString telno, faxno, notes;  // "" for Null
    QString callsMade;            // NO CALLS, "0" for Null
    bool onContract = false;      // CONTRACT is "C"
    QString contractNumber;
    QString renewal;  // RENEWAL DATE in DateFormat, "" for none
    QVariant storedRenewal;  // RENEWAL DATE as stored, invalid for Null
    QString visitsMade;
    QString level;  // CONTRACT LEVEL, "" for Null
};
std::optional<CustomerValues> ReadCustomer(const QString& customerName);

// A number as a box shows it: whole numbers without a decimal point.
QString numberText(double value);

// The caption of the kinds: "Existing " and the kind.
QString editCaption(const QString& itemType);

struct ContactChange {
    QString contactId;  // the contact picked; empty when none was
    qint64 contactKey = 0;  // its row
    ContactValues loaded;  // the boxes as the pick filled them
    ContactValues shown;   // the boxes at the close
};
// Telephone, fax and extension are stored as typed, the address in capitals.
void ModifyContact(const ContactChange& change);

struct ContractLevelChange {
    QString level;       // the level picked; empty when none was
    bool found = false;  // whether it was in Contracts when it was picked
    qint64 key = 0;      // its row, when found
    LevelAllowance loaded;  // the boxes as the pick filled them
    LevelAllowance shown;   // typed numbers at the close
};
void ModifyContractLevel(const ContractLevelChange& change);

// The boxes of the customer kind.
struct CustomerBoxes {
    QString telno, faxno, notes;
    QString callsMade;  // the faults opened
    ContractBoxes contract;
};
struct CustomerChange {
    QString name;  // the customer's name as the dialog holds it; empty when none was picked
    // The row and Customer id the pick read; no key when the pick found none.
    std::optional<qint64> key;
    QString id;
    // "Reset Faults Opened" was clicked: the count is written even when the
    // box shows what it showed at the pick.
    bool callsReset = false;
    CustomerBoxes loaded;  // the boxes as the pick filled them
    CustomerBoxes shown;   // the boxes at the close
};
// A renewal date to be written (typed anew, or the contract taken on) of the
// wrong shape brings the "Warning" box and keeps the stored date; one of the
// right shape that names no day fails the change. The faults opened are
// written only while the customer is on contract. A customer whose row is
// gone, or holds another Customer id, "could not locate".
void ModifyCustomer(const CustomerChange& change);

} // namespace qf
