#include "mail/install.h"

namespace qf {

void installMailSubsystem() {}

} // namespace qf
