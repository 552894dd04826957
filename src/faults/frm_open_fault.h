#pragma once
// The Open Fault window: an existing fault log is found, edited, saved and
// transferred here.

#include "faults/fault_window.h"

namespace qf {

class frmOpenFault : public FaultWindow {
    Q_OBJECT

public:
    explicit frmOpenFault(QWidget* parent = nullptr);
};

} // namespace qf
