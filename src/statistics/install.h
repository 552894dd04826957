#pragma once

namespace qf {

// Installs the main-window commands and services of the statistics window and its query catalogue, export, fault printing and printer setup.
void installStatisticsSubsystem();

} // namespace qf
