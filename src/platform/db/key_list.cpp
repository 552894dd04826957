/*
 * Implements qf_key_list as a virtual-table module. bestIndex accepts only a plan that passes the
 * hidden list column by equality. filter then takes the bound KeyList as the cursor's list, and
 * next, eof, column and rowid walk that list by position. The cursor only borrows the list, so the
 * caller's arrays must stay alive for the statement's whole run.
 */
#include "platform/db/key_list.h"

#include <sqlite3.h>

namespace qf::db {

namespace {

// The function's columns; "list" is its one argument.
enum Column { KeyColumn, PartnerColumn, ListColumn };

// at indexes keys and, when present, partners; list stays null when no KeyList was bound.
struct Cursor : sqlite3_vtab_cursor {
    const KeyList* list = nullptr;
    std::size_t at = 0;
};

// Declares the columns in the Column enum's order, so iColumn 2 is the hidden list argument; the
// table object carries no state of its own.
int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**)
{
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(qf_key INTEGER, qf_partner INTEGER, list HIDDEN)");
    if (rc != SQLITE_OK) return rc;
    *table = new sqlite3_vtab{};
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table)
{
    delete table;
    return SQLITE_OK;
}

// Only a read given its list can run: without one there are no keys.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    // Passes the first equality on list to filter as argv[0] (argvIndex 1), with omit set so the
    // engine does not check it again. An unusable one, or none at all, gives SQLITE_CONSTRAINT,
    // which tells the planner this plan cannot run.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn != ListColumn || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (!constraint.usable) return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 1;
        info->estimatedCost = 1;
        info->estimatedRows = 100;
        return SQLITE_OK;
    }
    return SQLITE_CONSTRAINT;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = new Cursor{};
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = static_cast<Cursor*>(base);
    // Null when the value bound is no KeyList: then there are no rows.
    cursor->list = argc > 0 ? static_cast<const KeyList*>(sqlite3_value_pointer(argv[0], kKeyListPointer)) : nullptr;
    // Rewinds, because the engine may filter the same cursor again, once for each outer row of a
    // join.
    cursor->at = 0;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base)
{
    ++static_cast<Cursor*>(base)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base)
{
    const auto* cursor = static_cast<Cursor*>(base);
    // A null list ends the walk at once, so column is never reached without a list.
    return !cursor->list || cursor->at >= cursor->list->size;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index)
{
    const auto* cursor = static_cast<Cursor*>(base);
    // The hidden list column, and qf_partner when there are no partners, both give Null.
    if (index == KeyColumn)
        sqlite3_result_int64(context, cursor->list->keys[cursor->at]);
    else if (index == PartnerColumn && cursor->list->partners)
        sqlite3_result_int64(context, cursor->list->partners[cursor->at]);
    else
        sqlite3_result_null(context);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* id)
{
    *id = sqlite3_int64(static_cast<Cursor*>(base)->at) + 1;
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    sqlite3_module module{};
    // No xCreate: the function is there on every connection, never made
    // into a table of the file.
    module.xConnect = connect;
    module.xBestIndex = bestIndex;
    module.xDisconnect = disconnect;
    module.xOpen = open;
    module.xClose = close;
    module.xFilter = filter;
    module.xNext = next;
    module.xEof = eof;
    module.xColumn = column;
    module.xRowid = rowid;
    return module;
}

const sqlite3_module kModule = makeModule();

} // namespace

// The module's name is also the pointer type that filter checks, both kKeyListPointer; no client
// data is passed.
int registerKeyList(sqlite3* db) { return sqlite3_create_module(db, kKeyListPointer, &kModule, nullptr); }

} // namespace qf::db
