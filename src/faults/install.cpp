#include "faults/install.h"

namespace qf {

void installFaultsSubsystem() {}

} // namespace qf
