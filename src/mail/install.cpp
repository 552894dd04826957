/*
 * Points the core's responder hook at the mail module's RunResponder.
 */
#include "mail/install.h"

#include "core/subsystem_hooks.h"
#include "mail/pop_client.h"

namespace qf {

void installMailSubsystem() { subsystemHooks().runResponder = mail::RunResponder; }

} // namespace qf
