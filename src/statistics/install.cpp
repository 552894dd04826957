#include "statistics/install.h"

namespace qf {

void installStatisticsSubsystem() {}

} // namespace qf
