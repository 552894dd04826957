#pragma once
// The New Fault window: a new fault log is created when it opens and filled
// in here.

#include <optional>

#include "faults/fault_numbering.h"
#include "faults/fault_window.h"

namespace qf {

class frmNewFault : public FaultWindow {
    Q_OBJECT

public:
    explicit frmNewFault(QWidget* parent = nullptr);

    // Creates the window's fault log (called by its load, between
    // DisableFaultTab and EnableFaultTab); Data1 then stands on the new
    // record. After a failure the window holds no log.
    void CreateFaultLog();
    // The log created for this window; empty when creation failed or has not run.
    const std::optional<FaultNumber>& createdLog() const { return m_createdLog; }

private:
    std::optional<FaultNumber> m_createdLog;
};

} // namespace qf
