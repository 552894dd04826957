#pragma once

namespace qf {

// Installs the main-window commands and services of the New Fault and Open Fault windows and the Faults commands.
void installFaultsSubsystem();

} // namespace qf
