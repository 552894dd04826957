#pragma once

namespace qf {

// Installs the main-window commands and services of the options dialog and the session wizard.
void installOptionsSubsystem();

} // namespace qf
