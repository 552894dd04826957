#pragma once
// qf_key_list, a table-valued function registered on every Connection: the
// keys of a list the program holds (and their partners' keys), as rows
// (qf_key, qf_partner) in the list's order, handed to a statement as one
// bound value. A statement reading rows by key is so prepared once, for any
// number of keys, and reads them without the engine first sorting them:
//   SELECT ... FROM qf_key_list(?1) ...   with ?1 bound by Statement::bindKeyList

#include <QtGlobal>
#include <cstddef>

struct sqlite3;

namespace qf::db {

// The keys a statement reads by; held by the caller for the whole run.
struct KeyList {
    const qint64* keys = nullptr;
    // Parallel to keys, or null: then qf_partner is Null.
    const qint64* partners = nullptr;
    std::size_t size = 0;
};

// The type the engine checks a bound KeyList against.
inline constexpr const char* kKeyListPointer = "qf_key_list";

// Registers qf_key_list on the connection; the engine's result code.
int registerKeyList(sqlite3* db);

} // namespace qf::db
