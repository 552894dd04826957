#pragma once

namespace qf {

// Installs the fault print for the windows below that print on closing.
void installStatisticsSubsystem();

} // namespace qf
