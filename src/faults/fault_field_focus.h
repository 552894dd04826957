#pragma once
// Which of the main window's Cut, Copy and Paste commands each field of the
// fault windows switches on when it gains the focus, which fields switch
// them off again when they lose it, and which controls swallow keys so that
// they can only be picked from. Both windows share the tables; a column per
// window holds where they differ.

#include <span>

#include "core/session/session_settings.h"
#include "faults/fault_controls.h"

namespace qf {

// What a field's handler passes to SetEditCommands.
enum class EditTriple {
    NoHandler,  // the field has no such handler: the commands stay as they are
    ByLock,     // copy only while the field is locked, else cut, copy and paste
    CopyOnly,
    AllOff,
};

struct EditFlags {
    IntBool cut = kFalse;
    IntBool copy = kFalse;
    IntBool paste = kFalse;
    bool operator==(const EditFlags&) const = default;
};

EditFlags editFlagsFor(EditTriple triple, bool locked);

struct FieldFocusRow {
    const char* name;
    EditTriple gotFocusNew;   // in the New Fault window
    EditTriple gotFocusOpen;  // in the Open Fault window
    EditTriple lostFocus;     // both windows
};

// Every field with focus handlers. The history grid's own focus handler is
// part of the history page; CustomerNotes of the New window follows its
// text changes instead (kNotesChangeTriple).
std::span<const FieldFocusRow> fieldFocusTable();
// The row of a field, null when it has no focus handlers.
const FieldFocusRow* fieldFocusRow(const char* name);
inline EditTriple gotFocusTriple(const FieldFocusRow& row, FaultWindowKind kind)
{
    return kind == FaultWindowKind::New ? row.gotFocusNew : row.gotFocusOpen;
}

// The notes box of the New window sets the commands on every change of its
// text, by the engineer or by the window filling it.
inline constexpr const char* kNotesField = "CustomerNotes";
inline constexpr EditTriple kNotesChangeTriple = EditTriple::ByLock;

enum class KeySwallow {
    EveryKey,        // no key reaches the control
    TypedCharacters, // typed characters are discarded; Delete and the arrows pass
};

struct KeySwallowRow {
    FaultWindows windows;
    const char* name;
    KeySwallow swallow;
};

inline constexpr KeySwallowRow kKeySwallowers[] = {
    {FaultWindows::Both, "ContractLevel", KeySwallow::EveryKey},
    {FaultWindows::OpenOnly, "ContactName", KeySwallow::EveryKey},
    {FaultWindows::NewOnly, "FaultLogNumber", KeySwallow::TypedCharacters},
};

} // namespace qf
