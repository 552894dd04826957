#include "statement_watch.h"

#include <sqlite3.h>

namespace qf::test {

namespace {

std::function<void(StatementWatch::Event, const char*)> g_onStatement;

int onTrace(unsigned event, void*, void* statement, void* text)
{
    if (!g_onStatement) return 0;
    if (event == SQLITE_TRACE_STMT)
        g_onStatement(StatementWatch::Event::Begins, static_cast<const char*>(text));
    else
        g_onStatement(StatementWatch::Event::Ends, sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

// Run by the engine for every connection opened while the watch lives.
int watchConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, onTrace, nullptr);
    return SQLITE_OK;
}

void (*entryPoint())(void) { return reinterpret_cast<void (*)(void)>(watchConnection); }

} // namespace

StatementWatch::StatementWatch(std::function<void(Event event, const char* sql)> onStatement)
{
    g_onStatement = std::move(onStatement);
    sqlite3_auto_extension(entryPoint());
}

StatementWatch::~StatementWatch()
{
    sqlite3_cancel_auto_extension(entryPoint());
    // Connections opened meanwhile keep the trace, which now does nothing.
    g_onStatement = nullptr;
}

} // namespace qf::test
