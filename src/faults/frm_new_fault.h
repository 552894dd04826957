#pragma once
// The New Fault window: a new fault log is created when it opens and filled
// in here.

#include "faults/fault_window.h"

namespace qf {

class frmNewFault : public FaultWindow {
    Q_OBJECT

public:
    explicit frmNewFault(QWidget* parent = nullptr);
};

} // namespace qf
