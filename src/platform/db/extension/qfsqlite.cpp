// Entry point of the qfsqlite extension: "sqlite3 faults.mdb -cmd '.load
// <program folder>/qfsqlite'" gives that connection the program's text
// rules, so a case-insensitive index can be written and the statistics
// queries run as the program runs them.

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/text_rules.h"

extern "C" __attribute__((visibility("default"))) int
sqlite3_qfsqlite_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = qf::db::registerTextRules(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("qfsqlite: cannot register the text rules (%d)", rc);
    return rc;
}
