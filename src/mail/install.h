#pragma once

namespace qf {

struct NeighbourServices;

// Puts the e-mail responder pass and the sending of one mail in services.
void installMailServices(NeighbourServices& services);
// The same in the core's hooks, which the connection and the fault windows
// call.
void installMailSubsystem();

} // namespace qf
