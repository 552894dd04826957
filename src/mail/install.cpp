#include "mail/install.h"

#include "core/log/services.h"
#include "mail/pop_client.h"
#include "mail/responder_log.h"

namespace qf {

void installMailSubsystem()
{
    setMenuCommand(QStringLiteral("mnuResponderClear"), ClearResponderLog);
    setMenuCommand(QStringLiteral("mnuResponderLog"), ViewResponderLog);
    neighbourServices().runResponder = mail::RunResponder;
}

} // namespace qf
