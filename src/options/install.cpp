#include "options/install.h"

namespace qf {

void installOptionsSubsystem() {}

} // namespace qf
