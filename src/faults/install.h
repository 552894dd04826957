#pragma once

namespace qf {

// Installs the service the fault windows offer the subsystems below them: an
// Open Fault window on a given log.
void installFaultsSubsystem();

} // namespace qf
