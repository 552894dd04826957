#pragma once

namespace qf {

// Installs the options dialog and the session wizard for the layers below
// that open them.
void installOptionsSubsystem();

} // namespace qf
