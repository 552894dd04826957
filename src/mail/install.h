#pragma once

namespace qf {

// Installs the e-mail responder pass that the connection runs.
void installMailSubsystem();

} // namespace qf
