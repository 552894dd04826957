#pragma once

namespace qf {

// Installs the services the Add, Edit and Delete dialogs offer the subsystems below them.
void installRefDataSubsystem();

} // namespace qf
