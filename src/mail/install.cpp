#include "mail/install.h"

#include "core/log/services.h"
#include "mail/responder_log.h"

namespace qf {

void installMailSubsystem()
{
    setMenuCommand(QStringLiteral("mnuResponderClear"), ClearResponderLog);
    setMenuCommand(QStringLiteral("mnuResponderLog"), ViewResponderLog);
}

} // namespace qf
