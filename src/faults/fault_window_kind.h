#pragma once

namespace qf {

// The two fault windows: New Fault creates a log, Open Fault finds and edits one.
enum class FaultWindowKind { New, Open };

} // namespace qf
