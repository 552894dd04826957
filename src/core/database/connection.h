#pragma once
// The connected and offline states of the main window. Being connected is a
// logical state: the connection checks the session's database, learns the
// log prefix and the engineers from it, switches the database commands on
// and closes its data source again. Later operations reach the file through
// data sources, which take that idle connection again while the file is
// unchanged (platform/db/data_source.h).

namespace qf {

// Checks the session database and, when it is usable, switches the main
// window to the connected state; on the first connection from the offline
// state it runs the automatic checks the session asks for. Reports every
// failure itself and leaves the main window offline.
void ConnectDatabase();
// Leaves the connected state; refused while child windows are open.
void DisconnectDatabase();
// Puts the main window into the offline state; closes and checks nothing.
void SwitchDatabaseOffline();

} // namespace qf
