#include "mail/install.h"

#include "core/log/services.h"
#include "mail/pop_client.h"
#include "mail/smtp_client.h"

namespace qf {

void installMailServices(NeighbourServices& services)
{
    services.runResponder = mail::RunResponder;
    services.sendPlainMail = mail::sendPlainMail;
}

void installMailSubsystem() { installMailServices(neighbourServices()); }

} // namespace qf
