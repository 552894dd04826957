#pragma once
// The New Fault window: a new fault log is created when it opens and filled
// in here; closing it either completes the log or deletes it again.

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

protected:
    // Creates the log and fills the window from it.
    void Form_Load() override;
    // Switches the main window's fault commands on for this window.
    void Form_Activate() override;
    // "Would you like to create this log?": Yes completes the log (check,
    // notification, save, print), No deletes it, Cancel keeps the window.
    void Form_Unload(IntBool& Cancel) override;

private:
    // Fills the window from the record that the creation left current.
    void LoadNewFault();
    // Yes: true when the window may close.
    bool completeLog();
    // No: removes the created record and takes back its call; true when
    // the window may close.
    bool deleteLog();
    // The lists of the window, filled from their tables.
    void fillLists();

    std::optional<FaultNumber> m_createdLog;
};

} // namespace qf
