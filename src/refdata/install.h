#pragma once

namespace qf {

// Installs the main-window commands and services of the Add, Edit and Delete dialogs and the administration grid.
void installRefDataSubsystem();

} // namespace qf
