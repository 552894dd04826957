#include "mail/install.h"

#include "core/log/services.h"
#include "mail/pop_client.h"

namespace qf {

void installMailSubsystem()
{
    neighbourServices().runResponder = mail::RunResponder;
}

} // namespace qf
