#pragma once

namespace qf {

// Installs the main-window commands and services of the SMTP sender, the POP3 reader and the e-mail responder, the responder log and the Responder commands.
void installMailSubsystem();

} // namespace qf
