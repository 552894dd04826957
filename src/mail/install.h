#pragma once

namespace qf {

// Installs the e-mail responder pass that the connection and the main
// window's Responder commands run.
void installMailSubsystem();

} // namespace qf
