#pragma once
// Opening fault logs in Open Fault windows: Faults > Open (and the toolbar's
// "Open"), and the statistics window's open of a given log.

#include <QString>

namespace qf {

class frmOpenFault;

// Faults > Open: a new Open Fault window, once an engineer is chosen.
void openFaultCommand();
// A new Open Fault window that finds and opens number as if it were typed.
frmOpenFault* openFaultLogWindow(const QString& number);

} // namespace qf
