#pragma once
// The Open Fault window: an existing fault log is found, edited, saved and
// transferred here. A new window can only find: in list mode (FaultQuickFind
// -1) the engineer picks a number from the logs he may open, otherwise he
// types one. A successful find loads the log into the six pages; the window
// then holds that log for the rest of its life.

#include "faults/fault_window.h"

namespace qf {

class frmOpenFault : public FaultWindow {
    Q_OBJECT

public:
    explicit frmOpenFault(QWidget* parent = nullptr);

    // Faults > Transfer: shows the transfer panel listing every engineer but
    // the log's owner.
    void TransferFault() override;
    void FaultTransferOkButton_Click();
    void FaultTransferCancelButton_Click();

private:
    // Clears the list, hides the panel and enables Faults > Transfer again.
    void closeTransferPanel();
    bool m_transferHandlersConnected = false;
public:
    // Finds the number of the find row (the list's in list mode, the box's
    // otherwise) under the ownership rule and loads it.
    void FaultFindButton_Click();
    // Enter (13) in the number box finds while finding is possible.
    void FaultLogNumber_KeyPress(int KeyAscii);
    void FaultLogNumberList_Click();
    // Opens the given number as if it were typed; used by the statistics
    // window, which keeps FaultQuickFind at 0 around the call.
    void AutoOpen(const QString& FAULTNO);

    // Searching: no log found yet. Loaded: a log was read completely.
    // Load failed: a log was found but reading it stopped; it is never written.
    bool searching() const;
    bool loaded() const;
    // The number of the loaded log; "" unless loaded.
    QString logNumber() const;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(IntBool& Cancel) override;

private:
    bool listMode() const;
    void LoadFaultLog(const QString& logNumber);
    void readLogFields(const QString& logNumber);
    void afterMissOrRefusal();
    void reportLookupFailure(const QString& what);
};

} // namespace qf
