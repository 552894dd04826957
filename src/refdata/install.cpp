#include "refdata/install.h"

namespace qf {

void installRefDataSubsystem() {}

} // namespace qf
