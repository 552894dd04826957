#include "core/database/connection.h"

#include "core/log/status_log.h"

namespace qf {

// The database connection is not built yet; the program works offline.
void ConnectDatabase() { SwitchDatabaseOffline(); }
void DisconnectDatabase() { SwitchDatabaseOffline(); }
void SwitchDatabaseOffline() { appState().DatabaseConnected = kFalse; }

} // namespace qf
