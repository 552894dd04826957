#pragma once
// Writing a fault window back to the database: the fault log, its customer's
// telephone numbers, notes and contract, and its contact's details, with the
// product, operating system and hardware looked up by name. One save is one
// transaction: it commits whole or not at all.
//
// A save writes only what the engineer changed since the window read it (or
// last saved it), with what goes along with a changed field (the closing
// date and time with the status, a version with its identifier); a status
// button clicked changes the status, even when it ends as read. Every other
// field keeps what is stored now, whatever another workstation, a transfer
// or the responder wrote meanwhile; the history is merged with the stored
// one (ProblemDetailMerge).
//
// The log, its customer and the chosen contact are the rows the window read,
// reached by their row keys and checked to hold still the number or
// identifier the window shows, never looked up by a name: a log that is gone
// fails the save with nothing written, and a row that took a deleted one's
// number or identifier since is never written in its place.
//
// The window hands over what its controls hold (FaultFormValues) and the
// state it keeps between saves (FaultSaveState); the save reports through the
// status line, the progress bar and its boxes, and updates the state.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/database/problem_detail.h"
#include "faults/fault_form_values.h"
#include "faults/fault_window_kind.h"

namespace qf {

namespace db {
class DataSource;
}

// What a window keeps between its saves.
struct FaultSaveState {
    QString logNumber;           // the log the window shows; fixed for the window's life
    // The row key of that log, taken when the window created or found it.
    // A save or a No acts on this row only, and only while it still holds
    // logNumber: a log deleted elsewhere whose number another log took
    // meanwhile is never written or deleted in its place.
    std::optional<qint64> logRowKey;
    bool loaded = true;          // Open window: a log was found and read completely
    QString loadedHistory;       // FAULT DESCRIPTION as the window last read or wrote it
    // What the controls held when the window read them from the database,
    // or at its last save; a save writes what differs from it.
    FaultFormValues loadedValues;
    // After a save: for each row of the grid saved, its row in the stored
    // history (loadedHistory), -1 for a row not stored.
    std::vector<int> historyRowAt;
    QString selectedCustomerId;  // Open: the CUSTOMER ID of the loaded log; New: the customer picked
    // The row key of that customer as the load or the pick found it; the
    // save reaches the customer by it and its identifier, never by name.
    std::optional<qint64> customerRowKey;
    QString selectedContactId;   // set by the save
    QString selectedOsId;        // Open: the loaded O/S ID, replaced by a name found
    QString countedCustomerId;   // New: the customer whose NO CALLS this window raised
    std::optional<qint64> countedCustomerKey;  // and its row key
    std::optional<double> storedCallCount;  // NO CALLS of that customer after the save
    // A status button was clicked since the last save: the status is written
    // as the window shows it, even when it ends as the window read it.
    bool statusClicked = false;
};


// Saves the window to the database at settings().DatabaseLocation. Returns
// true when the save ran to its end; false after a failure it has reported
// ("Failed to save the fault details", or for a New window a customer or
// contact no longer stored under the name it shows, a box naming it), in
// which case nothing was written.
bool SaveFaultRecords(FaultWindowKind kind, const FaultFormValues& values, FaultSaveState& state);

// Makes the window's log the current row of source, on table Faults: the
// row of its key while that row still holds the window's number (by the
// number for a state that holds no key). False when the log is gone.
// Throws db::DbError.
bool reachOwnLog(db::DataSource& source, const FaultSaveState& state);

// Takes back the call that a New window's saves counted for its customer
// (the log was not created after all). Reports nothing; false on failure.
bool ReleaseCountedCall(FaultSaveState& state);
// The same inside a transaction the caller holds on source, so that taking
// back the call commits together with the caller's own writes. Throws
// db::DbError; state changes only when the caller commits (see
// CallReleased).
void ReleaseCountedCall(db::DataSource& source, const FaultSaveState& state);
// Marks the call as taken back, once the caller's transaction committed.
void CallReleased(FaultSaveState& state);

} // namespace qf
